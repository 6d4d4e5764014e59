// The program qmanalyzer in processes of its own: each start-up exit, the
// single-instance lock, the language file and choice, the log's level and
// identity entries, closing (question, SIGTERM) and a crash.
#include "recordings.h"
#include "runsupport.h"

#include "rizazureva/testsupport/support_network.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/algorithm/string/replace.hpp>
#include <boost/filesystem.hpp>
#include <boost/regex.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>
#include <set>
#include <string>
#include <vector>

namespace {

using runtest::makePageOnEachDevice;
using runtest::ProgramRun;
using runtest::storedPageIds;
using testing::HasSubstr;
using testing::Not;

// wxICON_EXCLAMATION 0x100, wxICON_ERROR 0x200, wxICON_QUESTION 0x400, wxICON_INFORMATION 0x800.
const long sIconMask = 0xF00;

const char* const sDriverText =
    "The Quillmeter USB driver has not been activated yet! Please, install the USB driver which is included in the "
    "application setup, and then connect the Quillmeter to an USB port of the computer to activate the driver.\\n "
    "QMAnalyzer will be terminated now.";

// Runs that stop in OnInit: one box, no parent, nothing of the settings written.
struct ExitCase {
  const char* mName;
  const char* mCaption;
  const char* mText;
  long mIcon;
};

class StartupExit : public testing::TestWithParam<ExitCase> {};

TEST_P(StartupExit, OneBoxWithoutParentAndNoSettingsWritten) {
  const ExitCase& rCase = GetParam();
  const std::string lName = rCase.mName;
  ProgramRun lRun(lName, lName == "no-resources" ? std::set<std::string>{"dialogs"} : std::set<std::string>{});
  lRun.writeLanguageFile("english_us");
  if (lName == "no-driver") lRun.setEnvironment("LD_LIBRARY_PATH", lRun.home());
  if (lName == "wrong-ibpp") lRun.setEnvironment("KVO_IBPP_CLIENT_VERSION", "0x02050000");
  lRun.start();
  EXPECT_EQ(lRun.wait(), 255);
  const auto lBoxes = lRun.calls("box");
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0][1], rCase.mCaption);
  EXPECT_EQ(lBoxes[0][2], rCase.mText);
  EXPECT_EQ(std::stol(lBoxes[0][3]) & sIconMask, rCase.mIcon);
  EXPECT_EQ(lBoxes[0][4], "-");
  EXPECT_FALSE(lRun.hasUserFile("global.xml"));
  // The frame comes later than any of these exits.
  EXPECT_THAT(lRun.debugLog(), Not(HasSubstr("name:QMAnalyzer")));
}

INSTANTIATE_TEST_SUITE_P(
    Exits, StartupExit,
    testing::Values(ExitCase{"no-driver", "Warning, USB device not activated!", sDriverText, 0x100},
                    ExitCase{"no-resources", "Fatal Error!",
                             "Cannot load dialogs/dialogs_unicode.xml. The application cannot start!", 0x200},
                    ExitCase{"wrong-ibpp", "Error", "Wrong IBPP version.", 0x200}),
    [](const testing::TestParamInfo<ExitCase>& rInfo) {
      std::string lName = rInfo.param.mName;
      for (char& c : lName) c = c == '-' ? '_' : c;
      return lName;
    });

