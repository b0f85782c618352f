/*
 * These tests check the test helpers. ToGtkText must turn any byte string into valid text. Click
 * and ClickWidget must succeed only on a widget a user could click: shown, visible, enabled, and
 * reached through its menus. SendKeyTo must refuse a form that was never shown. A form must be
 * shown and its events pumped before the first click can succeed.
 */
#include <gtest/gtest.h>

#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"
#include "support/TestSupport.h"

namespace {

TEST(ToGtkText, InvalidBytesBecomeReplacementCharacters) {
  const std::pair<std::string, std::string> Cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"caf\xE9", "caf\xEF\xBF\xBD"},
      {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a\xC3", "a\xEF\xBF\xBD"}, // cut sequence at the end
      {std::string("a\0b", 3), "a\xEF\xBF\xBD"
                               "b"}, // a NUL byte
  };
  // Each case streams its input, so a failure names the bytes that went wrong.
  for (const auto& [In, Out] : Cases)
    EXPECT_EQ(ToGtkText(In), Out) << In;
}

TEST(TestSupport, ClicksOnlyWhatAUserCouldClick) {
  TForm Form(Application);
  auto* Box = new TCheckBox(&Form);
  Box->SetParent(&Form);
  EXPECT_FALSE(Click(Box)); // the form is not shown
  Form.Show();
  // Pumping lets the show take effect; without it the next click would still fail.
  PumpEvents();
  EXPECT_TRUE(Click(Box));
  EXPECT_TRUE(Box->Checked());
  Box->Hide();
  EXPECT_FALSE(Click(Box));
  Box->Show();
  // Disabling the form is enough to block its child, and the box keeps the check from the first
  // click.
  Form.SetEnabled(false);
  EXPECT_FALSE(Click(Box));
  EXPECT_TRUE(Box->Checked());
  EXPECT_FALSE(ClickWidget(nullptr));
}

TEST(TestSupport, ClicksMenuItemsThroughTheirMenus) {
  TForm Form(Application);
  Form.Show();
  GtkWidget* Bar = gtk_menu_bar_new();
  GtkWidget* File = gtk_menu_item_new_with_label("File");
  GtkWidget* Menu = gtk_menu_new();
  GtkWidget* Exit = gtk_menu_item_new_with_label("Exit");
  gtk_menu_shell_append(GTK_MENU_SHELL(Menu), Exit);
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(File), Menu);
  gtk_menu_shell_append(GTK_MENU_SHELL(Bar), File);
  gtk_fixed_put(Form.ClientFixed(), Bar, 0, 0);
  gtk_widget_show_all(Bar);
  int Activations = 0;
  g_signal_connect(Exit, "activate",
                   G_CALLBACK(+[](GtkMenuItem*, gpointer Count) { ++*static_cast<int*>(Count); }),
                   &Activations);
  // The click reaches Exit through File's submenu without the menu being opened first.
  EXPECT_TRUE(ClickWidget(Exit));
  EXPECT_EQ(Activations, 1);
  // Making the parent item insensitive blocks the item below it, so the handler does not run
  // again.
  gtk_widget_set_sensitive(File, FALSE);
  EXPECT_FALSE(ClickWidget(Exit));
  EXPECT_EQ(Activations, 1);
}

TEST(TestSupport, KeysNeedAWindow) {
  TForm Hidden(Application);
  EXPECT_FALSE(SendKeyTo(Hidden.Window(), VK_RETURN)); // never shown: no GDK window
  EXPECT_FALSE(SendKeyTo(nullptr, VK_RETURN));
}

} // namespace
