// Validators, value keepers and the colour swatch on real controls: the
// swatch made from a resource node, the four value validators, the number
// validator's Enter clamp (one Enter per edit), the keepers, and the texts
// of the German catalogue.
#include "wxcomponents/widgets/comboboxvalidator.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/flatcolorwnd.h"
#include "wxcomponents/widgets/numbervalidator.h"
#include "wxcomponents/widgets/textctrleventhandler.h"
#include "wxcomponents/shell/valuevalidators.h"
#include "wxcomponents/spectrum/spectrumlabels.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <memory>
#include <vector>

namespace {

// Moves values between program variables and real controls and checks both sides after each step.
// The value validators hold a pointer to the variable, so a test changes one side, calls
// TransferToWindow or TransferFromWindow, and reads the other. NumberField puts a validator and
// the event handler on the same field, where an Enter is checked and clamped before the panel
// records it. The keepers write in the opposite direction, from program to control, and must
// respect an open edit. The catalogue test runs under a German locale that lasts as long as its
// wxLocale object.
const char* sLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="ID_TEST_SWATCHES">
    <object class="wxBoxSizer">
      <orient>wxHORIZONTAL</orient>
      <object class="sizeritem"><border>8</border><flag>wxALL</flag>
        <object class="FlatColorWnd" name="ID_TEST_SWATCH"><size>80,50</size></object>
      </object>
      <object class="sizeritem"><border>8</border><flag>wxALL</flag>
        <object class="FlatColorWnd" name="ID_TEST_RED"><size>80,50</size><tooltip>red</tooltip></object>
      </object>
    </object>
  </object>
</resource>
)";

// The swatch layout, written and loaded once per program.
bool loadTestLayout() {
  // Set by a successful load alone, so a failed attempt is repeated by the next caller, while
  // later calls don't load the same resources twice.
  static bool sLoaded = false;
  if (sLoaded) return true;
  wxFFile lFile("validators_test.xrc", "w");
  if (!lFile.IsOpened() || !lFile.Write(sLayout)) return false;
  // Closing flushes the buffered text to disk; without it the loader could read an incomplete
  // file.
  lFile.Close();
  sLoaded = wxXmlResource::Get()->Load("validators_test.xrc");
  return sLoaded;
}

TEST(FlatColorWnd, MadeFromTheResourceFilePaintsBlackThenItsColour) {
  ASSERT_TRUE(loadTestLayout());
  guitest::TestFrame lFrame(wxSize(240, 80));
  wxPanel* lPanel = wxXmlResource::Get()->LoadPanel(lFrame.client(), "ID_TEST_SWATCHES");
  ASSERT_NE(lPanel, nullptr);
  lFrame.client()->GetSizer()->Add(lPanel, 1, wxEXPAND);
  ASSERT_TRUE(guitest::holdsControls(lPanel, {{"ID_TEST_SWATCH", CLASSINFO(FlatColorWnd)},
                                              {"ID_TEST_RED", CLASSINFO(FlatColorWnd)}}));
  auto* lSwatch = XRCCTRL(*lPanel, "ID_TEST_SWATCH", FlatColorWnd);
  auto* lRed = XRCCTRL(*lPanel, "ID_TEST_RED", FlatColorWnd);
  EXPECT_EQ(lSwatch->GetName(), "panel");
  // Masking out the border bits leaves the other style flags, so this fails if, for instance,
  // wxTAB_TRAVERSAL is set, which wxPanel has by default.
  EXPECT_EQ(lSwatch->GetWindowStyleFlag() & ~wxBORDER_MASK, 0);
  EXPECT_EQ(lRed->GetToolTipText(), "red");
  EXPECT_FALSE(lSwatch->AcceptsFocus());
  // This swatch is given no colour at all and holds an invalid one, yet the screenshot below must
  // show it in black.
  EXPECT_FALSE(lSwatch->getColour().IsOk());
  lRed->setColour(*wxRED);
  ASSERT_TRUE(lFrame.showAndWait());
  // Refresh only marks the window for repainting; the paint event runs while the events are
  // pumped, so the grab has to come after that.
  lRed->Refresh(false);
  guitest::pump(100);
  const wxImage lShot = guitest::grabWindow(lPanel);
  guitest::saveScreenshot(lShot, "swatches");
  const wxRect lBlackArea = lSwatch->GetRect(), lRedArea = lRed->GetRect();
  EXPECT_EQ(lBlackArea.GetSize(), wxSize(80, 50));
  // All 80 * 50 = 4000 pixels have to match within a tolerance of 2, so a border line or an
  // unpainted edge would fail.
  EXPECT_EQ(guitest::countColour(lShot, lBlackArea, *wxBLACK, 2), 80 * 50);
  EXPECT_EQ(guitest::countColour(lShot, lRedArea, *wxRED, 2), 80 * 50);
  // Nothing outside the swatches: the gap between them shows the panel.
  const wxColour lBackground = guitest::pixel(lShot, lShot.GetWidth() - 2, 2);
  // Both points lie in the gap between the swatches, which is 16 pixels wide because each sizer
  // item has a border of 8.
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lShot, lRedArea.x - 2, lRedArea.y), lBackground, 2));
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lShot, lBlackArea.GetRight() + 2, lBlackArea.y), lBackground, 2));

  // Made in two steps and without a size, so the 20 by 20 comes from the class and not from a size
  // tag in the resource.
  FlatColorWnd lFresh;
  ASSERT_TRUE(lFresh.Create(lFrame.client(), wxID_ANY));
  EXPECT_EQ(lFresh.GetBestSize(), wxSize(20, 20));
}

