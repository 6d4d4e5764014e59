/*
 * Checks the bookkeeping of device notifications in kvo::NotifyCounters. count() keeps an entry
 * per device, keyed by its address, and takeNews() returns the devices whose latest count differs
 * from the handled one and marks them handled. The first count of a device only creates its entry,
 * so a test needs a second one before there is news. takeNews() is also where entries of destroyed
 * or absent devices are dropped, but only if they have news.
 */
#include "analyzer/notifycounters.h"

#include "rizazureva/devices/sensordevice.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Calls every device present, so absence plays no part in the tests that use it.
const kvo::NotifyCounters::PresenceTest sAll = [](const SensorDevice&) { return true; };

TEST(NotifyCounters, FirstNotificationCreatesTheEntryWithoutNews) {
  kvo::NotifyCounters lCounters;
  const auto lDevice = boost::make_shared<FilePennix>();
  lCounters.count(lDevice);
  ASSERT_EQ(1u, lCounters.getCounters().size());
  EXPECT_EQ(0u, lCounters.getCounters().begin()->second.mLatest);
  EXPECT_TRUE(lCounters.takeNews(sAll).empty());
  lCounters.count(lDevice);
  lCounters.count(lDevice);
  // Two counts since the entry was made (0 to 2) still give the device once: news is merged, not
  // queued.
  const auto lNews = lCounters.takeNews(sAll);
  ASSERT_EQ(1u, lNews.size());
  EXPECT_EQ(lDevice, lNews[0]);
  EXPECT_TRUE(lCounters.takeNews(sAll).empty()) << "handled once";
}

TEST(NotifyCounters, OnlyDevicesWithNewsAreTaken) {
  kvo::NotifyCounters lCounters;
  const auto lBusy = boost::make_shared<FilePennix>();
  const auto lQuiet = boost::make_shared<FilePennix>();
  for (const auto& rDevice : {lBusy, lQuiet, lBusy}) lCounters.count(rDevice);
  lCounters.count(lQuiet);
  // Clears the news of both devices, each now at 1, so that only lBusy, counted to 2 below,
  // differs from its handled value.
  lCounters.takeNews(sAll);
  lCounters.count(lBusy);
  const auto lNews = lCounters.takeNews(sAll);
  ASSERT_EQ(1u, lNews.size());
  EXPECT_EQ(lBusy, lNews[0]);
  EXPECT_EQ(2u, lCounters.getCounters().size());
}

TEST(NotifyCounters, CountWrapsAroundAndStillHasNews) {
  kvo::NotifyCounters lCounters;
  const auto lDevice = boost::make_shared<FilePennix>();
  lCounters.count(lDevice);
  auto& rCounter = const_cast<kvo::NotifyCounters::Counter&>(lCounters.getCounters().begin()->second);
  // Equal values mean no news. The next count wraps from the maximum to 0, which is smaller than
  // the handled value, so news must be found by inequality and not by "greater than".
  rCounter.mLatest = rCounter.mHandled = std::numeric_limits<std::uint32_t>::max();
  lCounters.count(lDevice);
  EXPECT_EQ(0u, lCounters.getCounters().begin()->second.mLatest);
  EXPECT_EQ(1u, lCounters.takeNews(sAll).size());
}

TEST(NotifyCounters, DropsGoneAndAbsentDevicesAtTheirNextNews) {
  kvo::NotifyCounters lCounters;
  auto lGone = boost::make_shared<FilePennix>();
  const auto lLeft = boost::make_shared<FilePennix>();
  const auto lStays = boost::make_shared<FilePennix>();
  // The first round creates the entries, the second gives each one news; without it takeNews()
  // would drop none of them. The copies in the braced list end with the loop, so lGone.reset()
  // below destroys the device.
  for (int i = 0; i < 2; ++i)
    for (const auto& rDevice : {lGone, lLeft, lStays}) lCounters.count(rDevice);
  lGone.reset();  // destroyed: its entry must not be touched through its key
  const SensorDevice* lLeftKey = lLeft.get();
  // lLeft is still alive and goes only because the presence test refuses it.
  const auto lNews = lCounters.takeNews([lLeftKey](const SensorDevice& rDevice) { return &rDevice != lLeftKey; });
  ASSERT_EQ(1u, lNews.size());
  EXPECT_EQ(lStays, lNews[0]);
  ASSERT_EQ(1u, lCounters.getCounters().size());
  EXPECT_EQ(lStays.get(), lCounters.getCounters().begin()->first);
}

TEST(NotifyCounters, AnEntryWithoutNewsStaysEvenWhenItsDeviceWent) {
  kvo::NotifyCounters lCounters;
  auto lDevice = boost::make_shared<FilePennix>();
  lCounters.count(lDevice);
  lDevice.reset();
  EXPECT_TRUE(lCounters.takeNews(sAll).empty());
  EXPECT_EQ(1u, lCounters.getCounters().size());
}

TEST(NotifyCounters, ANewDeviceAtAReusedAddressStartsAgain) {
  kvo::NotifyCounters lCounters;
  auto lOld = boost::make_shared<FilePennix>();
  lCounters.count(lOld);
  lCounters.count(lOld);
  // Keeps the address for use as a key after the device is destroyed. lNew takes the same address
  // with a deleter that does nothing, so the device is not destroyed twice.
  const SensorDevice* lKey = lOld.get();
  lOld.reset();
  // Another device at the same key: the stale entry is replaced, not counted on.
  const auto lNew = boost::shared_ptr<SensorDevice>(const_cast<SensorDevice*>(lKey), [](SensorDevice*) {});
  lCounters.count(lNew);
  // The old entry stood at 1 with 0 handled; counting on would give 2 and false news.
  EXPECT_EQ(0u, lCounters.getCounters().at(lKey).mLatest);
  EXPECT_EQ(0u, lCounters.getCounters().at(lKey).mHandled);
  EXPECT_TRUE(lCounters.takeNews(sAll).empty());
}

}  // namespace
