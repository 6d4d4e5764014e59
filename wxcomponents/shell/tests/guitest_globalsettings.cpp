// The global settings dialog on its resource layout: the first showing with
// defaults, the averaging index of stored weights, every setting through
// Apply and OK, refused entries with boxes naming their field (in German
// too) and nothing written, clamps shown in the fields,
// unreadable numbers, untouched optional values, the colour choice through
// the dialog seam, Cancel and close, and the lists in German.
#include "wxcomponents/shell/globalsettingsdialog.h"
#include "wxcomponents/widgets/colourpair.h"
#include "wxcomponents/widgets/flatcolorwnd.h"

#include "rizazureva/foundation/globalsetting.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/colourdata.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <memory>

namespace {

// Records what the colour dialog is opened with.
class ColourRecorder : public guitest::ScriptedDialogs {
 public:
  // Reads rData before the base class runs, because the scripted answer comes back through the
  // same object.
  bool colourDialog(wxWindow* pParent, wxColourData& rData, const wxString& pTitle) override {
    mInitial = rData.GetColour();
    mCustom5 = rData.GetCustomColour(5);
    mFull = rData.GetChooseFull();
    return guitest::ScriptedDialogs::colourDialog(pParent, rData, pTitle);
  }
  // Hold the values of the latest opening; a further one overwrites them.
  wxColour mInitial, mCustom5;
  bool mFull = false;
};

// Runs each test against the process-wide settings, reset to their defaults before and after it.
// The dialog is built by the first open(), not by SetUp(), so a test can store values or install a
// locale beforehand. Later calls of open() reuse the same dialog, as the application does.
class GlobalSettings : public testing::Test {
 protected:
  void SetUp() override {
    GlobalSetting::get()->initDefaultValues();
    mFrame.reset(new guitest::TestFrame(wxSize(200, 100)));
    ASSERT_TRUE(mFrame->showAndWait());
  }
  void TearDown() override {
    // Destroy() may delete the dialog later, from the event loop, so the pump below gives it time
    // to go while its parent frame still exists. The pointer is null if the test never opened the
    // dialog or has destroyed it itself.
    if (mDialog) mDialog->Destroy();
    guitest::pump(20);
    // The settings outlive the fixture; without this the next test in the process would leave from
    // this one's values.
    GlobalSetting::get()->initDefaultValues();
  }
  // Builds the dialog and shows it as the application does.
  void open() {
    if (!mDialog) mDialog = new GlobalSettingsDialog(mFrame->frame());
    mDialog->Show(true);
    // The showing above fills the controls from the dialog's members, and this call then loads the
    // members from the settings. A value stored while the dialog exists therefore needs another
    // Hide() and Show() before the controls display it.
    mDialog->updateFromGlobalSettings();
    ASSERT_TRUE(guitest::showAndWait(mDialog));
  }
  template <typename T>
  T* control(const char* pName) {
    // An unknown id and a control of another class both end as null, and the failure names the id.
    T* lControl = dynamic_cast<T*>(mDialog->FindWindow(XRCID(pName)));
    EXPECT_NE(lControl, nullptr) << pName;
    return lControl;
  }
  wxTextCtrl* text(const char* pName) { return control<wxTextCtrl>(pName); }
  wxComboBox* combo(const char* pName) { return control<wxComboBox>(pName); }
  // Hands the event straight to the button's handler, from where a command event climbs to the
  // dialog. Neither mouse, focus nor the screen is involved, so the result does not depend on a
  // window manager.
  void click(const char* pName) {
    wxCommandEvent lEvent(wxEVT_BUTTON, XRCID(pName));
    lEvent.SetEventObject(mDialog->FindWindow(XRCID(pName)));
    mDialog->FindWindow(XRCID(pName))->GetEventHandler()->ProcessEvent(lEvent);
  }
  // Matches the item with its case, so "LINEAR" and "Linear" are different entries. SetSelection()
  // sends no event: the dialog learns of the choice when it reads the combo box on Apply or OK.
  void choose(const char* pName, const wxString& pItem) {
    wxComboBox* lCombo = combo(pName);
    ASSERT_NE(lCombo->FindString(pItem, true), wxNOT_FOUND) << pItem;
    lCombo->SetSelection(lCombo->FindString(pItem, true));
  }
  // Under Xvfb only the first dialog of a program reaches the screen
  // reliably: one screenshot per program (the German one has its own).
  void shot(const char* pName) {
    mDialog->Raise();
    mDialog->Refresh();
    mDialog->Update();
    guitest::pump(400);
    guitest::saveScreenshot(mDialog, pName);
  }
  GlobalSetting& settings() { return *GlobalSetting::get(); }
  kvo::GeneralBag& bag() { return GlobalSetting::get()->getBag(); }