TEST(FlatColorWnd, ColorRoundTripIsOpaqueAndUnnamed) {
  FlatColorWnd lSwatch;
  // The name and the alpha of 128 are lost on the way through the swatch. What survives are the
  // three channels, which come back as fractions, for example 10 / 255.
  lSwatch.setColor(kvo::Color(L"BLACK", 10, 20, 30, 128));
  EXPECT_EQ(lSwatch.getColour(), wxColour(10, 20, 30, 255));
  const kvo::Color lBack = lSwatch.getColor();
  EXPECT_EQ(lBack.mName, L"unnamed");
  EXPECT_EQ(lBack.mAlpha, 1.0f);
  EXPECT_FLOAT_EQ(lBack.mRed, 10 / 255.0f);
  EXPECT_FLOAT_EQ(lBack.mBlue, 30 / 255.0f);
}

// Holds one control for each kind of value. The controls are children of the frame's client panel,
// which deletes them, so the raw pointers are good for as long as mFrame lives. Validators built
// as local objects are attached with SetWindow, which tells them their control without handing
// them over to it.
class Validators : public ::testing::Test {
 protected:
  Validators() : mFrame(wxSize(300, 200)) {
    mSwatch = new FlatColorWnd;
    mSwatch->Create(mFrame.client(), wxID_ANY);
    mText = new wxTextCtrl(mFrame.client(), wxID_ANY, "", wxPoint(0, 40), wxSize(120, -1), wxTE_PROCESS_ENTER);
    // The entry "third" belongs to no scale type. It serves as a text that is in the list and must
    // still be refused.
    const wxString lChoices[] = {"LINEAR", "LOGARITHMIC", "third"};
    mCombo = new wxComboBox(mFrame.client(), wxID_ANY, "", wxPoint(0, 80), wxDefaultSize, 3, lChoices);
    const wxString lUnits[] = {spectrumXMeasurementUnitLabel(kvo::SpectrumXMeasurementUnit::sRPM),
                               spectrumXMeasurementUnitLabel(kvo::SpectrumXMeasurementUnit::sHz)};
    mUnits = new wxComboBox(mFrame.client(), wxID_ANY, "", wxPoint(0, 120), wxDefaultSize, 2, lUnits);
  }

  guitest::TestFrame mFrame;
  FlatColorWnd* mSwatch;
  wxTextCtrl* mText;
  wxComboBox* mCombo;
  wxComboBox* mUnits;
};

