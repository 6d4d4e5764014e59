// Every numeric field the user types into, in English and German, given the
// same texts: each text is either refused with a message naming the field
// (in the user's language; the stored value stays), or stored as the number
// the user meant (clamped to the field's bounds or settled as the field
// documents it) and shown so when the field shows the stored value again.
// Numbers within the bounds, written as the language writes them, are never
// refused; texts that are no number are never stored.
#include "numberfielddrivers.h"

#include "rizazureva/foundation/unicode.h"

#include <gtest/gtest.h>
#include <wx/intl.h>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace {

using numbertest::Field;

const char* const sTexts[] = {"-1", "0", "2.5", "0.5", "0,5", "1e999", "12abc", "", "12"};

const double sNone = std::numeric_limits<double>::quiet_NaN();
const double sInfinity = std::numeric_limits<double>::infinity();

double same(double pValue) { return pValue; }

// One field: the label its refusal names (untranslated, as the layout or
// code has it), its bounds, what the program keeps of a meant value within
// them, and its driver.
struct FieldCase {
  const char* mId;
  const char* mLabel;
  double mMinimum;
  bool mAboveMinimum;
  double mMaximum;
  bool mWhole;
  double (*mSettle)(double pValue);
  std::unique_ptr<Field> (*mMake)();
};

template <typename T, typename... A>
std::unique_ptr<Field> make(A... pArguments) {
  return std::unique_ptr<Field>(new T(pArguments...));
}

using numbertest::bag;
using numbertest::EditorField;
using numbertest::GlobalField;
using numbertest::SelectionField;
using numbertest::SpectrumBarField;
using numbertest::TimeBarField;
using numbertest::TimeSettingsField;
using numbertest::TriggerField;

double settings(double (GlobalSetting::*pGet)() const) { return (GlobalSetting::get().get()->*pGet)(); }

// The trigger tool bar's ranges for the 5 g USB device at 8192 samples/s.
const double sLevelLimit = 5.0 * 9.81;
const double sEarliestStart = -262144.0 * 1000.0 / 8192.0;

