// A length of time in milliseconds, kept also as a duration with a
// resolution of 100 us, and written as "h:m:s" with up to four decimals of
// the second for time labels and cursor read-outs:
//
//   kvo::TimeSpan(90061.5).toString(2);   // "0:1:30.06"
//
// The decimal point is the global locale's; trailing zeros are trimmed.
#pragma once

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <string>

namespace kvo {

class TimeSpan {
 public:
  explicit TimeSpan(double pMilliseconds = 0.0);

  // Negative and not-a-number values give a duration of 0.
  void setMilliseconds(double pMilliseconds);
  double getMilliseconds() const { return mMilliseconds; }
  const boost::posix_time::time_duration& getDuration() const { return mDuration; }

  // Hours (not reduced modulo 24), minutes and seconds without leading
  // zeros; then, when the fraction is not 0, the decimal point and at most
  // min(pDecimals, 4) digits of it, with every trailing "0" of the text
  // removed (so a fraction cut to zeros leaves the point at the end).
  std::wstring toString(unsigned int pDecimals) const;

 private:
  double mMilliseconds;
  boost::posix_time::time_duration mDuration;
};

}  // namespace kvo