TEST_F(Validators, ColorValidatorMovesTheColourBothWays) {
  kvo::Color lColor(L"ORANGE", 255, 128, 0, 51);
  ColorValidator lValidator(&lColor);
  lValidator.SetWindow(mSwatch);
  EXPECT_TRUE(lValidator.Validate(nullptr));
  EXPECT_TRUE(lValidator.TransferToWindow());
  EXPECT_EQ(mSwatch->getColour(), wxColour(255, 128, 0));
  mSwatch->setColour(wxColour(0, 51, 255));
  EXPECT_TRUE(lValidator.TransferFromWindow());
  EXPECT_EQ(lColor.mName, L"unnamed");
  // The swatch's green of 51 gives 51 / 255 = 0.2. The alpha the colour started with is replaced
  // by 1, since a swatch keeps no transparency.
  EXPECT_FLOAT_EQ(lColor.mGreen, 0.2f);
  EXPECT_EQ(lColor.mAlpha, 1.0f);

  // SetValidator stores a clone and not the object passed in, so a clone has to point to the same
  // variable. With a copy of its own, the program's value would not change when the dialog is
  // read.
  std::unique_ptr<wxValidator> lClone(static_cast<wxValidator*>(lValidator.Clone()));
  lClone->SetWindow(mSwatch);
  mSwatch->setColour(*wxRED);
  EXPECT_TRUE(lClone->TransferFromWindow());
  EXPECT_FLOAT_EQ(lColor.mRed, 1.0f);  // the clone writes the same value

  // With no variable bound, neither transfer has anything to work on and both must report failure.
  ColorValidator lUnbound;
  lUnbound.SetWindow(mSwatch);
  EXPECT_FALSE(lUnbound.TransferToWindow());
  EXPECT_FALSE(lUnbound.TransferFromWindow());
  // A text control is the wrong kind of window for this validator, and all three methods have to
  // notice that.
  ColorValidator lOnText(&lColor);
  lOnText.SetWindow(mText);
  EXPECT_FALSE(lOnText.Validate(nullptr));
  EXPECT_FALSE(lOnText.TransferToWindow());
  EXPECT_FALSE(lOnText.TransferFromWindow());
}

TEST_F(Validators, YScaleTypeByExactName) {
  kvo::YScaleType lType = kvo::YScaleType::sLogarithmic;
  YScaleTypeValidator lValidator(&lType);
  lValidator.SetWindow(mCombo);
  EXPECT_TRUE(lValidator.TransferToWindow());
  EXPECT_EQ(mCombo->GetValue(), "LOGARITHMIC");
  mCombo->SetValue("LINEAR");
  EXPECT_TRUE(lValidator.Validate(nullptr));
  EXPECT_TRUE(lValidator.TransferFromWindow());
  EXPECT_EQ(lType, kvo::YScaleType::sLinear);
  // Matching is case sensitive, and neither an empty text nor an unknown entry is accepted. The
  // type is set back to logarithmic before each text, so a refused transfer that still wrote
  // linear would be seen.
  for (const char* lText : {"linear", "Linear", "", "third"}) {
    SCOPED_TRACE(lText);
    lType = kvo::YScaleType::sLogarithmic;
    mCombo->SetValue(lText);
    EXPECT_FALSE(lValidator.Validate(nullptr));
    EXPECT_FALSE(lValidator.TransferFromWindow());
    EXPECT_EQ(lType, kvo::YScaleType::sLogarithmic);
  }
  YScaleTypeValidator lUnbound;
  lUnbound.SetWindow(mCombo);
  EXPECT_FALSE(lUnbound.TransferToWindow());
  EXPECT_FALSE(lUnbound.TransferFromWindow());
  YScaleTypeValidator lOnText(&lType);
  lOnText.SetWindow(mText);
  EXPECT_FALSE(lOnText.Validate(nullptr));
}

