/*
 * Keeps the settings of two peaks in a shared model and edits them through a panel of radio
 * buttons and text fields. User events set AutomaticSeeking or RequestedRPM in the model's data
 * and announce the change with markAsNew; observe goes the other way and copies new data into the
 * controls. Peaks are numbered from 0 in the code, but from 1 in the control names. With the
 * default constructor the panel has no controls until Create has run, and the model's data is null
 * after a reset, so both are tested before use.
 */
#include "wxcomponents/project/vibrometercontrol.h"

#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/textctrleventhandler.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/widgets/barlayout.h"

#include "rizazureva/foundation/unicode.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <climits>
#include <limits>

// The constant has its value in the class; this definition gives it storage, needed once code
// takes its address or binds a reference to it.
const std::uint32_t VibrometerModel::sVibrometerDatasFlag;

VibrometerModel::VibrometerModel() {
  addPennix(&mVibrometerDatas);
  reset();
}

VibrometerModel::~VibrometerModel() = default;

// Leaves a null pointer, not an empty list, which is why readers test the pointer before the size.
void VibrometerModel::reset() {
  beginUpdate();
  mVibrometerDatas.set(boost::shared_ptr<VibrometerDatas>());
  endUpdate();
}

// ---------------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(VibrometerControl, wxPanel);

wxBEGIN_EVENT_TABLE(VibrometerControl, wxPanel)
  EVT_COMBOBOX(XRCID("ID_COMBOBOX"), VibrometerControl::onComboBox)
  EVT_RADIOBUTTON(XRCID("ID_AUTOMATIC1RB"), VibrometerControl::onAutomatic1)
  EVT_RADIOBUTTON(XRCID("ID_MANUAL1RB"), VibrometerControl::onManual1)
  EVT_TEXT_ENTER(XRCID("ID_RPM1TC"), VibrometerControl::onRPM1Enter)
  EVT_UPDATE_UI(XRCID("ID_RPM1TC"), VibrometerControl::onRPM1UpdateUI)
  EVT_RADIOBUTTON(XRCID("ID_AUTOMATIC2RB"), VibrometerControl::onAutomatic2)
  EVT_RADIOBUTTON(XRCID("ID_MANUAL2RB"), VibrometerControl::onManual2)
  EVT_TEXT_ENTER(XRCID("ID_RPM2TC"), VibrometerControl::onRPM2Enter)
  EVT_UPDATE_UI(XRCID("ID_RPM2TC"), VibrometerControl::onRPM2UpdateUI)
wxEND_EVENT_TABLE()

namespace {

template <class T>
T* findControl(wxWindow& rWindow, const char* pName) {
  return dynamic_cast<T*>(rWindow.FindWindow(wxXmlResource::GetXRCID(pName)));
}

// A whole, non-negative speed (blanks around it and a leading '+' allowed);
// a sign, a fraction, an exponent or other text after the digits is refused.
bool parseRPM(const wxString& pText, unsigned int& rRPM) {
  wxString lText = pText;
  lText.Trim(true).Trim(false);
  // One plus sign is dropped: "++5" still fails the digit test, and "+" alone is empty and
  // refused.
  if (lText.StartsWith("+")) lText.Remove(0, 1);
  // Ten digits are enough for the largest 32-bit value, 4294967295, but also admit 9999999999,
  // which the range test below refuses. Leading zeros count towards the ten.
  if (lText.empty() || lText.length() > 10) return false;
  for (const wxUniChar c : lText)
    if (c < '0' || c > '9') return false;
  unsigned long long lValue = 0;
  if (!lText.ToULongLong(&lValue) || lValue > std::numeric_limits<unsigned int>::max()) return false;
  rRPM = static_cast<unsigned int>(lValue);
  return true;
}

wxString rpmText(std::uint32_t pRPM) { return wxString(kvo::scientificDisplay(pRPM, 3, -3, INT_MAX)); }

}  // namespace

VibrometerControl::VibrometerControl()
    : mAutomatic1RB(nullptr),
      mManual1RB(nullptr),
      mRPM1TC(nullptr),
      mX1ST(nullptr),
      mY1ST(nullptr),
      mZ1ST(nullptr),
      mAutomatic2RB(nullptr),
      mManual2RB(nullptr),
      mRPM2TC(nullptr),
      mX2ST(nullptr),
      mY2ST(nullptr),
      mZ2ST(nullptr) {}

