/*
 * Runs a program as a child process in a folder of its own, steers it over X11 and reads back what
 * it left, so that a test can check it from outside. The constructor lays out home, work folder,
 * script and device file. Calls that change files' places or the environment belong before start,
 * which passes the collected environment to the child. After that, window calls find the program's
 * windows by process id and title over a short-lived display connection, while results come from
 * polled text files. The exit status is collected in isRunning, on which the waiting calls for
 * window and exit rely. The free functions at the end build on this or give the test process a
 * small file system to fill.
 */
#include "runsupport.h"

#include "wxcomponents/testsupport/gtkdiagnostics.h"

// Before X11, whose macro None clashes with a name of the test framework.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "rizazureva/testsupport/support_process.h"
#include "wxcomponents/testsupport/x11windows.h"

#include <boost/filesystem.hpp>
#include <boost/regex.hpp>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>

namespace fs = boost::filesystem;

namespace runtest {

const char* const sTitle = "QMAnalyzer - www.corvane.example";

namespace {

// Below the home folder. It has to start with "/.config", as XDG_CONFIG_HOME is set to that folder
// of the home.
const char* const sUserDataPath = "/.config/QMAnalyzer/1.5.6923.0";

// A file that is missing or can't be opened gives an empty string, so a log can be asked for
// before the program has written it.
std::string readFile(const std::string& pPath) {
  std::ifstream lIn(pPath, std::ios::binary);
  std::ostringstream lText;
  lText << lIn.rdbuf();
  return lText.str();
}

// A window that goes while it is looked at is no error: the probes below
// read windows of a running program (Xlib's own handler ends the process).
int ignoreXError(Display*, XErrorEvent*) { return 0; }
// The variable is there for its initialiser, which sets the handler before main runs. The handler
// holds for the whole process, not for one display connection.
[[maybe_unused]] const auto sQuietX = XSetErrorHandler(ignoreXError);

// The test extension's pointer calls, loaded at run time (no headers needed).
struct FakePointer {
  // The last argument is a delay in milliseconds. The callers pass CurrentTime, which is 0, so the
  // events go out at once.
  typedef int (*Motion)(Display*, int, int, int, unsigned long);
  typedef int (*Button)(Display*, unsigned int, Bool, unsigned long);
  Motion mMotion = nullptr;
  Button mButton = nullptr;
  FakePointer() {
    // Loaded once per process and kept open, so the function pointers stay valid. Without the
    // library both pointers stay null, usable() is false, and click and drag return false.
    static void* sLibrary = ::dlopen("libXtst.so.6", RTLD_NOW);
    if (!sLibrary) return;
    mMotion = reinterpret_cast<Motion>(::dlsym(sLibrary, "XTestFakeMotionEvent"));
    mButton = reinterpret_cast<Button>(::dlsym(sLibrary, "XTestFakeButtonEvent"));
  }
  bool usable() const { return mMotion && mButton; }
};

// The screen point of (pX, pY) of the window's client area, negative values
// from its right or bottom edge.
bool screenPoint(Display* pDisplay, Window pWindow, int pX, int pY, int rPoint[2]) {
  XWindowAttributes lAttributes;
  if (!XGetWindowAttributes(pDisplay, pWindow, &lAttributes)) return false;
  // In a window 800 wide, -10 becomes 790 and -1 becomes 799, the last column.
  const int lX = pX < 0 ? lAttributes.width + pX : pX;
  const int lY = pY < 0 ? lAttributes.height + pY : pY;
  Window lChild = 0;
  return XTranslateCoordinates(pDisplay, pWindow, DefaultRootWindow(pDisplay), lX, lY, &rPoint[0], &rPoint[1],
                               &lChild) != 0;
}

// The pixels of the window's area (x, y, width, height; clipped to the
// window), each as 0xRRGGBB, row by row; empty without the window.
std::vector<unsigned> windowPixels(Display* pDisplay, Window pWindow, const int pArea[4], int rSize[2]) {
  XWindowAttributes lAttributes;
  if (!pWindow || !XGetWindowAttributes(pDisplay, pWindow, &lAttributes)) return {};
  // Clips both edges. The area {-10, 5, 50, 20} in a window of 100 x 100 starts at (0, 5) and has
  // the size 40 x 20: the part left of the window is cut off, not shifted in.
  const int lX = std::max(0, pArea[0]);
  const int lY = std::max(0, pArea[1]);
  rSize[0] = std::min(pArea[0] + pArea[2], lAttributes.width) - lX;
  rSize[1] = std::min(pArea[1] + pArea[3], lAttributes.height) - lY;
  // An area wholly outside the window leaves a size of zero or less here, which must not reach
  // XGetImage as an unsigned number.
  if (rSize[0] <= 0 || rSize[1] <= 0) return {};
  // The server refuses this for a window that isn't viewable. As the error handler returns, that
  // shows up as a null image and not as the end of the process.
  XImage* lImage = XGetImage(pDisplay, pWindow, lX, lY, static_cast<unsigned>(rSize[0]),
                             static_cast<unsigned>(rSize[1]), AllPlanes, ZPixmap);
  if (!lImage) return {};
  std::vector<unsigned> lPixels;
  lPixels.reserve(static_cast<std::size_t>(rSize[0]) * static_cast<std::size_t>(rSize[1]));
  // The row by row order matters: findColour works out a pixel's column and row from its index and
  // rSize[0].
  for (int y = 0; y < rSize[1]; ++y)
    for (int x = 0; x < rSize[0]; ++x) lPixels.push_back(static_cast<unsigned>(XGetPixel(lImage, x, y)) & 0xFFFFFFu);
  XDestroyImage(lImage);
  return lPixels;
}

}  // namespace

// mHome, mWork and mScript are built from mFolder, so the class has to declare mFolder before
// them. The folder lies below the current one and is emptied first: two runs alive at once need
// different names.
ProgramRun::ProgramRun(const std::string& pName, const std::set<std::string>& pLeaveOut)
    : mFolder((fs::current_path() / pName).string()),
      mHome(mFolder + "/home"),
      mWork(mFolder + "/work"),
      mProgram(KVO_QMANALYZER),
      mScript(mFolder + "/script") {
  fs::remove_all(mFolder);
  fs::create_directories(mHome + sUserDataPath);
  fs::create_directories(mWork);
  for (const char* lEntry : {"dialogs", "data", "de", "qmeditordb.fdb"}) {
    if (pLeaveOut.count(lEntry)) continue;
    // Links, not copies: a write through one reaches the original. canonical throws when the entry
    // doesn't exist, so a missing one ends the construction.
    fs::create_symlink(fs::canonical(fs::path(KVO_WORKDIR) / lEntry), fs::path(mWork) / lEntry);
  }
  // Makes the script an empty file, to which answer() adds lines.
  std::ofstream(mScript).flush();
  // Two devices to begin with; writeDevices replaces the whole file, these two included.
  std::ofstream(mFolder + "/devices.ini")
      << "[first]\nftdi_serial = QMRUN001\nserial_number = RUNT0001\nfirmware_part_number = 73864185\nversion = V3.3\n\n"
      << "[second]\nftdi_serial = QMRUN002\nserial_number = RUNT0002\nfirmware_part_number = 73864209\nversion = V3.3\n";
  // These entries take effect in start(), where they replace inherited variables of the same name.
  // LD_LIBRARY_PATH below thus replaces the test's own value and doesn't extend it.
  mEnvironment["HOME"] = mHome;
  mEnvironment["XDG_CONFIG_HOME"] = mHome + "/.config";
  // Each user has a runtime folder of its own.
  fs::create_directories(runtimeFolder());
  // Mode 0700, which the XDG rules ask of a runtime folder.
  fs::permissions(runtimeFolder(), fs::owner_all);
  mEnvironment["XDG_RUNTIME_DIR"] = runtimeFolder();
  mEnvironment["QM_DIALOG_SCRIPT"] = mScript;
  mEnvironment["QM_SIM_DEVICES"] = mFolder + "/devices.ini";
  mEnvironment["LD_LIBRARY_PATH"] = KVO_SIM_LIBDIR;
}

ProgramRun::~ProgramRun() {
  // isRunning() is asked first because it collects a child that has ended; the process id of a
  // collected child may already belong to another process.
  if (mPid > 0 && isRunning()) {
    ::kill(mPid, SIGKILL);
    ::waitpid(mPid, nullptr, 0);
  }
  // GTK's criticals and warnings are faults of the program.
  std::istringstream lOutput(readFile(mFolder + "/output.txt"));
  // Read after the child is gone, so its last lines are included. The failures count for the test
  // running when the object is destroyed. A run that was never started has no output file and so
  // no lines.
  for (std::string lLine; std::getline(lOutput, lLine);)
    if (guitest::isGtkDiagnostic(lLine)) ADD_FAILURE() << mFolder << ": " << lLine;
}

// Call it before start(). The runtime folder follows by itself, as its path is derived from mHome.
// Files written with writeUserFile from now on land in the home of pOther.
void ProgramRun::shareHomeWith(const ProgramRun& pOther) {
  mHome = pOther.mHome;
  mEnvironment["HOME"] = mHome;
  mEnvironment["XDG_CONFIG_HOME"] = mHome + "/.config";
  mEnvironment["XDG_RUNTIME_DIR"] = runtimeFolder();
}

void ProgramRun::writeLanguageFile(const std::string& pContent) { writeUserFile("language.txt", pContent); }

void ProgramRun::writeDevices(const std::string& pContent) {
  std::ofstream(mFolder + "/devices.ini", std::ios::binary | std::ios::trunc) << pContent;
}

// Replaces a file of that name. The folder is the one of the current mHome, so the order relative
// to shareHomeWith matters.
void ProgramRun::writeUserFile(const std::string& pName, const std::string& pContent) {
  std::ofstream(userFolder() + "/" + pName, std::ios::binary) << pContent;
}

// Writes the same file as writeDevices: the later call of the two wins.
void ProgramRun::writeDeviceFile(const std::string& pContent) {
  std::ofstream(mFolder + "/devices.ini", std::ios::binary | std::ios::trunc) << pContent;
}

// The stream is closed at the end of the statement, so the line is in the file when the call
// returns, and lines stand in the order of the calls.
void ProgramRun::answer(const std::string& pLine) { std::ofstream(mScript, std::ios::app) << pLine << '\n'; }

// Has an effect only on a later start(). An empty value sets the variable to nothing; it doesn't
// remove it.
void ProgramRun::setEnvironment(const std::string& pName, const std::string& pValue) {
  mEnvironment[pName] = pValue;
}

// The child changes to the working folder before it executes the program, and execve doesn't
// search PATH: a relative pPath counts from pWorkingFolder. debugLog() reads from the new folder
// too.
void ProgramRun::setProgram(const std::string& pPath, const std::string& pWorkingFolder) {
  mProgram = pPath;
  mWork = pWorkingFolder;
}

// Returns right after the fork. Whether the program could be executed shows later, in the status
// that isRunning() collects. A failed fork leaves mPid at -1, which counts as not running.
void ProgramRun::start(const std::vector<std::string>& pArguments) {
  std::vector<std::string> lEnvironment;
  for (char** lEntry = environ; *lEntry; ++lEntry) {
    const std::string lText = *lEntry;
    // Leaves out inherited variables that have an entry of their own. With both in the list, the
    // program would usually find the inherited one first.
    if (!mEnvironment.count(lText.substr(0, lText.find('=')))) lEnvironment.push_back(lText);
  }
  for (const auto& rEntry : mEnvironment) lEnvironment.push_back(rEntry.first + "=" + rEntry.second);
  std::vector<std::string> lArguments{mProgram};
  lArguments.insert(lArguments.end(), pArguments.begin(), pArguments.end());

  // The arrays point into the strings of lArguments and lEnvironment, so neither vector may change
  // from here on. execve needs the null pointer at the end of both.
  std::vector<char*> lArgv, lEnvp;
  for (std::string& rText : lArguments) lArgv.push_back(&rText[0]);
  lArgv.push_back(nullptr);
  for (std::string& rText : lEnvironment) lEnvp.push_back(&rText[0]);
  lEnvp.push_back(nullptr);
  mPid = ::fork();
  // The child leaves by _exit, so that the exit handlers and buffered output copied from the test
  // process don't run a second time. Status 127 means that the folder or the program failed, 126
  // that the capability could not be dropped. That capability lets root pass over file
  // permissions.
  if (mPid == 0) {
    if (::chdir(mWork.c_str()) != 0) ::_exit(127);
    // Dropped from the bounding set, the override stays off after exec.
    if (mNoOverride && ::geteuid() == 0 && ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0) ::_exit(126);
    // Emptied at each start. If it can't be opened, the child goes on writing to the test's own
    // output.
    const int lOutput = ::open((mFolder + "/output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (lOutput >= 0) {
      ::dup2(lOutput, 1);
      ::dup2(lOutput, 2);
    }
    ::execve(lArgv[0], lArgv.data(), lEnvp.data());
    ::_exit(127);
  }
}

// Looks every 100 ms and gives up early when the program ends. With a time of 0 it returns false
// without a look.
bool ProgramRun::waitForWindow(int pMilliseconds, const std::string& pTitle) {
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return false;
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(pMilliseconds);
  bool lFound = false;
  while (!lFound && std::chrono::steady_clock::now() < lEnd && isRunning()) {
    lFound = guitest::findProgramWindow(lDisplay, mPid, pTitle) != 0;
    if (!lFound) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XCloseDisplay(lDisplay);
  // The window is mapped before the start-up's last steps run.
  if (lFound) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return lFound;
}

// A single look, without waiting. False also means that there is no display.
bool ProgramRun::hasWindow(const std::string& pTitle) {
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return false;
  const bool lFound = guitest::findProgramWindow(lDisplay, mPid, pTitle) != 0;
  XCloseDisplay(lDisplay);
  return lFound;
}

// Position and size with the window manager's decoration; clientSize gives the size without it.
// rRect is left as it is on failure.
bool ProgramRun::windowRect(const std::string& pTitle, int rRect[4]) {
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return false;
  Window lWindow = guitest::findProgramWindow(lDisplay, mPid, pTitle);
  // The window manager's frame: the ancestor that is a child of the root.
  for (Window lCurrent = lWindow; lCurrent;) {
    Window lRoot = 0, lParent = 0;
    Window* lChildren = nullptr;
    unsigned int lCount = 0;
    // Fails when the window has gone in the meantime; lWindow then stays at the last one reached.
    if (!XQueryTree(lDisplay, lCurrent, &lRoot, &lParent, &lChildren, &lCount)) break;
    // Only the parent is wanted, but Xlib allocates the list of children on each call.
    if (lChildren) XFree(lChildren);
    lWindow = lCurrent;
    // For client, frame, root: the first round moves on to the frame, the second finds the root as
    // its parent and ends with lWindow at the frame.
    lCurrent = lParent == lRoot ? 0 : lParent;
  }
  XWindowAttributes lAttributes;
  const bool lFound = lWindow && XGetWindowAttributes(lDisplay, lWindow, &lAttributes);
  if (lFound) {
    // These are relative to the parent. They are screen positions here because the walk above
    // ended at a child of the root.
    rRect[0] = lAttributes.x;
    rRect[1] = lAttributes.y;
    // Xlib's width leaves out the border: 800 with a border of 1 gives 802.
    rRect[2] = lAttributes.width + 2 * lAttributes.border_width;
    rRect[3] = lAttributes.height + 2 * lAttributes.border_width;
  }
  XCloseDisplay(lDisplay);
  return lFound;
}

bool ProgramRun::waitForSteadyWindow(int pSteadyMilliseconds, int pMilliseconds, const std::string& pTitle) {
  const int lPeriod = 100;
  int lLast[4] = {0, 0, 0, 0};
  // -1 means that nothing has been measured, so a first rectangle equal to the zeros in lLast
  // doesn't count as unchanged.
  int lSteady = -1;
  for (int lWaited = 0; lWaited < pMilliseconds; lWaited += lPeriod) {
    int lRect[4];
    if (!windowRect(pTitle, lRect)) return false;
    // The first reading gives 0, each equal one adds 100, a changed one starts again at 0. For 300
    // ms of rest the fourth equal reading in a row returns true.
    lSteady = std::equal(lRect, lRect + 4, lLast) && lSteady >= 0 ? lSteady + lPeriod : 0;
    if (lSteady >= pSteadyMilliseconds) return true;
    std::copy(lRect, lRect + 4, lLast);
    std::this_thread::sleep_for(std::chrono::milliseconds(lPeriod));
  }
  return false;
}

namespace {

// Whether the window manager has the window maximised in either direction.
bool isMaximized(Display* pDisplay, Window pWindow) {
  // A window without the property, or one that has gone, leaves lData null and counts as not
  // maximised.
  const Atom lState = XInternAtom(pDisplay, "_NET_WM_STATE", False);
  const Atom lVertical = XInternAtom(pDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  const Atom lHorizontal = XInternAtom(pDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  Atom lType = 0;
  int lFormat = 0;
  unsigned long lCount = 0, lAfter = 0;
  unsigned char* lData = nullptr;
  bool lMaximized = false;
  if (XGetWindowProperty(pDisplay, pWindow, lState, 0, 64, False, XA_ATOM, &lType, &lFormat, &lCount, &lAfter,
                         &lData) == Success &&
      lData) {
    // Xlib hands out items of format 32 as longs, also where a long has 64 bits, so the data can
    // be read as an array of Atom.
    const Atom* lAtoms = reinterpret_cast<const Atom*>(lData);
    for (unsigned long i = 0; i < lCount; ++i)
      if (lAtoms[i] == lVertical || lAtoms[i] == lHorizontal) lMaximized = true;
    XFree(lData);
  }
  return lMaximized;
}

}  // namespace

// True only when the window was seen at its new place and size, not merely when the request went
// out. Each of the two waits takes up to 5 seconds.
bool ProgramRun::moveWindow(const std::string& pTitle, int pX, int pY, int pWidth, int pHeight) {
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return false;
  const Window lWindow = guitest::findProgramWindow(lDisplay, mPid, pTitle);
  bool lPlaced = false;
  if (lWindow) {
    // A maximised window first returns to its own size.
    XEvent lEvent;
    std::memset(&lEvent, 0, sizeof(lEvent));
    lEvent.xclient.type = ClientMessage;
    lEvent.xclient.window = lWindow;
    lEvent.xclient.message_type = XInternAtom(lDisplay, "_NET_WM_STATE", False);
    lEvent.xclient.format = 32;
    lEvent.xclient.data.l[0] = 0;  // remove
    lEvent.xclient.data.l[1] = static_cast<long>(XInternAtom(lDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    lEvent.xclient.data.l[2] = static_cast<long>(XInternAtom(lDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    // Names an ordinary application as the source of the request.
    lEvent.xclient.data.l[3] = 1;
    // State changes of a mapped window are asked of the window manager, which receives them
    // through the root window with these two masks.
    XSendEvent(lDisplay, DefaultRootWindow(lDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &lEvent);
    XSync(lDisplay, False);
    // The window manager acts in its own time. A move sent while the window is still maximised
    // could be dropped or undone.
    const bool lRestored = testsupport::pollUntil([&] { return !isMaximized(lDisplay, lWindow); }, 5000);
    XMoveResizeWindow(lDisplay, lWindow, pX, pY, static_cast<unsigned int>(pWidth), static_cast<unsigned int>(pHeight));
    XSync(lDisplay, False);
    // Placed: its frame at the place, the window of the size.
    const auto lIsPlaced = [&] {
      // The size is compared with the client window and the position with the frame. For pX 50 and
      // pWidth 800 the frame starts at 50, but may itself be wider than 800.
      XWindowAttributes lAttributes = {};
      int lFrame[4] = {0, 0, 0, 0};
      return XGetWindowAttributes(lDisplay, lWindow, &lAttributes) && lAttributes.width == pWidth &&
             lAttributes.height == pHeight && windowRect(pTitle, lFrame) && lFrame[0] == pX && lFrame[1] == pY;
    };
    lPlaced = lRestored && testsupport::pollUntil(lIsPlaced, 5000);
  }
  XCloseDisplay(lDisplay);
  return lPlaced;
}

// Asks the program to close the window, as the close button does. True means that the window was
// found and the message sent; the program may still put a question or stay open.
bool ProgramRun::closeWindow(const std::string& pTitle) {
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return false;
  const Window lWindow = guitest::findProgramWindow(lDisplay, mPid, pTitle);
  if (lWindow) {
    XEvent lEvent;
    std::memset(&lEvent, 0, sizeof(lEvent));
    lEvent.xclient.type = ClientMessage;
    lEvent.xclient.window = lWindow;
    lEvent.xclient.message_type = XInternAtom(lDisplay, "WM_PROTOCOLS", False);
    lEvent.xclient.format = 32;
    lEvent.xclient.data.l[0] = static_cast<long>(XInternAtom(lDisplay, "WM_DELETE_WINDOW", False));
    lEvent.xclient.data.l[1] = CurrentTime;
    // Without an event mask the event goes to the client that created the window.
    XSendEvent(lDisplay, lWindow, False, NoEventMask, &lEvent);
    XFlush(lDisplay);
  }
  XCloseDisplay(lDisplay);
  return lWindow != 0;
}

bool ProgramRun::pressKeys(const std::vector<std::string>& pKeys, const std::string& pTitle) {
  // The extension's client library is loaded at run time (no headers needed).
  typedef int (*FakeKeyEvent)(Display*, unsigned int, Bool, unsigned long);
  static void* sLibrary = ::dlopen("libXtst.so.6", RTLD_NOW);
  const FakeKeyEvent lFakeKey =
      sLibrary ? reinterpret_cast<FakeKeyEvent>(::dlsym(sLibrary, "XTestFakeKeyEvent")) : nullptr;
  if (!lFakeKey) return false;
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return false;
  // With an empty title no window is looked for, and the keys go to whatever has the focus.
  const Window lWindow = pTitle.empty() ? 0 : guitest::findProgramWindow(lDisplay, mPid, pTitle);
  bool lSent = lWindow != 0 || pTitle.empty();
  if (lWindow) {
    // Faked keys go to the focused window, so it is raised and focused first; the pause lets that
    // take effect.
    XRaiseWindow(lDisplay, lWindow);
    XSetInputFocus(lDisplay, lWindow, RevertToParent, CurrentTime);
    XSync(lDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  for (std::size_t i = 0; lSent && i < pKeys.size(); ++i) {
    KeyCode lModifier = 0;
    std::string lName = pKeys[i];
    // "ctrl+n" becomes Control and "n". At most one prefix is taken off.
    if (lName.rfind("ctrl+", 0) == 0) {
      lModifier = XKeysymToKeycode(lDisplay, XK_Control_L);
      lName = lName.substr(5);
    } else if (lName.rfind("alt+", 0) == 0) {
      lModifier = XKeysymToKeycode(lDisplay, XK_Alt_L);
      lName = lName.substr(4);
    } else if (lName.rfind("shift+", 0) == 0) {
      lModifier = XKeysymToKeycode(lDisplay, XK_Shift_L);
      lName = lName.substr(6);
    }
    // This finds the physical key and not its shift state: "A" gives the same key as "a", and a
    // capital needs "shift+a".
    const KeyCode lKey = XKeysymToKeycode(lDisplay, XStringToKeysym(lName.c_str()));
    // The keyboard has no such key. The keys before it have already been sent.
    if (lKey == 0) {
      lSent = false;
      break;
    }
    // The modifier encloses the key and is released last. Left down, it would change all later
    // keys, also those of other programs on the display.
    if (lModifier) lFakeKey(lDisplay, lModifier, True, CurrentTime);
    lFakeKey(lDisplay, lKey, True, CurrentTime);
    lFakeKey(lDisplay, lKey, False, CurrentTime);
    if (lModifier) lFakeKey(lDisplay, lModifier, False, CurrentTime);
    XSync(lDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XCloseDisplay(lDisplay);
  return lSent;
}

// Unlike pressKeys it doesn't raise the window: another window lying over the point gets the
// click. True means that the events were sent.
bool ProgramRun::click(const std::string& pTitle, int pX, int pY, int pButton) {
  const FakePointer lFake;
  Display* lDisplay = lFake.usable() ? XOpenDisplay(nullptr) : nullptr;
  if (!lDisplay) return false;
  const Window lWindow = guitest::findProgramWindow(lDisplay, mPid, pTitle);
  int lPoint[2] = {0, 0};
  const bool lFound = lWindow && screenPoint(lDisplay, lWindow, pX, pY, lPoint);
  if (lFound) {
    // -1 is the screen the pointer is on. The pause lets the program take in the motion before the
    // press.
    lFake.mMotion(lDisplay, -1, lPoint[0], lPoint[1], CurrentTime);
    XSync(lDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    lFake.mButton(lDisplay, static_cast<unsigned>(pButton), True, CurrentTime);
    lFake.mButton(lDisplay, static_cast<unsigned>(pButton), False, CurrentTime);
    XSync(lDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  XCloseDisplay(lDisplay);
  return lFound;
}

bool ProgramRun::drag(const std::string& pTitle, int pFromX, int pFromY, int pToX, int pToY) {
  const FakePointer lFake;
  Display* lDisplay = lFake.usable() ? XOpenDisplay(nullptr) : nullptr;
  if (!lDisplay) return false;
  const Window lWindow = guitest::findProgramWindow(lDisplay, mPid, pTitle);
  int lFrom[2] = {0, 0};
  int lTo[2] = {0, 0};
  // Both ends are turned into screen points before the press, so the path stays the same even if
  // the window moves with the drag.
  const bool lFound =
      lWindow && screenPoint(lDisplay, lWindow, pFromX, pFromY, lFrom) && screenPoint(lDisplay, lWindow, pToX, pToY, lTo);
  if (lFound) {
    lFake.mMotion(lDisplay, -1, lFrom[0], lFrom[1], CurrentTime);
    lFake.mButton(lDisplay, 1, True, CurrentTime);
    XSync(lDisplay, False);
    // In steps, as a hand moves it.
    for (int i = 1; i <= 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      // Multiplied before divided, so short ways aren't lost to rounding: from 100 to 250 the
      // first step is 115 and the tenth exactly 250.
      lFake.mMotion(lDisplay, -1, lFrom[0] + (lTo[0] - lFrom[0]) * i / 10, lFrom[1] + (lTo[1] - lFrom[1]) * i / 10,
                    CurrentTime);
      XSync(lDisplay, False);
    }
    lFake.mButton(lDisplay, 1, False, CurrentTime);
    XSync(lDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  XCloseDisplay(lDisplay);
  return lFound;
}

// Menus have no title to search for, so this looks for a visible window directly below the root
// that bypasses the window manager and carries the program's process id. Other popups of that
// kind, such as tooltips, count as well.
bool ProgramRun::hasMenu() {
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return false;
  // True asks only for an existing atom: None means that no window on this display has ever been
  // given a process id.
  const Atom lPidAtom = XInternAtom(lDisplay, "_NET_WM_PID", True);
  Window lRoot = 0, lParent = 0;
  Window* lChildren = nullptr;
  unsigned int lCount = 0;
  bool lFound = false;
  if (lPidAtom != None && XQueryTree(lDisplay, DefaultRootWindow(lDisplay), &lRoot, &lParent, &lChildren, &lCount)) {
    for (unsigned int i = 0; i < lCount && !lFound; ++i) {
      XWindowAttributes lAttributes;
      if (!XGetWindowAttributes(lDisplay, lChildren[i], &lAttributes) || !lAttributes.override_redirect ||
          lAttributes.map_state != IsViewable)
        continue;
      Atom lType;
      int lFormat;
      unsigned long lItems, lAfter;
      unsigned char* lData = nullptr;
      if (XGetWindowProperty(lDisplay, lChildren[i], lPidAtom, 0, 1, False, XA_CARDINAL, &lType, &lFormat, &lItems,
                             &lAfter, &lData) == Success && lData) {
        // One item of format 32 arrives as an unsigned long, whatever the size of pid_t.
        lFound = lItems == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(lData)) == mPid;
        XFree(lData);
      }
    }
    if (lChildren) XFree(lChildren);
  }
  XCloseDisplay(lDisplay);
  return lFound;
}

bool ProgramRun::clientSize(const std::string& pTitle, int rSize[2]) {
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return false;
  const Window lWindow = guitest::findProgramWindow(lDisplay, mPid, pTitle);
  XWindowAttributes lAttributes;
  const bool lFound = lWindow && XGetWindowAttributes(lDisplay, lWindow, &lAttributes);
  if (lFound) {
    rSize[0] = lAttributes.width;
    rSize[1] = lAttributes.height;
  }
  XCloseDisplay(lDisplay);
  return lFound;
}

// Gives the mean position of the matching pixels in client coordinates, as click takes them. For a
// ring or two separate spots that point may itself have another colour.
bool ProgramRun::findColour(const std::string& pTitle, const int pArea[4], unsigned pRgb, int rPoint[2],
                            int pTolerance) {
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return false;
  int lSize[2] = {0, 0};
  const std::vector<unsigned> lPixels =
      windowPixels(lDisplay, guitest::findProgramWindow(lDisplay, mPid, pTitle), pArea, lSize);
  XCloseDisplay(lDisplay);
  const auto lNear = [&](unsigned pPixel) {
    for (int lShift : {0, 8, 16}) {
      // Each channel is compared by itself. With 0xFF0000 and a tolerance of 8, 0xF80404 is near
      // (7, 4, 4), while 0xF60000 is not (9).
      const int lDelta = static_cast<int>((pPixel >> lShift) & 0xFFu) - static_cast<int>((pRgb >> lShift) & 0xFFu);
      if (std::abs(lDelta) > pTolerance) return false;
    }
    return true;
  };
  long lSumX = 0, lSumY = 0, lCount = 0;
  for (std::size_t i = 0; i < lPixels.size(); ++i) {
    if (!lNear(lPixels[i])) continue;
    // Index 250 in an area 100 wide is column 50 of row 2.
    lSumX += static_cast<long>(i % static_cast<std::size_t>(lSize[0]));
    lSumY += static_cast<long>(i / static_cast<std::size_t>(lSize[0]));
    ++lCount;
  }
  if (lCount == 0) return false;
  // Adds the same clipped start that windowPixels used. A negative start means 0 here, not a
  // distance from the right edge as in click.
  rPoint[0] = std::max(0, pArea[0]) + static_cast<int>(lSumX / lCount);
  rPoint[1] = std::max(0, pArea[1]) + static_cast<int>(lSumY / lCount);
  return true;
}

// From 0 for black to 1 for white; -1 when there is no display, no window or no pixel in the area.
double ProgramRun::meanGrey(const std::string& pTitle, const int pArea[4]) {
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return -1.0;
  int lSize[2] = {0, 0};
  const std::vector<unsigned> lPixels =
      windowPixels(lDisplay, guitest::findProgramWindow(lDisplay, mPid, pTitle), pArea, lSize);
  XCloseDisplay(lDisplay);
  if (lPixels.empty()) return -1.0;
  // Each pixel adds the plain mean of its three channels: 0xFF0000 adds 255 / 765, a third.
  double lSum = 0.0;
  for (unsigned lPixel : lPixels)
    lSum += (((lPixel >> 16) & 0xFFu) + ((lPixel >> 8) & 0xFFu) + (lPixel & 0xFFu)) / (3.0 * 255.0);
  return lSum / static_cast<double>(lPixels.size());
}

// Also collects the exit status. A child can be collected only once, so the result is kept in
// mStatus, where -1 stands for not ended.
bool ProgramRun::isRunning() {
  if (mPid <= 0 || mStatus != -1) return false;
  int lStatus = 0;
  if (::waitpid(mPid, &lStatus, WNOHANG) == mPid) {
    // A signal is stored above the range of exit codes (0 to 255): an end by SIGTERM, 15, gives
    // 1015.
    mStatus = WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : 1000 + WTERMSIG(lStatus);
    return false;
  }
  return true;
}

// Returns the exit code, 1000 plus the signal number, or -1 after killing a program that took too
// long.
int ProgramRun::wait(int pMilliseconds) {
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(pMilliseconds);
  while (isRunning()) {
    if (std::chrono::steady_clock::now() > lEnd) {
      ::kill(mPid, SIGKILL);
      ::waitpid(mPid, nullptr, 0);
      mStatus = -1;
      // Forgets the process, so that neither sendSignal nor the destructor uses its id again.
      mPid = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return mStatus;
}

void ProgramRun::terminate() { sendSignal(SIGTERM); }

void ProgramRun::sendSignal(int pSignal) {
  // The check matters: kill with -1 would signal all processes the user may signal.
  if (mPid > 0) ::kill(mPid, pSignal);
}

// Read afresh on each call; empty while there is no log.
std::vector<std::string> ProgramRun::transcript() const {
  std::vector<std::string> lLines;
  std::ifstream lIn(mScript + ".log");
  std::string lLine;
  while (std::getline(lIn, lLine)) lLines.push_back(lLine);
  return lLines;
}

bool ProgramRun::waitForCalls(const std::string& pKind, std::size_t pCount, int pMilliseconds) const {
  // Looks before it sleeps, so a time of 0 still gives one look. Only the sleeps are counted, not
  // the reading.
  for (int lWaited = 0; calls(pKind).size() < pCount; lWaited += 50) {
    if (lWaited >= pMilliseconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Counts from the start of the log, so pCount is a total and not the number of new entries. pText
// must not be empty, as the search would then never move on.
bool ProgramRun::waitForLog(const std::string& pText, std::size_t pCount, int pMilliseconds) const {
  const auto lCount = [&] {
    const std::string lLog = debugLog();
    std::size_t lFound = 0;
    for (std::size_t lAt = lLog.find(pText); lAt != std::string::npos; lAt = lLog.find(pText, lAt + pText.size()))
      ++lFound;
    return lFound;
  };
  return testsupport::pollUntil([&] { return lCount() >= pCount; }, pMilliseconds);
}

std::vector<std::vector<std::string>> ProgramRun::calls(const std::string& pKind) const {
  std::vector<std::vector<std::string>> lCalls;
  for (const std::string& rLine : transcript()) {
    std::vector<std::string> lFields;
    std::string::size_type lStart = 0;
    for (;;) {
      const std::string::size_type lBar = rLine.find('|', lStart);
      // Without a further bar the length is a huge number, which substr cuts to the rest of the
      // line. "a||b" gives "a", "" and "b"; an empty line gives one empty field, so lFields[0]
      // exists.
      lFields.push_back(rLine.substr(lStart, lBar - lStart));
      if (lBar == std::string::npos) break;
      lStart = lBar + 1;
    }
    if (lFields[0] == pKind) lCalls.push_back(lFields);
  }
  return lCalls;
}

std::string ProgramRun::output() {
  // Comes first because it brings mStatus up to date for the text below.
  const bool lRunning = isRunning();
  return "status " + (lRunning ? std::string("running") : std::to_string(mStatus)) + ", output:\n" +
         readFile(mFolder + "/output.txt");
}

std::string ProgramRun::debugLog() const { return readFile(mWork + "/debug.txt"); }

std::string ProgramRun::userFolder() const { return mHome + sUserDataPath; }

// Beside the home folder and not inside it.
std::string ProgramRun::runtimeFolder() const { return mHome + "-runtime"; }

bool ProgramRun::hasUserFile(const std::string& pName) const { return fs::exists(userFolder() + "/" + pName); }

std::string ProgramRun::readUserFile(const std::string& pName) const { return readFile(userFolder() + "/" + pName); }

// Keeps the order of the text and any duplicates. Ids without "KV-S-" in them are passed over.
std::vector<std::string> storedPageIds(const std::string& pSetup) {
  static const boost::regex sId("<Id>([^<]*)</Id>");
  std::vector<std::string> lIds;
  for (boost::sregex_iterator lIt(pSetup.begin(), pSetup.end(), sId), lEnd; lIt != lEnd; ++lIt)
    if ((*lIt)[1].str().find("KV-S-") != std::string::npos) lIds.push_back((*lIt)[1].str());
  return lIds;
}

// The asserts only leave this function, so a caller that must stop has to check for a fatal
// failure itself.
void makePageOnEachDevice(ProgramRun& rRun, int pDevices) {
  const char* const lDialog = "Create new analysis";
  // The last entry of the New Analysis handler: its page is made.
  const char* const lMade = "'AnalyzerApp::onNewView' message: >>'";
  const auto lPause = [](int pMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(pMilliseconds)); };
  for (int lDevice = 0; lDevice < pDevices; ++lDevice) {
    ASSERT_TRUE(rRun.pressKeys({"ctrl+n"}));
    ASSERT_TRUE(rRun.waitForWindow(10000, lDialog));
    // The third device (lDevice 2) takes Down twice, then seven Tabs and Return.
    std::vector<std::string> lKeys(static_cast<std::size_t>(lDevice), "Down");
    lKeys.insert(lKeys.end(), 7, "Tab");
    lKeys.push_back("Return");
    ASSERT_TRUE(rRun.pressKeys(lKeys, lDialog));
    for (int i = 0; i < 50 && rRun.hasWindow(lDialog); ++i) lPause(100);
    ASSERT_FALSE(rRun.hasWindow(lDialog)) << "device " << lDevice;
    // The log is counted as a whole, so this expects that no page was made before the call: device
    // 0 waits for one entry, device 1 for two.
    ASSERT_TRUE(rRun.waitForLog(lMade, static_cast<std::size_t>(lDevice) + 1))
        << "device " << lDevice << ": no page is made\n" << rRun.debugLog();
  }
}

namespace {

// The text leaves the buffer at the close, in one piece, as the kernel wants an id map. A refusal
// by the kernel therefore shows only after close().
bool writeProcFile(const char* pPath, const std::string& pText) {
  std::ofstream lOut(pPath);
  lOut << pText;
  lOut.close();
  return !lOut.fail();
}

}  // namespace

// Call it while the process has a single thread, as a new user namespace is refused otherwise.
// Programs started afterwards inherit the namespace and see the mount.
bool mountOwnFileSystem(const std::string& pFolder, std::size_t pBytes) {
  static bool sOwnNamespace = false;
  if (!sOwnNamespace) {
    // Read before unshare: in a new user namespace without a map these calls no longer give the
    // real ids.
    const uid_t lUser = ::getuid();
    const gid_t lGroup = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
      // A user without the privilege may still have a user namespace of its own.
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
      // Maps the user to root inside: "0 1000 1" for user 1000. An unprivileged process must deny
      // setgroups before it may write gid_map.
      if (!writeProcFile("/proc/self/setgroups", "deny") ||
          !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(lUser) + " 1") ||
          !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(lGroup) + " 1"))
        return false;
    }
    // Mounts made here stay in this namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    sOwnNamespace = true;
  }
  // Hides what the folder held until it is unmounted.
  return ::mount("tmpfs", pFolder.c_str(), "tmpfs", 0, ("size=" + std::to_string(pBytes)).c_str()) == 0;
}

// Detaches at once even if files in it are still open.
void unmountOwnFileSystem(const std::string& pFolder) { ::umount2(pFolder.c_str(), MNT_DETACH); }

// Meant for a folder of limited size, such as one from mountOwnFileSystem: it writes until the
// file system is full.
void fillFileSystem(const std::string& pFolder, const std::string& pName) {
  const int lFile = ::open((pFolder + "/" + pName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  ASSERT_GE(lFile, 0);
  // The pieces go from 65536 down by halves to 1. A short write also ends the inner loop, but its
  // bytes stay in the file.
  const std::string lBlock(64 * 1024, 'f');
  // Large pieces first, then smaller ones, down to the last byte that fits.
  for (std::size_t lPiece = lBlock.size(); lPiece > 0; lPiece /= 2)
    while (::write(lFile, lBlock.data(), lPiece) == static_cast<ssize_t>(lPiece)) {
    }
  ::close(lFile);
}

}  // namespace runtest
