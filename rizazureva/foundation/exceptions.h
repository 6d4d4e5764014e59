// The foundation's exception types: wruntime_error carries a wide message
// and answers the narrow what(); ZODException carries a typed error record
// as Boost.Exception error information.
#pragma once

#include <boost/exception/exception.hpp>
#include <boost/exception/info.hpp>

#include <stdexcept>
#include <string>

struct wruntime_error : public std::runtime_error {
  explicit wruntime_error(const std::wstring& pMessage);
  wruntime_error(const wruntime_error& pOther);
  wruntime_error& operator=(const wruntime_error& pOther);
  ~wruntime_error() override;

  const std::wstring& getMessage() const { return mMessage; }

  std::wstring mMessage;
};

struct ZODExceptionData {
  std::string mMessage;
};

typedef boost::error_info<struct tag_zodExcData, ZODExceptionData> ZODExceptionInfo;

struct ZODException : virtual public boost::exception {
  ZODException() = default;
  ZODException(const ZODException&) = default;
  ~ZODException() noexcept override;
};
