/*
 * Collects helpers for the widgets: unit conversion, number parsing, picture loading, contrast
 * colours and sizer surgery. Unit lookups share one constant table that is read in both
 * directions. Pictures from a file go through the in-memory loader, so both routes apply the same
 * size limit before decoding. Replacing a sizer is built on moving one item at a time.
 */
#include "wxcomponents/widgets/componentsmisc.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/imagesize.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"
#include "wxcomponents/widgets/userdialogs.h"

#include <wx/intl.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <climits>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <vector>

UnitConversion::UnitConversion(const wxString& pFrom, const wxString& pTo, float pFactor)
    : mFrom(pFrom), mTo(pTo), mFactor(pFactor), mInverse(1.0f / pFactor) {}

// mInverse is left out because it follows from mFactor. Direction counts: the same pair of units
// the other way round is not equal.
bool UnitConversion::operator==(const UnitConversion& pOther) const {
  return mFrom == pOther.mFrom && mTo == pOther.mTo && mFactor == pOther.mFactor;
}

ValueWithUnit::ValueWithUnit(float pValue, const wxString& pUnit) : mValue(pValue), mUnit(pUnit) {}

ValueWithUnit& ValueWithUnit::convertTo(const wxString& pTo) {
  mValue = kvo::convertUnit(mValue, mUnit, pTo);
  return *this;
}

wxString extendedNameForPeakModeType(const kvo::PeakModeType& pType) {
  if (pType == kvo::PeakModeType::sPeak) return _("Peak");
  if (pType == kvo::PeakModeType::sPkPk) return _("Peak to peak");
  if (pType == kvo::PeakModeType::sRms) return _("RMS");
  if (pType == kvo::PeakModeType::sInvalid) return "Invalid";
  KVO_ASSERT(false, "Bug!");
  return wxString();
}

