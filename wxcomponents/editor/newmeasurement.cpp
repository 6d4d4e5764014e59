/*
 * Edits one measure and its thresholds, which live as kvo::Threshold rows in a model that the
 * table only displays. CreateControls makes the model first and the table after it, so the row
 * methods also work when the layout has no table panel. An edited cell goes through SetValueByRow,
 * which checks numbers before it stores them and reports a refusal through a callback the page
 * turns into a message box. Changes to the rows go through the model's own methods, because the
 * row count kept by the wxWidgets base class has to follow the vector.
 */
#include "wxcomponents/editor/newmeasurement.h"

#include "wxcomponents/modelsdb/qmeditorrows.h"
#include "wxcomponents/widgets/numberfield.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/widgets/wizardpanels.h"

#include "rizazureva/foundation/unicode.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cmath>

// The table offers "Minimum", but the type's own name is "minimum". Without this case the lookup
// would give the empty type for that choice.
const kvo::ThresholdType& thresholdTypeFromName(const std::wstring& pName) {
  if (pName == L"Minimum") return kvo::ThresholdType::sMinimum;
  return kvo::ThresholdType::findByName(pName);
}

// --- ThresholdDVCModel

namespace {

// The positions are the model's column numbers: they index the type names in GetColumnType and are
// passed to each table column. A new entry also needs eColumnCount raised.
enum Column { eName, eType, eFreqMin, eFreqMax, eLimit, eMessage, eAction };

// Pixels added to a title's text width before it is compared with the wanted column width: a title
// of 60 in a column of 70 gives max(70, 88) = 88.
const int sHeaderPadding = 28;

// The number cells as the user types into them: frequencies are not below 0.
// The titles are not translated.
kvo::NumberField cellField(unsigned int pColumn) {
  // The field's name repeats the column title, since the refusal shown to the user names the
  // column by it.
  if (pColumn == eFreqMin) return kvo::NumberField("Freq Min (Hz)").from(0.0);
  if (pColumn == eFreqMax) return kvo::NumberField("Freq Max (Hz)").from(0.0);
  // Reached for the limit column, which has no lower bound here, so negative limits are accepted.
  return kvo::NumberField("Value");
}

// A number cell's value: a number variant as it is, a text as the user's
// typing is read; false when it is no number of the column's field.
bool numberOf(const wxVariant& pValue, unsigned int pColumn, double& rNumber) {
  const kvo::NumberField lField = cellField(pColumn);
  double lNumber = 0;
  if (pValue.GetType() == "string") return lField.read(pValue.GetString(), rNumber);
  // A numeric variant must pass the same range as typed text: -5 is refused for a frequency and
  // accepted for the limit. NaN and infinity are refused for all three columns. rNumber is set
  // only after these checks.
  if (!pValue.Convert(&lNumber) || !std::isfinite(lNumber) || !lField.holds(lNumber)) return false;
  rNumber = lNumber;
  return true;
}

}  // namespace

// The base class starts at 0 rows, matching the empty vector; from then on RowAppended, RowDeleted
// and Reset keep the two equal.
ThresholdDVCModel::ThresholdDVCModel() : wxDataViewIndexListModel(0) {}

ThresholdDVCModel::~ThresholdDVCModel() = default;

unsigned int ThresholdDVCModel::GetColumnCount() const { return eColumnCount; }

// The three number columns report "double" here although GetValueByRow hands out text. The table's
// renderers are made for "string" to fit the values, not this list.
wxString ThresholdDVCModel::GetColumnType(unsigned int pColumn) const {
  static const wxString sTypes[eColumnCount] = {"string", "string", "double", "double", "double", "string", "string"};
  return pColumn < eColumnCount ? sTypes[pColumn] : wxString();
}

void ThresholdDVCModel::GetValueByRow(wxVariant& rValue, unsigned int pRow, unsigned int pColumn) const {
  // A row past the end leaves rValue untouched.
  if (pRow >= mThresholds.size()) return;
  const kvo::Threshold& rThreshold = mThresholds[pRow];
  switch (pColumn) {
    case eName: rValue = wxString(rThreshold.getId()); break;
    case eType: rValue = wxString(rThreshold.mType.getName()); break;
    // Only the displayed text is cut to two decimals; the stored float keeps its precision.
    case eFreqMin: rValue = wxString(kvo::toWString(rThreshold.mFrequencyRange.x, 2)); break;
    case eFreqMax: rValue = wxString(kvo::toWString(rThreshold.mFrequencyRange.y, 2)); break;
    case eLimit: rValue = wxString(kvo::toWString(rThreshold.mLimit, 2)); break;
    case eMessage: rValue = wxString(rThreshold.mMessage); break;
    case eAction: rValue = wxString(rThreshold.mCorrectingAction); break;
    default: break;
  }
}