TEST_F(Validators, SpectrumXUnitByItsLabel) {
  kvo::SpectrumXMeasurementUnit lUnit = kvo::SpectrumXMeasurementUnit::sHz;
  SpectrumXMeasurementUnitValidator lValidator(&lUnit);
  lValidator.SetWindow(mUnits);
  EXPECT_TRUE(lValidator.TransferToWindow());
  EXPECT_EQ(mUnits->GetValue(), "Hz");
  // This unit is shown as an empty text, so writing it succeeds, but the empty text can't be read
  // back. The two directions are not symmetric here, and the refused read leaves the unit as it
  // was.
  lUnit = kvo::SpectrumXMeasurementUnit::sNone;
  EXPECT_TRUE(lValidator.TransferToWindow());
  EXPECT_EQ(mUnits->GetValue(), "");
  EXPECT_FALSE(lValidator.Validate(nullptr));
  EXPECT_FALSE(lValidator.TransferFromWindow());
  EXPECT_EQ(lUnit, kvo::SpectrumXMeasurementUnit::sNone);
  mUnits->SetValue("RPM");
  EXPECT_TRUE(lValidator.Validate(nullptr));
  EXPECT_TRUE(lValidator.TransferFromWindow());
  EXPECT_EQ(lUnit, kvo::SpectrumXMeasurementUnit::sRPM);
  SpectrumXMeasurementUnitValidator lUnbound;
  lUnbound.SetWindow(mUnits);
  EXPECT_FALSE(lUnbound.TransferToWindow());
  EXPECT_FALSE(lUnbound.TransferFromWindow());
}

TEST_F(Validators, ComboBoxSelectionRecord) {
  kvo::ComboBoxSelection lSelection{1, L"old"};
  kvo::ComboBoxValidator lValidator(&lSelection);
  lValidator.SetWindow(mCombo);
  mCombo->SetSelection(wxNOT_FOUND);
  // Having no selection passes Validate and is refused by the transfer, which leaves both the
  // index and the text of the record untouched.
  EXPECT_TRUE(lValidator.Validate(nullptr));
  EXPECT_FALSE(lValidator.TransferFromWindow());
  EXPECT_EQ(lSelection.mIndex, 1);
  EXPECT_EQ(lSelection.mText, L"old");
  mCombo->SetSelection(2);
  EXPECT_TRUE(lValidator.TransferFromWindow());
  EXPECT_EQ(lSelection.mIndex, 2);
  EXPECT_EQ(lSelection.mText, L"third");
  // The record now says index 1 but still has the text "third". Entry 1 is selected, so the index
  // decides when writing to the control.
  lSelection.mIndex = 1;
  EXPECT_TRUE(lValidator.TransferToWindow());
  EXPECT_EQ(mCombo->GetSelection(), 1);
  kvo::ComboBoxValidator lOnText(&lSelection);
  lOnText.SetWindow(mText);
  EXPECT_FALSE(lOnText.Validate(nullptr));
  EXPECT_FALSE(lOnText.TransferToWindow());
}

