// Work that runs beside the calling thread: startTask runs a function on a
// thread of its own and hands back the future of its result (an exception
// it throws leaves through the future's get). Where the system refuses a
// new thread, the function runs on the thread that first asks for the
// result instead, so the caller's code stays the same either way.
//
//   std::future<bool> lDone = kvo::startTask([] { return identify(); });
//   ...
//   if (lDone.get()) ...
#pragma once

#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace kvo {

template <typename TTask>
std::future<std::invoke_result_t<std::decay_t<TTask>>> startTask(TTask&& pTask) {
  try {
    return std::async(std::launch::async, pTask);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::forward<TTask>(pTask));
  }
}

}  // namespace kvo
