// Loading of XML archives of the serialization library that never ends the
// process, whatever the file holds.
//
// The input archives check the closing tag of their root element in their
// destructor and throw from there when the text ends early (a file cut right
// after the last object's closing tag): no catch can take that throw, the
// program terminates. Every XML archive is therefore read through these
// functions:
//   1. the text is read whole (a file: regular files only);
//   2. checkXmlArchiveText checks all of it before the archive sees it: valid
//      UTF-8 for wide archives, the XML declaration, the document type, the
//      root "boost_serialization" with its signature and a version this
//      library reads, well-formed and balanced elements, nothing after the
//      root;
//   3. the archive is built on a stream of the checked text, the caller's
//      reader runs, and the archive is destroyed inside the guarded scope,
//      where its closing-tag check (already done in 2) cannot throw.
// Any failure answers false with a reason for the log; nothing is thrown.
//
//   // Narrow archive (measurement setups, hot-spot texts):
//   std::string lProblem;
//   if (!kvo::loadXmlArchiveFile<boost::archive::xml_iarchive>(
//           lPath, [&](boost::archive::xml_iarchive& rArchive) { rArchive >> make_nvp("Box", lBox); }, lProblem))
//     KVO_LOG(10, L"Error: the file " << lPath << L" " << lProblem);
//   // Wide archive from text in memory:
//   kvo::loadXmlArchiveText<boost::archive::xml_wiarchive>(lUtf8Text, lReader, lProblem);
//
// The reasons read after the file's name: "cannot be opened: ...", "is not
// valid UTF-8 at line 3, column 7", "is not well-formed XML at line 9,
// column 1: ...", "cannot be read: <archive's message>". Lines and columns
// count from 1, columns in bytes.
//
// Narrow archives (boost::archive::xml_iarchive) read the bytes as they
// stand; wide archives (boost::archive::xml_wiarchive) read UTF-8 text, which
// is decoded here. Numbers are read in the classic "C" locale. No state of
// its own: any thread may load its own archive.
#pragma once

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/xml_archive_exception.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_wiarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/void_cast.hpp>

#include <cstring>
#include <functional>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>

namespace kvo {

// Reads the objects from the archive; whatever it throws is caught by the
// loading function and answered as the reason.
template <class Archive>
using XmlArchiveReader = std::function<void(Archive&)>;

// The form of the archive that will read a text: narrow archives take bytes,
// wide archives take UTF-8.
enum class XmlArchiveForm { sNarrow, sWide };

// True when pText is a whole XML archive text that the archive of the given
// form can be built on and destroyed without ending the process; otherwise
// false with the reason in rProblem. Accepts the subset of XML the archives
// write: no comments, CDATA sections, processing instructions or empty-element
// tags inside the root, no '<' or '>' in attribute values. Refuses what the
// archive cannot read safely: control characters XML does not allow (as
// bytes or references), class numbers beyond the pRegisteredClasses classes
// the reader registers before reading and those the text introduces in
// order, object references to objects not met before or of another class,
// tracking and version attributes away from a class's first appearance, and
// collection counts ("count") larger than the text could hold.
bool checkXmlArchiveText(std::string_view pText, XmlArchiveForm pForm, std::string& rProblem,
                         unsigned int pRegisteredClasses = 0);

// Checks pText (for wide archives: UTF-8) and runs pRead on an archive built
// on it. Archive is boost::archive::xml_iarchive or boost::archive::xml_wiarchive.
// True when the reader returned; otherwise false with the reason in rProblem.
// Never throws, never terminates. pRegisteredClasses: the classes pRead
// registers on the archive before it reads (see checkXmlArchiveText).
template <class Archive>
bool loadXmlArchiveText(std::string_view pText, const XmlArchiveReader<Archive>& pRead, std::string& rProblem,
                        unsigned int pRegisteredClasses = 0);

// The same for the file pPath (a UTF-8 path), read whole first. A missing or
// unreadable file, a folder or any other file that is not a regular file
// (a pipe, a device) fail with their reason.
template <class Archive>
bool loadXmlArchiveFile(const std::string& pPath, const XmlArchiveReader<Archive>& pRead, std::string& rProblem,
                        unsigned int pRegisteredClasses = 0);

}  // namespace kvo

