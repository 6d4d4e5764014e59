/*
 * Turns axis numbers, axes masks and stored setting values into what the live test views draw and
 * configure, using fixed tables and no state.
 */
#include "wxcomponents/editor/qmeditortestaxes.h"

#include "rizazureva/processing/moduleunit.h"

namespace kvo {

std::wstring testAxisName(unsigned int pAxis) {
  static const wchar_t* const sNames[3] = {L"x", L"y", L"z"};
  return pAxis < 3 ? sNames[pAxis] : L"";
}

Color testAxisColour(unsigned int pAxis) {
  switch (pAxis) {
    case 0:
      return Color::YELLOW();
    case 1:
      return Color::MAGENT();
    case 2:
      return Color::CYAN();
    default:
      return Color();
  }
}

// A mask with a single axis, such as 1, takes the default branch: mode XYZ and an empty suffix.
ModuleChoice moduleChoice(unsigned int pMask) {
  switch (pMask) {
    case 3:
      return {ModuleUnit::XY, L"XY"};
    case 5:
      return {ModuleUnit::XZ, L"XZ"};
    case 6:
      return {ModuleUnit::YZ, L"YZ"};
    case 7:
      return {ModuleUnit::XYZ, L"XYZ"};
    default:
      return {ModuleUnit::XYZ, L""};
  }
}

Color moduleColour(unsigned int pMask) {
  // The sum starts from all zeros so that only the mask's axes count: mask 5 gives yellow plus
  // cyan. Bits above the third are ignored.
  Color lColour(0, 0, 0, 0);
  for (unsigned int lAxis = 0; lAxis < 3; ++lAxis)
    if (pMask & (1u << lAxis)) lColour = lColour + testAxisColour(lAxis);
  return lColour;
}

namespace {

template <typename Kind>
const Kind& valueOrDefault(unsigned int pValue, const Kind& pDefault) {
  // Works with references throughout: pDefault itself may be returned, so a fallback passed in
  // must outlive the use of the result.
  const Kind& lFound = Kind::findByValue(pValue);
  return lFound == Kind::sInvalid ? pDefault : lFound;
}

}  // namespace

const YScaleType& yScaleTypeOfValue(unsigned int pValue) { return valueOrDefault(pValue, YScaleType::sLinear); }

const PeakModeType& peakModeTypeOfValue(unsigned int pValue) { return valueOrDefault(pValue, PeakModeType::sPeak); }

const SpectrumXMeasurementUnit& xMeasurementUnitOfValue(unsigned int pValue,
                                                        const SpectrumXMeasurementUnit& pFallback) {
  return valueOrDefault(pValue, pFallback);
}

}  // namespace kvo
