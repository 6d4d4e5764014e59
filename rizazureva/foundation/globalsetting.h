// The process-wide settings of the analyzer, their defaults and their file
// "global.xml" (a wide XML archive with the root element "GlobalSetting").
//
//   GlobalSetting::setFileName(lUserDataFolder + L"/global.xml");
//   GlobalSetting::get()->load();     // defaults when the file is missing or unreadable
//   double lMax = GlobalSetting::get()->getSpectrumMaxHz();
//   float lLevel = GlobalSetting::get()->getBag().get<float>(GlobalSetting::sDecibelReferenceLevel);
//   ...
//   GlobalSetting::get()->save();     // at exit; never throws
//
// A file that exists but cannot be read is logged and kept as
// "global.xml.bak", so the save at exit does not overwrite it.
#pragma once

#include "rizazureva/foundation/softapmanager.h"
#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/generalbag.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>

#include <string>

struct GlobalSetting : public SoftAPManager {
  // Keys of the settings bag.
  static const std::wstring sDecibelReferenceLevel;        // float
  static const std::wstring sLastSpectrumWeight;           // float
  static const std::wstring sFFTSpectrumResolution;        // float
  static const std::wstring sFFTSpectrumPeakMode;          // kvo::PeakModeType
  static const std::wstring sFFTLowFrequenciesRowsZeroed;  // unsigned int
  static const std::wstring sTimeViewBufferLength;         // unsigned int
  static const std::wstring sAcquisitionDirectory;         // std::wstring, folder last used
  static const std::wstring sPerspectiveDirectory;         // std::wstring, folder last used

  // The one settings object, created with its defaults on first call. A
  // narrow text thrown by the construction is logged and rethrown as a
  // ZODException.
  static boost::shared_ptr<GlobalSetting> get();

  // Full path of the settings file.
  static void setFileName(const std::wstring& pFileName);
  static const std::wstring& getFileName();

  // The defaults, with its own instance of the settings; get() is the
  // process's one instance.
  GlobalSetting();
  ~GlobalSetting();
  GlobalSetting(const GlobalSetting&) = delete;
  GlobalSetting& operator=(const GlobalSetting&) = delete;

  // Reads the file. When it is missing, names a folder, cannot be read or
  // parsed, or comes from a newer serialization library (archive header
  // above this one's), the defaults are applied again and false is
  // answered; a file that exists but failed is logged and renamed to the
  // name plus ".bak". Never throws, whatever the file holds.
  bool load();
  // Writes the file whole or not at all (kvo::writeWholeFile: a link to the
  // file is followed, the old file's access rights kept, a read-only file
  // left alone). A failure is logged with the file and the reason and
  // answered with false; never throws.
  bool save();

  void initDefaultValues();

  const kvo::Color& getBackgroundColor() const { return mBackgroundColor; }
  const kvo::Color& getForegroundColor() const { return mForegroundColor; }
  void setBackgroundColor(const kvo::Color& pColor) { mBackgroundColor = pColor; }
  void setForegroundColor(const kvo::Color& pColor) { mForegroundColor = pColor; }

  double getOscilloscopeXScale() const { return mOscilloscopeXScale; }
  void setOscilloscopeXScale(double pValue) { mOscilloscopeXScale = pValue; }
  double getOscilloscopeYScale() const { return mOscilloscopeYScale; }
  void setOscilloscopeYScale(double pValue) { mOscilloscopeYScale = pValue; }
  double getOscilloscopeYOffset() const { return mOscilloscopeYOffset; }
  void setOscilloscopeYOffset(double pValue) { mOscilloscopeYOffset = pValue; }

  const kvo::YScaleType& getSpectrumYScaleType() const { return mSpectrumYScaleType; }
  void setSpectrumYScaleType(const kvo::YScaleType& pType) { mSpectrumYScaleType = pType; }

  double getSpectrumMinHz() const { return mSpectrumMinHz; }
  void setSpectrumMinHz(double pValue) { mSpectrumMinHz = pValue; }
  // Never above the limit (2500 Hz): a larger stored value is first
  // replaced by the limit.
  double getSpectrumMaxHz();
  // Values above the limit store the limit.
  void setSpectrumMaxHz(double pValue);

  double getSpectrumMinMag() const { return mSpectrumMinMag; }
  void setSpectrumMinMag(double pValue) { mSpectrumMinMag = pValue; }
  double getSpectrumMaxMag() const { return mSpectrumMaxMag; }
  void setSpectrumMaxMag(double pValue) { mSpectrumMaxMag = pValue; }

  kvo::SpectrumXMeasurementUnit getSpectrumXMeasurementUnit() const { return mSpectrumXMeasurementUnit; }
  void setSpectrumXMeasurementUnit(kvo::SpectrumXMeasurementUnit pUnit) { mSpectrumXMeasurementUnit = pUnit; }

  kvo::WinMagCorrectionType getWinMagCorrectionType() const { return mWinMagCorrectionType; }
  // Selects the row whose text equals pName exactly; other texts change
  // nothing.
  void setWinMagCorrectionType(std::wstring pName);

  bool isSoftAPEnabled() const { return mEnableSoftAP; }
  // The soft access point cannot be switched on in this version: stores
  // false whatever it is given.
  void setEnableSoftAP(const bool& pEnable);

  // Read by the device readers' threads while the GUI thread may change it:
  // both sides go through a lock and the readers get a copy.
  std::wstring getExtractorLogSerialNumber() const;
  void setExtractorLogSerialNumber(const std::wstring& pSerialNumber);

  kvo::GeneralBag& getBag() { return mBag; }
  const kvo::GeneralBag& getBag() const { return mBag; }

  kvo::Color mBackgroundColor;
  kvo::Color mForegroundColor;
  double mOscilloscopeXScale;
  double mOscilloscopeYScale;
  double mOscilloscopeYOffset;
  kvo::YScaleType mSpectrumYScaleType;
  double mSpectrumMinHz;
  double mSpectrumMaxHz;
  float mSpectrumMaxHzLimit;
  double mSpectrumMinMag;
  double mSpectrumMaxMag;
  kvo::SpectrumXMeasurementUnit mSpectrumXMeasurementUnit;
  kvo::WinMagCorrectionType mWinMagCorrectionType;
  bool mEnableSoftAP;
  std::wstring mExtractorLogSerialNumber;
  kvo::GeneralBag mBag;

  static std::wstring sFileName;

 private:
  friend class boost::serialization::access;

  // The fourteen elements in their fixed order; defined for the wide XML
  // archives.
  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int pVersion);

  mutable boost::mutex mExtractorLogMutex;
};

BOOST_CLASS_VERSION(GlobalSetting, 3)

// Inline, so static objects of other files may use them at any time.
inline const std::wstring GlobalSetting::sDecibelReferenceLevel = L"DecibelReferenceLevel";
inline const std::wstring GlobalSetting::sLastSpectrumWeight = L"LastSpectrumWeight";
inline const std::wstring GlobalSetting::sFFTSpectrumResolution = L"FFTSpectrumResolution";
inline const std::wstring GlobalSetting::sFFTSpectrumPeakMode = L"FFTSpectrumPeakMode";
inline const std::wstring GlobalSetting::sFFTLowFrequenciesRowsZeroed = L"FFTLowFrequenciesRowsZeroed";
inline const std::wstring GlobalSetting::sTimeViewBufferLength = L"TimeViewBufferLength";
inline const std::wstring GlobalSetting::sAcquisitionDirectory = L"AcquisitionDirectory";
inline const std::wstring GlobalSetting::sPerspectiveDirectory = L"PerspectiveDirectory";
inline std::wstring GlobalSetting::sFileName;
