#include "wxcomponents/modelsdb/qmeditorhotspot.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <exception>
#include <sstream>

namespace {
const char* const sArchiveEnd = "</boost_serialization>";
}  // namespace

std::string hotSpotToString(const kvo::Box2<unsigned int>& pHotSpot) {
  try {
    std::ostringstream lStream;
    std::string lText;
    {
      boost::archive::xml_oarchive lArchive(lStream);
      lArchive << boost::serialization::make_nvp("pHotSpot", pHotSpot);
      lText = lStream.str();
    }  // the archive's closing element goes to the stream only now
    return lText;
  } catch (const std::exception&) {
    return std::string();
  }
}

kvo::Box2<unsigned int> hotSpotFromString(const std::string& pText) {
  kvo::Box2<unsigned int> lHotSpot;
  try {
    // A stored text lacks the archive's closing element, which the input
    // archive reads when it ends (and throws from its destructor when it is
    // missing): complete the text, and close the stream once the box is read
    // so that the archive's end reads nothing.
    std::string lText = pText;
    if (lText.find(sArchiveEnd) == std::string::npos) lText += std::string("\n") + sArchiveEnd + "\n";
    std::istringstream lStream(lText);
    kvo::Box2<unsigned int> lRead;
    {
      boost::archive::xml_iarchive lArchive(lStream);
      lArchive >> boost::serialization::make_nvp("lHotSpot", lRead);
      lStream.setstate(std::ios::failbit);
    }
    lHotSpot = lRead;
  } catch (const std::exception&) {
    return kvo::Box2<unsigned int>();
  }
  return lHotSpot;
}
