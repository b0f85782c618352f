#include "toolkit/ScreenWindows.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

GdkNativeWindow ChildWindowAt(GdkScreen* Screen, GdkNativeWindow Inside, int X, int Y) {
  Display* Server = GDK_SCREEN_XDISPLAY(Screen);
  const Window Root = GDK_WINDOW_XID(gdk_screen_get_root_window(Screen));
  int InsideX = 0, InsideY = 0;
  Window Child = None;
  gdk_error_trap_push();
  // A round trip: an error comes back before the call returns.
  const Bool SameScreen =
      XTranslateCoordinates(Server, Root, Inside, X, Y, &InsideX, &InsideY, &Child);
  const bool Gone = gdk_error_trap_pop() != 0;
  return SameScreen && !Gone ? static_cast<GdkNativeWindow>(Child) : 0;
}

GdkWindow* ProgramToplevelAt(GdkScreen* Screen, int X, int Y) {
  GdkDisplay* Display = gdk_screen_get_display(Screen);
  const GdkNativeWindow Root = GDK_WINDOW_XID(gdk_screen_get_root_window(Screen));
  // Down through other programs' windows to one the program made (GDK also
  // knows other programs' windows it was told of, such as a drop target's).
  for (GdkNativeWindow Inside = ChildWindowAt(Screen, Root, X, Y); Inside;
       Inside = ChildWindowAt(Screen, Inside, X, Y)) {
    GdkWindow* Known = gdk_window_lookup_for_display(Display, Inside);
    if (Known && gdk_window_get_window_type(Known) != GDK_WINDOW_FOREIGN)
      return gdk_window_get_toplevel(Known);
  }
  return nullptr;
}
