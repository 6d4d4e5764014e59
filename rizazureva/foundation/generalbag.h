// Named values of thirteen types under wide-text keys, for settings and
// records whose set of entries is open-ended.
//
//   kvo::GeneralBag lBag;
//   lBag.set(L"TimeViewBufferLength", 60u);
//   float lWeight = lBag.get<float>(L"LastSpectrumWeight", 1.0f);  // default when missing
//   std::wstring lFolder;
//   if (lBag.tryGet(lFolder, L"AcquisitionDirectory")) ...
//   ar & boost::serialization::make_nvp("Bag", lBag.getMap());
//
// A value remembers its alternative's index, which is what archives store:
//
//   0 std::wstring     4 double          8 short
//   1 int              5 unsigned int    9 kvo::WindowSizePosition
//   2 unsigned int     6 unsigned char  10 FFT<float>::Result
//   3 float            7 unsigned short 11 kvo::AxesType
//                                       12 kvo::PeakModeType
//
// Indices 2 and 5 are the same type: an unsigned int is stored as 5 unless
// the entry already holds one (2 is met only in older archives, and read as
// 5). Reading an entry as another type throws boost::bad_get.
#pragma once

#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/processing/fft.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/access.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/throw_exception.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/variant/get.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <type_traits>
#include <variant>

namespace kvo {

class GeneralBag {
 public:
  class Value;
  typedef std::map<std::wstring, Value> Map;

  // Position of each type among the alternatives (unsigned int: 5).
  template <typename T>
  struct IndexOf;

  class Value {
   public:
    static constexpr int sAlternativeCount = 13;

    // An empty text (index 0).
    Value() = default;
    // The value under its type's index (an unsigned int under 5).
    template <typename T>
    explicit Value(const T& pValue) : mData(std::in_place_index<IndexOf<T>::value>, pValue) {}

    // The alternative's index, 0 to 12.
    int which() const { return static_cast<int>(mData.index()); }

    // True when the value holds T (an unsigned int under index 2 or 5).
    template <typename T>
    bool holds() const {
      if constexpr (std::is_same_v<T, unsigned int>) {
        if (mData.index() == 2) return true;
      }
      return mData.index() == IndexOf<T>::value;
    }

    // The held T; boost::bad_get when the value holds another type.
    template <typename T>
    T& get() {
      if constexpr (std::is_same_v<T, unsigned int>) {
        if (mData.index() == 2) return std::get<2>(mData);
      }
      if (mData.index() != IndexOf<T>::value) throw boost::bad_get();
      return std::get<IndexOf<T>::value>(mData);
    }
    template <typename T>
    const T& get() const {
      return const_cast<Value*>(this)->get<T>();
    }

    // Assigns in place when the value holds T, else replaces the alternative.
    template <typename T>
    void assign(const T& pValue) {
      if (holds<T>()) get<T>() = pValue;
      else mData.template emplace<IndexOf<T>::value>(pValue);
    }

   private:
    friend class boost::serialization::access;

    typedef std::variant<std::wstring, int, unsigned int, float, double, unsigned int, unsigned char, unsigned short,
                         short, WindowSizePosition, FFT<float>::Result, AxesType, PeakModeType>
        Data;

    template <class Archive, std::size_t I = 0>
    void saveValue(Archive& rArchive) const {
      if constexpr (I < std::variant_size_v<Data>) {
        if (mData.index() == I) rArchive << boost::serialization::make_nvp("value", std::get<I>(mData));
        else saveValue<Archive, I + 1>(rArchive);
      }
    }

    template <class Archive, std::size_t I = 0>
    void loadValue(Archive& rArchive, int pWhich) {
      if constexpr (I < std::variant_size_v<Data>) {
        if (static_cast<std::size_t>(pWhich) == I) {
          // Index 2 is read as the unsigned int it holds and kept under 5.
          constexpr std::size_t lTarget = I == 2 ? 5 : I;
          rArchive >> boost::serialization::make_nvp("value", mData.template emplace<lTarget>());
        } else {
          loadValue<Archive, I + 1>(rArchive, pWhich);
        }
      }
    }

