#include "wxcomponents/shell/triggertoolbar.h"

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/project/pagetools.h"
#include "wxcomponents/shell/auiframe.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/numberfield.h"
#include "wxcomponents/widgets/textctrleventhandler.h"
#include "wxcomponents/widgets/barlayout.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/processing/fftunit.h"
#include "rizazureva/processing/triggerunit.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

namespace {

// The level range uses 9.81 m/s² per g (not standard gravity).
const double sGravity = 9.81;

// The trigger unit of a page's signal; null for a signal without one.
boost::shared_ptr<TriggerUnit> triggerUnitOf(SignalWrapper* pSignal) {
  if (const TriggerSignal* lSignal = dynamic_cast<const TriggerSignal*>(pSignal)) return lSignal->getTriggerUnit();
  return boost::shared_ptr<TriggerUnit>();
}

// The oscilloscope model of a page's view whose first level line shows the level.
OscilloscopeModel* triggerModelOf(ViewWrapper* pView) {
  if (const TriggerView* lView = dynamic_cast<const TriggerView*>(pView)) return lView->getTriggerOscilloscopeModel();
  return nullptr;
}

}  // namespace

wxIMPLEMENT_CLASS(TriggerToolbar, wxAuiToolBar);

wxBEGIN_EVENT_TABLE(TriggerToolbar, wxAuiToolBar)
  EVT_UPDATE_UI(wxID_ANY, TriggerToolbar::onUpdateUI)
  EVT_COMBOBOX(TriggerToolbar::sModeId, TriggerToolbar::onModeSelected)
  EVT_TEXT_ENTER(TriggerToolbar::sLevelId, TriggerToolbar::onLevelEntered)
  EVT_CHOICE(TriggerToolbar::sSlopeId, TriggerToolbar::onSlopeSelected)
  EVT_TEXT_ENTER(TriggerToolbar::sStartTimeId, TriggerToolbar::onStartTimeEntered)
  EVT_CHECKBOX(TriggerToolbar::sXAxisId, TriggerToolbar::onAxisClicked)
  EVT_CHECKBOX(TriggerToolbar::sYAxisId, TriggerToolbar::onAxisClicked)
  EVT_CHECKBOX(TriggerToolbar::sZAxisId, TriggerToolbar::onAxisClicked)
  EVT_CLOSE(TriggerToolbar::onClose)
wxEND_EVENT_TABLE()

TriggerToolbar* TriggerToolbar::create(wxWindow* pParent) {
  return new TriggerToolbar(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kvo::sToolbarStyle);
}

TriggerToolbar::TriggerToolbar(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                               long pStyle, const wxString&)
    : kvo::OverflowToolbar(pParent, pId, pPosition, pSize, pStyle) {
  mFrame = dynamic_cast<wxFrame*>(pParent);
  AddLabel(sLabelId, _("Trigger "));
  mModeCB = new wxComboBox(this, sModeId, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxCB_READONLY, wxDefaultValidator, "comboBox");
  for (const kvo::TriggerModeType& rMode : kvo::TriggerModeType::sValues)
    mModeCB->Append(translateTriggerModeType(rMode));
  kvo::fitChoiceToEntries(mModeCB);
  AddControl(mModeCB, wxEmptyString);
  AddLabel(6601, _(L"Level (m/s\u00b2):"));
  const wxSize lFieldSize(12 * GetCharWidth(), -1);
  mLevelTC = new wxTextCtrl(this, sLevelId, "0", wxDefaultPosition, lFieldSize,
                            wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB | wxTE_RIGHT | wxRAISED_BORDER, wxDefaultValidator,
                            "text");
  mLevelTC->PushEventHandler(new TextCtrlEventHandler(mLevelTC, nullptr, 1));
  AddControl(mLevelTC, wxEmptyString);
  AddLabel(6604, _("Slope:"));
  mSlopeChoice = new wxChoice(this, sSlopeId, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                              "choice");
  for (std::int32_t lSlope : {0, 1}) mSlopeChoice->Append(translateTriggerSlope(lSlope), new SlopeClientData(lSlope));
  mSlopeChoice->SetSelection(0);
  AddControl(mSlopeChoice, wxEmptyString);
  AddLabel(6609, _("Start time (ms):"));
  mStartTimeTC = new wxTextCtrl(this, sStartTimeId, "0", wxDefaultPosition, lFieldSize,
                                wxTE_PROCESS_ENTER | wxTE_RIGHT | wxRAISED_BORDER, wxDefaultValidator, "text");
  mStartTimeTC->PushEventHandler(new TextCtrlEventHandler(mStartTimeTC, nullptr, 1));
  AddControl(mStartTimeTC, wxEmptyString);
  wxCheckBox** lBoxes[] = {&mXCheckBox, &mYCheckBox, &mZCheckBox};
  const char* lNames[] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i) {
    *lBoxes[i] = new wxCheckBox(this, sXAxisId + i, lNames[i], wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "check");
    AddControl(*lBoxes[i], wxEmptyString);
  }
  Realize();
}