TEST(SingleInstance, SecondStartOfTheSameUserEndsAndTheFirstRunsOn) {
  ProgramRun lFirst("instance-first");
  lFirst.writeLanguageFile("english_us");
  lFirst.start();
  ASSERT_TRUE(lFirst.waitForWindow()) << lFirst.output();

  ProgramRun lSecond("instance-second");
  lSecond.shareHomeWith(lFirst);
  lSecond.start();
  EXPECT_EQ(lSecond.wait(), 255);
  const auto lBoxes = lSecond.calls("box");
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0][1], "Error");
  EXPECT_EQ(lBoxes[0][2],
            "QMAnalyzer is already running. It is possible to run only one instance of QMAnalyzer at a time.\\n"
            "Please close any other instance of the program before trying to start it.");
  EXPECT_EQ(lBoxes[0][4], "-");
  EXPECT_TRUE(lFirst.isRunning());
  // The lock file is in the runtime folder, none in the home folder.
  const auto lStartsWith = [](const std::string& pFolder, const std::string& pPrefix) {
    for (const auto& rEntry : boost::filesystem::directory_iterator(pFolder))
      if (rEntry.path().filename().string().rfind(pPrefix, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(lStartsWith(lFirst.runtimeFolder(), "QMAnalyzer"));
  EXPECT_FALSE(lStartsWith(lFirst.home(), "QMAnalyzer"));

  // Another user (another HOME) is not locked out.
  ProgramRun lOther("instance-other-home");
  lOther.writeLanguageFile("english_us");
  lOther.start();
  EXPECT_TRUE(lOther.waitForWindow());
  EXPECT_TRUE(lOther.calls("box").empty());

  // The end of the session: SIGTERM closes without a question and saves.
  lFirst.terminate();
  lOther.terminate();
  EXPECT_EQ(lFirst.wait(), 0);
  EXPECT_EQ(lOther.wait(), 0);
  EXPECT_TRUE(lFirst.calls("box").empty());
  const std::string lSettings = lFirst.readUserFile("global.xml");
  EXPECT_THAT(lSettings, HasSubstr("MainWindowSizePosition"));
  EXPECT_THAT(lSettings, HasSubstr("MainFrameAUIPerspective"));
  EXPECT_THAT(lSettings, HasSubstr("InitialMainFrameAUIPerspective"));
  EXPECT_TRUE(lFirst.hasUserFile("lastusedperspective"));
  const std::string lLog = lFirst.debugLog();
  EXPECT_THAT(lLog, HasSubstr("Global setting saved."));
}

// Setups that once ended every start-up (a jump through the archive's class
// table at a negative index; a caption whose conversion never ended) and a
// cut one: each is kept as "lastusedperspective.bak", the warning comes and
// the window, and closing writes a sound setup in its place.
TEST(LastUsedSetup, ADamagedOneIsKeptWarnsAndTheWindowComes) {
  const std::string lHeader =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
      "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n"
      "<SensorDeviceCount>1</SensorDeviceCount>\n";
  const struct {
    const char* mName;
    std::string mText;
  } sCases[] = {
      {"cut", "<?xml version=\"1.0\"?>\n<boost_serialization>broken"},
      {"negative-class", lHeader +
                             "<SignalWrapper class_id=\"12\" tracking_level=\"0\" version=\"1\">"
                             "<px class_id=\"-9\"></px></SignalWrapper>\n"
                             "<ViewWrapper class_id=\"13\" tracking_level=\"0\" version=\"1\">"
                             "<px class_id=\"-1\"></px></ViewWrapper>\n</boost_serialization>\n"},
      {"nul-caption", lHeader +
                          "<SignalWrapper class_id=\"12\" tracking_level=\"0\" version=\"1\">"
                          "<px class_id=\"-1\"></px></SignalWrapper>\n"
                          "<ViewWrapper class_id=\"14\" tracking_level=\"0\" version=\"1\">\n"
                          "<px class_id=\"7\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n"
                          "<ViewWrapper class_id=\"15\" tracking_level=\"0\" version=\"0\"><Id>Axes(KV-S-" +
                          std::string(1, '\0') + "AAAAA1)</Id></ViewWrapper>\n</px>\n</ViewWrapper>\n"
                          "</boost_serialization>\n"},
  };
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mName);
    ProgramRun lRun(std::string("damaged-setup-") + rCase.mName);
    lRun.writeLanguageFile("english_us");
    lRun.writeUserFile("lastusedperspective", rCase.mText);
    lRun.answer("ok");
    lRun.start();
    ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
    // The box comes once the frame is placed on the screen.
    ASSERT_TRUE(lRun.waitForCalls("box"));
    const auto lBoxes = lRun.calls("box");
    ASSERT_EQ(lBoxes.size(), 1u);
    EXPECT_EQ(lBoxes[0][1], "Warning");
    // The cause in a sentence and the kept copy (the transcript writes a line break as "\n").
    EXPECT_EQ(lBoxes[0][2],
              "Could not load the last used measurement setup. The file is damaged or is not a measurement "
              "setup.\\n\\nThe setup as it was is kept in '" +
                  lRun.userFolder() + "/lastusedperspective.bak'.");
    EXPECT_EQ(std::stol(lBoxes[0][3]) & sIconMask, 0x100);
    EXPECT_EQ(lBoxes[0][4], "frame");
    lRun.terminate();
    EXPECT_EQ(lRun.wait(), 0);
    EXPECT_EQ(lRun.readUserFile("lastusedperspective.bak"), rCase.mText);
    EXPECT_THAT(lRun.readUserFile("lastusedperspective"), HasSubstr("<SensorDeviceCount>"));
    EXPECT_NE(lRun.readUserFile("lastusedperspective"), rCase.mText);
  }
}

TEST(ModelsDatabase, AMissingOneWarnsOnceAndTheProgramStarts) {
  ProgramRun lRun("no-database", {"qmeditordb.fdb"});
  lRun.writeLanguageFile("english_us");
  lRun.answer("ok");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  const auto lBoxes = lRun.calls("box");
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0][1], "Warning");
  EXPECT_EQ(lBoxes[0][2], "The models database could not be opened. The editor is disabled.");
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0);
  EXPECT_THAT(lRun.debugLog(), HasSubstr("the models database cannot be opened"));
}

// Without the shipped database nothing can take a damaged one's place: it is
// kept all the same, and the box of the disabled editor names the copy.
TEST(ModelsDatabase, ADamagedOneWithoutTheShippedOneIsKeptAndNamed) {
  ProgramRun lRun("damaged-database-unshipped", {"qmeditordb.fdb"});
  lRun.writeLanguageFile("english_us");
  lRun.writeUserFile("qmeditordb.fdb", std::string(70000, '\x5a'));
  lRun.answer("ok");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  const auto lBoxes = lRun.calls("box");
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0][2], "The models database could not be opened. The editor is disabled. The damaged file is kept "
                          "as \"" + lRun.userFolder() + "/qmeditordb.fdb.bak\".");
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0);
  EXPECT_EQ(lRun.readUserFile("qmeditordb.fdb.bak"), std::string(70000, '\x5a'));
  EXPECT_FALSE(lRun.hasUserFile("qmeditordb.fdb"));
}

// Runs a command (no shell) and answers its exit status.
int runCommand(std::vector<std::string> pArguments) {
  std::vector<char*> lArgv;
  for (std::string& rText : pArguments) lArgv.push_back(&rText[0]);
  lArgv.push_back(nullptr);
  const pid_t lPid = ::fork();
  if (lPid == 0) {
    ::execv(lArgv[0], lArgv.data());
    ::_exit(127);
  }
  int lStatus = 0;
  ::waitpid(lPid, &lStatus, 0);
  return WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
}

