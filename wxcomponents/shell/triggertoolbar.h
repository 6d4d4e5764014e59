// The tool bar "Trigger Commands": mode, level, slope, start time and the
// firing axes of the trigger unit of the selected page's triggered-FFT
// signal; every control disabled for any other page. It holds no trigger
// state: each event finds the unit anew, UI updates show its values (typing
// is never overwritten) and the handlers write what the user commits.
//
//   TriggerToolbar* lTrigger = TriggerToolbar::create(lFrame);
//   lFrame->getAuiManager().AddPane(lTrigger, wxAuiPaneInfo().Name("Trigger Commands").ToolbarPane());
//
// A page takes part through the interfaces of project/pagetools.h: its
// signal a TriggerSignal (the unit), its view a TriggerView (the
// oscilloscope model whose first level line follows the level); the
// triggered-FFT page implements both. The field ranges follow the page's
// device (validators made anew only when it changes). GUI thread only.
#pragma once

#include "wxcomponents/widgets/numbervalidator.h"

#include "rizazureva/foundation/constant.h"

#include "wxcomponents/widgets/toolbaroverflow.h"

#include <wx/aui/auibar.h>
#include <wx/clntdata.h>

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>

class SensorDevice;
class TriggerUnit;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxControlWithItems;
class wxFrame;
class wxTextCtrl;

class SlopeClientData : public wxClientData {
 public:
  explicit SlopeClientData(std::int32_t pSlope) : mSlope(pSlope) {}
  std::int32_t mSlope;
};

class TriggerToolbar : public kvo::OverflowToolbar {
 public:
  static constexpr int sLabelId = 6599;
  static constexpr int sModeId = 6600;
  static constexpr int sLevelId = 6602;
  static constexpr int sSlopeId = 6605;
  static constexpr int sStartTimeId = 6610;
  static constexpr int sXAxisId = 6611;
  static constexpr int sYAxisId = 6612;
  static constexpr int sZAxisId = 6613;

  static TriggerToolbar* create(wxWindow* pParent);
  TriggerToolbar(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize, long pStyle,
                 const wxString& pName = wxEmptyString);
  ~TriggerToolbar() override;

  // The selected page's trigger unit, or null; keeps the label and the
  // field ranges in line with the page.
  boost::shared_ptr<TriggerUnit> getTriggerUnit();
  static wxString translateTriggerModeType(const kvo::TriggerModeType& pMode);
  static wxString translateTriggerSlope(const int& pSlope);

  wxComboBox* getModeCombo() const { return mModeCB; }
  wxTextCtrl* getLevelField() const { return mLevelTC; }
  wxChoice* getSlopeChoice() const { return mSlopeChoice; }
  wxTextCtrl* getStartTimeField() const { return mStartTimeTC; }
  wxCheckBox* getAxisBox(int pAxis) const;

 private:
  void updateLabel(const wxString& pLabel);
  void updateRanges(SensorDevice* pDevice);
  // Selects item pIndex when pText differs from the text last selected here.
  void selectByText(wxControlWithItems* pChoice, unsigned int pIndex, const wxString& pText);
  void onUpdateUI(wxUpdateUIEvent& rEvent);
  // The field's typed number, named by pLabel and bounded as its validator
  // clamps; a refusal is told and the unit's values shown again.
  bool typedNumber(wxTextCtrl* pField, const wxString& pLabel, double& rValue);
  void onModeSelected(wxCommandEvent& rEvent);
  void onLevelEntered(wxCommandEvent& rEvent);
  void onSlopeSelected(wxCommandEvent& rEvent);
  void onStartTimeEntered(wxCommandEvent& rEvent);
  void onAxisClicked(wxCommandEvent& rEvent);
  void onClose(wxCloseEvent& rEvent);

  std::map<const wxControlWithItems*, std::wstring> mLastChoiceTexts;
  TextCtrlValueKeeper mValueKeeper;
  wxComboBox* mModeCB = nullptr;
  wxTextCtrl* mLevelTC = nullptr;
  wxChoice* mSlopeChoice = nullptr;
  wxCheckBox* mXCheckBox = nullptr;
  wxCheckBox* mYCheckBox = nullptr;
  wxCheckBox* mZCheckBox = nullptr;
  wxTextCtrl* mStartTimeTC = nullptr;
  wxFrame* mFrame = nullptr;
  // The label shown last (first call: none) and the device the ranges are for.
  wxString mLastLabel;
  bool mFirstLabel = true;
  SensorDevice* mRangeDevice = nullptr;
  float mRangeRate = 0;
  double mRangeFullScale = 0;

  wxDECLARE_CLASS(TriggerToolbar);
  wxDECLARE_EVENT_TABLE();
};
