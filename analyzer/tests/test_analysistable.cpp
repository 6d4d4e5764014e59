/*
 * Checks the two steps that turn a chosen pair of view type and signal type into a page:
 * kvo::createAnalysis makes the view and the signal object, and kvo::makeAnalysisName makes the
 * page's title. The first test walks a table of valid pairs and compares the classes of the
 * objects made. The second walks refused pairs, expecting a reason for each and an empty result.
 * Each pair gets a fresh kvo::Analysis, so nothing left by an earlier pair can satisfy or spoil a
 * check.
 */
#include "analyzer/analysistable.h"

#include "wxcomponents/project/axessignal.h"
#include "wxcomponents/project/fftsignal.h"
#include "wxcomponents/project/modulesignal.h"
#include "wxcomponents/project/rmssignal.h"
#include "wxcomponents/project/triggeredfftsignal.h"
#include "wxcomponents/project/vibrometersignal.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/project/vpsignal.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using kvo::SignalType;
using kvo::ViewType;

// One valid pair with the classes it must give. The classes are held as pointers because
// std::type_info cannot be copied. mStoresType marks the pairs whose signal object must report the
// requested type through getSignalType().
struct Row {
  ViewType mView;
  SignalType mSignal;
  const std::type_info* mViewClass;
  const std::type_info* mSignalClass;
  bool mStoresType;
};

TEST(AnalysisTable, EveryPairOfTheTableMakesItsClasses) {
  const Row lRows[] = {
      {ViewType::sTime, SignalType::sAxes, &typeid(TimeView), &typeid(AxesSignal), false},
      {ViewType::sTime, SignalType::sModule, &typeid(TimeView), &typeid(ModuleSignal), false},
      {ViewType::sTime, SignalType::sRMS, &typeid(TimeView), &typeid(RMSSignal), false},
      {ViewType::sFrequency, SignalType::sFFTAcceleration, &typeid(FrequencyView), &typeid(FFTSignal), true},
      {ViewType::sFrequency, SignalType::sFFTVelocity, &typeid(FrequencyView), &typeid(FFTSignal), true},
      {ViewType::sFrequency, SignalType::sFFTDisplacement, &typeid(FrequencyView), &typeid(FFTSignal), true},
      {ViewType::sTriggered, SignalType::sTriggeredFFTAcc, &typeid(TriggeredFFTView), &typeid(TriggeredFFTSignal),
       true},
      {ViewType::sTriggered, SignalType::sTriggeredFFTVel, &typeid(TriggeredFFTView), &typeid(TriggeredFFTSignal),
       true},
      {ViewType::sTriggered, SignalType::sTriggeredFFTDisp, &typeid(TriggeredFFTView), &typeid(TriggeredFFTSignal),
       true},
      {ViewType::sApplication, SignalType::sVibrometer, &typeid(VibrometerView), &typeid(VibrometerSignal), false},
      {ViewType::sApplication, SignalType::sVibrationPlatform, &typeid(VPView), &typeid(VPSignal), false},
  };
  for (const Row& rRow : lRows) {
    kvo::Analysis lAnalysis;
    ASSERT_EQ(kvo::AnalysisRefusal::eNone, kvo::createAnalysis(rRow.mView, rRow.mSignal, lAnalysis))
        << rRow.mSignal.getName();
    // Fatal on purpose: the lines below dereference both pointers.
    ASSERT_TRUE(lAnalysis.mView && lAnalysis.mSignal);
    const ViewWrapper& rView = *lAnalysis.mView;
    const SignalWrapper& rSignal = *lAnalysis.mSignal;
    // typeid of a reference to a polymorphic object gives the class of the object itself, here
    // TimeView for instance, not ViewWrapper.
    EXPECT_EQ(*rRow.mViewClass, typeid(rView)) << rRow.mSignal.getName();
    EXPECT_EQ(*rRow.mSignalClass, typeid(rSignal)) << rRow.mSignal.getName();
    // The three sFFT... types all make an FFTSignal, and the three triggered ones a
    // TriggeredFFTSignal, so the class alone could not show a mix-up of acceleration and velocity.
    // The stored type does.
    if (rRow.mStoresType) {
      EXPECT_TRUE(lAnalysis.mSignal->getSignalType() == rRow.mSignal);
    }
    // createAnalysis makes the view object only; no panel exists yet.
    EXPECT_EQ(nullptr, lAnalysis.mView->getPanel());
  }
}

TEST(AnalysisTable, PairsOutsideTheTableMakeNothing) {
  const struct {
    ViewType mView;
    SignalType mSignal;
    // The reason depends on the view: a signal that does not fit sTime gives eSignalType, while
    // one that does not fit the other valid views gives ePair. A bad view gives eViewType even
    // when the signal is valid, as with sInvalid and sAxes.
    kvo::AnalysisRefusal mRefusal;
  } lCases[] = {
      {ViewType::sTime, SignalType::sFFTAcceleration, kvo::AnalysisRefusal::eSignalType},
      {ViewType::sTime, SignalType::sTriggeredFFTAcc, kvo::AnalysisRefusal::eSignalType},
      {ViewType::sTime, SignalType::sInvalid, kvo::AnalysisRefusal::eSignalType},
      {ViewType::sFrequency, SignalType::sAxes, kvo::AnalysisRefusal::ePair},
      {ViewType::sFrequency, SignalType::sTriggeredFFTVel, kvo::AnalysisRefusal::ePair},
      {ViewType::sTriggered, SignalType::sFFTVelocity, kvo::AnalysisRefusal::ePair},
      {ViewType::sApplication, SignalType::sRMS, kvo::AnalysisRefusal::ePair},
      {ViewType::sInvalid, SignalType::sAxes, kvo::AnalysisRefusal::eViewType},
      // Same value under another name: constants compare name and value.
      {ViewType(L"TIMES", 0), SignalType::sAxes, kvo::AnalysisRefusal::eViewType},
      {ViewType::sTime, SignalType(L"AXIS", 0), kvo::AnalysisRefusal::eSignalType},
  };
  for (const auto& rCase : lCases) {
    kvo::Analysis lAnalysis;
    EXPECT_EQ(rCase.mRefusal, kvo::createAnalysis(rCase.mView, rCase.mSignal, lAnalysis))
        << rCase.mView.getName() << " " << rCase.mSignal.getName();
    // Neither half may be set on a refusal, not just one of them missing.
    EXPECT_FALSE(lAnalysis.mView || lAnalysis.mSignal);
  }
}

TEST(AnalysisTable, PageNamesJoinTitleAndLabelWithoutABlank) {
  EXPECT_EQ(L"Axes(QM0000042 - rec.qma)", kvo::makeAnalysisName(SignalType::sAxes, L"QM0000042 - rec.qma"));
  // The title is a text of its own, not the signal's class name: sModule gives "Axes & Modules".
  EXPECT_EQ(L"Axes & Modules(SIM00001)", kvo::makeAnalysisName(SignalType::sModule, L"SIM00001"));
  EXPECT_EQ(L"FFT Acceleration(S)", kvo::makeAnalysisName(SignalType::sFFTAcceleration, L"S"));
  EXPECT_EQ(L"Vibrometer(S)", kvo::makeAnalysisName(SignalType::sVibrometer, L"S"));
}

}  // namespace
