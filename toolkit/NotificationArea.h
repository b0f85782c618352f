#pragma once
// The desktop's notification area (system tray), which GDK does not report.
// Apart from the other units because it speaks X11, whose headers clash with
// the toolkit's names.

#include <gdk/gdk.h>

// Whether a notification area manages Screen.
bool HasNotificationArea(GdkScreen* Screen);