// Does not notify the view itself. wxWidgets' ChangeValue does so when this returns true, so code
// that calls this method directly has to announce the change.
bool ThresholdDVCModel::SetValueByRow(const wxVariant& pValue, unsigned int pRow, unsigned int pColumn) {
  if (pColumn >= eColumnCount || pRow >= mThresholds.size()) return false;
  kvo::Threshold& rThreshold = mThresholds[pRow];
  double lNumber = 0;
  switch (pColumn) {
    case eName: rThreshold.setId(pValue.GetString().ToStdWstring()); break;
    case eType: rThreshold.mType = thresholdTypeFromName(pValue.GetString().ToStdWstring()); break;
    case eFreqMin:
    case eFreqMax:
    case eLimit: {
      // A text that is no number of the column keeps the cell's value.
      if (!numberOf(pValue, pColumn, lNumber)) {
        // The callback is optional, and calling an empty std::function would throw.
        if (mOnRefusal) mOnRefusal(cellField(pColumn).refusal());
        return false;
      }
      const float lValue = static_cast<float>(lNumber);
      if (pColumn == eFreqMin) {
        rThreshold.mFrequencyRange.x = lValue;
      } else if (pColumn == eFreqMax) {
        rThreshold.mFrequencyRange.y = lValue;
      } else {
        rThreshold.mLimit = lValue;
      }
      break;
    }
    case eMessage: rThreshold.mMessage = pValue.GetString().ToStdWstring(); break;
    case eAction: rThreshold.mCorrectingAction = pValue.GetString().ToStdWstring(); break;
    default: break;
  }
  return true;
}

unsigned int ThresholdDVCModel::GetCount() const { return static_cast<unsigned int>(mThresholds.size()); }

void ThresholdDVCModel::addThreshold(const kvo::Threshold& pThreshold) {
  // The row is stored before the view is told, because the view may ask for its values at once.
  mThresholds.push_back(pThreshold);
  RowAppended();
}

void ThresholdDVCModel::removeThreshold(const wxDataViewItem& pItem) {
  if (!pItem.IsOk()) return;
  // Sorting by a number column reorders the display, not the vector. GetRow gives the model's row,
  // which is the right index for the erase whatever the display order.
  const unsigned int lRow = GetRow(pItem);
  if (lRow >= mThresholds.size()) return;
  mThresholds.erase(mThresholds.begin() + lRow);
  // Sent after the erase so that a view asking again finds the remaining rows, with the index
  // taken before it.
  RowDeleted(lRow);
}

void ThresholdDVCModel::clear() {
  mThresholds.clear();
  // Sets the base class's count to 0 and makes the view drop its items, after the vector is
  // already empty.
  Reset(0);
}

// --- NewMeasurement

wxIMPLEMENT_DYNAMIC_CLASS(NewMeasurement, wxPanel);

wxBEGIN_EVENT_TABLE(NewMeasurement, wxPanel)
wxEND_EVENT_TABLE()

NewMeasurement::NewMeasurement()
    : mMeasureNameText(nullptr),
      mSignalCombo(nullptr),
      mDurationText(nullptr),
      mAxisCombo(nullptr),
      mAddThresholdButton(nullptr),
      mRemoveThresholdButton(nullptr),
      mRemoveAllThresholdsButton(nullptr),
      mThresholdsPanel(nullptr),
      mInputDeviceCombo(nullptr),
      mSignalViewPanel(nullptr),
      mThresholdsTable(nullptr) {}

// Delegates so that every control pointer is null before CreateControls runs; the id, position,
// size and style are ignored.
NewMeasurement::NewMeasurement(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long)
    : NewMeasurement() {
  SetParent(pParent);
  CreateControls();
  kvo::fitAndCentre(this);
}

// Gives up the page's own reference only. The table took another in AssociateModel and, as a child
// window, is destroyed later by the base class, so the model lasts as long as the table needs it.
NewMeasurement::~NewMeasurement() { mThresholdsModel.reset(nullptr); }

