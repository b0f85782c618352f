/*
 * Both functions use the toolkit's own X connection, so the fake input and the peeked events share
 * the program's queue.
 */
#include "support/ServerInput.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

void SendClicksToServer(int X, int Y, int Times) {
  Display* Server = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  // Screen -1 means the screen the pointer is on.
  XTestFakeMotionEvent(Server, -1, X, Y, CurrentTime);
  for (int I = 0; I < Times; ++I) {
    XTestFakeButtonEvent(Server, 1, True, CurrentTime);
    XTestFakeButtonEvent(Server, 1, False, CurrentTime);
  }
  XSync(Server, False);
}

bool AnExposureWaits() {
  Display* Server = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  XSync(Server, False);
  XEvent Event;
  if (!XCheckTypedEvent(Server, Expose, &Event)) return false;
  // Put back so the toolkit still handles it.
  XPutBackEvent(Server, &Event);
  return true;
}
