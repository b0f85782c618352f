/*
 * Runs a headless X server for end-to-end tests and drives programs on it as a user would. TScreen
 * starts Xvfb and, when asked, a window manager; it lists and finds windows by their X properties
 * and fakes keys and mouse input through XTEST. After each input, Settle pings the target window
 * and then watches /proc until the program's main thread waits. HoldInput stops a program with
 * SIGSTOP so that input queues up for it, and ReleaseInput continues it; Settle does nothing in
 * between. TProgram starts the program under test as a child with its own environment and ends it,
 * and TCursorRecorder collects the names of the cursors shown, through XFixes.
 */
#include "e2e/Driver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// Each WaitUntil loop sleeps this long between two checks of its condition.
constexpr auto PollInterval = 20ms;
// A pause between input events, as a fast typist leaves.
constexpr auto KeyGap = 4ms;

// Maps each UTF-8 character to an X keysym. Newline and tab become the Return and Tab keys, and
// printable Latin-1 characters are their own code point. Every other character goes into the
// Unicode keysym range: "é" (U+00E9) gives 0xe9, and "€" (U+20AC) gives 0x010020ac.
std::vector<unsigned long> Utf8ToKeysyms(const std::string& Text) {
  std::vector<unsigned long> Keysyms;
  // The loop stops at the first NUL byte, so nothing after an embedded NUL is typed.
  for (const char* P = Text.c_str(); *P; P = g_utf8_next_char(P)) {
    const gunichar C = g_utf8_get_char(P);
    if (C == '\n')
      Keysyms.push_back(XStringToKeysym("Return"));
    else if (C == '\t')
      Keysyms.push_back(XStringToKeysym("Tab"));
    else if ((C >= 0x20 && C <= 0x7e) || (C >= 0xa0 && C <= 0xff))
      Keysyms.push_back(C); // Latin-1 keysyms are their code points
    else
      Keysyms.push_back(0x01000000 | C);
  }
  return Keysyms;
}

// A child of the test ends with it, also when the test is killed.
void EndWithParent() {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
}

} // namespace

// Polls Ready every PollInterval. Once the deadline has passed it asks once more, so a condition
// that came true during the last sleep still counts as met.
bool WaitUntil(const std::function<bool()>& Ready, std::chrono::milliseconds Timeout) {
  const auto Deadline = std::chrono::steady_clock::now() + Timeout;
  while (!Ready()) {
    if (std::chrono::steady_clock::now() > Deadline) return Ready();
    std::this_thread::sleep_for(PollInterval);
  }
  return true;
}

// A missing or unreadable file gives an empty string, just as an empty file does.
std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Bytes;
  Bytes << In.rdbuf();
  return Bytes.str();
}

// Truncates any existing file, and throws when opening or writing failed.
void WriteFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out << Bytes;
  if (!Out) throw std::runtime_error("cannot write " + Path);
}

// stat follows symbolic links, so a dangling link counts as absent.
bool FileExists(const std::string& Path) {
  struct stat Info;
  return stat(Path.c_str(), &Info) == 0;
}

// Weighs red, green and blue by 299, 587 and 114 thousandths in integer arithmetic, on a scale of
// 0 to 255: pure red 0xff0000 gives 255*299/1000 = 76.
int Luminance(uint32_t Pixel) {
  const int R = (Pixel >> 16) & 0xff, G = (Pixel >> 8) & 0xff, B = Pixel & 0xff;
  return (R * 299 + G * 587 + B * 114) / 1000;
}

// Pixels holds 0xRRGGBB values row by row. They are unpacked into three bytes each, with a row
// stride of Width*3. The pixbuf wraps Rgb without copying it and has no destroy function, so Rgb
// must outlive Picture, which it does until the unref.
bool TImage::SavePng(const std::string& Path) const {
  std::vector<guchar> Rgb(static_cast<size_t>(Width) * Height * 3);
  for (size_t I = 0; I < Pixels.size(); ++I) {
    Rgb[I * 3] = (Pixels[I] >> 16) & 0xff;
    Rgb[I * 3 + 1] = (Pixels[I] >> 8) & 0xff;
    Rgb[I * 3 + 2] = Pixels[I] & 0xff;
  }
  GdkPixbuf* Picture = gdk_pixbuf_new_from_data(Rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, Width,
                                                Height, Width * 3, nullptr, nullptr);
  // "9" asks the PNG writer for its strongest compression.
  const gboolean Saved =
      gdk_pixbuf_save(Picture, Path.c_str(), "png", nullptr, "compression", "9", nullptr);
  g_object_unref(Picture);
  return Saved;
}

// ---- TScreen --------------------------------------------------------------------

