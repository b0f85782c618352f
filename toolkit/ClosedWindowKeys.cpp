#include "toolkit/ClosedWindowKeys.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

GdkWindow* (*KeyTarget)() = nullptr;

// Whether a key the X server sent to Window would act on nothing the user
// sees: the window is gone, or it belongs to a hidden top-level window.
bool Closed(GdkWindow* Window) {
  if (!Window || GDK_WINDOW_DESTROYED(Window)) return true;
  gpointer Widget = nullptr;
  gdk_window_get_user_data(gdk_window_get_toplevel(Window), &Widget);
  return GTK_IS_WINDOW(Widget) && !gtk_widget_get_visible(GTK_WIDGET(Widget));
}

// Runs before GDK reads an event from the X server.
GdkFilterReturn Readdress(GdkXEvent* Raw, GdkEvent*, gpointer) {
  auto* Event = static_cast<XEvent*>(Raw);
  if (Event->type != KeyPress && Event->type != KeyRelease) return GDK_FILTER_CONTINUE;
  GdkDisplay* Display = gdk_x11_lookup_xdisplay(Event->xkey.display);
  if (!Display || !Closed(gdk_window_lookup_for_display(Display, Event->xkey.window)))
    return GDK_FILTER_CONTINUE;
  GdkWindow* Target = KeyTarget ? KeyTarget() : nullptr;
  if (Target && !Closed(Target)) {
    Event->xkey.window = GDK_WINDOW_XID(Target);
    Event->xkey.subwindow = None;
  }
  return GDK_FILTER_CONTINUE;
}

} // namespace

void InstallClosedWindowKeys(GdkWindow* (*Target)()) {
  if (!KeyTarget) gdk_window_add_filter(nullptr, Readdress, nullptr);
  KeyTarget = Target;
}

void RemoveClosedWindowKeys() {
  if (KeyTarget) gdk_window_remove_filter(nullptr, Readdress, nullptr);
  KeyTarget = nullptr;
}
