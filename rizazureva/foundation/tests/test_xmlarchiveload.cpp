// XML archive loads that never end the process: damaged texts (cut after or
// inside the closing tag, inside a multi-byte character, garbage after the
// root, an element left open, ...) fail with a reason in narrow and wide
// archives, from memory and from files; every cut and random damage of a good
// text fails or loads without a crash; good texts load as written.
#include "rizazureva/foundation/xmlarchiveload.h"

#include "rizazureva/testsupport/fuzz_support.h"

#include <boost/archive/basic_archive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/filesystem.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = boost::filesystem;
using boost::archive::xml_iarchive;
using boost::archive::xml_wiarchive;
using boost::serialization::make_nvp;
using kvo::XmlArchiveForm;

namespace {

// Serialized as a class of its own inside Record, so it receives class number 1; several damages
// below look for the text <Inner class_id="1".
struct Inner {
  double mValue = 0.0;
  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int) {
    // The name given here becomes the element name in the text, and loading checks it against the
    // tag it finds; damages() searches for <Value>.
    rArchive& make_nvp("Value", mValue);
  }
};

// Narrow archives keep the bytes of mBytes; wide archives carry mText.
struct Record {
  int mCount = 0;
  std::string mBytes;
  std::wstring mText;
  Inner mInner;
  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int) {
    // One function serves saving and loading, so the order of these lines is the order of the
    // elements in the file. Renaming or moving one means adapting the damages, which look for
    // texts such as <Count>3.
    rArchive& make_nvp("Count", mCount);
    rArchive& make_nvp("Bytes", mBytes);
    rArchive& make_nvp("Text", mText);
    rArchive& make_nvp("Inner", mInner);
  }
  // 2.5 is exact in binary, so comparing mValue with == holds after a trip through text.
  bool operator==(const Record& pOther) const {
    return mCount == pOther.mCount && mBytes == pOther.mBytes && mText == pOther.mText &&
           mInner.mValue == pOther.mInner.mValue;
  }
};

// The bytes c3 bc are the UTF-8 form of the character U+00FC. Each record puts it into the string
// its form carries and "plain" into the other, so both texts contain the two pieces that the
// damages replace or cut at.
Record narrowRecord() { return Record{3, "M\xc3\xbcller", L"plain", Inner{2.5}}; }
Record wideRecord() { return Record{3, "plain", L"M\u00fcller", Inner{2.5}}; }

