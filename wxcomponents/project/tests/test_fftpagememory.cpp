// A spectrum page's memory at the finest resolution (N = 524288): a
// recording replayed into the page's chain faster than real time gives ten
// results; after the third, neither the page's result buffers nor the bytes
// the program holds grow. This program counts the live bytes of operator new.
#include "signalrig.h"

#include "wxcomponents/project/fftsignal.h"
#include "wxcomponents/project/views.h"

#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/devicefixtures.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <malloc.h>

#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace {
// Initialised with a constant, so it is ready before static objects of other files allocate in
// their constructors. It is atomic because operator new may be called from several threads.
std::atomic<long long> sLiveBytes{0};

void* allocate(std::size_t pSize) {
  // malloc(0) may return null, which would look like a lack of memory, so at least one byte is
  // requested.
  void* lMemory = std::malloc(pSize ? pSize : 1);
  if (!lMemory) throw std::bad_alloc();
  // Adds the size malloc really provides. release() asks for the same figure, so the sum balances
  // without storing a size beside each block.
  sLiveBytes += static_cast<long long>(malloc_usable_size(lMemory));
  return lMemory;
}

void release(void* pMemory) noexcept {
  // Deleting a null pointer is allowed and must leave the count alone.
  if (!pMemory) return;
  sLiveBytes -= static_cast<long long>(malloc_usable_size(pMemory));
  std::free(pMemory);
}
}  // namespace

