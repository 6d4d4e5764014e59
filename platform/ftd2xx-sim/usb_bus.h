// The simulated FTDI converters on the USB bus: each carries one device
// engine behind a serial line with the host's rate, time-outs, CBUS pins and
// receive queue. The bus follows the file named by QM_SIM_DEVICES.
#pragma once

#include "platform/ftd2xx/ftd2xx_types.h"

#include "device_engine.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qmsim {

class UsbConverter {
 public:
  // The receive queue of the driver holds at most this much.
  static constexpr std::size_t sMaxQueuedBytes = 4u << 20;

  UsbConverter(const DeviceConfig& pConfig, std::uint32_t pLocation);

  const DeviceConfig& getConfig() const { return mConfig; }
  std::uint32_t getLocation() const { return mLocation; }
  bool hasEngine() const { return static_cast<bool>(mEngine); }

  // Open and close, under the bus lock.
  bool isOpen() const { return mOpen; }
  void setOpen(bool pOpen);
  void setDetached();

  FT_STATUS setBaudRate(ULONG pRate);
  FT_STATUS setTimeouts(ULONG pReadMs, ULONG pWriteMs);
  FT_STATUS setBitMode(UCHAR pMask, UCHAR pMode);
  FT_STATUS purge(ULONG pMask);
  FT_STATUS write(const std::uint8_t* pData, DWORD pSize, DWORD& rWritten);
  // Waits up to the read time-out for pSize bytes; answers what arrived.
  // It sleeps until the missing bytes are due or the line changes (a write,
  // a restart, a new rate, the device unplugged).
  FT_STATUS read(std::uint8_t* pData, DWORD pSize, DWORD& rRead);
  DWORD queuedBytes();

 private:
  // Moves what the device has sent into the receive queue; bytes sent at a
  // line rate other than the host's arrive garbled. Caller holds mMutex.
  void pump(Clock::time_point pNow);

  const DeviceConfig mConfig;
  const std::uint32_t mLocation;
  std::mutex mMutex;
  std::condition_variable mChanged;  // wakes waiting reads
  std::unique_ptr<DeviceEngine> mEngine;
  bool mOpen;
  bool mDetached;
  std::uint32_t mHostRate;
  ULONG mReadTimeoutMs;
  ULONG mWriteTimeoutMs;
  bool mResetHeld;
  std::deque<std::uint8_t> mQueue;
  std::vector<std::uint8_t> mScratch;
};

class UsbBus {
 public:
  static UsbBus& instance();

  // Re-reads QM_SIM_DEVICES when it or the file changed; unchanged sections
  // keep their converter (and what their device stored).
  void refresh();

  // The device file named by QM_SIM_DEVICES when the bus was created or last
  // refreshed. The environment is read only on the threads that call into
  // the driver; the simulator's own threads take the name from here.
  std::string getDeviceFile();

  // The list that FT_GetDeviceInfoList answers, made by FT_CreateDeviceInfoList.
  DWORD createList();
  DWORD fillList(FT_DEVICE_LIST_INFO_NODE* pNodes, DWORD pCapacity);

  FT_STATUS open(const std::string& pKey, DWORD pFlags, FT_HANDLE& rHandle);
  FT_STATUS close(FT_HANDLE pHandle);
  std::shared_ptr<UsbConverter> find(FT_HANDLE pHandle);

 private:
  UsbBus();

  std::mutex mMutex;
  std::string mDeviceFile;
  std::string mSource;
  bool mLoaded = false;
  std::uint32_t mNextLocation = 1;
  std::uintptr_t mNextHandle = 0x51000;
  std::vector<std::shared_ptr<UsbConverter>> mConverters;
  std::vector<std::shared_ptr<UsbConverter>> mListed;
  std::map<FT_HANDLE, std::shared_ptr<UsbConverter>> mHandles;
};

}  // namespace qmsim