std::string readText(const std::string& pPath) {
  std::ifstream lIn(pPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
}

// A database cut short, emptied or overwritten: the box names the kept copy
// (the damaged bytes), the editor works on the shipped database that took
// its place, and the next start shows no box.
TEST(ModelsDatabase, ADamagedOneIsKeptTheEditorWorksAndTheNextStartIsQuiet) {
  const std::string lShipped = readText(std::string(KVO_WORKDIR) + "/qmeditordb.fdb");
  ASSERT_GT(lShipped.size(), 65536u);
  const struct {
    const char* mName;
    std::string mBytes;
  } sCases[] = {{"truncated", lShipped.substr(0, 65536)}, {"empty", ""}, {"garbage", std::string(70000, '\x5a')}};
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mName);
    ProgramRun lRun(std::string("damaged-database-") + rCase.mName);
    lRun.writeLanguageFile("english_us");
    lRun.writeUserFile("qmeditordb.fdb", rCase.mBytes);
    lRun.answer("ok");
    lRun.start();
    ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
    const std::string lFile = lRun.userFolder() + "/qmeditordb.fdb";
    const auto lBoxes = lRun.calls("box");
    ASSERT_EQ(lBoxes.size(), 1u);
    EXPECT_EQ(lBoxes[0][1], "Warning");
    EXPECT_EQ(lBoxes[0][2], "The models database \"" + lFile + "\" was damaged and could not be opened. It is kept "
                            "as \"" + lFile + ".bak\"; the editor goes on with a new, empty models database.");
    lRun.terminate();
    EXPECT_EQ(lRun.wait(), 0);
    EXPECT_EQ(lRun.readUserFile("qmeditordb.fdb.bak"), rCase.mBytes);
    EXPECT_EQ(lRun.readUserFile("qmeditordb.fdb").size(), lShipped.size());
    // View > QMEditor (Beta) is disabled only with the editor.
    EXPECT_THAT(lRun.debugLog(), Not(HasSubstr("the editor is disabled")));

    ProgramRun lNext(std::string("damaged-database-next-") + rCase.mName);
    lNext.shareHomeWith(lRun);
    lNext.start();
    ASSERT_TRUE(lNext.waitForWindow()) << lNext.output();
    lNext.terminate();
    EXPECT_EQ(lNext.wait(), 0);
    EXPECT_TRUE(lNext.calls("box").empty());
    EXPECT_THAT(lNext.debugLog(), Not(HasSubstr("cannot open the models database")));
  }
}

TEST(Install, TheInstalledProgramStartsInTheFolderOfItsDesktopEntry) {
  namespace fs = boost::filesystem;
  const std::string lPrefix = (fs::current_path() / "install-prefix").string();
  const std::string lShare = lPrefix + "/share/qmanalyzer";
  // A previous run left the folder read-only.
  if (fs::exists(lShare)) fs::permissions(lShare, fs::add_perms | fs::owner_write);
  fs::remove_all(lPrefix);
  ASSERT_EQ(runCommand({KVO_CMAKE_COMMAND, "--install", KVO_BINARY_DIR, "--prefix", lPrefix, "--component",
                        "qmanalyzer"}),
            0);
  for (const char* lFile : {"/dialogs/dialogs_unicode.xml", "/data/logo_corvane_toolbar.png",
                            "/de/de/LC_MESSAGES/qmanalyzer_de.mo", "/de/de/LC_MESSAGES/de.mo", "/qmeditordb.fdb"}) {
    EXPECT_TRUE(fs::is_regular_file(lShare + lFile)) << lFile;
  }
  for (const char* lSize : {"16x16", "32x32", "48x48"}) {
    EXPECT_TRUE(fs::is_regular_file(lPrefix + "/share/icons/hicolor/" + lSize + "/apps/qmanalyzer.png")) << lSize;
  }
  const std::string lEntry = readText(lPrefix + "/share/applications/qmanalyzer.desktop");
  EXPECT_THAT(lEntry, HasSubstr("\nExec=\"" + lPrefix + "/bin/qmanalyzer\"\n"));
  EXPECT_THAT(lEntry, HasSubstr("\nPath=" + lShare + "\n"));
  EXPECT_THAT(lEntry, HasSubstr("\nIcon=qmanalyzer\n"));

  // A user who is not root cannot write into the installed folder: the log
  // goes into the user data folder.
  fs::permissions(lShare, fs::remove_perms | fs::owner_write | fs::group_write | fs::others_write);
  ProgramRun lRun("installed");
  lRun.setProgram(lPrefix + "/bin/qmanalyzer", lShare);
  lRun.withoutPermissionOverride();
  lRun.writeLanguageFile("english_us");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  EXPECT_TRUE(lRun.calls("box").empty());
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0);
  EXPECT_FALSE(fs::exists(lShare + "/debug.txt"));
  const std::string lLog = lRun.readUserFile("debug.txt");
  EXPECT_THAT(lLog, HasSubstr("debug level:10"));
  EXPECT_THAT(lLog, HasSubstr("' message: name:QMAnalyzer  ver:1.5.6923.0'"));
  fs::permissions(lShare, fs::add_perms | fs::owner_write);
}