TScreen::TScreen(const std::string& WindowManager, const std::string& Home) {
  // With -displayfd, Xvfb writes its display number, ended by a newline, to the write end of this
  // pipe.
  int Pipe[2];
  if (pipe(Pipe) != 0) throw std::runtime_error("pipe");
  // In the child, stdout and stderr go to /dev/null. Exit status 127 means Xvfb could not be
  // executed.
  FServer = fork();
  if (FServer == 0) {
    EndWithParent();
    close(Pipe[0]);
    const std::string Fd = std::to_string(Pipe[1]);
    const int Null = open("/dev/null", O_WRONLY);
    dup2(Null, 1);
    dup2(Null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", "-noreset", nullptr);
    _exit(127);
  }
  // The parent closes its own write end, so the read loop sees end of file if Xvfb exits without
  // writing. Number then stays empty, and the constructor throws.
  close(Pipe[1]);
  std::string Number;
  char C;
  // Reading "99\n" gives Number "99" and FName ":99".
  while (read(Pipe[0], &C, 1) == 1 && C != '\n')
    Number += C;
  close(Pipe[0]);
  if (Number.empty()) throw std::runtime_error("Xvfb did not start");
  FName = ":" + Number;
  FDisplay = XOpenDisplay(FName.c_str());
  // Windows come and go while they are looked at: a request about a window
  // that has just gone fails, and the caller sees the failure.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  if (!FDisplay) throw std::runtime_error("cannot open display " + FName);
  int Event, Error, Major, Minor;
  // Every faked key and mouse event needs the XTEST extension.
  if (!XTestQueryExtension(FDisplay, &Event, &Error, &Major, &Minor))
    throw std::runtime_error("the X server lacks XTEST");

  // Answers to pings come to the root window.
  XSelectInput(FDisplay, DefaultRootWindow(FDisplay), SubstructureNotifyMask);

  // Builds FKeys from the server's keyboard map. For each keycode, levels 0 and 1 (unshifted and
  // shifted) are recorded, and the first keycode found for a keysym wins; level 1 marks that Shift
  // must be held. Keycodes with no keysym at any level become FSpareKeys, which KeyFor hands out
  // to characters that have no key.
  int MinCode, MaxCode, PerCode;
  XDisplayKeycodes(FDisplay, &MinCode, &MaxCode);
  KeySym* Map = XGetKeyboardMapping(FDisplay, MinCode, MaxCode - MinCode + 1, &PerCode);
  for (int Code = MinCode; Code <= MaxCode; ++Code) {
    const KeySym* Syms = Map + (Code - MinCode) * PerCode;
    bool Empty = true;
    for (int Level = 0; Level < PerCode; ++Level) {
      if (Syms[Level] != NoSymbol) Empty = false;
      if (Level < 2 && Syms[Level] != NoSymbol && !FKeys.contains(Syms[Level]))
        FKeys[Syms[Level]] = {static_cast<unsigned>(Code), Level == 1};
    }
    if (Empty) FSpareKeys.push_back(Code);
  }
  XFree(Map);
  // FProbe is an unmapped 1x1 window. ServerAnswersWithin changes a property on it, and the
  // PropertyNotify that comes back shows that the server has handled the request.
  FProbe = XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(FDisplay, FProbe, PropertyChangeMask);
  FProbeAtom = XInternAtom(FDisplay, "LV_E2E_PROBE", False);
  FWindowManagerName = WindowManager;
  // Comes last because StartWindowManager needs FName, FDisplay and Property to be ready.
  if (!WindowManager.empty()) StartWindowManager(Home);
}

// Throws on an empty Home. Otherwise writes icewm preferences that show the task bar with every
// window and a system tray, and turn the clock and monitors off. Returns the folder, which becomes
// ICEWM_PRIVCFG.
std::string TScreen::WriteIcewmPreferences(const std::string& Home) {
  if (Home.empty()) throw std::runtime_error("icewm needs a home for its preferences");
  const std::string Folder = Home + "/.icewm";
  g_mkdir_with_parents(Folder.c_str(), 0755);
  WriteFile(Folder + "/preferences", "ShowTaskBar=1\n"
                                     "TaskBarShowWindows=1\n"
                                     "TaskBarShowTransientWindows=1\n"
                                     "TaskBarEnableSystemTray=1\n"
                                     "TaskBarShowClock=0\n"
                                     "TaskBarShowAPMStatus=0\n"
                                     "TaskBarShowCPUStatus=0\n"
                                     "TaskBarShowMEMStatus=0\n"
                                     "TaskBarShowNetStatus=0\n"
                                     "TaskBarShowMailboxStatus=0\n");
  return Folder;
}

// Only "icewm" and "openbox" are accepted; any other name throws before anything is forked.
void TScreen::StartWindowManager(const std::string& Home) {
  const bool Icewm = FWindowManagerName == "icewm";
  if (!Icewm && FWindowManagerName != "openbox")
    throw std::runtime_error("unknown window manager " + FWindowManagerName);
  const std::string Preferences = Icewm ? WriteIcewmPreferences(Home) : "";
  // The child gets /dev/null for stdin, stdout and stderr, and DISPLAY points at this server
  // because only the child's environment is changed. icewm also gets HOME and its own preferences
  // folder.
  FWindowManager = fork();
  if (FWindowManager == 0) {
    EndWithParent();
    const int Null = open("/dev/null", O_RDWR);
    dup2(Null, 0);
    dup2(Null, 1);
    dup2(Null, 2);
    setenv("DISPLAY", FName.c_str(), 1);
    if (Icewm) {
      setenv("HOME", Home.c_str(), 1);
      setenv("ICEWM_PRIVCFG", Preferences.c_str(), 1);
      execlp("icewm", "icewm", nullptr);
    } else {
      execlp("openbox", "openbox", "--sm-disable", nullptr);
    }
    _exit(127);
  }
  // A failed fork throws, and so does a window manager that is not seen within WaitUntil's
  // timeout.
  if (FWindowManager < 0) throw std::runtime_error("fork");
  // The window manager is there once it names its check window on the root;
  // icewm's task bar, once its notification area holds the system-tray
  // selection.
  if (!WaitUntil([&] {
        return !Property(DefaultRootWindow(FDisplay), "_NET_SUPPORTING_WM_CHECK", "WINDOW")
                    .empty() &&
               (!Icewm || NotificationAreaOwned());
      }))
    throw std::runtime_error(FWindowManagerName + " did not start");
}

// The tray selection is named after the screen: "_NET_SYSTEM_TRAY_S0" on screen 0.
bool TScreen::NotificationAreaOwned() {
  const std::string Selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(FDisplay));
  return XGetSelectionOwner(FDisplay, XInternAtom(FDisplay, Selection.c_str(), False)) != None;
}

