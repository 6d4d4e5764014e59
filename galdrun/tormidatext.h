// The texts of the inspection road: the HTML test log's blocks, the test
// report and the operator's notes as they are stored after it.
//
//   kvo::setHtmlPage(lLog, kvo::warningBlock(rHit, kvo::timeText(lNow)) + kvo::getHtmlPage(lLog));
//   const std::wstring lReport = kvo::testReport(lInputs, lNow);
//   lStored = kvo::toANSI(lReport) + kvo::toANSI(kvo::notesToHtml(lNotes));
//
// Numbers are written with two decimals at most (classic locale, trailing
// zeros dropped) in every language. Texts of the operator, the database or a
// device (names, serials, messages, notes) go in HTML-escaped, their line
// ends as "<br>".
#pragma once

#include "wxcomponents/editor/qmeditorthresholds.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <string>
#include <vector>

namespace kvo {

// "2012-Mar-05 14:03:27": the time to the whole second.
std::wstring timeText(const boost::posix_time::ptime& pTime);
// The text with &, <, >, " and ' as HTML character references.
std::wstring htmlEscaped(const std::wstring& pText);
// A limit, value or frequency of the log and the report.
std::wstring numberText(float pValue);
// The name of the hit's signal: its track's, else its spectrum's, else empty.
std::wstring signalName(const ExceededThreshold& pHit);

// Test log blocks, newest put in front of the page.
std::wstring testLogHeader(const std::wstring& pTime, const std::string& pTestName);
std::wstring warningBlock(const ExceededThreshold& pHit, const std::wstring& pTime);
std::wstring alarmBlock(const ExceededThreshold& pHit, const std::wstring& pTime);
std::wstring failureBlock(const std::string& pTestName, const std::string& pMeasureName);
std::wstring successBlock(const std::wstring& pTime, const std::string& pTestName, const std::string& pMeasureName);
// A measure that ended without a verdict: the time and the message in red.
std::wstring errorBlock(const std::wstring& pTime, const std::wstring& pMessage);

// What the report of a finished measure shows.
struct TestReportInputs {
  std::string mSerialNumber;
  std::string mIdentification;
  std::string mLocation;
  std::string mTestName;
  std::string mMeasureName;
  std::vector<ExceededThreshold> mExceeded;  // "minimum" and "Maximum" hits
  std::vector<ExceededThreshold> mWarnings;
};
std::wstring testReport(const TestReportInputs& pInputs, const std::wstring& pTime);

// Every CR not followed by LF and every LF not preceded by CR becomes CR LF.
std::wstring normalizeLineBreaks(const std::wstring& pText);
// The notes as they follow the stored report: line ends normalised, then
// each CR LF as "<br>", every other character HTML-escaped.
std::wstring notesToHtml(const std::wstring& pNotes);

}  // namespace kvo
