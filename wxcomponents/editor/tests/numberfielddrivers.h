// The numeric fields of both programs as the user meets them, one driver
// each: the real dialog, bar or page in a shown frame, the text typed and
// committed as the user commits it (Enter, Apply, Save), the value the
// program then holds and the field's text when it shows that value again.
#pragma once

#include "support_editorpanel.h"

#include "../../oscilloscope/tests/panelscene.h"
#include "../../project/tests/projectfakes.h"
#include "../../shell/tests/notebookframe.h"
#include "../../spectrum/tests/spectrumscene.h"

#include "wxcomponents/oscilloscope/selectiondialog.h"
#include "wxcomponents/project/axessignal.h"
#include "wxcomponents/project/signalviewdevice.h"
#include "wxcomponents/project/triggeredfftsignal.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/shell/globalsettingsdialog.h"
#include "wxcomponents/shell/triggertoolbar.h"
#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/spectrum/spectrumcontrol2.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/processing/fftunit.h"
#include "rizazureva/processing/iirunit.h"
#include "rizazureva/processing/processingunit.h"
#include "rizazureva/processing/rmsunit.h"
#include "rizazureva/processing/triggerunit.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <memory>

namespace numbertest {

class Field {
 public:
  virtual ~Field() = default;
  // pText typed into the field and committed as the user does.
  virtual void type(const wxString& pText) = 0;
  // The value the program holds.
  virtual double stored() = 0;
  // The field's text once the program shows the stored value again.
  virtual wxString shown() = 0;
};

// --- the global settings dialog: typed, then Apply; shown again by
// reopening it as the application does (the members reach the controls at
// the showing after the one that read the settings).
class GlobalField : public Field {
 public:
  GlobalField(const char* pName, double (*pStored)()) : mName(pName), mStored(pStored) {
    GlobalSetting::get()->initDefaultValues();
    mFrame.reset(new guitest::TestFrame(wxSize(200, 100)));
    EXPECT_TRUE(mFrame->showAndWait());
    mDialog = new GlobalSettingsDialog(mFrame->frame());
    open();
  }
  ~GlobalField() override {
    mDialog->Destroy();
    guitest::pump(20);
    GlobalSetting::get()->initDefaultValues();
  }
  void type(const wxString& pText) override {
    field()->ChangeValue(pText);
    wxWindow* lApply = mDialog->FindWindow(XRCID("ID_APPLYBT"));
    wxCommandEvent lEvent(wxEVT_BUTTON, lApply->GetId());
    lEvent.SetEventObject(lApply);
    lApply->GetEventHandler()->ProcessEvent(lEvent);
  }
  double stored() override { return mStored(); }
  wxString shown() override {
    // Showing transfers the members to the controls at once.
    for (int i = 0; i < 2; ++i) {
      mDialog->Hide();
      mDialog->Show(true);
      mDialog->updateFromGlobalSettings();
    }
    return field()->GetValue();
  }

 private:
  void open() {
    mDialog->Show(true);
    mDialog->updateFromGlobalSettings();
    EXPECT_TRUE(guitest::showAndWait(mDialog));
  }
  wxTextCtrl* field() { return dynamic_cast<wxTextCtrl*>(mDialog->FindWindow(XRCID(mName))); }

  const char* mName;
  double (*mStored)();
  std::unique_ptr<guitest::TestFrame> mFrame;
  GlobalSettingsDialog* mDialog = nullptr;
};

inline kvo::GeneralBag& bag() { return GlobalSetting::get()->getBag(); }

// --- the time view's control bar and settings panel on a panel of three
// tracks ("ALL" chosen: a Y value reaches every track).
class TimeBarField : public Field {
 public:
  enum Which { sYScale, sYOffset, sXScale };
  explicit TimeBarField(Which pWhich) : mWhich(pWhich) {
    GlobalSetting::get()->initDefaultValues();
    EXPECT_TRUE(mScene.show());
  }
  void type(const wxString& pText) override { guitest::enterText(field(), pText); }
  double stored() override {
    if (mWhich == sXScale) return mScene.mModel->getSetting()->getXScale();
    const auto& rTrack = mScene.mTracks[0];
    return mWhich == sYScale ? rTrack->getYScale() : rTrack->getYOffset();
  }
  wxString shown() override { return field()->GetValue(); }

