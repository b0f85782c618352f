/*
 * Checks a status bar docked on a shown form. The bar sits at the bottom, 21 pixels high, and each
 * panel keeps its given width except the last, which fills the rest. Simple-panel mode hides the
 * panels and shows them again when it is turned off.
 */
#include <gtest/gtest.h>

#include "toolkit/StatusBar.h"
#include "support/TestSupport.h"

namespace {

int WidthOf(GtkWidget* W) {
  GtkAllocation A;
  gtk_widget_get_allocation(W, &A);
  return A.width;
}

TEST(TStatusBar, PanelsHaveFixedWidthsAndTheLastTakesTheRest) {
  TForm Form(Application);
  Form.SetBounds(0, 0, 500, 200);
  auto* Bar = new TStatusBar(&Form);
  Bar->SetParent(&Form);
  TStatusPanel* Status = Bar->AddPanel(180);
  TStatusPanel* Path = Bar->AddPanel(50);
  Status->SetText("Changes are not saved");
  Path->SetText("/home/user/notes/a rather long path.znt");
  Form.Show();
  PumpEvents();
  EXPECT_EQ(Bar->Height(), 21);
  EXPECT_EQ(Bar->Top(), Form.ClientHeight() - 21);
  EXPECT_EQ(Bar->PanelCount(), 2);
  EXPECT_EQ(Bar->Panels(0)->Text(), "Changes are not saved");
  GList* Frames = gtk_container_get_children(GTK_CONTAINER(Bar->Widget()));
  // The panels' frames are read as children 1 and 2 of the bar's widget.
  GtkWidget* First = GTK_WIDGET(g_list_nth_data(Frames, 1));
  GtkWidget* Last = GTK_WIDGET(g_list_nth_data(Frames, 2));
  g_list_free(Frames);
  EXPECT_EQ(WidthOf(First), 180);
  // The 500-wide form less the first panel's 180 leaves more than 250 for the last panel, whose
  // own 50 is not kept.
  EXPECT_GT(WidthOf(Last), 250);

  Bar->SetSimpleText("Loading");
  Bar->SetSimplePanel(true);
  PumpEvents();
  EXPECT_FALSE(gtk_widget_get_visible(First));
  Bar->SetSimplePanel(false);
  // The panel is visible again as soon as simple mode is off, without pumping events.
  EXPECT_TRUE(gtk_widget_get_visible(First));
}

} // namespace