TEST(SettingsFile, AFailedSaveIsLoggedAsSuch) {
  ProgramRun lRun("settings-unwritable");
  lRun.writeLanguageFile("english_us");
  // A folder where the settings file belongs: it can be neither read nor written.
  boost::filesystem::create_directories(lRun.userFolder() + "/global.xml");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0);
  const std::string lLog = lRun.debugLog();
  EXPECT_THAT(lLog, HasSubstr("Error: the global settings could not be saved"));
  EXPECT_THAT(lLog, Not(HasSubstr("Global setting saved.")));
}

// The demo devices of scripts/run for pRun, the Wi-Fi module moved to an
// address and a discovery port free at this run.
void useDemoDevices(ProgramRun& rRun, const std::string& pAddress, int pDiscoveryPort = nettest::freeUdpPort()) {
  const std::string lDevices = rRun.home() + "/demo-devices.ini";
  {
    std::ifstream lIn(KVO_DEMO_DEVICES);
    std::ofstream lOut(lDevices);
    std::string lLine;
    while (std::getline(lIn, lLine)) {
      if (lLine.rfind("address = ", 0) == 0) lLine = "address = " + pAddress;
      if (lLine.rfind("discovery_port = ", 0) == 0) lLine = "discovery_port = " + std::to_string(pDiscoveryPort);
      lOut << lLine << '\n';
    }
  }
  rRun.setEnvironment("QM_SIM_DEVICES", lDevices);
  rRun.setEnvironment("QM_DISCOVERY_TARGET", "127.0.0.1:" + std::to_string(pDiscoveryPort));
}

// The first start on the demo devices: the language choice is the only dialog.
TEST(DemoDevices, FirstStartAsksTheLanguageAndNothingElse) {
  ProgramRun lRun("demo-first-start");
  useDemoDevices(lRun, nettest::freeModuleAddress());
  lRun.answer("choice 1");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0);
  EXPECT_EQ(lRun.calls("choice").size(), 1u);
  EXPECT_TRUE(lRun.calls("box").empty());
  EXPECT_EQ(lRun.readUserFile("language.txt"), "english_us");
  const std::string lLog = lRun.debugLog();
  for (const char* lSerial : {"KV-S-DEMO01", "KV-S-DEMO02", "KV-S-DEMO03"}) EXPECT_THAT(lLog, HasSubstr(lSerial));
}

// A Wi-Fi module of the device file that cannot listen (another program
// holds its address and port) ends the run at once with the simulator's
// message, instead of a program that talks to the other program's module
// or waits for one.
TEST(DemoDevices, AModuleThatCannotListenEndsTheRunAtOnceWithTheMessage) {
  const std::string lAddress = nettest::freeModuleAddress();
  ASSERT_FALSE(lAddress.empty());
  const int lOther = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in lBind = nettest::loopback(lAddress.c_str(), 10002);
  ASSERT_EQ(0, ::bind(lOther, reinterpret_cast<sockaddr*>(&lBind), sizeof(lBind)));
  ASSERT_EQ(0, ::listen(lOther, 1));
  ProgramRun lRun("module-cannot-listen");
  useDemoDevices(lRun, lAddress);
  lRun.setEnvironment("QM_SIM_STRICT", "1");
  lRun.writeLanguageFile("english_us");
  lRun.start();
  EXPECT_EQ(lRun.wait(10000), 1) << lRun.output();
  EXPECT_THAT(lRun.output(), HasSubstr("qmsim: section [wifi-module]: cannot listen on " + lAddress + ":10002"));
  ::close(lOther);
}

void pause(int pMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(pMilliseconds)); }

// The values of a stored setup, "element=text" of every element that holds
// text, whatever the order of the devices (the archive's object and class
// numbers follow that order and are left out).
std::multiset<std::string> storedValues(const std::string& pSetup) {
  static const boost::regex sLeaf("<([A-Za-z_][A-Za-z0-9_.]*)[^>]*>([^<]*)</\\1>");
  std::multiset<std::string> lValues;
  for (boost::sregex_iterator lIt(pSetup.begin(), pSetup.end(), sLeaf), lEnd; lIt != lEnd; ++lIt)
    lValues.insert((*lIt)[1].str() + "=" + (*lIt)[2].str());
  return lValues;
}

// The values one stored setup holds beyond another ("-" first's, "+" second's).
std::string valuesBeyond(const std::multiset<std::string>& pFirst, const std::multiset<std::string>& pSecond) {
  std::vector<std::string> lOnlyFirst, lOnlySecond;
  std::set_difference(pFirst.begin(), pFirst.end(), pSecond.begin(), pSecond.end(), std::back_inserter(lOnlyFirst));
  std::set_difference(pSecond.begin(), pSecond.end(), pFirst.begin(), pFirst.end(), std::back_inserter(lOnlySecond));
  std::string lText;
  for (const std::string& rValue : lOnlyFirst) lText += "- " + rValue + "\n";
  for (const std::string& rValue : lOnlySecond) lText += "+ " + rValue + "\n";
  return lText;
}


