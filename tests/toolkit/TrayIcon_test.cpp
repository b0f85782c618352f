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

TEST(TTrayIcon, IsEmbeddedOnlyWhereTheDesktopHasANotificationArea) {
  TTrayIcon Icon(nullptr);
  EXPECT_FALSE(Icon.Embedded()); // hidden
  Icon.Show();
  EXPECT_FALSE(Icon.Embedded()); // no notification area on the display
  {
    TTestNotificationArea Area;
    EXPECT_TRUE(Icon.Embedded());
    Icon.Hide();
    EXPECT_FALSE(Icon.Embedded());
    Icon.Show(); // shown again: waited for until the area has embedded it
    EXPECT_TRUE(Icon.Embedded());
  }
  EXPECT_FALSE(Icon.Embedded());
}

} // namespace