 private:
  wxTextCtrl* field() {
    OscilloscopeControl* c = mScene.control();
    return mWhich == sYScale ? c->mYScaleTC : mWhich == sYOffset ? c->mYOffsetTC : c->mXScaleTC;
  }
  Which mWhich;
  paneltest::PanelScene mScene;
};

// A page whose signal has real filter and band units.
class FilteredSignal : public paneltest::StubSignal {
 public:
  IIRUnit* getFilterUnit() override { return &mFilter; }
  RMSUnit* getRMSUnit() override { return &mRMS; }
  bool isRMSVelocity() const override { return true; }
  IIRUnit mFilter;
  RMSUnit mRMS;
};

class TimeSettingsField : public Field {
 public:
  enum Which { sLowPass, sHighPass, sBandLow, sBandHigh };
  explicit TimeSettingsField(Which pWhich) : mWhich(pWhich), mSignal(new FilteredSignal) {
    DeviceReader::DecodedBuffers lBuffers{{nullptr, nullptr, nullptr}};
    const auto lNetwork = boost::make_shared<kvo::ProcessingUnitNetwork>();
    mRecord.reset(new SignalViewDevice(mSignal, boost::make_shared<paneltest::NoView>(),
                                       boost::make_shared<SensorDeviceWrapper>(lBuffers, mScene.mDevice, lNetwork)));
    mScene.mPanel->setOwner(mRecord.get());
    lNetwork->setSensorDevice(mScene.mDevice.get());
    mSignal->mFilter.setProcessingUnitNetwork(lNetwork.get());
    // The user switches a filter on before typing its corner.
    mSignal->mFilter.setLowPassFilterEnabled(true);
    mSignal->mFilter.setHighPassFilterEnabled(true);
    mSignal->mFilter.setLowPassFrequency(200.0);
    mSignal->mFilter.setHighPassFrequency(5.0);
    EXPECT_TRUE(mScene.show());
    mScene.settings()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  }
  void type(const wxString& pText) override { guitest::enterText(field(), pText); }
  double stored() override {
    switch (mWhich) {
      case sLowPass: return mSignal->mFilter.getLowPassFrequency();
      case sHighPass: return mSignal->mFilter.getHighPassFrequency();
      case sBandLow: return mSignal->mRMS.getLowFrequency();
      default: return mSignal->mRMS.getHighFrequency();
    }
  }
  wxString shown() override {
    mScene.settings()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return field()->GetValue();
  }

 private:
  wxTextCtrl* field() {
    OscilloscopeControl2* p = mScene.settings();
    const Which w = mWhich;
    return w == sLowPass ? p->mLowPassFreqTC : w == sHighPass ? p->mHighPassFreqTC : w == sBandLow ? p->mBandMinHzTC
                                                                                                  : p->mBandMaxHzTC;
  }
  Which mWhich;
  paneltest::PanelScene mScene;
  boost::shared_ptr<FilteredSignal> mSignal;
  boost::shared_ptr<SignalViewDevice> mRecord;
};

// --- the frequency view's control bar and settings bar (linear scale,
// 0 to 500 Hz and 0 to 20 shown, a device of 0 to 2500 Hz).
class SpectrumBarField : public Field {
 public:
  enum Which { sMinX, sMaxX, sMinY, sMaxY, sDbReference };
  explicit SpectrumBarField(Which pWhich) : mWhich(pWhich), mScene(wxSize(1000, 400)) {
    mScene.mSetting->setFFTSpectrumResolution(0.5f);
    mScene.mSetting->setLastSpectrumWeight(1.0f);
    mScene.mSetting->setYMax(20.0f);
    mBar = new SpectrumControl(mScene.mFrame.client(), wxID_ANY);
    mScene.mFrame.client()->GetSizer()->Add(mBar, 0, wxEXPAND);
    for (auto& rUnit : mUnits) {
      rUnit.reset(new FFTUnit);
      mBar->setFFTUnit(rUnit);
    }
    mBar->setModel(mScene.mModel, ObserverFlags(~0u));
    mSettings = new SpectrumControl2(mScene.mFrame.client(), wxID_ANY);
    mScene.mFrame.client()->GetSizer()->Add(mSettings, 0, wxEXPAND);
    mSettings->setModel(mScene.mModel, ObserverFlags(~0u));
    EXPECT_TRUE(mScene.show());
  }
  void type(const wxString& pText) override { guitest::enterText(field(), pText); }
  double stored() override {
    const SpectrumViewSetting& rSetting = *mScene.mSetting;
    switch (mWhich) {
      case sMinX: return rSetting.getRangeHzMin();
      case sMaxX: return rSetting.getRangeHzMax();
      case sMinY: return rSetting.getYMin();
      case sMaxY: return rSetting.getYMax();
      default: return rSetting.getDbReferenceLevel();
    }
  }
  wxString shown() override { return field()->GetValue(); }

