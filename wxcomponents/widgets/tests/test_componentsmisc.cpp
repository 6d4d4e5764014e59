// The shared helpers without a display: the unit table and conversions,
// number parsing and formatting, contrasting colours, peak-mode names, the
// signal library's error reporter, images of the data folder and opening a
// file with its program.
#include "wxcomponents/widgets/componentsmisc.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/testsupport/support_logcapture.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Runs the shared helpers over tables of inputs and expected results, with a trace per row so that
// a failure names its case. The unit lookups return references to shared entries, which is why
// addresses are compared as well as values. Tests of error reports read the captured log and
// depend on the global debug level, which they set themselves. Opening a file is tried first with
// scripted answers and then with the framework's own implementation. The image test writes a small
// picture and loads it back from disk and from memory.
const wxString sMS2 = wxString::FromUTF8("m/s\xc2\xb2");
const wxString sMicro = wxString::FromUTF8("\xc2\xb5m");

TEST(UnitTable, SevenEntriesInTheirOrderWithFloatInverses) {
  struct Row {
    wxString mFrom, mTo;
    float mFactor;
  };
  // A factor turns a value in the first unit into the second: 25400 micrometres are one inch, so
  // that row has 1 / 25400. The order counts, since other checks address entries by their
  // position.
  const Row lRows[] = {
      {sMS2, "g", 1.0f / 9.80665f},
      {sMicro, "mm", 0.001f},
      {sMicro, "in", 1.0f / 25400.0f},
      {sMS2, wxString::FromUTF8("in/s\xc2\xb2"), 39.370079f},
      {sMicro, "mil", 0.03937008f},
      {"mm/s", "mil/s", 39.370079f},
      {"mm/s", "in/s", 0.03937008f},
  };
  const auto& rTable = kvo::unitConversions();
  for (std::size_t i = 0; i < rTable.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rTable[i].mFrom, lRows[i].mFrom);
    EXPECT_EQ(rTable[i].mTo, lRows[i].mTo);
    EXPECT_FLOAT_EQ(rTable[i].mFactor, lRows[i].mFactor);
    EXPECT_EQ(rTable[i].mInverse, 1.0f / rTable[i].mFactor);
  }
  // As a float, 0.001 is slightly more than a thousandth, so its inverse comes out slightly below
  // 1000.
  EXPECT_FLOAT_EQ(rTable[1].mInverse, 999.99994f);
  EXPECT_EQ(kvo::identityUnitConversion().mFactor, 1.0f);
  // A factor of 0 goes with an infinite inverse, as 1.0f / 0.0f is infinity in IEEE arithmetic.
  EXPECT_EQ(kvo::invalidUnitConversion().mFactor, 0.0f);
  EXPECT_TRUE(std::isinf(kvo::invalidUnitConversion().mInverse));
  // Equality ignores the inverse.
  UnitConversion lCopy = rTable[0];
  lCopy.mInverse = 0;
  EXPECT_EQ(lCopy, rTable[0]);
  lCopy.mFactor = 2;
  EXPECT_NE(lCopy, rTable[0]);
}

