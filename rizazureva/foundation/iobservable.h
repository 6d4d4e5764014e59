// The observer framework. A model (IObservable) keeps its state in value
// holders (Pennix<T>, pennix.h), each owning one flag bit; observers register
// with the bits they care about and are told, in one notification pass per
// change, which bits changed.
//
// Registration is tracked on both sides: an observer that is destroyed while
// registered removes itself from every model it observes, and a model that is
// destroyed forgets its observers, so neither is left with a dangling
// pointer. A pass walks a snapshot of the observers, so observe() may add or
// remove observers (or destroy some) of the model it is called for.
#pragma once

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct IObservable;
struct PennixBase;

// One bit per aspect (value holder) of a model; all 32 bits stand for every
// aspect.
class ObserverFlags {
 public:
  constexpr ObserverFlags() = default;
  constexpr ObserverFlags(std::uint32_t pMask) : mMask(pMask) {}  // NOLINT: implicit by design

  constexpr std::uint32_t getMask() const { return mMask; }
  constexpr explicit operator bool() const { return mMask != 0; }

  friend constexpr ObserverFlags operator|(const ObserverFlags& pA, const ObserverFlags& pB) {
    return ObserverFlags(pA.mMask | pB.mMask);
  }
  friend constexpr ObserverFlags operator&(const ObserverFlags& pA, const ObserverFlags& pB) {
    return ObserverFlags(pA.mMask & pB.mMask);
  }
  friend constexpr bool operator==(const ObserverFlags& pA, const ObserverFlags& pB) { return pA.mMask == pB.mMask; }
  friend constexpr bool operator!=(const ObserverFlags& pA, const ObserverFlags& pB) { return pA.mMask != pB.mMask; }

 private:
  std::uint32_t mMask = 0;
};

// Observers are never destroyed through this interface. Copying an observer
// would copy nothing of its registrations, so observers are not copyable.
struct IObserver {
  IObserver() = default;
  IObserver(const IObserver&) = delete;
  IObserver& operator=(const IObserver&) = delete;

  // pFlags holds every flag that changed in the pass, not only the
  // registered ones. Returns false when the call cannot be handled (model
  // gone, or not the observed one); the result is not used by IObservable.
  virtual bool observe(IObservable* pObservable, const ObserverFlags& pFlags) = 0;

 protected:
  // Removes the observer from every model it is still registered with.
  ~IObserver();

 private:
  friend struct IObservable;
  std::vector<IObservable*> mObservables;  // models this observer is registered with
};

struct IObservable {
  IObservable();
  IObservable(const IObservable&) = delete;
  IObservable& operator=(const IObservable&) = delete;
  // Notifies nobody; the observers still registered forget this model.
  virtual ~IObservable();

  virtual void reset() = 0;

  bool addObserver(IObserver* pObserver, const ObserverFlags& pFlags);
  bool removeObserver(IObserver* pObserver);

  // One notification pass; pExcept, when not null, is not called in it.
  // Does nothing between beginUpdate and endUpdate.
  void notifyObservers(IObserver* pExcept = nullptr);
  // Calls pObserver with its registration flags, also during an update.
  void notifyObserver(IObserver* pObserver);

  void beginUpdate();
  void endUpdate();

  // Marks as changed the holder that currently holds the object at
  // pPointer, after the object was changed in place; notifies (all but
  // pExcept) when pNotify is set and no update is in progress.
  bool markAsNew(const void* pPointer, bool pNotify = true, IObserver* pExcept = nullptr);

  // Registration of value holders (called by the model and by the holders).
  void addPennix(PennixBase* pPennix);
  void addPennix2PointerNumberPtr(PennixBase* pPennix, const void* pPointer, unsigned int* pNumberPtr);
  void updatePennix2PointerNumberPtr(PennixBase* pPennix, const void* pPointer, unsigned int* pNumberPtr);

  // Number of holders in the process-wide change record (diagnostics).
  static std::size_t getChangeRecordSize();

 private:
  friend struct IObserver;
  friend struct PennixBase;

  struct ObserverEntry {
    IObserver* mObserver;
    ObserverFlags mFlags;
    std::uint64_t mRegistration;  // never reused within this model
  };

  const ObserverEntry* findEntry(const IObserver* pObserver) const;
  // Drops pObserver's entry without report; used by the observer's destructor.
  void detachObserver(IObserver* pObserver);
  static void forgetPennix(std::uint64_t pSerial);

  std::vector<ObserverEntry> mObservers;
  std::map<PennixBase*, std::pair<const void*, unsigned int*>> mPennix2PointerNumberPtrMap;
  std::vector<PennixBase*> mPennixes;
  bool mUpdateInProgress = false;
  std::uint64_t mNextRegistration = 0;
  // Expires when the model is destroyed, so a pass can stop when an
  // observer released the model's last owner.
  std::shared_ptr<char> mLifeToken;
};

// An observer of one model, held by weak reference: a destroyed model simply
// stops notifying and getModel returns null.
template <typename Model>
struct ObserverBase : public IObserver {
  ObserverBase() = default;

  // Leaves the current model (if it still lives), then registers with
  // pModel (when not null) with pFlags and is brought up to date at once.
  void setModel(const boost::shared_ptr<Model>& pModel, const ObserverFlags& pFlags) {
    const boost::shared_ptr<Model> lOld = mModel.lock();
    if (lOld) lOld->removeObserver(this);
    mModel = pModel;
    if (pModel) {
      pModel->addObserver(this, pFlags);
      pModel->notifyObserver(this);
    }
  }

  boost::shared_ptr<Model> getModel() const { return mModel.lock(); }

  // The IObserver destructor removes the registration.
  ~ObserverBase() = default;

  boost::weak_ptr<Model> mModel;
};