TriggerToolbar::~TriggerToolbar() {
  mLevelTC->PopEventHandler(true);
  mStartTimeTC->PopEventHandler(true);
}

wxCheckBox* TriggerToolbar::getAxisBox(int pAxis) const {
  return pAxis == 0 ? mXCheckBox : pAxis == 1 ? mYCheckBox : pAxis == 2 ? mZCheckBox : nullptr;
}

wxString TriggerToolbar::translateTriggerModeType(const kvo::TriggerModeType& pMode) {
  if (pMode == kvo::TriggerModeType::sNone) return _("NONE");
  if (pMode == kvo::TriggerModeType::sSingle) return _("SINGLE");
  KVO_ASSERT(false, L"Bug!");
  return _("unknown");
}

wxString TriggerToolbar::translateTriggerSlope(const int& pSlope) {
  if (pSlope == 0) return _("NEGATIVE");
  if (pSlope == 1) return _("POSITIVE");
  KVO_ASSERT(false, L"Bug!");
  return _("unknown");
}

boost::shared_ptr<TriggerUnit> TriggerToolbar::getTriggerUnit() {
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  boost::shared_ptr<TriggerUnit> lUnit;
  boost::shared_ptr<SignalViewDevice> lPage;
  if (lProject) {
    const boost::shared_ptr<ApplicationProject::Selection> lSelection = lProject->getSelection();
    if (lSelection) lPage = lSelection->mSignalViewDevice.lock();
    if (lPage) lUnit = triggerUnitOf(lPage->mSignal.get());
  }
  updateLabel(lUnit && lPage->mView ? _("Trigger: ") + wxString(lPage->mView->getId()) : wxString("Trigger: - "));
  if (lUnit && lUnit->getFFTUnit() && lUnit->getFFTUnit()->getProcessingUnitNetwork())
    updateRanges(lUnit->getFFTUnit()->getProcessingUnitNetwork()->getSensorDevice());
  return lUnit;
}

void TriggerToolbar::updateLabel(const wxString& pLabel) {
  if (!mFirstLabel && pLabel == mLastLabel) return;
  mFirstLabel = false;
  mLastLabel = pLabel;
  Freeze();
  SetToolLabel(sLabelId, pLabel);
  Realize();
  if (auto* lFrame = dynamic_cast<kvo::AuiFrame*>(mFrame)) {
    wxAuiPaneInfo& rPane = lFrame->getAuiManager().GetPane(this);
    if (rPane.IsOk()) {
      rPane.BestSize(GetMinSize().x, rPane.best_size.y);
      lFrame->getAuiManager().Update();
    }
  }
  Thaw();
}

void TriggerToolbar::updateRanges(SensorDevice* pDevice) {
  if (!pDevice || pDevice->getSampleRate() <= 0) return;
  if (pDevice == mRangeDevice && pDevice->getSampleRate() == mRangeRate &&
      pDevice->getFullScale() == mRangeFullScale)
    return;
  mRangeDevice = pDevice;
  mRangeRate = pDevice->getSampleRate();
  mRangeFullScale = pDevice->getFullScale();
  mStartTimeTC->SetValidator(
      NumberValidator(-262144.0 * 1000.0 / mRangeRate, 3600000.0, false, wxEmptyString, false));
  mLevelTC->SetValidator(
      NumberValidator(-mRangeFullScale * sGravity, mRangeFullScale * sGravity, false, wxEmptyString, false));
}

void TriggerToolbar::selectByText(wxControlWithItems* pChoice, unsigned int pIndex, const wxString& pText) {
  std::wstring& rLast = mLastChoiceTexts[pChoice];
  if (rLast == pText.ToStdWstring() || pIndex >= pChoice->GetCount()) return;
  pChoice->SetSelection(static_cast<int>(pIndex));
  rLast = pText.ToStdWstring();
}

