/*
 * Loads a Boost XML archive from a text or a file, and checks the whole text before the archive
 * library sees any of it. A file is read into memory, tested for UTF-8 when the wide archive is to
 * read it, walked once by a structural check, and then given as a stream to the archive and the
 * caller's reader. A stage that fails returns false with a problem worded as a predicate, such as
 * "is a folder", and exceptions are turned into such texts too. A thread-local note of constructed
 * objects is emptied before and after each read; the functions in detail fill and query it in
 * between.
 */
#include "rizazureva/foundation/xmlarchiveload.h"

#include "rizazureva/foundation/unicode.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

namespace {

const std::string_view sRootName = "boost_serialization";
const std::string_view sSignature = "serialization::archive";
// Fewest bytes of a collection item, "<item></item>".
const std::size_t sMinimumItemBytes = 13;

// "line L, column C" of a byte offset (both from 1, the column in bytes).
std::string placeOf(std::string_view pText, std::size_t pAt) {
  std::size_t lLine = 1;
  std::size_t lLineStart = 0;
  // A line feed at pAt itself is not counted, so it belongs to the line it ends.
  for (std::size_t i = 0; i < pAt && i < pText.size(); ++i) {
    if (pText[i] == '\n') {
      ++lLine;
      lLineStart = i + 1;
    }
  }
  return "line " + std::to_string(lLine) + ", column " + std::to_string(pAt - lLineStart + 1);
}

// The offset of the first byte of pText that starts no strict UTF-8
// sequence (a bad or cut one, an overlong form, a surrogate, a code above
// U+10FFFF); npos when the whole text is valid.
std::size_t findInvalidUtf8(std::string_view pText) {
  std::size_t i = 0;
  while (i < pText.size()) {
    const unsigned char lLead = static_cast<unsigned char>(pText[i]);
    std::uint32_t lCode = lLead;
    std::size_t lLength = 1;
    // The smallest code that needs a sequence of this length; a smaller result is an overlong
    // form. E0 80 80 decodes to 0, below 0x800, and is refused.
    std::uint32_t lMin = 0;
    if (lLead >= 0xF0 && lLead <= 0xF4) {
      lLength = 4;
      lCode = lLead & 0x07u;
      lMin = 0x10000;
    } else if (lLead >= 0xE0 && lLead <= 0xEF) {
      lLength = 3;
      lCode = lLead & 0x0Fu;
      lMin = 0x800;
    } else if (lLead >= 0xC2 && lLead <= 0xDF) {
      lLength = 2;
      lCode = lLead & 0x1Fu;
      lMin = 0x80;
    } else if (lLead >= 0x80) {
      // Reached by 0x80 to 0xC1 and 0xF5 to 0xFF: continuation bytes without a lead, leads that
      // could only start overlong forms, and leads beyond U+10FFFF.
      return i;
    }
    // A sequence cut off by the end of the text. The loop keeps i below the size, so the
    // subtraction cannot wrap.
    if (lLength > pText.size() - i) return i;
    for (std::size_t k = 1; k < lLength; ++k) {
      const unsigned char lNext = static_cast<unsigned char>(pText[i + k]);
      if ((lNext & 0xC0u) != 0x80u) return i;
      // Six bits per continuation byte: E2 82 AC goes from 0x2 over 0x82 to 0x20AC.
      lCode = (lCode << 6) | (lNext & 0x3Fu);
    }
    if (lCode < lMin || lCode > 0x10FFFF || (lCode >= 0xD800 && lCode <= 0xDFFF)) return i;
    i += lLength;
  }
  return std::string_view::npos;
}

// The structural check of an archive text: one pass, no recursion, the open
// elements on a stack of their own.
class ArchiveTextCheck {
 public:
  // mText is a view, so the text must outlive the check. mClasses starts at pRegisteredClasses
  // because the numbers below it are already given.
  ArchiveTextCheck(std::string_view pText, XmlArchiveForm pForm, unsigned int pRegisteredClasses)
      : mText(pText), mAt(0), mForm(pForm), mRegisteredClasses(pRegisteredClasses), mClasses(pRegisteredClasses) {}

  // The stages share mAt, each starting where the one before stopped. characters() has to come
  // first: it rules out NUL bytes, so the '\0' that peek gives past the end cannot be mistaken for
  // text. rProblem is written only on failure.
  bool run(std::string& rProblem) {
    const bool lGood = characters() && header() && body() && trailer();
    if (!lGood) rProblem = mProblem;
    return lGood;
  }

