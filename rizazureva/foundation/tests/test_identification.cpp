#include "rizazureva/foundation/identification.h"
// The archive loads of the program (element names as it checks them).
#include "rizazureva/foundation/xmlarchiveload.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <gmock/gmock.h>

#include <sstream>
#include <string>

using ::testing::HasSubstr;

namespace {

// A unit-like type that archives its base under its own element.
struct Named : public kvo::Identification {
  Named() = default;
  explicit Named(const std::wstring& pId) : kvo::Identification(pId) {}
  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int) {
    rArchive & boost::serialization::make_nvp("Identification", boost::serialization::base_object<kvo::Identification>(*this));
  }
};

TEST(Identification, DefaultIdentifierAndSetId) {
  kvo::Identification lId;
  EXPECT_EQ(lId.getId(), L"unidentified");
  lId.setId(L"Input");
  EXPECT_EQ(lId.getId(), L"Input");
  EXPECT_EQ(kvo::Identification(L"Output").getId(), L"Output");

  IIdentification& rInterface = lId;
  rInterface.setId(L"x");
  EXPECT_EQ(lId.getId(), L"x");
  kvo::Identification lCopy = lId;
  EXPECT_EQ(lCopy.getId(), L"x");
}

TEST(Identification, NarrowArchiveHoldsTheIdElement) {
  std::ostringstream lOut;
  {
    const kvo::Identification lId(L"FilterUnit");
    boost::archive::xml_oarchive lArchive(lOut);
    lArchive << boost::serialization::make_nvp("Unit", lId);
  }
  EXPECT_THAT(lOut.str(), HasSubstr("<Unit class_id=\"0\" tracking_level=\"0\" version=\"0\">\n\t<Id>FilterUnit</Id>\n</Unit>"));

  std::istringstream lIn(lOut.str());
  kvo::Identification lRead;
  boost::archive::xml_iarchive lArchive(lIn);
  lArchive >> boost::serialization::make_nvp("Unit", lRead);
  EXPECT_EQ(lRead.getId(), L"FilterUnit");
}

TEST(Identification, WideArchiveKeepsAnyText) {
  const std::wstring lText = L"Trigger \u00B5 <&> \u20AC";
  std::wostringstream lOut;
  {
    const Named lNamed(lText);
    boost::archive::xml_woarchive lArchive(lOut);
    lArchive << boost::serialization::make_nvp("Named", lNamed);
  }
  EXPECT_NE(lOut.str().find(L"<Identification"), std::wstring::npos);
  EXPECT_NE(lOut.str().find(L"<Id>Trigger \u00B5 &lt;&amp;&gt; \u20AC</Id>"), std::wstring::npos);

  std::wistringstream lIn(lOut.str());
  Named lRead;
  boost::archive::xml_wiarchive lArchive(lIn);
  lArchive >> boost::serialization::make_nvp("Named", lRead);
  EXPECT_EQ(lRead.getId(), lText);
}

}  // namespace
