// XML archive round trips for tests: a value written into a narrow or wide
// archive text under one element name, and read back from such a text.
//
//   const std::string lXml = values_test::saveNarrow(lSetting, "Setting");
//   values_test::loadNarrow(lXml, "Setting", lCopy);
#pragma once

// The loads of the program: shared pointers and element names as it reads them.
#include "rizazureva/foundation/xmlarchiveload.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <sstream>
#include <string>

namespace values_test {

// pValue as the element pName of an archive of the kind Archive.
template <class Archive, class Stream, typename T>
auto saveArchive(const T& pValue, const char* pName) {
  Stream lStream;
  {
    Archive lArchive(lStream);
    lArchive << boost::serialization::make_nvp(pName, pValue);
  }
  return lStream.str();
}

// rValue read from the element pName of the archive text pText.
template <class Archive, class Stream, typename Text, typename T>
void loadArchive(const Text& pText, const char* pName, T& rValue) {
  Stream lStream(pText);
  Archive lArchive(lStream);
  lArchive >> boost::serialization::make_nvp(pName, rValue);
}

template <typename T>
std::string saveNarrow(const T& pValue, const char* pName) {
  return saveArchive<boost::archive::xml_oarchive, std::ostringstream>(pValue, pName);
}

template <typename T>
void loadNarrow(const std::string& pText, const char* pName, T& rValue) {
  loadArchive<boost::archive::xml_iarchive, std::istringstream>(pText, pName, rValue);
}

template <typename T>
std::wstring saveWide(const T& pValue, const char* pName) {
  return saveArchive<boost::archive::xml_woarchive, std::wostringstream>(pValue, pName);
}

template <typename T>
void loadWide(const std::wstring& pText, const char* pName, T& rValue) {
  loadArchive<boost::archive::xml_wiarchive, std::wistringstream>(pText, pName, rValue);
}

}  // namespace values_test
