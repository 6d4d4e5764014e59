// Fixed-capacity ring buffers with absolute item numbers.
//
// CircularBuffer<T> refuses a block that does not fit whole;
// CircularBufferInfinite<T> drops its oldest items to make room. Every item
// stored gets an absolute number (the value of the collected-item counter
// before it was stored). The counter is 32 bits wide and wraps modulo 2^32;
// all comparisons of absolute numbers are modular, so nothing breaks at the
// wrap.
//
// No operation locks. Each buffer carries a recursive mutex for its users:
//
//   boost::recursive_mutex::scoped_lock lLock(*lBuffer.getMutex());
//   if (lBuffer.reserve() >= lCount) lBuffer.write(lData, lCount);
//
// A copy has its own positions and counters and shares storage and mutex with
// its source. Storage is allocated only by the constructors and setSize, its
// slots value-initialised.
#pragma once

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"

#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>

template <typename T>
class CircularBuffer {
 public:
  typedef T value_type;
  typedef boost::recursive_mutex Mutex;
  typedef boost::shared_ptr<Mutex> MutexPtr;

  // Up to two contiguous runs of stored items (the second one starts at slot
  // 0 when the span wraps). An empty run is a null pointer with count 0.
  struct ArrayRanges {
    T* mFirstStart = nullptr;
    std::size_t mFirstCount = 0;
    T* mSecondStart = nullptr;
    std::size_t mSecondCount = 0;
  };

  // "No index": the answer of getRawIndex and getRelativeIndex for indices
  // that have no item.
  static std::size_t noIndex() { return kvo::sMAX<std::size_t>(); }

  CircularBuffer() : mData(new T[0]()) { setMutex(boost::make_shared<Mutex>()); }

  explicit CircularBuffer(std::size_t pSize) : mData(new T[pSize]()), mSize(pSize) {
    setMutex(boost::make_shared<Mutex>());
  }

  virtual ~CircularBuffer() = default;

  CircularBuffer(const CircularBuffer&) = default;
  CircularBuffer& operator=(const CircularBuffer&) = default;

  // New, empty storage of pSize items; the numbering restarts at 0. When the
  // allocation fails the exception leaves the buffer as it was.
  bool setSize(std::size_t pSize) {
    boost::shared_array<T> lData(new T[pSize]());
    mData.swap(lData);
    mSize = pSize;
    mStart = 0;
    mEnd = 0;
    mCount = 0;
    mCollectedItemCounter = 0;
    return true;
  }

  std::size_t getSize() const { return mSize; }
  std::size_t size() const { return mCount; }
  std::uint32_t getCollectedItemCounter() const { return mCollectedItemCounter; }

  // Starts the numbering at pCounter, as if that many items had been stored
  // before (lets tests run the counter across the 2^32 wrap).
  void setCollectedItemCounter(std::uint32_t pCounter) { mCollectedItemCounter = pCounter; }

  bool isFull() const { return mCount == mSize; }

  // Number of free slots.
  std::size_t reserve() const {
    if (mEnd < mStart) return mStart - mEnd;
    if (mEnd > mStart) return mSize - mEnd + mStart;
    return mCount == 0 ? mSize : 0;
  }

  // Empties the buffer; the numbering goes on.
  void clear() {
    mStart = 0;
    mEnd = 0;
    mCount = 0;
  }

  // Drops the pCount oldest items; false (and no change) when fewer are held.
  bool popFront(std::size_t pCount) {
    if (pCount == 0) return true;
    if (pCount > mCount) return false;
    mStart += pCount;
    if (mStart >= mSize) mStart -= mSize;
    mCount -= pCount;
    return true;
  }

  // Stores the whole block or nothing.
  virtual bool write(const T* pData, std::size_t pCount) {
    if (pCount > reserve()) return false;
    if (pCount == 0) return true;
    if (mEnd + pCount >= mSize) {
      const std::size_t lFirst = mSize - mEnd;
      std::copy_n(pData, lFirst, mData.get() + mEnd);
      std::copy_n(pData + lFirst, pCount - lFirst, mData.get());
      mEnd = pCount - lFirst;
    } else {
      std::copy_n(pData, pCount, mData.get() + mEnd);
      mEnd += pCount;
    }
    mCollectedItemCounter += static_cast<std::uint32_t>(pCount);
    mCount += pCount;
    return true;
  }

  virtual void push_back(const T& pItem) { write(&pItem, 1); }

  // Copies up to pCount items from relative index pStart on into pDest,
  // without removing them; rCopied tells how many.
  bool read(std::size_t pStart, T* pDest, std::size_t pCount, std::size_t& rCopied) const {
    rCopied = 0;
    if (pCount == 0) return true;
    if (pStart >= mCount) return false;
    const std::size_t lCount = std::min(pCount, mCount - pStart);
    const std::size_t lSlot = getRawIndex(pStart);
    const std::size_t lFirst = std::min(lCount, mSize - lSlot);
    std::copy_n(mData.get() + lSlot, lFirst, pDest);
    std::copy_n(mData.get(), lCount - lFirst, pDest + lFirst);
    rCopied = lCount;
    return true;
  }

  // Item at relative index pIndex (0 = oldest). A bad index is reported and
  // answered with the item in slot 0, or with a scratch item when the buffer
  // has no storage at all.
  T& operator[](std::size_t pIndex) { return itemAt(pIndex); }
  const T& operator[](std::size_t pIndex) const { return const_cast<CircularBuffer*>(this)->itemAt(pIndex); }

  // Storage slot of relative index pIndex; pIndex = size() gives the write
  // position. noIndex() when there is no such item.
  std::size_t getRawIndex(std::size_t pIndex) const {
    if (pIndex > mCount) return noIndex();
    if (mStart < mEnd) return mStart + pIndex;
    if (mCount == 0) return noIndex();
    if (mStart + pIndex < mSize) return mStart + pIndex;
    return mStart + pIndex - mSize;
  }