  std::unique_ptr<guitest::TestFrame> mFrame;
  // Owned by wxWidgets and released through Destroy(), hence no smart pointer. A test that
  // destroys the dialog must set this to null, or TearDown() would destroy it again.
  GlobalSettingsDialog* mDialog = nullptr;
};

TEST_F(GlobalSettings, FirstShowingShowsTheDefaults) {
  open();
  EXPECT_EQ(combo("ID_LASTSPECTRUMWEIGHTCB")->GetSelection(), 0);
  EXPECT_EQ(combo("ID_FFTSPECTRUMPEAKMODECB")->GetValue(), "rms");
  EXPECT_EQ(combo("ID_SPECTRUMYSCALETYPE2CB")->GetValue(), "LINEAR");
  EXPECT_EQ(combo("ID_SPECTRUMXMEASUREMENTUNITCB")->GetValue(), "Hz");
  EXPECT_EQ(combo("ID_WINMAGCORRTYPECB")->GetValue(), "Amplitude");
  EXPECT_EQ(text("ID_DBREFLEVELTC")->GetValue(), "0.001");
  EXPECT_EQ(text("ID_TIMEVIEWBUFFERLENGTHTC")->GetValue(), "60");
  EXPECT_EQ(text("ID_FFTLOWFREQROWSZEROEDTC")->GetValue(), "25");
  EXPECT_EQ(text("ID_MAXHZTC")->GetValue(), "2500");
  EXPECT_EQ(text("ID_TREECTRL1")->GetValue(), "100");
  EXPECT_EQ(combo("ID_FFTSPECTRUMRESCB")->GetValue(), "0.5");
  wxStaticText* lLabel = control<wxStaticText>("ID_FFTSPECTRUMRES_ST");
  EXPECT_EQ(lLabel->GetLabel(), "FFT Spectrum Resolution [Hz]:");
  EXPECT_GE(lLabel->GetSize().x, lLabel->GetBestSize().x);  // not cut
  // GetRight() is the last pixel inside the label, so one more is taken off to get the free pixels
  // between the two. A label ending at 109 with the combo box at 118 gives 118 - 109 - 1 = 8.
  EXPECT_EQ(combo("ID_FFTSPECTRUMRESCB")->GetPosition().x - lLabel->GetRect().GetRight() - 1, 8);
  EXPECT_EQ(control<wxStaticText>("ID_DB_REF_LEV_ST")->GetLabel(),
            wxString::FromUTF8("Decibel Reference Level [m/s²]:"));
  EXPECT_EQ(control<FlatColorWnd>("ID_BACKCOLORFCW")->getColour(), wxColour(0, 0, 0));
  // The check box and its label exist in the layout but are hidden; control() still finds them, as
  // it looks them up by id and not by visibility.
  EXPECT_FALSE(control<wxCheckBox>("ID_ENABLESOFTAPCB")->IsShown());
  EXPECT_FALSE(control<wxCheckBox>("ID_ENABLESOFTAPCB")->IsEnabled());
  EXPECT_FALSE(control<wxStaticText>("wxENABLESOFTAP_ST")->IsShown());
  shot("english");
}

TEST_F(GlobalSettings, StoredWeightsSelectTheirAveragingItem) {
  struct Case {
    float mWeight;
    int mIndex;
  };
  // 0 and values above 1 (or averaging beyond the list) select nothing.
  const Case lCases[] = {{1.0f, 0}, {0.25f, 3}, {0.3f, 2}, {0.1f, 9}, {0.0f, -1}, {1.5f, -1}, {0.01f, -1}};
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(rCase.mWeight);
    bag().set(GlobalSetting::sLastSpectrumWeight, rCase.mWeight);
    open();
    // open() has only brought the new weight into the dialog's members, so a second showing is
    // needed to see it in the combo box.
    mDialog->Hide();
    mDialog->Show(true);  // the transfer to the window comes with the showing
    EXPECT_EQ(combo("ID_LASTSPECTRUMWEIGHTCB")->GetSelection(), rCase.mIndex);
  }
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  click("ID_APPLYBT");  // no selection: the transfer fails
  // Still the weight of the last case: the refused Apply wrote nothing over it.
  EXPECT_FLOAT_EQ(bag().get<float>(GlobalSetting::sLastSpectrumWeight, -1.0f), 0.01f);
  // The way back from index to weight: index 4 is the fifth item, 5 averages, and 1 / 5 = 0.2.
  combo("ID_LASTSPECTRUMWEIGHTCB")->SetSelection(4);
  click("ID_OKBT");
  EXPECT_FLOAT_EQ(bag().get<float>(GlobalSetting::sLastSpectrumWeight, -1.0f), 0.2f);
  EXPECT_FALSE(mDialog->IsShown());
}