const FieldCase sFields[] = {
    // The global settings dialog.
    {"global maximum frequency", "Maximum frequency [Hz]:", 0, false, 2500, false, same,
     [] { return make<GlobalField>("ID_MAXHZTC", +[] { return GlobalSetting::get()->getSpectrumMaxHz(); }); }},
    {"global decibel reference", "Decibel Reference Level:", 0, true, 1000, false, same,
     [] {
       return make<GlobalField>("ID_DBREFLEVELTC", +[] {
         return static_cast<double>(bag().get<float>(GlobalSetting::sDecibelReferenceLevel, -1.0f));
       });
     }},
    {"global zeroed rows", "Zeroed low-frequency rows:", 0, false, 8192, true, same,  // 16384 points at 0.5 Hz
     [] {
       return make<GlobalField>("ID_FFTLOWFREQROWSZEROEDTC", +[] {
         return static_cast<double>(bag().get<unsigned int>(GlobalSetting::sFFTLowFrequenciesRowsZeroed, 0u));
       });
     }},
    {"global time buffer", "Time view buffer [s]:", 1, false, 300, true, same,
     [] {
       return make<GlobalField>("ID_TIMEVIEWBUFFERLENGTHTC", +[] {
         return static_cast<double>(bag().get<unsigned int>(GlobalSetting::sTimeViewBufferLength, 0u));
       });
     }},
    {"global X scale", "Oscilloscope X scale:", 0, true, 500000, false, same,
     [] { return make<GlobalField>("ID_TREECTRL1", +[] { return settings(&GlobalSetting::getOscilloscopeXScale); }); }},
    {"global Y scale", "Oscilloscope Y scale:", 0, true, 1000, false, same,
     [] { return make<GlobalField>("ID_TEXTCTRL2", +[] { return settings(&GlobalSetting::getOscilloscopeYScale); }); }},
    {"global Y offset", "Oscilloscope Y offset:", -10000, false, 10000, false, same,
     [] { return make<GlobalField>("ID_TEXTCTRL1", +[] { return settings(&GlobalSetting::getOscilloscopeYOffset); }); }},
    {"global minimum frequency", "Spectrum minimum frequency [Hz]:", 0, false, sInfinity, false, same,
     [] { return make<GlobalField>("ID_TEXTCTRL6", +[] { return settings(&GlobalSetting::getSpectrumMinHz); }); }},
    {"global minimum magnitude", "Spectrum minimum magnitude:", -sInfinity, false, 5, false, same,  // at most the maximum
     [] { return make<GlobalField>("ID_TEXTCTRL8", +[] { return settings(&GlobalSetting::getSpectrumMinMag); }); }},
    {"global maximum magnitude", "Spectrum maximum magnitude:", 0, false, sInfinity, false, same,  // not below the minimum
     [] { return make<GlobalField>("ID_TEXTCTRL9", +[] { return settings(&GlobalSetting::getSpectrumMaxMag); }); }},
    // The time view's bars; a typed scale of 0 takes the global default.
    {"time bar Y scale", "Y Scale (m/s\xc2\xb2/div)", 0, false, 1000, false, [](double v) { return v == 0 ? 5.0 : v; },
     [] { return make<TimeBarField>(TimeBarField::sYScale); }},
    {"time bar Y offset", "Y Offset (m/s\xc2\xb2)", -10000, false, 10000, false, same,
     [] { return make<TimeBarField>(TimeBarField::sYOffset); }},
    {"time bar X scale", "X Scale (ms/div)", 0, false, 500000, false, [](double v) { return v == 0 ? 100.0 : v; },
     [] { return make<TimeBarField>(TimeBarField::sXScale); }},
    // A filter's corner lies above 0, within the device's band.
    {"time settings low-pass", "Low-pass filter", 0, true, 400, false, same,
     [] { return make<TimeSettingsField>(TimeSettingsField::sLowPass); }},
    {"time settings high-pass", "High-pass filter", 0, true, 400, false, same,
     [] { return make<TimeSettingsField>(TimeSettingsField::sHighPass); }},
    {"time settings lower band", "Lower band limit:", 0, false, sInfinity, false, same,
     [] { return make<TimeSettingsField>(TimeSettingsField::sBandLow); }},
    {"time settings upper band", "Upper band limit:", 0, false, sInfinity, false, same,
     [] { return make<TimeSettingsField>(TimeSettingsField::sBandHigh); }},
    // The frequency view's bars; the range keeps its least width above the
    // lower end (1 Hz, 1e-6).
    {"spectrum bar MinX", "MinX[Hz]:", 0, false, 2500, false, same,
     [] { return make<SpectrumBarField>(SpectrumBarField::sMinX); }},
    {"spectrum bar MaxX", "MaxX[Hz]:", 0, false, 2500, false, [](double v) { return std::max(v, 1.0); },
     [] { return make<SpectrumBarField>(SpectrumBarField::sMaxX); }},
    {"spectrum bar MinY", "MinY[m/s\xc2\xb2]:", 0, false, 50000, false, same,
     [] { return make<SpectrumBarField>(SpectrumBarField::sMinY); }},
    {"spectrum bar MaxY", "MaxY[m/s\xc2\xb2]:", 0, false, 50000, false, [](double v) { return std::max(v, 1e-6); },
     [] { return make<SpectrumBarField>(SpectrumBarField::sMaxY); }},
    {"spectrum settings dB reference", "dB ref.:", 0, true, 1000, false, same,
     [] { return make<SpectrumBarField>(SpectrumBarField::sDbReference); }},
    // The trigger tool bar; the unit keeps the start in whole milliseconds.
    {"trigger level", "Level (m/s\xc2\xb2):", -sLevelLimit, false, sLevelLimit, false, same,
     [] { return make<TriggerField>(true); }},
    {"trigger start time", "Start time (ms):", sEarliestStart, false, 3600000, false,
     [](double v) { return std::round(v); }, [] { return make<TriggerField>(false); }},
    // The selection dialog: times in ms before the newest sample, counts.
    {"selection start", "Start (ms before now):", 0, false, 4294967295.0, false, same,
     [] { return make<SelectionField>(SelectionField::sStart); }},
    {"selection end", "End (ms before now):", 0, false, 4294967295.0, false, same,
     [] { return make<SelectionField>(SelectionField::sEnd); }},
    {"selection samples from start", "Samples from start:", 1, false, 4294967295.0, true, same,
     [] { return make<SelectionField>(SelectionField::sFromStart); }},
    {"selection samples from end", "Samples from end:", 1, false, 4294967295.0, true, same,
     [] { return make<SelectionField>(SelectionField::sFromEnd); }},
    // The models-database editor's measure page (the table's titles are
    // not translated).
    {"editor duration", "Duration (s):", 0, true, sInfinity, false, same, [] { return make<EditorField>(0u); }},
    {"editor threshold lowest frequency", "Freq Min (Hz)", 0, false, sInfinity, false, same,
     [] { return make<EditorField>(2u); }},
    {"editor threshold highest frequency", "Freq Max (Hz)", 0, false, sInfinity, false, same,
     [] { return make<EditorField>(3u); }},
    {"editor threshold value", "Value", -sInfinity, false, sInfinity, false, same,
     [] { return make<EditorField>(4u); }},
};