 private:
  // Returns false so that a check can return it directly. placeOf scans the text from its start, a
  // cost paid only on failure.
  bool fail(std::size_t pAt, const std::string& pWhat) {
    mProblem = "is not well-formed XML at " + placeOf(mText, pAt) + ": " + pWhat;
    return false;
  }

  bool atEnd() const { return mAt >= mText.size(); }
  char peek(std::size_t pAhead = 0) const { return mAt + pAhead < mText.size() ? mText[mAt + pAhead] : '\0'; }
  // substr clips at the end of the text, so a remainder shorter than pWhat compares unequal.
  bool startsWith(std::string_view pWhat) const { return mText.substr(mAt, pWhat.size()) == pWhat; }

  static bool isSpace(char pChar) { return pChar == ' ' || pChar == '\t' || pChar == '\r' || pChar == '\n'; }
  // Bytes from 0x80 up count as name characters, so names in other scripts pass without being
  // decoded.
  static bool isNameStart(char pChar) {
    const unsigned char lChar = static_cast<unsigned char>(pChar);
    return (lChar >= 'A' && lChar <= 'Z') || (lChar >= 'a' && lChar <= 'z') || lChar == '_' || lChar == ':' ||
           lChar >= 0x80;
  }
  static bool isNameChar(char pChar) {
    return isNameStart(pChar) || (pChar >= '0' && pChar <= '9') || pChar == '-' || pChar == '.';
  }

  // XML 1.0 allows no control character but tab, line feed and carriage
  // return (the narrow archive's string conversion never ends on a NUL).
  static bool isForbiddenCode(std::uint32_t pCode) {
    // The surrogates, U+FFFE and U+FFFF matter for reference(); characters() passes single bytes,
    // which stay below 0x100.
    return (pCode < 0x20 && pCode != '\t' && pCode != '\n' && pCode != '\r') || (pCode >= 0xD800 && pCode <= 0xDFFF) ||
           pCode == 0xFFFE || pCode == 0xFFFF;
  }

  bool characters() {
    for (std::size_t i = 0; i < mText.size(); ++i) {
      const unsigned char lChar = static_cast<unsigned char>(mText[i]);
      if (isForbiddenCode(lChar)) return fail(i, "the control character " + hexCode(lChar) + ", which XML does not allow");
    }
    return true;
  }

  static std::string hexCode(std::uint32_t pCode) {
    static const char sDigits[] = "0123456789ABCDEF";
    std::string lText;
    // Four digits up to U+FFFF and six above: 0x1F gives U+001F, 0x10FFFF gives U+10FFFF.
    for (int lShift = pCode > 0xFFFF ? 20 : 12; lShift >= 0; lShift -= 4) lText += sDigits[(pCode >> lShift) & 0xFu];
    return "U+" + lText;
  }

  // True when there was any white space; attributes() needs that to tell whether two attributes
  // are separated.
  bool skipSpace() {
    const std::size_t lFrom = mAt;
    while (!atEnd() && isSpace(peek())) ++mAt;
    return mAt > lFrom;
  }

  // "<?xml ...?>" and "<!DOCTYPE ...>", both required by the archive; neither
  // may hold a '<' or '>' of its own.
  bool header() {
    skipSpace();
    // The white space after "<?xml" is required, so a processing instruction whose name merely
    // begins with xml is not taken for the declaration.
    if (!startsWith("<?xml") || !isSpace(peek(5))) return fail(mAt, "no XML declaration at the start");
    const std::size_t lDeclEnd = mText.find("?>", mAt);
    const std::size_t lDeclBad = mText.find_first_of("<>", mAt + 1);
    if (lDeclEnd == std::string_view::npos) return fail(mAt, "the XML declaration is not closed");
    // In a good declaration the first '<' or '>' is the one of its own "?>", at lDeclEnd + 1. An
    // earlier position means a stray one inside.
    if (lDeclBad < lDeclEnd) return fail(lDeclBad, "stray '<' or '>' in the XML declaration");
    mAt = lDeclEnd + 2;
    skipSpace();
    if (!startsWith("<!DOCTYPE")) return fail(mAt, "no document type declaration after the XML declaration");
    // The first bracket of either kind must be the closing '>'. An internal subset that declares
    // entities has a '<' before it and is refused, so the predefined names in reference() are
    // enough.
    const std::size_t lTypeEnd = mText.find_first_of("<>", mAt + 1);
    if (lTypeEnd == std::string_view::npos || mText[lTypeEnd] != '>')
      return fail(lTypeEnd == std::string_view::npos ? mText.size() : lTypeEnd, "the document type is not closed");
    mAt = lTypeEnd + 1;
    skipSpace();
    return true;
  }