// A page on each demo device made through New Analysis (its keys, as a user
// types them), closed with Yes; the next start brings the same pages back
// with their settings, so the setup it writes at its close holds the same.
TEST(DemoDevices, APageOnEachComesBackAfterARestart) {
  ProgramRun lFirst("demo-setup-first");
  // The module keeps its address (its device's path) for the second start.
  const std::string lModuleAddress = nettest::freeModuleAddress();
  useDemoDevices(lFirst, lModuleAddress);
  lFirst.writeLanguageFile("english_us");
  lFirst.answer("yes");
  lFirst.start();
  ASSERT_TRUE(lFirst.waitForWindow()) << lFirst.output();
  ASSERT_NO_FATAL_FAILURE(makePageOnEachDevice(lFirst, 3));
  // The frame and its panes follow the new pages' needs: closed once settled.
  ASSERT_TRUE(lFirst.waitForSteadyWindow());
  ASSERT_TRUE(lFirst.closeWindow());
  ASSERT_EQ(lFirst.wait(), 0) << lFirst.output();
  const std::string lSaved = lFirst.readUserFile("lastusedperspective");
  const std::vector<std::string> lPages = storedPageIds(lSaved);
  ASSERT_EQ(3u, lPages.size()) << lSaved;
  for (const char* lSerial : {"KV-S-DEMO01", "KV-S-DEMO02", "KV-S-DEMO03"}) {
    EXPECT_EQ(1, std::count_if(lPages.begin(), lPages.end(),
                               [&](const std::string& rId) { return rId.find(lSerial) != std::string::npos; }))
        << lSerial;
  }

  ProgramRun lSecond("demo-setup-second");
  lSecond.shareHomeWith(lFirst);
  useDemoDevices(lSecond, lModuleAddress);
  lSecond.answer("yes");
  lSecond.start();
  ASSERT_TRUE(lSecond.waitForWindow()) << lSecond.output();
  // The viewports follow their canvases' sizes: the close waits until the
  // start's layout has settled, as the first run's pages had.
  ASSERT_TRUE(lSecond.waitForSteadyWindow());
  ASSERT_TRUE(lSecond.closeWindow());
  ASSERT_EQ(lSecond.wait(), 0) << lSecond.output();
  const auto lBoxes = lSecond.calls("box");
  ASSERT_EQ(1u, lBoxes.size()) << "only the question at the close";
  EXPECT_EQ(lBoxes[0][2], "Do you really want to exit?");
  const std::string lSavedAgain = lSecond.readUserFile("lastusedperspective");
  EXPECT_EQ(3u, storedPageIds(lSavedAgain).size());
  EXPECT_TRUE(storedValues(lSaved) == storedValues(lSavedAgain))
      << valuesBeyond(storedValues(lSaved), storedValues(lSavedAgain));
}

// Two USB sensors of the serial numbers' form; pSecond false leaves the
// second one unplugged.
std::string twoSensors(bool pSecond) {
  std::string lFile =
      "[first]\nftdi_serial = QMKEEP01\nserial_number = KV-S-KEEP01\nfirmware_part_number = 73864185\n"
      "version = V3.3\n\n";
  if (pSecond)
    lFile += "[second]\nftdi_serial = QMKEEP02\nserial_number = KV-S-KEEP02\nfirmware_part_number = 73864209\n"
             "version = V3.3\n";
  return lFile;
}

int countOf(const std::string& pText, const std::string& pPart) {
  int lCount = 0;
  for (std::size_t lAt = pText.find(pPart); lAt != std::string::npos; lAt = pText.find(pPart, lAt + 1)) ++lCount;
  return lCount;
}

// How many of the ids name the serial number.
long countNaming(const std::vector<std::string>& pIds, const std::string& pSerial) {
  return std::count_if(pIds.begin(), pIds.end(),
                       [&](const std::string& rId) { return rId.find(pSerial) != std::string::npos; });
}