TEST_F(GlobalSettings, ApplyAndOkWriteEverySetting) {
  open();
  choose("ID_SPECTRUMYSCALETYPE2CB", "LOGARITHMIC");
  choose("ID_SPECTRUMXMEASUREMENTUNITCB", "RPM");
  choose("ID_WINMAGCORRTYPECB", "Energy");
  choose("ID_FFTSPECTRUMPEAKMODECB", "pk-pk");
  choose("ID_FFTSPECTRUMRESCB", "0.25");
  // ChangeValue() sends no text event and does not move the focus, so the text stays exactly as
  // given until Apply reads it.
  text("ID_DBREFLEVELTC")->ChangeValue("0.01");
  text("ID_FFTLOWFREQROWSZEROEDTC")->ChangeValue("40");
  text("ID_TIMEVIEWBUFFERLENGTHTC")->ChangeValue("300");
  text("ID_MAXHZTC")->ChangeValue("2000");
  // The ids of the following fields do not tell their meaning: ID_TREECTRL1 is the oscilloscope's
  // X scale, ID_TEXTCTRL2 its Y scale and ID_TEXTCTRL1 its Y offset. ID_TEXTCTRL6 is the
  // spectrum's minimum frequency, ID_TEXTCTRL8 and ID_TEXTCTRL9 are its minimum and maximum
  // magnitude.
  text("ID_TREECTRL1")->ChangeValue("250");
  text("ID_TEXTCTRL2")->ChangeValue("2.5");
  text("ID_TEXTCTRL1")->ChangeValue("-1");
  text("ID_TEXTCTRL6")->ChangeValue("10");
  text("ID_TEXTCTRL8")->ChangeValue("0.5");
  text("ID_TEXTCTRL9")->ChangeValue("20");
  click("ID_APPLYBT");
  // Apply writes and leaves the dialog up; OK, further down, writes and hides it.
  EXPECT_TRUE(mDialog->IsShown());
  EXPECT_EQ(settings().getSpectrumYScaleType(), kvo::YScaleType::sLogarithmic);
  EXPECT_EQ(settings().getSpectrumXMeasurementUnit(), kvo::SpectrumXMeasurementUnit::sRPM);
  EXPECT_EQ(settings().getWinMagCorrectionType(), kvo::WinMagCorrectionType::sEnergy);
  EXPECT_EQ(bag().get<kvo::PeakModeType>(GlobalSetting::sFFTSpectrumPeakMode, kvo::PeakModeType()),
            kvo::PeakModeType::sPkPk);
  // The fallback given to get() differs from the expected value, here and in the lines below, so
  // an entry that is missing fails the test instead of passing by chance.
  EXPECT_FLOAT_EQ(bag().get<float>(GlobalSetting::sFFTSpectrumResolution, 0.0f), 0.25f);
  EXPECT_FLOAT_EQ(bag().get<float>(GlobalSetting::sDecibelReferenceLevel, 0.0f), 0.01f);
  EXPECT_EQ(bag().get<unsigned int>(GlobalSetting::sFFTLowFrequenciesRowsZeroed, 0u), 40u);
  EXPECT_EQ(bag().get<unsigned int>(GlobalSetting::sTimeViewBufferLength, 0u), 300u);
  EXPECT_DOUBLE_EQ(settings().getSpectrumMaxHz(), 2000.0);
  EXPECT_DOUBLE_EQ(settings().getOscilloscopeXScale(), 250.0);
  EXPECT_DOUBLE_EQ(settings().getOscilloscopeYScale(), 2.5);
  EXPECT_DOUBLE_EQ(settings().getOscilloscopeYOffset(), -1.0);
  EXPECT_DOUBLE_EQ(settings().getSpectrumMinHz(), 10.0);
  EXPECT_DOUBLE_EQ(settings().getSpectrumMinMag(), 0.5);
  EXPECT_DOUBLE_EQ(settings().getSpectrumMaxMag(), 20.0);
  EXPECT_FALSE(settings().isSoftAPEnabled());

  // One more change after Apply, so that the value found afterwards can only come from OK.
  text("ID_MAXHZTC")->ChangeValue("2500");
  click("ID_OKBT");
  EXPECT_FALSE(mDialog->IsShown());
  EXPECT_DOUBLE_EQ(settings().getSpectrumMaxHz(), 2500.0);
  // Showing again shows the stored values.
  open();
  EXPECT_EQ(combo("ID_WINMAGCORRTYPECB")->GetValue(), "Energy");
  EXPECT_EQ(combo("ID_FFTSPECTRUMRESCB")->GetValue(), "0.25");
  // A value changed elsewhere reaches the members at this showing and the
  // controls at the next one.
  bag().set(GlobalSetting::sDecibelReferenceLevel, 0.0001f);
  open();
  mDialog->Hide();
  open();
  // The control shows a shortened number: the stored float 0.0001 appears as 1e-4.
  EXPECT_EQ(text("ID_DBREFLEVELTC")->GetValue(), "1e-4");
}