std::string readBytes(const fs::path& pPath) {
  std::ifstream lFile(pPath.string(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& pPath, const std::string& pText) {
  std::ofstream(pPath.string(), std::ios::binary | std::ios::trunc) << pText;
}

// The texts the archives write: narrow in memory, wide (UTF-8) to a file.
std::string narrowText() {
  // The archive writes the root's closing tag in its destructor, so it has to be gone before str()
  // is called. Taking the text inside the block would give one that stops before
  // </boost_serialization>.
  std::ostringstream lStream;
  {
    boost::archive::xml_oarchive lArchive(lStream);
    Record lRecord = narrowRecord();
    lArchive << make_nvp("Record", lRecord);
  }
  return lStream.str();
}

std::string wideText(const fs::path& pFolder) {
  const fs::path lPath = pFolder / "wide.xml";
  {
    // The stream is declared first and so destroyed last: the archive adds its closing tag, then
    // the file is flushed and closed, and only then does readBytes() see the whole text.
    std::wofstream lStream(lPath.string());
    boost::archive::xml_woarchive lArchive(lStream);
    Record lRecord = wideRecord();
    lArchive << make_nvp("Record", lRecord);
  }
  return readBytes(lPath);
}

kvo::XmlArchiveReader<xml_iarchive> narrowReader(Record& rRecord) {
  // The lambda keeps a reference, so the record has to outlive the reader; load() uses it up
  // within one call.
  return [&rRecord](xml_iarchive& rArchive) { rArchive >> make_nvp("Record", rRecord); };
}

kvo::XmlArchiveReader<xml_wiarchive> wideReader(Record& rRecord) {
  return [&rRecord](xml_wiarchive& rArchive) { rArchive >> make_nvp("Record", rRecord); };
}

// Loads pText as the given form, from memory or through a file.
bool load(XmlArchiveForm pForm, const std::string& pText, const fs::path* pFile, Record& rRecord,
          std::string& rProblem) {
  // A null pFile loads from memory. Otherwise the text is written to that file first, replacing
  // what an earlier case left there, so both routes get the same bytes.
  if (pFile) {
    writeBytes(*pFile, pText);
    if (pForm == XmlArchiveForm::sNarrow)
      return kvo::loadXmlArchiveFile<xml_iarchive>(pFile->string(), narrowReader(rRecord), rProblem);
    return kvo::loadXmlArchiveFile<xml_wiarchive>(pFile->string(), wideReader(rRecord), rProblem);
  }
  if (pForm == XmlArchiveForm::sNarrow)
    return kvo::loadXmlArchiveText<xml_iarchive>(pText, narrowReader(rRecord), rProblem);
  return kvo::loadXmlArchiveText<xml_wiarchive>(pText, wideReader(rRecord), rProblem);
}

std::string replaced(std::string pText, const std::string& pOld, const std::string& pNew) {
  // Only the first match is replaced. If pOld is absent, the expectation fails and the text comes
  // back unchanged, so a damage that no longer fits the written text is noticed instead of passing
  // silently.
  const std::size_t lAt = pText.find(pOld);
  EXPECT_NE(lAt, std::string::npos) << pOld;
  if (lAt != std::string::npos) pText.replace(lAt, pOld.size(), pNew);
  return pText;
}

std::size_t endOf(const std::string& pText, const std::string& pPart) {
  const std::size_t lAt = pText.find(pPart);
  EXPECT_NE(lAt, std::string::npos) << pPart;
  // The position just behind the first match: substr(0, endOf(t, "</Rec")) ends with </Rec, in the
  // middle of the name of </Record>.
  return lAt + pPart.size();
}

struct Damage {
  const char* mWhat;
  // A plain function pointer, so the lambdas in the table cannot capture anything and work from
  // the good text alone.
  std::string (*mMake)(const std::string&);
  // The two reasons differ where the encoding matters: a text cut after the byte c3 is merely
  // unfinished for a narrow archive, while for a wide one the reason is that it is not valid
  // UTF-8.
  const char* mNarrowReason;  // part of the reason of a narrow archive
  const char* mWideReason;    // the same for a wide archive
};

const std::vector<Damage>& damages() {
  // Some rows depend on how the literal is written. The NUL string needs its explicit length 6, as
  // a char pointer would end at "pl"; the control character's literal is split because its hex
  // escape would swallow the following "a". The class number 65537 is 65536 + 1, so cut to 16 bits
  // it would pass for class 1, which exists.
  static const std::vector<Damage> sDamages = {
      {"cut after the closing tag", [](const std::string& t) { return t.substr(0, endOf(t, "</Record>")); },
       "the text ends before the closing tag </boost_serialization>",
       "the text ends before the closing tag </boost_serialization>"},
      {"cut after the closing tag's line end",
       [](const std::string& t) { return t.substr(0, endOf(t, "</Record>\n")); }, "ends before the closing tag",
       "ends before the closing tag"},
      {"cut inside the root's closing tag", [](const std::string& t) { return t.substr(0, t.rfind('>')); },
       "the text ends inside the closing tag </boost_serialization>",
       "the text ends inside the closing tag </boost_serialization>"},
      {"cut inside the closing tag's name", [](const std::string& t) { return t.substr(0, endOf(t, "</Rec")); },
       "the text ends inside the closing tag </Rec>", "the text ends inside the closing tag </Rec>"},
      {"cut inside a multi-byte character", [](const std::string& t) { return t.substr(0, endOf(t, "M\xc3")); },
       "the text ends before the closing tag", "is not valid UTF-8 at line"},
      {"a cut multi-byte character after the closing tag",
       [](const std::string& t) { return t.substr(0, endOf(t, "</Record>\n")) + "\xc3"; },
       "ends before the closing tag", "is not valid UTF-8"},
      {"garbage after the root", [](const std::string& t) { return t + "garbage"; }, "more text after the root element",
       "more text after the root element"},
      {"a second root", [](const std::string& t) { return t + "<boost_serialization>"; },
       "more text after the root element", "more text after the root element"},
      {"a nested element left open", [](const std::string& t) { return replaced(t, "</Value>", ""); },
       "the closing tag </Inner> where </Value> is due", "the closing tag </Inner> where </Value> is due"},
      {"an element closed twice", [](const std::string& t) { return replaced(t, "</Count>", "</Count></Count>"); },
       "the closing tag </Count> where </Record> is due", "where </Record> is due"},
      {"empty", [](const std::string&) { return std::string(); }, "no XML declaration", "no XML declaration"},
      {"not XML", [](const std::string&) { return std::string("global settings\n"); }, "no XML declaration",
       "no XML declaration"},
      {"no document type", [](const std::string& t) { return replaced(t, "<!DOCTYPE boost_serialization>", ""); },
       "no document type declaration", "no document type declaration"},
      {"another root", [](const std::string& t) { return replaced(t, "<boost_serialization ", "<settings "); },
       "the root element is <settings>", "the root element is <settings>"},
      {"another signature",
       [](const std::string& t) { return replaced(t, "serialization::archive", "serialization::other"); }, "signature",
       "signature"},
      {"no archive version", [](const std::string& t) { return replaced(t, "archive\" version=", "archive\" v="); },
       "no archive version number", "no archive version number"},
      {"a newer archive version",
       [](const std::string& t) {
         // The number is taken from the library, so the row fits whichever Boost is linked: the
         // text's own version N becomes N + 1, one more than the reader knows.
         const std::string lOurs = "version=\"" + std::to_string(boost::archive::BOOST_ARCHIVE_VERSION()) + "\"";
         return replaced(t, lOurs, "version=\"" + std::to_string(boost::archive::BOOST_ARCHIVE_VERSION() + 1) + "\"");
       },
       "comes from a newer serialization library", "comes from a newer serialization library"},
      {"a comment inside the root", [](const std::string& t) { return replaced(t, "<Count>", "<!-- n --><Count>"); },
       "a comment, CDATA section or processing instruction", "a comment, CDATA section"},
      {"an empty-element tag", [](const std::string& t) { return replaced(t, "<Count>3</Count>", "<Count/>"); },
       "an empty-element tag <Count/>", "an empty-element tag <Count/>"},
      {"a '>' in an attribute value",
       [](const std::string& t) { return replaced(t, "version=\"0\"", "version=\">\""); },
       "a '<' or '>' inside an attribute value", "a '<' or '>' inside an attribute value"},
      {"an attribute twice",
       [](const std::string& t) { return replaced(t, "class_id=\"0\"", "class_id=\"0\" class_id=\"1\""); },
       "the attribute class_id twice", "the attribute class_id twice"},
      {"a bare ampersand", [](const std::string& t) { return replaced(t, "plain", "a & b"); },
       "a '&' that starts no reference", "a '&' that starts no reference"},
      {"a character reference beyond U+10FFFF", [](const std::string& t) { return replaced(t, "plain", "&#x110000;"); },
       "beyond U+10FFFF", "beyond U+10FFFF"},
      {"an overlong UTF-8 form", [](const std::string& t) { return replaced(t, "plain", "\xc0\xaf"); },
       "cannot be read", "is not valid UTF-8"},
      {"a value the archive cannot read", [](const std::string& t) { return replaced(t, "<Count>3", "<Count>three"); },
       "cannot be read: ", "cannot be read: "},
      {"a NUL byte in a string",
       [](const std::string& t) { return replaced(t, "plain", std::string("pl\0ain", 6)); },
       "the control character U+0000", "the control character U+0000"},
      {"a control character", [](const std::string& t) { return replaced(t, "plain", "pl\x1b" "ain"); },
       "the control character U+001B", "the control character U+001B"},
      {"a reference to NUL", [](const std::string& t) { return replaced(t, "plain", "pl&#0;ain"); },
       "a character reference to U+0000", "a character reference to U+0000"},
      {"a reference to a surrogate", [](const std::string& t) { return replaced(t, "plain", "&#xD800;"); },
       "a character reference to U+D800", "a character reference to U+D800"},
      {"a negative class number",
       [](const std::string& t) { return replaced(t, "<Inner class_id=\"1\"", "<Inner class_id=\"-9\""); },
       "the class number \"-9\" is out of range", "the class number \"-9\" is out of range"},
      {"a class number beyond the classes",
       [](const std::string& t) { return replaced(t, "<Inner class_id=\"1\"", "<Inner class_id=\"7\""); },
       "the class number 7 beyond the classes met so far", "the class number 7 beyond the classes met so far"},
      {"a class number that does not fit the archive's",
       [](const std::string& t) { return replaced(t, "<Inner class_id=\"1\"", "<Inner class_id=\"65537\""); },
       "beyond the classes met so far", "beyond the classes met so far"},
      {"a class reference to no class",
       [](const std::string& t) { return replaced(t, "<Value>", "<Value class_id_reference=\"5\">"); },
       "names no class met so far", "names no class met so far"},
      {"tracking on an element that starts no class",
       [](const std::string& t) { return replaced(t, "<Value>", "<Value tracking_level=\"1\">"); },
       "tracking, version or class name on an element that starts no class",
       "tracking, version or class name on an element that starts no class"},
      {"an empty pointer with an object number",
       [](const std::string& t) { return replaced(t, "<Value>", "<Value class_id=\"-1\" object_id=\"_0\">"); },
       "an empty pointer with attributes of an object", "an empty pointer with attributes of an object"},
      {"an object reference to no object",
       [](const std::string& t) { return replaced(t, "<Value>", "<Value object_id_reference=\"_3\">"); },
       "names no object met so far", "names no object met so far"},
      {"an object number out of order",
       [](const std::string& t) { return replaced(t, "<Value>", "<Value object_id=\"_4\">"); },
       "is not the next one", "is not the next one"},
      {"an attribute the archive does not know",
       [](const std::string& t) { return replaced(t, "<Value>", "<Value colour=\"red\">"); },
       "the attribute colour, which the archive does not know", "the attribute colour, which the archive does not know"},
      {"a collection count beyond the text",
       [](const std::string& t) { return replaced(t, "<Value>", "<count>90000000</count><Value>"); },
       "a collection count the text cannot hold", "a collection count the text cannot hold"},
      {"a mismatched end tag", [](const std::string& t) { return replaced(t, "</Value>", "</Valux>"); },
       "the closing tag </Valux> where </Value> is due", "the closing tag </Valux> where </Value> is due"},
      // The archive's own check would read past the name it expects.
      {"an element name one longer than the reader's",
       [](const std::string& t) { return replaced(replaced(t, "<Value>", "<Values>"), "</Value>", "</Values>"); },
       "XML start/end tag mismatch - Value", "XML start/end tag mismatch - Value"},
      {"an element name much longer than the reader's",
       [](const std::string& t) {
         // 5 + 60 = 65 characters. Both tags are renamed, so the text stays well-formed and the
         // mismatch shows only when the reader asks for Value.
         const std::string lName = "Value" + std::string(60, 'x');
         return replaced(replaced(t, "<Value>", "<" + lName + ">"), "</Value>", "</" + lName + ">");
       },
       "XML start/end tag mismatch - Value", "XML start/end tag mismatch - Value"},
      {"an element name shorter than the reader's",
       [](const std::string& t) { return replaced(replaced(t, "<Count>", "<Coun>"), "</Count>", "</Coun>"); },
       "XML start/end tag mismatch - Count", "XML start/end tag mismatch - Count"},
  };
  return sDamages;
}

// A folder per test holds the wide text and the file that loads go through; goodText() writes its
// wide form there, so it works only after SetUp().
class XmlArchiveLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the chosen name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char lTemplate[] = "/tmp/kvo-xmlarchive-XXXXXX";
    // A fatal failure here keeps the test body from running, so no test works with an empty mRoot.
    ASSERT_NE(::mkdtemp(lTemplate), nullptr);
    mRoot = lTemplate;
    mFile = mRoot / "record.xml";
  }
  void TearDown() override {
    boost::system::error_code lError;
    fs::remove_all(mRoot, lError);
  }

  std::string goodText(XmlArchiveForm pForm) const {
    return pForm == XmlArchiveForm::sNarrow ? narrowText() : wideText(mRoot);
  }

  // Where a text is loaded from: memory (null) or the file.
  std::vector<const fs::path*> places() const { return {nullptr, &mFile}; }

  fs::path mRoot;
  fs::path mFile;
};

