// The vibration-platform page: a new page's defaults (setting, X scale,
// units, sinks, hidden tracks and controls, the selected spectrum), the
// stored record kept by a round trip, a spectrum of a fed sine reaching the
// panel's readouts, the report waiting for them, and only the panel's column
// growing.
#include "wxcomponents/project/vpsignal.h"

#include "guiharness.h"
#include "pdfprobe.h"
#include "recordarchive.h"
#include "scripteddialogs.h"
#include "signalrig.h"

#include "wxcomponents/oscilloscope/oscctrl.h"
#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/spectrum/spectrumcontrol2.h"
#include "wxcomponents/project/vibrationplatformpanel.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

using Records = projecttest::RecordArchive<VPView, VPSignal>;

// A null parent and a name that is not found both count as not shown, so false does not tell a
// hidden control from an absent one. IsShown reads the control's own flag and ignores whether its
// parents are shown.
bool shown(wxWindow* pParent, const char* pName) {
  wxWindow* lChild = pParent ? pParent->FindWindow(wxXmlResource::GetXRCID(pName)) : nullptr;
  return lChild && lChild->IsShown();
}

// Wires view and signal to a rig the way each test needs them: either new objects by default or
// loaded ones passed in. The members are destroyed in reverse order, so the signal and view
// references go before the frame and the rig they were connected to.
struct Page {
  explicit Page(const boost::shared_ptr<VPView>& pView = boost::make_shared<VPView>(),
                const boost::shared_ptr<VPSignal>& pSignal = boost::make_shared<VPSignal>())
      : mFrame(wxSize(1100, 700)), mView(pView), mSignal(pSignal) {
    // A spectrum unit reads its whole length from the device's rings.
    mRig.mAxes->setOutputBufferSize(2 * VPSignal::sFFTLength);
    // The panel is made first, so that attach later gets a view whose windows and models can
    // already be used. There is no container and no owner here; the frame's client window is the
    // parent.
    mView->createPanel(nullptr, mFrame.client(), boost::shared_ptr<SignalViewDevice>());
    mFrame.client()->GetSizer()->Add(mView->getPanel(), 1, wxEXPAND);
    mSignal->init();
    mSignal->connect(mRig.mWrapper);
    mSignal->attach(mView.get());
  }
  // Detaching in the destructor body runs before any member is destroyed, while the view, the
  // frame and the rig's device are all still there.
  ~Page() { mSignal->detach(); }
  signaltest::Rig mRig;
  guitest::TestFrame mFrame;
  boost::shared_ptr<VPView> mView;
  boost::shared_ptr<VPSignal> mSignal;
};