// Each case spoils one field and tries both Apply and OK. Both must show the same message, keep
// the dialog open and leave the settings alone, including a valid change made beside the bad
// entry.
TEST_F(GlobalSettings, RefusedEntriesNameTheirFieldAndWriteNothing) {
  struct Case {
    const char* mField;
    const char* mText;
    const char* mMessage;
  };
  // Out of bounds (a decibel reference of 0 or less, a negative frequency,
  // more zeroed rows than half the FFT length), texts the numeric filter
  // passes but no number reads wholly, whole numbers with a sign, a point,
  // an exponent or trailing text, scales a view cannot draw, and a
  // magnitude range upside down.
  const Case lCases[] = {
      {"ID_TIMEVIEWBUFFERLENGTHTC", "0", "\"Time view buffer [s]\" must be a whole number from 1 to 300."},
      {"ID_TIMEVIEWBUFFERLENGTHTC", "301", "\"Time view buffer [s]\" must be a whole number from 1 to 300."},
      {"ID_TIMEVIEWBUFFERLENGTHTC", "", "\"Time view buffer [s]\" must be a whole number from 1 to 300."},
      {"ID_MAXHZTC", "2501", "\"Maximum frequency [Hz]\" must be a number from 0 to 2500."},
      {"ID_MAXHZTC", "99999", "\"Maximum frequency [Hz]\" must be a number from 0 to 2500."},
      {"ID_DBREFLEVELTC", "", "\"Decibel Reference Level\" must be a number greater than 0 and at most 1000."},
      {"ID_DBREFLEVELTC", ".", "\"Decibel Reference Level\" must be a number greater than 0 and at most 1000."},
      {"ID_DBREFLEVELTC", "-5", "\"Decibel Reference Level\" must be a number greater than 0 and at most 1000."},
      {"ID_TEXTCTRL6", "-5", "\"Spectrum minimum frequency [Hz]\" must be a number of at least 0."},
      {"ID_FFTLOWFREQROWSZEROEDTC", "8193", "\"Zeroed low-frequency rows\" must be a whole number from 0 to 8192."},
      {"ID_FFTLOWFREQROWSZEROEDTC", "-", "\"Zeroed low-frequency rows\" must be a whole number from 0 to 8192."},
      {"ID_FFTLOWFREQROWSZEROEDTC", "-1", "\"Zeroed low-frequency rows\" must be a whole number from 0 to 8192."},
      {"ID_FFTLOWFREQROWSZEROEDTC", "2.5", "\"Zeroed low-frequency rows\" must be a whole number from 0 to 8192."},
      {"ID_FFTLOWFREQROWSZEROEDTC", "2.5e3", "\"Zeroed low-frequency rows\" must be a whole number from 0 to 8192."},
      {"ID_FFTLOWFREQROWSZEROEDTC", "12abc", "\"Zeroed low-frequency rows\" must be a whole number from 0 to 8192."},
      {"ID_FFTLOWFREQROWSZEROEDTC", "4294967296", "\"Zeroed low-frequency rows\" must be a whole number from 0 to 8192."},
      {"ID_TIMEVIEWBUFFERLENGTHTC", "2.5", "\"Time view buffer [s]\" must be a whole number from 1 to 300."},
      {"ID_TIMEVIEWBUFFERLENGTHTC", "2.5e3", "\"Time view buffer [s]\" must be a whole number from 1 to 300."},
      {"ID_TIMEVIEWBUFFERLENGTHTC", "12abc", "\"Time view buffer [s]\" must be a whole number from 1 to 300."},
      {"ID_TIMEVIEWBUFFERLENGTHTC", "-1", "\"Time view buffer [s]\" must be a whole number from 1 to 300."},
      {"ID_TREECTRL1", "0", "\"Oscilloscope X scale\" must be a number greater than 0 and at most 500000."},
      {"ID_TREECTRL1", "-5", "\"Oscilloscope X scale\" must be a number greater than 0 and at most 500000."},
      {"ID_TREECTRL1", "1e9", "\"Oscilloscope X scale\" must be a number greater than 0 and at most 500000."},
      {"ID_TEXTCTRL2", "0", "\"Oscilloscope Y scale\" must be a number greater than 0 and at most 1000."},
      {"ID_TEXTCTRL2", "-5", "\"Oscilloscope Y scale\" must be a number greater than 0 and at most 1000."},
      {"ID_TEXTCTRL2", "1e999", "\"Oscilloscope Y scale\" must be a number greater than 0 and at most 1000."},
      {"ID_TEXTCTRL1", "1e9", "\"Oscilloscope Y offset\" must be a number from -10000 to 10000."},
      {"ID_TEXTCTRL1", "-10001", "\"Oscilloscope Y offset\" must be a number from -10000 to 10000."},
      {"ID_TREECTRL1", "e", "\"Oscilloscope X scale\" must be a number greater than 0 and at most 500000."},
      {"ID_TEXTCTRL8", "30", "\"Spectrum minimum magnitude\" must not be greater than \"Spectrum maximum magnitude\"."},
      {"ID_TEXTCTRL9", "-1", "\"Spectrum minimum magnitude\" must not be greater than \"Spectrum maximum magnitude\"."},
  };
  open();
  const double lMinMag = settings().getSpectrumMinMag(), lMaxMag = settings().getSpectrumMaxMag();
  // The two magnitude cases at the end of the table each edit one side of the range, so they rely
  // on the stored other side: a minimum of 30 has to exceed the maximum, and a maximum of -1 has
  // to lie below the minimum.
  ASSERT_LT(lMaxMag, 30.0);
  ASSERT_GT(lMinMag, -1.0);
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(testing::Message() << rCase.mField << " '" << rCase.mText << "'");
    mDialog->Show(true);
    // A valid change next to the refused one. If the dialog wrote field by field until it met the
    // error, this could reach the settings, and the check for sAmplitude below would fail.
    choose("ID_WINMAGCORRTYPECB", "Energy");
    text(rCase.mField)->ChangeValue(rCase.mText);
    guitest::ScriptedDialogs lDialogs;
    // One answer for the box of Apply and one for the box of OK.
    lDialogs.answerMessageBox(wxOK);
    lDialogs.answerMessageBox(wxOK);
    click("ID_APPLYBT");
    click("ID_OKBT");
    // Two clicks, two boxes: a refusal shows a single box per attempt.
    ASSERT_EQ(lDialogs.calls().size(), 2u);
    for (const guitest::DialogCall& rCall : lDialogs.calls()) {
      EXPECT_EQ(rCall.mText, rCase.mMessage);
      EXPECT_EQ(rCall.mCaption, "Error");
      EXPECT_EQ(rCall.mStyle, wxOK | wxICON_ERROR);
    }
    EXPECT_TRUE(mDialog->IsShown());
    EXPECT_EQ(settings().getWinMagCorrectionType(), kvo::WinMagCorrectionType::sAmplitude);
    EXPECT_DOUBLE_EQ(settings().getSpectrumMinMag(), lMinMag);
    EXPECT_DOUBLE_EQ(settings().getSpectrumMaxMag(), lMaxMag);
    mDialog->Hide();
    // Loads the members from the unchanged settings, so the Show() of the next pass fills the
    // controls with valid values again.
    mDialog->updateFromGlobalSettings();
    // These two fields are put back by hand as well; a refused text left in one of them would make
    // the next case fail on the wrong field.
    text("ID_TIMEVIEWBUFFERLENGTHTC")->ChangeValue("60");
    text("ID_MAXHZTC")->ChangeValue("2500");
  }
  // After all the cases the defaults still stand, which also covers the fields not checked inside
  // the loop.
  EXPECT_EQ(bag().get<unsigned int>(GlobalSetting::sFFTLowFrequenciesRowsZeroed, 0u), 25u);
  EXPECT_EQ(bag().get<unsigned int>(GlobalSetting::sTimeViewBufferLength, 0u), 60u);
  EXPECT_DOUBLE_EQ(settings().getOscilloscopeXScale(), 100.0);
  EXPECT_DOUBLE_EQ(settings().getOscilloscopeYScale(), 5.0);
  EXPECT_DOUBLE_EQ(settings().getOscilloscopeYOffset(), 0.0);
  // A minimum equal to the maximum is a range.
  mDialog->Show(true);
  // The range check refuses a minimum greater than the maximum, not one equal to it, so 20 to 20
  // is stored.
  text("ID_TEXTCTRL8")->ChangeValue("20");
  text("ID_TEXTCTRL9")->ChangeValue("20");
  click("ID_APPLYBT");
  EXPECT_DOUBLE_EQ(settings().getSpectrumMinMag(), 20.0);
  EXPECT_DOUBLE_EQ(settings().getSpectrumMaxMag(), 20.0);
}

