/*
 * Writes the open pages of the project to an XML archive and rebuilds them from one. Saving
 * serializes into memory first and hands the finished text to the file writer. Loading runs in
 * stages: read and check the text, parse it into local pages, match each page to an attached
 * device by the serial number in its caption, and only then close the open pages and make the new
 * ones. A page whose device is absent is kept in mKeptPages, and a later save writes it out again.
 * Both directions must register the same types and keep the same order of elements.
 */
#include "wxcomponents/project/measurementsetup.h"

#include "wxcomponents/project/applicationproject.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/foundation/xmlarchiveload.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/regex.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <wx/string.h>

#include <clocale>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <initializer_list>
#include <iterator>
#include <locale.h>
#include <sys/stat.h>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// The signal comes first and the view second, the order in which they stand in the archive.
typedef std::pair<boost::shared_ptr<SignalWrapper>, boost::shared_ptr<ViewWrapper>> StoredPage;

// Fewest bytes a stored page takes (two empty pointers, class ids given
// before) and a collection item ("<item></item>").
const std::size_t sMinimumPageBytes = 48;
const std::size_t sMinimumItemBytes = 13;

// The classes registerTypes gives numbers (0 to 11).
const unsigned int sRegisteredClasses = 12;

// Gives the narrow UTF-8 path that the stream, stat and the file writer take.
std::string fileSystemPath(const std::wstring& pPath) { return wxString(pPath).utf8_string(); }

// Length of the UTF-8 sequence at pText[i], 0 when none starts there.
std::size_t utf8SequenceAt(const std::string& pText, std::size_t i) {
  // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative and
  // miss the ranges below.
  const unsigned char c = static_cast<unsigned char>(pText[i]);
  std::size_t lLength = 0;
  std::uint32_t lCode = 0;
  if (c < 0x80) return 1;
  // The bytes 0xC0 and 0xC1 are left out because they could only start overlong forms, so the
  // later overlong test needs no case for two bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    lLength = 2;
    lCode = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    lLength = 3;
    lCode = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    lLength = 4;
    lCode = c & 0x07u;
  } else {
    return 0;
  }
  // Checked before the loop reads on, so a sequence cut off at the end of the text counts as
  // invalid.
  if (i + lLength > pText.size()) return 0;
  for (std::size_t k = 1; k < lLength; ++k) {
    const unsigned char lNext = static_cast<unsigned char>(pText[i + k]);
    if ((lNext & 0xC0u) != 0x80u) return 0;
    // Each following byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC,
    // the euro sign.
    lCode = (lCode << 6) | (lNext & 0x3Fu);
  }
  // A code written with more bytes than it needs is refused, as are surrogates and values above
  // the Unicode range.
  const bool lOverlong = (lLength == 3 && lCode < 0x800) || (lLength == 4 && lCode < 0x10000);
  if (lOverlong || lCode > 0x10FFFF || (lCode >= 0xD800 && lCode <= 0xDFFF)) return 0;
  return lLength;
}

bool isValidUtf8(const std::string& pText) {
  for (std::size_t i = 0; i < pText.size();) {
    const std::size_t lLength = utf8SequenceAt(pText, i);
    // One bad byte condemns the whole text, which loadSetup then reads as Windows-1252. A lone
    // 0xB2, the "²" of that code page, is such a byte, as no sequence can start with it.
    if (lLength == 0) return false;
    i += lLength;
  }
  return true;
}

// Windows-1252 text as UTF-8; its five unassigned bytes keep their code.
std::string windows1252ToUtf8(const std::string& pText) {
  static const std::uint16_t sHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string lText;
  // Reserves an eighth more than the input, since characters above 0x7F grow to two or three
  // bytes; the string still grows by itself if that is too little.
  lText.reserve(pText.size() + pText.size() / 8);
  for (const char lChar : pText) {
    const unsigned char c = static_cast<unsigned char>(lChar);
    // Only 0x80 to 0x9F differ from Latin-1, whose bytes equal their Unicode code. So 0x80 becomes
    // 0x20AC through the table, while 0xB2 stays 0xB2 and is written as C2 B2.
    const std::uint32_t lCode = c >= 0x80 && c < 0xA0 ? sHigh[c - 0x80] : c;
    if (lCode < 0x80) {
      lText += static_cast<char>(lCode);
    } else if (lCode < 0x800) {
      lText += static_cast<char>(0xC0 | (lCode >> 6));
      lText += static_cast<char>(0x80 | (lCode & 0x3F));
    } else {
      lText += static_cast<char>(0xE0 | (lCode >> 12));
      lText += static_cast<char>(0x80 | ((lCode >> 6) & 0x3F));
      lText += static_cast<char>(0x80 | (lCode & 0x3F));
    }
  }
  return lText;
}