namespace kvo {
namespace detail {

// The objects the archive of this thread constructed for pointers during
// the load that runs, numbered in order (the archive may fail after
// allocating an object and before constructing it, and a pointer may refer
// to an object read before). Emptied when a load begins and ends.
typedef void (*ObjectDeleter)(const void*);
void noteConstructed(const void* pObject, const boost::serialization::extended_type_info* pType,
                     ObjectDeleter pDeleter);
// The number the next constructed object gets.
unsigned long nextConstructed();
// The class and deleter of pObject when it was constructed as number pFrom
// or later; false otherwise.
bool constructedSince(const void* pObject, unsigned long pFrom, const boost::serialization::extended_type_info*& rType,
                      ObjectDeleter& rDeleter);
void forgetConstructed();

// True when the end tag that comes next in pStream (after white space) has
// a name of more than pLength characters. Reads ahead on the stream's buffer
// and goes back; false when the buffer cannot go back (not a string or file
// stream) or the stream has failed.
template <class Char>
bool nextEndTagLongerThan(std::basic_istream<Char>& rStream, std::size_t pLength) {
  typedef std::char_traits<Char> Traits;
  std::basic_streambuf<Char>* lBuffer = rStream.rdbuf();
  if (!rStream.good() || !lBuffer) return false;
  const typename Traits::pos_type lStart = lBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (lStart == typename Traits::pos_type(typename Traits::off_type(-1))) return false;
  const auto isSpace = [](typename Traits::int_type pChar) {
    return pChar == Traits::to_int_type(' ') || pChar == Traits::to_int_type('\t') ||
           pChar == Traits::to_int_type('\r') || pChar == Traits::to_int_type('\n');
  };
  typename Traits::int_type lChar = lBuffer->sgetc();
  while (isSpace(lChar)) lChar = lBuffer->snextc();
  bool lLonger = false;
  if (lChar == Traits::to_int_type('<') && lBuffer->snextc() == Traits::to_int_type('/')) {
    std::size_t lLength = 0;
    for (lChar = lBuffer->snextc(); !Traits::eq_int_type(lChar, Traits::eof()) && lChar != Traits::to_int_type('>') &&
                                    !isSpace(lChar) && !lLonger;
         lChar = lBuffer->snextc())
      lLonger = ++lLength > pLength;
  }
  lBuffer->pubseekpos(lStart, std::ios_base::in);
  return lLonger;
}

// Throws the archive's tag mismatch when the end tag coming on rStream for
// the element pName (at nesting pDepth, the outermost being 1) is longer
// than pName; pFlags are the archive's.
template <class Char>
void refuseLongerEndTag(std::basic_istream<Char>& rStream, unsigned int pFlags, const char* pName,
                        unsigned int pDepth) {
  if (pName && pDepth > 1 && !(pFlags & boost::archive::no_xml_tag_checking) &&
      nextEndTagLongerThan(rStream, std::strlen(pName)))
    boost::serialization::throw_exception(boost::archive::xml_archive_exception(
        boost::archive::xml_archive_exception::xml_archive_tag_mismatch, pName));
}

template <class T>
void deleteObject(const void* pObject) {
  delete static_cast<const T*>(pObject);
}

template <class T>
const boost::serialization::extended_type_info& typeInfoOf() {
  return boost::serialization::singleton<
      typename boost::serialization::type_info_implementation<T>::type>::get_const_instance();
}

// The object a shared pointer's load had made when it failed goes to the
// archive's shared-pointer helper, which frees it with the archive; memory
// the archive allocated but never constructed an object in is left alone.
// pRead points to the object of its most derived class, not yet cast to T;
// pFrom is nextConstructed() before the pointer was read.
template <class Archive, class T>
void adoptPartlyRead(Archive& rArchive, T* pRead, unsigned long pFrom) {
  const boost::serialization::extended_type_info* lType = nullptr;
  ObjectDeleter lDeleter = nullptr;
  if (!pRead || !constructedSince(pRead, pFrom, lType, lDeleter)) return;
  try {
    const boost::serialization::extended_type_info& rDeclared = typeInfoOf<T>();
    T* lObject = lType == &rDeclared
                     ? pRead
                     : static_cast<T*>(const_cast<void*>(boost::serialization::void_upcast(*lType, rDeclared, pRead)));
    if (!lObject) {
      // An object of a class the pointer cannot hold: nothing else refers to it.
      lDeleter(pRead);
      return;
    }
    boost::shared_ptr<T> lOwner;
    rArchive.template get_helper<boost::serialization::shared_ptr_helper<boost::shared_ptr>>(
                boost::serialization::shared_ptr_helper_id)
        .reset(lOwner, lObject);
  } catch (...) {
    // not freed: the failure of the load is reported as it is
  }
}

// The library's load of a shared pointer, except that a failed load of the
// object leaves it to the archive to free (the library loses it); the form
// of class version 0 is refused.
template <class Archive, class T>
void loadSharedPointer(Archive& rArchive, boost::shared_ptr<T>& rPointer, const unsigned int pVersion) {
  // The form of serialization libraries before 1.33 (2005), which loses
  // what a failed load made: no file of this program holds it.
  if (pVersion < 1)
    boost::serialization::throw_exception(
        boost::archive::archive_exception(boost::archive::archive_exception::unsupported_class_version));
  T* lRead = nullptr;
  const unsigned long lFrom = nextConstructed();
  try {
    rArchive >> boost::serialization::make_nvp("px", lRead);
  } catch (...) {
    adoptPartlyRead(rArchive, lRead, lFrom);
    throw;
  }
  rArchive.template get_helper<boost::serialization::shared_ptr_helper<boost::shared_ptr>>(
              boost::serialization::shared_ptr_helper_id)
      .reset(rPointer, lRead);
}

}  // namespace detail
}  // namespace kvo