// A held program is continued first, because ReleaseInput still uses the display connection. The
// window manager is ended before the display is closed, and the X server is terminated last.
TScreen::~TScreen() {
  ReleaseInput();
  if (FWindowManager > 0) {
    // Not SIGTERM: openbox now and then misses one that comes just before its
    // event loop goes to sleep, and then waits on for ever. It leaves nothing
    // behind that needs its own clean-up.
    kill(FWindowManager, SIGKILL);
    waitpid(FWindowManager, nullptr, 0);
  }
  if (FDisplay) XCloseDisplay(FDisplay);
  if (FServer > 0) {
    kill(FServer, SIGTERM);
    waitpid(FServer, nullptr, 0);
  }
}

// Asks for at most 1024 32-bit units. Gives the raw bytes, or an empty string when the property is
// missing or of another type. For format 32 each item takes sizeof(long) bytes: two atoms come
// back as 16 bytes on a 64-bit host. Callers step through the result by sizeof(long).
std::string TScreen::Property(Window W, const char* Name, const char* Type) {
  Atom ActualType;
  int Format;
  unsigned long Count, After;
  unsigned char* Data = nullptr;
  std::string Value;
  if (XGetWindowProperty(FDisplay, W, XInternAtom(FDisplay, Name, False), 0, 1024, False,
                         XInternAtom(FDisplay, Type, False), &ActualType, &Format, &Count, &After,
                         &Data) == Success &&
      Data) {
    // Xlib hands 32-bit items over as longs.
    Value.assign(reinterpret_cast<char*>(Data), Count * (Format == 32 ? sizeof(long) : Format / 8));
    XFree(Data);
  }
  return Value;
}

// A breadth-first search of W and up to three levels below it for the first window that carries
// WM_STATE. Gives 0 when there is none.
Window TScreen::ClientOf(Window W) {
  // A window manager marks the windows it manages with WM_STATE; inside its
  // frame the application's window lies a level or two down.
  std::vector<Window> Level{W};
  for (int Depth = 0; Depth < 4 && !Level.empty(); ++Depth) {
    std::vector<Window> Next;
    for (Window Candidate : Level) {
      if (!Property(Candidate, "WM_STATE", "WM_STATE").empty()) return Candidate;
      Window Root, Parent, *Children = nullptr;
      unsigned Count = 0;
      // A window that goes away during the search fails XQueryTree and is skipped.
      if (!XQueryTree(FDisplay, Candidate, &Root, &Parent, &Children, &Count)) continue;
      Next.insert(Next.end(), Children, Children + Count);
      if (Children) XFree(Children);
    }
    Level = std::move(Next);
  }
  return 0;
}

// Climbs parents until the parent is the root. Gives 0 as soon as a window on the way has gone.
Window TScreen::TopLevelOf(Window W) {
  const Window RootWindow = DefaultRootWindow(FDisplay);
  for (;;) {
    Window Root, Parent, *Children = nullptr;
    unsigned Count;
    if (!XQueryTree(FDisplay, W, &Root, &Parent, &Children, &Count)) return 0;
    if (Children) XFree(Children);
    if (Parent == RootWindow) return W;
    W = Parent;
  }
}

// Goes through the root's children from bottom to top of the stacking order and keeps the viewable
// InputOutput ones. With a window manager, each frame is replaced by its client window and the
// client's bounds, while Frame keeps the frame's rectangle. XSync first makes sure requests
// already sent have been handled.
std::vector<TWindow> TScreen::Windows() {
  std::vector<TWindow> Shown;
  Window Root, Parent, *Children = nullptr;
  unsigned Count = 0;
  XSync(FDisplay, False);
  const Window RootWindow = DefaultRootWindow(FDisplay);
  if (!XQueryTree(FDisplay, RootWindow, &Root, &Parent, &Children, &Count)) return Shown;
  for (unsigned I = 0; I < Count; ++I) {
    XWindowAttributes Attributes;
    if (!XGetWindowAttributes(FDisplay, Children[I], &Attributes) ||
        Attributes.map_state != IsViewable || Attributes.c_class != InputOutput)
      continue;
    TWindow W;
    W.Id = Children[I];
    W.Frame = W.Bounds = {Attributes.x, Attributes.y, Attributes.width, Attributes.height};
    // Override-redirect windows, such as menus and tooltips, are placed by their program and not
    // by a window manager.
    W.Popup = Attributes.override_redirect;
    // icewm's frames are override-redirect windows too.
    if (W.Popup && HasWindowManager() && ClientOf(W.Id)) W.Popup = false;
    if (HasWindowManager() && !W.Popup) {
      // Only what the window manager frames is an application's window. A
      // window its program has just hidden may still be in its frame, which
      // the window manager takes away only a moment later.
      const Window Client = ClientOf(W.Id);
      XWindowAttributes Inner;
      int X = 0, Y = 0;
      Window Child;
      if (!Client || !XGetWindowAttributes(FDisplay, Client, &Inner) ||
          Inner.map_state != IsViewable ||
          !XTranslateCoordinates(FDisplay, Client, RootWindow, 0, 0, &X, &Y, &Child))
        continue;
      W.Id = Client;
      W.Bounds = {X, Y, Inner.width, Inner.height};
    }
    // Each window type is an atom stored as a long. Any one of the three menu types sets Menu.
    const std::string Type = Property(W.Id, "_NET_WM_WINDOW_TYPE", "ATOM");
    for (size_t I = 0; I + sizeof(long) <= Type.size(); I += sizeof(long)) {
      const Atom Kind = static_cast<Atom>(*reinterpret_cast<const long*>(Type.data() + I));
      for (const char* Name : {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                               "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_MENU"})
        if (Kind == XInternAtom(FDisplay, Name, False)) W.Menu = true;
    }
    // The UTF-8 _NET_WM_NAME is preferred, and WM_NAME is the fallback.
    W.Title = Property(W.Id, "_NET_WM_NAME", "UTF8_STRING");
    if (W.Title.empty()) W.Title = Property(W.Id, "WM_NAME", "STRING");
    // Without a _NET_WM_PID property, Pid keeps TWindow's default value.
    const std::string Pid = Property(W.Id, "_NET_WM_PID", "CARDINAL");
    if (Pid.size() >= sizeof(long))
      W.Pid = static_cast<pid_t>(*reinterpret_cast<const long*>(Pid.data()));
    // Windows of the window manager's own process are left out.
    if (HasWindowManager() && W.Pid == FWindowManager) continue; // its task bar
    Shown.push_back(W);
  }
  if (Children) XFree(Children);
  return Shown;
}

