// Controls: typed parameter values sent into processing units, apart from
// the sample stream. An output control sends a value; every input control
// linked to it stores it and at once calls the setter its unit bound:
//
//   // in the unit's constructor
//   mPeakMode.bind(boost::bind(&FFTUnit::setPeakMode, this, boost::placeholders::_1));
//   // in a panel
//   kvo::OutCo<kvo::PeakModeType> lOut(L"unnamed typed in control", nullptr);
//   lOut.connect(lUnit->getInputControl(L"PeakMode"));
//   lOut.send(kvo::PeakModeType::sRms);   // the setter runs before send returns
//
// Links are kept in both controls' lists with the same multiplicity; either
// control may be destroyed first, it unlinks itself. Value types: float,
// unsigned int, kvo::PeakModeType, kvo::WindowingFunction. Not thread-safe.
#pragma once

#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/identification.h"
#include "rizazureva/processing/processingunit.h"

#include <boost/function.hpp>

#include <string>
#include <typeinfo>
#include <vector>

namespace kvo {

class InputControl;

class OutputControl : public Identification {
 public:
  // With an owner, registers in the owner's output-control list.
  OutputControl(const std::wstring& pId, ProcessingUnit* pOwner);
  ~OutputControl() override;

  OutputControl(const OutputControl&) = delete;
  OutputControl& operator=(const OutputControl&) = delete;

  // Whether pControl takes values of this control's type.
  virtual bool accepts(const InputControl* pControl) const = 0;

  // Links pControl when the value types agree (a second link of the same
  // pair is recorded again); false for a null control or another type.
  bool connect(InputControl* pControl);
  // Removes every link to pControl; false when there was none.
  bool disconnect(InputControl* pControl);
  bool isConnected() const { return !mInputControls.empty(); }

  const std::vector<InputControl*>& getInputControls() const { return mInputControls; }
  ProcessingUnit* getOwner() const { return mOwner; }

 protected:
  std::vector<InputControl*> mInputControls;
  ProcessingUnit* mOwner;
};

class InputControl : public Identification {
 public:
  // With an owner, registers in the owner's input-control list.
  InputControl(const std::wstring& pId, ProcessingUnit* pOwner);
  ~InputControl() override;

  InputControl(const InputControl&) = delete;
  InputControl& operator=(const InputControl&) = delete;

  virtual const std::type_info& getValueType() const = 0;

  const std::vector<OutputControl*>& getOutputControls() const { return mOutputControls; }
  ProcessingUnit* getOwner() const { return mOwner; }

 protected:
  friend class OutputControl;

  std::vector<OutputControl*> mOutputControls;
  ProcessingUnit* mOwner;
};

template <typename T>
class InCo : public InputControl {
 public:
  typedef boost::function<void(const T&)> Setter;
  typedef boost::function<void(unsigned int, const T&)> IndexedSetter;

  InCo(const std::wstring& pId, ProcessingUnit* pOwner) : InputControl(pId, pOwner), mValue(), mIndex(0) {}

  const std::type_info& getValueType() const override { return typeid(T); }

  // Stores the value, then calls the indexed setter (with mIndex) if one is
  // bound, else the plain setter if one is bound.
  void setValue(const T& pValue) {
    mValue = pValue;
    if (!mIndexedSetter.empty()) {
      mIndexedSetter(mIndex, pValue);
      return;
    }
    if (!mSetter.empty()) mSetter(pValue);
  }

  // Makes pSetter the setter; clears an indexed setter.
  void bind(const Setter& pSetter) {
    mIndexedSetter.clear();
    mSetter = pSetter;
  }

  // An indexed setter, called with pIndex first; it takes precedence over
  // the plain setter.
  void bindIndexed(unsigned int pIndex, const IndexedSetter& pSetter) {
    mIndex = pIndex;
    mIndexedSetter = pSetter;
  }

  // The last value received; for the constant types the invalid constant
  // until then, for numbers 0.
  const T& getValue() const { return mValue; }

 private:
  T mValue;
  Setter mSetter;
  IndexedSetter mIndexedSetter;
  unsigned int mIndex;
};

template <typename T>
class OutCo : public OutputControl {
 public:
  OutCo(const std::wstring& pId, ProcessingUnit* pOwner) : OutputControl(pId, pOwner) {}

  bool accepts(const InputControl* pControl) const override {
    return pControl != nullptr && pControl->getValueType() == typeid(T);
  }

  // Delivers pValue to every linked input control, in link order.
  void send(const T& pValue) {
    // By index: a setter may unlink controls while this runs.
    for (std::size_t i = 0; i < mInputControls.size(); ++i) static_cast<InCo<T>*>(mInputControls[i])->setValue(pValue);
  }
};

}  // namespace kvo