namespace kvo {
namespace {

// "m/s²", "µm": U+00B2 and U+00B5.
const wxString sMS2 = wxString::FromUTF8("m/s\xc2\xb2");
// Both unit names must stay above the table that uses them, since objects in one file are built in
// the order of their definitions.
const wxString sMicrometre = wxString::FromUTF8("\xc2\xb5m");

// Built before main runs, read-only afterwards.
const std::array<UnitConversion, 7> sUnitConversions{{
    UnitConversion(sMS2, "g", 1.0f / Math<float>::standardGravity()),
    UnitConversion(sMicrometre, "mm", 0.001f),
    UnitConversion(sMicrometre, "in", 1.0f / 25400.0f),
    UnitConversion(sMS2, wxString::FromUTF8("in/s\xc2\xb2"), 1.0f / 0.0254f),
    UnitConversion(sMicrometre, "mil", 1.0f / 25.4f),
    UnitConversion("mm/s", "mil/s", 1.0f / 0.0254f),
    UnitConversion("mm/s", "in/s", 1.0f / 25.4f),
}};
const UnitConversion sIdentity("", "", 1.0f);
// Marks "no such conversion"; its factor 0 occurs in no table entry.
const UnitConversion sInvalid("", "", 0.0f);

// Narrows the half-open range [lBegin, lEnd) from both ends; text of white space only becomes
// empty.
void trimWhiteSpace(std::wstring& rText) {
  const std::locale lGlobal;
  std::size_t lBegin = 0, lEnd = rText.size();
  while (lBegin < lEnd && std::isspace(rText[lBegin], lGlobal)) ++lBegin;
  while (lEnd > lBegin && std::isspace(rText[lEnd - 1], lGlobal)) --lEnd;
  rText = rText.substr(lBegin, lEnd - lBegin);
}

// Keeps the hue, cuts the saturation to 80% and moves the brightness away from its old value.
// Below 80/255 (about 0.31) the brightness is raised by pDarkRaise; from there on it becomes 1
// minus half of itself, so 1.0 gives 0.5 and 0.4 gives 0.8.
Color contrast(const Color& pColor, float pDarkRaise) {
  Vector3<float> lHSV = pColor.getHSV();
  lHSV.y *= 0.8f;
  if (lHSV.z < 80.0f / 255.0f)
    lHSV.z += pDarkRaise;
  else
    lHSV.z = 1.0f - lHSV.z * 0.5f;
  return Color::fromHSV(lHSV);
}

}  // namespace

const std::array<UnitConversion, 7>& unitConversions() { return sUnitConversions; }
const UnitConversion& identityUnitConversion() { return sIdentity; }
const UnitConversion& invalidUnitConversion() { return sInvalid; }

// An entry also matches the reverse direction, so the caller must compare mFrom to choose between
// factor and inverse. Entries are not chained: "mm" to "in" gives the invalid one, though
// micrometres convert to both.
const UnitConversion& findUnitConversion(const wxString& pFrom, const wxString& pTo) {
  if (pFrom == pTo) return sIdentity;
  for (const UnitConversion& rEntry : sUnitConversions) {
    if ((rEntry.mFrom == pFrom && rEntry.mTo == pTo) || (rEntry.mFrom == pTo && rEntry.mTo == pFrom)) return rEntry;
  }
  return sInvalid;
}

float convertUnit(float pValue, const wxString& pFrom, const wxString& pTo) {
  if (pFrom == pTo) return pValue;
  const UnitConversion& rEntry = findUnitConversion(pFrom, pTo);
  // From micrometres to "mm", 500 * 0.001 gives 0.5; from "mm" back, the same entry's inverse
  // gives 0.5 * 1000 = 500.
  return rEntry.mFrom == pFrom ? pValue * rEntry.mFactor : pValue * rEntry.mInverse;
}

// pText is taken by value because it is trimmed here. rResult is written only on success, so a
// caller's default survives text that does not parse.
template <typename T>
bool fromString(std::wstring pText, T& rResult, bool pUseLibraryLocale) {
  if (pText.empty()) return false;
  trimWhiteSpace(pText);
  while (!pText.empty() && pText.back() == L'\0') pText.pop_back();
  std::wistringstream lStream(pText);
  // Without this the stream keeps the global C++ locale, which then decides the decimal separator.
  if (pUseLibraryLocale) lStream.imbue(getDefaultLocale());
  T lValue;
  // Extraction stops at the first character that cannot belong to the number, so "12 mm" gives 12.
  lStream >> lValue;
  if (lStream.fail()) return false;
  rResult = lValue;
  return true;
}
// The template's body is visible only in this file, so another number type needs its own line
// here.
template bool fromString<float>(std::wstring, float&, bool);
template bool fromString<double>(std::wstring, double&, bool);

// Takes digits only, with blanks around them allowed; a sign or a decimal point is refused, and
// rValue is then unchanged.
bool readWholeNumber(const wxString& pText, unsigned int& rValue) {
  wxString lText = pText;
  lText.Trim(true).Trim(false);
  if (lText.empty()) return false;
  unsigned long long lValue = 0;
  for (const wxUniChar lChar : lText) {
    if (lChar < '0' || lChar > '9') return false;
    lValue = lValue * 10 + static_cast<unsigned>(lChar.GetValue() - '0');
    // Tested after each digit, so lValue is at most UINT_MAX before the next multiplication and
    // cannot overflow its wider type. With a 32-bit unsigned int, 4294967295 passes and 4294967296
    // is refused.
    if (lValue > UINT_MAX) return false;
  }
  rValue = static_cast<unsigned int>(lValue);
  return true;
}

std::wstring floatToString(float pValue, int pPrecision) {
  return toWString<float>(pValue, static_cast<unsigned>(pPrecision), true);
}

// Tries the name as given, then with ".png" added. If both fail the image returned is invalid, so
// callers test IsOk().
wxImage loadImageFromDataFolder(const std::wstring& pName) {
  const IApplication* lApp = IApplication::get();
  const wxString lPath = wxString(lApp ? lApp->getWorkingDirectory() : std::wstring()) + "/data/" + pName;
  wxImage lImage;
  lImage.LoadFile(lPath, wxBITMAP_TYPE_PNG, -1);
  if (!lImage.IsOk()) lImage.LoadFile(lPath + ".png", wxBITMAP_TYPE_PNG, -1);
  return lImage;
}

wxImage loadImageFromMemory(const void* pData, std::size_t pLength, wxString* pRefusal) {
  // Cleared first, so text in it afterwards means that the picture was too large; other failures
  // give an invalid image and no text.
  if (pRefusal) pRefusal->clear();
  std::uint32_t lWidth = 0, lHeight = 0;
  if (!encodedImageSize(static_cast<const unsigned char*>(pData), pLength, lWidth, lHeight)) return wxImage();
  // The size is checked before decoding, so an oversized picture never gets its pixel memory.
  if (!imageSizeTaken(lWidth, lHeight)) {
    KVO_LOG(10, L"a picture of " << lWidth << L" x " << lHeight << L" pixels is not decoded");
    if (pRefusal)
      *pRefusal = wxString::Format(_("The picture is %u x %u pixels; pictures of at most %u x %u pixels are taken."),
                                   lWidth, lHeight, sLargestImageSide, sLargestImageSide);
    return wxImage();
  }
  // The stream reads the caller's bytes in place, so they must stay valid until LoadFile returns.
  wxMemoryInputStream lStream(pData, pLength);
  wxImage lImage;
  lImage.LoadFile(lStream, wxBITMAP_TYPE_ANY, -1);
  return lImage;
}

wxImage loadImageFromFile(const wxString& pPath, wxString* pRefusal) {
  if (pRefusal) pRefusal->clear();
  std::ifstream lFile(pPath.utf8_string(), std::ios::binary);
  if (!lFile) return wxImage();
  const std::vector<char> lBytes((std::istreambuf_iterator<char>(lFile)), std::istreambuf_iterator<char>());
  if (lFile.bad()) return wxImage();
  return loadImageFromMemory(lBytes.data(), lBytes.size(), pRefusal);
}

// Goes through the installed user dialogs, so a test fake can record the call instead of a program
// being started.
void openWithDefaultApplication(const wxString& pFileName) { userDialogs().openFile(pFileName); }

// Dark colours are raised further here than in the light variant: a brightness of 0.2 becomes
// about 0.61, against about 0.49.
Color contrastColor(const Color& pColor) { return contrast(pColor, 105.0f / 255.0f); }
Color contrastColorLight(const Color& pColor) { return contrast(pColor, 75.0f / 255.0f); }

void moveFirstSizerItem(wxSizer* pFrom, wxSizer* pTo) {
  // The item leaves pFrom before it joins pTo: a window is in one sizer at a time.
  wxSizerItem* lItem = pFrom->GetItem(static_cast<std::size_t>(0));
  // Copied out now because detaching or removing deletes the item. pFrom must hold at least one
  // item.
  const int lProportion = lItem->GetProportion();
  const int lFlag = lItem->GetFlag();
  const int lBorder = lItem->GetBorder();
  if (wxWindow* lChild = lItem->GetWindow()) {
    pFrom->Detach(0);
    pTo->Add(lChild, lProportion, lFlag, lBorder);
  } else if (wxSizer* lSizer = lItem->GetSizer()) {
    // Detach leaves the nested sizer alive for pTo; Remove would destroy it.
    pFrom->Detach(0);
    pTo->Add(lSizer, lProportion, lFlag, lBorder);
  } else {
    // A spacer has no object to hand over, so its size is read before the removal and a new one is
    // added.
    const wxSize lSpacer = lItem->GetSpacer();
    pFrom->Remove(0);
    pTo->Add(lSpacer.x, lSpacer.y, lProportion, lFlag, lBorder);
  }
}

void replaceSizer(wxSizer* pOld, wxSizer* pNew) {
  while (pOld->GetItemCount() > 0) moveFirstSizerItem(pOld, pNew);
  wxWindow* lWindow = pOld->GetContainingWindow();
  // The items are already in pNew by now; only attaching it to a window is skipped.
  if (!lWindow) {
    KVO_LOG(10, L"Warning: pOld does not have a containing window!");
    return;
  }
  if (lWindow->GetSizer() == pOld) {
    // SetSizer deletes the old sizer here, so pOld must not be used after the call.
    lWindow->SetSizer(pNew, true);
  } else {
    // pOld is nested somewhere below the window's own sizer, hence the recursive search.
    lWindow->GetSizer()->Replace(pOld, pNew, true);
    pNew->SetContainingWindow(lWindow);
  }
}

int ISPError(NSPStatus pStatus, const char* pFunction, const char* pContext, const char* pFile, int pLine) {
  KVO_LOG(10, L"<<");
  KVO_LOG(10, L"ISP Library error: " << nspErrorStr(pStatus) << L", ");
  KVO_LOG(10, L"function " << (pFunction ? pFunction : "<unknown>") << L", ");
  KVO_LOG(10, L"line " << pLine << L", ");
  KVO_LOG(10, L"file " << (pFile ? pFile : "<unknown>") << L", ");
  KVO_LOG(10, L"context " << (pContext ? pContext : ""));
  KVO_LOG(10, L">>");
  return 0;
}

}  // namespace kvo