// Gives the lowest non-popup window in the stacking order with exactly this title and, unless Pid
// is 0, this process id. On a miss it wakes the window manager, since callers poll this function
// inside WaitUntil.
std::optional<TWindow> TScreen::FindWindow(const std::string& Title, pid_t Pid) {
  for (const TWindow& W : Windows())
    if (!W.Popup && W.Title == Title && (Pid == 0 || W.Pid == Pid)) return W;
  WakeWindowManager();
  return std::nullopt;
}

// Changing a one-byte property on the root sends a PropertyNotify to clients that watch the root's
// properties. Only the change matters, not the value. XFlush sends it without waiting for an
// answer.
void TScreen::WakeWindowManager() {
  if (!HasWindowManager()) return;
  const unsigned char Nothing = 0;
  XChangeProperty(FDisplay, DefaultRootWindow(FDisplay),
                  XInternAtom(FDisplay, "_LV_E2E_WAKE", False), XA_INTEGER, 8, PropModeReplace,
                  &Nothing, 1);
  XFlush(FDisplay);
}

// Gives 0 when the focus is None, PointerRoot or the root. Otherwise it climbs to the top-level
// window, and with a window manager descends into that frame's client, giving 0 if none is found.
Window TScreen::FocusedWindow() {
  Window Focus;
  int Revert;
  XGetInputFocus(FDisplay, &Focus, &Revert);
  const Window RootWindow = DefaultRootWindow(FDisplay);
  if (Focus == None || Focus == PointerRoot || Focus == RootWindow) return 0;
  const Window Top = TopLevelOf(Focus);
  return Top && HasWindowManager() ? ClientOf(Top) : Top;
}

void TScreen::PassFocusOn() {
  if (!FocusedWindow()) FocusTopWindow();
}

// Gives the last non-popup window in Windows(), which is the highest in the stacking order.
std::optional<TWindow> TScreen::TopWindow() {
  const std::vector<TWindow> Shown = Windows();
  for (auto W = Shown.rbegin(); W != Shown.rend(); ++W)
    if (!W->Popup) return *W;
  return std::nullopt;
}

// Without a window manager nobody moves the focus when the focused window goes, so it is given
// here to the top window, reverting to the parent.
void TScreen::FocusTopWindow() {
  if (HasWindowManager()) return; // it gives the focus itself
  if (const auto Top = TopWindow()) {
    XSetInputFocus(FDisplay, Top->Id, RevertToParent, CurrentTime);
    XSync(FDisplay, False);
  }
}

// Gives the action names without their prefix: "_NET_WM_ACTION_CLOSE" becomes "CLOSE". memcpy
// reads each long from a position that may not be aligned, and atoms without the prefix are
// skipped.
std::vector<std::string> TScreen::AllowedActions(const TWindow& Window) {
  const std::string Value = Property(Window.Id, "_NET_WM_ALLOWED_ACTIONS", "ATOM");
  std::vector<std::string> Actions;
  const std::string Prefix = "_NET_WM_ACTION_";
  for (size_t At = 0; At + sizeof(long) <= Value.size(); At += sizeof(long)) {
    long Item;
    std::memcpy(&Item, Value.data() + At, sizeof Item);
    char* Name = XGetAtomName(FDisplay, static_cast<Atom>(Item));
    if (!Name) continue;
    const std::string Action = Name;
    XFree(Name);
    if (Action.starts_with(Prefix)) Actions.push_back(Action.substr(Prefix.size()));
  }
  return Actions;
}

// XSync makes sure the request has reached the server before this returns.
void TScreen::Minimize(const TWindow& Window) {
  XIconifyWindow(FDisplay, Window.Id, DefaultScreen(FDisplay));
  XSync(FDisplay, False);
}

// With a window manager, a _NET_ACTIVE_WINDOW request goes to the root, and the window manager
// decides how to raise and focus the window.
void TScreen::Activate(const TWindow& Window) {
  if (!HasWindowManager()) {
    // What a window manager does for the task bar's click.
    XRaiseWindow(FDisplay, Window.Id);
    XSetInputFocus(FDisplay, Window.Id, RevertToParent, CurrentTime);
    XSync(FDisplay, False);
    return;
  }
  XEvent Event{};
  Event.xclient.type = ClientMessage;
  Event.xclient.window = Window.Id;
  Event.xclient.message_type = XInternAtom(FDisplay, "_NET_ACTIVE_WINDOW", False);
  Event.xclient.format = 32;
  Event.xclient.data.l[0] = 2; // from a pager or task bar
  Event.xclient.data.l[1] = CurrentTime;
  XSendEvent(FDisplay, DefaultRootWindow(FDisplay), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &Event);
  XSync(FDisplay, False);
}

