// The analyzer's per-device notification counters: how many notifications
// each device delivered and how many of them the views have been repainted
// for. The notification handler counts, the 100 ms refresh timer takes the
// devices with news.
//
//   lCounters.count(lDevice);                        // each notification
//   for (auto& lDevice : lCounters.takeNews(lInProject)) refresh(lDevice);
//
// An entry refers to its device weakly: a device that went away (or left the
// project) is dropped at the first pass that finds news of it, and never
// touched. GUI thread only.
#pragma once

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class SensorDevice;

namespace kvo {

class NotifyCounters {
 public:
  struct Counter {
    std::uint32_t mLatest = 0;   // notifications counted (modulo 2^32)
    std::uint32_t mHandled = 0;  // mLatest at the last refresh
    boost::weak_ptr<SensorDevice> mDevice;
  };
  typedef std::function<bool(const SensorDevice&)> PresenceTest;

  // The first notification of a device makes its entry (0, 0) and counts
  // nothing; later ones add 1 to mLatest. An entry whose device went and
  // whose address came back for another device starts again.
  void count(const boost::shared_ptr<SensorDevice>& pDevice);
  // The devices with news, in key order, each marked handled. An entry with
  // news whose device is gone or fails pIsPresent is removed instead.
  std::vector<boost::shared_ptr<SensorDevice>> takeNews(const PresenceTest& pIsPresent);

  const std::map<const SensorDevice*, Counter>& getCounters() const { return mCounters; }
  void clear() { mCounters.clear(); }

 private:
  std::map<const SensorDevice*, Counter> mCounters;  // keys: identity only
};

}  // namespace kvo