// The upper bound follows the resolution. 8192 / 0.125 = 65536, half of it 32768. 8192 / 5 =
// 1638.4 goes to 2048, half 1024. 5 RPM are 5 / 60 Hz, which gives 98304; that lies midway between
// 65536 and 131072 and goes to the larger, half 65536. The default of 0.5 Hz gives 16384 and so
// the bound 8192 in the refusals of the test above.
TEST_F(GlobalSettings, ZeroedRowsReachHalfTheFFTLengthOfTheChosenResolution) {
  struct Case {
    const char* mUnit;
    const char* mResolution;
    const char* mRows;  // half the FFT length: stored
    const char* mMore;  // one row more: refused
  };
  // 8192 samples per second over the resolution in Hz (RPM / 60), to the
  // nearest power of two.
  const Case lCases[] = {{"Hz", "0.125", "32768", "32769"}, {"Hz", "5", "1024", "1025"}, {"RPM", "5", "65536", "65537"}};
  open();
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(testing::Message() << rCase.mUnit << " " << rCase.mResolution);
    choose("ID_SPECTRUMXMEASUREMENTUNITCB", rCase.mUnit);
    choose("ID_FFTSPECTRUMRESCB", rCase.mResolution);
    // The settings still hold the previous case's unit and resolution at this point, so the
    // refusal shows that the bound is taken from the combo boxes as they stand, not from what is
    // stored.
    text("ID_FFTLOWFREQROWSZEROEDTC")->ChangeValue(rCase.mMore);
    {
      // Answers are scripted for the refused Apply alone; the accepted one after this block needs
      // no box.
      guitest::ScriptedDialogs lDialogs;
      lDialogs.answerMessageBox(wxOK);
      click("ID_APPLYBT");
      ASSERT_EQ(lDialogs.calls().size(), 1u);
      EXPECT_EQ(lDialogs.calls()[0].mText, wxString("\"Zeroed low-frequency rows\" must be a whole number from 0 to ") +
                                               rCase.mRows + ".");
    }
    text("ID_FFTLOWFREQROWSZEROEDTC")->ChangeValue(rCase.mRows);
    click("ID_APPLYBT");
    // Compared as text because mRows also serves as the number in the message and as the entry
    // typed.
    EXPECT_EQ(wxString::Format("%u", bag().get<unsigned int>(GlobalSetting::sFFTLowFrequenciesRowsZeroed, 0u)),
              rCase.mRows);
  }
}