// With a window manager, a _NET_CLOSE_WINDOW request goes to the root; its data holds the
// timestamp first and the source second. Without one, WM_DELETE_WINDOW goes straight to the
// window, as a window manager would send it.
void TScreen::Close(const TWindow& Window) {
  XEvent Event{};
  Event.xclient.type = ClientMessage;
  Event.xclient.window = Window.Id;
  Event.xclient.format = 32;
  if (HasWindowManager()) {
    Event.xclient.message_type = XInternAtom(FDisplay, "_NET_CLOSE_WINDOW", False);
    Event.xclient.data.l[0] = CurrentTime;
    Event.xclient.data.l[1] = 2; // from a pager or task bar
    XSendEvent(FDisplay, DefaultRootWindow(FDisplay), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &Event);
  } else {
    Event.xclient.message_type = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
    Event.xclient.data.l[0] = static_cast<long>(XInternAtom(FDisplay, "WM_DELETE_WINDOW", False));
    Event.xclient.data.l[1] = CurrentTime;
    XSendEvent(FDisplay, Window.Id, False, NoEventMask, &Event);
  }
  XSync(FDisplay, False);
}

// Maps a plain white 240x160 window at 40,40 from the test's own connection. Its input hint lets
// it take the focus, and it carries no _NET_WM_PID. Throws if FindWindow does not see it in time.
TWindow TScreen::ShowOtherWindow(const std::string& Title) {
  const Window RootWindow = DefaultRootWindow(FDisplay);
  const Window Other = XCreateSimpleWindow(FDisplay, RootWindow, 40, 40, 240, 160, 0, 0,
                                           WhitePixel(FDisplay, DefaultScreen(FDisplay)));
  XStoreName(FDisplay, Other, Title.c_str());
  XWMHints Hints{};
  Hints.flags = InputHint;
  Hints.input = True;
  XSetWMHints(FDisplay, Other, &Hints);
  XMapRaised(FDisplay, Other);
  XSync(FDisplay, False);
  std::optional<TWindow> Shown;
  if (!WaitUntil([&] { return (Shown = FindWindow(Title)).has_value(); }))
    throw std::runtime_error("the window \"" + Title + "\" did not show");
  return *Shown;
}

// Gives the owner named by WM_TRANSIENT_FOR, or 0 when the window has none.
Window TScreen::TransientFor(const TWindow& Window) {
  ::Window Owner = 0;
  return XGetTransientForHint(FDisplay, Window.Id, &Owner) ? Owner : 0;
}

// A depth-first walk that gives every window below W, but not W itself. Windows that have gone are
// skipped.
std::vector<Window> TScreen::Descendants(Window W) {
  std::vector<Window> Found, Stack{W};
  while (!Stack.empty()) {
    const Window Next = Stack.back();
    Stack.pop_back();
    Window Root, Parent, *Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(FDisplay, Next, &Root, &Parent, &Children, &Count)) continue;
    Found.insert(Found.end(), Children, Children + Count);
    Stack.insert(Stack.end(), Children, Children + Count);
    if (Children) XFree(Children);
  }
  return Found;
}

// Finds icewm's TaskPane windows by their WM_NAME and collects their viewable children as
// rectangles in root coordinates, sorted left to right. Gives an empty list under openbox or
// without a window manager.
std::vector<TRect> TScreen::TaskBarButtons() {
  std::vector<TRect> Buttons;
  const Window RootWindow = DefaultRootWindow(FDisplay);
  for (Window W : Descendants(RootWindow)) {
    // icewm names the part of its task bar that holds a button per window.
    char* Name = nullptr;
    // XFetchName returns nonzero only when the window has a name, so Name is set before it is
    // compared.
    const bool TaskPane = XFetchName(FDisplay, W, &Name) && std::string(Name) == "TaskPane";
    if (Name) XFree(Name);
    if (!TaskPane) continue;
    Window Root, Parent, *Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(FDisplay, W, &Root, &Parent, &Children, &Count)) continue;
    for (unsigned I = 0; I < Count; ++I) {
      XWindowAttributes Attributes;
      int X = 0, Y = 0;
      Window Child;
      if (XGetWindowAttributes(FDisplay, Children[I], &Attributes) &&
          Attributes.map_state == IsViewable &&
          XTranslateCoordinates(FDisplay, Children[I], RootWindow, 0, 0, &X, &Y, &Child))
        Buttons.push_back({X, Y, Attributes.width, Attributes.height});
    }
    if (Children) XFree(Children);
  }
  std::sort(Buttons.begin(), Buttons.end(),
            [](const TRect& A, const TRect& B) { return A.X < B.X; });
  return Buttons;
}

// An icon counts only once it has been embedded: a window with _XEMBED_INFO whose parent is not
// the root and whose _NET_WM_PID equals Pid.
bool TScreen::ShowsTrayIcon(pid_t Pid) {
  const Window RootWindow = DefaultRootWindow(FDisplay);
  for (Window W : Descendants(RootWindow)) {
    if (Property(W, "_XEMBED_INFO", "CARDINAL").empty()) continue;
    const std::string Owner = Property(W, "_NET_WM_PID", "CARDINAL");
    Window Root, Parent, *Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(FDisplay, W, &Root, &Parent, &Children, &Count)) continue;
    if (Children) XFree(Children);
    if (Parent != RootWindow && Owner.size() >= sizeof(long) &&
        *reinterpret_cast<const long*>(Owner.data()) == Pid)
      return true;
  }
  return false;
}

// Gives the keycode for a keysym, and whether Shift is needed. A keysym without a key takes a
// spare keycode, mapped to that keysym at both levels, and is remembered in FKeys for later use.
// Throws once every spare keycode has been used.
std::pair<unsigned, bool> TScreen::KeyFor(unsigned long Keysym) {
  if (auto Known = FKeys.find(Keysym); Known != FKeys.end()) return Known->second;
  if (FSpareKeys.empty()) throw std::runtime_error("no spare key for a character");
  const unsigned Code = FSpareKeys.back();
  FSpareKeys.pop_back();
  KeySym Syms[2] = {Keysym, Keysym};
  XChangeKeyboardMapping(FDisplay, Code, 2, Syms, 1);
  XSync(FDisplay, False);
  // Clients learn of the new key from the mapping notice, which reaches them
  // before its presses; the program has taken it once it has settled.
  Settle();
  // Both levels hold the same keysym, so Shift is never needed for it.
  return FKeys[Keysym] = {Code, false};
}

