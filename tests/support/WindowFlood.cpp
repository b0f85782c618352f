#include "support/WindowFlood.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace {

constexpr int FloodWidth = 40, FloodHeight = 30;

} // namespace

TWindowFlood::TWindowFlood(int X, int Y, int Width, int Height, long Limit,
                           const std::string& Display)
    // Opened here: the thread only works the connection.
    : FServer(XOpenDisplay(Display.empty() ? nullptr : Display.c_str())) {
  if (FServer) FThread = std::thread(&TWindowFlood::Run, this, X, Y, Width, Height, Limit);
}

TWindowFlood::~TWindowFlood() {
  Stop();
  if (FServer) XCloseDisplay(FServer);
}

void TWindowFlood::Stop() {
  FStopping = true;
  if (FThread.joinable()) FThread.join();
}

void TWindowFlood::Run(int X, int Y, int Width, int Height, long Limit) {
  XSetWindowAttributes Attributes{};
  // Shown where it is put, window manager or not, as a tool tip or a menu.
  Attributes.override_redirect = True;
  const Window Root = DefaultRootWindow(FServer);
  const int Columns = std::max(1, Width - FloodWidth), Rows = std::max(1, Height - FloodHeight);
  for (long Shown = 0; Shown < Limit; ++Shown) {
    if (FStopping) return;
    // Spread over the area, so that the pointer is over some of them.
    const Window Shape =
        XCreateWindow(FServer, Root, X + static_cast<int>(Shown * 37 % Columns),
                      Y + static_cast<int>(Shown * 53 % Rows), FloodWidth, FloodHeight, 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &Attributes);
    XMapRaised(FServer, Shape);
    XDestroyWindow(FServer, Shape);
    XSync(FServer, False);
    FShown = Shown + 1;
  }
  FFinished = true;
}
