#include "analyzer/notifycounters.h"

namespace kvo {

void NotifyCounters::count(const boost::shared_ptr<SensorDevice>& pDevice) {
  if (!pDevice) return;
  auto lFound = mCounters.find(pDevice.get());
  if (lFound == mCounters.end() || lFound->second.mDevice.lock() != pDevice) {
    Counter lNew;
    lNew.mDevice = pDevice;
    mCounters[pDevice.get()] = lNew;
    return;
  }
  ++lFound->second.mLatest;
}

std::vector<boost::shared_ptr<SensorDevice>> NotifyCounters::takeNews(const PresenceTest& pIsPresent) {
  std::vector<boost::shared_ptr<SensorDevice>> lNews;
  for (auto lEntry = mCounters.begin(); lEntry != mCounters.end();) {
    Counter& rCounter = lEntry->second;
    if (rCounter.mLatest == rCounter.mHandled) {
      ++lEntry;
      continue;
    }
    rCounter.mHandled = rCounter.mLatest;
    const boost::shared_ptr<SensorDevice> lDevice = rCounter.mDevice.lock();
    if (!lDevice || (pIsPresent && !pIsPresent(*lDevice))) {
      lEntry = mCounters.erase(lEntry);
      continue;
    }
    lNews.push_back(lDevice);
    ++lEntry;
  }
  return lNews;
}

}  // namespace kvo