// Shift goes down before the key and comes up after it, and only for level-1 keysyms. Typing 'A'
// gives Shift down, A down, A up, Shift up.
void TScreen::PressKeysym(unsigned long Keysym, bool Press) {
  const auto [Code, Shift] = KeyFor(Keysym);
  // Shift's keycode is looked up on every call, even for keys that do not need it.
  const unsigned ShiftCode = KeyFor(XK_Shift_L).first;
  if (Shift && Press) XTestFakeKeyEvent(FDisplay, ShiftCode, True, CurrentTime);
  XTestFakeKeyEvent(FDisplay, Code, Press, CurrentTime);
  if (Shift && !Press) XTestFakeKeyEvent(FDisplay, ShiftCode, False, CurrentTime);
  XSync(FDisplay, False);
  std::this_thread::sleep_for(KeyGap);
}

void TScreen::Key(const std::string& Chord) {
  KeyWithoutSettling(Chord);
  Settle();
}

// Splits a chord such as "shift+ctrl+w" at each '+', presses Shift_L, Control_L and w in that
// order, and releases them in reverse order. Modifier words are matched without regard to case and
// are mapped only when they are not the last part.
void TScreen::KeyWithoutSettling(const std::string& Chord) {
  static const std::map<std::string, const char*> Modifiers = {
      {"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"alt", "Alt_L"}, {"super", "Super_L"}};
  std::vector<unsigned long> Keysyms;
  size_t Start = 0;
  for (;;) {
    const size_t Plus = Chord.find('+', Start + 1);
    const std::string Name = Chord.substr(Start, Plus - Start);
    auto Modifier = Modifiers.find(g_ascii_strdown(Name.c_str(), -1));
    // The last part, and any word that is not a modifier, is looked up as a keysym name as it
    // stands, such as "Return" or "w".
    const KeySym Sym = XStringToKeysym(
        Modifier != Modifiers.end() && Plus != std::string::npos ? Modifier->second : Name.c_str());
    if (Sym == NoSymbol) throw std::runtime_error("unknown key " + Name);
    Keysyms.push_back(Sym);
    if (Plus == std::string::npos) break;
    Start = Plus + 1;
  }
  for (unsigned long Sym : Keysyms)
    PressKeysym(Sym, true);
  for (auto Sym = Keysyms.rbegin(); Sym != Keysyms.rend(); ++Sym)
    PressKeysym(*Sym, false);
}

// Each character is pressed and released in turn, with Shift added by PressKeysym where needed.
// The program is settled once, after the last key.
void TScreen::Type(const std::string& Text) {
  for (unsigned long Sym : Utf8ToKeysyms(Text)) {
    PressKeysym(Sym, true);
    PressKeysym(Sym, false);
  }
  Settle();
}

namespace {

// The state of process Pid's main thread as /proc shows it ('R' running,
// 'T' stopped); 0 when it cannot be read.
char ProcessState(pid_t Pid) {
  // The command name may hold spaces or ')', so the last ')' is used, and the state is two
  // characters after it: "1234 (prog) S 1 ..." gives 'S'.
  const std::string Stat = ReadFile("/proc/" + std::to_string(Pid) + "/stat");
  const size_t Name = Stat.rfind(')'); // the state follows the command name
  return Name != std::string::npos && Name + 2 < Stat.size() ? Stat[Name + 2] : 0;
}

// Whether the main thread of process Pid waits (for its next event, or for
// something a command started) rather than runs.
bool MainThreadWaits(pid_t Pid) {
  // Every state other than 'R' counts as waiting, including stopped and zombie.
  return ProcessState(Pid) != 'R';
}

} // namespace

// Returns at once while a program is held, because a stopped program answers nothing.
void TScreen::Settle() {
  if (FHeld) return;
  // The focused window, or the top one while the focus is nowhere (the
  // window that had it has just gone).
  Window Target = FocusedWindow();
  if (const auto Top = TopWindow(); !Target && Top) Target = Top->Id;
  if (!Target) return;
  // A _NET_WM_PING carrying the counter FPings as its timestamp and the target in l[2]. The answer
  // comes back to the root, and its counter tells it apart from answers to earlier pings.
  XEvent Ping{};
  Ping.xclient.type = ClientMessage;
  Ping.xclient.window = Target;
  Ping.xclient.message_type = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
  Ping.xclient.format = 32;
  Ping.xclient.data.l[0] = static_cast<long>(XInternAtom(FDisplay, "_NET_WM_PING", False));
  Ping.xclient.data.l[1] = ++FPings;
  Ping.xclient.data.l[2] = static_cast<long>(Target);
  XSendEvent(FDisplay, Target, False, NoEventMask, &Ping);
  XFlush(FDisplay);
  // Drains the event queue, and stops at the answer to this ping or once the target is gone or
  // unmapped. Any other event is dropped. The result is not checked, so a timeout just moves on.
  WaitUntil([&] {
    XEvent Event;
    while (XPending(FDisplay)) {
      XNextEvent(FDisplay, &Event);
      if (Event.type == ClientMessage && Event.xclient.data.l[1] == FPings) return true;
    }
    // A window that went away (its program ended) answers no more.
    XWindowAttributes Attributes;
    return !XGetWindowAttributes(FDisplay, Target, &Attributes) ||
           Attributes.map_state != IsViewable;
  });
  // A command may take further events from the queue while it runs: the
  // program has settled once its main thread waits a while.
  pid_t Pid = 0;
  // The process id comes from the Windows() entry for Target. Without one, the /proc check is
  // skipped.
  for (const TWindow& W : Windows())
    if (W.Id == Target) Pid = W.Pid;
  if (!Pid) return;
  const auto Deadline = std::chrono::steady_clock::now() + WaitCeiling;
  // Needs three waiting samples in a row, taken 3 ms apart, and stops anyway at WaitCeiling. A
  // running sample starts the count again: R,S,S,R,S,S,S settles at the seventh sample.
  for (int Waiting = 0; Waiting < 3 && std::chrono::steady_clock::now() < Deadline;) {
    Waiting = MainThreadWaits(Pid) ? Waiting + 1 : 0;
    std::this_thread::sleep_for(3ms);
  }
}

// Moves the pointer to absolute coordinates on the default screen.
void TScreen::MoveMouse(int X, int Y) {
  XTestFakeMotionEvent(FDisplay, DefaultScreen(FDisplay), X, Y, CurrentTime);
  XSync(FDisplay, False);
  std::this_thread::sleep_for(KeyGap);
}

void TScreen::Click(int X, int Y, int Button) {
  Press(X, Y, Button);
  Settle();
}

// Two Presses in a row, with a single Settle after both.
void TScreen::DoubleClick(int X, int Y) {
  Press(X, Y, 1);
  Press(X, Y, 1);
  Settle();
}

// Presses at the start point and holds for Hold, then moves in 20 steps. From (100,100) to
// (300,100), step 1 goes to 110 and step 20 to 300. The Settle before the release lets the program
// handle the moves first.
void TScreen::Drag(int FromX, int FromY, int ToX, int ToY, std::chrono::milliseconds Hold) {
  MoveMouse(FromX, FromY);
  std::this_thread::sleep_for(30ms);
  XTestFakeButtonEvent(FDisplay, 1, True, CurrentTime);
  XSync(FDisplay, False);
  std::this_thread::sleep_for(Hold);
  // Past the drag threshold in small steps, as a hand moves.
  constexpr int Steps = 20;
  for (int Step = 1; Step <= Steps; ++Step) {
    MoveMouse(FromX + (ToX - FromX) * Step / Steps, FromY + (ToY - FromY) * Step / Steps);
    std::this_thread::sleep_for(20ms);
  }
  Settle();
  XTestFakeButtonEvent(FDisplay, 1, False, CurrentTime);
  XSync(FDisplay, False);
  Settle();
}

// Continues any program held before, stops Pid and records it. While FHeld is set, Settle returns
// at once and input waits at the server for the stopped program.
void TScreen::HoldInput(pid_t Pid) {
  ReleaseInput();
  Stop(Pid);
  // Stopped, the program reads nothing more.
  FHeld = Pid;
}

// Each round syncs, stops the program, waits for state 'T' and then probes the server. If no
// answer comes, the program is continued and stopped again, with patience of 1000, 2000, 4000 ms
// and so on.
void TScreen::Stop(pid_t Pid) {
  // GDK grabs the X server for a moment now and then (to find the window
  // under the pointer): a program stopped then leaves the server deaf to
  // everyone else. Such a stop is undone and made again; the patience
  // doubles each time, so that a slow server does not keep it going.
  for (auto Patience = 1000ms;; Patience *= 2) {
    XSync(FDisplay, False);
    if (kill(Pid, SIGSTOP) != 0) throw std::runtime_error("cannot stop the program");
    WaitUntil([Pid] { return ProcessState(Pid) == 'T'; });
    if (ServerAnswersWithin(Patience, [Pid] { kill(Pid, SIGCONT); })) return;
  }
}

// Changes a property on FProbe and waits for its PropertyNotify, polling the connection for the
// time left. When the time runs out, Unblock runs, and XWindowEvent blocks until the probe's
// notice arrives, so that a late notice cannot be taken as the answer in the next round. Gives
// false in that case.
bool TScreen::ServerAnswersWithin(std::chrono::milliseconds Patience,
                                  const std::function<void()>& Unblock) {
  const long Value = 0;
  XChangeProperty(FDisplay, FProbe, FProbeAtom, XA_INTEGER, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&Value), 1);
  XFlush(FDisplay);
  auto Answered = [&] {
    XEvent Event;
    return XCheckTypedWindowEvent(FDisplay, FProbe, PropertyNotify, &Event) == True;
  };
  const auto End = std::chrono::steady_clock::now() + Patience;
  while (!Answered()) {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
        End - std::chrono::steady_clock::now());
    pollfd Connection{ConnectionNumber(FDisplay), POLLIN, 0};
    if (Left.count() <= 0 || poll(&Connection, 1, static_cast<int>(Left.count())) == 0) {
      Unblock();
      XEvent Event;
      XWindowEvent(FDisplay, FProbe, PropertyChangeMask, &Event);
      return false;
    }
  }
  return true;
}

