// The main of every GUI test program: opens the display, makes GLib critical
// warnings fatal, points HOME and the temporary folders at a fresh folder,
// creates the application object and runs the tests.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "toolkit/Forms.h"
#include "support/TestSupport.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  gchar* Home = g_dir_make_tmp("lv-test-XXXXXX", nullptr);
  if (!Home) {
    g_printerr("Cannot create a temporary folder\n");
    return 1;
  }
  for (const char* Name : {"HOME", "TMPDIR", "TEMP", "TMP"})
    g_setenv(Name, Home, TRUE);
  g_setenv("GTK_IM_MODULE", "gtk-im-context-simple", TRUE);
  g_unsetenv("GTK2_RC_FILES");

  gtk_init(&argc, &argv);
  g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));

  new TApplication;
  InstallTestSupport();
  const int Result = RUN_ALL_TESTS();
  delete Application;

  const gchar* Argv[] = {"rm", "-rf", Home, nullptr};
  g_spawn_sync(nullptr, const_cast<gchar**>(Argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr);
  g_free(Home);
  return Result;
}
