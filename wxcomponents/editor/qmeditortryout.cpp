// Trying a measure in the editor: the live test view of the measure page's
// signal, axis and device, with the measure's stored parameters and the
// page's thresholds, redrawn and tested every 200 ms.
#include "wxcomponents/editor/qmeditor.h"

#include "wxcomponents/editor/newmeasurement.h"
#include "wxcomponents/editor/qmeditorparameters.h"
#include "wxcomponents/editor/qmeditorpanel.h"
#include "wxcomponents/editor/qmeditorfrequencytestview.h"
#include "wxcomponents/editor/qmeditortimetestview.h"
#include "wxcomponents/devices/sensordevicescombo.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/unicode.h"

#include <boost/make_shared.hpp>
#include <wx/app.h>

#include <memory>

namespace {

wxWindow* topWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

void showChoiceError(const wchar_t* pText) {
  kvo::userDialogs().messageBox(pText, L"Error", wxOK | wxICON_ERROR | wxCENTRE, topWindow());
}

// The signal code of the views: 0 to 2 the time signals, 3 to 5 the
// frequency signals; a name of the other kind gives the kind's first signal.
int signalCode(const std::string& pName, bool pTime) {
  static const char* const sNames[] = {"TimeAcceleration",      "TimeModule",        "TimeRMS",
                                       "FrequencyAcceleration", "FrequencyVelocity", "FrequencyDisplacement"};
  // The table's order is the code itself, so the index found is returned as it is.
  // "FrequencyVelocity" gives 4 when pTime is false; when pTime is true it is not among entries 0
  // to 2 and gives 0.
  const int lFirst = pTime ? 0 : 3;
  for (int i = lFirst; i < lFirst + 3; ++i)
    if (pName == sNames[i]) return i;
  return lFirst;
}

// Bit 0 stands for X, bit 1 for Y and bit 2 for Z, in either case and any order: "XY" gives 3, "z"
// gives 4, and text without these letters gives 0.
unsigned int axesMask(const std::wstring& pAxis) {
  unsigned int lMask = 0;
  if (pAxis.find_first_of(L"Xx") != std::wstring::npos) lMask |= 1;
  if (pAxis.find_first_of(L"Yy") != std::wstring::npos) lMask |= 2;
  if (pAxis.find_first_of(L"Zz") != std::wstring::npos) lMask |= 4;
  return lMask;
}

}  // namespace

void QMEditor::simulateMeasurement() {
  NewMeasurement* lPage = mPanel ? mPanel->mMeasurePage : nullptr;
  if (!lPage) return;
  const std::wstring lSignal = lPage->mSignalCombo->GetValue().ToStdWstring();
  if (lSignal.empty()) {
    showChoiceError(L"No signal selected!");
    return;
  }
  std::wstring lAxis = lPage->mAxisCombo->GetValue().ToStdWstring();
  if (lAxis.empty()) {
    showChoiceError(L"No axis selected!");
    return;
  }
  // A single axis becomes X and Y for the modulus before the comparison with the last test, and
  // the combo is changed too, so the page shows the axes really tested.
  if (lSignal == L"TimeModule" && (lAxis == L"x" || lAxis == L"y" || lAxis == L"z")) {
    lAxis = L"XY";
    lPage->mAxisCombo->SetValue(lAxis);
  }
  const int lSelection = lPage->mInputDeviceCombo->GetSelection();
  if (lSelection == wxNOT_FOUND) {
    showChoiceError(L"No device selected!");
    return;
  }
  const boost::shared_ptr<SensorDeviceWrapper> lDevice =
      kvo::getSensorDeviceWrapperOfItem(lPage->mInputDeviceCombo, lSelection);
  if (!lDevice) {
    showChoiceError(L"No device selected!");
    return;
  }
  // A repeat of the same three choices ends here, before the network is rebuilt.
  if (lDevice == mLastTestDevice && lSignal == mLastTestSignal && lAxis == mLastTestAxis) return;
  mLastTestDevice = lDevice;
  mLastTestSignal = lSignal;
  mLastTestAxis = lAxis;
  mTestDevice = lDevice;
  mTestSignal.NAME = kvo::toANSI(lSignal);
  SignalTuple lFound;
  lFound.NAME = mTestSignal.NAME;
  {
    // In the editing transaction when one is open.
    std::unique_ptr<AutoTransaction> lOwn;
    // The lookup joins a transaction that is already open; one opened here ends with the block,
    // before createTestView makes its own check.
    if (mQueryEngine->getTransactionCount() == 0) lOwn.reset(new AutoTransaction);
    if (mQueryEngine->retrieveByValue(lFound)) mTestSignal.ID_PK = lFound.ID_PK;
  }
  mTestAxes = lAxis;
  createTestView();
}

void QMEditor::createTestView() {
  NewMeasurement* lPage = mPanel ? mPanel->mMeasurePage : nullptr;
  if (!lPage) return;
  // The old view is let go first because the new one builds its panel in the same
  // mSignalViewPanel.
  stopTest();
  unsigned int lMask = axesMask(mTestAxes);
  const bool lTime = mTestSignal.ID_PK < 3;
  // The code stays in the half that ID_PK chose, so a time view never gets a code above 2, nor a
  // frequency view one below 3.
  const int lCode = signalCode(mTestSignal.NAME, lTime);
  boost::shared_ptr<ITestView> lView;
  if (lTime)
    lView = boost::make_shared<TimeTestView>();
  else
    lView = boost::make_shared<FrequencyTestView>();
  lView->buildNetwork(lCode, lMask, mTestDevice, lPage->mSignalViewPanel);
  ParameterTuple lParameters(mCurrentMeasure.PARAMETER_FK);
  {
    std::unique_ptr<AutoTransaction> lOwn;
    if (mQueryEngine->getTransactionCount() == 0) lOwn.reset(new AutoTransaction);
    mQueryEngine->retrieveById(lParameters);
  }
  kvo::applyParameters(lParameters, lCode, *lView);
  mTestView = lView;
  mRedrawTimer = boost::make_shared<kvo::RedrawingTimer>();
  mRedrawTimer->mCallbacks.push_back([this]() { onRedraw(); });
  // The timer fires once and onRedraw starts it again after its work, so redraws slower than 200
  // ms do not pile up.
  mRedrawTimer->StartOnce(200);
  // This has to follow the setting of mTestView, since applyThresholds returns at once without a
  // view.
  applyThresholds();
}

void QMEditor::onRedraw() {
  // A callback arriving after stopTest finds no view and, by returning here, does not start the
  // timer again.
  if (!mTestView) return;
  mTestView->refresh();
  std::vector<ExceededThreshold> lExceeded;
  std::vector<ExceededThreshold> lWarnings;
  mTestView->testThresholds(lExceeded, lWarnings);
  if (mRedrawTimer) mRedrawTimer->StartOnce(200);
}

void QMEditor::stopTest() {
  mTestView.reset();
  if (mRedrawTimer) mRedrawTimer->Stop();
}

void QMEditor::applyThresholds() {
  if (!mTestView || !mPanel || !mPanel->mMeasurePage) return;
  // setThresholds takes a non-const reference, so the view gets a copy and cannot alter the page's
  // rows through it.
  std::vector<kvo::Threshold> lThresholds = mPanel->mMeasurePage->mThresholdsModel->mThresholds;
  mTestView->setThresholds(lThresholds);
}
