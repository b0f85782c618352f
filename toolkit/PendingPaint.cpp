#include "toolkit/PendingPaint.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

Bool IsExposure(Display*, XEvent* Event, XPointer) {
  return Event->type == Expose;
}

} // namespace

void PaintPendingDamage() {
  GdkDisplay* Shown = gdk_display_get_default();
  if (!Shown) return;
  // After the round trip the X server has done what the program asked of it
  // (a dialog closed) and its exposures wait in Xlib's queue. They are taken
  // out of it, the rest staying in order; the event loop would turn them
  // into the same invalidations. A whole window is painted again: GDK may
  // still move parts of it by copying, which the areas reported do not know.
  gdk_display_sync(Shown);
  Display* Connection = GDK_DISPLAY_XDISPLAY(Shown);
  XEvent Event;
  while (XCheckIfEvent(Connection, &Event, IsExposure, nullptr))
    if (GdkWindow* Exposed = gdk_window_lookup_for_display(Shown, Event.xexpose.window))
      gdk_window_invalidate_rect(Exposed, nullptr, TRUE);
  gdk_window_process_all_updates();
  gdk_display_flush(Shown);
}

void CoverWithCursor(GdkWindow* Window, GdkCursor* Cursor) {
  // GDK shows the cursor of the inner window under the pointer by setting it
  // on the top-level X window: set there, this one stands until GDK sets it
  // again (when the pointer moves over another inner window, or the
  // top-level window's own cursor changes).
  XDefineCursor(GDK_WINDOW_XDISPLAY(Window), GDK_WINDOW_XID(Window),
                gdk_x11_cursor_get_xcursor(Cursor));
  gdk_display_flush(gdk_drawable_get_display(Window));
}
