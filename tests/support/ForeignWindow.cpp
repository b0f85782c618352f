/*
 * Opens an Xlib connection of its own, apart from the toolkit's, so the window belongs to a
 * different client. The constructor creates and maps the window, Destroy removes it through that
 * connection, and the destructor closes the connection. Without a display nothing is created and
 * Id stays 0.
 */
#include "support/ForeignWindow.h"

#include <X11/Xlib.h>

struct TForeignWindow::TClient {
  Display* Server;
};

TForeignWindow::TForeignWindow(int X, int Y, int Width, int Height)
    : FClient(std::make_unique<TClient>(TClient{XOpenDisplay(nullptr)})) {
  Display* Server = FClient->Server;
  if (!Server) return;
  XSetWindowAttributes Attributes{};
  // Shown where it is put, window manager or not.
  Attributes.override_redirect = True;
  const int Screen = DefaultScreen(Server);
  FId = static_cast<GdkNativeWindow>(
      XCreateWindow(Server, RootWindow(Server, Screen), X, Y, static_cast<unsigned>(Width),
                    static_cast<unsigned>(Height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect, &Attributes));
  XMapRaised(Server, FId);
  // Waits until the server has handled the map.
  XSync(Server, False);
}

TForeignWindow::~TForeignWindow() {
  if (FClient->Server) XCloseDisplay(FClient->Server);
}

void TForeignWindow::Destroy() {
  // Destroys the window only once; the id is kept.
  if (!FClient->Server || FDestroyed) return;
  XDestroyWindow(FClient->Server, FId);
  XSync(FClient->Server, False);
  FDestroyed = true;
}
