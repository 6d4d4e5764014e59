/*
 * Carries changes from a model's value holders to its observers. Each holder has a change number;
 * notifyObservers compares the numbers with a process-wide record, joins the flags of the holders
 * that differ and calls the observers whose flags overlap. Between beginUpdate and endUpdate
 * passes are held back, and the closing pass reports what has piled up. A registration is stored
 * in both the model and the observer, so every add, removal and destructor has to keep the two
 * lists in step. The mutex guards the record alone, not the lists of observers and holders.
 */
#include "rizazureva/foundation/iobservable.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/pennix.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// The process-wide change record: for every holder that took part in a
// notification pass, its change number as that pass last saw it. Keyed by
// the holder's serial number, so a new holder at the address of a destroyed
// one starts afresh; a holder's entry goes with the holder. Never destroyed,
// so holders of models that outlive static destruction can still leave it.
struct ChangeRecord {
  std::mutex mMutex;
  std::map<std::uint64_t, unsigned int> mPennix2NumberMap;
};

// Created on first use, so a holder built during static initialisation elsewhere already finds it.
ChangeRecord& changeRecord() {
  static ChangeRecord* const sRecord = new ChangeRecord;
  return *sRecord;
}

// Atomic, so holders created on different threads still get different serials.
std::atomic<std::uint64_t> sNextPennixSerial{1};