// False when a collection's "count" is no number or more items than the
// text could hold.
bool collectionCountsFit(const std::string& pText, std::string& rProblem) {
  static const std::string sOpen = "<count>";
  // An upper bound, not an exact count: a text of 1300 bytes has room for at most 100 items.
  const std::size_t lMost = pText.size() / sMinimumItemBytes;
  for (std::size_t lAt = pText.find(sOpen); lAt != std::string::npos; lAt = pText.find(sOpen, lAt + 1)) {
    std::size_t i = lAt + sOpen.size();
    std::uint64_t lCount = 0;
    bool lDigits = false;
    // Stops as soon as the value exceeds the bound, so a long row of digits cannot overflow. With
    // a bound of 100, "250" is read as 2, 25, 250 and then refused.
    while (i < pText.size() && pText[i] >= '0' && pText[i] <= '9' && lCount <= lMost) {
      lCount = lCount * 10 + static_cast<std::uint64_t>(pText[i] - '0');
      lDigits = true;
      ++i;
    }
    if (!lDigits || lCount > lMost) {
      rProblem = "holds a collection count the file cannot hold (at byte " + std::to_string(lAt) + ")";
      return false;
    }
  }
  return true;
}

// The narrow archive reads wide text with the C library's multibyte
// conversion: UTF-8 for this thread while it is alive.
class Utf8CharacterTypes {
 public:
  Utf8CharacterTypes() {
    mLocale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    // Changes the calling thread's locale alone. If the locale could not be made, the thread keeps
    // its own and the destructor has nothing to undo.
    if (mLocale != static_cast<locale_t>(0)) mPrevious = uselocale(mLocale);
  }
  ~Utf8CharacterTypes() {
    if (mLocale == static_cast<locale_t>(0)) return;
    // The former locale is put back first, because a locale still in use must not be freed.
    uselocale(mPrevious);
    freelocale(mLocale);
  }
  // A copy would free the same locale twice.
  Utf8CharacterTypes(const Utf8CharacterTypes&) = delete;
  Utf8CharacterTypes& operator=(const Utf8CharacterTypes&) = delete;

 private:
  locale_t mLocale = static_cast<locale_t>(0);
  locale_t mPrevious = static_cast<locale_t>(0);
};

// Compares the exact class, so a derived signal does not match. The pointer must not be null, as
// typeid throws on a dereferenced null pointer.
template <class Signal>
bool hasClass(SignalWrapper* pSignal) {
  return typeid(*pSignal) == typeid(Signal);
}

bool isOneOf(kvo::SignalType pType, std::initializer_list<kvo::SignalType> pTypes) {
  for (const kvo::SignalType& rType : pTypes)
    if (pType == rType) return true;
  return false;
}

// True for the pairs of signal and view a new analysis makes: a time view
// with axes, module or RMS; a frequency view with an FFT signal of an FFT
// type; a triggered view with a triggered FFT signal of a triggered type; the
// vibrometer and the vibration platform with their own signals.
bool isAnalysisPair(SignalWrapper* pSignal, ViewWrapper* pView) {
  using kvo::SignalType;
  const std::type_info& rView = typeid(*pView);
  if (rView == typeid(TimeView))
    return hasClass<AxesSignal>(pSignal) || hasClass<ModuleSignal>(pSignal) || hasClass<RMSSignal>(pSignal);
  // The exact class is tested first, and the short-circuit makes the static_cast after it valid.
  if (rView == typeid(FrequencyView))
    return hasClass<FFTSignal>(pSignal) &&
           isOneOf(static_cast<FFTSignal*>(pSignal)->getSignalType(),
                   {SignalType::sFFTAcceleration, SignalType::sFFTVelocity, SignalType::sFFTDisplacement});
  if (rView == typeid(TriggeredFFTView))
    return hasClass<TriggeredFFTSignal>(pSignal) &&
           isOneOf(static_cast<TriggeredFFTSignal*>(pSignal)->getSignalType(),
                   {SignalType::sTriggeredFFTAcc, SignalType::sTriggeredFFTVel, SignalType::sTriggeredFFTDisp});
  if (rView == typeid(VibrometerView)) return hasClass<VibrometerSignal>(pSignal);
  if (rView == typeid(VPView)) return hasClass<VPSignal>(pSignal);
  // A view of a class not listed above matches no signal.
  return false;
}