// XSync first brings every input event sent while the program was stopped to the server. Then the
// program is continued and settled with FHeld cleared.
void TScreen::ReleaseInput() {
  if (!FHeld) return;
  XSync(FDisplay, False);
  kill(FHeld, SIGCONT);
  FHeld = 0;
  Settle();
}

// Moves, waits 30 ms, presses, holds 20 ms, releases and waits 4 ms, without settling.
void TScreen::Press(int X, int Y, int Button) {
  MoveMouse(X, Y);
  std::this_thread::sleep_for(30ms);
  XTestFakeButtonEvent(FDisplay, Button, True, CurrentTime);
  XSync(FDisplay, False);
  std::this_thread::sleep_for(20ms);
  XTestFakeButtonEvent(FDisplay, Button, False, CurrentTime);
  XSync(FDisplay, False);
  std::this_thread::sleep_for(KeyGap);
}

// Reads Area from the root window. If XGetImage fails, a default image comes back. Pixels are
// masked to their low 24 bits, the form SavePng and Luminance take.
TImage TScreen::Capture(const TRect& Area) {
  TImage Image;
  XImage* Shot = XGetImage(FDisplay, DefaultRootWindow(FDisplay), Area.X, Area.Y, Area.Width,
                           Area.Height, AllPlanes, ZPixmap);
  if (!Shot) return Image;
  Image.Width = Area.Width;
  Image.Height = Area.Height;
  Image.Pixels.resize(static_cast<size_t>(Area.Width) * Area.Height);
  for (int Y = 0; Y < Area.Height; ++Y)
    for (int X = 0; X < Area.Width; ++X)
      Image.Pixels[static_cast<size_t>(Y) * Area.Width + X] = XGetPixel(Shot, X, Y) & 0xffffff;
  XDestroyImage(Shot);
  return Image;
}