  // rName is a view into the text, not a copy; mOpen keeps such views until the closing tag is
  // compared.
  bool name(std::string_view& rName) {
    const std::size_t lFrom = mAt;
    if (atEnd() || !isNameStart(peek())) return fail(mAt, atEnd() ? "the text ends inside a tag" : "a name is due");
    while (!atEnd() && isNameChar(peek())) ++mAt;
    rName = mText.substr(lFrom, mAt - lFrom);
    return true;
  }

  // "&amp;", "&lt;", "&gt;", "&apos;", "&quot;", "&#N;" or "&#xH;" at mAt.
  bool reference() {
    const std::size_t lFrom = mAt;
    // The names include their ';', so "&amp" without it matches none and ends in the failure
    // below.
    for (std::string_view lNamed : {"&amp;", "&lt;", "&gt;", "&apos;", "&quot;"}) {
      if (startsWith(lNamed)) {
        mAt += lNamed.size();
        return true;
      }
    }
    if (peek(1) == '#') {
      const bool lHex = peek(2) == 'x';
      // Steps over "&#" or "&#x". For "&#x41;" the digits then give 4 and 4 * 16 + 1 = 65.
      mAt += lHex ? 3 : 2;
      std::uint32_t lValue = 0;
      std::size_t lDigits = 0;
      for (; !atEnd(); ++mAt, ++lDigits) {
        const char lChar = peek();
        int lDigit = -1;
        if (lChar >= '0' && lChar <= '9') lDigit = lChar - '0';
        if (lHex && lChar >= 'a' && lChar <= 'f') lDigit = lChar - 'a' + 10;
        if (lHex && lChar >= 'A' && lChar <= 'F') lDigit = lChar - 'A' + 10;
        if (lDigit < 0) break;
        lValue = lValue * (lHex ? 16 : 10) + static_cast<std::uint32_t>(lDigit);
        // Tested after each digit, so the value is at most 0x10FFFF before the next multiplication
        // and the 32 bits cannot overflow, however many digits follow.
        if (lValue > 0x10FFFF) return fail(lFrom, "a character reference beyond U+10FFFF");
      }
      // "&#;" has no digit and "&#65 " has no ';'; both fall through to the failure at the end.
      if (lDigits > 0 && peek() == ';') {
        if (isForbiddenCode(lValue))
          return fail(lFrom, "a character reference to " + hexCode(lValue) + ", which XML does not allow");
        // The narrow archive keeps the low byte of a reference's value.
        if (mForm == XmlArchiveForm::sNarrow && lValue > 0x7F)
          return fail(lFrom, "a character reference beyond U+007F, which the narrow archive cannot read");
        ++mAt;
        return true;
      }
    }
    return fail(lFrom, "a '&' that starts no reference");
  }

  // Attributes up to the end of a start tag; mAt ends on the '>' or "/>".
  bool attributes(std::vector<std::pair<std::string_view, std::string_view>>& rAttributes) {
    std::set<std::string_view> lNames;
    for (;;) {
      // Remembered before the test for the tag's end: white space is optional before '>' but
      // required before a further attribute, so a="1"b="2" is refused.
      const bool lSpace = skipSpace();
      if (atEnd()) return fail(mAt, "the text ends inside a tag");
      if (peek() == '>' || startsWith("/>")) return true;
      if (!lSpace) return fail(mAt, "white space is due between attributes");
      std::string_view lName;
      if (!name(lName)) return false;
      if (!lNames.insert(lName).second)
        return fail(mAt - lName.size(), "the attribute " + std::string(lName) + " twice");
      skipSpace();
      if (peek() != '=') return fail(mAt, "'=' is due after the attribute " + std::string(lName));
      ++mAt;
      skipSpace();
      const char lQuote = peek();
      if (lQuote != '"' && lQuote != '\'') return fail(mAt, "a quoted value is due");
      // Steps over the opening quote. Until the same kind of quote returns, the other kind is
      // ordinary text.
      const std::size_t lValueFrom = ++mAt;
      while (!atEnd() && peek() != lQuote) {
        if (peek() == '<' || peek() == '>') return fail(mAt, "a '<' or '>' inside an attribute value");
        if (peek() == '&') {
          if (!reference()) return false;
        } else {
          ++mAt;
        }
      }
      if (atEnd()) return fail(mAt, "the text ends inside an attribute value");
      // The value is the raw text with its references checked but not decoded, so a number written
      // with references later fails the digit tests.
      rAttributes.emplace_back(lName, mText.substr(lValueFrom, mAt - lValueFrom));
      ++mAt;
    }
  }