// The serial number named in a page caption, empty when there is none.
std::wstring serialNumberOf(const std::wstring& pCaption) {
  // Compiled once. The search takes the first match anywhere in the caption and exactly six
  // characters after the prefix: "Axes(KV-S-12AB34)" gives "KV-S-12AB34".
  static const boost::regex sSerialNumber("(KV-S-[A-Z0-9]{6,6}){1,1}");
  // Has to be a named string, because the match refers to its characters until the result is
  // taken.
  const std::string lText = wxString(pCaption).utf8_string();
  boost::smatch lMatch;
  if (!boost::regex_search(lText, lMatch, sSerialNumber)) return std::wstring();
  return kvo::toUnicode(lMatch.str(0));
}

bool hasOpenPages(const boost::shared_ptr<ApplicationProject::SensorDevices>& pMap) {
  if (!pMap) return false;
  // A device entry without pages does not count as open.
  for (const auto& rEntry : *pMap)
    if (!rEntry.second.empty()) return true;
  return false;
}

}  // namespace

// The two FFT classes each serve several types, so they are asked for theirs; for the others the
// class alone decides. A null pointer fails every cast and ends at the assert.
kvo::SignalType signalwrapper2signaltype(SignalWrapper* pSignal) {
  if (FFTSignal* lSignal = dynamic_cast<FFTSignal*>(pSignal)) return lSignal->getSignalType();
  if (TriggeredFFTSignal* lSignal = dynamic_cast<TriggeredFFTSignal*>(pSignal)) return lSignal->getSignalType();
  if (dynamic_cast<VibrometerSignal*>(pSignal)) return kvo::SignalType::sVibrometer;
  if (dynamic_cast<AxesSignal*>(pSignal)) return kvo::SignalType::sAxes;
  if (dynamic_cast<RMSSignal*>(pSignal)) return kvo::SignalType::sRMS;
  if (dynamic_cast<ModuleSignal*>(pSignal)) return kvo::SignalType::sModule;
  if (dynamic_cast<VPSignal*>(pSignal)) return kvo::SignalType::sVibrationPlatform;
  KVO_ASSERT(false, "Bug: a signalwrapper is not signaltype convertible by this function!");
  return kvo::SignalType();
}

bool ApplicationProject::save(const std::wstring& pPath, kvo::FileWriteFailure* pFailure) {
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  // Serializing into memory means that an exception on the way leaves the file on disk untouched.
  std::ostringstream lStream;
  try {
    boost::archive::xml_oarchive lArchive(lStream);
    registerTypes(lArchive);
    // The total has to equal the number of pairs written below, kept pages included, because
    // loading reads exactly that many. Two open pages and one kept page give 3.
    unsigned int lCount = static_cast<unsigned int>(mKeptPages.size());
    if (lMap)
      for (const SensorDevices::value_type& rEntry : *lMap) lCount += static_cast<unsigned int>(rEntry.second.size());
    lArchive << boost::serialization::make_nvp("SensorDeviceCount", static_cast<const unsigned int&>(lCount));
    if (lMap) {
      for (const SensorDevices::value_type& rEntry : *lMap) {
        for (const boost::shared_ptr<SignalViewDevice>& rPage : rEntry.second) {
          const boost::shared_ptr<SignalWrapper>& rSignal = rPage->mSignal;
          const boost::shared_ptr<ViewWrapper>& rView = rPage->mView;
          lArchive << boost::serialization::make_nvp("SignalWrapper", rSignal);
          lArchive << boost::serialization::make_nvp("ViewWrapper", rView);
        }
      }
    }
    // Pages waiting for their device, as they were read.
    for (const StoredPage& rPage : mKeptPages) {
      // Uses the same element names and order as the open pages, so loading cannot tell the two
      // kinds apart.
      lArchive << boost::serialization::make_nvp("SignalWrapper", rPage.first);
      lArchive << boost::serialization::make_nvp("ViewWrapper", rPage.second);
    }
  } catch (const std::exception& lException) {
    KVO_LOG(10, L"Error: cannot write the measurement setup " << pPath << L": " << kvo::toUnicode(lException.what()));
    if (pFailure) {
      *pFailure = kvo::FileWriteFailure();
      pFailure->mPath = pPath;
      pFailure->mReason = kvo::toUnicode(lException.what());
      struct stat lStat;
      // Nothing has been written at this point, so a file found under the path is the earlier one,
      // still whole.
      pFailure->mKept = ::stat(fileSystemPath(pPath).c_str(), &lStat) == 0;
    }
    return false;
  }
  // The archive, destroyed above, has written its closing tags: the text is whole.
  kvo::FileWriteFailure lFailure;
  if (kvo::writeWholeFile(fileSystemPath(pPath), lStream.str(), &lFailure)) return true;
  KVO_LOG(10, L"Error: the measurement setup was not written: " << kvo::describe(lFailure));
  if (pFailure) *pFailure = lFailure;
  return false;
}