TEST_F(GlobalSettings, GermanRefusalNamesTheGermanField) {
  wxLocale lLocale;
  // The locale and its catalog must be in place before open() builds the dialog, whose texts are
  // translated as it is made.
  ASSERT_TRUE(lLocale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
  wxLocale::AddCatalogLookupPathPrefix("de");
  ASSERT_TRUE(lLocale.AddCatalog("qmanalyzer_de"));
  open();
  // One above the upper bound of 300, the same case as in the English table.
  text("ID_TIMEVIEWBUFFERLENGTHTC")->ChangeValue("301");
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  click("ID_APPLYBT");
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText,
            wxString::FromUTF8("\xe2\x80\x9ePuffer der Zeitansicht [s]\xe2\x80\x9c muss eine ganze Zahl von 1 bis 300 sein."));
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Fehler");
  mDialog->Destroy();  // its texts belong to this locale
  // Keeps TearDown() from destroying the dialog a second time.
  mDialog = nullptr;
}

TEST_F(GlobalSettings, ClampsAreVisibleInTheFields) {
  open();
  // Enter (or leaving the field) clamps to the bound in the field itself.
  wxTextCtrl* lMaxHz = text("ID_MAXHZTC");
  // Typing goes to the focused field, and with everything selected it replaces the old number
  // instead of adding to it.
  lMaxHz->SetFocus();
  lMaxHz->SelectAll();
  guitest::typeInto(lMaxHz, "99999");
  // Leaving the field is what triggers the clamp, here from 99999 to 2500. The refusal test sets
  // its texts with ChangeValue() and never leaves the field, which is why 99999 gets as far as
  // Apply there.
  guitest::sendFocus(lMaxHz, false);
  EXPECT_EQ(lMaxHz->GetValue(), "2500");
  // After Apply the fields read directly show what was stored.
  lMaxHz->ChangeValue(" 2000 ");
  // The leading zero does not make the number octal: 0120 is stored as 120, not 80. The field is
  // then rewritten without the zero, as " 2000 " loses its spaces.
  text("ID_TIMEVIEWBUFFERLENGTHTC")->ChangeValue("0120");
  click("ID_APPLYBT");
  EXPECT_DOUBLE_EQ(settings().getSpectrumMaxHz(), 2000.0);
  EXPECT_EQ(lMaxHz->GetValue(), "2000");
  EXPECT_EQ(bag().get<unsigned int>(GlobalSetting::sTimeViewBufferLength, 0u), 120u);
  EXPECT_EQ(text("ID_TIMEVIEWBUFFERLENGTHTC")->GetValue(), "120");
}