// A page on each of two sensors; a start with the second unplugged names its
// page and the copy of the setup, and its close keeps the page; the next
// start with both sensors brings both pages back.
TEST(LastUsedSetup, APageOfAnUnpluggedSensorComesBackWithIt) {
  ProgramRun lFirst("keep-absent-first");
  lFirst.writeDeviceFile(twoSensors(true));
  lFirst.writeLanguageFile("english_us");
  lFirst.answer("yes");
  lFirst.start();
  ASSERT_TRUE(lFirst.waitForWindow()) << lFirst.output();
  ASSERT_NO_FATAL_FAILURE(makePageOnEachDevice(lFirst, 2));
  ASSERT_TRUE(lFirst.closeWindow());
  ASSERT_EQ(lFirst.wait(), 0) << lFirst.output();
  const std::string lSaved = lFirst.readUserFile("lastusedperspective");
  const std::vector<std::string> lPages = storedPageIds(lSaved);
  ASSERT_EQ(2u, lPages.size()) << lSaved;
  ASSERT_EQ(1, countNaming(lPages, "KV-S-KEEP01")) << lSaved;
  ASSERT_EQ(1, countNaming(lPages, "KV-S-KEEP02")) << lSaved;
  // The captions as the user reads them.
  std::vector<std::string> lCaptions;
  for (const std::string& rId : lPages) lCaptions.push_back(boost::algorithm::replace_all_copy(rId, "&amp;", "&"));
  const std::string lAbsentPage = lCaptions[countNaming({lCaptions[0]}, "KV-S-KEEP02") ? 0 : 1];

  ProgramRun lSecond("keep-absent-second");
  lSecond.shareHomeWith(lFirst);
  lSecond.writeDeviceFile(twoSensors(false));
  lSecond.answer("ok");
  lSecond.answer("yes");
  lSecond.start();
  ASSERT_TRUE(lSecond.waitForWindow()) << lSecond.output();
  ASSERT_TRUE(lSecond.waitForCalls("box"));
  ASSERT_TRUE(lSecond.closeWindow());
  ASSERT_EQ(lSecond.wait(), 0) << lSecond.output();
  auto lBoxes = lSecond.calls("box");
  ASSERT_EQ(2u, lBoxes.size());
  EXPECT_EQ("Warning", lBoxes[0][1]);
  EXPECT_THAT(lBoxes[0][2], HasSubstr("not restored because their sensor is not connected"));
  EXPECT_THAT(lBoxes[0][2], HasSubstr("\\n" + lAbsentPage));
  EXPECT_THAT(lBoxes[0][2], HasSubstr(lSecond.userFolder() + "/lastusedperspective.bak"));
  EXPECT_EQ("frame", lBoxes[0][4]);
  EXPECT_EQ(lSaved, lSecond.readUserFile("lastusedperspective.bak"));
  const std::string lSavedAgain = lSecond.readUserFile("lastusedperspective");
  const std::vector<std::string> lPagesAgain = storedPageIds(lSavedAgain);
  EXPECT_EQ(1, countNaming(lPagesAgain, "KV-S-KEEP01")) << lSavedAgain;
  EXPECT_EQ(1, countNaming(lPagesAgain, "KV-S-KEEP02")) << lSavedAgain;

  ProgramRun lThird("keep-absent-third");
  lThird.shareHomeWith(lFirst);
  lThird.writeDeviceFile(twoSensors(true));
  lThird.answer("yes");
  lThird.start();
  ASSERT_TRUE(lThird.waitForWindow()) << lThird.output();
  ASSERT_TRUE(lThird.closeWindow());
  ASSERT_EQ(lThird.wait(), 0) << lThird.output();
  lBoxes = lThird.calls("box");
  ASSERT_EQ(1u, lBoxes.size()) << "only the question at the close";
  EXPECT_EQ("Do you really want to exit?", lBoxes[0][2]);
  const std::string lLog = lThird.debugLog();
  for (const std::string& rPage : lCaptions) EXPECT_THAT(lLog, HasSubstr("The page " + rPage + " of ")) << rPage;
  EXPECT_EQ(2, countOf(lLog, " is restored.")) << lLog;
  EXPECT_EQ(0, countOf(lLog, " is kept until its device is attached.")) << lLog;
  EXPECT_EQ(lPages.size(), storedPageIds(lThird.readUserFile("lastusedperspective")).size());
}

TEST(Closing, NoKeepsTheProgramAndYesSavesAndEndsWithZero) {
  ProgramRun lRun("close-question");
  lRun.writeLanguageFile("english_us");
  lRun.answer("no");
  lRun.answer("yes");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  ASSERT_TRUE(lRun.closeWindow());
  pause(1500);
  EXPECT_TRUE(lRun.isRunning());
  auto lBoxes = lRun.calls("box");
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0][1], "QMAnalyzer");
  EXPECT_EQ(lBoxes[0][2], "Do you really want to exit?");
  EXPECT_EQ(lBoxes[0][4], "frame");
  EXPECT_FALSE(lRun.hasUserFile("global.xml"));
  EXPECT_FALSE(lRun.hasUserFile("lastusedperspective"));

  ASSERT_TRUE(lRun.closeWindow());
  EXPECT_EQ(lRun.wait(), 0);
  lBoxes = lRun.calls("box");
  ASSERT_EQ(lBoxes.size(), 2u);
  EXPECT_EQ(lBoxes[1][5], "yes");
  EXPECT_TRUE(lRun.hasUserFile("lastusedperspective"));
  const std::string lSettings = lRun.readUserFile("global.xml");
  EXPECT_THAT(lSettings, HasSubstr("MainWindowSizePosition"));
  EXPECT_THAT(lSettings, HasSubstr("MainFrameAUIPerspective"));
}

// The close stops the frame's tool bar and device tree from following the
// project; their windows then go without leaving it a second time.
TEST(Closing, EachObserverLeavesTheProjectOnce) {
  ProgramRun lRun("close-observers");
  lRun.writeLanguageFile("english_us");
  lRun.answer("yes");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  ASSERT_TRUE(lRun.closeWindow());
  EXPECT_EQ(lRun.wait(), 0) << lRun.output();
  const std::string lLog = lRun.debugLog();
  EXPECT_NE(lLog.find("Global setting saved."), std::string::npos);
  EXPECT_EQ(lLog.find("Tryed to remove an observer"), std::string::npos)
      << lLog.substr(lLog.find("AnalyzerFrame::onCloseFrame"));
}