TEST(UnitConversion, ConvertsBothWaysAndNeverAcrossKinds) {
  struct Case {
    float mValue;
    wxString mFrom, mTo;
    float mExpected;
  };
  const float lInf = std::numeric_limits<float>::infinity();
  // Some rows use a table entry backwards: in/s to mm/s takes the inverse of 0.03937008, which is
  // 25.4. Acceleration to velocity has no entry and gives infinity, while an empty source unit
  // gives 0 even for the value 3.
  const Case lCases[] = {
      {1, "mm/s", "in/s", 0.03937008f},
      {1, "in/s", "mm/s", 25.4f},
      {2, sMS2, sMS2, 2},
      {1, "g", sMS2, 9.80665f},
      {1, sMS2, "mm/s", lInf},
      {3, "", "mm", 0},
      {1000, sMicro, "mm", 1},
      {1, "mil", sMicro, 25.4f},
  };
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(rCase.mFrom + " -> " + rCase.mTo);
    EXPECT_FLOAT_EQ(kvo::convertUnit(rCase.mValue, rCase.mFrom, rCase.mTo), rCase.mExpected);
  }
  // Entry 4 is stored as micrometre to mil and is also found for the opposite direction, so a
  // caller has to choose between the factor and the inverse.
  EXPECT_EQ(&kvo::findUnitConversion("mil", sMicro), &kvo::unitConversions()[4]);
  EXPECT_EQ(&kvo::findUnitConversion("g", "mm/s"), &kvo::invalidUnitConversion());
  EXPECT_EQ(&kvo::findUnitConversion("g", "g"), &kvo::identityUnitConversion());
  ValueWithUnit lValue(2, "in/s");
  // 2 in/s * 25.4 = 50.8 mm/s. The result is a new value; the original keeps its unit.
  EXPECT_FLOAT_EQ(lValue.convertTo("mm/s").mValue, 50.8f);
  EXPECT_EQ(lValue.mUnit, "in/s");
}

TEST(NumberParsing, ReadsTheNumberAtTheStartOfTheTrimmedText) {
  struct Case {
    const wchar_t* mText;
    bool mOk;
    float mValue;
  };
  // Reading stops at the first character that can't continue the number: "7e2x" is 7 * 100 = 700,
  // and "1,5" ends at the comma and gives 1.
  const Case lCases[] = {
      {L" 3.5 ", true, 3.5f},   {L"", false, 0},        {L"abc", false, 0},
      {L"7e2x", true, 700},     {L"12abc", true, 12},   {L"-0.25", true, -0.25f},
      {L"\t42\n", true, 42},    {L"   ", false, 0},     {L"1,5", true, 1},
  };
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(rCase.mText)));
    // A marker that a failed read must leave in place; the output is not set to 0 on failure.
    float lValue = -99;
    EXPECT_EQ(kvo::fromString<float>(rCase.mText, lValue, true), rCase.mOk);
    EXPECT_EQ(lValue, rCase.mOk ? rCase.mValue : -99);
  }
  std::wstring lWithNuls(L"8.5");
  // The NULs are appended one by one because a literal would end at the first. They must not keep
  // 8.5 from being read.
  lWithNuls.push_back(L'\0');
  lWithNuls.push_back(L'\0');
  double lDouble = 0;
  EXPECT_TRUE(kvo::fromString<double>(lWithNuls, lDouble, false));
  EXPECT_EQ(lDouble, 8.5);
}

TEST(NumberFormatting, FloatToStringTrimsZeros) {
  // The second argument limits the decimals, and trailing zeros are dropped: 2.0 with two decimals
  // is "2". With 0 decimals 3.75 is rounded to 4, and with -1 all three decimals of 0.125 stay.
  EXPECT_EQ(kvo::floatToString(2.5f, 3), L"2.5");
  EXPECT_EQ(kvo::floatToString(2.0f, 2), L"2");
  EXPECT_EQ(kvo::floatToString(3.75f, 0), L"4");
  EXPECT_EQ(kvo::floatToString(0.125f, -1), L"0.125");
}

TEST(ContrastColor, DarkValuesRiseLightOnesFall) {
  const kvo::Color lBlack(L"BLACK", 0, 0, 0, 255), lWhite(L"WHITE", 255, 255, 255, 255);
  // z is the value part of HSV. Black rises from 0 to 105 / 255, or to 75 / 255 with the light
  // variant, and white falls from 1 to 0.5.
  EXPECT_NEAR(kvo::contrastColor(lBlack).getHSV().z, 105.0f / 255.0f, 1e-6);
  EXPECT_NEAR(kvo::contrastColorLight(lBlack).getHSV().z, 75.0f / 255.0f, 1e-6);
  EXPECT_NEAR(kvo::contrastColor(lWhite).getHSV().z, 0.5f, 1e-6);
  const kvo::Color lRed(L"RED", 200, 0, 0, 255);
  const kvo::Color lContrast = kvo::contrastColor(lRed);
  // The hue is kept and the full saturation drops to 0.8. The red's value is 200 / 255 = 0.784, so
  // the new one is 1 - 0.784 * 0.5 = 0.608.
  EXPECT_NEAR(lContrast.getHSV().x, lRed.getHSV().x, 1e-3);
  EXPECT_NEAR(lContrast.getHSV().y, 0.8f, 1e-5);
  EXPECT_NEAR(lContrast.getHSV().z, 1.0f - 200.0f / 255.0f * 0.5f, 1e-5);
  EXPECT_EQ(lContrast.mName, L"unnamed");
  EXPECT_EQ(lContrast.mAlpha, 1.0f);
}

