// Access to FTDI's D2XX driver: the library is loaded by name at run time
// ("libftd2xx.so") and its entry points are reached through the static
// function pointers of D2XX_DLL, bound on first use. On top of them:
// listing the attached converters by description, opening by serial number
// with retries, a scope-bound open, status texts, a purge that never throws
// and the CBUS restart pulse.
#pragma once

#include "platform/ftd2xx/ftd2xx_types.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/shared_array.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FTDISensorDevice;

namespace kvo {

// One entry of the D2XX table: a function pointer that threads may read and
// replace at the same time; called, compared and assigned like the pointer.
template <typename TFunction>
class D2XXEntry {
 public:
  constexpr explicit D2XXEntry(TFunction pFunction) noexcept : mFunction(pFunction) {}
  D2XXEntry(const D2XXEntry&) = delete;
  D2XXEntry& operator=(const D2XXEntry&) = delete;

  D2XXEntry& operator=(TFunction pFunction) noexcept {
    mFunction.store(pFunction);
    return *this;
  }
  operator TFunction() const noexcept { return mFunction.load(); }
  TFunction load() const noexcept { return mFunction.load(); }
  template <typename... TArgs>
  FT_STATUS operator()(TArgs... pArgs) const {
    return mFunction.load()(pArgs...);
  }

 private:
  std::atomic<TFunction> mFunction;
};

}  // namespace kvo

// The process-wide table of D2XX entry points.
class D2XX_DLL {
 public:
  // The one instance, created (and the library loaded) on the first call.
  static D2XX_DLL& getInstance();

  // Loads "libftd2xx.so" and resolves the entry points into the table.
  D2XX_DLL();
  // Loads the named library instead; for tests that need a particular one.
  explicit D2XX_DLL(const std::string& pLibraryName);
  // Releases the library and empties the table.
  ~D2XX_DLL();

  D2XX_DLL(const D2XX_DLL&) = delete;
  D2XX_DLL& operator=(const D2XX_DLL&) = delete;

  // True when the library is loaded and exports every entry point the
  // program calls. Otherwise the library is released and every entry is null.
  bool isLoaded() const { return mModule != nullptr; }

  // The table. Until something loads a library, every entry is a binder:
  // its first call, from any thread, creates the one instance (once), which
  // fills the table, and goes on to the entry bound there. So no caller
  // needs to call getInstance first. Tests may replace entries.
#define KVO_D2XX_DLL_ENTRY(name, params) static kvo::D2XXEntry<PFN_##name> name;
  KVO_FTD2XX_ENTRY_POINTS(KVO_D2XX_DLL_ENTRY)
#undef KVO_D2XX_DLL_ENTRY

 private:
  void load(const std::string& pLibraryName);
  void clearTable();

  void* mModule;
};

namespace kvo {

// Calls a table entry; an entry that is not there answers FT_NOT_SUPPORTED
// instead of being called.
template <typename TFunction, typename... TArgs>
FT_STATUS callD2XX(TFunction pFunction, TArgs... pArgs) {
  return pFunction ? pFunction(pArgs...) : static_cast<FT_STATUS>(FT_NOT_SUPPORTED);
}
template <typename TFunction, typename... TArgs>
FT_STATUS callD2XX(const D2XXEntry<TFunction>& rEntry, TArgs... pArgs) {
  return callD2XX(rEntry.load(), pArgs...);
}

// The clock of the layer's deadlines. Tests install their own; an empty
// function restores the system clock (UTC, microseconds).
typedef std::function<boost::posix_time::ptime()> FTClockFunction;
void setFTClock(FTClockFunction pClock);
boost::posix_time::ptime getFTClockTime();

// "FT_OK" ... "FT_DEVICE_LIST_NOT_READY"; other codes "Unknown error code<n>".
std::wstring FTError2String(FT_STATUS pStatus);

// Opens the converter with that serial number, retrying every 50 ms until
// the time-out has passed (at least one attempt); null when it failed.
FT_HANDLE openFTDIDevice(const std::wstring& pSerialNumber, unsigned int pTimeoutMs);

// The attached converters whose description equals one of pDescriptions
// exactly, in the driver's order; false when the driver cannot list them.
bool enumerateFTDIDevices(std::vector<FT_DEVICE_LIST_INFO_NODE>& rList, std::vector<std::string> pDescriptions);

// Owns the array of nodes that FT_GetDeviceInfoList fills.
class FT_GetDeviceInfoListHelper {
 public:
  explicit FT_GetDeviceInfoListHelper(std::uint32_t pDeviceCount);
  virtual ~FT_GetDeviceInfoListHelper();

  bool allocate();
  std::uint32_t getDeviceCount() const { return mDeviceCount; }
  FT_DEVICE_LIST_INFO_NODE* getNodes() { return mDeviceList.get(); }
  // An index at or beyond the count is logged and answers a zeroed node.
  FT_DEVICE_LIST_INFO_NODE& operator[](unsigned int i);

 private:
  std::uint32_t mDeviceCount;
  boost::shared_array<FT_DEVICE_LIST_INFO_NODE> mDeviceList;
  FT_DEVICE_LIST_INFO_NODE mInvalidNode;
};

// An FTDI handle bound to a scope: opened (8N1, no flow control) by the
// constructor, closed by the destructor unless it was borrowed from the
// device's open reader.
class FTAutoOpen {
 public:
  FTAutoOpen(const std::wstring& pSerialNumber, unsigned int pTimeoutMs);
  FTAutoOpen(FTDISensorDevice* pDevice, unsigned int pTimeoutMs);
  ~FTAutoOpen();

  FTAutoOpen(const FTAutoOpen&) = delete;
  FTAutoOpen& operator=(const FTAutoOpen&) = delete;

  bool isOpen() const { return mIsOpen; }
  FT_HANDLE getHandle() const { return mHandle; }
  std::wstring getSerialNumber() const { return mSerialNumber; }

 private:
  void open(unsigned int pTimeoutMs);

  bool mOwnsHandle;
  bool mIsOpen;
  FT_HANDLE mHandle;
  std::wstring mSerialNumber;
};

// The restart pulse: CBUS3 driven low for 200 ms, then released.
bool resetDeviceByCBUS(FT_HANDLE pHandle);
// The same on the converter with that serial number (a single open attempt);
// false when it cannot be opened.
bool resetDeviceByCBUS(const std::wstring& pSerialNumber);

// FT_Purge with the mask (FT_PURGE_RX, FT_PURGE_TX); an exception raised
// inside the driver call answers FT_OTHER_ERROR.
FT_STATUS purgeFTDIDevice(FT_HANDLE pHandle, unsigned long pMask);

}  // namespace kvo
