// The global settings dialog in German: translated labels and list items,
// none cut or overlapping (screenshot), the resolution label beside its list.
#include "wxcomponents/shell/globalsettingsdialog.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/unicode.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <memory>

namespace {

// Drives the settings dialog with a German catalogue loaded, first for its texts and label widths,
// then for a round trip of two numbers. Locale and catalogue come first, since texts are looked up
// in the catalogue while the dialog is being built. Settings flow from the GlobalSetting bag into
// the controls through updateFromGlobalSettings, and an Apply event carries them back. Both cases
// share that bag, so each resets it with initDefaultValues before it builds its dialog.
TEST(GlobalSettingsGerman, ShowsTranslatedTextsUncut) {
  wxLocale lLocale;
  ASSERT_TRUE(lLocale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
  wxLocale::AddCatalogLookupPathPrefix("de");
  ASSERT_TRUE(lLocale.AddCatalog("qmanalyzer_de"));
  GlobalSetting::get()->initDefaultValues();
  guitest::TestFrame lFrame(wxSize(200, 100));
  ASSERT_TRUE(lFrame.showAndWait());
  GlobalSettingsDialog* lDialog = new GlobalSettingsDialog(lFrame.frame());
  lDialog->Show(true);
  lDialog->updateFromGlobalSettings();
  ASSERT_TRUE(guitest::showAndWait(lDialog));
  EXPECT_EQ(XRCCTRL(*lDialog, "ID_SPECTRUMYSCALETYPE2CB", wxComboBox)->GetValue(), "Linear");
  EXPECT_EQ(XRCCTRL(*lDialog, "ID_FFTSPECTRUMPEAKMODECB", wxComboBox)->GetValue(), "Effektivwert");
  for (const char* lName : {"ID_FFTSPECTRUMRES_ST", "ID_DB_REF_LEV_ST"}) {
    wxStaticText* lLabel = XRCCTRL(*lDialog, lName, wxStaticText);
    ASSERT_NE(lLabel, nullptr);
    // The best size is the width the label needs for its text, so a smaller actual width means
    // that the German words are cut.
    EXPECT_GE(lLabel->GetSize().x, lLabel->GetBestSize().x) << lName;
    EXPECT_GE(lLabel->GetPosition().x, 0) << lName;
  }
  // Refresh only marks the dialog as dirty and Update paints it at once; the pump then gives the
  // screen time to show it before the grab.
  lDialog->Refresh();
  lDialog->Update();
  guitest::pump(400);
  guitest::saveScreenshot(lDialog, "german");
  lDialog->Destroy();
  guitest::pump(20);
}

// With the German number locale the resolution list keeps its entries'
// points ("0.5", as the spectrum bar's list) and reads them so, while the
// typed numbers take the comma ("0,001"); Apply stores both as shown.
TEST(GlobalSettingsGerman, ApplyReadsTheResolutionAsItsListWritesIt) {
  wxLocale lLocale;
  ASSERT_TRUE(lLocale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
  wxLocale::AddCatalogLookupPathPrefix("de");
  ASSERT_TRUE(lLocale.AddCatalog("qmanalyzer_de"));
  // The number locale is set outside the dialog and would outlast it, so the previous one is kept
  // here and put back at the end.
  const std::locale lBefore = kvo::getDefaultLocale();
  kvo::setDefaultLocale(kvo::makeNumberLocale(L','));
  GlobalSetting::get()->initDefaultValues();
  kvo::GeneralBag& rBag = GlobalSetting::get()->getBag();
  rBag.set(GlobalSetting::sFFTSpectrumResolution, 0.25f);
  rBag.set(GlobalSetting::sLastSpectrumWeight, 1.0f);
  guitest::TestFrame lFrame(wxSize(200, 100));
  ASSERT_TRUE(lFrame.showAndWait());
  GlobalSettingsDialog* lDialog = new GlobalSettingsDialog(lFrame.frame());
  lDialog->Show(true);
  lDialog->updateFromGlobalSettings();
  ASSERT_TRUE(guitest::showAndWait(lDialog));
  EXPECT_EQ(XRCCTRL(*lDialog, "ID_FFTSPECTRUMRESCB", wxComboBox)->GetValue(), "0.25");
  EXPECT_EQ(XRCCTRL(*lDialog, "ID_DBREFLEVELTC", wxTextCtrl)->GetValue(), "0,001");
  wxCommandEvent lApply(wxEVT_BUTTON, XRCID("ID_APPLYBT"));
  lApply.SetEventObject(lDialog);
  lDialog->GetEventHandler()->ProcessEvent(lApply);
  // The fallback 0.0f differs from both expected values, so an entry absent from the bag cannot
  // pass for a stored one. The field's "0,001" has to arrive as 0.001, with the comma read as the
  // decimal sign.
  EXPECT_FLOAT_EQ(rBag.get<float>(GlobalSetting::sFFTSpectrumResolution, 0.0f), 0.25f);
  EXPECT_FLOAT_EQ(rBag.get<float>(GlobalSetting::sDecibelReferenceLevel, 0.0f), 0.001f);
  lDialog->Destroy();
  guitest::pump(20);
  kvo::setDefaultLocale(lBefore);
}

}  // namespace