TEST(VPPage, NewPageDefaults) {
  Page p;
  ASSERT_TRUE(p.mFrame.showAndWait());
  guitest::pump(200);
  guitest::saveScreenshot(p.mView->getPanel(), "page");
  EXPECT_FALSE(p.mView->isRestored());
  const boost::shared_ptr<SpectrumViewSetting> lSetting = p.mView->getSpectrumModel()->getSetting();
  EXPECT_EQ(lSetting->getPeakMode(), kvo::PeakModeType::sPkPk);
  EXPECT_EQ(lSetting->getRangeHzMin(), 0.0);
  EXPECT_EQ(lSetting->getRangeHzMax(), 60.0);
  EXPECT_FLOAT_EQ(lSetting->getYMax(), 98.1f);
  EXPECT_EQ(lSetting->getLastSpectrumWeight(), 1.0f);
  EXPECT_EQ(lSetting->getWindowingFunction(), kvo::WindowingFunction::sRectangular);
  EXPECT_EQ(p.mView->getModel()->getSetting()->getXScale(), 50.0);
  const float lRate = static_cast<float>(p.mRig.mDevice->getSampleRate());
  // Each axis has its own unit, and all three must use the full length. The output buffer set in
  // Page holds twice that many samples.
  for (const auto* lUnit : {p.mSignal->mFFTUnitX.get(), p.mSignal->mFFTUnitY.get(), p.mSignal->mFFTUnitZ.get()})
    EXPECT_EQ(lUnit->getSampleNumber(), VPSignal::sFFTLength);
  EXPECT_EQ(p.mSignal->mFFTUnitY->getId(), L"Y");
  EXPECT_EQ(p.mSignal->mFFTSinkZ->getId(), L"FFTSinkz");
  // The raw ring holds 60 seconds at the device's rate, so its size follows the rate instead of
  // being a fixed count.
  EXPECT_EQ(p.mSignal->mSinkX->getBuffer()->getSize(), static_cast<std::size_t>(lRate * 60));
  for (const wchar_t* lName : {L"X", L"Y", L"Z"}) {
    const auto lTrack = p.mView->getModel()->getTracks()->findTrack(lName);
    ASSERT_TRUE(lTrack) << lName;
    EXPECT_FALSE(lTrack->isVisible());
    EXPECT_EQ(lTrack->getYScale(), 4.0f);
    EXPECT_EQ(lTrack->getMeasureUnit(), L"m/s\u00b2");
  }
  // The selected track and the selected spectrum are independent of each other: X for the time
  // plot, Z for the spectrum.
  EXPECT_EQ(p.mView->getModel()->getTracks()->getSelectedTrack()->getId(), L"X");
  EXPECT_EQ(p.mView->getSpectrumModel()->getSpectrums()->getSelectedSpectrum()->getId(), L"Z");
  SpectrumControl* lBar = p.mView->getSpectrumPanel()->getSpectrumControl();
  for (const char* lName : {"IDSC_FFTRESST", "ID_FFTRESCB", "ID_MEANCOUNTST", "ID_MEANCOUNTCB", "ID_PEAKMODECB",
                            "IDSC_SETTINGBT", "IDSC_SPECTRUMSELECTOR"})
    EXPECT_FALSE(shown(lBar, lName)) << lName;
  EXPECT_FALSE(shown(p.mView->getOscilloscopePanel()->getOscilloscopeControl(), "IDOC_SETTINGBT"));
  EXPECT_FALSE(shown(p.mView->getOscilloscopePanel()->getOscilloscopeControl(), "IDOC_TRACKSELECTOR"));
  // The panel's axis follows the selected spectrum: the report draws the Z track.
  EXPECT_EQ(p.mView->getVibrationPlatformPanel()->getSelectedAxis(), kvo::AxesType::sZ);
}

TEST(VPPage, TheBarsNameTheAxisSpectra) {
  Page p;
  ASSERT_TRUE(p.mFrame.showAndWait());
  guitest::pump(100);
  SpectrumControl* lBar = p.mView->getSpectrumPanel()->getSpectrumControl();
  guitest::saveScreenshot(lBar, "spectrum_bar");
  EXPECT_EQ(lBar->mSpectrumSelected->GetLabel(), "Z");
  p.mView->getSpectrumModel()->getSpectrums()->selectSpectrum(L"X");
  // The label is read straight after this notification, without pumping events, so the bar has to
  // update itself within the call.
  p.mView->getSpectrumModel()->markAsNew(p.mView->getSpectrumModel()->getSpectrums().get());
  EXPECT_EQ(lBar->mSpectrumSelected->GetLabel(), "X");
  // The settings' list: every spectrum with its name.
  SpectrumControl2* lSettings = p.mView->getSpectrumPanel()->getSpectrumControl2();
  ASSERT_EQ(lSettings->mSpectrumsCLB->GetCount(), 3u);
  // The entries must stand in the order of AxesType::sValues, because index i is used for both the
  // list and the table.
  for (unsigned i = 0; i < 3; ++i)
    EXPECT_EQ(lSettings->mSpectrumsCLB->GetString(i), wxString(kvo::AxesType::sValues[i].getName()));
}

