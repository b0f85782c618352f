#include "toolkit/DisplayLoss.h"

#include <X11/Xlib.h>
#include <glib.h>

#include <unistd.h>

namespace {

void (*Installed)() = nullptr;
XIOErrorHandler Before = nullptr;

int DisplayLost(Display* Lost) {
  // Xlib exits when this returns, and any display call made here fails
  // again: a second loss while the handler runs ends at once.
  static bool Ending = false;
  if (!Ending) {
    Ending = true;
    const char* Name = g_get_prgname();
    g_printerr("%s: lost the connection to the display %s\n", Name ? Name : "",
               Lost ? DisplayString(Lost) : "");
    if (Installed) Installed();
  }
  _exit(1);
}

} // namespace

void InstallDisplayLostHandler(void (*Handler)()) {
  Installed = Handler;
  Before = XSetIOErrorHandler(DisplayLost);
}

void RemoveDisplayLostHandler() {
  XSetIOErrorHandler(Before);
  Installed = nullptr;
  Before = nullptr;
}
