#include <gtest/gtest.h>

#include "toolkit/Menus.h"
#include "support/TestSupport.h"
#include "toolkit/TrayIcon.h"

namespace {

TEST(TTrayIcon, ShowsAHintAMenuAndTakesClicks) {
  TTrayIcon Icon(nullptr);
  EXPECT_FALSE(Icon.Visible());
  Icon.SetHint("Lumivex Velm");
  Icon.Show();
  EXPECT_TRUE(gtk_status_icon_get_visible(Icon.Handle()));
  gchar* Tip = gtk_status_icon_get_tooltip_text(Icon.Handle());
  EXPECT_STREQ(Tip, "Lumivex Velm");
  g_free(Tip);
  int Clicks = 0;
  Icon.OnClick = [&](TObject*) { ++Clicks; };
  g_signal_emit_by_name(Icon.Handle(), "activate");
  EXPECT_EQ(Clicks, 1);

  TPopupMenu Menu(nullptr);
  auto* Restore = new TMenuItem(&Menu);
  Restore->SetCaption("Restore");
  Menu.Items()->Add(Restore);
  Icon.PopUpMenu = &Menu;
  g_signal_emit_by_name(Icon.Handle(), "popup-menu", 3u, GDK_CURRENT_TIME);
  PumpEvents();
  EXPECT_TRUE(gtk_widget_get_visible(Menu.Handle()));
  gtk_menu_popdown(GTK_MENU(Menu.Handle()));
  Icon.Hide();
  EXPECT_FALSE(gtk_status_icon_get_visible(Icon.Handle()));
}

// The program chooses the picture: the toolkit shows none of its own.
TEST(TTrayIcon, ShowsNoPictureUntilTheProgramSetsOne) {
  TTrayIcon Icon(nullptr);
  EXPECT_EQ(gtk_status_icon_get_storage_type(Icon.Handle()), GTK_IMAGE_EMPTY);
  GdkPixbuf* Picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 48, 48);
  Icon.SetIcon(Picture);
  EXPECT_EQ(gtk_status_icon_get_pixbuf(Icon.Handle()), Picture);
  Icon.SetIcon(nullptr);
  EXPECT_EQ(gtk_status_icon_get_pixbuf(Icon.Handle()), nullptr);
  g_object_unref(Picture);
}

TEST(TTrayIcon, IsEmbeddedOnlyWhereTheDesktopHasANotificationArea) {
  TTrayIcon Icon(nullptr);
  EXPECT_FALSE(Icon.Embedded()); // hidden
  Icon.Show();
  EXPECT_FALSE(Icon.Embedded()); // no notification area on the display
  // The area embeds the icon when the X server has passed their messages:
  // waited for as events, however loaded the machine.
  {
    TTestNotificationArea Area;
    EXPECT_TRUE(PumpUntil([&] { return Icon.Embedded(); }));
    Icon.Hide();
    EXPECT_FALSE(Icon.Embedded());
    Icon.Show();
    EXPECT_TRUE(PumpUntil([&] { return Icon.Embedded(); }));
  }
  EXPECT_TRUE(PumpUntil([&] { return !Icon.Embedded(); }));
}

// The area answers through the event loop: the work waits for it there, and
// nothing waits inside the call.
TEST(TTrayIcon, WorkWaitsForTheNotificationAreaToShowTheIcon) {
  TTrayIcon Icon(nullptr);
  int Runs = 0;
  const auto Work = [&] { ++Runs; };

  Icon.Show(); // no notification area: nothing would ever show the icon
  Icon.WhenEmbedded(Work);
  {
    TTestNotificationArea Area;
    ASSERT_TRUE(PumpUntil([&] { return Icon.Embedded(); }));
    EXPECT_EQ(Runs, 0); // dropped, not left waiting
    Icon.WhenEmbedded(Work);
    EXPECT_EQ(Runs, 1); // shown already: at once

    Icon.Hide();
    Icon.Show();
    Icon.WhenEmbedded(Work);
    EXPECT_FALSE(Icon.Embedded()); // the call returned before the area answered
    EXPECT_EQ(Runs, 1);
    EXPECT_TRUE(PumpUntil([&] { return Runs == 2; }));
    EXPECT_TRUE(Icon.Embedded());

    Icon.Hide(); // hidden before the area answered: dropped
    Icon.Show();
    Icon.WhenEmbedded(Work);
    Icon.Hide();
    Icon.Show();
    ASSERT_TRUE(PumpUntil([&] { return Icon.Embedded(); }));
    EXPECT_EQ(Runs, 2);
  }
}

} // namespace
