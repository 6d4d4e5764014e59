// Round trips of stored records through a base shared pointer in a narrow
// XML archive, with the record classes registered in the order given.
//
//   using Records = projecttest::RecordArchive<VPView, VPSignal>;
//   auto lLoaded = Records::load<SignalWrapper>(Records::save(lBasePointer));
#pragma once

// The loads of the program: shared pointers and element names as it reads them.
#include "rizazureva/foundation/xmlarchiveload.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <sstream>
#include <string>

namespace projecttest {

template <class... Types>
struct RecordArchive {
  template <class Archive>
  static void registerTypes(Archive& rArchive) {
    (rArchive.template register_type<Types>(), ...);
  }

  template <class Base>
  static std::string save(const boost::shared_ptr<Base>& pObject) {
    std::ostringstream lStream;
    {
      boost::archive::xml_oarchive lArchive(lStream);
      registerTypes(lArchive);
      lArchive << boost::serialization::make_nvp("Object", pObject);
    }
    return lStream.str();
  }

  template <class Base>
  static boost::shared_ptr<Base> load(const std::string& pText) {
    boost::shared_ptr<Base> lObject;
    std::istringstream lStream(pText);
    boost::archive::xml_iarchive lArchive(lStream);
    registerTypes(lArchive);
    lArchive >> boost::serialization::make_nvp("Object", lObject);
    return lObject;
  }
};

}  // namespace projecttest
