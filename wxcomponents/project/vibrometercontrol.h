// The vibrometer page's two-peak panel and its model. Each peak is sought
// automatically (the highest line of the spectrum) or around a running speed
// typed in RPM; the vibrometer signal writes the velocity and speed found per
// axis into the six value labels.
//
//   boost::shared_ptr<VibrometerModel> lModel(new VibrometerModel);
//   VibrometerControl* lControl = new VibrometerControl(lPage, wxID_ANY);
//   lControl->setModel(lModel, ObserverFlags(0xFFFFFFFFu));
//   lModel->beginUpdate();
//   lModel->setVibrometerDatas(lDatas);   // two entries: peak 1, peak 2
//   lModel->endUpdate();                  // fills the radio buttons and RPM texts
//
// The list always holds two entries. GUI thread only.
#pragma once

#include "rizazureva/foundation/identification.h"
#include "rizazureva/foundation/iobservable.h"
#include "rizazureva/foundation/pennix.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>
#include <wx/panel.h>

#include <cstdint>
#include <vector>

class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

// One peak's choice. Archive (class version 0): "RequestedRPM", "AutomaticSeeking".
struct VibrometerData {
  std::uint32_t RequestedRPM = 1000;
  bool AutomaticSeeking = true;

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    rArchive & boost::serialization::make_nvp("RequestedRPM", RequestedRPM);
    rArchive & boost::serialization::make_nvp("AutomaticSeeking", AutomaticSeeking);
  }
};

BOOST_CLASS_VERSION(VibrometerData, 0)

struct VibrometerModel : public kvo::Identification, public IObservable {
  typedef std::vector<VibrometerData> VibrometerDatas;
  static const std::uint32_t sVibrometerDatasFlag = 1;

  VibrometerModel();
  ~VibrometerModel() override;

  // The list empty, one notification.
  void reset() override;

  boost::shared_ptr<VibrometerDatas> getVibrometerDatas(const void* pReader = nullptr) {
    return mVibrometerDatas.get(pReader);
  }
  void setVibrometerDatas(const boost::shared_ptr<VibrometerDatas>& pDatas) { mVibrometerDatas.set(pDatas); }
  bool isVibrometerDatasNew(const void* pReader) const { return mVibrometerDatas.isNewFor(pReader); }

  Pennix<VibrometerDatas> mVibrometerDatas{this, sVibrometerDatasFlag};
};

class VibrometerControl : public wxPanel, public ObserverBase<VibrometerModel> {
  wxDECLARE_DYNAMIC_CLASS(VibrometerControl);
  wxDECLARE_EVENT_TABLE();

 public:
  VibrometerControl();
  // The id, position, size and style are not used: the layout comes from
  // the resource "ID_VIBROMETERCONTROLPANEL".
  VibrometerControl(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                    const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  // Pops and deletes the handlers pushed onto the RPM fields.
  ~VibrometerControl() override;

  bool Create(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
              const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  void CreateControls();

  // Shows the model's choices when its list is new for this panel.
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;

  // Whether the automatic button of peak pPeak (0 or 1) is on; false
  // without the button.
  bool isAutomatic(unsigned int pPeak) const;
  // Value label of peak pPeak (0 or 1) and axis pAxis (0 X, 1 Y, 2 Z); null
  // without layout.
  wxStaticText* getValueLabel(unsigned int pPeak, unsigned int pAxis) const;

  wxRadioButton* mAutomatic1RB;
  wxRadioButton* mManual1RB;
  wxTextCtrl* mRPM1TC;
  wxStaticText* mX1ST;
  wxStaticText* mY1ST;
  wxStaticText* mZ1ST;
  wxRadioButton* mAutomatic2RB;
  wxRadioButton* mManual2RB;
  wxTextCtrl* mRPM2TC;
  wxStaticText* mX2ST;
  wxStaticText* mY2ST;
  wxStaticText* mZ2ST;

 private:
  void setAutomatic(unsigned int pPeak, bool pAutomatic);
  void commitRPM(unsigned int pPeak);

  void onComboBox(wxCommandEvent& rEvent);
  void onAutomatic1(wxCommandEvent& rEvent);
  void onManual1(wxCommandEvent& rEvent);
  void onRPM1Enter(wxCommandEvent& rEvent);
  void onRPM1UpdateUI(wxUpdateUIEvent& rEvent);
  void onAutomatic2(wxCommandEvent& rEvent);
  void onManual2(wxCommandEvent& rEvent);
  void onRPM2Enter(wxCommandEvent& rEvent);
  void onRPM2UpdateUI(wxUpdateUIEvent& rEvent);
};
