#include "wxcomponents/modelsdb/qmeditorhotspot.h"

#include "rizazureva/foundation/xmlarchiveload.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <exception>
#include <sstream>

namespace {

const char* const sArchiveEnd = "</boost_serialization>";

// A stored text lacks the archive's closing element and may carry anything
// after the box: the text up to the end of the root's first element, then
// the closing element. Texts without a closed first element stay as they
// are (and are refused by the load).
std::string boxArchive(const std::string& pText) {
  const std::size_t lRoot = pText.find("<boost_serialization");
  std::size_t lAt = lRoot == std::string::npos ? lRoot : pText.find('>', lRoot);
  int lDepth = 0;
  for (lAt = lAt == std::string::npos ? lAt : pText.find('<', lAt); lAt != std::string::npos;
       lAt = pText.find('<', lAt + 1)) {
    if (pText.compare(lAt, 2, "</") != 0) {
      ++lDepth;
      continue;
    }
    if (lDepth == 0) break;
    if (--lDepth > 0) continue;
    const std::size_t lEnd = pText.find('>', lAt);
    if (lEnd == std::string::npos) break;
    return pText.substr(0, lEnd + 1) + "\n" + sArchiveEnd + "\n";
  }
  return pText;
}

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
  kvo::Box2<unsigned int> lRead;
  std::string lProblem;
  const bool lLoaded = kvo::loadXmlArchiveText<boost::archive::xml_iarchive>(
      boxArchive(pText),
      [&lRead](boost::archive::xml_iarchive& rArchive) { rArchive >> boost::serialization::make_nvp("lHotSpot", lRead); },
      lProblem);
  return lLoaded ? lRead : kvo::Box2<unsigned int>();
}
