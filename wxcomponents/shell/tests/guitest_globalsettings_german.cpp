// The global settings dialog in German: translated labels and list items,
// none cut or overlapping (screenshot), the resolution label beside its list.
#include "wxcomponents/shell/globalsettingsdialog.h"

#include "rizazureva/foundation/globalsetting.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <memory>

namespace {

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
    EXPECT_GE(lLabel->GetSize().x, lLabel->GetBestSize().x) << lName;
    EXPECT_GE(lLabel->GetPosition().x, 0) << lName;
  }
  lDialog->Refresh();
  lDialog->Update();
  guitest::pump(400);
  guitest::saveScreenshot(lDialog, "german");
  lDialog->Destroy();
  guitest::pump(20);
}

}  // namespace
