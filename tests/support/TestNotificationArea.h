#pragma once
// A notification area for GUI tests.

#include <glib.h>

// A notification area on the test display, as a desktop panel offers one:
// while this object exists, a child process holds the screen's system-tray
// selection and embeds every tray icon that asks to dock. One at a time.
class TTestNotificationArea {
public:
  TTestNotificationArea();
  ~TTestNotificationArea();
  TTestNotificationArea(const TTestNotificationArea&) = delete;
  TTestNotificationArea& operator=(const TTestNotificationArea&) = delete;

private:
  GPid FPid = 0;
};