// ---- TProgram -------------------------------------------------------------------

TProgram::TProgram(const std::string& File, const std::vector<std::string>& Arguments,
                   const std::map<std::string, std::string>& Environment,
                   const std::string& ErrorFile, rlim_t FileSizeLimit) {
  // The "Name=Value" strings are built before the fork, so the child only has to gather pointers.
  std::vector<std::string> Env;
  for (const auto& [Name, Value] : Environment)
    Env.push_back(Name + "=" + Value);
  FPid = fork();
  if (FPid == 0) {
    EndWithParent();
    // In the child, stdin is /dev/null and stdout and stderr are appended to ErrorFile, which is
    // created with mode 0644 if needed.
    const int Error = open(ErrorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int Null = open("/dev/null", O_RDWR);
    dup2(Null, 0);
    dup2(Error, 1);
    dup2(Error, 2);
    // argv[0] is the program file itself, followed by Arguments.
    std::vector<char*> Argv{const_cast<char*>(File.c_str())};
    for (const std::string& A : Arguments)
      Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    std::vector<char*> Envp;
    for (const std::string& E : Env)
      Envp.push_back(const_cast<char*>(E.c_str()));
    Envp.push_back(nullptr);
    // Started from a terminal in the user's home, where the keys that send
    // SIGINT and SIGQUIT reach it, whatever the test's own starter ignores.
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    // execve passes only Env, so the program sees no other variables. Exit status 126 means the
    // HOME folder could not be entered, 125 that the limit could not be set, and 127 that execve
    // failed.
    for (const std::string& E : Env)
      if (E.starts_with("HOME=") && chdir(E.c_str() + 5) != 0) _exit(126);
    // With RLIMIT_FSIZE set, a write that would make a file larger than the limit fails.
    const struct rlimit Limit = {FileSizeLimit, FileSizeLimit};
    if (FileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &Limit) != 0) _exit(125);
    execve(File.c_str(), Argv.data(), Envp.data());
    _exit(127);
  }
  if (FPid < 0) throw std::runtime_error("fork");
}

TProgram::~TProgram() {
  Kill();
}

// Reaps the child without blocking. Once it has ended, FStatus holds its wait status, or -1 if
// waitpid failed, and FPid becomes 0, so later calls return false without waiting again.
bool TProgram::Running() {
  if (FPid <= 0) return false;
  int Result;
  const pid_t Done = waitpid(FPid, &Result, WNOHANG);
  if (Done == 0) return true;
  FStatus = Done == FPid ? Result : -1;
  FPid = 0;
  return false;
}

bool TProgram::WaitForExit(std::chrono::milliseconds Timeout) {
  return WaitUntil([this] { return !Running(); }, Timeout);
}

// SIGTERM comes first, then SIGCONT for a stopped program, and SIGKILL if it has not ended within
// WaitForExit's timeout.
void TProgram::Kill() {
  if (!Running()) return;
  kill(FPid, SIGTERM);
  kill(FPid, SIGCONT); // a program held stopped ends as well
  if (!WaitForExit()) {
    kill(FPid, SIGKILL);
    WaitForExit();
  }
}

// Uses its own connection and asks for a notice on the root each time the displayed cursor
// changes.
TCursorRecorder::TCursorRecorder(const std::string& DisplayName)
    : FDisplay(XOpenDisplay(DisplayName.c_str())) {
  int Error = 0;
  if (!FDisplay || !XFixesQueryExtension(FDisplay, &FEventBase, &Error))
    throw std::runtime_error("no XFIXES on " + DisplayName);
  XFixesSelectCursorInput(FDisplay, DefaultRootWindow(FDisplay), XFixesDisplayCursorNotifyMask);
  XSync(FDisplay, False);
}

TCursorRecorder::~TCursorRecorder() {
  XCloseDisplay(FDisplay);
}

// XSync brings in the notices up to now. They are drained in order, with a nameless cursor as "".
// Each call gives only the cursors shown since the last call.
std::vector<std::string> TCursorRecorder::Shown() {
  XSync(FDisplay, False);
  std::vector<std::string> Names;
  while (XPending(FDisplay)) {
    XEvent Event;
    XNextEvent(FDisplay, &Event);
    if (Event.type != FEventBase + XFixesCursorNotify) continue;
    const auto& Notify = reinterpret_cast<const XFixesCursorNotifyEvent&>(Event);
    char* Name = Notify.cursor_name ? XGetAtomName(FDisplay, Notify.cursor_name) : nullptr;
    Names.push_back(Name ? Name : "");
    if (Name) XFree(Name);
  }
  return Names;
}

// {"a","b"} gives " 'a' 'b'", and an empty list gives "".
std::string Listed(const std::vector<std::string>& Names) {
  std::string Text;
  for (const std::string& Name : Names)
    Text += " '" + Name + "'";
  return Text;
}