// Collects into a local report, so a caller that passes null still gets the result and one that
// reuses a report finds no leftovers in it.
bool ApplicationProject::load(const std::wstring& pPath, SetupLoad* pReport) {
  SetupLoad lReport;
  const bool lLoaded = loadSetup(pPath, lReport);
  if (pReport) *pReport = lReport;
  return lLoaded;
}

std::vector<std::wstring> ApplicationProject::getKeptPageCaptions() const {
  std::vector<std::wstring> lCaptions;
  // The view is used without a test because loadSetup lets only pages with both a signal and a
  // view wait.
  for (const StoredPage& rPage : mKeptPages) lCaptions.push_back(rPage.second->getId());
  return lCaptions;
}

bool ApplicationProject::loadSetup(const std::wstring& pPath, SetupLoad& rReport) {
  typedef SetupLoad::Problem Problem;
  // The first problem met is the one told.
  const auto lProblem = [&rReport](Problem pProblem) {
    if (rReport.mProblem == Problem::None) rReport.mProblem = pProblem;
  };
  // Binary mode hands over the bytes unchanged for the encoding check.
  std::ifstream lStream(fileSystemPath(pPath), std::ios::in | std::ios::binary);
  if (!lStream.good()) {
    KVO_LOG(10, L"Input file stream non buono");
    lProblem(Problem::Unreadable);
    return false;
  }
  std::string lText((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
  if (lStream.bad()) {
    KVO_LOG(10, L"Input file stream non buono");
    lProblem(Problem::Unreadable);
    return false;
  }
  lStream.close();
  // Files of the Windows program may hold "m/s²" and "µm" in Windows-1252.
  if (!isValidUtf8(lText)) lText = windows1252ToUtf8(lText);

  std::string lReadProblem;
  std::vector<StoredPage> lPages;
  // Runs before the parser, so an impossible count is refused before the archive can act on it.
  bool lRead = collectionCountsFit(lText, lReadProblem);
  if (lRead) {
    // Lives for this block only, so the thread gets its former locale back as soon as parsing
    // ends.
    const Utf8CharacterTypes lUtf8;
    const std::size_t lMostPages = lText.size() / sMinimumPageBytes;
    lRead = kvo::loadXmlArchiveText<boost::archive::xml_iarchive>(
        lText,
        [&lPages, lMostPages](boost::archive::xml_iarchive& rArchive) {
          registerTypes(rArchive);
          unsigned int lCount = 0;
          rArchive >> boost::serialization::make_nvp("SensorDeviceCount", lCount);
          // Tested before the loop starts, so a false count ends the read at once. A text of 4800
          // bytes allows at most 100 pages.
          if (lCount > lMostPages) throw std::length_error("the page count is larger than the file can hold");
          for (unsigned int i = 0; i < lCount; ++i) {
            StoredPage lPage;
            rArchive >> boost::serialization::make_nvp("SignalWrapper", lPage.first);
            rArchive >> boost::serialization::make_nvp("ViewWrapper", lPage.second);
            // Pages gather in a local list; a failure halfway leaves the project as it was.
            lPages.push_back(lPage);
          }
        },
        lReadProblem, sRegisteredClasses);
  }
  if (!lRead) {
    KVO_LOG(10, L"Error: the measurement setup " << pPath << L" " << kvo::toUnicode(lReadProblem)
                                                 << L"; the pages stay as they were.");
    lProblem(Problem::Damaged);
    return false;
  }

  // Which stored pages have their device, and which wait for it: nothing
  // changes when none has its device and pages are open, or none can wait.
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  // Points into lPages, which must therefore not grow or shrink from here on.
  std::vector<std::pair<StoredPage*, boost::shared_ptr<SensorDeviceWrapper>>> lBound;
  std::vector<StoredPage> lWaiting;
  // Cleared by pages that are skipped or cannot be made, but not by those that wait: a setup with
  // one restored and two waiting pages still loads as complete.
  bool lComplete = true;
  for (StoredPage& rPage : lPages) {
    // Must come before the pair test, which dereferences both pointers.
    if (!rPage.first || !rPage.second) {
      KVO_LOG(10, L"Error: a page of " << pPath << L" has no signal or no view, it is skipped!");
      lProblem(Problem::Damaged);
      lComplete = false;
      continue;
    }
    // Keeps a damaged or edited file from joining a signal to a view that it cannot serve.
    if (!isAnalysisPair(rPage.first.get(), rPage.second.get())) {
      KVO_LOG(10, L"Error: the page " << rPage.second->getId() << L" of " << pPath
                                      << L" pairs a signal with a view of another kind, it is skipped!");
      lProblem(Problem::Damaged);
      lComplete = false;
      continue;
    }
    // The link between a page and its device is the serial number in the caption; a page without
    // one could never be matched, so it is not kept waiting either.
    const std::wstring lSerialNumber = serialNumberOf(rPage.second->getId());
    if (lSerialNumber.empty()) {
      KVO_LOG(10, L"Error: the page " << rPage.second->getId() << L" of " << pPath
                                      << L" names no serial number, it is skipped!");
      rReport.mUnrestored.push_back(rPage.second->getId());
      lProblem(Problem::UnnamedPage);
      lComplete = false;
      continue;
    }
    boost::shared_ptr<SensorDeviceWrapper> lWrapper;
    if (lMap) {
      for (const SensorDevices::value_type& rEntry : *lMap) {
        // Entries without a wrapper or a device are passed over before the serial number is read.
        if (rEntry.first && rEntry.first->getSensorDevice() &&
            rEntry.first->getSensorDevice()->getSerialNumber() == lSerialNumber) {
          lWrapper = rEntry.first;
          break;
        }
      }
    }
    // A wrapper found above has a device, so only the wrapper needs a null test here. A device
    // that is attached but not valid is treated like a missing one.
    if (!lWrapper || !lWrapper->getSensorDevice()->isValid()) {
      KVO_LOG(10, L"The page " << rPage.second->getId() << L" of " << pPath << L" names the device "
                               << lSerialNumber << L", which is " << (lWrapper ? L"not valid" : L"not attached")
                               << L"; it is not made.");
      // A waiting page is listed as not restored and, if the load goes ahead, also as kept.
      rReport.mUnrestored.push_back(rPage.second->getId());
      lWaiting.push_back(rPage);
      continue;
    }
    lBound.emplace_back(&rPage, lWrapper);
  }
  // With no page bound, loading goes on only if some page can wait and no page is open. A setup
  // that holds no pages at all passes this test and simply closes the open ones.
  if (!lPages.empty() && lBound.empty() && (lWaiting.empty() || hasOpenPages(lMap))) {
    KVO_LOG(10, L"Error: no page of the measurement setup " << pPath
                                                            << L" has its device; the pages stay as they were.");
    lProblem(Problem::NoDevice);
    return false;
  }

  if (lMap) {
    // The wrappers are copied first, so that changes to the map while pages are destroyed cannot
    // invalidate the loop's iterators.
    std::vector<boost::shared_ptr<SensorDeviceWrapper>> lWrappers;
    for (const SensorDevices::value_type& rEntry : *lMap) lWrappers.push_back(rEntry.first);
    for (const boost::shared_ptr<SensorDeviceWrapper>& rWrapper : lWrappers) destroyAllSignalViewDevice(rWrapper);
  }
  // Replaces the former list, so pages still waiting from an earlier load are dropped. It happens
  // after the last early return, which leaves that list intact when a load is refused.
  mKeptPages = lWaiting;
  for (const StoredPage& rPage : mKeptPages) {
    KVO_LOG(10, L"The page " << rPage.second->getId() << L" is kept until its device is attached.");
    rReport.mKept.push_back(rPage.second->getId());
  }
  for (const auto& rBound : lBound) {
    StoredPage& rPage = *rBound.first;
    // Taken before setId overwrites it, so that a failure is reported under the caption the file
    // holds.
    const std::wstring lStoredId = rPage.second->getId();
    // The caption is built anew from the signal's type and the device's present label, so it may
    // differ from the stored one.
    rPage.second->setId(computePageTitle(signalwrapper2signaltype(rPage.first.get())) + L"(" +
                        kvo::getSensorDeviceLabel(rBound.second->getSensorDevice().get()) + L")");
    // A page that fails does not stop the others, since the former pages are already gone and the
    // rest can still be restored.
    if (!createSignalViewDevice(rPage.first, rPage.second, rBound.second)) {
      KVO_LOG(10, L"Error: the page " << rPage.second->getId() << L" of " << pPath << L" could not be made!");
      rReport.mUnrestored.push_back(lStoredId);
      lProblem(Problem::PageNotMade);
      lComplete = false;
    } else {
      KVO_LOG(10, L"The page " << rPage.second->getId() << L" of " << pPath << L" is restored.");
    }
  }
  return lComplete;
}