TEST_F(Validators, NumberValidatorValidatesWithinInclusiveBoundsInBothLocales) {
  // The control keeps a clone of this temporary, so the test has to fetch the control's own
  // instance to change its limits later.
  mText->SetValidator(NumberValidator(1, 100, false, "out of range", false));
  auto* lValidator = static_cast<NumberValidator*>(mText->GetValidator());
  struct Case {
    const char* mText;
    bool mValid, mTransfers;
  };
  // Range and readability are split between two methods. "abc" passes Validate, having no number
  // to compare, and fails the transfer; 100.5 and 0.99 fail Validate and pass the transfer. The
  // limits 1 and 100 themselves are valid.
  const Case lCases[] = {{"abc", true, false}, {"100", true, true},  {"100.5", false, true},
                         {"1", true, true},    {"0.99", false, true}, {"50", true, true}};
  for (bool lGerman : {false, true}) {
    // Lives for one round of the loop, and its destructor restores the locale from before. German
    // uses a decimal comma, yet texts such as "100.5" must give the same results in both rounds.
    std::unique_ptr<wxLocale> lLocale;
    if (lGerman) {
      lLocale.reset(new wxLocale);
      ASSERT_TRUE(lLocale->Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
    }
    for (const Case& rCase : lCases) {
      SCOPED_TRACE(testing::Message() << rCase.mText << (lGerman ? " de_DE" : " C"));
      mText->ChangeValue(rCase.mText);
      EXPECT_EQ(lValidator->Validate(nullptr), rCase.mValid);
      EXPECT_EQ(lValidator->TransferFromWindow(), rCase.mTransfers);
      EXPECT_TRUE(lValidator->TransferToWindow());
      // TransferToWindow reports success but leaves the text alone, so 100.5 is not rewritten to
      // 100 at this point.
      EXPECT_EQ(mText->GetValue(), rCase.mText);
    }
  }
  // 150 lies above the old maximum of 100 and below the new one, so it passes only if the change
  // takes effect at once.
  lValidator->setMaximum(200);
  mText->ChangeValue("150");
  EXPECT_TRUE(lValidator->Validate(nullptr));
  // The last argument selects how a value out of range is reported: with false Validate returns
  // false, with true it throws the message as a wxString. The field still holds 150, and this
  // validator's maximum is 100.
  NumberValidator lThrowing(1, 100, false, "out of range", true);
  lThrowing.SetWindow(mText);
  try {
    lThrowing.Validate(nullptr);
    FAIL() << "no exception";
  } catch (const wxString& rMessage) {
    EXPECT_EQ(rMessage, "out of range");
  }
}

// A field with the validator and the event handler, as the dialogs have it.
class NumberField : public ::testing::Test {
 protected:
  NumberField() : mFrame(wxSize(300, 80)) {
    mField = new wxTextCtrl(mFrame.client(), wxID_ANY, "", wxDefaultPosition, wxSize(160, -1), wxTE_PROCESS_ENTER);
    mField->SetValidator(NumberValidator(1, 100, false, wxEmptyString, false));
    mHandler = new TextCtrlEventHandler(mField, nullptr, 1);
    mField->PushEventHandler(mHandler);
    mFrame.client()->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& rEvent) { mEnters.push_back(rEvent.GetString()); });
  }
  // Must happen while the field still exists, so before mFrame is destroyed. The handler is
  // deleted by this call, and mHandler must not be used after it.
  ~NumberField() override { mField->PopEventHandler(true); }

  void userEnter() { guitest::sendTextEnter(mField, mField->GetValue()); }

  guitest::TestFrame mFrame;
  wxTextCtrl* mField;
  TextCtrlEventHandler* mHandler;
  std::vector<wxString> mEnters;
};

TEST_F(NumberField, EnterClampsOnceAndStartsNoSecondEdit) {
  ASSERT_TRUE(mFrame.showAndWait());
  guitest::typeInto(mField, "150");
  // The event is sent with the text "150", but the panel has to read "100" from it, so clamping
  // must change the event's string as well as the field.
  userEnter();
  ASSERT_EQ(mEnters, std::vector<wxString>{"100"});
  EXPECT_EQ(mField->GetValue(), "100");
  EXPECT_FALSE(mHandler->isEditing());
  // The clamped text is no new edit: no Enter follows after the pause.
  guitest::pump(TextCtrlEventHandler::sIdleDelay + 300);
  EXPECT_EQ(mEnters.size(), 1u);
  // The field is emptied first because typed text is added to what is there. Then 0.5 is raised to
  // the minimum of 1, and 42 passes unchanged.
  mField->Clear();
  guitest::typeInto(mField, "0.5");
  userEnter();
  EXPECT_EQ(mEnters.back(), "1");
  EXPECT_EQ(mField->GetValue(), "1");
  mField->Clear();
  guitest::typeInto(mField, "42");
  userEnter();
  EXPECT_EQ(mEnters.back(), "42");
}

TEST_F(NumberField, UnreadableTextIsEditedAgain) {
  guitest::typeInto(mField, "abc");
  userEnter();
  EXPECT_EQ(mEnters.back(), "abc");
  // There is no number to clamp in "abc". The Enter is delivered with the text as typed, and the
  // field counts as being edited again.
  EXPECT_TRUE(mHandler->isEditing());
  // Without the event handler the Enter stops at the validator.
  auto* lBare = new wxTextCtrl(mFrame.client(), wxID_ANY, "xyz", wxPoint(0, 40), wxDefaultSize, wxTE_PROCESS_ENTER);
  lBare->SetValidator(NumberValidator(1, 100, false, wxEmptyString, false));
  // The new field has the validator but no event handler, so an unchanged count shows that its
  // Enter did not climb to the panel.
  const std::size_t lBefore = mEnters.size();
  wxCommandEvent lEvent(wxEVT_TEXT_ENTER, lBare->GetId());
  lEvent.SetEventObject(lBare);
  lBare->GetEventHandler()->ProcessEvent(lEvent);
  EXPECT_EQ(mEnters.size(), lBefore);
}

