#include "rizazureva/devices/ftdihelper.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cstring>
#include <dlfcn.h>

namespace {

// The first value of each entry: binds the table through the one instance
// (thread-safe, once) and calls the entry bound. A table left without the
// entry answers FT_NOT_SUPPORTED.
template <typename TFunction>
struct Binder;

template <typename... TArgs>
struct Binder<FT_STATUS (*)(TArgs...)> {
  template <kvo::D2XXEntry<FT_STATUS (*)(TArgs...)>* pEntry>
  static FT_STATUS call(TArgs... pArgs) {
    D2XX_DLL::getInstance();
    FT_STATUS (*const lBound)(TArgs...) = pEntry->load();
    if (lBound == nullptr || lBound == &call<pEntry>) return FT_NOT_SUPPORTED;
    return lBound(pArgs...);
  }
};

}  // namespace

#define KVO_D2XX_DLL_DEFINE(name, params) \
  kvo::D2XXEntry<PFN_##name> D2XX_DLL::name{&Binder<PFN_##name>::call<&D2XX_DLL::name>};
KVO_FTD2XX_ENTRY_POINTS(KVO_D2XX_DLL_DEFINE)
#undef KVO_D2XX_DLL_DEFINE

namespace {

const char* const sLibraryName = "libftd2xx.so";

// Every entry point the program calls; a library lacking one is not used.
const char* const sCalledEntryPoints[] = {
    "FT_OpenEx", "FT_Close", "FT_CreateDeviceInfoList", "FT_GetDeviceInfoList", "FT_SetDataCharacteristics",
    "FT_SetFlowControl", "FT_Purge", "FT_SetBitMode", "FT_Write", "FT_Read", "FT_SetBaudRate", "FT_SetTimeouts",
    "FT_GetStatus", "FT_SetLatencyTimer", "FT_SetUSBParameters"};

kvo::FTClockFunction& clockFunction() {
  static kvo::FTClockFunction sClock;
  return sClock;
}

}  // namespace

D2XX_DLL& D2XX_DLL::getInstance() {
  static D2XX_DLL sInstance;
  return sInstance;
}

D2XX_DLL::D2XX_DLL() : mModule(nullptr) { load(sLibraryName); }

D2XX_DLL::D2XX_DLL(const std::string& pLibraryName) : mModule(nullptr) { load(pLibraryName); }

D2XX_DLL::~D2XX_DLL() {
  clearTable();
  if (mModule) ::dlclose(mModule);
  mModule = nullptr;
}

// Each entry goes from its old value straight to its new one (never through
// null), so a call racing the first binding still reaches the driver.
void D2XX_DLL::load(const std::string& pLibraryName) {
  void* lModule = ::dlopen(pLibraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lModule) {
    const char* lError = ::dlerror();
    KVO_LOG(10, L"Error: cannot load " << pLibraryName << L": " << (lError ? lError : "unknown error"));
    clearTable();
    return;
  }
  for (const char* lName : sCalledEntryPoints) {
    if (!::dlsym(lModule, lName)) {
      KVO_LOG(10, L"Error: " << pLibraryName << L" does not export " << lName << L"; the driver is not used.");
      ::dlclose(lModule);
      clearTable();
      return;
    }
  }
  mModule = lModule;
#define KVO_D2XX_DLL_RESOLVE(name, params) name = reinterpret_cast<PFN_##name>(::dlsym(mModule, #name));
  KVO_FTD2XX_ENTRY_POINTS(KVO_D2XX_DLL_RESOLVE)
#undef KVO_D2XX_DLL_RESOLVE
}

void D2XX_DLL::clearTable() {
#define KVO_D2XX_DLL_CLEAR(name, params) name = nullptr;
  KVO_FTD2XX_ENTRY_POINTS(KVO_D2XX_DLL_CLEAR)
#undef KVO_D2XX_DLL_CLEAR
}