// Shared pointers read from the XML input archives use the load above, and
// objects made for pointers the construction below (found by
// argument-dependent lookup, more specialised than the library's), in every
// file that includes this header.
namespace boost {
namespace serialization {

// Objects made for pointers are constructed as the library does, and noted.
template <class T>
void load_construct_data(boost::archive::xml_iarchive&, T* pObject, const unsigned int) {
  access::construct(pObject);
  kvo::detail::noteConstructed(pObject, &kvo::detail::typeInfoOf<T>(), &kvo::detail::deleteObject<T>);
}

template <class T>
void load_construct_data(boost::archive::xml_wiarchive&, T* pObject, const unsigned int) {
  access::construct(pObject);
  kvo::detail::noteConstructed(pObject, &kvo::detail::typeInfoOf<T>(), &kvo::detail::deleteObject<T>);
}

template <class T>
void load(boost::archive::xml_iarchive& rArchive, boost::shared_ptr<T>& rPointer, const unsigned int pVersion) {
  kvo::detail::loadSharedPointer(rArchive, rPointer, pVersion);
}

template <class T>
void load(boost::archive::xml_wiarchive& rArchive, boost::shared_ptr<T>& rPointer, const unsigned int pVersion) {
  kvo::detail::loadSharedPointer(rArchive, rPointer, pVersion);
}

}  // namespace serialization

// The archives' check of an element's closing tag against the name the
// reader expects reads the expected name at the length of the name in the
// text: a longer name in the text reads past the expected one. Longer names
// are refused here before that check (with the archive's own exception);
// the load of a name-value pair is otherwise the library's. The outermost
// element's name is not checked, as in the library.
namespace archive {

template <>
template <class T>
void basic_xml_iarchive<xml_iarchive>::load_override(const serialization::nvp<T>& rPair) {
  this->This()->load_start(rPair.name());
  this->detail_common_iarchive::load_override(rPair.value());
  kvo::detail::refuseLongerEndTag(this->This()->get_is(), this->get_flags(), rPair.name(), depth);
  this->This()->load_end(rPair.name());
}

template <>
template <class T>
void basic_xml_iarchive<xml_wiarchive>::load_override(const serialization::nvp<T>& rPair) {
  this->This()->load_start(rPair.name());
  this->detail_common_iarchive::load_override(rPair.value());
  kvo::detail::refuseLongerEndTag(this->This()->get_is(), this->get_flags(), rPair.name(), depth);
  this->This()->load_end(rPair.name());
}

}  // namespace archive
}  // namespace boost
