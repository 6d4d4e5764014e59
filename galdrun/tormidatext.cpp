/*
 * Builds the HTML of the test log and the test report from threshold hits and names. Texts of the
 * operator, the database or a device pass through notesToHtml, which first brings line ends to one
 * form and then escapes the characters, while the blocks add their own markup around the result.
 * The log blocks are made to be stacked newest first, so their leading and trailing line breaks
 * separate them from their neighbours. The functions return strings and leave the showing to the
 * caller.
 */
#include "galdrun/tormidatext.h"

#include "rizazureva/foundation/unicode.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/regex.hpp>
#include <wx/intl.h>

namespace kvo {

namespace {

// A text of the operator, the database or a device as HTML: shown as it is,
// its line ends as line breaks.
std::wstring html(const std::wstring& pText) { return notesToHtml(pText); }
// Narrow texts, such as test and measure names, are widened first so that both overloads escape
// alike.
std::wstring html(const std::string& pNarrow) { return notesToHtml(toUnicode(pNarrow)); }

// The message is the lookup key in the catalog; wxWidgets returns it unchanged when no translation
// is found.
std::wstring translated(const char* pMessage) { return wxGetTranslation(pMessage).ToStdWstring(); }

// The message, limit, value and (for a spectrum bin) frequency of a log block.
std::wstring hitDetails(const ExceededThreshold& pHit) {
  std::wstring lText = L"     Message: '<b>" + html(pHit.mThreshold.mMessage) + L"</b>'";
  lText += L"     Limit: <b>" + numberText(pHit.mThreshold.mLimit) + L"</b>";
  lText += L"     Signal Value: <b>" + numberText(pHit.mValue) + L"</b>";
  // A frequency of exactly -1 marks a hit without one, and the line is left out.
  if (pHit.mFrequency != -1.0f) lText += L"     Signal Hz: <b>" + numberText(pHit.mFrequency) + L"</b>";
  // The next (older) block starts on a line of its own.
  return lText + L"<br>";
}

// The lines naming the signal of a report item.
std::wstring signalLines(const ExceededThreshold& pHit) {
  // A hit with a spectrum also shows its frequency. Without a spectrum the track names the signal,
  // and with neither the name stays empty.
  if (pHit.mSpectrum) {
    return L" Signal Hz: <b>" + numberText(pHit.mFrequency) + L"</b><br>" + L" Signal name: '<b>" +
           html(pHit.mSpectrum->getId()) + L"</b>'<br>";
  }
  return L" Signal name: '<b>" + html(pHit.mTrack ? pHit.mTrack->getId() : std::wstring()) + L"</b>'<br>";
}

std::wstring alarmItem(const ExceededThreshold& pHit) {
  const kvo::Threshold& rThreshold = pHit.mThreshold;
  std::wstring lText = L"<li>Limit exceeded for '<b>" + html(rThreshold.getId()) + L"</b>'<br> Type: '<b>" +
                       rThreshold.mType.getName() + L"</b>'<br> Threshold Value: <b>" +
                       numberText(rThreshold.mLimit) + L"</b> Signal Value: <b>" + numberText(pHit.mValue) +
                       L"</b><br>";
  lText += signalLines(pHit);
  lText += L"<br>Threshold message: " + html(rThreshold.mMessage);
  lText += L"<br>Threshold correcting action: " + html(rThreshold.mCorrectingAction);
  return lText + L"<br></li>";
}

// Close to alarmItem, but the signal value gets a line of its own and the message and correcting
// action are quoted in bold.
std::wstring warningItem(const ExceededThreshold& pHit) {
  const kvo::Threshold& rThreshold = pHit.mThreshold;
  std::wstring lText = L"<li>Limit exceeded for '<b>" + html(rThreshold.getId()) + L"</b>'<br> Type: '<b>" +
                       rThreshold.mType.getName() + L"</b>' <br> Threshold Value: <b>" +
                       numberText(rThreshold.mLimit) + L"</b><br>  Signal Value: <b>" + numberText(pHit.mValue) +
                       L"</b><br>";
  lText += signalLines(pHit);
  lText += L"<br>Threshold message: '<b>" + html(rThreshold.mMessage) + L"</b>'";
  lText += L"<br>Threshold correcting action: '<b>" + html(rThreshold.mCorrectingAction) + L"</b>'";
  return lText + L"<br></li>";
}

}  // namespace

std::wstring timeText(const boost::posix_time::ptime& pTime) {
  // Special values such as not-a-date-time have no date and hours to take apart, so they are
  // converted as they are.
  if (pTime.is_special()) return boost::posix_time::to_simple_wstring(pTime);
  const boost::posix_time::time_duration lDay = pTime.time_of_day();
  // Boost prints a fraction when there is one, so the time is rebuilt from whole seconds:
  // 12:30:05.75 is shown as 12:30:05.
  const boost::posix_time::ptime lWhole(pTime.date(),
                                        boost::posix_time::time_duration(lDay.hours(), lDay.minutes(), lDay.seconds()));
  return boost::posix_time::to_simple_wstring(lWhole);
}

// Goes through the input once, so the ampersand that begins a replacement isn't escaped again. The
// result may stand in element text and in quoted attributes, but calling this on text already
// escaped would show the entities themselves.
std::wstring htmlEscaped(const std::wstring& pText) {
  std::wstring lText;
  lText.reserve(pText.size());
  for (const wchar_t c : pText) {
    switch (c) {
      case L'&': lText += L"&amp;"; break;
      case L'<': lText += L"&lt;"; break;
      case L'>': lText += L"&gt;"; break;
      case L'"': lText += L"&quot;"; break;
      case L'\'': lText += L"&#39;"; break;
      default: lText += c; break;
    }
  }
  return lText;
}

std::wstring numberText(float pValue) { return toWString(pValue, 2u); }

// A track takes precedence over a spectrum; a hit with neither gives an empty name.
std::wstring signalName(const ExceededThreshold& pHit) {
  if (pHit.mTrack) return pHit.mTrack->getId();
  if (pHit.mSpectrum) return pHit.mSpectrum->getId();
  return std::wstring();
}

std::wstring testLogHeader(const std::wstring& pTime, const std::string& pTestName) {
  return pTime + L"   <h5>Test <b>'" + html(pTestName) + L"'</b> started</h5><br>";
}

std::wstring warningBlock(const ExceededThreshold& pHit, const std::wstring& pTime) {
  std::wstring lText = pTime;
  lText += L"   <font color='#FF8040'><h5>" + translated("Warning!") + L"</h5></font>";
  // The translated fragments hold halves of the bold markup: the first closes what was opened
  // here, the second opens what is closed after the threshold's name. A translation has to keep
  // these tags.
  lText += L" Signal '<b>" + html(signalName(pHit)) + translated("</b>' ");
  lText += translated("exceeded Warning Threshold '<b>") + html(pHit.mThreshold.getId()) + L"</b>'.";
  return lText + hitDetails(pHit);
}

std::wstring alarmBlock(const ExceededThreshold& pHit, const std::wstring& pTime) {
  std::wstring lText = L"<br><br>" + pTime + L"  <font color='red'><h5>Alarm!</h5></font>";
  lText += L" Signal '<b>" + html(signalName(pHit)) + L"</b>' ";
  lText += L"exceeded " + pHit.mThreshold.mType.getName() + L" Threshold '<b>" + html(pHit.mThreshold.getId()) +
           L"</b>'.";
  return lText + hitDetails(pHit);
}

// Has no time and no line break at its end; an alarm block beneath it brings both, as it opens
// with two breaks and its time.
std::wstring failureBlock(const std::string& pTestName, const std::string& pMeasureName) {
  return L"<font color='red'><h5>Test Failure!</h5></font>" + (L"Test '<b>" + html(pTestName) + L"</b>'") +
         L"  Measure '<b>" + html(pMeasureName) + L"</b>' <font color='red'><b>failed</b></font>!";
}

std::wstring successBlock(const std::wstring& pTime, const std::string& pTestName, const std::string& pMeasureName) {
  return L"<br><br>" + pTime + L"   <font color='green'><h5>Test Success!</h5></font>" + L"Test: '<b>" +
         html(pTestName) + L"</b>'   Measure: '<b>" + html(pMeasureName) +
         L"</b>' completed <font color='green'>successfully</font>!<br>";
}

// Uses htmlEscaped directly, so a line end in the message stays a plain character and doesn't
// become a break.
std::wstring errorBlock(const std::wstring& pTime, const std::wstring& pMessage) {
  return L"<br><br>" + pTime + L"  <font color='red'><b>" + htmlEscaped(pMessage) + L"</b></font><br>";
}

std::wstring testReport(const TestReportInputs& pInputs, const std::wstring& pTime) {
  std::wstring lReport;
  lReport += L"<center>Machine Serial Number: <b>" + html(pInputs.mSerialNumber) + L"</b></center><br>";
  lReport += L"<center>Machine Identification: <b>" + html(pInputs.mIdentification) + L"</b></center><br>";
  lReport += L"<center>Machine Location: <b>" + html(pInputs.mLocation) + L"</b></center><br>";
  lReport += L"<center>Date: <b>" + pTime + L"</b></center><br>";
  lReport += L"<center>Executed Test: '<b>" + html(pInputs.mTestName) + L"</b>'</center><br>";
  lReport += L"<center>Measure: '<b>" + html(pInputs.mMeasureName) + L"</b>'</center>";
  lReport += L"</br></br>";
  // The verdict depends on mExceeded alone: two warnings and no exceeded alarm still read as
  // succeeded, with the warnings listed below.
  if (pInputs.mExceeded.empty()) {
    lReport += L"<h5><center><font color='green'>TEST SUCCEEDED!</font></center></h5><br>";
  } else {
    lReport += L"<h5><center><font color='red'>TEST FAILED!</font></center></h5>";
    lReport += L"<dl><dt><strong>Exceeded <font color='red'>Alarm/Missing Thresholds</font></strong>:</dt>";
    lReport += L"<dd><ul>";
    for (const ExceededThreshold& rHit : pInputs.mExceeded) lReport += alarmItem(rHit);
    lReport += L"</ul></dd>";
    lReport += L"</dt></dl>";
  }
  if (!pInputs.mWarnings.empty()) {
    lReport += L"<dl><dt><strong>Exceeded <font color='#FF8040'>Warning Thresholds</font></strong>:</dt>";
    lReport += L"<dd><ul>";
    for (const ExceededThreshold& rHit : pInputs.mWarnings) lReport += warningItem(rHit);
    lReport += L"</ul></dd>";
  }
  return lReport + L"</dt>";
}

// Turns lone carriage returns and lone line feeds into CR LF pairs and leaves existing pairs
// alone.
std::wstring normalizeLineBreaks(const std::wstring& pText) {
  // Perl syntax: ^ and $ also match at the starts and ends of lines.
  static const std::pair<boost::wregex, const wchar_t*> sSteps[] = {
      {boost::wregex(L"^\r([^\n])"), L"\r\n$1"},  {boost::wregex(L"\r([^\n])"), L"\r\n$1"},
      {boost::wregex(L"\r$"), L"\r\n"},           {boost::wregex(L"^\n"), L"\r\n"},
      {boost::wregex(L"([^\r])\n"), L"$1\r\n"},   {boost::wregex(L"([^\r])\n$"), L"$1\r\n"}};
  std::wstring lText = pText;
  // Each step works on the result of the one before. For "a", CR, "b", LF, "c" the second step
  // completes the CR to a pair and the fifth puts a CR before the LF. The start-of-line steps
  // catch breaks with no ordinary character before them, as in empty lines.
  for (const auto& rStep : sSteps) lText = boost::regex_replace(lText, rStep.first, rStep.second);
  return lText;
}

// Example: "a<b", LF, "c" becomes a, the entity for the less-than sign, b, one break tag and c.
std::wstring notesToHtml(const std::wstring& pNotes) {
  std::wstring lText = normalizeLineBreaks(pNotes);
  std::wstring lHtml;
  lHtml.reserve(lText.size());
  for (std::size_t i = 0; i < lText.size(); ++i) {
    if (lText[i] == L'\r' && i + 1 < lText.size() && lText[i + 1] == L'\n') {
      lHtml += L"<br>";
      // Skips the LF of the pair, which would otherwise be copied after the break.
      ++i;
    } else {
      // Escaping happens per character, after the breaks are recognised, so the break tags added
      // here aren't escaped themselves.
      lHtml += htmlEscaped(std::wstring(1, lText[i]));
    }
  }
  return lHtml;
}

}  // namespace kvo