const XmlArchiveForm sForms[] = {XmlArchiveForm::sNarrow, XmlArchiveForm::sWide};

const char* nameOf(XmlArchiveForm pForm) { return pForm == XmlArchiveForm::sNarrow ? "narrow" : "wide"; }

}  // namespace

TEST_F(XmlArchiveLoad, GoodTextsLoadFromMemoryAndFromFiles) {
  for (XmlArchiveForm lForm : sForms) {
    const std::string lGood = goodText(lForm);
    const Record lExpected = lForm == XmlArchiveForm::sNarrow ? narrowRecord() : wideRecord();
    // Files written with CR LF line ends (text mode) load alike.
    std::string lCrLf;
    // Each line feed becomes CR LF and every other character is copied, so the two texts differ
    // only in their line ends.
    for (char lChar : lGood) lCrLf += lChar == '\n' ? std::string("\r\n") : std::string(1, lChar);
    for (const std::string& lText : {lGood, lCrLf}) {
      for (const fs::path* lFile : places()) {
        SCOPED_TRACE(std::string(nameOf(lForm)) + (lFile ? " file" : " text") + (lText == lCrLf ? " CR LF" : ""));
        Record lRecord;
        std::string lProblem;
        EXPECT_TRUE(load(lForm, lText, lFile, lRecord, lProblem)) << lProblem;
        EXPECT_TRUE(lRecord == lExpected);
        EXPECT_TRUE(lProblem.empty()) << lProblem;
        // The check alone has to accept what the full load accepts, with no reader involved.
        EXPECT_TRUE(kvo::checkXmlArchiveText(lText, lForm, lProblem)) << lProblem;
      }
    }
  }
}