TEST(PeakModeNames, TableAndTheAssertionForOthers) {
  EXPECT_EQ(extendedNameForPeakModeType(kvo::PeakModeType::sPeak), "Peak");
  EXPECT_EQ(extendedNameForPeakModeType(kvo::PeakModeType::sPkPk), "Peak to peak");
  EXPECT_EQ(extendedNameForPeakModeType(kvo::PeakModeType::sRms), "RMS");
  EXPECT_EQ(extendedNameForPeakModeType(kvo::PeakModeType::sInvalid), "Invalid");
  kvo::sDebugLevel = 10;
  // A type made up by hand that equals none of the known ones. It gets an empty name, and the
  // assertion goes to the log.
  kvo::PeakModeType lOther;
  lOther.mName = L"peak";
  lOther.mValue = 7;
  EXPECT_EQ(extendedNameForPeakModeType(lOther), "");
  EXPECT_NE(logcapture::readLog().find("' assert: 'false' : 'Bug!'"), std::string::npos);
}

TEST(ISPError, SevenEntriesAtLevelTenAndNoneBelow) {
  kvo::sDebugLevel = 9;
  // Nothing may be logged at level 9, so this size also marks where the entries of the second call
  // begin.
  const std::size_t lBefore = logcapture::readLog().size();
  EXPECT_EQ(kvo::ISPError(NSP_StsBadArg, "nspsFft", "ctx", "fft.c", 12), 0);
  EXPECT_EQ(logcapture::readLog().size(), lBefore);
  kvo::sDebugLevel = 10;
  // A null function name is allowed and appears as "<unknown>" in the report.
  EXPECT_EQ(kvo::ISPError(NSP_StsBadArg, nullptr, "the context", "fft.c", 12), 0);
  const std::string lLog = logcapture::readLog().substr(lBefore);
  const char* lTexts[] = {"' message: <<'", "' message: ISP Library error: ", "' message: function <unknown>, '",
                          "' message: line 12, '", "' message: file fft.c, '", "' message: context the context'",
                          "' message: >>'"};
  // Each search starts where the text before was found, so the texts must come in this order and
  // not merely occur somewhere.
  std::size_t lAt = 0;
  for (const char* lText : lTexts) {
    lAt = lLog.find(lText, lAt);
    ASSERT_NE(lAt, std::string::npos) << lText << "\n" << lLog;
  }
  // Finding the seven texts would not reveal an additional entry; counting the reporter's name
  // does.
  EXPECT_EQ(logcapture::countOf(lLog, "kvo::ISPError"), 7u);
}

class OpenWithProgram : public ::testing::Test {
 protected:
  // Starts wxWidgets for each test and shuts it down again with the fixture.
  wxInitializer mInit;
};

TEST_F(OpenWithProgram, GoesThroughTheSeamWithThePath) {
  guitest::ScriptedDialogs lDialogs;
  // The answers are used up in the order they are given: the first call succeeds, and the second
  // one's error text comes out as an exception.
  lDialogs.answerOpenFile();
  lDialogs.answerOpenFile(L"Cannot find on this system a suitable application to open a file with extension xyz.");
  kvo::openWithDefaultApplication("/tmp/report.v2.pdf");
  EXPECT_THROW(kvo::openWithDefaultApplication("/tmp/a.xyz"), wruntime_error);
  ASSERT_EQ(lDialogs.calls().size(), 2u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "/tmp/report.v2.pdf");
}

