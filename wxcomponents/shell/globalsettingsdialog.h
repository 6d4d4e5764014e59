// The modeless window of the process-wide settings (GlobalSetting): spectrum
// scaling and computation, time-view buffer, view colours and, when the
// layout has them, the oscilloscope scales and the spectrum ranges. Apply
// and OK write the settings in memory (never the file, nobody is told).
//
//   auto* lDialog = new GlobalSettingsDialog(lMainFrame);   // once, hidden
//   lDialog->Show(true);
//   lDialog->updateFromGlobalSettings();                     // each showing
//
// Cancel, Escape and the close box hide it; it lives for the run. A numeric
// text that is no number of its field (kvo::NumberField: read wholly, in
// its bounds), and a minimum magnitude above the maximum, fail Apply and OK
// with a message naming the field and its range, and nothing is written. The
// lists are bound by their items, so they work in every language. GUI
// thread only.
#pragma once

#include "wxcomponents/widgets/comboboxvalidator.h"
#include "wxcomponents/widgets/numberfield.h"
#include "wxcomponents/widgets/numbervalidator.h"

#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/constant.h"

#include <wx/dialog.h>
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <string>

class FlatColorWnd;
class wxCheckBox;
class wxComboBox;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

// Translated "LINEAR" / "LOGARITHMIC", else empty.
wxString yScaleTypeDisplayText(const kvo::YScaleType& pType);
// Translated "peak", "pk-pk", "rms", else empty.
wxString peakModeTypeDisplayText(const kvo::PeakModeType& pType);
// Translated "None", "Amplitude", "Energy", else empty.
wxString winMagCorrectionTypeDisplayText(const kvo::WinMagCorrectionType& pType);

class GlobalSettingsDialog : public wxDialog {
 public:
  GlobalSettingsDialog();
  // Only pParent is used: id, caption, position, size and style come from the layout.
  explicit GlobalSettingsDialog(wxWindow* pParent, wxWindowID pId = wxID_ANY,
                                const wxString& pCaption = wxEmptyString,
                                const wxPoint& pPosition = wxDefaultPosition, const wxSize& pSize = wxDefaultSize,
                                long pStyle = wxDEFAULT_DIALOG_STYLE);
  ~GlobalSettingsDialog() override;

  // Loads the current settings: members for the next showing, the resolution
  // list and label, the buffer and maximum-frequency fields (unless being
  // edited) and the Soft-AP box at once.
  void updateFromGlobalSettings();
  // Writes every value; false, with nothing written, when a numeric text
  // is no number of its field (within the field's bounds).
  bool writeToGlobalSettings();

 private:
  void CreateControls();
  void updateFFTSpectrumResolution();
  // The reading of the number field named pName (a resource name of
  // sNumberEntries), named by its label.
  kvo::NumberField numberField(const char* pName) const;
  // Half the FFT length of the resolution and X unit the dialog shows.
  double halfFFTLength() const;
  bool readField(const char* pName, const wxString& pText, double& rValue) const;
  // Reads an optional field's text when the layout has the field and the
  // text differs from what was shown; rUse tells whether to write it.
  bool readOptional(const char* pName, const wxString& pText, double& rValue, bool& rUse) const;
  kvo::Color chooseColour(const kvo::Color& pInitial);
  // The first entry that cannot be stored (a number field out of its
  // bounds or no number, no averaging chosen, a minimum magnitude above the
  // maximum) as the user's message naming its field; empty when none.
  wxString entryProblem();
  // Apply's and OK's work: checks, writes, and shows the stored values in
  // the fields read directly; a refusal is told naming its field. False
  // when nothing was written.
  bool applyEntries();
  void attachValidators();
  void fillLists();

  void onApply(wxCommandEvent& rEvent);
  void onOk(wxCommandEvent& rEvent);
  void onCancel(wxCommandEvent& rEvent);
  void onClose(wxCloseEvent& rEvent);
  void onSelectForegroundColour(wxCommandEvent& rEvent);
  void onSelectBackgroundColour(wxCommandEvent& rEvent);
  void onXMeasurementUnitSelected(wxCommandEvent& rEvent);
  void onSkip(wxCommandEvent& rEvent);
  void onSkipUpdate(wxUpdateUIEvent& rEvent);

  TextCtrlValueKeeper mValueKeeper;

  wxPanel* mDefaultSettingsPanel = nullptr;
  wxComboBox* mYScaleTypeCB = nullptr;
  wxTextCtrl* mMaxHzTC = nullptr;
  wxComboBox* mXUnitCB = nullptr;
  wxTextCtrl* mDbRefLevelTC = nullptr;
  wxComboBox* mLastSpectrumWeightCB = nullptr;
  wxStaticText* mFFTResolutionST = nullptr;
  wxComboBox* mFFTResolutionCB = nullptr;
  wxComboBox* mPeakModeCB = nullptr;
  wxComboBox* mWinMagCorrectionCB = nullptr;
  wxTextCtrl* mLowFreqRowsTC = nullptr;
  wxTextCtrl* mTimeViewBufferTC = nullptr;
  wxStaticText* mEnableSoftAPST = nullptr;
  wxCheckBox* mEnableSoftAPCB = nullptr;
  FlatColorWnd* mForegroundFCW = nullptr;
  FlatColorWnd* mBackgroundFCW = nullptr;

  wxString mOscilloscopeXScale;
  wxString mOscilloscopeYScale;
  wxString mOscilloscopeYOffset;
  kvo::YScaleType mYScaleType;
  wxString mSpectrumMinHz;
  wxString mSpectrumMinMag;
  wxString mSpectrumMaxMag;
  kvo::Color mBackgroundColor;
  kvo::Color mForegroundColor;
  kvo::SpectrumXMeasurementUnit mXUnit;
  wxString mDecibelReferenceLevel;
  wxString mFFTResolution;
  wxString mPeakMode;
  kvo::ComboBoxSelection mAveraging{-1, L""};
  wxString mLowFreqRows;
  wxString mWinMagCorrection;

  std::map<std::uint32_t, wxString> mXUnitTexts;
  std::map<std::uint32_t, wxString> mPeakModeTexts;

  // The optional texts as updateFromGlobalSettings made them: a value the
  // user did not change is not written back.
  std::map<const wxString*, wxString> mShownOptionalTexts;

  wxDECLARE_DYNAMIC_CLASS(GlobalSettingsDialog);
  wxDECLARE_EVENT_TABLE();
};
