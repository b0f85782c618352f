#include "toolkit/PendingPaint.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr int MostEventsPerPaint = 4096;

} // namespace

struct TPaintDuringWork::TSetAside {
  std::vector<XEvent> Events; // oldest first
};

void PaintPendingDamage() {
  GdkDisplay* Shown = gdk_display_get_default();
  if (!Shown) return;
  // After the round trip the X server has done what the program asked of it
  // (a dialog closed) and its exposures wait in Xlib's queue.
  gdk_display_sync(Shown);
  TPaintDuringWork().PaintReported();
}

TPaintDuringWork::TPaintDuringWork() : FSetAside(std::make_unique<TSetAside>()) {}

TPaintDuringWork::~TPaintDuringWork() {
  GdkDisplay* Shown = gdk_display_get_default();
  if (!Shown) return;
  // Put back at the front, last first: ahead of what came since, in order.
  Display* Connection = GDK_DISPLAY_XDISPLAY(Shown);
  for (auto Event = FSetAside->Events.rbegin(); Event != FSetAside->Events.rend(); ++Event)
    XPutBackEvent(Connection, &*Event);
}

void TPaintDuringWork::PaintReported() {
  GdkDisplay* Shown = gdk_display_get_default();
  if (!Shown) return;
  // The events are taken from the front of Xlib's queue once each, in turn
  // (searching the queue for each exposure would cost the queue's length
  // each time, and it fills with what other programs' windows cause), and
  // no more than MostEventsPerPaint: what lies behind waits for the calls
  // after, or for the event loop, however many the X server sends. What
  // has come is read, without waiting, only while the queue holds fewer.
  // The event loop would turn the exposures into the same invalidations. A
  // whole window is painted again: GDK may still move parts of it by
  // copying, which the areas reported do not know.
  Display* Connection = GDK_DISPLAY_XDISPLAY(Shown);
  int Queued = XEventsQueued(Connection, QueuedAlready);
  if (Queued < MostEventsPerPaint) Queued = XEventsQueued(Connection, QueuedAfterReading);
  std::set<::Window> Exposed;
  for (int Left = std::min(Queued, MostEventsPerPaint); Left > 0; --Left) {
    XEvent Event;
    XNextEvent(Connection, &Event);
    if (Event.type == Expose)
      Exposed.insert(Event.xexpose.window);
    else
      FSetAside->Events.push_back(Event);
  }
  for (const ::Window Id : Exposed)
    if (GdkWindow* Window = gdk_window_lookup_for_display(Shown, Id))
      gdk_window_invalidate_rect(Window, nullptr, TRUE);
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
