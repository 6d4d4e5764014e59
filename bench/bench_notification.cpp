// Reader notifications through the GUI thread's event queue: events posted
// by 16 reader threads and handled (their readers' plug-ins run) on the GUI
// thread, counter events_per_second (needed: 100 x 16 devices at 15 events
// a second = 24,000); and what one post costs the reader thread. A reader
// has one event pending at most, so each reader thread posts once a round.
#include "wxcomponents/shell/notifyprocessevent.h"

#include "rizazureva/acquisition/devicereader.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>

#include <boost/make_shared.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A reader with one plug-in and nothing of its own to read.
class BenchReader : public DeviceReader {
 public:
  BenchReader() {
    allocateBuffers(1024);
    registerPluginCallback([](const PluginNotificationData&) { return true; }, 100);
  }
  bool setSensorDevice(SensorDevice*) override { return true; }
  SensorDevice* getSensorDevice() override { return nullptr; }
  void* getDeviceHandle() override { return nullptr; }
  bool open() override { return true; }
  bool close() override { return true; }
  bool reset() override { return true; }
  void dataReaderThread() override {}
};

// The frame side: runs the notified readers and counts the events.
class Target : public wxEvtHandler {
 public:
  Target() {
    Bind(wxEVT_NOTIFY_PROCESS, [this](NotifyProcessEvent& rEvent) {
      kvo::runNotifiedReader(rEvent);
      ++mHandled;
    });
  }
  long mHandled = 0;
};

void BM_PostToHandler(benchmark::State& rState) {
  const int lThreads = static_cast<int>(rState.range(0));
  const int lPerRound = 1;
  std::vector<boost::shared_ptr<BenchReader>> lReaders;
  for (int i = 0; i < lThreads; ++i) lReaders.push_back(boost::make_shared<BenchReader>());
  Target lTarget;
  std::mutex lMutex;
  std::condition_variable lStart;
  long lRound = 0;
  bool lStop = false;
  std::vector<std::thread> lPosters;
  for (int i = 0; i < lThreads; ++i) {
    lPosters.emplace_back([&, i] {
      const boost::shared_ptr<DeviceReader> lPointer = lReaders[i]->getNotifyPointer();
      long lSeen = 0;
      for (;;) {
        {
          std::unique_lock<std::mutex> lLock(lMutex);
          lStart.wait(lLock, [&] { return lStop || lRound != lSeen; });
          if (lStop) return;
          lSeen = lRound;
        }
        for (int k = 0; k < lPerRound; ++k) kvo::postNotifyProcessEvent(&lTarget, wxTheApp, lPointer);
      }
    });
  }
  long lExpected = 0;
  for (auto _ : rState) {
    {
      std::lock_guard<std::mutex> lLock(lMutex);
      ++lRound;
    }
    lStart.notify_all();
    lExpected += static_cast<long>(lThreads) * lPerRound;
    while (lTarget.mHandled < lExpected) wxTheApp->ProcessPendingEvents();
  }
  {
    std::lock_guard<std::mutex> lLock(lMutex);
    lStop = true;
  }
  lStart.notify_all();
  for (std::thread& rPoster : lPosters) rPoster.join();
  rState.counters["events_per_second"] =
      benchmark::Counter(static_cast<double>(lTarget.mHandled), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostToHandler)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);

// One post as the reader thread pays it, mostly while its event is still
// pending; the queue is emptied outside the timing every 1000 posts.
void BM_PostCostOnReaderThread(benchmark::State& rState) {
  auto lReader = boost::make_shared<BenchReader>();
  const boost::shared_ptr<DeviceReader> lPointer = lReader->getNotifyPointer();
  Target lTarget;
  long lPosted = 0;
  for (auto _ : rState) {
    benchmark::DoNotOptimize(kvo::postNotifyProcessEvent(&lTarget, wxTheApp, lPointer));
    if (++lPosted % 1000 == 0) {
      rState.PauseTiming();
      wxTheApp->ProcessPendingEvents();
      rState.ResumeTiming();
    }
  }
  wxTheApp->ProcessPendingEvents();
}
BENCHMARK(BM_PostCostOnReaderThread);

}  // namespace
