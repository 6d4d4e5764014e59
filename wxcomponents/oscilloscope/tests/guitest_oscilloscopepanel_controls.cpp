// The control bar on the panel: scale steps to their limits, typed zeros
// taking the global defaults, offset steps, track stepping with wrap-around,
// "ALL" changing every track, labels and validators.
#include "panelscene.h"
#include "scripteddialogs.h"

#include "wxcomponents/widgets/flatcolorwnd.h"
#include "wxcomponents/widgets/numbervalidator.h"

#include <gtest/gtest.h>

#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <vector>

using paneltest::PanelScene;

namespace {

// A spin button's up or down event through the bar; answers whether the
// event was left allowed.
bool spin(wxSpinButton* pButton, bool pUp) {
  // Up and down are separate event types, so the direction is all the event tells; no new position
  // is set on it.
  wxSpinEvent lEvent(pUp ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, pButton->GetId());
  lEvent.SetEventObject(pButton);
  pButton->GetEventHandler()->ProcessEvent(lEvent);
  // A handler that vetoes clears this flag. The veto keeps the native button from moving its own
  // value, so the scale is held in the model alone. ProcessEvent's own result would say only
  // whether a handler took the event.
  return lEvent.IsAllowed();
}

// Needs a scene with tracks: without them getChosenTrack() is null, as the last test here shows,
// and this call would dereference it.
std::wstring chosen(PanelScene& s) { return s.control()->getChosenTrack()->getId(); }

}  // namespace

TEST(OscilloscopeControl, XScaleStepsUpAndDownToTheirLimits) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  OscilloscopeControl* c = s.control();
  // The steps follow the 1-2-5 series up from 100. The last value stands twice because a further
  // step at the limit must leave 500000 in place.
  const std::vector<double> lUp = {200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 500000};
  for (double lExpected : lUp) {
    EXPECT_FALSE(spin(c->mXScaleSB, true));  // vetoed
    EXPECT_DOUBLE_EQ(s.mModel->getSetting()->getXScale(), lExpected);
  }
  EXPECT_EQ(c->mXScaleTC->GetValue(), "500000");
  // The next step down gives 50, so a step starts from the scale now in the setting and not from
  // the one reached by the last spin.
  s.mModel->getSetting()->setXScale(100.0);
  for (double lExpected : {50.0, 20.0, 10.0, 5.0, 2.0, 1.0, 0.5, 0.2, 0.1, 0.1}) {
    spin(c->mXScaleSB, false);
    // The tolerance is relative, so it shrinks with the scale: 5e-5 at 50 but 1e-7 at 0.1.
    EXPECT_NEAR(s.mModel->getSetting()->getXScale(), lExpected, lExpected * 1e-6);  // float precision
  }
}

TEST(OscilloscopeControl, YScaleStepsOnAllChangeEveryTrackAndMarkTheTracks) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  OscilloscopeControl* c = s.control();
  ASSERT_EQ(chosen(s), L"ALL");
  // The variable's address serves as the reader's identity. Fetching the tracks and the setting
  // through it clears their marks for this reader, so a later mark must come from the steps in
  // between.
  int lReader = 0;
  s.mModel->getTracks(&lReader);
  s.mModel->getSetting(&lReader);
  EXPECT_FALSE(spin(c->mYScaleSB, true));
  for (const auto& rTrack : s.mTracks) EXPECT_FLOAT_EQ(rTrack->getYScale(), 10.0f);
  EXPECT_TRUE(s.mModel->isTracksNew(&lReader));
  // The steps go on from the 10 reached above. The repeated 5000 is the step past the upper limit.
  for (float lExpected : {20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 5000.0f}) {
    spin(c->mYScaleSB, true);
    EXPECT_FLOAT_EQ(s.mTracks[2]->getYScale(), lExpected);
  }
  for (const auto& rTrack : s.mTracks) rTrack->setYScale(5.0f);
  // "ALL" is a track object of its own with its own scale, apart from the three in the list, so it
  // must be reset with them before the steps down.
  s.control()->getChosenTrack()->setYScale(5.0f);
  for (float lExpected : {2.0f, 1.0f, 0.5f, 0.2f, 0.1f, 0.1f}) {
    spin(c->mYScaleSB, false);
    EXPECT_FLOAT_EQ(s.mTracks[0]->getYScale(), lExpected);
  }
  // A typed Y scale marks the setting instead.
  s.mModel->getTracks(&lReader);
  // Both marks are cleared again because the steps above have set the one for the tracks;
  // otherwise the last check could not tell typing from spinning.
  s.mModel->getSetting(&lReader);
  guitest::enterText(c->mYScaleTC, "3");
  EXPECT_FLOAT_EQ(s.mTracks[1]->getYScale(), 3.0f);
  EXPECT_TRUE(s.mModel->isSettingNew(&lReader));
  EXPECT_FALSE(s.mModel->isTracksNew(&lReader));
}

