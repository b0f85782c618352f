#include <gtest/gtest.h>

#include "toolkit/Forms.h"
#include "toolkit/ScreenWindows.h"
#include "support/ForeignWindow.h"
#include "support/TestSupport.h"

namespace {

// The program's own top-level windows are found through other programs'
// windows, also those GDK knows of (a drop target's); another program may
// destroy its window between two steps of the way down, and the way then
// ends there, where GDK would have ended the program (BadWindow).
TEST(ScreenWindows, TheProgramsWindowAtAPointAndAnotherProgramsWindowThatIsGone) {
  GdkScreen* Screen = gdk_screen_get_default();
  TForm Form(Application);
  Form.SetBounds(400, 100, 200, 200);
  Form.Show();
  PumpEvents();
  GdkWindow* Own = gtk_widget_get_window(Form.Widget());
  gint Left = 0, Top = 0;
  gdk_window_get_origin(Own, &Left, &Top);
  EXPECT_EQ(ProgramToplevelAt(Screen, Left + 100, Top + 100), Own);

  TForeignWindow Other(100, 100, 200, 200);
  ASSERT_NE(Other.Id(), 0u);
  EXPECT_EQ(ProgramToplevelAt(Screen, 150, 150), nullptr);
  GdkWindow* Known = gdk_window_foreign_new(Other.Id());
  ASSERT_NE(Known, nullptr);
  EXPECT_EQ(ProgramToplevelAt(Screen, 150, 150), nullptr);

  Other.Destroy();
  EXPECT_EQ(ChildWindowAt(Screen, Other.Id(), 150, 150), 0u);
  EXPECT_EQ(ProgramToplevelAt(Screen, 150, 150), nullptr);
  EXPECT_EQ(ProgramToplevelAt(Screen, Left + 100, Top + 100), Own);
  g_object_unref(Known);
}

} // namespace
