// A pointer that one thread clears while others read it: every read and
// write is one atomic access, and it reads like a plain pointer.
//
//   kvo::AtomicPointer<AnalyzerFrame> mFrame;    // GUI thread sets and clears
//   if (AnalyzerFrame* lFrame = mFrame) post(lFrame);   // any thread: one load
#pragma once

#include <atomic>

namespace kvo {

template <class T>
class AtomicPointer {
 public:
  AtomicPointer(T* pPointer = nullptr) : mPointer(pPointer) {}
  AtomicPointer(const AtomicPointer&) = delete;
  AtomicPointer& operator=(const AtomicPointer&) = delete;
  AtomicPointer& operator=(T* pPointer) {
    mPointer.store(pPointer);
    return *this;
  }
  operator T*() const { return mPointer.load(); }
  T* operator->() const { return mPointer.load(); }
  T* load() const { return mPointer.load(); }

 private:
  std::atomic<T*> mPointer;
};

}  // namespace kvo