// The interface language: German with its catalogue and decimal comma.
class Language {
 public:
  explicit Language(bool pGerman) : mGerman(pGerman), mBefore(kvo::getDefaultLocale()) {
    if (!pGerman) return;
    mLocale.reset(new wxLocale);
    EXPECT_TRUE(mLocale->Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
    wxLocale::AddCatalogLookupPathPrefix("de");
    EXPECT_TRUE(mLocale->AddCatalog("qmanalyzer_de"));
    kvo::setDefaultLocale(kvo::makeNumberLocale(L','));
  }
  ~Language() { kvo::setDefaultLocale(mBefore); }
  bool german() const { return mGerman; }

 private:
  bool mGerman;
  std::locale mBefore;
  std::unique_ptr<wxLocale> mLocale;
};

// Every message box is recorded and answered with OK.
class Boxes : public guitest::ScriptedDialogs {
 public:
  int messageBox(const wxString& pMessage, const wxString& pCaption, long, wxWindow*) override {
    mTexts.push_back(pMessage);
    mCaptions.push_back(pCaption);
    return wxOK;
  }
  std::vector<wxString> mTexts, mCaptions;
};

// What the user means by a text of the table: none for no number; a
// separator the language does not write is foreign (it may be refused).
struct Meaning {
  bool mNumber;
  double mValue;
  bool mForeign;
};

Meaning meaningOf(const wxString& pText, bool pGerman) {
  if (pText == "-1") return {true, -1, false};
  if (pText == "0") return {true, 0, false};
  if (pText == "12") return {true, 12, false};
  if (pText == "2.5") return {true, 2.5, pGerman};
  if (pText == "0.5") return {true, 0.5, pGerman};
  if (pText == "0,5") return {true, 0.5, !pGerman};
  return {false, 0, false};
}

// A number as a field shows it, in either language.
bool shownNumber(wxString pText, double& rValue) {
  pText.Replace(",", ".");
  std::istringstream lStream(pText.Trim(true).Trim(false).ToStdString());
  lStream.imbue(std::locale::classic());
  lStream >> rValue;
  return !lStream.fail() && lStream.eof();
}

bool sameFloat(double a, double b) {
  return static_cast<float>(a) == static_cast<float>(b) || std::fabs(a - b) <= 1e-6 * std::fabs(b);
}

bool holds(const FieldCase& c, double v) {
  if (c.mWhole && std::floor(v) != v) return false;
  return (c.mAboveMinimum ? v > c.mMinimum : v >= c.mMinimum) && v <= c.mMaximum;
}

wxString nameOf(const FieldCase& c, bool pGerman) {
  wxString lName = wxGetTranslation(wxString::FromUTF8(c.mLabel));
  if (lName.EndsWith(":")) lName.RemoveLast();
  return pGerman ? wxString::FromUTF8("\xe2\x80\x9e") + lName + wxString::FromUTF8("\xe2\x80\x9c")
                 : "\"" + lName + "\"";
}

void checkText(const FieldCase& c, Field& rField, const wxString& pText, bool pGerman) {
  SCOPED_TRACE(testing::Message() << c.mId << " '" << pText << "'" << (pGerman ? " in German" : ""));
  const double lBefore = rField.stored();
  Boxes lBoxes;
  rField.type(pText);
  const double lAfter = rField.stored();
  const Meaning lMeant = meaningOf(pText, pGerman);
  double lShown = 0;
  const wxString lShownText = rField.shown();
  EXPECT_TRUE(shownNumber(lShownText, lShown)) << "shown: '" << lShownText << "'";
  EXPECT_TRUE(sameFloat(lShown, lAfter)) << "stored " << lAfter << ", shown '" << lShownText << "'";
  if (!lBoxes.mTexts.empty()) {
    ASSERT_EQ(lBoxes.mTexts.size(), 1u);
    EXPECT_NE(lBoxes.mTexts[0].Find(nameOf(c, pGerman)), wxNOT_FOUND) << lBoxes.mTexts[0];
    EXPECT_EQ(lBoxes.mCaptions[0], pGerman ? "Fehler" : "Error");
    EXPECT_TRUE(sameFloat(lAfter, lBefore)) << "refused, yet " << lBefore << " became " << lAfter;
    const bool lWithin = lMeant.mNumber && holds(c, lMeant.mValue);
    EXPECT_FALSE(lWithin && !lMeant.mForeign) << "a number within the bounds refused: " << lBoxes.mTexts[0];
    return;
  }
  ASSERT_TRUE(lMeant.mNumber) << "a text that is no number taken as " << lAfter;
  const double lClamped = std::min(std::max(lMeant.mValue, c.mMinimum), c.mMaximum);
  EXPECT_TRUE(holds(c, lAfter)) << lAfter << " stored, outside the field's bounds";
  EXPECT_TRUE(sameFloat(lAfter, c.mSettle(lClamped))) << lAfter << " stored for " << lMeant.mValue;
}

void checkEveryField(bool pGerman) {
  const Language lLanguage(pGerman);
  for (const FieldCase& c : sFields) {
    const std::unique_ptr<Field> lField = c.mMake();
    for (const char* lText : sTexts) checkText(c, *lField, wxString::FromUTF8(lText), pGerman);
  }
}

TEST(NumberFields, EveryTextInEnglish) { checkEveryField(false); }

TEST(NumberFields, EveryTextInGerman) { checkEveryField(true); }

}  // namespace
