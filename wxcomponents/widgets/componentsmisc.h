// Small helpers shared by the dialogs, tool bars and views: images of the
// data folder, opening a file with its program, contrasting colours, moving
// a sizer's items, peak-mode names, the measurement-unit conversions and
// number parsing.
//
//   wxImage lIcon = kvo::loadImageFromDataFolder(L"record");       // "data/record" or "data/record.png"
//   float lMil = kvo::convertUnit(3.0f, L"\u00b5m", L"mil");
//   float lValue;
//   if (kvo::fromString<float>(lText, lValue, true)) ...
//
// GUI thread only, except kvo::ISPError.
#pragma once

#include "platform/nsp/nsp.h"
#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/constant.h"

#include <wx/image.h>
#include <wx/string.h>

#include <array>
#include <cstddef>
#include <string>

class wxSizer;

// One conversion: value in mTo = value in mFrom x mFactor.
struct UnitConversion {
  UnitConversion(const wxString& pFrom, const wxString& pTo, float pFactor);
  bool operator==(const UnitConversion& pOther) const;
  bool operator!=(const UnitConversion& pOther) const { return !(*this == pOther); }

  wxString mFrom;
  wxString mTo;
  float mFactor;
  float mInverse;  // 1 / mFactor
};

// A value and its unit.
struct ValueWithUnit {
  ValueWithUnit(float pValue, const wxString& pUnit);
  // Converts mValue from mUnit to pTo; mUnit stays.
  ValueWithUnit& convertTo(const wxString& pTo);

  float mValue;
  wxString mUnit;
};

// The long, translated name of a peak mode ("Peak", "Peak to peak", "RMS";
// "Invalid" for the invalid constant).
wxString extendedNameForPeakModeType(const kvo::PeakModeType& pType);

namespace kvo {

// The seven conversions, in their fixed order, and the identity (factor 1)
// and invalid (factor 0) entries.
const std::array<UnitConversion, 7>& unitConversions();
const UnitConversion& identityUnitConversion();
const UnitConversion& invalidUnitConversion();

// The identity entry for equal units, else the first entry linking the two
// units in either direction, else the invalid entry.
const UnitConversion& findUnitConversion(const wxString& pFrom, const wxString& pTo);
// pValue in pTo; a pair no entry links gives pValue x infinity (x 0 when
// pFrom is empty).
float convertUnit(float pValue, const wxString& pFrom, const wxString& pTo);

// Reads a number at the start of the trimmed text (what follows is
// ignored); with pUseLibraryLocale in the library's number locale, else in
// the global one. False for an empty text or one not starting with a number.
template <typename T>
bool fromString(std::wstring pText, T& rResult, bool pUseLibraryLocale);
extern template bool fromString<float>(std::wstring, float&, bool);
extern template bool fromString<double>(std::wstring, double&, bool);

// A whole number written as decimal digits only (blanks around them
// allowed), 0 to the largest unsigned: "-1", "2.5", "2.5e3", "+3" and
// "12abc" are none.
bool readWholeNumber(const wxString& pText, unsigned int& rValue);

// kvo::toWString<float>(pValue, pPrecision, true): precision -1 the
// stream's default, else fixed with trailing zeros removed.
std::wstring floatToString(float pValue, int pPrecision);

// PNG "data/<name>" below the application's working folder, else
// "data/<name>.png"; an invalid image when neither loads.
wxImage loadImageFromDataFolder(const std::wstring& pName);
// An encoded image of any known type held in memory, decoded only when its
// header gives at most sLargestImageSide pixels a side (rizazureva's
// imagesize.h); otherwise, or when it cannot be decoded, an invalid image,
// with pRefusal (when given) saying why: the picture's size, or empty for
// bytes that are no picture the program reads.
wxImage loadImageFromMemory(const void* pData, std::size_t pLength, wxString* pRefusal = nullptr);
// The same for the bytes of a file; a file that cannot be read gives an
// invalid image and no refusal.
wxImage loadImageFromFile(const wxString& pPath, wxString* pRefusal = nullptr);

// Opens the file with the program registered for its extension (the part
// after the last "."), started asynchronously through the user-dialog seam;
// throws wruntime_error when there is no extension or no program.
void openWithDefaultApplication(const wxString& pFileName);

// A colour standing out against pColor (same hue, saturation x 0.8, dark
// values raised by 105/255 or 75/255 for the light variant, others set to
// 1 - value / 2).
Color contrastColor(const Color& pColor);
Color contrastColorLight(const Color& pColor);

// Moves every item of pOld into pNew and puts pNew where pOld was in pOld's
// window (deleting pOld when it was the window's sizer). No layout runs.
void replaceSizer(wxSizer* pOld, wxSizer* pNew);

// Moves pFrom's first item (a window, a sizer or a spacer) to the end of
// pTo with its proportion, flags and border. pFrom must hold an item.
void moveFirstSizerItem(wxSizer* pFrom, wxSizer* pTo);

// The signal-processing library's error callback: logs the error (level 10)
// and answers 0. Any thread.
int ISPError(NSPStatus pStatus, const char* pFunction, const char* pContext, const char* pFile, int pLine);

}  // namespace kvo