  // A start tag at mAt ('<' seen, not "</"); the element is pushed.
  bool startTag(bool pRoot) {
    // lFrom keeps the position of the '<', which the messages about the whole tag point to.
    const std::size_t lFrom = mAt++;
    std::string_view lName;
    std::vector<std::pair<std::string_view, std::string_view>> lAttributes;
    if (!name(lName) || !attributes(lAttributes)) return false;
    // attributes() stops on either '>' or "/>", so a '/' here means the second.
    if (peek() == '/')
      return fail(lFrom, "an empty-element tag <" + std::string(lName) + "/>, which the archive cannot read");
    ++mAt;
    // The root carries signature and version; the other elements carry the numbering of classes
    // and objects, which must be followed in file order.
    if (pRoot && !rootAttributes(lFrom, lName, lAttributes)) return false;
    if (!pRoot && !objectAttributes(lFrom, lAttributes)) return false;
    // mAt is now just behind the '>', where the number stands. The count is looked at ahead of
    // time without moving mAt; body() then walks over the digits as text.
    if (lName == "count" && !collectionCount(lFrom)) return false;
    // Pushed last, when the tag has passed its checks. An element left on this stack must be
    // closed before body() can end.
    mOpen.push_back(lName);
    return true;
  }

  typedef std::vector<std::pair<std::string_view, std::string_view>> Attributes;

  // A decimal number of at most 9 digits, '-' first when pSigned.
  static bool number(std::string_view pValue, bool pSigned, long& rNumber) {
    bool lNegative = false;
    // The sign is taken off before the length test, so it does not use up one of the nine digits.
    if (pSigned && !pValue.empty() && pValue.front() == '-') {
      lNegative = true;
      pValue.remove_prefix(1);
    }
    // Nine digits reach at most 999999999, which fits a 32-bit long, so neither the loop nor the
    // negation can overflow.
    if (pValue.empty() || pValue.size() > 9) return false;
    rNumber = 0;
    for (char lChar : pValue) {
      if (lChar < '0' || lChar > '9') return false;
      rNumber = rNumber * 10 + (lChar - '0');
    }
    if (lNegative) rNumber = -rNumber;
    return true;
  }

