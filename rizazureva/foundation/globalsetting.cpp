#include "rizazureva/foundation/globalsetting.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/foundation/wholefile.h"
#include "rizazureva/foundation/xmlarchiveload.h"

#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/filesystem.hpp>
#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <exception>
#include <sstream>

namespace fs = boost::filesystem;

namespace {

boost::shared_ptr<GlobalSetting> createGlobalSetting() {
  try {
    return boost::shared_ptr<GlobalSetting>(new GlobalSetting());
  } catch (const char* pText) {
    const std::string lText = pText ? pText : "";
    KVO_LOG(1, L"Eccezione presa: " << lText);
    throw ZODException() << ZODExceptionInfo(ZODExceptionData{lText});
  } catch (const std::string& pText) {
    KVO_LOG(1, L"Eccezione presa: " << pText);
    throw ZODException() << ZODExceptionInfo(ZODExceptionData{pText});
  }
}

// Keeps a settings file that could not be read under the name plus ".bak"
// (replacing an older one), so that the next save does not destroy it.
void keepUnreadableFile(const std::string& pPath) {
  const std::string lBackup = pPath + ".bak";
  boost::system::error_code lError;
  fs::rename(pPath, lBackup, lError);
  if (lError) {
    KVO_LOG(1, L"Error: cannot keep the unreadable settings file " << pPath << L" as " << lBackup << L": "
                                                                   << lError.message());
  } else {
    KVO_LOG(1, L"Warning: the unreadable settings file was kept as " << lBackup);
  }
}

}  // namespace

boost::shared_ptr<GlobalSetting> GlobalSetting::get() {
  static const boost::shared_ptr<GlobalSetting> sInstance = createGlobalSetting();
  return sInstance;
}

void GlobalSetting::setFileName(const std::wstring& pFileName) { sFileName = pFileName; }

const std::wstring& GlobalSetting::getFileName() { return sFileName; }

GlobalSetting::GlobalSetting()
    : mOscilloscopeXScale(0.0),
      mOscilloscopeYScale(0.0),
      mOscilloscopeYOffset(0.0),
      mSpectrumYScaleType(kvo::YScaleType::sInvalid),
      mSpectrumMinHz(0.0),
      mSpectrumMaxHz(0.0),
      mSpectrumMaxHzLimit(0.0f),
      mSpectrumMinMag(0.0),
      mSpectrumMaxMag(0.0),
      mSpectrumXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sInvalid),
      mWinMagCorrectionType(kvo::WinMagCorrectionType::sInvalid),
      mEnableSoftAP(false) {
  KVO_LOG(10, L"Entering...");
  initDefaultValues();
  KVO_LOG(10, L"Exiting...");
}

GlobalSetting::~GlobalSetting() {
  KVO_LOG(10, L"Entering...");
  KVO_LOG(10, L"Exiting...");
}

void GlobalSetting::initDefaultValues() {
  KVO_LOG(1, L"Enter GlobalSetting::initDefaultValues");
  mBackgroundColor = kvo::Color::BLACK();
  mForegroundColor = kvo::Color::GREY41();
  mOscilloscopeXScale = 100.0;
  mOscilloscopeYScale = 5.0;
  mOscilloscopeYOffset = 0.0;
  mSpectrumYScaleType = kvo::YScaleType::sLinear;
  mSpectrumMinHz = 0.0;
  mSpectrumMaxHzLimit = 2500.0f;
  mSpectrumMaxHz = std::min(2500.0, static_cast<double>(mSpectrumMaxHzLimit));
  mSpectrumMinMag = 0.0;
  mSpectrumMaxMag = 5.0;
  mSpectrumXMeasurementUnit = kvo::SpectrumXMeasurementUnit::sHz;
  mWinMagCorrectionType = kvo::WinMagCorrectionType::sAmplitude;
  mBag.set(sDecibelReferenceLevel, 0.001f);
  mBag.set(sLastSpectrumWeight, 1.0f);
  mBag.set(sFFTSpectrumResolution, 0.5f);
  mBag.set(sFFTSpectrumPeakMode, kvo::PeakModeType::sRms);
  mBag.set(sFFTLowFrequenciesRowsZeroed, 25u);
  mBag.set(sTimeViewBufferLength, 60u);
  mEnableSoftAP = false;
  KVO_LOG(1, L"Exiting GlobalSetting::initDefaultValues");
}

double GlobalSetting::getSpectrumMaxHz() {
  if (mSpectrumMaxHzLimit < mSpectrumMaxHz) mSpectrumMaxHz = mSpectrumMaxHzLimit;
  return mSpectrumMaxHz;
}

void GlobalSetting::setSpectrumMaxHz(double pValue) {
  mSpectrumMaxHz = pValue <= mSpectrumMaxHzLimit ? pValue : static_cast<double>(mSpectrumMaxHzLimit);
}

