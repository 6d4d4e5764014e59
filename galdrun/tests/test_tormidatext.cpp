// The texts of the inspection road, byte for byte: the test log's header and
// blocks, the report for each verdict with time and spectrum hits, and the
// line ends of the operator's notes. How the log and the report show the
// texts of the operator, the database and the devices: test_tormidaapp_frame.
#include "galdrun/tormidatext.h"

#include "wxcomponents/oscilloscope/tracks.h"
#include "wxcomponents/spectrum/spectrum.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

namespace {

// Builds a hit on a track, leaving the spectrum members as ExceededThreshold constructs them, so
// the expected blocks have no Hz part. The message and the correcting action carry <, > and & on
// purpose: each text that shows them must hold &lt;, &gt; and &amp;.
ExceededThreshold trackHit(const kvo::ThresholdType& pType, const wchar_t* pName, float pLimit, float pValue,
                           const wchar_t* pTrack) {
  ExceededThreshold lHit;
  lHit.mThreshold.setId(pName);
  lHit.mThreshold.mType = pType;
  lHit.mThreshold.mLimit = pLimit;
  lHit.mThreshold.mMessage = L"Too <much>";
  lHit.mThreshold.mCorrectingAction = L"Tighten & check";
  lHit.mTrack = boost::make_shared<TrackT<float>>();
  lHit.mTrack->setId(pTrack);
  lHit.mValue = pValue;
  return lHit;
}

// Reuses trackHit for the threshold members and the value, then swaps the track for a spectrum and
// adds the frequency that the texts show as "Signal Hz".
ExceededThreshold spectrumHit(const kvo::ThresholdType& pType, const wchar_t* pName, float pLimit, float pValue,
                              float pHz, const wchar_t* pSpectrum) {
  ExceededThreshold lHit = trackHit(pType, pName, pLimit, pValue, L"");
  // The track has to go: signalName prefers a track to a spectrum, so the one with the empty id
  // would hide the spectrum's name.
  lHit.mTrack.reset();
  lHit.mSpectrum = boost::make_shared<Spectrum>();
  lHit.mSpectrum->setId(pSpectrum);
  lHit.mFrequency = pHz;
  return lHit;
}

// The time as timeText writes it. The block functions take it as finished text, so their
// expectations do not depend on the clock.
const std::wstring sTime = L"2012-Mar-05 14:03:27";

TEST(TestLog, TimeTextIsTheWholeSecond) {
  using namespace boost::posix_time;
  // The 450000 microseconds must vanish: 14:03:27.45 gives 14:03:27, where Boost's own simple
  // format would append .450000.
  EXPECT_EQ(kvo::timeText(ptime(boost::gregorian::date(2012, 3, 5), hours(14) + minutes(3) + seconds(27) +
                                                                        microseconds(450000))),
            sTime);
  // Single-digit day, hour, minute and second are padded with a zero.
  EXPECT_EQ(kvo::timeText(ptime(boost::gregorian::date(2015, 3, 4), hours(9) + minutes(5) + seconds(7))),
            L"2015-Mar-04 09:05:07");
}

TEST(TestLog, NumbersHaveTwoDecimalsAtMostInEveryLocale) {
  // A German C locale must not turn the decimal point into a comma.
  const std::locale lSaved = std::locale::global(std::locale::classic());
  // setlocale returns null when the German locale is not installed. Constructing std::locale by
  // that name would then throw, so the cases run in the classic locale instead.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) std::locale::global(std::locale("de_DE.UTF-8"));
  const struct {
    float mValue;
    const wchar_t* mText;
  } sCases[] = {{3.0f, L"3"}, {2.5f, L"2.5"}, {2.756f, L"2.76"}, {1.256f, L"1.26"}, {-0.001f, L"0"},
                {1234.5f, L"1234.5"}, {-4.25f, L"-4.25"}};
  // The cases cover dropped trailing zeros (3.0 gives 3), rounding (2.756 gives 2.76), a tiny
  // negative that must not become -0, and 1234.5, which German grouping would write as 1.234,5.
  for (const auto& rCase : sCases) EXPECT_EQ(kvo::numberText(rCase.mValue), rCase.mText) << rCase.mValue;
  // Both locales are process-wide and would leak into later tests. The C locale is reset first
  // because setting a named global C++ locale sets the C locale too, so the saved one has the last
  // word.
  std::setlocale(LC_ALL, "C");
  std::locale::global(lSaved);
}

TEST(TestLog, HeaderAndBlocks) {
  EXPECT_EQ(kvo::testLogHeader(sTime, "Pump base"),
            L"2012-Mar-05 14:03:27   <h5>Test <b>'Pump base'</b> started</h5><br>");

  // A warning shows the message escaped but not the correcting action, which appears only in the
  // report. The value is rounded by the two-decimal rule, 2.756 to 2.76.
  EXPECT_EQ(kvo::warningBlock(trackHit(kvo::ThresholdType::sWarning, L"Base warning", 1.0f, 2.756f, L"y"), sTime),
            L"2012-Mar-05 14:03:27   <font color='#FF8040'><h5>Warning!</h5></font> Signal '<b>y</b>' "
            L"exceeded Warning Threshold '<b>Base warning</b>'.     Message: '<b>Too &lt;much&gt;</b>'"
            L"     Limit: <b>1</b>"
            L"     Signal Value: <b>2.76</b><br>");
  // The same block for a spectrum: its name stands in for the track's, and the frequency follows
  // the value, 80.0 written as 80.
  EXPECT_EQ(kvo::warningBlock(spectrumHit(kvo::ThresholdType::sWarning, L"Band", 0.5f, 0.75f, 80.0f, L"Velocity X"),
                              sTime),
            L"2012-Mar-05 14:03:27   <font color='#FF8040'><h5>Warning!</h5></font> Signal '<b>Velocity X</b>' "
            L"exceeded Warning Threshold '<b>Band</b>'.     Message: '<b>Too &lt;much&gt;</b>'     Limit: <b>0.5</b>"
            L"     Signal Value: <b>0.75</b>     Signal Hz: <b>80</b><br>");

  // An alarm differs from a warning in the two leading breaks, two spaces instead of three after
  // the time, and the colour. The spacing counts, as the comparison is exact.
  EXPECT_EQ(kvo::alarmBlock(trackHit(kvo::ThresholdType::sMaximum, L"Bearing limit", 3.0f, 5.0f, L"x"), sTime),
            L"<br><br>2012-Mar-05 14:03:27  <font color='red'><h5>Alarm!</h5></font> Signal '<b>x</b>' "
            L"exceeded Maximum Threshold '<b>Bearing limit</b>'.     Message: '<b>Too &lt;much&gt;</b>'"
            L"     Limit: <b>3</b>"
            L"     Signal Value: <b>5</b><br>");
  // The type text is compared with its case: "minimum" here, "Maximum" above. The value 0.126
  // rounds to 0.13, while the limit 0.25 stays as it is.
  EXPECT_EQ(kvo::alarmBlock(spectrumHit(kvo::ThresholdType::sMinimum, L"Floor", 0.25f, 0.126f, 12.5f, L"x"), sTime),
            L"<br><br>2012-Mar-05 14:03:27  <font color='red'><h5>Alarm!</h5></font> Signal '<b>x</b>' "
            L"exceeded minimum Threshold '<b>Floor</b>'.     Message: '<b>Too &lt;much&gt;</b>'     Limit: <b>0.25</b>"
            L"     Signal Value: <b>0.13</b>     Signal Hz: <b>12.5</b><br>");

  // The failure block takes no time and ends without a break, unlike the success block below.
  EXPECT_EQ(kvo::failureBlock("Bearing housing", "Bearing acceleration"),
            L"<font color='red'><h5>Test Failure!</h5></font>Test '<b>Bearing housing</b>'  Measure '<b>Bearing "
            L"acceleration</b>' <font color='red'><b>failed</b></font>!");
  EXPECT_EQ(kvo::successBlock(sTime, "Pump base", "Base acceleration"),
            L"<br><br>2012-Mar-05 14:03:27   <font color='green'><h5>Test Success!</h5></font>Test: '<b>Pump "
            L"base</b>'   Measure: '<b>Base acceleration</b>' completed <font color='green'>successfully</font>!<br>");
}

TEST(TestLog, SignalNameIsTheTracksElseTheSpectrumsElseEmpty) {
  ExceededThreshold lHit;
  EXPECT_EQ(kvo::signalName(lHit), L"");
  EXPECT_EQ(kvo::signalName(spectrumHit(kvo::ThresholdType::sWarning, L"a", 1, 1, 1, L"Velocity Z")), L"Velocity Z");
  // With both sources set the track wins, so "module" is expected and not "Velocity Z".
  ExceededThreshold lBoth = spectrumHit(kvo::ThresholdType::sWarning, L"a", 1, 1, 1, L"Velocity Z");
  lBoth.mTrack = boost::make_shared<TrackT<float>>();
  lBoth.mTrack->setId(L"module");
  EXPECT_EQ(kvo::signalName(lBoth), L"module");
}

// The part that every report below starts with. It contains the date text, so the time passed to
// testReport must be this same one, and the location "Hall <B>" appears escaped.
const std::wstring sReportHead =
    L"<center>Machine Serial Number: <b>SN-4711</b></center><br><center>Machine Identification: <b>Line 3 pump</b>"
    L"</center><br><center>Machine Location: <b>Hall &lt;B&gt;</b></center><br><center>Date: <b>2015-Mar-04 "
    L"09:05:07</b>"
    L"</center><br><center>Executed Test: '<b>Pump base</b>'</center><br><center>Measure: '<b>Base acceleration</b>'"
    L"</center></br></br>";

// Both hit lists stay empty, which is the plain success case; the test adds hits step by step.
kvo::TestReportInputs reportInputs() {
  kvo::TestReportInputs lInputs;
  lInputs.mSerialNumber = "SN-4711";
  lInputs.mIdentification = "Line 3 pump";
  lInputs.mLocation = "Hall <B>";
  lInputs.mTestName = "Pump base";
  lInputs.mMeasureName = "Base acceleration";
  return lInputs;
}

// The inputs are changed from step to step, so the order of the steps matters: no hits, a warning,
// a warning with two alarms, then the alarms alone.
TEST(TestReport, EachVerdictByteForByte) {
  const std::wstring lTime = L"2015-Mar-04 09:05:07";
  const std::wstring lSucceeded = L"<h5><center><font color='green'>TEST SUCCEEDED!</font></center></h5><br>";
  const std::wstring lWarnings =
      L"<dl><dt><strong>Exceeded <font color='#FF8040'>Warning Thresholds</font></strong>:</dt><dd><ul>"
      L"<li>Limit exceeded for '<b>Base warning</b>'<br> Type: '<b>Warning</b>' <br> Threshold Value: <b>1</b><br>  "
      L"Signal Value: <b>2.5</b><br> Signal name: '<b>y</b>'<br><br>Threshold message: '<b>Too &lt;much&gt;</b>'<br>"
      L"Threshold correcting action: '<b>Tighten &amp; check</b>'<br></li></ul></dd>";

  kvo::TestReportInputs lInputs = reportInputs();
  EXPECT_EQ(kvo::testReport(lInputs, lTime), sReportHead + lSucceeded + L"</dt>");

  // A warning alone leaves the verdict at success and only adds its list after it.
  lInputs.mWarnings.push_back(trackHit(kvo::ThresholdType::sWarning, L"Base warning", 1.0f, 2.5f, L"y"));
  EXPECT_EQ(kvo::testReport(lInputs, lTime), sReportHead + lSucceeded + lWarnings + L"</dt>");

  // One entry in mExceeded is enough to turn the verdict to failed. A track hit and a spectrum hit
  // are added to show that the entries keep their order and that only the second has a Hz line.
  lInputs.mExceeded.push_back(trackHit(kvo::ThresholdType::sMaximum, L"Bearing limit", 3.0f, 5.0f, L"x"));
  lInputs.mExceeded.push_back(
      spectrumHit(kvo::ThresholdType::sMinimum, L"Floor", 0.25f, 0.126f, 12.5f, L"Acceleration Z"));
  const std::wstring lFailed =
      L"<h5><center><font color='red'>TEST FAILED!</font></center></h5><dl><dt><strong>Exceeded <font color='red'>"
      L"Alarm/Missing Thresholds</font></strong>:</dt><dd><ul>"
      L"<li>Limit exceeded for '<b>Bearing limit</b>'<br> Type: '<b>Maximum</b>'<br> Threshold Value: <b>3</b> Signal "
      L"Value: <b>5</b><br> Signal name: '<b>x</b>'<br><br>Threshold message: Too &lt;much&gt;<br>Threshold correcting "
      L"action: Tighten &amp; check<br></li>"
      L"<li>Limit exceeded for '<b>Floor</b>'<br> Type: '<b>minimum</b>'<br> Threshold Value: <b>0.25</b> Signal "
      L"Value: <b>0.13</b><br> Signal Hz: <b>12.5</b><br> Signal name: '<b>Acceleration Z</b>'<br><br>Threshold "
      L"message: Too &lt;much&gt;<br>Threshold correcting action: Tighten &amp; check<br></li></ul></dd></dt></dl>";
  // The alarms come before the warnings, whatever order the lists were filled in.
  EXPECT_EQ(kvo::testReport(lInputs, lTime), sReportHead + lFailed + lWarnings + L"</dt>");

  lInputs.mWarnings.clear();
  EXPECT_EQ(kvo::testReport(lInputs, lTime), sReportHead + lFailed + L"</dt>");
}

// A CR directly followed by LF is one break, and any other CR or LF is a break of its own. So
// "a\n\rb" gives two breaks, and text that already has CRLF comes back unchanged.
TEST(Notes, LineEndsBecomeCrLfOnce) {
  const struct {
    const wchar_t* mText;
    const wchar_t* mNormalized;
  } sCases[] = {
      {L"", L""},
      {L"one line", L"one line"},
      {L"a\rb", L"a\r\nb"},
      {L"a\nb", L"a\r\nb"},
      {L"a\r\nb", L"a\r\nb"},
      {L"\ra", L"\r\na"},
      {L"\na", L"\r\na"},
      {L"a\r", L"a\r\n"},
      {L"a\n", L"a\r\n"},
      {L"\r", L"\r\n"},
      {L"\n", L"\r\n"},
      {L"\r\r", L"\r\n\r\n"},
      {L"\n\n", L"\r\n\r\n"},
      {L"a\n\nb", L"a\r\n\r\nb"},
      {L"a\r\rb", L"a\r\n\r\nb"},
      {L"a\n\rb", L"a\r\n\r\nb"},
      {L"a\r\n\r\nb", L"a\r\n\r\nb"},
      {L"one\rtwo\nthree\r\nfour", L"one\r\ntwo\r\nthree\r\nfour"},
  };
  for (const auto& rCase : sCases) {
    const std::wstring lText = rCase.mText;
    // PrintToString escapes control characters, so a failing case shows its \r and \n readably.
    EXPECT_EQ(kvo::normalizeLineBreaks(lText), rCase.mNormalized) << testing::PrintToString(lText);
  }
}

TEST(Notes, StoredWithBreakTagsAndNoControlCharacterLeft) {
  // Each kind of line end gives exactly one tag, the CRLF pair included.
  EXPECT_EQ(kvo::notesToHtml(L"one\rtwo\nthree\r\nfour"), L"one<br>two<br>three<br>four");
  EXPECT_EQ(kvo::notesToHtml(L""), L"");
  // Typed markup is escaped while the inserted <br> stays a real tag. Escaping after the tags were
  // inserted would turn them into &lt;br&gt; and fail here.
  EXPECT_EQ(kvo::notesToHtml(L"a & <b>\n"), L"a &amp; &lt;b&gt;<br>");
}

}  // namespace