// These replace the global operators for the whole program. The array, nothrow and sized forms
// lead to the same pair of functions, so a block is added and subtracted alike whichever form is
// used; direct calls of malloc are not counted.
void* operator new(std::size_t pSize) { return allocate(pSize); }
void* operator new[](std::size_t pSize) { return allocate(pSize); }
void* operator new(std::size_t pSize, const std::nothrow_t&) noexcept {
  try {
    // allocate() reports failure by throwing, but this form has to return null, and an exception
    // leaving a noexcept function would end the program.
    return allocate(pSize);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t pSize, const std::nothrow_t& pTag) noexcept { return operator new(pSize, pTag); }
void operator delete(void* pMemory) noexcept { release(pMemory); }
void operator delete[](void* pMemory) noexcept { release(pMemory); }
void operator delete(void* pMemory, std::size_t) noexcept { release(pMemory); }
void operator delete[](void* pMemory, std::size_t) noexcept { release(pMemory); }
void operator delete(void* pMemory, const std::nothrow_t&) noexcept { release(pMemory); }
void operator delete[](void* pMemory, const std::nothrow_t&) noexcept { release(pMemory); }

namespace {

// A recording of pSamples samples at 8192 samples/s: 50 Hz on x, 120 Hz on
// y, 333 Hz on z around mid-scale, read back through the file reader.
std::vector<std::vector<float>> replayedRecording(const std::string& pPath, unsigned int pSamples) {
  PennixFileAcquisitionHeader lHeader;
  lHeader.setVersion(3);
  lHeader.setHeaderWrapper(fixtures::wrapper("73864209", "V3.2", "QM0000077"));
  std::uint32_t lSize = 0;
  const std::uint8_t* lImage = lHeader.createHeader(lSize);
  {
    // The inner block closes the stream, so the file is complete before the device reads its
    // header.
    std::ofstream lFile(pPath, std::ios::binary | std::ios::trunc);
    lFile.write(reinterpret_cast<const char*>(lImage), lSize);
    for (unsigned int k = 0; k < pSamples; ++k) {
      auto lValue = [k](double pHz, double pAmplitude) {
        // The values stay positive, so the conversion to unsigned is defined: z, with amplitude
        // 900, runs from about 1148 to 2948, and k = 0 gives 2048 on each axis.
        return static_cast<unsigned>(2048.0 + pAmplitude * std::sin(2.0 * M_PI * pHz * k / 8192.0));
      };
      const std::vector<unsigned char> lPacket = fixtures::packet(lValue(50, 600), lValue(120, 300), lValue(333, 900));
      lFile.write(reinterpret_cast<const char*>(lPacket.data()), static_cast<std::streamsize>(lPacket.size()));
    }
  }
  FilePennix lDevice;
  lDevice.setPath(kvo::toUTF16(pPath));
  lDevice.initFromRetrievedPennixHeaderWrapper();
  EXPECT_TRUE(lDevice.isValid());
  auto* lReader = dynamic_cast<FilePennixReader*>(lDevice.getDeviceReader());
  std::vector<std::vector<float>> lAxes(3);
  if (!lReader || !lReader->open()) {
    // On failure the three vectors are returned empty, and the size check in the caller ends the
    // test.
    ADD_FAILURE() << "the recording does not open";
    return lAxes;
  }
  lReader->getSamples({&lAxes[0], &lAxes[1], &lAxes[2]}, pSamples, 0);
  lReader->close();
  return lAxes;
}

// Bins held by the results of a ring.
std::size_t binsIn(const CircularBuffer<FFT<float>::Result>& pRing) {
  std::size_t lBins = 0;
  // Counts the capacity and not the size, since a vector that was cleared still holds its memory.
  for (std::size_t k = 0; k < pRing.size(); ++k) lBins += pRing[k].Frequencies.capacity();
  return lBins;
}

TEST(FftPageMemory, AtTheFinestResolutionTheMemoryIsFlatAfterTheThirdResult) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  GlobalSetting::get()->initDefaultValues();
  // The resolution gives the length of the transform: 8192 / 0.015625 = 524288 samples, checked
  // below as n.
  GlobalSetting::get()->getBag().set(GlobalSetting::sFFTSpectrumResolution, 0.015625f);
  const std::vector<std::vector<float>> lRecorded = replayedRecording("fftpagememory.qmr", 65536);
  // This also keeps lLength from being zero, which the remainder in the feeding loop needs.
  ASSERT_GE(lRecorded[0].size(), 8192u);
  const std::size_t lLength = lRecorded[0].size();

  signaltest::Rig lRig;
  lRig.mAxes->setOutputBufferSize(120 * 8192);  // as a device wrapper's axes unit
  FFTSignal lSignal;
  lSignal.setSignalType(kvo::SignalType::sFFTAcceleration);
  ASSERT_TRUE(lSignal.init());
  ASSERT_TRUE(lSignal.connect(lRig.mWrapper));
  const boost::shared_ptr<FrequencyView> lView = boost::make_shared<FrequencyView>();
  lView->createPanel(nullptr, nullptr, boost::shared_ptr<SignalViewDevice>());
  ASSERT_TRUE(lSignal.attach(lView.get()));
  const unsigned int n = lSignal.mFFT[0]->getSampleNumber();
  ASSERT_EQ(n, 524288u);

  std::vector<long long> lLive;
  std::vector<std::size_t> lBins;
  std::size_t lAt = 0;
  for (int lResult = 1; lResult <= 10; ++lResult) {
    // One result takes 524288 / 1024 = 512 blocks on each axis. The recording has at most 65536
    // samples, so it is played at least 8 times for each result.
    for (unsigned int lFed = 0; lFed < n; lFed += 1024) {
      for (int i = 0; i < 3; ++i) {
        std::vector<float> lBlock(1024);
        for (std::size_t k = 0; k < lBlock.size(); ++k) lBlock[k] = lRecorded[i][(lAt + k) % lLength];
        lRig.mAxes->getOutputChannelsFloat()[i]->sendData(lBlock.data(), lBlock.size(), true);
      }
      // Advanced only after the three axes have had their block, so they stay in step. It runs on
      // from result to result, and the remainder wraps it.
      lAt += 1024;
    }
    std::size_t lHeld = 0;
    for (int i = 0; i < 3; ++i) {
      const CircularBuffer<FFT<float>::Result>& rSink = *lSignal.mFFTSink[i]->getBuffer();
      ASSERT_GT(rSink.size(), 0u) << lResult;
      EXPECT_EQ(rSink[rSink.size() - 1].Frequencies.size(), n / 2 + 1);
      auto* lOut = dynamic_cast<FFTUnit::Output*>(lSignal.mFFT[i]->getOutputChannel(L"out"));
      ASSERT_NE(lOut, nullptr);
      // Adds up both places where results can pile up: the page's sink and the output buffer of
      // the transform unit.
      lHeld += binsIn(rSink) + binsIn(lOut->getBuffer());
    }
    for (const boost::shared_ptr<Spectrum>& rSpectrum : lView->getSpectrums()->getSpectrums())
      EXPECT_EQ((*rSpectrum->getResultSink())[rSpectrum->getResultSink()->size() - 1].Frequencies.size(), n / 2 + 1);
    lBins.push_back(lHeld);
    lLive.push_back(sLiveBytes.load());
  }
  const long long lResultBytes = static_cast<long long>(n / 2 + 1) * sizeof(FFT<float>::FrequencyEntry);
  // Index 2 is the third result, the reference, so the comparison starts with the fourth. The bins
  // must match exactly. The bytes may differ by less than a quarter of one result of 262145
  // entries, which allows small allocations but not one more spectrum kept.
  for (std::size_t r = 3; r < lLive.size(); ++r) {
    SCOPED_TRACE(r + 1);
    EXPECT_EQ(lBins[r], lBins[2]) << "the sinks keep results";
    EXPECT_LT(lLive[r] - lLive[2], lResultBytes / 4) << "bytes held grew with the results";
  }
}

}  // namespace