void eraseFrom(std::vector<IObservable*>& rList, const IObservable* pObservable) {
  rList.erase(std::remove(rList.begin(), rList.end(), pObservable), rList.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// IObserver

IObserver::~IObserver() {
  // Works on a copy, because detachObserver erases from mObservables while the loop runs.
  const std::vector<IObservable*> lObservables = mObservables;
  for (IObservable* lObservable : lObservables) lObservable->detachObserver(this);
}

// ---------------------------------------------------------------------------
// IObservable

IObservable::IObservable() : mLifeToken(std::make_shared<char>(0)) {}

IObservable::~IObservable() {
  // Only the observers' lists are edited; no observe() is called on a model that is half
  // destroyed.
  for (const ObserverEntry& lEntry : mObservers) eraseFrom(lEntry.mObserver->mObservables, this);
}

// The result points into mObservers and is invalid after any add or removal.
const IObservable::ObserverEntry* IObservable::findEntry(const IObserver* pObserver) const {
  const auto lIt = std::find_if(mObservers.begin(), mObservers.end(),
                                [pObserver](const ObserverEntry& rEntry) { return rEntry.mObserver == pObserver; });
  return lIt == mObservers.end() ? nullptr : &*lIt;
}

bool IObservable::addObserver(IObserver* pObserver, const ObserverFlags& pFlags) {
  if (pObserver == nullptr) {
    KVO_ASSERT(pObserver != nullptr, "Error : a null observer cannot be added.");
    return false;
  }
  // The first registration and its flags stay as they were. To change the flags, remove the
  // observer and add it again.
  if (findEntry(pObserver) != nullptr) {
    KVO_ASSERT(false, "Error : an attempt to add the same observer more than one time has been caught!");
    return false;
  }
  mObservers.push_back(ObserverEntry{pObserver, pFlags, mNextRegistration++});
  pObserver->mObservables.push_back(this);
  return true;
}

bool IObservable::removeObserver(IObserver* pObserver) {
  const auto lEnd = std::remove_if(mObservers.begin(), mObservers.end(),
                                   [pObserver](const ObserverEntry& rEntry) { return rEntry.mObserver == pObserver; });
  // pObserver is not dereferenced before this test, so a null or unknown pointer is just reported.
  if (lEnd == mObservers.end()) {
    KVO_ASSERT(false,
               "Warning! Tryed to remove an observer which was not registered, or it has been registered more than "
               "one time.");
    return false;
  }
  mObservers.erase(lEnd, mObservers.end());
  eraseFrom(pObserver->mObservables, this);
  return true;
}

void IObservable::detachObserver(IObserver* pObserver) {
  mObservers.erase(std::remove_if(mObservers.begin(), mObservers.end(),
                                  [pObserver](const ObserverEntry& rEntry) { return rEntry.mObserver == pObserver; }),
                   mObservers.end());
  eraseFrom(pObserver->mObservables, this);
}

void IObservable::notifyObservers(IObserver* pExcept) {
  // The record stays untouched here, so the differences are still there for the pass that
  // endUpdate starts.
  if (mUpdateInProgress) return;

  // The record is brought up to date before anyone is called, so each change
  // is reported in exactly one pass.
  ObserverFlags lChanged;
  {
    ChangeRecord& rRecord = changeRecord();
    // The lock ends with this block, before any observe(). An observer may start another pass or
    // destroy a holder, and both take this same non-recursive mutex.
    std::lock_guard<std::mutex> lLock(rRecord.mMutex);
    for (PennixBase* lPennix : mPennixes) {
      const auto lIt = rRecord.mPennix2NumberMap.find(lPennix->getSerial());
      // A holder not yet recorded counts as changed, so a model's first pass reports the flags of
      // all its holders.
      if (lIt == rRecord.mPennix2NumberMap.end()) {
        const auto lResult = rRecord.mPennix2NumberMap.insert(std::make_pair(lPennix->getSerial(), lPennix->getNumber()));
        KVO_ASSERT(lResult.second, "Error : havent been able to insert a Pennix2Number entry.");
        lChanged = lChanged | lPennix->getFlags();
      } else if (lIt->second != lPennix->getNumber()) {
        lChanged = lChanged | lPennix->getFlags();
        lIt->second = lPennix->getNumber();
      }
    }
  }
  if (!lChanged) return;

  // Observers added during the pass are not called in it; observers removed
  // (or re-registered) during it are skipped.
  const std::vector<ObserverEntry> lSnapshot = mObservers;
  // Kept on the stack, so it can still be asked after observe() has destroyed this model and its
  // members.
  const std::weak_ptr<char> lLife = mLifeToken;
  for (const ObserverEntry& rEntry : lSnapshot) {
    // Flags 0x5 against changes 0x6 leave 0x4, so the observer is called and told 0x6. The changes
    // are already recorded, so pExcept does not hear of them in a later pass either.
    if (!(rEntry.mFlags & lChanged) || rEntry.mObserver == pExcept) continue;
    const ObserverEntry* lCurrent = findEntry(rEntry.mObserver);
    // Looking up the pointer before using it skips observers destroyed meanwhile. The registration
    // number also catches a new observer at an old address, or the same one added again.
    if (lCurrent == nullptr || lCurrent->mRegistration != rEntry.mRegistration) continue;
    rEntry.mObserver->observe(this, lChanged);
    if (lLife.expired()) return;  // an observer released the model
  }
}

void IObservable::notifyObserver(IObserver* pObserver) {
  const ObserverEntry* lEntry = findEntry(pObserver);
  if (lEntry == nullptr) {
    KVO_ASSERT(false, "Bug: tryed to notify someone who is not an observer!");
    return;
  }
  // Copied first, because observe() may change mObservers and leave lEntry dangling. The record is
  // not touched, so a pending change is still reported by the next pass.
  const ObserverFlags lFlags = lEntry->mFlags;
  pObserver->observe(this, lFlags);
}

void IObservable::beginUpdate() {
  // The flag is no counter: updates do not nest, and the first endUpdate ends them.
  KVO_ASSERT(!mUpdateInProgress, "");
  mUpdateInProgress = true;
}

void IObservable::endUpdate() {
  KVO_ASSERT(mUpdateInProgress, "");
  // Must be cleared first, or notifyObservers would return at once.
  mUpdateInProgress = false;
  notifyObservers(nullptr);
}

bool IObservable::markAsNew(const void* pPointer, bool pNotify, IObserver* pExcept) {
  // Searches by the object's address and raises the number of the first match only.
  for (auto& rEntry : mPennix2PointerNumberPtrMap) {
    if (rEntry.second.first == pPointer) {
      ++*rEntry.second.second;
      // Without a pass now, the raised number waits: the next pass, at the latest the one from
      // endUpdate, reports it.
      if (!mUpdateInProgress && pNotify) notifyObservers(pExcept);
      return true;
    }
  }
  KVO_ASSERT(false, "Warning : bool markAsNew (void* " << pPointer << "," << pNotify << ") failed!");
  return false;
}

void IObservable::addPennix(PennixBase* pPennix) {
  // The bare pointer is kept and read in every later pass, so the holder must live as long as
  // passes can run.
  mPennixes.push_back(pPennix);
  pPennix->addPennix();
}

void IObservable::addPennix2PointerNumberPtr(PennixBase* pPennix, const void* pPointer, unsigned int* pNumberPtr) {
  mPennix2PointerNumberPtrMap[pPennix] = std::make_pair(pPointer, pNumberPtr);
}

void IObservable::updatePennix2PointerNumberPtr(PennixBase* pPennix, const void* pPointer, unsigned int* pNumberPtr) {
  // Erasing first shows whether the holder was registered. The new address must replace the old
  // one, or markAsNew would not find the object now held.
  const std::size_t lDeletedCount = mPennix2PointerNumberPtrMap.erase(pPennix);
  KVO_ASSERT(lDeletedCount == 1, "Bug: did you forgot to call addPennix?");
  mPennix2PointerNumberPtrMap[pPennix] = std::make_pair(pPointer, pNumberPtr);
  KVO_ASSERT(mPennix2PointerNumberPtrMap.find (pPennix) != mPennix2PointerNumberPtrMap.end (), "");
}

std::size_t IObservable::getChangeRecordSize() {
  ChangeRecord& rRecord = changeRecord();
  std::lock_guard<std::mutex> lLock(rRecord.mMutex);
  return rRecord.mPennix2NumberMap.size();
}

void IObservable::forgetPennix(std::uint64_t pSerial) {
  ChangeRecord& rRecord = changeRecord();
  std::lock_guard<std::mutex> lLock(rRecord.mMutex);
  // A holder that never took part in a pass has no entry, and the erase does nothing.
  rRecord.mPennix2NumberMap.erase(pSerial);
}

// ---------------------------------------------------------------------------
// PennixBase

PennixBase::PennixBase(IObservable* pObservable, const ObserverFlags& pFlags)
    : mObservable(pObservable), mFlags(pFlags), mSerial(sNextPennixSerial.fetch_add(1)) {}

PennixBase::~PennixBase() { IObservable::forgetPennix(mSerial); }