TEST_F(XmlArchiveLoad, DamagedTextsFailWithTheirReason) {
  for (XmlArchiveForm lForm : sForms) {
    // lGood is constant, so each damage starts from the intact text and no two add up.
    const std::string lGood = goodText(lForm);
    for (const Damage& lDamage : damages()) {
      const std::string lText = lDamage.mMake(lGood);
      const char* lReason = lForm == XmlArchiveForm::sNarrow ? lDamage.mNarrowReason : lDamage.mWideReason;
      for (const fs::path* lFile : places()) {
        SCOPED_TRACE(std::string(nameOf(lForm)) + (lFile ? " file, " : " text, ") + lDamage.mWhat);
        Record lRecord;
        // Fresh for each load, so a reason left from the case before cannot satisfy the search
        // below.
        std::string lProblem;
        EXPECT_FALSE(load(lForm, lText, lFile, lRecord, lProblem));
        EXPECT_NE(lProblem.find(lReason), std::string::npos) << lProblem;
      }
    }
  }
}

TEST_F(XmlArchiveLoad, ReasonsNameTheLineAndColumn) {
  // The archive's text ends with a line feed, so the x stands on a new last line behind two
  // blanks, in column 3. Blanks after the root are allowed; the x is what gets reported.
  const std::string lText = narrowText() + "  x";
  std::string lProblem;
  EXPECT_FALSE(kvo::checkXmlArchiveText(lText, XmlArchiveForm::sNarrow, lProblem));
  std::size_t lLines = 1;
  for (char lChar : lText) lLines += lChar == '\n';
  EXPECT_EQ(lProblem, "is not well-formed XML at line " + std::to_string(lLines) +
                          ", column 3: more text after the root element");

  // fc alone is the single-byte form of the same character, and no valid UTF-8 sequence starts
  // with that byte.
  const std::string lWide = replaced(wideText(mRoot), "M\xc3\xbc", "M\xfc");
  EXPECT_FALSE(kvo::checkXmlArchiveText(lWide, XmlArchiveForm::sWide, lProblem));
  const std::size_t lAt = lWide.find('\xfc');
  // The line starts one behind the last line feed before the byte. On the first line rfind() gives
  // npos, and npos + 1 wraps to 0, which is right as well. If the byte is at offset 10 and its
  // line starts at 8, the column is 10 - 8 + 1 = 3.
  const std::size_t lLineStart = lWide.rfind('\n', lAt) + 1;
  std::size_t lLine = 1;
  for (std::size_t i = 0; i < lAt; ++i) lLine += lWide[i] == '\n';
  EXPECT_EQ(lProblem,
            "is not valid UTF-8 at line " + std::to_string(lLine) + ", column " + std::to_string(lAt - lLineStart + 1));
}