TEST_F(GlobalSettings, UntouchedOptionalValuesAndUnknownPeakModesStayAsStored) {
  // More digits than the field displays. It shows 1.235, and writing that back on Apply would lose
  // precision although nobody touched the field.
  settings().setOscilloscopeXScale(1.23456);
  settings().setSpectrumMaxMag(0.000123);
  bag().set(GlobalSetting::sFFTSpectrumPeakMode, kvo::PeakModeType::sPeak);
  open();
  EXPECT_EQ(text("ID_TREECTRL1")->GetValue(), "1.235");
  // With no item selected there is nothing to write, so the stored peak mode has to survive Apply.
  combo("ID_FFTSPECTRUMPEAKMODECB")->SetSelection(wxNOT_FOUND);
  // One real edit, to show that Apply did write and that the other values were kept on purpose.
  text("ID_TEXTCTRL2")->ChangeValue("7");
  click("ID_APPLYBT");
  EXPECT_DOUBLE_EQ(settings().getOscilloscopeXScale(), 1.23456);
  EXPECT_DOUBLE_EQ(settings().getSpectrumMaxMag(), 0.000123);
  EXPECT_DOUBLE_EQ(settings().getOscilloscopeYScale(), 7.0);
  EXPECT_EQ(bag().get<kvo::PeakModeType>(GlobalSetting::sFFTSpectrumPeakMode, kvo::PeakModeType()),
            kvo::PeakModeType::sPeak);
}

TEST_F(GlobalSettings, ColourChoiceChangesOnlyTheSwatch) {
  open();
  FlatColorWnd* lSwatch = control<FlatColorWnd>("ID_FORECOLORFCW");
  // Taken before any choice, as the reference for what the settings hold until Apply.
  const wxColour lStored = lSwatch->getColour();
  ColourRecorder lDialogs;
  // The answer has to be queued before the click, since the colour dialog is asked for while the
  // click is being handled.
  lDialogs.answerColourDialog(wxColour(255, 0, 0));
  click("ID_SELECTFORECOLORBT");
  EXPECT_EQ(lSwatch->getColour(), wxColour(255, 0, 0));
  EXPECT_EQ(lDialogs.mInitial, lStored);
  EXPECT_EQ(lDialogs.mCustom5, wxColour(80, 80, 80));
  EXPECT_TRUE(lDialogs.mFull);
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Choose the colour");
  // Opened again with the stored colour; a cancelled choice leaves the swatch.
  lDialogs.answerColourDialog(wxColour());
  click("ID_SELECTFORECOLORBT");
  // The swatch is red by now, but the dialog starts from the stored colour: a choice does not
  // count as stored until Apply or OK.
  EXPECT_EQ(lDialogs.mInitial, lStored);
  EXPECT_EQ(lSwatch->getColour(), wxColour(255, 0, 0));
  click("ID_CANCELBT");
  EXPECT_FALSE(mDialog->IsShown());
  // ColourPair turns the colour held by the settings into a wxColour, so that both sides can be
  // compared.
  EXPECT_EQ(ColourPair(settings().getForegroundColor()).mWxColour, lStored);
  open();
  // Showing the dialog again discards the red left over from the cancelled visit.
  EXPECT_EQ(lSwatch->getColour(), lStored);
  // Apply after a choice stores it.
  lDialogs.answerColourDialog(wxColour(0, 0, 255));
  click("ID_SELECTBACKCOLORBT");
  click("ID_APPLYBT");
  // The background colour this time, so both colour buttons are exercised.
  EXPECT_EQ(ColourPair(settings().getBackgroundColor()).mWxColour, wxColour(0, 0, 255));
}