VibrometerControl::VibrometerControl(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                                     long pStyle)
    : VibrometerControl() {
  Create(pParent, pId, pPosition, pSize, pStyle);
}

VibrometerControl::~VibrometerControl() {
  // The handlers pushed in CreateControls must come off before the fields are destroyed with the
  // panel; true also deletes them. A field that is its own event handler has none pushed.
  for (wxTextCtrl* lField : {mRPM1TC, mRPM2TC})
    if (lField && lField->GetEventHandler() != lField) lField->PopEventHandler(true);
}

bool VibrometerControl::Create(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                               long pStyle) {
  mAutomatic1RB = mAutomatic2RB = mManual1RB = mManual2RB = nullptr;
  mRPM1TC = mRPM2TC = nullptr;
  mX1ST = mY1ST = mZ1ST = mX2ST = mY2ST = mZ2ST = nullptr;
  SetParent(pParent);
  CreateControls();
  // Without its layout the panel is still a window its page can lay out.
  if (!GetHandle()) wxPanel::Create(pParent, pId, pPosition, pSize, pStyle);
  // A narrow page puts the second peak below the first.
  kvo::wrapBar(this);
  // Comes after wrapBar, so that the size hints are taken from the layout as wrapped.
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  return true;
}

void VibrometerControl::CreateControls() {
  // On failure the control pointers keep the null that Create gave them.
  if (!wxXmlResource::Get()->LoadPanel(this, GetParent(), wxT("ID_VIBROMETERCONTROLPANEL"))) {
    wxLogError(wxT("Missing wxXmlResource::Get()->Load() in OnInit()?"));
    return;
  }
  mAutomatic1RB = findControl<wxRadioButton>(*this, "ID_AUTOMATIC1RB");
  mManual1RB = findControl<wxRadioButton>(*this, "ID_MANUAL1RB");
  mRPM1TC = findControl<wxTextCtrl>(*this, "ID_RPM1TC");
  mX1ST = findControl<wxStaticText>(*this, "ID_X1ST");
  mY1ST = findControl<wxStaticText>(*this, "ID_Y1ST");
  mZ1ST = findControl<wxStaticText>(*this, "ID_Z1ST");
  mAutomatic2RB = findControl<wxRadioButton>(*this, "ID_AUTOMATIC2RB");
  mManual2RB = findControl<wxRadioButton>(*this, "ID_MANUAL2RB");
  mRPM2TC = findControl<wxTextCtrl>(*this, "ID_RPM2TC");
  mX2ST = findControl<wxStaticText>(*this, "ID_X2ST");
  mY2ST = findControl<wxStaticText>(*this, "ID_Y2ST");
  mZ2ST = findControl<wxStaticText>(*this, "ID_Z2ST");
  for (wxTextCtrl* lField : {mRPM1TC, mRPM2TC})
    if (lField) lField->PushEventHandler(new TextCtrlEventHandler(lField, nullptr, 1));
}

bool VibrometerControl::observe(IObservable* /*pObservable*/, const ObserverFlags& /*pFlags*/) {
  const boost::shared_ptr<VibrometerModel> lModel = getModel();
  if (!lModel) return false;
  // True means the notification was dealt with, even when nothing is new or the data is null;
  // false is left for a missing model.
  if (!lModel->isVibrometerDatasNew(this)) return true;
  const boost::shared_ptr<VibrometerModel::VibrometerDatas> lDatas = lModel->getVibrometerDatas(this);
  if (!lDatas) return true;
  wxRadioButton* const lAutomatic[2] = {mAutomatic1RB, mAutomatic2RB};
  wxRadioButton* const lManual[2] = {mManual1RB, mManual2RB};
  wxTextCtrl* const lRPM[2] = {mRPM1TC, mRPM2TC};
  // Both limits are needed: the panel has controls for two peaks, and a shorter list leaves the
  // remaining controls untouched.
  for (std::size_t i = 0; i < 2 && i < lDatas->size(); ++i) {
    const VibrometerData& rData = (*lDatas)[i];
    if (lAutomatic[i]) lAutomatic[i]->SetValue(rData.AutomaticSeeking);
    if (lManual[i]) lManual[i]->SetValue(!rData.AutomaticSeeking);
    // ChangeValue, unlike SetValue, raises no text event, so filling the field does not look like
    // typing.
    if (lRPM[i]) lRPM[i]->ChangeValue(rpmText(rData.RequestedRPM));
  }
  return true;
}

