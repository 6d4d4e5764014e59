// Pictures are sized from their headers before they are decoded: the size
// of every format the image library writes, pictures at the largest side
// taken and one pixel past it, and a 20000 x 20000 PNG of a few kilobytes
// refused with its size named and without decoding it (the memory peak of
// the program stays where it was).
#include "wxcomponents/widgets/componentsmisc.h"

#include "rizazureva/foundation/imagesize.h"

#include "blackpng.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <sys/resource.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> encoded(const wxImage& pImage, wxBitmapType pType) {
  wxMemoryOutputStream lStream;
  EXPECT_TRUE(pImage.SaveFile(lStream, pType)) << "type " << pType;
  std::vector<unsigned char> lBytes(lStream.GetSize());
  if (!lBytes.empty()) lStream.CopyTo(lBytes.data(), lBytes.size());
  return lBytes;
}

long peakKilobytes() {
  rusage lUsage{};
  getrusage(RUSAGE_SELF, &lUsage);
  return lUsage.ru_maxrss;
}

class ImageSizeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    wxInitAllImageHandlers();
    // Without an application object the standard handler is not there.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP)) wxImage::AddHandler(new wxBMPHandler);
  }
};

// A GIF of a 37 x 23 screen whose one frame, after a control extension, is
// 37 x 23 too (the library writes no GIF of a picture without a palette).
std::vector<unsigned char> gif() {
  const unsigned char lBytes[] = {'G', 'I', 'F', '8', '9', 'a', 37, 0, 23, 0, 0, 0, 0,
                                  0x21, 0xf9, 4, 0, 0, 0, 0, 0,
                                  0x2c, 0, 0, 0, 0, 37, 0, 23, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3b};
  return std::vector<unsigned char>(std::begin(lBytes), std::end(lBytes));
}

TEST_F(ImageSizeTest, EveryWrittenFormatIsSizedFromItsHeader) {
  const wxImage lImage(37, 23);
  const std::array<wxBitmapType, 7> lTypes = {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_GIF,
                                               wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_PCX,
                                               wxBITMAP_TYPE_PNM};
  for (const wxBitmapType lType : lTypes) {
    SCOPED_TRACE(testing::Message() << "type " << lType);
    const std::vector<unsigned char> lBytes = lType == wxBITMAP_TYPE_GIF ? gif() : encoded(lImage, lType);
    std::uint32_t lWidth = 0, lHeight = 0;
    ASSERT_TRUE(kvo::encodedImageSize(lBytes.data(), lBytes.size(), lWidth, lHeight));
    EXPECT_EQ(lWidth, 37u);
    EXPECT_EQ(lHeight, 23u);
    // Cut anywhere in its first bytes, a header gives no size and reads nothing past the end.
    for (std::size_t lCut = 0; lCut < std::min<std::size_t>(lBytes.size(), 24); ++lCut) {
      const std::vector<unsigned char> lShort(lBytes.begin(), lBytes.begin() + static_cast<long>(lCut));
      std::uint32_t lW = 0, lH = 0;
      if (kvo::encodedImageSize(lShort.data(), lShort.size(), lW, lH)) {
        EXPECT_EQ(lW * lH, 37u * 23u) << lCut;
      }
    }
  }
  const std::string lText = "no picture at all";
  std::uint32_t lWidth = 7, lHeight = 7;
  EXPECT_FALSE(kvo::encodedImageSize(reinterpret_cast<const unsigned char*>(lText.data()), lText.size(), lWidth,
                                     lHeight));
  EXPECT_EQ(lWidth, 7u);
}

TEST_F(ImageSizeTest, PicturesUpToTheLargestSideAreDecodedLargerOnesRefusedWithTheirSize) {
  const std::uint32_t lSide = kvo::sLargestImageSide;
  const struct {
    std::uint32_t mWidth, mHeight;
    bool mTaken;
  } lCases[] = {{lSide, 1, true}, {1, lSide, true}, {lSide + 1, 1, false}, {1, lSide + 1, false}};
  for (const auto& c : lCases) {
    SCOPED_TRACE(testing::Message() << c.mWidth << " x " << c.mHeight);
    const std::vector<unsigned char> lPng = guitest::blackPng(c.mWidth, c.mHeight);
    wxString lRefusal = "left over";
    const wxImage lImage = kvo::loadImageFromMemory(lPng.data(), lPng.size(), &lRefusal);
    EXPECT_EQ(lImage.IsOk(), c.mTaken);
    if (c.mTaken) {
      EXPECT_EQ(lImage.GetSize(), wxSize(static_cast<int>(c.mWidth), static_cast<int>(c.mHeight)));
      EXPECT_TRUE(lRefusal.empty());
    } else {
      EXPECT_EQ(lRefusal, wxString::Format("The picture is %u x %u pixels; pictures of at most %u x %u pixels are "
                                           "taken.",
                                           c.mWidth, c.mHeight, lSide, lSide));
    }
  }
  // Bytes that are no picture: no image, no size to name.
  const char lText[] = "plain text";
  wxString lRefusal = "left over";
  EXPECT_FALSE(kvo::loadImageFromMemory(lText, sizeof lText, &lRefusal).IsOk());
  EXPECT_TRUE(lRefusal.empty());
}

TEST_F(ImageSizeTest, AHugePictureOfFewBytesIsRefusedWithoutDecodingIt) {
  const std::vector<unsigned char> lPng = guitest::blackPng(20000, 20000);
  EXPECT_LT(lPng.size(), 200000u);
  const long lPeakBefore = peakKilobytes();
  wxString lRefusal;
  wxLogNull lQuiet;
  const wxImage lImage = kvo::loadImageFromMemory(lPng.data(), lPng.size(), &lRefusal);
  EXPECT_FALSE(lImage.IsOk());
  EXPECT_NE(lRefusal.find("20000 x 20000"), wxString::npos) << lRefusal;
  // Decoded, it would take 1.2 GB.
  EXPECT_LT(peakKilobytes() - lPeakBefore, 100 * 1024);
}

}  // namespace
