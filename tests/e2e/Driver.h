#pragma once
// The user at the screen, for end-to-end tests of the built program: a virtual
// X server of its own, a private home and temporary folder, the program
// started as a child process, real key presses and mouse clicks sent through
// the XTEST extension, windows found by their titles, and pictures of the
// screen. Nothing here reaches into the program: it sees only what a person
// at the screen would send it.

#include <X11/Xlib.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// How long anything the program is asked to do may take, on a machine too
// busy to run it at once: a ceiling that only a fault reaches. Every wait
// ends as soon as what it waits for has happened.
constexpr std::chrono::milliseconds WaitCeiling = 2min;

// Waits until Ready() holds or Timeout passes; the last answer of Ready().
bool WaitUntil(const std::function<bool()>& Ready, std::chrono::milliseconds Timeout = WaitCeiling);

std::string ReadFile(const std::string& Path);
void WriteFile(const std::string& Path, const std::string& Bytes);
bool FileExists(const std::string& Path);

// A rectangle of the screen.
struct TRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  int CenterX() const { return X + Width / 2; }
  int CenterY() const { return Y + Height / 2; }
};

// A picture of part of the screen, 0xRRGGBB per pixel.
struct TImage {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
  bool SavePng(const std::string& Path) const;
};

// The luminance 0..255 of a pixel.
int Luminance(uint32_t Pixel);

// A top-level window of the display as a user sees it.
struct TWindow {
  Window Id = 0;
  std::string Title;
  TRect Bounds;       // on the screen, without the window manager's frame
  TRect Frame;        // with it; the same as Bounds without a window manager
  bool Popup = false; // a menu or tool tip (no title, not managed)
  bool Menu = false;  // a menu that popped up
  pid_t Pid = 0;
};

// A virtual X server of its own (Xvfb, 1280x1024, 24 bits) and a connection
// to it for finding windows, sending input and taking pictures. A window
// manager named by WindowManager manages its windows as on a desktop:
// "openbox", or "icewm" with its task bar and the notification area in it,
// reading only the preferences this driver writes into Home/.icewm.
class TScreen {
public:
  explicit TScreen(const std::string& WindowManager = "", const std::string& Home = "");
  ~TScreen();
  TScreen(const TScreen&) = delete;
  TScreen& operator=(const TScreen&) = delete;

  const std::string& Name() const { return FName; }
  bool HasWindowManager() const { return FWindowManager > 0; }
  // The window manager's name; empty without one.
  const std::string& WindowManager() const { return FWindowManagerName; }

  // The shown top-level windows, bottom to top.
  std::vector<TWindow> Windows();
  // The shown window whose title is exactly Title, of process Pid when given.
  // While there is none, the window manager is woken (WakeWindowManager).
  std::optional<TWindow> FindWindow(const std::string& Title, pid_t Pid = 0);
  // Sends the window manager an event that means nothing (a property of the
  // root window changes). openbox was seen, rarely and under load, asleep in
  // its event loop with a new window of the program neither framed nor
  // shown, as if it had missed the request to show it; on a desktop the next
  // event comes soon, on a still test screen never.
  void WakeWindowManager();
  // The top-level window that holds the keyboard focus, 0 for none.
  Window FocusedWindow();
  // The screen has no window manager. As one does, when the focused window
  // went away and left the focus nowhere, the top-most window gets it.
  void PassFocusOn();
  // The top-most shown window that is not a menu or tool tip.
  std::optional<TWindow> TopWindow();
  // Gives it the focus, as a window manager does with a window just shown.
  void FocusTopWindow();
  // What the window manager lets the user do with the window: the names of
  // its actions without their prefix ("MINIMIZE", "RESIZE", ...).
  std::vector<std::string> AllowedActions(const TWindow& Window);
  // Asks the window manager to minimize the window, as its window menu does.
  void Minimize(const TWindow& Window);
  // Asks the window manager to bring the window back and give it the focus,
  // as a task bar does when the user clicks its entry; without one, raises
  // the window and gives it the focus as a window manager would.
  void Activate(const TWindow& Window);
  // Closes the window as its title bar's close button does: the window
  // manager is asked to, and sends the window WM_DELETE_WINDOW; without one
  // the message is sent as a window manager sends it.
  void Close(const TWindow& Window);
  // Shows a window of another program titled Title (the driver's own plain
  // window, which takes the focus when given it) and waits until it shows.
  TWindow ShowOtherWindow(const std::string& Title);
  // The window Window is a dialog of (WM_TRANSIENT_FOR), 0 for none.
  Window TransientFor(const TWindow& Window);
  // The buttons of the window manager's own task bar (icewm's), one per
  // window it lists, left to right; none without such a task bar.
  std::vector<TRect> TaskBarButtons();
  // Whether the notification area shows a tray icon of process Pid: a
  // window of that process embedded there (XEMBED).
  bool ShowsTrayIcon(pid_t Pid);