// Narrow archives take bytes as they stand: a single-byte text loads there,
// while the wide archive, which reads UTF-8, refuses it.
TEST_F(XmlArchiveLoad, OnlyWideArchivesNeedUtf8) {
  const std::string lNarrow = replaced(narrowText(), "M\xc3\xbc", "M\xfc");
  Record lRecord;
  std::string lProblem;
  EXPECT_TRUE(kvo::loadXmlArchiveText<xml_iarchive>(lNarrow, narrowReader(lRecord), lProblem)) << lProblem;
  // The narrow archive does not decode the string, so the byte fc comes back as it went in.
  EXPECT_EQ(lRecord.mBytes, "M\xfcller");
  const std::string lWide = replaced(wideText(mRoot), "M\xc3\xbc", "M\xfc");
  EXPECT_FALSE(kvo::loadXmlArchiveText<xml_wiarchive>(lWide, wideReader(lRecord), lProblem));
  EXPECT_NE(lProblem.find("is not valid UTF-8"), std::string::npos) << lProblem;
}

// Every prefix of a good text and random damage of it either loads or fails
// with a reason; none ends the process (the sanitizer build checks memory).
TEST_F(XmlArchiveLoad, EveryCutAndRandomDamageFailsCleanly) {
  for (XmlArchiveForm lForm : sForms) {
    SCOPED_TRACE(nameOf(lForm));
    const std::string lGood = goodText(lForm);
    // One past the last character that is not a blank or line end, the > of the root's closing
    // tag. A prefix that lacks only the final line end is complete and would load, so the loop
    // stops one short: its longest prefix misses just that >.
    const std::size_t lLast = lGood.find_last_not_of("\r\n ") + 1;
    for (std::size_t lLength = 0; lLength < lLast; ++lLength) {
      Record lRecord;
      std::string lProblem;
      // Length 0 is part of the loop: an empty text has to fail with a reason too.
      EXPECT_FALSE(load(lForm, lGood.substr(0, lLength), nullptr, lRecord, lProblem)) << lLength;
      EXPECT_FALSE(lProblem.empty()) << lLength;
    }
    fuzz::Mutator lMutator(36);
    const fuzz::Bytes lBytes(lGood.begin(), lGood.end());
    for (int i = 0; i < 2000; ++i) {
      // Each round damages the good bytes anew, so damage does not pile up over the 2000 rounds.
      const fuzz::Bytes lDamaged = lMutator.mutate(lBytes);
      Record lRecord;
      std::string lProblem;
      // Damage may leave a loadable text, for instance another digit in a number, so success is
      // accepted. What must not happen is a failure without a reason.
      if (!load(lForm, std::string(lDamaged.begin(), lDamaged.end()), nullptr, lRecord, lProblem)) {
        EXPECT_FALSE(lProblem.empty()) << i;
      }
    }
  }
}