TEST_F(OpenWithProgram, FrameworkSeamRefusesNamesWithoutExtensionOrProgram) {
  try {
    // No scripted dialogs are set up in this test, so the call reaches the framework's
    // implementation and its real messages.
    kvo::openWithDefaultApplication("/tmp/noextension");
    FAIL() << "no exception";
  } catch (const wruntime_error& rError) {
    EXPECT_EQ(rError.getMessage(), L"Cannot find file extension");
  }
  try {
    kvo::openWithDefaultApplication("/tmp/report.kvonosuchextension");
    FAIL() << "no exception";
  } catch (const wruntime_error& rError) {
    EXPECT_EQ(rError.getMessage(),
              L"Cannot find on this system a suitable application to open a file with extension kvonosuchextension.");
  }
  // The only dot is in a folder name: the rest of the path is the extension.
  try {
    kvo::openWithDefaultApplication("/tmp/my.kvofolder/file");
    FAIL() << "no exception";
  } catch (const wruntime_error& rError) {
    EXPECT_EQ(rError.getMessage(),
              L"Cannot find on this system a suitable application to open a file with extension kvofolder/file.");
  }
}

TEST(DataFolderImages, LoadedByNameWithOrWithoutExtension) {
  wxInitializer lInit;
  // wxImage takes ownership of the handler, which has to be registered before PNG files can be
  // saved or loaded.
  wxImage::AddHandler(new wxPNGHandler);
  const wxString lHere = wxGetCwd();
  const wxString lWork = lHere + "/imagework";
  wxFileName::Mkdir(lWork + "/data", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  wxImage lProbe(3, 2);
  // Red, green and blue differ, so the checks for red 10 and blue 30 would also notice swapped
  // channels.
  lProbe.SetRGB(0, 0, 10, 20, 30);
  ASSERT_TRUE(lProbe.SaveFile(lWork + "/data/probe.png", wxBITMAP_TYPE_PNG));
  // The application object has to be constructed inside this folder, because its data folder is
  // the one searched later.
  ASSERT_TRUE(wxSetWorkingDirectory(lWork));
  IApplication lApp;
  IApplication::set(&lApp);
  ASSERT_TRUE(wxSetWorkingDirectory(lHere));  // the application's folder holds, not the current one
  const wxImage lByName = kvo::loadImageFromDataFolder(L"probe");
  const wxImage lByFile = kvo::loadImageFromDataFolder(L"probe.png");
  wxImage lMissing;
  {
    // Silences the wxWidgets log messages about the missing file until the end of this block.
    wxLogNull lQuiet;
    lMissing = kvo::loadImageFromDataFolder(L"nosuchimage");
  }
  // lApp is a local object, so the global pointer is cleared before lApp goes out of scope.
  IApplication::set(nullptr);
  ASSERT_TRUE(lByName.IsOk());
  EXPECT_EQ(lByName.GetSize(), wxSize(3, 2));
  EXPECT_EQ(lByName.GetRed(0, 0), 10);
  EXPECT_TRUE(lByFile.IsOk());
  EXPECT_FALSE(lMissing.IsOk());

  wxMemoryOutputStream lEncoded;
  ASSERT_TRUE(lProbe.SaveFile(lEncoded, wxBITMAP_TYPE_PNG));
  // The loader takes a pointer and a length, so the encoded stream is copied into one contiguous
  // buffer first.
  std::vector<char> lBytes(lEncoded.GetSize());
  lEncoded.CopyTo(lBytes.data(), lBytes.size());
  const wxImage lFromMemory = kvo::loadImageFromMemory(lBytes.data(), lBytes.size());
  ASSERT_TRUE(lFromMemory.IsOk());
  EXPECT_EQ(lFromMemory.GetBlue(0, 0), 30);
}

}  // namespace
