#include "rizazureva/processing/controls.h"

#include <algorithm>

namespace kvo {

OutputControl::OutputControl(const std::wstring& pId, ProcessingUnit* pOwner) : Identification(pId), mOwner(pOwner) {
  if (pOwner != nullptr) pOwner->addOutputControl(this);
}

OutputControl::~OutputControl() {
  while (!mInputControls.empty()) disconnect(mInputControls.front());
  if (mOwner != nullptr) mOwner->removeOutputControl(this);
}

bool OutputControl::connect(InputControl* pControl) {
  if (pControl == nullptr) return false;
  if (!accepts(pControl)) return false;
  mInputControls.push_back(pControl);
  pControl->mOutputControls.push_back(this);
  return true;
}

bool OutputControl::disconnect(InputControl* pControl) {
  if (std::find(mInputControls.begin(), mInputControls.end(), pControl) == mInputControls.end()) return false;
  mInputControls.erase(std::remove(mInputControls.begin(), mInputControls.end(), pControl), mInputControls.end());
  std::vector<OutputControl*>& rBack = pControl->mOutputControls;
  rBack.erase(std::remove(rBack.begin(), rBack.end(), this), rBack.end());
  return true;
}

InputControl::InputControl(const std::wstring& pId, ProcessingUnit* pOwner) : Identification(pId), mOwner(pOwner) {
  if (pOwner != nullptr) pOwner->addInputControl(this);
}

InputControl::~InputControl() {
  while (!mOutputControls.empty()) {
    OutputControl* lOutput = mOutputControls.front();
    if (!lOutput->disconnect(this)) {
      // The lists disagree; drop the stray entry rather than loop.
      mOutputControls.erase(mOutputControls.begin());
    }
  }
  if (mOwner != nullptr) mOwner->removeInputControl(this);
}

}  // namespace kvo