TEST_F(NumberField, KeeperNeverOverwritesTheUsersTyping) {
  TextCtrlValueKeeper lKeeper;
  lKeeper.setValue("5", mField);
  EXPECT_EQ(mField->GetValue(), "5");
  EXPECT_FALSE(mHandler->isEditing());  // written without a text event
  // With the insertion point at the end, typing 7 after the 5 gives "57" and not "75".
  mField->SetInsertionPointEnd();
  guitest::typeInto(mField, "7");
  // An edit is open, so the 6 is dropped. The same call must work once the Enter has closed the
  // edit, so a dropped value may not be remembered as already written.
  lKeeper.setValue("6", mField);
  EXPECT_EQ(mField->GetValue(), "57");
  userEnter();
  lKeeper.setValue("6", mField);
  EXPECT_EQ(mField->GetValue(), "6");
  // On a field without the event handler the keeper writes nothing, and the old text stays.
  auto* lBare = new wxTextCtrl(mFrame.client(), wxID_ANY, "1", wxPoint(0, 40));
  lKeeper.setValue("2", lBare);
  EXPECT_EQ(lBare->GetValue(), "1");
}

TEST(LabelValueKeeper, SetsChangedLabelsOnlyAndGrowsTheSizer) {
  guitest::TestFrame lFrame(wxSize(300, 60));
  auto* lLabel = new wxStaticText(lFrame.client(), wxID_ANY, "");
  lFrame.client()->GetSizer()->Add(lLabel);
  auto* lOther = new wxStaticText(lFrame.client(), wxID_ANY, "keep");
  LabelValueKeeper lKeeper;
  EXPECT_TRUE(lKeeper.setLabel("MaxX[Hz]: a longer text", lLabel));
  EXPECT_EQ(lLabel->GetLabel(), "MaxX[Hz]: a longer text");
  // The label was empty when it was added, so the sizer's minimum width has to be updated for the
  // longer text to fit.
  EXPECT_GE(lFrame.client()->GetSizer()->GetMinSize().x, lLabel->GetBestSize().x);
  lLabel->SetLabel("changed elsewhere");
  // The comparison is made with the label the keeper set last, not with the control's present
  // text. The same label again therefore counts as unchanged, and a text set from elsewhere stays.
  EXPECT_FALSE(lKeeper.setLabel("MaxX[Hz]: a longer text", lLabel));
  EXPECT_EQ(lLabel->GetLabel(), "changed elsewhere");
  // For a control this keeper has not written to yet, an empty label counts as no change, so the
  // text from its creation stays.
  EXPECT_FALSE(lKeeper.setLabel("", lOther));
  EXPECT_EQ(lOther->GetLabel(), "keep");
}

TEST(GermanCatalogue, TranslatesTheLibrarysTexts) {
  wxLocale lLocale;
  ASSERT_TRUE(lLocale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
  // The folder is relative to the working directory and must be known before AddCatalog, which
  // does the search.
  wxLocale::AddCatalogLookupPathPrefix("de");
  ASSERT_TRUE(lLocale.AddCatalog("qmanalyzer_de"));
  EXPECT_EQ(extendedNameForPeakModeType(kvo::PeakModeType::sPkPk), wxString::FromUTF8("Spitze-Spitze"));
  EXPECT_EQ(extendedNameForPeakModeType(kvo::PeakModeType::sInvalid), "Invalid");  // never translated
  EXPECT_EQ(spectrumXMeasurementUnitLabel(kvo::SpectrumXMeasurementUnit::sRPM), "U/min");
  kvo::SpectrumXMeasurementUnit lUnit = kvo::SpectrumXMeasurementUnit::sHz;
  EXPECT_TRUE(spectrumXMeasurementUnitFromLabel("U/min", lUnit));
  EXPECT_EQ(lUnit, kvo::SpectrumXMeasurementUnit::sRPM);
  // With the German catalogue loaded the English label is not recognised, so a label has to be
  // read in the language it was written in.
  EXPECT_FALSE(spectrumXMeasurementUnitFromLabel("RPM", lUnit));
}

}  // namespace