TEST(OscilloscopeControl, TypedZerosTakeTheGlobalDefaults) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  OscilloscopeControl* c = s.control();
  // A value other than the default goes in first. Otherwise the 100 expected after typing 0 could
  // simply be the old scale.
  guitest::enterText(c->mXScaleTC, "250");
  EXPECT_DOUBLE_EQ(s.mModel->getSetting()->getXScale(), 250.0);
  guitest::enterText(c->mXScaleTC, "0");
  EXPECT_DOUBLE_EQ(s.mModel->getSetting()->getXScale(), 100.0);
  // Here too 7 comes first, so that the 5 after typing 0 is proved to be the default taken anew.
  guitest::enterText(c->mYScaleTC, "7");
  EXPECT_FLOAT_EQ(s.mTracks[0]->getYScale(), 7.0f);
  guitest::enterText(c->mYScaleTC, "0");
  EXPECT_FLOAT_EQ(s.mTracks[0]->getYScale(), 5.0f);
  {
    // Refused, naming the field and its range; the field shows the scale again.
    guitest::ScriptedDialogs lDialogs;
    // The answer is queued before the text is entered, because the message box opens while the
    // Enter is being handled.
    lDialogs.answerMessageBox(wxOK);
    guitest::enterText(c->mYScaleTC, "abc");
    // The count is asserted, not just expected, since the next line reads the first call and would
    // run past an empty list.
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    EXPECT_EQ(lDialogs.calls()[0].mText, wxString::FromUTF8("\"Y Scale (m/s\xc2\xb2/div)\" must be a number from 0 to 1000."));
  }
  EXPECT_FLOAT_EQ(s.mTracks[0]->getYScale(), 5.0f);
  EXPECT_EQ(c->mYScaleTC->GetValue(), "5");
  // The offset's range reaches below zero, and with "ALL" chosen the value must arrive in each of
  // the three tracks.
  guitest::enterText(c->mYOffsetTC, "-2.5");
  for (const auto& rTrack : s.mTracks) EXPECT_FLOAT_EQ(rTrack->getYOffset(), -2.5f);
}

TEST(OscilloscopeControl, OffsetStepsMoveTheChosenTrackByHalfADivision) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  OscilloscopeControl* c = s.control();
  spin(c->mTrackSelector, true);  // Acceleration X
  ASSERT_EQ(chosen(s), L"Acceleration X");
  // A step is half the Y scale: with 5 per division it is 2.5. The offset goes from 10 to 12.5
  // here, and the two steps down below bring it to 7.5.
  EXPECT_FALSE(spin(c->mYOffsetSB, true));
  EXPECT_FLOAT_EQ(s.mTracks[0]->getYOffset(), 12.5f);
  spin(c->mYOffsetSB, false);
  spin(c->mYOffsetSB, false);
  EXPECT_FLOAT_EQ(s.mTracks[0]->getYOffset(), 7.5f);
  // With a single track chosen the others must stay put, unlike the steps made on "ALL".
  EXPECT_FLOAT_EQ(s.mTracks[1]->getYOffset(), 0.0f);
  EXPECT_EQ(c->mYOffsetTC->GetValue(), "7.5");
}

