// Typed constants: the system's enumerations. Each kind is a struct deriving
// from kvo::Constant<Kind, V> whose named rows carry a text (the identifier
// written into archives and offered in choice controls) and a number (what
// the processing code tests).
//
//   if (lMode == kvo::PeakModeType::sRms) ...
//   const kvo::AxesType& lAxis = kvo::AxesType::findByName(L"Y");
//   if (lAxis == kvo::AxesType::sInvalid) ...  // no such row
//   ar & boost::serialization::make_nvp("Mode", mMode);
//
// Every kind has its named rows, the look-up table sValues (copies of rows,
// in table order) and sInvalid (empty text, value 0), which a default
// constructed constant equals and failed look-ups return.
//
// The rows are inline variables defined in this header: within any
// translation unit they are built before every static object defined after
// the include, so other static objects may copy them safely. They never
// change and are read from any thread.
#pragma once

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>

#include <array>
#include <limits>
#include <ostream>
#include <string>

namespace boost {
namespace serialization {
class access;
}
}  // namespace boost

namespace kvo {

template <typename Tag, typename V, typename S = std::wstring>
struct Constant {
  typedef V value_type;

  // pName is a zero-terminated text; a null pointer gives an empty text.
  Constant(const wchar_t* pName, V pValue) : mName(pName ? pName : L""), mValue(pValue) {}
  // Equal to the kind's sInvalid: empty text, value 0.
  Constant() : mName(), mValue(0) {}
  Constant(const Constant&) = default;
  Constant& operator=(const Constant&) = default;
  virtual ~Constant() = default;

  S getName() const { return mName; }
  V getValue() const { return mValue; }

  // Both the text (exactly, case-sensitive) and the number are equal.
  bool operator==(const Constant& pOther) const { return mValue == pOther.mValue && mName == pOther.mName; }
  bool operator!=(const Constant& pOther) const { return !(*this == pOther); }

  // The first row of sValues with this number, else sInvalid.
  static const Tag& findByValue(V pValue) {
    for (const Tag& lRow : Tag::sValues)
      if (lRow.mValue == pValue) return lRow;
    return Tag::sInvalid;
  }

  S mName;
  V mValue;

 protected:
  // Kinds offering a search by text or a position publish these with a
  // using-declaration.

  // The first row of sValues whose text equals pName exactly, else sInvalid.
  static const Tag& findByName(const std::wstring& pName) {
    for (const Tag& lRow : Tag::sValues)
      if (lRow.mName == pName) return lRow;
    return Tag::sInvalid;
  }

  // Position of the first row of sValues equal to pConstant (text and
  // number), else the largest unsigned int.
  static unsigned int indexOf(const Tag& pConstant) {
    unsigned int lIndex = 0;
    for (const Tag& lRow : Tag::sValues) {
      if (lRow == pConstant) return lIndex;
      ++lIndex;
    }
    return std::numeric_limits<unsigned int>::max();
  }

 private:
  friend class boost::serialization::access;

  template <class Archive>
  void save(Archive& rArchive, const unsigned int /*pVersion*/) const {
    rArchive << boost::serialization::make_nvp("name", mName);
    rArchive << boost::serialization::make_nvp("value", mValue);
  }