TEST(VPPage, ThePlotsTakeTheWidthThePanelLeavesAndItSpansTheRightSide) {
  Page p;
  ASSERT_TRUE(p.mFrame.showAndWait());
  wxWindow* lVp = p.mView->getVibrationPlatformPanel();
  wxWindow* lScope = p.mView->getOscilloscopePanel();
  wxWindow* lSpectrum = p.mView->getSpectrumPanel();
  // Widths before the resize are the baseline: the plot must exceed its own, the right panel must
  // match its own exactly.
  const int lScopeWidth = lScope->GetSize().x, lVpWidth = lVp->GetSize().x;
  p.mFrame.frame()->SetSize(wxSize(1250, 700));
  // Laid out by hand from the outside in, client area first and page second, so that the sizes do
  // not depend on when the size events arrive.
  p.mFrame.client()->Layout();
  p.mView->getPanel()->Layout();
  guitest::pump(100);
  // The plots grow, the right panel keeps its width and reaches the page's right side.
  EXPECT_GT(lScope->GetSize().x, lScopeWidth);
  EXPECT_EQ(lSpectrum->GetSize().x, lScope->GetSize().x);
  EXPECT_EQ(lVp->GetSize().x, lVpWidth);
  // Up to 8 pixels of border are allowed: in a page 1000 pixels wide, GetRight must be at least
  // 992.
  EXPECT_GE(lVp->GetRect().GetRight() + 8, p.mView->getPanel()->GetClientSize().x);
  // Two rows high: from the oscilloscope's top to the spectrum panel's bottom.
  EXPECT_LE(lVp->GetPosition().y, lScope->GetPosition().y + 2);
  EXPECT_GE(lVp->GetRect().GetBottom() + 2, lSpectrum->GetRect().GetBottom());
}

TEST(VPPage, RecordRoundTripKeepsTheStoredMembers) {
  // The narrow archive converts wide text such as "m/s²" by the locale.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::string lText;
  {
    Page p;
    // The three values set here differ from a new page's defaults (60 Hz, Z selected, Y hidden),
    // so a load that merely built defaults would fail the checks below.
    p.mView->getSpectrumModel()->getSetting()->setRangeHzMax(45.0);
    p.mView->getSpectrumModel()->getSpectrums()->selectSpectrum(L"Y");
    p.mView->getModel()->getTracks()->findTrack(L"Y")->setVisible(true);
    // Both records go through their base class pointers and into one string. The separator line
    // lets them be cut apart again after this page is gone.
    lText = Records::save<ViewWrapper>(p.mView) + "\n--\n" + Records::save<SignalWrapper>(p.mSignal);
  }
  const std::size_t lSplit = lText.find("\n--\n");
  // The load yields a base pointer; the cast gives null if the record held another type, which the
  // assertion below catches before anything is dereferenced.
  boost::shared_ptr<VPView> lView =
      boost::dynamic_pointer_cast<VPView>(Records::load<ViewWrapper>(lText.substr(0, lSplit)));
  boost::shared_ptr<VPSignal> lSignal =
      boost::dynamic_pointer_cast<VPSignal>(Records::load<SignalWrapper>(lText.substr(lSplit + 4)));
  ASSERT_TRUE(lView && lSignal);
  EXPECT_EQ(lSignal->getSignalType(), kvo::SignalType::sVibrationPlatform);
  // The loaded pair goes through the same panel creation, init, connect and attach as a new one,
  // so none of these steps may put defaults over the restored values.
  Page p(lView, lSignal);
  EXPECT_TRUE(p.mView->isRestored());
  EXPECT_EQ(p.mView->getSpectrumModel()->getSetting()->getRangeHzMax(), 45.0);
  EXPECT_EQ(p.mView->getSpectrumModel()->getSpectrums()->getSelectedSpectrum()->getId(), L"Y");
  EXPECT_TRUE(p.mView->getModel()->getTracks()->findTrack(L"Y")->isVisible());
  EXPECT_FALSE(p.mView->getModel()->getTracks()->findTrack(L"X")->isVisible());
  EXPECT_EQ(p.mSignal->mFFTUnitX->getSampleNumber(), VPSignal::sFFTLength);
  // Compares pointers, not contents: after attach the restored track must draw from the very
  // buffer the new sink fills.
  EXPECT_EQ(p.mView->getModel()->getTracks()->findTrack(L"Y")->getSamples(), p.mSignal->mSinkY->getBuffer());
}