// A recording opened from the View menu's accelerator (the file chooser
// answered by the script) leaves a strip view docked and a file device: both
// go at the close without harm, and the settings are written.
TEST(Closing, AfterARecordingWasLoadedYesSavesAndEndsWithZero) {
  apptest::RecordingFolder lFolder;
  const std::wstring lRecording = lFolder.recording("walk.qma", "73864185", "QM0000777");
  ProgramRun lRun("close-after-recording");
  lRun.writeLanguageFile("english_us");
  lRun.answer("file " + boost::filesystem::path(lRecording).string());
  lRun.answer("yes");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  ASSERT_TRUE(lRun.pressKeys({"ctrl+f"}));
  for (int i = 0; i < 100 && lRun.calls("file").empty(); ++i) pause(50);
  // The strip view docks and its preview starts.
  pause(1500);
  const auto lFiles = lRun.calls("file");
  ASSERT_EQ(lFiles.size(), 1u);
  EXPECT_EQ(lFiles[0][1], "Select the acquisition file");
  EXPECT_TRUE(lRun.calls("box").empty());
  ASSERT_TRUE(lRun.closeWindow());
  EXPECT_EQ(lRun.wait(), 0) << lRun.output();
  const auto lBoxes = lRun.calls("box");
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0][2], "Do you really want to exit?");
  EXPECT_EQ(lBoxes[0][5], "yes");
  const std::string lSettings = lRun.readUserFile("global.xml");
  EXPECT_THAT(lSettings, HasSubstr("MainFrameAUIPerspective"));
  // The folder of the recording is remembered.
  EXPECT_THAT(lSettings, HasSubstr(boost::filesystem::path(lRecording).parent_path().filename().string()));
  EXPECT_THAT(lRun.debugLog(), HasSubstr("Global setting saved."));
}

// The session's end while the exit question is up: the box ends and the
// forced close saves.
TEST(Closing, SigtermWhileABoxIsUpEndsTheBoxAndCloses) {
  ProgramRun lRun("close-sigterm-box");
  lRun.writeLanguageFile("english_us");
  lRun.answer("show");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  ASSERT_TRUE(lRun.closeWindow());
  ASSERT_TRUE(lRun.waitForCalls("box"));
  ASSERT_EQ(lRun.calls("box").size(), 1u);
  ASSERT_TRUE(lRun.waitForWindow(10000, "QMAnalyzer")) << "the box is never mapped";
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0) << lRun.output();
  EXPECT_THAT(lRun.readUserFile("global.xml"), HasSubstr("MainWindowSizePosition"));
  EXPECT_TRUE(lRun.hasUserFile("lastusedperspective"));
}

// The start-up's warning about a missing models database: SIGTERM ends the
// box, the start-up goes on to its end and the program closes (the engine's
// own handler, set at the attach, came before the program's).
TEST(Closing, SigtermWhileTheStartupWarningIsUpEndsTheBoxAndCloses) {
  ProgramRun lRun("close-sigterm-warning", {"qmeditordb.fdb"});
  lRun.writeLanguageFile("english_us");
  lRun.answer("show");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow(20000, "Warning")) << lRun.output();
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0) << lRun.output();
  const auto lBoxes = lRun.calls("box");
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0][2], "The models database could not be opened. The editor is disabled.");
  EXPECT_THAT(lRun.readUserFile("global.xml"), HasSubstr("MainWindowSizePosition"));
  EXPECT_TRUE(lRun.hasUserFile("lastusedperspective"));
}

TEST(Closing, SigtermWhileAFileChooserIsUpEndsItAndCloses) {
  ProgramRun lRun("close-sigterm-chooser");
  lRun.writeLanguageFile("english_us");
  lRun.answer("show");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  ASSERT_TRUE(lRun.pressKeys({"ctrl+f"}));
  ASSERT_TRUE(lRun.waitForWindow(10000, "Select the acquisition file")) << lRun.output();
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0) << lRun.output();
  EXPECT_TRUE(lRun.calls("box").empty());
  EXPECT_EQ(lRun.calls("file").size(), 1u);
  EXPECT_THAT(lRun.readUserFile("global.xml"), HasSubstr("MainWindowSizePosition"));
  EXPECT_TRUE(lRun.hasUserFile("lastusedperspective"));
  EXPECT_THAT(lRun.debugLog(), HasSubstr("' message: the models database is detached'"));
}

TEST(Crash, EndsWithStatus255WithoutABox) {
  ProgramRun lRun("crash");
  lRun.writeLanguageFile("english_us");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  lRun.sendSignal(SIGSEGV);
  EXPECT_EQ(lRun.wait(), 255);
  EXPECT_TRUE(lRun.calls("box").empty());
}

TEST(DebugLog, LevelAndIdentityEntries) {
  struct LevelCase {
    std::vector<std::string> mArguments;
    const char* mLevel;
    bool mLanguageEntries;
  };
  const LevelCase lCases[] = {{{}, "debug level:10", false},
                              {{"-dl", "0"}, "debug level:10", false},
                              {{"-dl", "15"}, "debug level:15", true}};
  for (const LevelCase& rCase : lCases) {
    ProgramRun lRun("log-level");
    lRun.writeLanguageFile("english_us");
    lRun.start(rCase.mArguments);
    ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
    lRun.terminate();
    ASSERT_EQ(lRun.wait(), 0);
    const std::string lLog = lRun.debugLog();
    EXPECT_THAT(lLog, HasSubstr(rCase.mLevel));
    EXPECT_THAT(lLog, HasSubstr("' message: name:QMAnalyzer  ver:1.5.6923.0'"));
    EXPECT_EQ(lLog.find("language=english_us") != std::string::npos, rCase.mLanguageEntries);
    EXPECT_EQ(lLog.find("lang set to en_us") != std::string::npos, rCase.mLanguageEntries);
    EXPECT_THAT(lLog, HasSubstr("Using global locale named "));
    // OnExit's exit mark is the last entry.
    EXPECT_TRUE(boost::regex_search(lLog, boost::regex("OnExit[^']*' message: >>'\\r?\\n\\z")));
  }
}

// The language file and the choice at the first start.
struct LanguageCase {
  const char* mName;
  const char* mFile;      // nullptr: no file
  const char* mAnswer;    // the choice's answer, nullptr: none expected
  const char* mFileAfter;
};

