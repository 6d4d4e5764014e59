/*
 * Registers the setting with the model and starts it empty, so readers must expect none until
 * setSetting is called.
 */
#include "wxcomponents/spectrum/spectrumpanelmodel.h"

const std::uint32_t SpectrumPanelModel::sSettingsFlag;

SpectrumPanelModel::SpectrumPanelModel() {
  addPennix(&mSetting);
  reset();
}

SpectrumPanelModel::~SpectrumPanelModel() = default;

void SpectrumPanelModel::reset() {
  beginUpdate();
  mSetting.set(boost::shared_ptr<SpectrumPanelSetting>());
  endUpdate();
}