TEST(VPPage, SpectrumOfAFedSineReachesTheReadouts) {
  Page p;
  // 131072 samples: one spectrum per axis; Z a 30 Hz sine of 5 m/s^2.
  const float lAmplitudes[3] = {1, 2, 5};
  // Sent as 16 blocks of 8192 per axis, which fills the length exactly once. All axes share the
  // frequency and differ only in amplitude.
  p.mRig.feed(VPSignal::sFFTLength, 30.0f, lAmplitudes, 8192);
  ASSERT_EQ(p.mSignal->mFFTSinkZ->getBuffer()->size(), 1u);
  p.mView->refresh();
  VibrationPlatformPanel* lPanel = p.mView->getVibrationPlatformPanel();
  const wxString lFrequency = lPanel->mWorkingFrequencyST->GetLabel();
  double lHz = 0;
  // ToCDouble expects a decimal point whatever the locale and fails on an empty label, so a
  // readout that was never filled stops the test here.
  ASSERT_TRUE(lFrequency.BeforeFirst('H').ToCDouble(&lHz)) << lFrequency;
  EXPECT_NEAR(lHz, 30.0, 0.1);
  // Reset empties the raw sinks only.
  p.mSignal->reset();
  EXPECT_EQ(p.mSignal->mSinkZ->getBuffer()->size(), 0u);
  EXPECT_EQ(p.mSignal->mFFTSinkZ->getBuffer()->size(), 1u);
}

TEST(VPPage, TheReportWaitsForTheReadoutsAndOneAskedAtOnceSaysSo) {
  const wxString lFolder = wxFileName::CreateTempFileName("vpreport");
  // CreateTempFileName creates a file to reserve the unique name; it has to go before a folder can
  // take the same name.
  wxRemoveFile(lFolder);
  ASSERT_TRUE(wxMkdir(lFolder));
  // wxWidgets looks at TMPDIR first for its temporary folder, so temporary files made through it
  // from here on land in the test's own folder.
  wxSetEnv("TMPDIR", lFolder);
  Page p;
  ASSERT_TRUE(p.mFrame.showAndWait());
  VibrationPlatformPanel* lPanel = p.mView->getVibrationPlatformPanel();
  // Sends the update events at once instead of waiting for idle time, so the button's state is
  // current when it is read.
  const auto lEnabled = [lPanel]() {
    lPanel->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return lPanel->mCreateReportBT->IsEnabled();
  };
  // Started, no spectrum yet: no readouts, no report to ask for.
  EXPECT_FALSE(lEnabled());
  // Asked for all the same (a click that came before the button was
  // disabled): the rows say the values are not measured yet.
  {
    // The answers are set before createReport is called, since no user is there to close a dialog
    // it opens.
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    lDialogs.answerOpenFile();
    const wxString lPath = lPanel->createReport();
    ASSERT_FALSE(lPath.empty());
    const std::vector<guitest::PdfWord> lWords = guitest::pdfWords(lPath.utf8_string());
    const auto lLabels = {"Frequency", "acceleration", "displacement"};
    for (const char* lLabel : lLabels) {
      const auto lRow = guitest::pdfFind(lWords, lLabel);
      ASSERT_FALSE(lRow.empty()) << lLabel;
      bool lSaid = false;
      // A word counts for a row only if its vertical centre is within 0.5 of the label's last
      // occurrence. With the label at 200.0, a word at 200.3 matches and one at 214.0 does not.
      for (const guitest::PdfWord& rWord : guitest::pdfFind(lWords, "measured"))
        lSaid = lSaid || std::abs(rWord.centreY() - lRow.back().centreY()) < 0.5;
      EXPECT_TRUE(lSaid) << lLabel << " row: not measured yet";
    }
  }
  const float lAmplitudes[3] = {1, 2, 5};
  p.mRig.feed(VPSignal::sFFTLength, 30.0f, lAmplitudes, 8192);
  p.mView->refresh();
  ASSERT_FALSE(lPanel->mWorkingFrequencyST->GetLabel().empty());
  EXPECT_TRUE(lEnabled());
  wxUnsetEnv("TMPDIR");
}