TEST_F(XmlArchiveLoad, ReaderFailuresAreAnswered) {
  const std::string lText = narrowText();
  std::string lProblem;
  // The loader turns what the reader throws into false and a reason. A std::exception adds its
  // what() after "cannot be read: ".
  EXPECT_FALSE(kvo::loadXmlArchiveText<xml_iarchive>(
      lText, [](xml_iarchive&) { throw std::runtime_error("no room"); }, lProblem));
  EXPECT_EQ(lProblem, "cannot be read: no room");
  // An int carries no text, so the reason ends without colon and detail; a handler for
  // std::exception alone would let it through.
  EXPECT_FALSE(kvo::loadXmlArchiveText<xml_iarchive>(
      lText, [](xml_iarchive&) { throw 7; }, lProblem));
  EXPECT_EQ(lProblem, "cannot be read");
  // A reader that holds no function must be answered like one that fails, not crash the load.
  EXPECT_FALSE(kvo::loadXmlArchiveText<xml_iarchive>(lText, kvo::XmlArchiveReader<xml_iarchive>(), lProblem));
  EXPECT_NE(lProblem.find("cannot be read: "), std::string::npos);
  int lNumber = 0;
  // The text is good but the types do not fit: an int is read where the Record element contains
  // further elements.
  EXPECT_FALSE(kvo::loadXmlArchiveText<xml_iarchive>(
      lText, [&lNumber](xml_iarchive& rArchive) { rArchive >> make_nvp("Record", lNumber); }, lProblem));
  EXPECT_NE(lProblem.find("cannot be read: "), std::string::npos);
}