void TriggerToolbar::onUpdateUI(wxUpdateUIEvent& rEvent) {
  const int lId = rEvent.GetId();
  const bool lAxis = lId >= sXAxisId && lId <= sZAxisId;
  if (lId != sModeId && lId != sLevelId && lId != sSlopeId && lId != sStartTimeId && !lAxis) return;
  const boost::shared_ptr<TriggerUnit> lUnit = getTriggerUnit();
  if (lId == sStartTimeId) {
    rEvent.Enable(lUnit && lUnit->getFFTUnit());
    if (lUnit && lUnit->getFFTUnit())
      mValueKeeper.setValue(kvo::floatToString(lUnit->getStopTime(), -1), mStartTimeTC);
    return;
  }
  rEvent.Enable(lUnit != nullptr);
  if (!lUnit) return;
  if (lId == sModeId) {
    const kvo::TriggerModeType lMode = lUnit->getMode();
    for (unsigned int i = 0; i < kvo::TriggerModeType::sValues.size(); ++i)
      if (kvo::TriggerModeType::sValues[i] == lMode) selectByText(mModeCB, i, translateTriggerModeType(lMode));
  } else if (lId == sLevelId) {
    mValueKeeper.setValue(kvo::floatToString(lUnit->getLevel(), -1), mLevelTC);
  } else if (lId == sSlopeId) {
    if (lUnit->getSlope() >= 0)
      selectByText(mSlopeChoice, static_cast<unsigned>(lUnit->getSlope()), translateTriggerSlope(lUnit->getSlope()));
  } else {
    rEvent.Check(lUnit->isAxisEnabled(lId - sXAxisId));
  }
}

void TriggerToolbar::onModeSelected(wxCommandEvent&) {
  const boost::shared_ptr<TriggerUnit> lUnit = getTriggerUnit();
  const int lIndex = mModeCB->GetSelection();
  if (!lUnit || lIndex < 0 || lIndex >= static_cast<int>(kvo::TriggerModeType::sValues.size())) return;
  lUnit->setMode(kvo::TriggerModeType::sValues[static_cast<std::size_t>(lIndex)]);
}

bool TriggerToolbar::typedNumber(wxTextCtrl* pField, const wxString& pLabel, double& rValue) {
  const kvo::NumberField lField = kvo::NumberField(pLabel).within(pField->GetValidator());
  if (lField.takeFrom(pField, rValue, this)) return true;
  UpdateWindowUI(wxUPDATE_UI_RECURSE);  // the stored value again
  return false;
}

void TriggerToolbar::onLevelEntered(wxCommandEvent&) {
  const boost::shared_ptr<TriggerUnit> lUnit = getTriggerUnit();
  double lValue = 0;
  if (!lUnit || !typedNumber(mLevelTC, _(L"Level (m/s\u00b2):"), lValue)) return;
  const float lLevel = static_cast<float>(lValue);
  lUnit->setLevel(lLevel);
  const boost::shared_ptr<ApplicationProject::Selection> lSelection = ApplicationProject::getInstance()->getSelection();
  const boost::shared_ptr<SignalViewDevice> lPage = lSelection ? lSelection->mSignalViewDevice.lock() : nullptr;
  OscilloscopeModel* lModel = lPage ? triggerModelOf(lPage->mView.get()) : nullptr;
  if (!lModel) return;
  const boost::shared_ptr<std::vector<LevelLine>> lLines = lModel->getLevelLines();
  if (!lLines || lLines->empty()) return;
  lLines->front().setValue(lLevel);
  lModel->markAsNew(lLines.get(), true);
}

void TriggerToolbar::onSlopeSelected(wxCommandEvent&) {
  const boost::shared_ptr<TriggerUnit> lUnit = getTriggerUnit();
  const int lIndex = mSlopeChoice->GetSelection();
  if (!lUnit || lIndex == wxNOT_FOUND) return;
  if (auto* lData = dynamic_cast<SlopeClientData*>(mSlopeChoice->GetClientObject(static_cast<unsigned>(lIndex))))
    lUnit->setSlope(lData->mSlope);
}

void TriggerToolbar::onStartTimeEntered(wxCommandEvent&) {
  const boost::shared_ptr<TriggerUnit> lUnit = getTriggerUnit();
  double lStart = 0;
  if (!lUnit || !typedNumber(mStartTimeTC, _("Start time (ms):"), lStart)) return;
  lUnit->setStopTime(static_cast<float>(lStart));
}

void TriggerToolbar::onAxisClicked(wxCommandEvent& rEvent) {
  const boost::shared_ptr<TriggerUnit> lUnit = getTriggerUnit();
  if (lUnit) lUnit->setAxisEnabled(rEvent.GetId() - sXAxisId, rEvent.IsChecked());
}

void TriggerToolbar::onClose(wxCloseEvent& rEvent) {
  if (rEvent.CanVeto()) rEvent.Veto();
}