  // The attributes the archive gives an object: a class is numbered where
  // the archive meets it (after the registered ones; a pointer may register
  // its declared class unseen, one number each), a reference names a class
  // met before; objects are numbered in file order, a reference names an
  // object met before of the same class. Tracking, version and class name
  // go with a class's first appearance only.
  bool objectAttributes(std::size_t pAt, const Attributes& pAttributes) {
    // A null pointer means that the attribute is absent. The others point into pAttributes, which
    // lives until the return.
    const std::string_view* lClassId = nullptr;
    const std::string_view* lClassReference = nullptr;
    const std::string_view* lObjectId = nullptr;
    const std::string_view* lObjectReference = nullptr;
    const std::string_view* lTracking = nullptr;
    const std::string_view* lVersion = nullptr;
    const std::string_view* lClassName = nullptr;
    for (const auto& rAttribute : pAttributes) {
      if (rAttribute.first == "class_id") lClassId = &rAttribute.second;
      else if (rAttribute.first == "class_id_reference") lClassReference = &rAttribute.second;
      else if (rAttribute.first == "object_id") lObjectId = &rAttribute.second;
      else if (rAttribute.first == "object_id_reference") lObjectReference = &rAttribute.second;
      else if (rAttribute.first == "tracking_level") lTracking = &rAttribute.second;
      else if (rAttribute.first == "version") lVersion = &rAttribute.second;
      else if (rAttribute.first == "class_name") lClassName = &rAttribute.second;
      else return fail(pAt, "the attribute " + std::string(rAttribute.first) + ", which the archive does not know");
    }
    if (lClassId && lClassReference) return fail(pAt, "a class number and a class reference on one element");
    if (lObjectId && lObjectReference) return fail(pAt, "an object number and an object reference on one element");
    // Kept apart from -1, which the archive writes as the class number of an empty pointer.
    long lClass = -2;  // none given
    if (lClassId) {
      if (!number(*lClassId, true, lClass) || lClass < -1)
        return fail(pAt, "the class number \"" + std::string(*lClassId) + "\" is out of range");
      if (lClass == -1) {
        if (pAttributes.size() != 1) return fail(pAt, "an empty pointer with attributes of an object");
        // The empty pointer may have registered its declared class without its number showing in
        // the text, so the next new number may lie one further on.
        ++mUnseenClasses;
        return true;
      }
      // A registered class has its number already and leaves mClasses as it is. It still counts as
      // one class that may have been registered unseen.
      if (static_cast<unsigned long>(lClass) < mRegisteredClasses) {
        ++mUnseenClasses;
      } else if (static_cast<unsigned long>(lClass) >= mClasses) {
        // A new number may skip at most the unseen classes. With mClasses 3 and mUnseenClasses 2,
        // the numbers 3 to 5 pass and 6 is refused; after 5, mClasses is 6 and the allowance
        // starts again at 0.
        if (static_cast<unsigned long>(lClass) > mClasses + mUnseenClasses)
          return fail(pAt, "the class number " + std::to_string(lClass) + " beyond the classes met so far");
        mClasses = static_cast<unsigned long>(lClass) + 1;
        mUnseenClasses = 0;
      }
    } else if (lClassReference) {
      // number() accepts no '-' here, so lClass is not negative when it is cast to unsigned.
      if (!number(*lClassReference, false, lClass) || static_cast<unsigned long>(lClass) >= mClasses)
        return fail(pAt, "the class reference \"" + std::string(*lClassReference) + "\" names no class met so far");
      ++mUnseenClasses;
    }
    if ((lTracking || lVersion || lClassName) && !lClassId)
      return fail(pAt, "tracking, version or class name on an element that starts no class");
    long lValue = 0;
    if (lTracking && (!number(*lTracking, false, lValue) || lValue > 1))
      return fail(pAt, "the tracking level \"" + std::string(*lTracking) + "\" is neither 0 nor 1");
    if (lVersion && !number(*lVersion, false, lValue))
      return fail(pAt, "the version \"" + std::string(*lVersion) + "\" is no number");
    if (lObjectId) {
      // The objects met so far give the next number: the first must be "_0", the one after it
      // "_1". This keeps the object number usable as the index into mObjectClasses.
      if (!objectNumber(*lObjectId, lValue) || static_cast<std::size_t>(lValue) != mObjectClasses.size())
        return fail(pAt, "the object number \"" + std::string(*lObjectId) + "\" is not the next one");
      // Stores -2 when the element told no class, so that the index still matches the object
      // number.
      mObjectClasses.push_back(lClass);
    } else if (lObjectReference) {
      if (!objectNumber(*lObjectReference, lValue) || static_cast<std::size_t>(lValue) >= mObjectClasses.size())
        return fail(pAt, "the object reference \"" + std::string(*lObjectReference) + "\" names no object met so far");
      const long lObjectClass = mObjectClasses[static_cast<std::size_t>(lValue)];
      // A reference must state its class on the same element. An object stored with -2 can
      // therefore not be referred to, since a negative lClass is refused first.
      if (lClass < 0 || lObjectClass != lClass)
        return fail(pAt, "the object reference \"" + std::string(*lObjectReference) +
                             "\" names an object of another class");
    }
    return true;
  }

  // "_12" gives 12; "12" and a lone "_" are refused.
  static bool objectNumber(std::string_view pValue, long& rNumber) {
    return pValue.size() > 1 && pValue.front() == '_' && number(pValue.substr(1), false, rNumber);
  }

  // A collection's count: a number of items the text could hold
  // ("<item></item>" each).
  bool collectionCount(std::size_t pAt) {
    // A cursor of its own, so mAt stays put. The digits must follow the '>' directly: with white
    // space before them the number is empty and the count is refused.
    std::size_t lEnd = mAt;
    while (lEnd < mText.size() && mText[lEnd] >= '0' && mText[lEnd] <= '9') ++lEnd;
    long lCount = 0;
    // The limit comes from the length of the whole text: 1300 bytes allow a count of up to 100. A
    // reader that sizes a container by the count thus stays in proportion to the text.
    if (!number(mText.substr(mAt, lEnd - mAt), false, lCount) ||
        static_cast<std::size_t>(lCount) > mText.size() / sMinimumItemBytes)
      return fail(pAt, "a collection count the text cannot hold");
    return true;
  }