void NewMeasurement::CreateControls() {
  kvo::loadPanelLayout(this, "ID_NEWMEASUREMENTPANEL");
  mMeasureNameText = kvo::findControl<wxTextCtrl>(this, "ID_NEWMEASUREMENT_MEASUREMENTNAMETC");
  mSignalCombo = kvo::findControl<wxComboBox>(this, "ID_NEWMEASUREMENT_SIGNALCB");
  mDurationText = kvo::findControl<wxTextCtrl>(this, "ID_NEWMEASUREMENT_TIMEDURATIONTC");
  mAxisCombo = kvo::findControl<wxComboBox>(this, "ID_NEWMEASUREMENT_AXISCB");
  mAddThresholdButton = kvo::findControl<wxButton>(this, "ID_NEWMEASUREMENT_ADDTHRESHOLDBT");
  mRemoveThresholdButton = kvo::findControl<wxButton>(this, "ID_NEWMEASUREMENT_REMOVETHRESHOLDBT");
  mRemoveAllThresholdsButton = kvo::findControl<wxButton>(this, "ID_NEWMEASUREMENT_REMOVEALLTHRESHOLDSBT");
  mThresholdsPanel = kvo::findControl<wxPanel>(this, "ID_THRESHOLDSPANEL");
  mInputDeviceCombo = kvo::findControl<wxComboBox>(this, "ID_NEWMEASUREMENT_INPUTDEVICECB");
  mSignalViewPanel = kvo::findControl<wxPanel>(this, "ID_SIGNALVIEWPANEL");
  // At this point there is no model yet, so textFields returns just the measure name, the one text
  // typed directly into a control of the page.
  for (const kvo::TextField& rField : textFields()) kvo::limitTyping(rField);

  // The new model starts with a reference count of one, which the pointer takes over, so no extra
  // release is needed. It is made before the panel test below so that rows can be kept without a
  // table.
  mThresholdsModel = wxObjectDataPtr<ThresholdDVCModel>(new ThresholdDVCModel);
  mThresholdsModel->mOnRefusal = [this](const wxString& pMessage) {
    kvo::userDialogs().messageBox(pMessage, _("Error"), wxOK | wxICON_ERROR, this);
  };
  if (!mThresholdsPanel) return;
  // Style 0 means single selection, which removeSelectedThreshold relies on when it asks for the
  // one selected item.
  mThresholdsTable = new wxDataViewCtrl(mThresholdsPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                        wxDefaultValidator, "dataviewCtrl");
  wxBoxSizer* lSizer = new wxBoxSizer(wxVERTICAL);
  mThresholdsPanel->SetSizer(lSizer);
  lSizer->Add(mThresholdsTable, 1, wxEXPAND, 0);
  mThresholdsTable->AssociateModel(mThresholdsModel.get());

  // Text columns can only be resized; number columns can also be sorted and moved.
  const int lText = wxDATAVIEW_COL_RESIZABLE;
  const int lNumber = wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_SORTABLE | wxDATAVIEW_COL_REORDERABLE;
  const auto lAdd = [this](wxDataViewRenderer* pRenderer, const char* pTitle, unsigned int pColumn, int pWidth,
                           int pFlags, bool pMinimum) {
    // The titles are not translated. A column starts wide enough for its
    // title (GTK pads a header by about a dozen pixels on each side).
    const int lWidth = std::max(pWidth, mThresholdsTable->GetTextExtent(pTitle).x + sHeaderPadding);
    // The column takes ownership of its renderer, and the table of the column once it is appended,
    // so nothing is deleted here.
    wxDataViewColumn* lColumn = new wxDataViewColumn(pTitle, pRenderer, pColumn, lWidth, wxALIGN_CENTER, pFlags);
    if (pMinimum) lColumn->SetMinWidth(50);
    mThresholdsTable->AppendColumn(lColumn);
  };
  lAdd(new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_EDITABLE), "Name", eName, 120, lText, true);
  // The chosen text comes back through SetValueByRow to thresholdTypeFromName, so a choice added
  // here must be known there or the row gets the empty type.
  wxArrayString lTypes;
  lTypes.Add("Maximum");
  lTypes.Add("Warning");
  lTypes.Add("Minimum");
  lAdd(new wxDataViewChoiceRenderer(lTypes, wxDATAVIEW_CELL_EDITABLE, wxALIGN_RIGHT), "Type", eType, 100,
       wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_REORDERABLE, false);
  // The number cells carry their formatted texts: a renderer of variant
  // type "double" would refuse to draw them.
  lAdd(new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_EDITABLE), "Freq Min (Hz)", eFreqMin, 70, lNumber, true);
  lAdd(new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_EDITABLE), "Freq Max (Hz)", eFreqMax, 70, lNumber, true);
  lAdd(new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_EDITABLE), "Value", eLimit, 70, lNumber, true);
  lAdd(new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_EDITABLE), "Message", eMessage, 120, lText, true);
  lAdd(new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_EDITABLE), "Correcting Action", eAction, 120, lText,
       true);
}