void GlobalSetting::setWinMagCorrectionType(std::wstring pName) {
  for (const kvo::WinMagCorrectionType& lRow : kvo::WinMagCorrectionType::sValues) {
    if (lRow.mName == pName) {
      mWinMagCorrectionType = lRow;
      return;
    }
  }
}

void GlobalSetting::setEnableSoftAP(const bool& /*pEnable*/) { mEnableSoftAP = false; }

std::wstring GlobalSetting::getExtractorLogSerialNumber() const {
  boost::mutex::scoped_lock lLock(mExtractorLogMutex);
  return mExtractorLogSerialNumber;
}

void GlobalSetting::setExtractorLogSerialNumber(const std::wstring& pSerialNumber) {
  boost::mutex::scoped_lock lLock(mExtractorLogMutex);
  mExtractorLogSerialNumber = pSerialNumber;
}

template <class Archive>
void GlobalSetting::serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
  using boost::serialization::make_nvp;
  rArchive& make_nvp("BackgroundColor", mBackgroundColor);
  rArchive& make_nvp("ForegroundColor", mForegroundColor);
  rArchive& make_nvp("OscilloscopeXScale", mOscilloscopeXScale);
  rArchive& make_nvp("OscilloscopeYScale", mOscilloscopeYScale);
  rArchive& make_nvp("OscilloscopeYOffset", mOscilloscopeYOffset);
  rArchive& make_nvp("SpectrumYScaleType", mSpectrumYScaleType);
  rArchive& make_nvp("SpectrumMinHz", mSpectrumMinHz);
  rArchive& make_nvp("SpectrumMaxHz", mSpectrumMaxHz);
  rArchive& make_nvp("SpectrumMinMag", mSpectrumMinMag);
  rArchive& make_nvp("SpectrumMaxMag", mSpectrumMaxMag);
  rArchive& make_nvp("Bag", mBag.getMap());
  rArchive& make_nvp("SpectrumXMeasurementUnit", mSpectrumXMeasurementUnit);
  rArchive& make_nvp("WinMagCorrectionType", mWinMagCorrectionType);
  rArchive& make_nvp("EnableSoftAP", mEnableSoftAP);
}

template void GlobalSetting::serialize(boost::archive::xml_wiarchive&, const unsigned int);
template void GlobalSetting::serialize(boost::archive::xml_woarchive&, const unsigned int);

bool GlobalSetting::load() {
  // Paths are UTF-8 narrow text, whatever the process locale.
  const std::string lPath = kvo::toANSI(sFileName);
  std::string lProblem;
  bool lKeepFile = false;
  try {
    boost::system::error_code lError;
    const fs::file_status lStatus = fs::status(lPath, lError);
    if (lStatus.type() == fs::status_error) {
      lProblem = "cannot be examined: " + lError.message();
    } else if (lStatus.type() == fs::file_not_found) {
      KVO_LOG(10, L"No settings file " << lPath << L": default settings.");
      initDefaultValues();
      return false;
    } else if (lStatus.type() == fs::directory_file) {
      lProblem = "is a folder";
    } else {
      lKeepFile = true;
      // The whole text is checked before the archive reads it, so a damaged
      // file fails here instead of ending the process.
      const auto lRead = [this](boost::archive::xml_wiarchive& rArchive) {
        rArchive >> boost::serialization::make_nvp("GlobalSetting", *this);
      };
      if (kvo::loadXmlArchiveFile<boost::archive::xml_wiarchive>(lPath, lRead, lProblem)) return true;
    }
  } catch (const std::exception& lException) {
    lProblem = std::string("cannot be read: ") + lException.what();
  } catch (...) {
    lProblem = "cannot be read";
  }
  KVO_LOG(1, L"Error: the settings file " << lPath << L" " << lProblem << L"; default settings are used.");
  if (lKeepFile) keepUnreadableFile(lPath);
  initDefaultValues();
  return false;
}

bool GlobalSetting::save() {
  const std::string lPath = kvo::toANSI(sFileName);
  std::string lBytes;
  try {
    std::wostringstream lStream;
    {
      boost::archive::xml_woarchive lArchive(lStream);
      lArchive << boost::serialization::make_nvp("GlobalSetting", *this);
    }
    // The wide text as UTF-8, as the archive's own file stream writes it.
    lBytes = kvo::toANSI(lStream.str());
  } catch (const std::exception& lException) {
    KVO_LOG(1, L"Error: cannot save the settings file " << lPath << L": " << lException.what());
    return false;
  }
  kvo::FileWriteFailure lFailure;
  if (kvo::writeWholeFile(lPath, lBytes, &lFailure)) return true;
  // Refused or not even begun, or failed on the way.
  const wchar_t* lWhat = lFailure.mStep == kvo::FileWriteStep::sCreate ? L"write" : L"save";
  KVO_LOG(1, L"Error: cannot " << lWhat << L" the settings file " << kvo::describe(lFailure));
  return false;
}
