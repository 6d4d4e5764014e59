// Runs of the program qmanalyzer in processes of their own, each with a
// fresh HOME (and configuration and runtime folder), a working folder of links to the
// build's one (some entries may be left out), the simulated driver with two
// USB sensors, and the dialog script in place of the user.
//
//   runtest::ProgramRun lRun("second-instance");
//   lRun.answer("ok");
//   lRun.start();
//   ASSERT_TRUE(lRun.waitForWindow());
//   lRun.terminate();
//   EXPECT_EQ(lRun.wait(), 0);
//   EXPECT_TRUE(lRun.hasUserFile("global.xml"));
#pragma once

#include <sys/types.h>

#include <cstddef>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace runtest {

// The program's window title.
extern const char* const sTitle;

class ProgramRun {
 public:
  // Prepares <test working folder>/<pName>/{home,work}, removing a previous run's.
  explicit ProgramRun(const std::string& pName, const std::set<std::string>& pLeaveOut = {});
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Another run in the same HOME (a second instance of the same user).
  void shareHomeWith(const ProgramRun& pOther);
  void writeLanguageFile(const std::string& pContent);
  // Replaces the simulated devices (the driver's device file).
  void writeDevices(const std::string& pContent);
  void writeUserFile(const std::string& pName, const std::string& pContent);
  // The simulated driver's device file: which sensors are plugged in.
  void writeDeviceFile(const std::string& pContent);
  void answer(const std::string& pLine);
  void setEnvironment(const std::string& pName, const std::string& pValue);
  // Runs the program from a folder of its own instead of the build's.
  void setProgram(const std::string& pPath, const std::string& pWorkingFolder);
  // The program runs without root's override of file permissions, so
  // read-only folders refuse it as they refuse any user.
  void withoutPermissionOverride() { mNoOverride = true; }

  void start(const std::vector<std::string>& pArguments = {});
  // True once a window of this process with the title pTitle (by default
  // the program's) is mapped.
  bool waitForWindow(int pMilliseconds = 20000, const std::string& pTitle = sTitle);
  // The exit status (0..255), 1000 + signal when killed by one; -1 when it
  // does not end in time (it is then killed).
  int wait(int pMilliseconds = 20000);
  bool isRunning();
  // True while a window of this process titled pTitle is mapped.
  bool hasWindow(const std::string& pTitle);
  // The screen rectangle (x, y, width, height) of the mapped window titled
  // pTitle, its frame of the window manager included; false without one.
  bool windowRect(const std::string& pTitle, int rRect[4]);
  // True once the window titled pTitle has kept its rectangle for
  // pSteadyMilliseconds (the start's last size changes done); false when it
  // does not within pMilliseconds.
  bool waitForSteadyWindow(int pSteadyMilliseconds = 2500, int pMilliseconds = 15000,
                           const std::string& pTitle = sTitle);
  // Moves and sizes the window titled pTitle as its user would (through the
  // window manager) and waits until it is placed so; false without one or
  // when it is not placed so within 5 s.
  bool moveWindow(const std::string& pTitle, int pX, int pY, int pWidth, int pHeight);
  void terminate();
  void sendSignal(int pSignal);
  // Asks the window titled pTitle to close as the window manager's close
  // box does.
  bool closeWindow(const std::string& pTitle = sTitle);
  // Focuses the window titled pTitle and types the keys, each an X key name
  // ("Tab", "Down", "Return") with an optional "ctrl+", "alt+" or "shift+"
  // before it, through the X server's test extension as a keyboard does. An
  // empty title types into whatever has the focus (an open menu).
  bool pressKeys(const std::vector<std::string>& pKeys, const std::string& pTitle = sTitle);
  // The mouse of the X server's test extension over the window titled
  // pTitle, at points of its client area (negative coordinates count from
  // its right or bottom edge): a click of pButton (1 left, 3 right), or a
  // drag with the left button held.
  bool click(const std::string& pTitle, int pX, int pY, int pButton = 1);
  bool drag(const std::string& pTitle, int pFromX, int pFromY, int pToX, int pToY);
  // True while a menu of this process is up (a mapped window of its own
  // that no window manager frames).
  bool hasMenu();
  // The client size of the window titled pTitle; false without one.
  bool clientSize(const std::string& pTitle, int rSize[2]);
  // The centre of the pixels of colour pRgb (0xRRGGBB, each channel within
  // pTolerance) in the area (x, y, width, height) of that client area;
  // false when none has it.
  bool findColour(const std::string& pTitle, const int pArea[4], unsigned pRgb, int rPoint[2], int pTolerance = 24);
  // The mean grey level (0 black to 1 white) of that area; -1 without the window.
  double meanGrey(const std::string& pTitle, const int pArea[4]);

  std::vector<std::string> transcript() const;
  // The transcript's lines that begin with pKind ("box", "choice").
  std::vector<std::vector<std::string>> calls(const std::string& pKind) const;
  // Waits until the transcript holds at least pCount lines of pKind.
  bool waitForCalls(const std::string& pKind, std::size_t pCount = 1, int pMilliseconds = 10000) const;
  std::string debugLog() const;
  // Waits until the debug log holds pText at least pCount times.
  bool waitForLog(const std::string& pText, std::size_t pCount = 1, int pMilliseconds = 10000) const;
  // What the program wrote to its standard output and error, with its exit status.
  std::string output();
  std::string userFolder() const;
  // The user's runtime folder (XDG_RUNTIME_DIR of the run), beside HOME.
  std::string runtimeFolder() const;
  bool hasUserFile(const std::string& pName) const;
  std::string readUserFile(const std::string& pName) const;
  std::string home() const { return mHome; }
  std::string workFolder() const { return mWork; }

 private:
  std::string mFolder;
  std::string mHome;
  std::string mWork;
  std::string mProgram;
  std::string mScript;
  std::map<std::string, std::string> mEnvironment;
  pid_t mPid = -1;
  int mStatus = -1;
  bool mNoOverride = false;
};

// The pages of a stored setup: their view identifiers, in order.
std::vector<std::string> storedPageIds(const std::string& pSetup);

// A page on each of the first pDevices devices listed, made through New
// Analysis with its keys as a user types them: the device choice has the
// focus; its button, Refresh, the view type and its button, the signal type
// and its button, then OK.
void makePageOnEachDevice(ProgramRun& rRun, int pDevices);

// A file system of pBytes of its own (tmpfs) on pFolder, for this test
// process and the programs it starts from now on (in a mount namespace of
// the process's own); false where the process may not make one (no
// privilege): the test then skips.
bool mountOwnFileSystem(const std::string& pFolder, std::size_t pBytes);
void unmountOwnFileSystem(const std::string& pFolder);
// Fills the file system of pFolder to its last block with the file pName.
void fillFileSystem(const std::string& pFolder, const std::string& pName);

}  // namespace runtest