  // A text that names no row gives the kind's first row; a known text keeps
  // the number read with it.
  template <class Archive>
  void load(Archive& rArchive, const unsigned int /*pVersion*/) {
    rArchive >> boost::serialization::make_nvp("name", mName);
    rArchive >> boost::serialization::make_nvp("value", mValue);
    if (findByName(mName) == Tag::sInvalid) *this = Tag::sValues.front();
  }

  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

// Text form in log lines: "[" name "," value "]".
template <typename Tag, typename V, typename S>
std::wostream& operator<<(std::wostream& rStream, const Constant<Tag, V, S>& pConstant) {
  return rStream << L'[' << pConstant.mName << L',' << pConstant.mValue << L']';
}

#define KVO_CONSTANT_KIND_MEMBERS(Kind, V, Count) \
  typedef Constant<Kind, V> Base;                 \
  using Base::Base;                               \
  Kind() = default;                               \
  static const Kind sInvalid;                     \
  static const std::array<Kind, Count> sValues

// Kind of view of an analysis page.
struct ViewType : public Constant<ViewType, unsigned int> {
  KVO_CONSTANT_KIND_MEMBERS(ViewType, unsigned int, 4);
  static const ViewType sTime, sFrequency, sTriggered, sApplication;
};

// Kind of signal of an analysis page; no row has the value 4.
struct SignalType : public Constant<SignalType, unsigned int> {
  KVO_CONSTANT_KIND_MEMBERS(SignalType, unsigned int, 11);
  using Base::findByName;
  static const SignalType sAxes, sModule, sRMS, sFFTAcceleration, sFFTVelocity, sFFTDisplacement,
      sTriggeredFFTAcc, sTriggeredFFTVel, sTriggeredFFTDisp, sVibrometer, sVibrationPlatform;
};

// Amplitude mode of spectra.
struct PeakModeType : public Constant<PeakModeType, unsigned int> {
  KVO_CONSTANT_KIND_MEMBERS(PeakModeType, unsigned int, 3);
  using Base::findByName;
  static const PeakModeType sPeak, sPkPk, sRms;
};

// Sensor axis.
struct AxesType : public Constant<AxesType, unsigned int> {
  KVO_CONSTANT_KIND_MEMBERS(AxesType, unsigned int, 3);
  using Base::findByName;
  static const AxesType sX, sY, sZ;
};

// Quantity of the condemning limits of the vibration-platform report.
struct LimitUnitType : public Constant<LimitUnitType, unsigned int> {
  KVO_CONSTANT_KIND_MEMBERS(LimitUnitType, unsigned int, 3);
  static const LimitUnitType sAcceleration, sVelocity, sDisplacement;
};

// Magnitude correction of windowed spectra.
struct WinMagCorrectionType : public Constant<WinMagCorrectionType, unsigned int> {
  KVO_CONSTANT_KIND_MEMBERS(WinMagCorrectionType, unsigned int, 3);
  using Base::findByName;
  static const WinMagCorrectionType sNone, sAmplitude, sEnergy;
};

// Y scale of spectra.
struct YScaleType : public Constant<YScaleType, unsigned int> {
  KVO_CONSTANT_KIND_MEMBERS(YScaleType, unsigned int, 2);
  using Base::findByName;
  using Base::indexOf;
  static const YScaleType sLinear, sLogarithmic;
};

// System of units.
struct MeasurementSystemType : public Constant<MeasurementSystemType, unsigned int> {
  KVO_CONSTANT_KIND_MEMBERS(MeasurementSystemType, unsigned int, 2);
  static const MeasurementSystemType sSI, sFPS;
};

// X unit of spectra; sNone is not in sValues, so it is never found by text
// or number and is never read back from an archive.
struct SpectrumXMeasurementUnit : public Constant<SpectrumXMeasurementUnit, unsigned int> {
  KVO_CONSTANT_KIND_MEMBERS(SpectrumXMeasurementUnit, unsigned int, 2);
  using Base::findByName;
  static const SpectrumXMeasurementUnit sRPM, sHz, sNone;
};

// FFT window.
struct WindowingFunction : public Constant<WindowingFunction, unsigned int> {
  KVO_CONSTANT_KIND_MEMBERS(WindowingFunction, unsigned int, 3);
  using Base::findByName;
  static const WindowingFunction sRectangular, sHamming, sHanning;
};

// Drawing of spectra as lines or bars.
struct SpectrumDrawModeType : public Constant<SpectrumDrawModeType, unsigned int> {
  KVO_CONSTANT_KIND_MEMBERS(SpectrumDrawModeType, unsigned int, 2);
  using Base::findByName;
  using Base::indexOf;
  static const SpectrumDrawModeType& fromName(const std::wstring& pName) { return findByName(pName); }
  static const SpectrumDrawModeType sLine, sBar;
};

// Kind of a threshold of the models database (stored there by number).
struct ThresholdType : public Constant<ThresholdType, int> {
  KVO_CONSTANT_KIND_MEMBERS(ThresholdType, int, 3);
  using Base::findByName;
  static const ThresholdType sMinimum, sMaximum, sWarning;
};

// OpenGL line-stipple pattern (the 16-bit mask of glLineStipple).
struct StippleType : public Constant<StippleType, unsigned short> {
  KVO_CONSTANT_KIND_MEMBERS(StippleType, unsigned short, 4);
  using Base::findByName;
  static const StippleType sContinuous, sThick, sThin, sDotted;
};

// Trigger mode of the trigger unit.
struct TriggerModeType : public Constant<TriggerModeType, unsigned int> {
  KVO_CONSTANT_KIND_MEMBERS(TriggerModeType, unsigned int, 2);
  using Base::findByName;
  static const TriggerModeType sNone, sSingle;
};

#undef KVO_CONSTANT_KIND_MEMBERS

// Within each kind: sInvalid first, then the rows, then sValues copying them.

inline const ViewType ViewType::sInvalid{};
inline const ViewType ViewType::sTime{L"TIME", 0};
inline const ViewType ViewType::sFrequency{L"FREQUENCY", 1};
inline const ViewType ViewType::sTriggered{L"TRIGGERED", 2};
inline const ViewType ViewType::sApplication{L"APPLICATION", 3};
inline const std::array<ViewType, 4> ViewType::sValues{{sTime, sFrequency, sTriggered, sApplication}};

inline const SignalType SignalType::sInvalid{};
inline const SignalType SignalType::sAxes{L"AXES", 0};
inline const SignalType SignalType::sModule{L"MODULE", 1};
inline const SignalType SignalType::sRMS{L"RMS", 2};
inline const SignalType SignalType::sFFTAcceleration{L"FFTACCELERATION", 3};
inline const SignalType SignalType::sFFTVelocity{L"FFTVELOCITY", 5};
inline const SignalType SignalType::sFFTDisplacement{L"FFTDISPLACEMENT", 6};
inline const SignalType SignalType::sTriggeredFFTAcc{L"TRIGGEREDFFTACC", 7};
inline const SignalType SignalType::sTriggeredFFTVel{L"TRIGGEREDFFTVEL", 8};
inline const SignalType SignalType::sTriggeredFFTDisp{L"TRIGGEREDFFTDISP", 9};
inline const SignalType SignalType::sVibrometer{L"VIBROMETER", 10};
inline const SignalType SignalType::sVibrationPlatform{L"VIBRATIONPLATFORM", 11};
inline const std::array<SignalType, 11> SignalType::sValues{
    {sAxes, sModule, sRMS, sFFTAcceleration, sFFTVelocity, sFFTDisplacement, sTriggeredFFTAcc, sTriggeredFFTVel,
     sTriggeredFFTDisp, sVibrometer, sVibrationPlatform}};

inline const PeakModeType PeakModeType::sInvalid{};
inline const PeakModeType PeakModeType::sPeak{L"peak", 0};
inline const PeakModeType PeakModeType::sPkPk{L"pk-pk", 1};
inline const PeakModeType PeakModeType::sRms{L"rms", 2};
inline const std::array<PeakModeType, 3> PeakModeType::sValues{{sPeak, sPkPk, sRms}};

inline const AxesType AxesType::sInvalid{};
inline const AxesType AxesType::sX{L"X", 0};
inline const AxesType AxesType::sY{L"Y", 1};
inline const AxesType AxesType::sZ{L"Z", 2};
inline const std::array<AxesType, 3> AxesType::sValues{{sX, sY, sZ}};

inline const LimitUnitType LimitUnitType::sInvalid{};
inline const LimitUnitType LimitUnitType::sAcceleration{L"ACCELERATION", 0};
inline const LimitUnitType LimitUnitType::sVelocity{L"VELOCITY", 1};
inline const LimitUnitType LimitUnitType::sDisplacement{L"DISPLACEMENT", 2};
inline const std::array<LimitUnitType, 3> LimitUnitType::sValues{{sAcceleration, sVelocity, sDisplacement}};

inline const WinMagCorrectionType WinMagCorrectionType::sInvalid{};
inline const WinMagCorrectionType WinMagCorrectionType::sNone{L"None", 0};
inline const WinMagCorrectionType WinMagCorrectionType::sAmplitude{L"Amplitude", 1};
inline const WinMagCorrectionType WinMagCorrectionType::sEnergy{L"Energy", 2};
inline const std::array<WinMagCorrectionType, 3> WinMagCorrectionType::sValues{{sNone, sAmplitude, sEnergy}};

inline const YScaleType YScaleType::sInvalid{};
inline const YScaleType YScaleType::sLinear{L"LINEAR", 0};
inline const YScaleType YScaleType::sLogarithmic{L"LOGARITHMIC", 1};
inline const std::array<YScaleType, 2> YScaleType::sValues{{sLinear, sLogarithmic}};

inline const MeasurementSystemType MeasurementSystemType::sInvalid{};
inline const MeasurementSystemType MeasurementSystemType::sSI{L"SI", 0};
inline const MeasurementSystemType MeasurementSystemType::sFPS{L"FPS", 1};
inline const std::array<MeasurementSystemType, 2> MeasurementSystemType::sValues{{sSI, sFPS}};

inline const SpectrumXMeasurementUnit SpectrumXMeasurementUnit::sInvalid{};
inline const SpectrumXMeasurementUnit SpectrumXMeasurementUnit::sRPM{L"RPM", 0};
inline const SpectrumXMeasurementUnit SpectrumXMeasurementUnit::sHz{L"Hz", 1};
inline const SpectrumXMeasurementUnit SpectrumXMeasurementUnit::sNone{L"None", 2};
inline const std::array<SpectrumXMeasurementUnit, 2> SpectrumXMeasurementUnit::sValues{{sRPM, sHz}};

inline const WindowingFunction WindowingFunction::sInvalid{};
inline const WindowingFunction WindowingFunction::sRectangular{L"Rectangular", 0};
inline const WindowingFunction WindowingFunction::sHamming{L"Hamming", 1};
inline const WindowingFunction WindowingFunction::sHanning{L"Hanning", 2};
inline const std::array<WindowingFunction, 3> WindowingFunction::sValues{{sRectangular, sHamming, sHanning}};

inline const SpectrumDrawModeType SpectrumDrawModeType::sInvalid{};
inline const SpectrumDrawModeType SpectrumDrawModeType::sLine{L"LINE", 0};
inline const SpectrumDrawModeType SpectrumDrawModeType::sBar{L"BAR", 1};
inline const std::array<SpectrumDrawModeType, 2> SpectrumDrawModeType::sValues{{sLine, sBar}};

inline const ThresholdType ThresholdType::sInvalid{};
inline const ThresholdType ThresholdType::sMinimum{L"minimum", 0};
inline const ThresholdType ThresholdType::sMaximum{L"Maximum", 1};
inline const ThresholdType ThresholdType::sWarning{L"Warning", 2};
inline const std::array<ThresholdType, 3> ThresholdType::sValues{{sMinimum, sMaximum, sWarning}};

inline const StippleType StippleType::sInvalid{};
inline const StippleType StippleType::sContinuous{L"CONTINUOUS", 0xFFFF};
inline const StippleType StippleType::sThick{L"THICK", 0xFF00};
inline const StippleType StippleType::sThin{L"THIN", 0xCCCC};
inline const StippleType StippleType::sDotted{L"DOTTED", 0xF10F};
inline const std::array<StippleType, 4> StippleType::sValues{{sContinuous, sThick, sThin, sDotted}};

inline const TriggerModeType TriggerModeType::sInvalid{};
inline const TriggerModeType TriggerModeType::sNone{L"NONE", 0};
inline const TriggerModeType TriggerModeType::sSingle{L"SINGLE", 1};
inline const std::array<TriggerModeType, 2> TriggerModeType::sValues{{sNone, sSingle}};

}  // namespace kvo