  // A key chord such as "ctrl+shift+Up", "alt+y", "F2" or "KP_Add".
  void Key(const std::string& Chord);
  // The same without Settle: for a key that starts long work which the test
  // watches while it goes on (the program answers the ping only after it).
  void KeyWithoutSettling(const std::string& Chord);
  // Types Text (UTF-8) key by key; characters the keyboard lacks are put on
  // spare keys first, as a keyboard layout would have them.
  void Type(const std::string& Text);
  // Waits until the program that owns the focused window has taken every
  // input event sent so far from its queue: the window is sent a ping
  // (_NET_WM_PING), which GTK answers from its event loop, in order.
  void Settle();

  void MoveMouse(int X, int Y);
  void Click(int X, int Y, int Button = 1);
  void DoubleClick(int X, int Y);
  // Presses the first button at one point, holds it there for Hold, moves
  // the mouse in small steps to another and lets go there.
  void Drag(int FromX, int FromY, int ToX, int ToY, std::chrono::milliseconds Hold = 0ms);

  // While input is held, the program of process Pid is stopped, as on a
  // machine too busy to run it: what is sent meanwhile waits in its queue,
  // all of it there before the program handles the first event, and nothing
  // waits for the program to settle. Releasing lets it go on and waits until
  // it has handled everything.
  void HoldInput(pid_t Pid);
  void ReleaseInput();
  // Stops the program of process Pid where it is, as a debugger would
  // (SIGCONT lets it go on), but never while it holds the X server grabbed.
  void Stop(pid_t Pid);

  TImage Capture(const TRect& Area);
  TImage CaptureScreen() { return Capture({0, 0, Width, Height}); }

  static constexpr int Width = 1280, Height = 1024;

private:
  void PressKeysym(unsigned long Keysym, bool Press);
  // A press and release of a mouse button at a point of the screen.
  void Press(int X, int Y, int Button);
  // The key and whether it needs Shift for Keysym; puts it on a spare key
  // when the keyboard has none.
  std::pair<unsigned, bool> KeyFor(unsigned long Keysym);
  std::string Property(Window W, const char* Name, const char* Type);
  // The application window of W, a child of the root window: W itself, or
  // the window inside the window manager's frame W; 0 for none.
  Window ClientOf(Window W);
  // The window of the root's children that holds W.
  Window TopLevelOf(Window W);
  void StartWindowManager(const std::string& Home);
  // Writes the preferences icewm reads into Home/.icewm: the task bar with
  // its task buttons and its notification area, nothing that changes by
  // itself (clock, load graphs, mail).
  static std::string WriteIcewmPreferences(const std::string& Home);
  bool NotificationAreaOwned();
  // Whether the X server answers the screen within Patience; it has answered
  // when this returns true. Else, once Unblock has run, waits for the answer.
  bool ServerAnswersWithin(std::chrono::milliseconds Patience,
                           const std::function<void()>& Unblock);
  // The windows below W, depth first.
  std::vector<Window> Descendants(Window W);

  pid_t FServer = 0;
  pid_t FWindowManager = 0;
  std::string FWindowManagerName;
  pid_t FHeld = 0;
  std::string FName;
  Display* FDisplay = nullptr;
  // An unmapped window whose changes of the property FProbeAtom come back as events.
  Window FProbe = 0;
  Atom FProbeAtom = 0;
  std::map<unsigned long, std::pair<unsigned, bool>> FKeys;
  std::vector<unsigned> FSpareKeys;
  long FPings = 0;
};

// The names of the cursors the X server shows, as they change, read from a
// connection of its own (the screen's reads its own events).
class TCursorRecorder {
public:
  explicit TCursorRecorder(const std::string& DisplayName);
  ~TCursorRecorder();
  TCursorRecorder(const TCursorRecorder&) = delete;
  TCursorRecorder& operator=(const TCursorRecorder&) = delete;

  // The cursors shown since the last call, oldest first ("" for one without
  // a name).
  std::vector<std::string> Shown();

private:
  Display* FDisplay;
  int FEventBase = 0;
};

// Names as a list for a message: 'a' 'b'.
std::string Listed(const std::vector<std::string>& Names);

// One run of the program with its own standard error file, and the largest
// file it may write (RLIMIT_FSIZE, as "ulimit -f" sets it), when given.
class TProgram {
public:
  TProgram(const std::string& File, const std::vector<std::string>& Arguments,
           const std::map<std::string, std::string>& Environment, const std::string& ErrorFile,
           rlim_t FileSizeLimit = RLIM_INFINITY);
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  pid_t Pid() const { return FPid; }
  bool Running();
  // Waits for the program to end by itself; false when it is still running.
  bool WaitForExit(std::chrono::milliseconds Timeout = WaitCeiling);
  int ExitStatus() const { return FStatus; }
  void Kill();

private:
  pid_t FPid = 0;
  int FStatus = -1;
};
