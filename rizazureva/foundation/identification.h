// Identifier texts of units, channels, controls, views, tracks, plug-ins and
// counters. Lookups by name compare these texts; archives keep the text as
// the element "Id".
#pragma once

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <string>

struct IIdentification {
  virtual ~IIdentification() = default;
  virtual const std::wstring& getId() const = 0;
  virtual void setId(const std::wstring& pId) = 0;
};

namespace kvo {

struct Identification : public IIdentification {
  Identification() : mId(L"unidentified") {}
  explicit Identification(const std::wstring& pId) : mId(pId) {}

  const std::wstring& getId() const override { return mId; }
  void setId(const std::wstring& pId) override { mId = pId; }

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    rArchive & boost::serialization::make_nvp("Id", mId);
  }

  std::wstring mId;
};

}  // namespace kvo