kvo::Threshold NewMeasurement::defaultThreshold() {
  kvo::Threshold lThreshold;
  // A placeholder for a missing name: ThresholdItem turns it into an empty text, as textFields
  // relies on.
  lThreshold.setId(L"unidentified");
  lThreshold.mMessage = L"<no message>";
  lThreshold.mCorrectingAction = L"<no action>";
  lThreshold.mFrequencyRange = kvo::Vector2<float>(0.0f, 0.0f);
  lThreshold.mLimit = 0.0f;
  lThreshold.mType = kvo::ThresholdType::sMaximum;
  return lThreshold;
}

// Thresholds and input device are not required, and the duration is only tested for being present,
// not for being a number.
bool NewMeasurement::isComplete() const {
  if (!mSignalCombo || mSignalCombo->GetValue().empty()) return false;
  if (!mAxisCombo || mAxisCombo->GetValue().empty()) return false;
  if (!mMeasureNameText || mMeasureNameText->GetValue().empty()) return false;
  return mDurationText && !mDurationText->GetValue().empty();
}

// The axis and input device choices are left as they were. The page is still incomplete
// afterwards, because name and signal are empty.
void NewMeasurement::clear() {
  if (mMeasureNameText) mMeasureNameText->Clear();
  if (mDurationText) mDurationText->SetValue("10");
  if (mSignalCombo) {
    mSignalCombo->SetSelection(wxNOT_FOUND);
    // Dropping the selection need not remove text typed into the combo box, so the text is emptied
    // as well.
    mSignalCombo->SetValue(wxString());
  }
  clearThresholds();
}

void NewMeasurement::addThreshold() {
  if (mThresholdsModel) mThresholdsModel->addThreshold(defaultThreshold());
}

bool NewMeasurement::removeSelectedThreshold() {
  if (!mThresholdsTable || !mThresholdsModel) return false;
  const wxDataViewItem lSelected = mThresholdsTable->GetSelection();
  if (!lSelected.IsOk()) return false;
  // removeThreshold returns nothing and ignores a row out of range, so success is read from the
  // count: 3 before and 2 after gives true.
  const unsigned int lCount = mThresholdsModel->GetCount();
  mThresholdsModel->removeThreshold(lSelected);
  return mThresholdsModel->GetCount() != lCount;
}

void NewMeasurement::clearThresholds() {
  if (mThresholdsModel) mThresholdsModel->clear();
}

std::vector<kvo::Threshold> NewMeasurement::thresholds() const {
  // Before CreateControls there is no model, and the result is an empty list.
  return mThresholdsModel ? mThresholdsModel->mThresholds : std::vector<kvo::Threshold>();
}

void NewMeasurement::focusThresholdsTable() {
  if (mThresholdsTable) mThresholdsTable->SetFocus();
}

std::vector<kvo::TextField> NewMeasurement::textFields() const {
  std::vector<kvo::TextField> lFields = {
      {_("Measure name:"), textColumnLimit<MeasureTuple>(L"NAME"), mMeasureNameText}};
  if (!mThresholdsModel) return lFields;
  // The rows as stored (ThresholdItem: the default name is stored empty).
  for (const kvo::Threshold& rThreshold : mThresholdsModel->mThresholds) {
    // The limits apply to the text as it is stored, so each row is converted first. Every
    // threshold adds three entries: two rows give 1 + 2 * 3 = 7 fields. The texts are copied out
    // of lRow, which ends with each pass.
    const ThresholdItem lRow(rThreshold);
    lFields.push_back({_("Threshold name"), textColumnLimit<ThresholdTuple>(L"NAME"),
                       wxString::FromUTF8(lRow.mTuple.NAME)});
    lFields.push_back({_("Threshold message"), textColumnLimit<ThresholdTuple>(L"MESSAGE"),
                       wxString::FromUTF8(lRow.mTuple.MESSAGE)});
    lFields.push_back({_("Correcting action"), textColumnLimit<ThresholdTuple>(L"CORRETTINGACTION"),
                       wxString::FromUTF8(lRow.mTuple.CORRETTINGACTION)});
  }
  return lFields;
}
