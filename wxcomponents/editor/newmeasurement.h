// The measure page of the models-database editor ("ID_NEWMEASUREMENTPANEL"):
// name and duration of a measure, the choices of signal, axis and input
// device, the host panel of the live test view and the editable table of the
// measure's thresholds, whose rows live in a ThresholdDVCModel. The page
// fills nothing by itself: the editor loads, reads and binds it; the buttons'
// commands travel up to the editor panel's event table.
//
//   NewMeasurement* lPage = new NewMeasurement(lParent, wxID_ANY);
//   lPage->clear();                                  // name "", duration "10", no signal, no rows
//   lPage->addThreshold();                           // one default row
//   std::vector<kvo::Threshold> lRows = lPage->thresholds();
//
// Table columns (titles not translated): 0 "Name", 1 "Type" (choice of
// "Maximum", "Warning", "Minimum"), 2 "Freq Min (Hz)", 3 "Freq Max (Hz)",
// 4 "Value", 5 "Message", 6 "Correcting Action". Without its layout the page
// holds only the table's model; every control pointer is null. GUI thread
// only.
#pragma once

#include "wxcomponents/widgets/textlimit.h"

#include "rizazureva/foundation/threshold.h"

#include "rizazureva/foundation/constant.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

// The type whose name equals pName exactly (minimum, Maximum, Warning); the
// choice text "Minimum" is the type minimum; any other text the empty type.
const kvo::ThresholdType& thresholdTypeFromName(const std::wstring& pName);

// The rows of the thresholds table, one kvo::Threshold each, in row order.
class ThresholdDVCModel : public wxDataViewIndexListModel {
 public:
  enum { eColumnCount = 7 };

  ThresholdDVCModel();
  ~ThresholdDVCModel() override;

  unsigned int GetColumnCount() const override;
  // "string" for columns 0, 1, 5, 6; "double" for 2, 3, 4.
  wxString GetColumnType(unsigned int pColumn) const override;
  // Texts: name, type name, the three numbers with two decimals at most
  // ("-0" as "0"), message, correcting action; a column above 6 leaves
  // rValue as it was.
  void GetValueByRow(wxVariant& rValue, unsigned int pRow, unsigned int pColumn) const override;
  // False, nothing changed, for a column above 6 and for a number cell's
  // text that is no number of its column (kvo::NumberField: frequencies not
  // below 0), which mOnRefusal is told of.
  bool SetValueByRow(const wxVariant& pValue, unsigned int pRow, unsigned int pColumn) override;
  unsigned int GetCount() const override;

  // Appends a copy and tells the view.
  void addThreshold(const kvo::Threshold& pThreshold);
  // Erases the item's row when it is below the row count and tells the view.
  void removeThreshold(const wxDataViewItem& pItem);
  // Erases all rows; the view is reset to no rows.
  void clear();

  std::vector<kvo::Threshold> mThresholds;
  // Called with the refusal of a number cell's text, naming the column.
  std::function<void(const wxString&)> mOnRefusal;
};

class NewMeasurement : public wxPanel {
 public:
  // Builds no controls (framework creation); the table's model is made by
  // CreateControls.
  NewMeasurement();
  NewMeasurement(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                 const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  ~NewMeasurement() override;

  void CreateControls();

  // The threshold a new row holds: "unidentified", Maximum, 0 to 0 Hz,
  // limit 0, "<no message>", "<no action>".
  static kvo::Threshold defaultThreshold();

  // The signal, the axis, the name and the duration are not empty.
  bool isComplete() const;
  // Name empty, duration "10", no signal chosen, no threshold rows. The live
  // test and the editor's tried selection are the editor's to drop.
  void clear();
  // Appends defaultThreshold() as the last row.
  void addThreshold();
  // Removes the table's selected row; false (nothing changed) when none is
  // selected.
  bool removeSelectedThreshold();
  // Removes every row.
  void clearThresholds();
  // The rows as they stand (a copy for the live test view).
  std::vector<kvo::Threshold> thresholds() const;
  // Gives the thresholds table the keyboard focus.
  void focusThresholdsTable();
  // The measure name (kept within its limit as typed) and each threshold's
  // name, message and correcting action, with their columns' limits.
  std::vector<kvo::TextField> textFields() const;

  wxTextCtrl* mMeasureNameText;           // "ID_NEWMEASUREMENT_MEASUREMENTNAMETC"
  wxComboBox* mSignalCombo;               // "ID_NEWMEASUREMENT_SIGNALCB": SIGNALS names
  wxTextCtrl* mDurationText;              // "ID_NEWMEASUREMENT_TIMEDURATIONTC"
  wxComboBox* mAxisCombo;                 // "ID_NEWMEASUREMENT_AXISCB": AXES names
  wxButton* mAddThresholdButton;          // "ID_NEWMEASUREMENT_ADDTHRESHOLDBT"
  wxButton* mRemoveThresholdButton;       // "ID_NEWMEASUREMENT_REMOVETHRESHOLDBT"
  wxButton* mRemoveAllThresholdsButton;   // "ID_NEWMEASUREMENT_REMOVEALLTHRESHOLDSBT"
  wxPanel* mThresholdsPanel;              // "ID_THRESHOLDSPANEL": holds the table
  wxComboBox* mInputDeviceCombo;          // "ID_NEWMEASUREMENT_INPUTDEVICECB": devices to try the measure on
  wxPanel* mSignalViewPanel;              // "ID_SIGNALVIEWPANEL": host of the live test view
  wxObjectDataPtr<ThresholdDVCModel> mThresholdsModel;
  wxDataViewCtrl* mThresholdsTable;       // made in code, window name "dataviewCtrl"
  // Not kept: "ID_NEWMEASUREMENT_SAVEMEASUREMENTBT", "ID_NEWMEASUREMENT_CANCELMEASUREMENTBT",
  // "ID_NEWMEASUREMENT_SIMULATEMEASUREMENTBT", "ID_NEWMEASUREMENT_REFRESHDEVICELISTBT".

 private:
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(NewMeasurement);
  wxDECLARE_EVENT_TABLE();
};
