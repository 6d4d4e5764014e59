// The observable model of one spectrum panel: whether its settings panel and
// its control bar are shown. Never stored.
//
//   boost::shared_ptr<SpectrumPanelModel> lModel = SpectrumPanelModel::create();
//   boost::shared_ptr<SpectrumPanelSetting> lSetting(new SpectrumPanelSetting(false));
//   lSetting->setControlVisible(true);
//   lModel->beginUpdate();
//   lModel->setSetting(lSetting);
//   lModel->endUpdate();   // one notification
#pragma once

#include "rizazureva/foundation/identification.h"
#include "rizazureva/foundation/iobservable.h"
#include "rizazureva/foundation/pennix.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

struct SpectrumPanelSetting {
  explicit SpectrumPanelSetting(bool pVisible) : mSettingsPanelVisible(pVisible), mControlVisible(pVisible) {}

  bool isSettingsPanelVisible() const { return mSettingsPanelVisible; }
  void setSettingsPanelVisible(bool pVisible) { mSettingsPanelVisible = pVisible; }
  bool isControlVisible() const { return mControlVisible; }
  void setControlVisible(bool pVisible) { mControlVisible = pVisible; }

  bool mSettingsPanelVisible;  // SpectrumControl2
  bool mControlVisible;        // SpectrumControl
};

struct SpectrumPanelModel : public kvo::Identification, public IObservable {
  static const std::uint32_t sSettingsFlag = 1;

  static boost::shared_ptr<SpectrumPanelModel> create() {
    return boost::shared_ptr<SpectrumPanelModel>(new SpectrumPanelModel);
  }

  SpectrumPanelModel();
  ~SpectrumPanelModel() override;

  // The setting empty, one notification.
  void reset() override;

  boost::shared_ptr<SpectrumPanelSetting> getSetting(const void* pReader = nullptr) { return mSetting.get(pReader); }
  bool isSettingNew(const void* pReader) const { return mSetting.isNewFor(pReader); }
  void setSetting(const boost::shared_ptr<SpectrumPanelSetting>& pSetting) { mSetting.set(pSetting); }

  Pennix<SpectrumPanelSetting> mSetting{this, sSettingsFlag};
};