  bool rootAttributes(std::size_t pAt, std::string_view pName,
                      const std::vector<std::pair<std::string_view, std::string_view>>& pAttributes) {
    if (pName != sRootName)
      return fail(pAt, "the root element is <" + std::string(pName) + ">, not <boost_serialization>");
    std::string_view lSignature;
    std::string_view lVersion;
    bool lHasVersion = false;
    // Other attributes of the root are passed over here, whereas objectAttributes refuses names it
    // does not know.
    for (const auto& rAttribute : pAttributes) {
      if (rAttribute.first == "signature") lSignature = rAttribute.second;
      if (rAttribute.first == "version") {
        lVersion = rAttribute.second;
        lHasVersion = true;
      }
    }
    if (lSignature != sSignature) return fail(pAt, "the root's signature is not \"serialization::archive\"");
    unsigned long lNumber = 0;
    bool lDigits = lHasVersion && !lVersion.empty() && lVersion.size() <= 9;
    for (char lChar : lVersion) {
      if (lChar < '0' || lChar > '9') lDigits = false;
      // A character that is no digit, or a very long version, makes this value meaningless. The
      // unsigned arithmetic only wraps, and lDigits is tested before the number is used.
      lNumber = lNumber * 10 + static_cast<unsigned long>(lChar - '0');
    }
    if (!lDigits) return fail(pAt, "the root has no archive version number");
    const unsigned long lOurs = static_cast<unsigned long>(boost::archive::BOOST_ARCHIVE_VERSION());
    // Archives of the same or an older version go on to the library.
    if (lNumber > lOurs) {
      // Set without fail(), because the XML itself is well-formed and a position would not help.
      mProblem = "comes from a newer serialization library (archive version " + std::to_string(lNumber) +
                 ", this one reads up to " + std::to_string(lOurs) + ")";
      return false;
    }
    return true;
  }

  bool endTag() {
    const std::size_t lFrom = mAt;
    // Steps over the "</" that body() has seen.
    mAt += 2;
    std::string_view lName;
    if (!name(lName)) return false;
    skipSpace();
    if (atEnd()) return fail(mAt, "the text ends inside the closing tag </" + std::string(lName) + ">");
    if (peek() != '>') return fail(mAt, "'>' is due to close </" + std::string(lName) + ">");
    // body() comes here only while an element is open, so back() is valid. Comparing with the
    // innermost name alone is enough to refuse crossed tags such as <a><b></a>.
    if (lName != mOpen.back())
      return fail(lFrom,
                  "the closing tag </" + std::string(lName) + "> where </" + std::string(mOpen.back()) + "> is due");
    ++mAt;
    mOpen.pop_back();
    return true;
  }

  // The root element and everything in it.
  bool body() {
    // Looks at two characters, so that a comment or a closing tag in this place gets the message
    // about the missing root.
    if (peek() != '<' || !isNameStart(peek(1))) return fail(mAt, "no root element after the document type");
    if (!startTag(true)) return false;
    // Nesting costs one entry in mOpen per level and no call stack, so a deeply nested text cannot
    // exhaust the stack here.
    while (!mOpen.empty()) {
      if (atEnd()) return fail(mAt, "the text ends before the closing tag </" + std::string(mOpen.back()) + ">");
      const char lChar = peek();
      if (lChar == '<') {
        if (peek(1) == '/') {
          if (!endTag()) return false;
        } else if (peek(1) == '!' || peek(1) == '?') {
          return fail(mAt, "a comment, CDATA section or processing instruction, which the archive cannot read");
        } else if (!startTag(false)) {
          return false;
        }
      } else if (lChar == '&') {
        if (!reference()) return false;
      } else {
        // Other text is passed over byte by byte; a '>' between the tags is accepted. Whether the
        // text suits the value being read is left to the archive.
        ++mAt;
      }
    }
    return true;
  }

  bool trailer() {
    skipSpace();
    // White space alone may follow the root; a comment is refused here as well.
    if (!atEnd()) return fail(mAt, "more text after the root element");
    return true;
  }