// A reader that takes an archive error and goes on leaves the archive past
// the root's closing tag: destroying that archive must still not throw.
TEST_F(XmlArchiveLoad, AReaderThatSwallowsAnArchiveErrorDoesNotEndTheProcess) {
  for (XmlArchiveForm lForm : sForms) {
    SCOPED_TRACE(nameOf(lForm));
    const std::string lText = goodText(lForm);
    Record lRecord;
    Record lExtra;
    bool lSwallowed = false;
    std::string lProblem;
    // The auto& parameter lets one lambda serve both archive types; each call below passes it as
    // the reader for its own form.
    const auto lRead = [&](auto& rArchive) {
      rArchive >> make_nvp("Record", lRecord);
      try {
        rArchive >> make_nvp("Extra", lExtra);  // reads the root's closing tag and fails
      } catch (const std::exception&) {
        // Taking the exception here hides it from the loader, which therefore sees a reader that
        // returned normally and reports success.
        lSwallowed = true;
      }
    };
    const bool lLoaded = lForm == XmlArchiveForm::sNarrow
                             ? kvo::loadXmlArchiveText<xml_iarchive>(lText, lRead, lProblem)
                             : kvo::loadXmlArchiveText<xml_wiarchive>(lText, lRead, lProblem);
    EXPECT_TRUE(lLoaded) << lProblem;
    EXPECT_TRUE(lSwallowed);
  }
}

TEST_F(XmlArchiveLoad, FilesThatCannotBeReadAreNamed) {
  Record lRecord;
  std::string lProblem;
  EXPECT_FALSE(kvo::loadXmlArchiveFile<xml_iarchive>((mRoot / "absent.xml").string(), narrowReader(lRecord), lProblem));
  EXPECT_EQ(lProblem, "cannot be opened: No such file or directory");
  // On Linux a folder can be opened for reading and fails only at the first read, so it needs a
  // check of its own to get a clear reason.
  EXPECT_FALSE(kvo::loadXmlArchiveFile<xml_wiarchive>(mRoot.string(), wideReader(lRecord), lProblem));
  EXPECT_EQ(lProblem, "is a folder");
  // A pipe in place of the file is refused, not waited on.
  const fs::path lPipe = mRoot / "pipe.xml";
  ASSERT_EQ(::mkfifo(lPipe.c_str(), 0600), 0);
  // Opening a pipe for reading normally blocks until a writer comes, and none does here: without a
  // check of the file type the test could hang.
  EXPECT_FALSE(kvo::loadXmlArchiveFile<xml_wiarchive>(lPipe.string(), wideReader(lRecord), lProblem));
  EXPECT_EQ(lProblem, "is not a regular file");
}