  // Absolute number of relative index pIndex (modulo 2^32, unchecked).
  std::uint32_t getAbsoluteIndex(std::size_t pIndex) const {
    return getFirstAbsoluteIndex() + static_cast<std::uint32_t>(pIndex);
  }

  // Absolute number of the oldest item held.
  std::uint32_t getFirstAbsoluteIndex() const {
    return mCollectedItemCounter - static_cast<std::uint32_t>(mCount);
  }

  // Relative index of absolute number pAbsolute, or noIndex() when that item
  // is not held. Modular, so it holds across the wrap of the counter.
  std::size_t getRelativeIndex(std::uint32_t pAbsolute) const {
    const std::uint32_t lOffset = pAbsolute - getFirstAbsoluteIndex();
    return lOffset < mCount ? static_cast<std::size_t>(lOffset) : noIndex();
  }

  // Direct access to the stored items of relative indices pFirst..pLast
  // (inclusive) in at most two runs; false with both runs empty for an
  // invalid span.
  bool retrieveArrayRanges(std::size_t pFirst, std::size_t pLast, ArrayRanges& rRanges) {
    rRanges = ArrayRanges();
    if (pFirst >= mCount || pLast >= mCount || pFirst > pLast) return false;
    const std::size_t s = getRawIndex(pFirst);
    const std::size_t e = getRawIndex(pLast);
    if (mEnd > mStart || s <= e) {
      rRanges.mFirstStart = mData.get() + s;
      rRanges.mFirstCount = e - s + 1;
    } else {
      rRanges.mFirstStart = mData.get() + s;
      rRanges.mFirstCount = mSize - s;
      rRanges.mSecondStart = mData.get();
      rRanges.mSecondCount = e + 1;
    }
    return true;
  }

  MutexPtr getMutex() const { return mMutex; }

  bool setMutex(const MutexPtr& pMutex) {
    mMutex = pMutex;
    return true;
  }

  // Read access for the text dump.
  std::size_t getStart() const { return mStart; }
  std::size_t getEnd() const { return mEnd; }
  const T* getStorage() const { return mData.get(); }

 protected:
  T& itemAt(std::size_t pIndex) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtype-limits"
    KVO_ASSERT((pIndex >= 0) && (pIndex < size ()), "Error: pIndex is out of range!");
#pragma GCC diagnostic pop
    const std::size_t lSlot = getRawIndex(pIndex);
    if (lSlot != noIndex()) return mData[lSlot];
    KVO_ASSERT(false, "Bug: index out of range!");
    if (mSize == 0) {
      // No slot 0 to fall back on: a scratch item, reset at every use.
      static thread_local T sScratch;
      sScratch = T();
      return sScratch;
    }
    return mData[0];
  }

  boost::shared_array<T> mData;
  std::size_t mSize = 0;
  std::size_t mStart = 0;
  std::size_t mEnd = 0;
  std::size_t mCount = 0;
  MutexPtr mMutex;
  std::uint32_t mCollectedItemCounter = 0;
};

// Never refuses: a block that does not fit drops the oldest items, and of a
// block longer than the capacity only the last capacity items are kept.
template <typename T>
class CircularBufferInfinite : public CircularBuffer<T> {
  typedef CircularBuffer<T> Base;

 public:
  CircularBufferInfinite() : Base(1) {}
  ~CircularBufferInfinite() override = default;

  CircularBufferInfinite(const CircularBufferInfinite&) = default;
  CircularBufferInfinite& operator=(const CircularBufferInfinite&) = default;

  bool write(const T* pData, std::size_t pCount) override {
    const std::size_t lFree = Base::reserve();
    if (pCount > lFree) {
      if (pCount > this->mSize) {
        pData += pCount - this->mSize;
        pCount = this->mSize;
        this->mStart = 0;
        this->mEnd = 0;
        this->mCount = 0;
      } else {
        Base::popFront(pCount - lFree);
      }
    }
    return Base::write(pData, pCount);
  }

  void push_back(const T& pItem) override {
    if (Base::reserve() == 0 && this->mCount > 0) Base::popFront(1);
    write(&pItem, 1);
  }
};

// Text dump: " [mSize=.. mStart=.. mEnd=.. mCollectedItemCounter=.. " and the
// first (at most 10) slots in storage order, "S" marking the start, "E" the
// end and "_" a slot that holds no item; then "]".
template <typename T>
std::wostream& operator<<(std::wostream& rStream, const CircularBuffer<T>& pBuffer) {
  rStream << L" [" << L"mSize=" << pBuffer.getSize() << L" " << L"mStart=" << pBuffer.getStart() << L" "
          << L"mEnd=" << pBuffer.getEnd() << L" " << L"mCollectedItemCounter=" << pBuffer.getCollectedItemCounter()
          << L" ";
  const std::size_t lShown = std::min<std::size_t>(pBuffer.getSize(), 10);
  for (std::size_t lSlot = 0; lSlot < lShown; ++lSlot) {
    if (lSlot > 0) rStream << L", ";
    if (lSlot == pBuffer.getStart()) rStream << L"S";
    if (lSlot == pBuffer.getEnd()) rStream << L"E";
    // Held slots are the pBuffer.size() slots from the start on, cyclically.
    const std::size_t lOffset =
        lSlot >= pBuffer.getStart() ? lSlot - pBuffer.getStart() : lSlot + pBuffer.getSize() - pBuffer.getStart();
    if (lOffset < pBuffer.size())
      rStream << pBuffer.getStorage()[lSlot];
    else
      rStream << L"_";
  }
  rStream << L"]";
  return rStream;
}
