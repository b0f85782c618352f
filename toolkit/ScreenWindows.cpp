#include "toolkit/ScreenWindows.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

GdkWindow* ProgramToplevelAt(GdkScreen* Screen, int X, int Y) {
  Display* Server = GDK_SCREEN_XDISPLAY(Screen);
  GdkDisplay* Display = gdk_screen_get_display(Screen);
  const Window Root = GDK_WINDOW_XID(gdk_screen_get_root_window(Screen));
  // Down through a window manager's frame to a window the program knows.
  Window Inside = Root, Child = None;
  int InsideX = 0, InsideY = 0;
  while (XTranslateCoordinates(Server, Root, Inside, X, Y, &InsideX, &InsideY, &Child) &&
         Child != None) {
    Inside = Child;
    if (GdkWindow* Known = gdk_window_lookup_for_display(Display, Inside))
      return gdk_window_get_toplevel(Known);
  }
  return nullptr;
}