  std::string_view mText;
  // The next byte to look at; it moves forward only.
  std::size_t mAt;
  XmlArchiveForm mForm;
  unsigned long mRegisteredClasses;
  unsigned long mClasses;            // numbers given so far
  unsigned long mUnseenClasses = 0;  // classes pointers may have registered since
  std::vector<long> mObjectClasses;  // per object number its class, -2 when not told
  // The names of the open elements, the innermost last, as views into mText.
  std::vector<std::string_view> mOpen;
  std::string mProblem;
};

// Thrown past the archive once the reader is done, so the archive is
// destroyed while an exception is in flight: its destructor then leaves out
// its closing-tag check (done before), the one step that could throw there,
// even when a reader caught an archive error and went on.
struct ReadComplete {};

// What is kept for one address: its place in the order of construction, its type, and the function
// that can delete it.
struct ConstructedObject {
  unsigned long mNumber;
  const boost::serialization::extended_type_info* mType;
  detail::ObjectDeleter mDeleter;
};

// Keyed by address. mNext is the number the next noted object gets, and it goes on rising when an
// address is noted again.
struct ConstructedObjects {
  std::map<const void*, ConstructedObject> mObjects;
  unsigned long mNext = 0;
};

// One note per thread, so loads running on different threads do not see each other's objects.
ConstructedObjects& constructedObjects() {
  static thread_local ConstructedObjects sObjects;
  return sObjects;
}

// Empties the note of constructed objects when a load begins and ends.
struct ConstructedObjectsScope {
  ConstructedObjectsScope() { detail::forgetConstructed(); }
  ~ConstructedObjectsScope() { detail::forgetConstructed(); }
};

template <class Archive, class Stream>
bool readArchive(Stream& rStream, unsigned int pFlags, const XmlArchiveReader<Archive>& pRead, std::string& rProblem) {
  // Stands outside the try block, so the note is still there while the archive is destroyed and is
  // emptied on each way out, exceptions included.
  const ConstructedObjectsScope lScope;
  try {
    // Set before the archive is made, so numbers are read with '.' as the decimal point whatever
    // the program's global locale is.
    rStream.imbue(std::locale::classic());
    Archive lArchive(rStream, pFlags);
    // Tests the version as the library itself has read it from the header, in addition to the
    // check of the text.
    if (lArchive.get_library_version() > boost::archive::BOOST_ARCHIVE_VERSION())
      throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_version);
    pRead(lArchive);
    throw ReadComplete();
  } catch (const ReadComplete&) {
    // The normal way out. ReadComplete is no std::exception, so without a handler ahead of the
    // catch-all a good read would be reported as a failure.
    return true;
  } catch (const std::exception& lException) {
    rProblem = std::string("cannot be read: ") + lException.what();
  } catch (...) {
    rProblem = "cannot be read";
  }
  return false;
}

bool readArchiveText(std::string_view pText, const XmlArchiveReader<boost::archive::xml_iarchive>& pRead,
                     std::string& rProblem) {
  // The stream holds its own copy of the text, so pText is not touched while the archive reads.
  std::istringstream lStream{std::string(pText)};
  return readArchive<boost::archive::xml_iarchive>(lStream, 0, pRead, rProblem);
}

// pText is checked UTF-8, which the text conversion decodes exactly.
bool readArchiveText(std::string_view pText, const XmlArchiveReader<boost::archive::xml_wiarchive>& pRead,
                     std::string& rProblem) {
  std::wistringstream lStream(toUTF16(pText.data(), pText.size()));
  // Decoded here, so the archive must not convert again.
  return readArchive<boost::archive::xml_wiarchive>(lStream, boost::archive::no_codecvt, pRead, rProblem);
}

// Ties the form used by the check to the archive type that reads, so the two cannot differ. Only
// declared here: an archive type without a specialization below does not build.
template <class Archive>
constexpr XmlArchiveForm formOf();
template <>
constexpr XmlArchiveForm formOf<boost::archive::xml_iarchive>() {
  return XmlArchiveForm::sNarrow;
}
template <>
constexpr XmlArchiveForm formOf<boost::archive::xml_wiarchive>() {
  return XmlArchiveForm::sWide;
}