TEST(OscilloscopeControl, TrackSteppingWrapsAroundAndShowsNameAndColour) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  OscilloscopeControl* c = s.control();
  EXPECT_EQ(c->mTrackSelectedST->GetLabel(), "ALL");
  // The cycle has four places, the three tracks and "ALL". The fifth step proves the wrap back to
  // the first track, and the colour check after the loop relies on ending there.
  const std::vector<std::wstring> lUp = {L"Acceleration X", L"Acceleration Y", L"Acceleration Z", L"ALL",
                                         L"Acceleration X"};
  for (const std::wstring& rId : lUp) {
    EXPECT_FALSE(spin(c->mTrackSelector, true));
    EXPECT_EQ(chosen(s), rId);
    EXPECT_EQ(c->mTrackSelectedST->GetLabel(), rId);
    // "ALL" is not one of the model's tracks, so the model's selection is compared only for the
    // real ones.
    if (rId != L"ALL") {
      EXPECT_EQ(s.mModel->getSelectedTrack()->getId(), rId);
    }
  }
  EXPECT_EQ(c->mTrackColorFCW->getColour(), wxColour(255, 255, 0));
  spin(c->mTrackSelector, false);
  EXPECT_EQ(chosen(s), L"ALL");
  spin(c->mTrackSelector, false);  // from the first to the last
  EXPECT_EQ(chosen(s), L"Acceleration Z");
  EXPECT_EQ(c->mTrackColorFCW->getColour(), wxColour(255, 0, 255));
  // The chosen track survives a notification with the same list; a new
  // list chooses "ALL" again.
  s.mModel->markAsNew(s.mModel->getTracks().get(), true);
  EXPECT_EQ(chosen(s), L"Acceleration Z");
  auto lExtra = osctest::makeTrack(L"Custom", s.mDevice, 16, osctest::ramp(16));
  // The list object stays the same and just gains a track, yet after the mark the bar is back on
  // "ALL". So a changed content counts as a new list even when the pointer is unchanged.
  s.mModel->getTracks()->addTrack(lExtra);
  s.mModel->markAsNew(s.mModel->getTracks().get(), true);
  EXPECT_EQ(chosen(s), L"ALL");
  // One step down from "ALL" goes to the last place, which the added track now holds.
  spin(c->mTrackSelector, false);
  EXPECT_EQ(chosen(s), L"Custom");
  EXPECT_EQ(c->mTrackSelectedST->GetLabel(), "");  // not in the name table
}

TEST(OscilloscopeControl, LabelsTooltipAndValidators) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  OscilloscopeControl* c = s.control();
  EXPECT_EQ(c->mSettingBT->GetLabel(), "Settings");
  EXPECT_EQ(c->mSettingBT->GetToolTipText(), "Show/Hide the settings panel.");
  EXPECT_EQ(c->mYScaleST->GetLabel(), wxString::FromUTF8("Y Scale (m/s\xc2\xb2/div)"));
  EXPECT_EQ(c->mYOffsetST->GetLabel(), wxString::FromUTF8("Y Offset (m/s\xc2\xb2)"));
  struct Bounds {
    wxTextCtrl* mField;
    double mMin, mMax;
  };
  // The X field's upper bound equals the limit of its spin steps. The Y scale's does not: typing
  // ends at 1000 while the spin button goes on to 5000, so the two limits are kept separately.
  for (const Bounds& b : {Bounds{c->mYOffsetTC, -10000.0, 10000.0}, Bounds{c->mYScaleTC, 0.0, 1000.0},
                          Bounds{c->mXScaleTC, 0.0, 500000.0}}) {
    const NumberValidator* lValidator = dynamic_cast<const NumberValidator*>(b.mField->GetValidator());
    ASSERT_NE(lValidator, nullptr);
    EXPECT_EQ(lValidator->getMinimum(), b.mMin);
    EXPECT_EQ(lValidator->getMaximum(), b.mMax);
    // Without wxTE_PROCESS_ENTER a text control sends no wxEVT_TEXT_ENTER, and a typed value would
    // never be taken over on Enter.
    EXPECT_TRUE(b.mField->HasFlag(wxTE_PROCESS_ENTER));
  }
  c->selectAllTracks();
  EXPECT_EQ(chosen(s), L"ALL");
}

TEST(OscilloscopeControl, WithoutTracksTheLabelIsADash) {
  PanelScene s(wxSize(900, 600), false);
  // The list is empty, not null, and is set before the models are attached, so the bar never sees
  // a track.
  s.mModel->setTracks(boost::make_shared<TracksT<float>>());
  s.attach();
  ASSERT_TRUE(s.show());
  EXPECT_EQ(s.control()->mTrackSelectedST->GetLabel(), "-");
  EXPECT_EQ(s.control()->getChosenTrack(), nullptr);
  // With no chosen track both spins must pass without touching one; the unchanged X scale
  // afterwards shows that the model is still usable.
  spin(s.control()->mYScaleSB, true);  // nothing to change
  spin(s.control()->mTrackSelector, true);
  EXPECT_DOUBLE_EQ(s.mModel->getSetting()->getXScale(), 100.0);
}
