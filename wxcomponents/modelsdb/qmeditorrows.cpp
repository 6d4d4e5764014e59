/*
 * Converts between what the editor handles and what the database rows hold. An image row is filled
 * from a file's own bytes, after a size check and a trial decode, or from a wxImage encoded as PNG
 * in memory. Either way the new bytes are built in a local vector and swapped in last, so a
 * rejected image leaves the row as it was. ThresholdItem keeps one threshold as both row and
 * object; each constructor derives one form from the other, and later changes to one do not reach
 * the other.
 */
#include "wxcomponents/modelsdb/qmeditorrows.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/imagesize.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/log.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kvo {

namespace {

const std::wstring sUnidentified = L"unidentified";

// Negative and NaN coordinates (no unsigned value) become 0.
unsigned int truncated(float pValue) {
  // Written as a negation so that NaN, for which every comparison is false, also ends here instead
  // of reaching the cast.
  if (!(pValue > 0.0f)) return 0;
  // As a float this constant rounds to 4294967296, one past the unsigned range, where the cast
  // would be undefined. So 5e9 gives 4294967295, while 12.9 goes on to give 12.
  if (pValue >= 4294967295.0f) return 4294967295u;
  return static_cast<unsigned int>(std::trunc(pValue));
}

}  // namespace

void loadImageFile(const std::wstring& pPath, ImageTuple& rImage) {
  namespace fs = std::filesystem;
  // File names are UTF-8 bytes, whatever the locale.
  const std::string lNarrow = wxString(pPath.c_str()).ToStdString(wxConvUTF8);
  std::vector<unsigned char> lBytes;
  try {
    const fs::path lPath(lNarrow);
    std::error_code lError;
    const fs::file_status lStatus = fs::status(lPath, lError);
    if (lError || !fs::exists(lStatus))
      throw wruntime_error(L"the provided path '" + pPath + L"' is not existent");
    const std::uintmax_t lLength = fs::file_size(lPath);
    std::ifstream lFile(lPath, std::ios::binary);
    lBytes.resize(static_cast<std::size_t>(lLength));
    // An empty file skips the read, because there is nothing to fetch, and is left to the image
    // checks below.
    if (!lFile || (lLength != 0 && !lFile.read(reinterpret_cast<char*>(lBytes.data()),
                                               static_cast<std::streamsize>(lLength))))
      throw wruntime_error(L"the provided file '" + pPath + L"' is not a valid image");
  } catch (const fs::filesystem_error& rError) {
    throw wruntime_error(toUnicode(rError.what()));
  }
  std::uint32_t lWidth = 0, lHeight = 0;
  // The size comes from the encoded bytes, so an oversized picture is turned away before LoadFile
  // allocates its pixels.
  if (!encodedImageSize(lBytes.data(), lBytes.size(), lWidth, lHeight))
    throw wruntime_error(L"the provided file '" + pPath + L"' is not a valid image");
  // Decoded, a larger picture would take gigabytes.
  if (!imageSizeTaken(lWidth, lHeight))
    throw wruntime_error(L"the picture in '" + pPath + L"' is " + std::to_wstring(lWidth) + L" x " +
                         std::to_wstring(lHeight) + L" pixels; pictures of at most " +
                         std::to_wstring(sLargestImageSide) + L" x " + std::to_wstring(sLargestImageSide) +
                         L" pixels are taken");
  {
    // The caller reports the failure; no log message box besides.
    wxLogNull lQuiet;
    // The stream reads straight from lBytes without copying, so the vector must stay unchanged
    // until this block ends; the swap comes after it.
    wxMemoryInputStream lStream(lBytes.data(), lBytes.size());
    wxImage lImage;
    if (lBytes.empty() || !lImage.LoadFile(lStream, wxBITMAP_TYPE_ANY) || !lImage.IsOk())
      throw wruntime_error(L"the provided file '" + pPath + L"' is not a valid image");
  }
  // The decoded wxImage was only a test; the row receives the original encoded bytes.
  rImage.IMAGE_RAW.swap(lBytes);
  rImage.NAME = lNarrow;
}

void encodeImage(const wxImage& pImage, ImageTuple& rImage) {
  wxMemoryOutputStream lStream;
  if (!pImage.IsOk() || !pImage.SaveFile(lStream, wxBITMAP_TYPE_PNG)) throw wruntime_error(L"//####");
  std::vector<unsigned char> lBytes(lStream.GetSize());
  if (!lBytes.empty()) lStream.CopyTo(lBytes.data(), lBytes.size());
  rImage.IMAGE_RAW.swap(lBytes);
  rImage.NAME = "Image";
}

Box2<unsigned int> toHotSpotBox(float x1, float y1, float x2, float y2) {
  return Box2<unsigned int>(truncated(x1), truncated(y1), truncated(x2), truncated(y2));
}

}  // namespace kvo

ThresholdItem::ThresholdItem(const ThresholdTuple& pRow) : mTuple(pRow) {
  mThreshold.mCorrectingAction = kvo::toUnicode(pRow.CORRETTINGACTION);
  mThreshold.mMessage = kvo::toUnicode(pRow.MESSAGE);
  mThreshold.mFrequencyRange = kvo::Vector2<float>(pRow.FREQMIN, pRow.FREQMAX);
  mThreshold.mLimit = pRow.LIMIT;
  // Stays in place when no known type has the row's TYPE_FK; mTuple still carries the number as
  // read.
  mThreshold.mType = kvo::ThresholdType::sInvalid;
  for (const kvo::ThresholdType& lType : kvo::ThresholdType::sValues)
    if (lType.getValue() == pRow.TYPE_FK) {
      mThreshold.mType = lType;
      break;
    }
  mThreshold.setId(pRow.NAME.empty() ? kvo::sUnidentified : kvo::toUnicode(pRow.NAME));
}

// ID_PK and THRESHOLD_LIST_FK keep their default -1, so the row counts as not stored and belongs
// to no list until the caller sets them.
ThresholdItem::ThresholdItem(const kvo::Threshold& pThreshold) : mThreshold(pThreshold) {
  mTuple.CORRETTINGACTION = kvo::toANSI(pThreshold.mCorrectingAction);
  mTuple.MESSAGE = kvo::toANSI(pThreshold.mMessage);
  mTuple.FREQMIN = pThreshold.mFrequencyRange.x;
  mTuple.FREQMAX = pThreshold.mFrequencyRange.y;
  mTuple.LIMIT = pThreshold.mLimit;
  mTuple.TYPE_FK = pThreshold.mType.getValue();
  mTuple.NAME = pThreshold.getId() == kvo::sUnidentified ? std::string() : kvo::toANSI(pThreshold.getId());
}
