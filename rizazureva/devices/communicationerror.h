// The failure of a step of the TCP/IP identification: a Boost.Exception that
// carries the step's message as attached error information.
//
//   throw CommunicationException() << CommunicationExceptionInfo({L"Warning: timeout to DI."});
//   ...
//   catch (CommunicationException& rError) {
//     if (const CommunicationExceptionData* lData = boost::get_error_info<CommunicationExceptionInfo>(rError))
//       use(lData->mMessage);
//   }
#pragma once

#include <boost/exception/exception.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>

#include <string>

struct tag_commExcData {};

struct CommunicationExceptionData {
  std::wstring mMessage;
};

typedef boost::error_info<tag_commExcData, CommunicationExceptionData> CommunicationExceptionInfo;

// Copies share the attached information.
struct CommunicationException : public boost::exception {};

namespace kvo {

// Throws a CommunicationException carrying pMessage.
[[noreturn]] inline void throwCommunicationException(const std::wstring& pMessage) {
  throw CommunicationException() << CommunicationExceptionInfo(CommunicationExceptionData{pMessage});
}

// The attached message, or null when none is attached.
inline const std::wstring* getCommunicationMessage(const CommunicationException& pError) {
  const CommunicationExceptionData* lData = boost::get_error_info<CommunicationExceptionInfo>(pError);
  return lData ? &lData->mMessage : nullptr;
}

}  // namespace kvo
