#include "support/TestNotificationArea.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <signal.h>
#include <sys/wait.h>

#include "toolkit/NotificationArea.h"

TTestNotificationArea::TTestNotificationArea() {
  gchar* Argv[] = {const_cast<gchar*>(LV_NOTIFICATION_AREA_PROGRAM), nullptr};
  GError* Error = nullptr;
  if (!g_spawn_async(nullptr, Argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &FPid,
                     &Error)) {
    ADD_FAILURE() << "Cannot start the notification area: " << Error->message;
    g_error_free(Error);
    return;
  }
  if (!PumpUntil([] { return HasNotificationArea(gdk_screen_get_default()); }))
    ADD_FAILURE() << "The notification area did not start";
  PumpEvents();
}

TTestNotificationArea::~TTestNotificationArea() {
  if (FPid <= 0) return;
  // Icons the area embedded change hands as it goes: what GTK asks of their
  // windows meanwhile may fail.
  gdk_error_trap_push();
  kill(FPid, SIGTERM);
  waitpid(FPid, nullptr, 0);
  g_spawn_close_pid(FPid);
  // The X server drops the area's selection only after the process is gone;
  // the next test's area would otherwise be taken for the dead one.
  PumpUntil([] { return !HasNotificationArea(gdk_screen_get_default()); });
  PumpEvents();
  gdk_flush();
  gdk_error_trap_pop();
}