TEST_F(GlobalSettings, CloseAndEscapeHideWithoutWriting) {
  open();
  text("ID_TIMEVIEWBUFFERLENGTHTC")->ChangeValue("120");
  // True means the close was not vetoed. The dialog hides rather than being deleted, which lets
  // the test go on using mDialog.
  EXPECT_TRUE(mDialog->Close());
  guitest::pump(20);
  EXPECT_FALSE(mDialog->IsShown());
  EXPECT_FALSE(mDialog->IsBeingDeleted());
  // The default is still stored; the 120 typed before closing was dropped.
  EXPECT_EQ(bag().get<unsigned int>(GlobalSetting::sTimeViewBufferLength, 0u), 60u);
  open();
  EXPECT_EQ(mDialog->GetEscapeId(), XRCID("ID_CANCELBT"));
  wxKeyEvent lEscape(wxEVT_CHAR_HOOK);
  lEscape.m_keyCode = WXK_ESCAPE;
  // Names a text field as the source, as when Escape is pressed while typing. The dialog has to
  // treat it as Cancel all the same.
  lEscape.SetEventObject(text("ID_DBREFLEVELTC"));
  mDialog->GetEventHandler()->ProcessEvent(lEscape);
  guitest::pump(20);
  EXPECT_FALSE(mDialog->IsShown());
  EXPECT_EQ(bag().get<unsigned int>(GlobalSetting::sTimeViewBufferLength, 0u), 60u);
}

// The lists show translated items, while the settings hold values that do not depend on the
// language. Choosing "Energie" must store the same sEnergy as "Energy" does in English, and
// "U/min" the same sRPM as "RPM".
TEST_F(GlobalSettings, GermanListsReachTheSettings) {
  wxLocale lLocale;
  ASSERT_TRUE(lLocale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
  wxLocale::AddCatalogLookupPathPrefix("de");
  ASSERT_TRUE(lLocale.AddCatalog("qmanalyzer_de"));
  open();
  EXPECT_EQ(combo("ID_SPECTRUMYSCALETYPE2CB")->GetValue(), "Linear");
  EXPECT_EQ(combo("ID_WINMAGCORRTYPECB")->GetValue(), "Amplitude");
  // The German name of the default that the English list shows as "rms".
  EXPECT_EQ(combo("ID_FFTSPECTRUMPEAKMODECB")->GetValue(), "Effektivwert");
  EXPECT_EQ(control<wxStaticText>("ID_FFTSPECTRUMRES_ST")->GetLabel(), wxString::FromUTF8("FFT-Auflösung [Hz]:"));
  choose("ID_SPECTRUMYSCALETYPE2CB", "Logarithmisch");
  choose("ID_WINMAGCORRTYPECB", "Energie");
  choose("ID_FFTSPECTRUMPEAKMODECB", "Spitze");
  choose("ID_SPECTRUMXMEASUREMENTUNITCB", "U/min");
  text("ID_DBREFLEVELTC")->ChangeValue("0.02");
  click("ID_OKBT");
  EXPECT_FALSE(mDialog->IsShown());
  EXPECT_EQ(settings().getSpectrumYScaleType(), kvo::YScaleType::sLogarithmic);
  EXPECT_EQ(settings().getWinMagCorrectionType(), kvo::WinMagCorrectionType::sEnergy);
  EXPECT_EQ(bag().get<kvo::PeakModeType>(GlobalSetting::sFFTSpectrumPeakMode, kvo::PeakModeType()),
            kvo::PeakModeType::sPeak);
  EXPECT_EQ(settings().getSpectrumXMeasurementUnit(), kvo::SpectrumXMeasurementUnit::sRPM);
  // The entry was typed with a decimal point, which the field also accepts under the German
  // locale.
  EXPECT_FLOAT_EQ(bag().get<float>(GlobalSetting::sDecibelReferenceLevel, 0.0f), 0.02f);
  mDialog->Destroy();  // its texts belong to this locale
  // TearDown() runs after the local locale object is gone, so the dialog has to be given up here.
  mDialog = nullptr;
}

}  // namespace