 private:
  wxTextCtrl* field() {
    switch (mWhich) {
      case sMinX: return mBar->mMinXTC;
      case sMaxX: return mBar->mMaxXTC;
      case sMinY: return mBar->mMinYTC;
      case sMaxY: return mBar->mMaxYTC;
      default: return mSettings->mDbRefLevelTC;
    }
  }
  Which mWhich;
  spectest::SpectrumScene mScene;
  SpectrumControl* mBar = nullptr;
  SpectrumControl2* mSettings = nullptr;
  boost::shared_ptr<FFTUnit> mUnits[3];
};

// --- the trigger tool bar on a triggered-FFT page of a USB device (5 g, the
// bar's ranges set from it).
class TriggerField : public Field {
 public:
  explicit TriggerField(bool pLevel) : mLevel(pLevel) {
    mFrame = new shelltest::NotebookFrame(wxSize(1150, 300));
    mProject->mFrame = mFrame;
    mBar = TriggerToolbar::create(mFrame);
    mFrame->getAuiManager().AddPane(mBar, wxAuiPaneInfo().Name("Trigger Commands").ToolbarPane().Top());
    mFrame->getAuiManager().Update();
    mFrame->Show();
    EXPECT_TRUE(guitest::showAndWait(mFrame));
    const boost::shared_ptr<SensorDevice> lDevice = projecttest::usbDevice("KV-S-AAAAA1");
    EXPECT_TRUE(mProject->addSensorDeviceWrapper(lDevice));
    const auto lWrapper = mProject->getSensorDeviceWrapper(*lDevice);
    const auto lSignal = boost::make_shared<TriggeredFFTSignal>();
    lSignal->setSignalType(kvo::SignalType::sTriggeredFFTAcc);
    mView = boost::make_shared<TriggeredFFTView>();
    mView->setId(L"Axes & FFT Acceleration 1");
    EXPECT_TRUE(mProject->createSignalViewDevice(lSignal, mView, lWrapper));
    mUnit = lSignal->getTriggerUnit();
    const auto lSelection = mProject->getSelection();
    lSelection->mSignalViewDevice = mProject->getSensorDevices()->at(lWrapper).back();
    mProject->markAsNew(lSelection.get(), true);
    mBar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  }
  ~TriggerField() override {
    mView.reset();
    mProject->destroyAllSensorDeviceWrapper(false);
    mProject->mFrame = nullptr;
    mFrame->Destroy();
    guitest::pump(30);
  }
  void type(const wxString& pText) override { guitest::enterText(field(), pText); }
  double stored() override { return mLevel ? mUnit->getLevel() : mUnit->getStopTime(); }
  wxString shown() override {
    mBar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return field()->GetValue();
  }

 private:
  wxTextCtrl* field() { return mLevel ? mBar->getLevelField() : mBar->getStartTimeField(); }
  bool mLevel;
  projecttest::FreshProject mProject;
  shelltest::NotebookFrame* mFrame = nullptr;
  TriggerToolbar* mBar = nullptr;
  boost::shared_ptr<TriggeredFFTView> mView;
  boost::shared_ptr<TriggerUnit> mUnit;
};

// --- the selection dialog of a time canvas: 4 s of samples at 2000 per
// second, the selection from 500 to 250 ms before the newest sample.
class SelectionField : public Field {
 public:
  enum Which { sStart, sEnd, sFromStart, sFromEnd };
  explicit SelectionField(Which pWhich) : mWhich(pWhich), mFrame(wxSize(400, 300)) {
    mDevice = boost::make_shared<osctest::FakeDevice>(2000.0f);
    mTrack = osctest::makeTrack(L"Acceleration X", mDevice, 8000, osctest::ramp(8000));
    mModel = osctest::makeModel({mTrack}, 400, 300);
    mCanvas = new Oscilloscope(mFrame.client(), wxID_ANY);
    mFrame.client()->GetSizer()->Add(mCanvas, 1, wxEXPAND);
    mCanvas->setModel(mModel);
    EXPECT_TRUE(mFrame.showAndWait());
    mModel->setStartSelection(-0.5);
    mModel->setEndSelection(-0.25);
    mDialog = mCanvas->getSelectionDialog();
    mDialog->Show();
    EXPECT_TRUE(guitest::showAndWait(mDialog));
  }
  void type(const wxString& pText) override { guitest::enterText(field(), pText); }
  double stored() override {
    const boost::shared_ptr<OscilloscopeSelection> lSelection = mModel->getSelection();
    if (mWhich == sStart) return lSelection->getStartTime() * -1000.0;
    if (mWhich == sEnd) return lSelection->getEndTime() * -1000.0;
    return mModel->getSelectionSampleCount();
  }
  wxString shown() override { return field()->GetValue(); }