bool VibrometerControl::isAutomatic(unsigned int pPeak) const {
  const wxRadioButton* lButton = pPeak == 0 ? mAutomatic1RB : pPeak == 1 ? mAutomatic2RB : nullptr;
  return lButton && lButton->GetValue();
}

// Both arguments count from 0, so peak 1 and axis 2 give mZ2ST; numbers outside the table give
// null.
wxStaticText* VibrometerControl::getValueLabel(unsigned int pPeak, unsigned int pAxis) const {
  wxStaticText* const lLabels[2][3] = {{mX1ST, mY1ST, mZ1ST}, {mX2ST, mY2ST, mZ2ST}};
  return pPeak < 2 && pAxis < 3 ? lLabels[pPeak][pAxis] : nullptr;
}

void VibrometerControl::setAutomatic(unsigned int pPeak, bool pAutomatic) {
  const boost::shared_ptr<VibrometerModel> lModel = getModel();
  if (!lModel) return;
  const boost::shared_ptr<VibrometerModel::VibrometerDatas> lDatas = lModel->getVibrometerDatas();
  // A peak without an entry in the data is ignored, as the list may be shorter than two.
  if (!lDatas || lDatas->size() <= pPeak) return;
  (*lDatas)[pPeak].AutomaticSeeking = pAutomatic;
  lModel->markAsNew(lDatas.get(), true);
}

// Runs when Enter is pressed: " +1500 " is stored as 1500, whereas "12.5" stores nothing and
// brings up a warning that quotes the text. A valid speed without a model or an entry for the peak
// is dropped without a message.
void VibrometerControl::commitRPM(unsigned int pPeak) {
  wxTextCtrl* lField = pPeak == 0 ? mRPM1TC : mRPM2TC;
  if (!lField) return;
  const wxString lText = lField->GetValue();
  unsigned int lRPM = 0;
  if (parseRPM(lText, lRPM)) {
    const boost::shared_ptr<VibrometerModel> lModel = getModel();
    if (!lModel) return;
    const boost::shared_ptr<VibrometerModel::VibrometerDatas> lDatas = lModel->getVibrometerDatas();
    if (!lDatas || lDatas->size() <= pPeak) return;
    (*lDatas)[pPeak].RequestedRPM = lRPM;
    lModel->markAsNew(lDatas.get(), true);
    return;
  }
  const wxString lMessage = pPeak == 0 ? _("Invalid RPM for Peak 1(") : _("Invalid RPM for Peak 2 (");
  kvo::userDialogs().messageBox(lMessage + lText + wxT(")."), _("Warning"), wxOK | wxCENTRE,
                                wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

void VibrometerControl::onComboBox(wxCommandEvent& /*rEvent*/) {}

void VibrometerControl::onAutomatic1(wxCommandEvent& /*rEvent*/) { setAutomatic(0, true); }

void VibrometerControl::onManual1(wxCommandEvent& /*rEvent*/) { setAutomatic(0, false); }

void VibrometerControl::onRPM1Enter(wxCommandEvent& /*rEvent*/) { commitRPM(0); }

// The speed can be typed while automatic seeking is off; a missing radio button counts as off.
void VibrometerControl::onRPM1UpdateUI(wxUpdateUIEvent& rEvent) {
  rEvent.Enable(!(mAutomatic1RB && mAutomatic1RB->GetValue()));
}

void VibrometerControl::onAutomatic2(wxCommandEvent& /*rEvent*/) { setAutomatic(1, true); }

void VibrometerControl::onManual2(wxCommandEvent& /*rEvent*/) { setAutomatic(1, false); }

void VibrometerControl::onRPM2Enter(wxCommandEvent& /*rEvent*/) { commitRPM(1); }

// Depends on the second peak's button alone, so one field can be open while the other is locked.
void VibrometerControl::onRPM2UpdateUI(wxUpdateUIEvent& rEvent) {
  rEvent.Enable(!(mAutomatic2RB && mAutomatic2RB->GetValue()));
}