class LanguageStart : public testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageStart, FileAndChoice) {
  const LanguageCase& rCase = GetParam();
  ProgramRun lRun(std::string("language-") + rCase.mName);
  if (rCase.mFile) lRun.writeLanguageFile(rCase.mFile);
  if (rCase.mAnswer) lRun.answer(rCase.mAnswer);
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0);
  const auto lChoices = lRun.calls("choice");
  if (rCase.mAnswer) {
    ASSERT_EQ(lChoices.size(), 1u);
    EXPECT_EQ(lChoices[0][1], "Language");
    EXPECT_EQ(lChoices[0][2], "Please choose language:");
    EXPECT_EQ(lChoices[0][3], "German;English (U.S.)");
  } else {
    EXPECT_TRUE(lChoices.empty());
  }
  EXPECT_EQ(lRun.readUserFile("language.txt"), rCase.mFileAfter);
}

// The choice at the first start preselects the language of the user's locale.
TEST(LanguageChoice, PreselectsTheLocaleLanguage) {
  struct LocaleCase {
    const char* mAll;
    const char* mMessages;
    const char* mLang;
    const char* mPreselected;
  };
  const LocaleCase lCases[] = {{"", "", "de_DE.UTF-8", "0"},
                               {"", "", "en_US.UTF-8", "1"},
                               {"", "de_AT.UTF-8", "en_GB.UTF-8", "0"},
                               {"C.UTF-8", "", "de_DE.UTF-8", "1"},
                               {"", "", "", "1"}};
  for (const LocaleCase& rCase : lCases) {
    ProgramRun lRun("language-locale");
    lRun.setEnvironment("LC_ALL", rCase.mAll);
    lRun.setEnvironment("LC_MESSAGES", rCase.mMessages);
    lRun.setEnvironment("LANG", rCase.mLang);
    lRun.answer("choice 1");
    lRun.start();
    ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
    lRun.terminate();
    EXPECT_EQ(lRun.wait(), 0);
    const auto lChoices = lRun.calls("choice");
    ASSERT_EQ(lChoices.size(), 1u);
    ASSERT_EQ(lChoices[0].size(), 6u);
    EXPECT_EQ(lChoices[0][5], rCase.mPreselected) << rCase.mAll << "|" << rCase.mMessages << "|" << rCase.mLang;
  }
}

// The real choice box, at the first start and from File > Select language:
// it takes the keyboard and its list holds both entries (the run fails on
// any GTK complaint of the box).
TEST(LanguageChoice, TheRealBoxAtTheStartAndFromTheMenu) {
  ProgramRun lRun("language-shown");
  lRun.setEnvironment("LANG", "de_DE.UTF-8");  // German preselected
  lRun.answer("show");
  lRun.answer("show");
  lRun.answer("ok");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow(20000, "Language")) << lRun.output();
  ASSERT_TRUE(lRun.pressKeys({"Return"}, "Language"));
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  EXPECT_EQ(lRun.readUserFile("language.txt"), "german");
  // In German from here on.
  ASSERT_TRUE(lRun.pressKeys({"ctrl+l"}));
  ASSERT_TRUE(lRun.waitForWindow(10000, "Sprache")) << lRun.output();
  ASSERT_TRUE(lRun.pressKeys({"Down", "Return"}, "Sprache"));
  for (int i = 0; i < 50 && lRun.calls("box").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0) << lRun.output();
  EXPECT_EQ(lRun.readUserFile("language.txt"), "english_us");
  const auto lChoices = lRun.calls("choice");
  ASSERT_EQ(lChoices.size(), 2u);
  EXPECT_EQ(lChoices[0][4], "shown");
  EXPECT_EQ(lChoices[1][3], "Deutsch;Englisch (USA)");
  const auto lBoxes = lRun.calls("box");
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0][1], "Meldung");
}

// In English the box after the choice carries its caption "Message" (the
// toolkit's box leaves that one text off unless told).
TEST(LanguageChoice, TheBoxAfterTheChoiceHasItsTitle) {
  ProgramRun lRun("language-box-title");
  lRun.writeLanguageFile("english_us");
  lRun.answer("show");
  lRun.answer("show");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  ASSERT_TRUE(lRun.pressKeys({"ctrl+l"}));
  ASSERT_TRUE(lRun.waitForWindow(10000, "Language")) << lRun.output();
  ASSERT_TRUE(lRun.pressKeys({"Return"}, "Language"));
  EXPECT_TRUE(lRun.waitForWindow(10000, "Message")) << "the box with its title";
  lRun.pressKeys({"Return"}, "Message");
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0) << lRun.output();
  ASSERT_EQ(lRun.calls("box").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LanguageStart,
    testing::Values(LanguageCase{"german", "german", nullptr, "german"},
                    LanguageCase{"english", "english_us", nullptr, "english_us"},
                    LanguageCase{"capital", "German", nullptr, "German"},
                    LanguageCase{"empty", "", nullptr, ""},
                    LanguageCase{"missing_choose_german", nullptr, "choice 0", "german"},
                    LanguageCase{"missing_choose_english", nullptr, "choice 1", "english_us"},
                    LanguageCase{"missing_cancel", nullptr, "choice cancel", "english_us"}),
    [](const testing::TestParamInfo<LanguageCase>& rInfo) { return std::string(rInfo.param.mName); });

}  // namespace