TEST(VPPage, FiguresFollowTheShownAmplitudeModeFromTheFirstResultAlsoAfterALoad) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  // Z: 1 m/s2 peak at 12.5 Hz; acceleration in m/s2 and g, displacement in mm.
  const struct {
    bool mRestored;
    kvo::PeakModeType mMode;
    // A sine's peak-to-peak value is twice its peak, hence 2.0 for sPkPk and 1.0 for sPeak.
    double mFactor;  // of the peak value
  } lCases[] = {{false, kvo::PeakModeType::sPkPk, 2.0},
                {true, kvo::PeakModeType::sPkPk, 2.0},
                {true, kvo::PeakModeType::sPeak, 1.0}};
  for (const auto& c : lCases) {
    SCOPED_TRACE(testing::Message() << (c.mRestored ? "restored " : "new ") << c.mMode.getValue());
    boost::shared_ptr<VPView> lView = boost::make_shared<VPView>();
    boost::shared_ptr<VPSignal> lSignal = boost::make_shared<VPSignal>();
    if (c.mRestored) {
      std::string lText;
      {
        Page p;
        p.mView->getSpectrumModel()->getSetting()->setPeakMode(c.mMode);
        lText = Records::save<ViewWrapper>(p.mView) + "\n--\n" + Records::save<SignalWrapper>(p.mSignal);
      }
      const std::size_t lSplit = lText.find("\n--\n");
      lView = boost::dynamic_pointer_cast<VPView>(Records::load<ViewWrapper>(lText.substr(0, lSplit)));
      lSignal = boost::dynamic_pointer_cast<VPSignal>(Records::load<SignalWrapper>(lText.substr(lSplit + 4)));
      ASSERT_TRUE(lView && lSignal);
    }
    Page p(lView, lSignal);
    VibrationPlatformPanel* lPanel = p.mView->getVibrationPlatformPanel();
    // The mode must be right before any data is fed, because the first spectrum's figures are
    // already computed with it.
    ASSERT_EQ(lPanel->getSelectedPeakMode(), c.mMode);
    const float lAmplitudes[3] = {0, 0, 1};
    p.mRig.feed(VPSignal::sFFTLength, 12.5f, lAmplitudes, 8192);
    ASSERT_EQ(p.mSignal->mFFTSinkZ->getBuffer()->size(), 1u);
    p.mView->refresh();
    // Reads the leading number of a label and ignores a unit after it. A decimal comma is turned
    // into a point first, so "1,02" gives 1.02; a label without a leading number fails the
    // expectation.
    auto lValue = [](wxStaticText* pText) {
      wxString lLabel = pText->GetLabel();
      lLabel.Replace(",", ".");
      const std::string lText = lLabel.ToStdString();
      char* lEnd = nullptr;
      const double v = std::strtod(lText.c_str(), &lEnd);
      EXPECT_NE(lEnd, lText.c_str()) << lText;
      return v;
    };
    // For a sine, displacement is acceleration divided by the angular frequency squared. Here
    // omega is about 78.54 and its square about 6169, so 1 m/s2 gives about 0.162 mm, and the
    // peak-to-peak case about 0.324 mm.
    const double lOmega = 2 * M_PI * 12.5;
    EXPECT_NEAR(lValue(lPanel->mAccelerationMs2ST), c.mFactor, 0.05 * c.mFactor);
    EXPECT_NEAR(lValue(lPanel->mAccelerationGST), c.mFactor / 9.81, 0.05 * c.mFactor / 9.81);
    // The factor 1000 turns metres into millimetres. The tolerance is about 5 percent, with 0.17
    // as the rounded-up displacement in mm for a factor of 1.
    EXPECT_NEAR(lValue(lPanel->mDisplacementST), c.mFactor / (lOmega * lOmega) * 1000.0, 0.05 * c.mFactor * 0.17);
  }
}

}  // namespace
