#include "toolkit/NotificationArea.h"

#include <string>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

bool HasNotificationArea(GdkScreen* Screen) {
  // A notification area owns this selection (the freedesktop.org system tray
  // protocol).
  const std::string Selection =
      "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_screen_get_number(Screen));
  GdkDisplay* Display = gdk_screen_get_display(Screen);
  return XGetSelectionOwner(GDK_DISPLAY_XDISPLAY(Display), gdk_x11_get_xatom_by_name_for_display(
                                                               Display, Selection.c_str())) != None;
}