namespace kvo {

void setFTClock(FTClockFunction pClock) { clockFunction() = std::move(pClock); }

boost::posix_time::ptime getFTClockTime() {
  const FTClockFunction& lClock = clockFunction();
  return lClock ? lClock() : boost::posix_time::microsec_clock::universal_time();
}

std::wstring FTError2String(FT_STATUS pStatus) {
  static const wchar_t* const sTexts[] = {L"FT_OK",
                                          L"FT_INVALID_HANDLE",
                                          L"FT_DEVICE_NOT_FOUND",
                                          L"FT_DEVICE_NOT_OPENED",
                                          L"FT_IO_ERROR",
                                          L"FT_INSUFFICIENT_RESOURCES",
                                          L"FT_INVALID_PARAMETER",
                                          L"FT_INVALID_BAUD_RATE",
                                          L"FT_DEVICE_NOT_OPENED_FOR_ERASE",
                                          L"FT_DEVICE_NOT_OPENED_FOR_WRITE",
                                          L"FT_FAILED_TO_WRITE_DEVICE",
                                          L"FT_EEPROM_READ_FAILED",
                                          L"FT_EEPROM_WRITE_FAILED",
                                          L"FT_EEPROM_ERASE_FAILED",
                                          L"FT_EEPROM_NOT_PRESENT",
                                          L"FT_EEPROM_NOT_PROGRAMMED",
                                          L"FT_INVALID_ARGS",
                                          L"FT_NOT_SUPPORTED",
                                          L"FT_OTHER_ERROR",
                                          L"FT_DEVICE_LIST_NOT_READY"};
  if (pStatus < sizeof(sTexts) / sizeof(sTexts[0])) return sTexts[pStatus];
  const std::wstring lCode = toWString(static_cast<unsigned int>(pStatus));
  KVO_LOG(10, L"Warning: Unknown error code (" << lCode << L") given to FTError2String!");
  return L"Unknown error code" + lCode;
}

FT_HANDLE openFTDIDevice(const std::wstring& pSerialNumber, unsigned int pTimeoutMs) {
  KVO_LOG(10, L"<<");
  const std::string lNarrow = toANSI(pSerialNumber);
  std::vector<char> lArgument(lNarrow.begin(), lNarrow.end());
  lArgument.push_back('\0');
  const boost::posix_time::ptime lDeadline = getFTClockTime() + boost::posix_time::milliseconds(pTimeoutMs);
  do {
    FT_HANDLE lHandle = nullptr;
    const FT_STATUS lStatus =
        callD2XX(D2XX_DLL::FT_OpenEx, static_cast<PVOID>(lArgument.data()), FT_OPEN_BY_SERIAL_NUMBER, &lHandle);
    if (lStatus == FT_OK && lHandle) {
      KVO_LOG(10, L">> with success.");
      return lHandle;
    }
    KVO_LOG(10, L"Warning: could not open " << pSerialNumber << L" due to: " << FTError2String(lStatus));
    kvo::sleep(50);
  } while (getFTClockTime() < lDeadline);
  KVO_LOG(10, L">> with failure!");
  return nullptr;
}

bool enumerateFTDIDevices(std::vector<FT_DEVICE_LIST_INFO_NODE>& rList, std::vector<std::string> pDescriptions) {
  rList.clear();
  DWORD lCount = 0;
  FT_STATUS lStatus = callD2XX(D2XX_DLL::FT_CreateDeviceInfoList, &lCount);
  if (lStatus != FT_OK) {
    KVO_LOG(10, FTError2String(lStatus));
    return false;
  }
  FT_GetDeviceInfoListHelper lNodes(lCount);
  lNodes.allocate();
  DWORD lListed = lCount;
  if (lCount > 0) {
    lStatus = callD2XX(D2XX_DLL::FT_GetDeviceInfoList, lNodes.getNodes(), &lListed);
    if (lStatus != FT_OK) {
      KVO_LOG(10, FTError2String(lStatus));
      return false;
    }
  }
  // Never read past the nodes allocated, whatever count the driver reports.
  const std::uint32_t lValid = std::min<std::uint32_t>(lListed, lNodes.getDeviceCount());
  for (std::uint32_t lIndex = 0; lIndex < lValid; ++lIndex) {
    const FT_DEVICE_LIST_INFO_NODE& lNode = lNodes[lIndex];
    const std::string lDescription(lNode.Description, ::strnlen(lNode.Description, sizeof(lNode.Description)));
    for (const std::string& lAccepted : pDescriptions) {
      if (lDescription == lAccepted) {
        rList.push_back(lNode);
        break;
      }
    }
  }
  return true;
}

FT_GetDeviceInfoListHelper::FT_GetDeviceInfoListHelper(std::uint32_t pDeviceCount)
    : mDeviceCount(pDeviceCount), mInvalidNode() {}

FT_GetDeviceInfoListHelper::~FT_GetDeviceInfoListHelper() = default;

bool FT_GetDeviceInfoListHelper::allocate() {
  mDeviceList.reset(new FT_DEVICE_LIST_INFO_NODE[mDeviceCount > 0 ? mDeviceCount : 1]());
  return true;
}

FT_DEVICE_LIST_INFO_NODE& FT_GetDeviceInfoListHelper::operator[](unsigned int i) {
  KVO_ASSERT(i < getDeviceCount (), "Error : trying to retrieve an unexistant device_list_info_node!");
  if (i >= mDeviceCount || !mDeviceList) {
    std::memset(&mInvalidNode, 0, sizeof(mInvalidNode));
    return mInvalidNode;
  }
  return mDeviceList[i];
}

FTAutoOpen::FTAutoOpen(const std::wstring& pSerialNumber, unsigned int pTimeoutMs)
    : mOwnsHandle(false), mIsOpen(false), mHandle(nullptr), mSerialNumber(pSerialNumber) {
  open(pTimeoutMs);
}

void FTAutoOpen::open(unsigned int pTimeoutMs) {
  mHandle = openFTDIDevice(mSerialNumber, pTimeoutMs);
  mIsOpen = mHandle != nullptr;
  if (!mIsOpen) return;
  mOwnsHandle = true;
  FT_STATUS lStatus =
      callD2XX(D2XX_DLL::FT_SetDataCharacteristics, mHandle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE);
  if (lStatus != FT_OK) KVO_LOG(10, FTError2String(lStatus));
  lStatus = callD2XX(D2XX_DLL::FT_SetFlowControl, mHandle, FT_FLOW_NONE, static_cast<UCHAR>(0), static_cast<UCHAR>(0));
  if (lStatus != FT_OK) KVO_LOG(10, FTError2String(lStatus));
}

FTAutoOpen::~FTAutoOpen() {
  if (mOwnsHandle && mIsOpen) {
    const FT_STATUS lStatus = callD2XX(D2XX_DLL::FT_Close, mHandle);
    if (lStatus != FT_OK)
      KVO_LOG(10, L"Warning: could not close " << mSerialNumber << L" due to: " << FTError2String(lStatus));
  }
}

bool resetDeviceByCBUS(FT_HANDLE pHandle) {
  callD2XX(D2XX_DLL::FT_SetBitMode, pHandle, static_cast<UCHAR>(0x80), FT_BITMODE_CBUS_BITBANG);
  kvo::sleep(200);
  callD2XX(D2XX_DLL::FT_SetBitMode, pHandle, static_cast<UCHAR>(0x00), FT_BITMODE_CBUS_BITBANG);
  return true;
}

bool resetDeviceByCBUS(const std::wstring& pSerialNumber) {
  FTAutoOpen lOpen(pSerialNumber, 0);
  if (!lOpen.isOpen()) return false;
  return resetDeviceByCBUS(lOpen.getHandle());
}

FT_STATUS purgeFTDIDevice(FT_HANDLE pHandle, unsigned long pMask) {
  try {
    return callD2XX(D2XX_DLL::FT_Purge, pHandle, static_cast<ULONG>(pMask));
  } catch (...) {
    return FT_OTHER_ERROR;
  }
}

}  // namespace kvo