    template <class Archive>
    void save(Archive& rArchive, const unsigned int /*pVersion*/) const {
      const int which = this->which();
      rArchive << BOOST_SERIALIZATION_NVP(which);
      saveValue(rArchive);
    }

    // An index outside 0..12 fails as an unsupported version, leaving this
    // value unchanged.
    template <class Archive>
    void load(Archive& rArchive, const unsigned int /*pVersion*/) {
      int which = 0;
      rArchive >> BOOST_SERIALIZATION_NVP(which);
      if (which < 0 || which >= sAlternativeCount)
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::unsupported_version));
      loadValue(rArchive, which);
    }

    BOOST_SERIALIZATION_SPLIT_MEMBER()

    Data mData;
  };

  // True when an entry with exactly this key exists.
  bool has(const std::wstring& pName) const { return mBag.find(pName) != mBag.end(); }

  // Creates the entry when missing, then stores the value (in place when the
  // entry holds the same type, else replacing its alternative).
  template <typename T>
  void set(const std::wstring& pName, const T& pValue) {
    mBag[pName].assign(pValue);
  }
  void set(const std::wstring& pName, const wchar_t* pValue) { set(pName, std::wstring(pValue ? pValue : L"")); }

  // The stored T, or pDefault itself when the key is missing (nothing is
  // inserted); boost::bad_get when the entry holds another type.
  template <typename T>
  const T& get(const std::wstring& pName, const T& pDefault) const {
    const Map::const_iterator lEntry = mBag.find(pName);
    if (lEntry == mBag.end()) return pDefault;
    return lEntry->second.get<T>();
  }

  // The stored T; the key must exist. A missing key is reported and inserts
  // nothing: a text read gives an empty text (a scratch text, not an entry,
  // valid until the next such read on this thread), any other type throws
  // boost::bad_get. An entry holding another type throws boost::bad_get.
  template <typename T>
  T& get(const std::wstring& pName) {
    const Map::iterator lEntry = mBag.find(pName);
    if (lEntry != mBag.end()) return lEntry->second.get<T>();
    return missing(pName, static_cast<T*>(nullptr));
  }
  template <typename T>
  const T& get(const std::wstring& pName) const {
    return const_cast<GeneralBag*>(this)->get<T>(pName);
  }

  // Copies the entry's text into rValue and answers true; false, rValue
  // unchanged, when the key is missing. boost::bad_get when the entry holds
  // another type.
  bool tryGet(std::wstring& rValue, const std::wstring& pName) const;

  // The entries in key order, for walking and for archiving.
  Map& getMap() { return mBag; }
  const Map& getMap() const { return mBag; }

 private:
  template <typename T>
  T& missing(const std::wstring& pName, T*) {
    reportMissing(pName);
    if constexpr (std::is_same_v<T, std::wstring>) return missingText();
    else throw boost::bad_get();
  }
  void reportMissing(const std::wstring& pName) const;
  static std::wstring& missingText();

  Map mBag;
};

#define KVO_GENERALBAG_INDEX(Type, Index) \
  template <>                             \
  struct GeneralBag::IndexOf<Type> {      \
    static constexpr std::size_t value = Index; \
  }
KVO_GENERALBAG_INDEX(std::wstring, 0);
KVO_GENERALBAG_INDEX(int, 1);
KVO_GENERALBAG_INDEX(float, 3);
KVO_GENERALBAG_INDEX(double, 4);
KVO_GENERALBAG_INDEX(unsigned int, 5);
KVO_GENERALBAG_INDEX(unsigned char, 6);
KVO_GENERALBAG_INDEX(unsigned short, 7);
KVO_GENERALBAG_INDEX(short, 8);
KVO_GENERALBAG_INDEX(WindowSizePosition, 9);
KVO_GENERALBAG_INDEX(FFT<float>::Result, 10);
KVO_GENERALBAG_INDEX(AxesType, 11);
KVO_GENERALBAG_INDEX(PeakModeType, 12);
#undef KVO_GENERALBAG_INDEX

}  // namespace kvo