 private:
  wxTextCtrl* field() {
    const Which w = mWhich;
    return w == sStart ? mDialog->mStartTimeTC : w == sEnd ? mDialog->mEndTimeTC
                                                           : w == sFromStart ? mDialog->mSamplesFromStartTC
                                                                             : mDialog->mSamplesFromEndTC;
  }
  Which mWhich;
  guitest::TestFrame mFrame;
  boost::shared_ptr<osctest::FakeDevice> mDevice;
  boost::shared_ptr<TrackT<float>> mTrack;
  boost::shared_ptr<OscilloscopeModel> mModel;
  Oscilloscope* mCanvas = nullptr;
  SelectionDialog* mDialog = nullptr;
};

// --- the models-database editor's measure page on the fixture's measure
// "Vibration" (duration 2.5 s, one threshold): typed, then Save (a refused
// duration leaves the edit open: it is cancelled); stored is the database's
// row, shown the page opened on the measure again.
class EditorHost : public editortest::EditorPanelTest {
 public:
  void start() { SetUp(); }
  void stop() { TearDown(); }
  void TestBody() override {}
  using editortest::EditorPanelTest::click;
  using editortest::EditorPanelTest::ed;
  using editortest::EditorPanelTest::mF;
  using editortest::EditorPanelTest::mPanel;
  using editortest::EditorPanelTest::menu;
  using editortest::EditorPanelTest::read;
  using editortest::EditorPanelTest::readWhere;
  using editortest::EditorPanelTest::selectText;
};

class EditorField : public Field {
 public:
  // pColumn: the thresholds table's column typed into; 0 for the duration.
  explicit EditorField(unsigned int pColumn) : mColumn(pColumn) { mHost.start(); }
  ~EditorField() override { mHost.stop(); }
  void type(const wxString& pText) override {
    edit();
    NewMeasurement* lPage = mHost.mPanel->mMeasurePage;
    if (mColumn == 0)
      lPage->mDurationText->SetValue(pText);
    else
      lPage->mThresholdsModel->SetValueByRow(wxVariant(pText), 0, mColumn);  // as the table hands on an edit
    mHost.click("ID_NEWMEASUREMENT_SAVEMEASUREMENTBT");
    if (mHost.ed().mGUIState != QMEditor::QMED_IDLE) mHost.click("ID_NEWMEASUREMENT_CANCELMEASUREMENTBT");
  }
  double stored() override {
    if (mColumn == 0) {
      MeasureTuple lMeasure(mHost.mF.mVibration.ID_PK);
      EXPECT_TRUE(mHost.read(lMeasure));
      return lMeasure.DURATION;
    }
    const std::vector<ThresholdTuple> lRows =
        mHost.readWhere<ThresholdTuple>(L"THRESHOLD_LIST_FK", mHost.mF.mVibration.THRESHOLD_LIST_FK);
    EXPECT_EQ(lRows.size(), 1u);
    if (lRows.empty()) return -1;
    return mColumn == 2 ? lRows[0].FREQMIN : mColumn == 3 ? lRows[0].FREQMAX : lRows[0].LIMIT;
  }
  wxString shown() override {
    edit();
    NewMeasurement* lPage = mHost.mPanel->mMeasurePage;
    wxVariant lCell;
    if (mColumn != 0) lPage->mThresholdsModel->GetValueByRow(lCell, 0, mColumn);
    const wxString lText = mColumn == 0 ? lPage->mDurationText->GetValue() : lCell.GetString();
    mHost.click("ID_NEWMEASUREMENT_CANCELMEASUREMENTBT");
    return lText;
  }

 private:
  void edit() {
    mHost.selectText("Vibration");
    mHost.menu(QMEditorPanel::ID_MODIFY_MEASURE);
    EXPECT_EQ(mHost.ed().mGUIState, QMEditor::QMED_MEASURE_EDITING);
  }
  unsigned int mColumn;
  EditorHost mHost;
};

}  // namespace numbertest
