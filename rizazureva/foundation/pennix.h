// Observable value holders. A model keeps each aspect of its state in one
// Pennix<T> member, constructed with the model's IObservable part and the
// aspect's flag bit and registered with the model's addPennix. The holder
// counts the changes of its value and remembers, per reader, which change
// that reader saw last:
//
//   if (lModel->mTracks.isNewFor(this)) lTracks = lModel->mTracks.get(this);
#pragma once

#include "rizazureva/foundation/iobservable.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <utility>

static_assert(sizeof(unsigned int) == 4, "change numbers are 32-bit");

struct PennixBase {
  PennixBase(IObservable* pObservable, const ObserverFlags& pFlags);
  PennixBase(const PennixBase&) = delete;
  PennixBase& operator=(const PennixBase&) = delete;

  // Tells the owner which object the holder now holds.
  virtual void registerPennix() = 0;
  // Enters the holder in the owner's map; called by the owner's addPennix.
  virtual void addPennix() = 0;

  ObserverFlags getFlags() const { return mFlags; }
  unsigned int getNumber() const { return mNumber; }
  void increaseNumber() { ++mNumber; }

  // True when pReader has not seen the current change number.
  bool isNewFor(const void* pReader) const {
    const auto lIt = mObserver2NumberMap.find(pReader);
    return lIt == mObserver2NumberMap.end() || lIt->second != mNumber;
  }
  void markAsSeenBy(const void* pReader) { mObserver2NumberMap[pReader] = mNumber; }

  // Identity of the holder in the process-wide change record; never reused.
  std::uint64_t getSerial() const { return mSerial; }

  IObservable* const mObservable;
  const ObserverFlags mFlags;
  std::map<const void*, unsigned int> mObserver2NumberMap;
  unsigned int mNumber = 0;

 protected:
  // Drops the holder's entry from the change record. Holders are members of
  // their models and never destroyed through this base.
  ~PennixBase();

 private:
  const std::uint64_t mSerial;
};

template <typename T>
struct Pennix : public PennixBase {
  Pennix(IObservable* pObservable, const ObserverFlags& pFlags) : PennixBase(pObservable, pFlags) {}
  ~Pennix() = default;

  // A copy of the value; marks it seen by pReader when one is given.
  boost::shared_ptr<T> get(const void* pReader = nullptr) {
    if (pReader) markAsSeenBy(pReader);
    return mValue;
  }

  // Always a change, also for the same object; notifies the owner's
  // observers unless the owner is inside an update.
  void set(boost::shared_ptr<T> pValue) {
    mValue = std::move(pValue);
    increaseNumber();
    registerPennix();
    mObservable->notifyObservers(nullptr);
  }

  void registerPennix() override { mObservable->updatePennix2PointerNumberPtr(this, mValue.get(), &mNumber); }
  void addPennix() override { mObservable->addPennix2PointerNumberPtr(this, mValue.get(), &mNumber); }

  boost::shared_ptr<T> mValue;
};