// The whole of a regular file; opened without blocking, so a pipe in its
// place is refused rather than waited on.
bool readWholeFile(const std::string& pPath, std::string& rText, std::string& rProblem) {
  const int lFile = ::open(pPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (lFile < 0) {
    rProblem = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  struct stat lStat;
  bool lGood = true;
  // Examines the open descriptor and not the path, so the file that is judged is the one that is
  // read, even if the path is replaced meanwhile.
  if (::fstat(lFile, &lStat) != 0) {
    rProblem = std::string("cannot be examined: ") + std::strerror(errno);
    lGood = false;
  } else if (S_ISDIR(lStat.st_mode)) {
    rProblem = "is a folder";
    lGood = false;
  } else if (!S_ISREG(lStat.st_mode)) {
    rProblem = "is not a regular file";
    lGood = false;
  }
  char lBuffer[65536];
  // Skipped when a test above failed, so those cases share the close below.
  while (lGood) {
    const ssize_t lRead = ::read(lFile, lBuffer, sizeof(lBuffer));
    if (lRead > 0) {
      rText.append(lBuffer, static_cast<std::size_t>(lRead));
    } else if (lRead == 0) {
      break;
    } else if (errno != EINTR) {
      // An interrupted read (EINTR) simply goes round again. After other errors rText may hold a
      // part of the file, which the caller drops on false.
      rProblem = std::string("cannot be read: ") + std::strerror(errno);
      lGood = false;
    }
  }
  ::close(lFile);
  return lGood;
}

}  // namespace

namespace detail {

// Noting an address again replaces its entry and gives it a new number, so memory that was freed
// and used again is known by its latest object.
void noteConstructed(const void* pObject, const boost::serialization::extended_type_info* pType,
                     ObjectDeleter pDeleter) {
  ConstructedObjects& rObjects = constructedObjects();
  rObjects.mObjects[pObject] = ConstructedObject{rObjects.mNext++, pType, pDeleter};
}

// A mark to take before a step and hand to constructedSince afterwards. If it is 5, objects noted
// from then on have the numbers 5, 6 and so on, and match; one numbered 4 does not.
unsigned long nextConstructed() { return constructedObjects().mNext; }

// rType and rDeleter are written only when the answer is true.
bool constructedSince(const void* pObject, unsigned long pFrom, const boost::serialization::extended_type_info*& rType,
                      ObjectDeleter& rDeleter) {
  const ConstructedObjects& rObjects = constructedObjects();
  const auto lIt = rObjects.mObjects.find(pObject);
  if (lIt == rObjects.mObjects.end() || lIt->second.mNumber < pFrom) return false;
  rType = lIt->second.mType;
  rDeleter = lIt->second.mDeleter;
  return true;
}

// Drops the notes without calling the deleters, so the objects themselves live on. Numbering
// starts again at 0, which makes marks taken earlier meaningless.
void forgetConstructed() {
  constructedObjects().mObjects.clear();
  constructedObjects().mNext = 0;
}

}  // namespace detail

bool checkXmlArchiveText(std::string_view pText, XmlArchiveForm pForm, std::string& rProblem,
                         unsigned int pRegisteredClasses) {
  // The narrow form skips this test, so bytes that are not UTF-8 pass to its structural check. For
  // the wide form it must come first, since the text is decoded before reading.
  if (pForm == XmlArchiveForm::sWide) {
    const std::size_t lBadAt = findInvalidUtf8(pText);
    if (lBadAt != std::string_view::npos) {
      rProblem = "is not valid UTF-8 at " + placeOf(pText, lBadAt);
      return false;
    }
  }
  return ArchiveTextCheck(pText, pForm, pRegisteredClasses).run(rProblem);
}

// pRead runs only after the whole text has passed the check, so a text broken near its end is
// refused before the reader changes anything. The handlers also cover exceptions thrown by the
// check itself, such as a failed allocation.
template <class Archive>
bool loadXmlArchiveText(std::string_view pText, const XmlArchiveReader<Archive>& pRead, std::string& rProblem,
                        unsigned int pRegisteredClasses) {
  try {
    if (!checkXmlArchiveText(pText, formOf<Archive>(), rProblem, pRegisteredClasses)) return false;
    return readArchiveText(pText, pRead, rProblem);
  } catch (const std::exception& lException) {
    rProblem = std::string("cannot be read: ") + lException.what();
  } catch (...) {
    rProblem = "cannot be read";
  }
  return false;
}

// Holds the whole file in lText until the load is over, since the check works on views into it.
// The form and structure tests are those of loadXmlArchiveText, so both ways in accept the same
// content.
template <class Archive>
bool loadXmlArchiveFile(const std::string& pPath, const XmlArchiveReader<Archive>& pRead, std::string& rProblem,
                        unsigned int pRegisteredClasses) {
  try {
    std::string lText;
    if (!readWholeFile(pPath, lText, rProblem)) return false;
    return loadXmlArchiveText<Archive>(lText, pRead, rProblem, pRegisteredClasses);
  } catch (const std::exception& lException) {
    rProblem = std::string("cannot be read: ") + lException.what();
  } catch (...) {
    rProblem = "cannot be read";
  }
  return false;
}

// The template bodies stand in this source file, so other sources can link only against the
// instances listed here. A further archive type needs its lines here, a formOf specialization and
// a readArchiveText overload.
template bool loadXmlArchiveText<boost::archive::xml_iarchive>(std::string_view,
                                                               const XmlArchiveReader<boost::archive::xml_iarchive>&,
                                                               std::string&, unsigned int);
template bool loadXmlArchiveText<boost::archive::xml_wiarchive>(std::string_view,
                                                                const XmlArchiveReader<boost::archive::xml_wiarchive>&,
                                                                std::string&, unsigned int);
template bool loadXmlArchiveFile<boost::archive::xml_iarchive>(const std::string&,
                                                               const XmlArchiveReader<boost::archive::xml_iarchive>&,
                                                               std::string&, unsigned int);
template bool loadXmlArchiveFile<boost::archive::xml_wiarchive>(const std::string&,
                                                                const XmlArchiveReader<boost::archive::xml_wiarchive>&,
                                                                std::string&, unsigned int);

}  // namespace kvo
