/*
 * Tests for the button controls. A TButton takes its caption, hint and enabled state from an
 * assigned TAction and runs the action when clicked, until an OnClick handler is set. ModalResult,
 * Default and Cancel let buttons end a modal form. A TBitBtn turns its glyph's transparent colour
 * into clear pixels.
 */
#include <gtest/gtest.h>

#include "toolkit/Buttons.h"
#include "support/TestSupport.h"

namespace {

TEST(TButton, FollowsItsActionAndRunsIt) {
  TForm Form(Application);
  TActionList List(nullptr);
  auto* Action = new TAction(&List);
  Action->SetCaption("&Find next");
  Action->SetHint("Find next");
  int Runs = 0;
  Action->OnExecute = [&](TObject*) { ++Runs; };
  auto* Button = new TButton(&Form);
  Button->SetParent(&Form);
  Button->SetAction(Action);
  EXPECT_EQ(Button->Caption(), "&Find next");
  // The toolkit's ampersand mnemonic is shown to GTK as an underscore: "&Find next" becomes "_Find
  // next".
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(Button->InnerWidget())), "_Find next");
  EXPECT_EQ(Button->Hint(), "Find next");
  Form.Show();
  PumpEvents();
  EXPECT_TRUE(Click(Button));
  EXPECT_EQ(Runs, 1);
  // Later changes to the action reach the button too, not only the values it had when it was
  // assigned.
  Action->SetCaption(">>");
  Action->SetEnabled(false);
  EXPECT_EQ(Button->Caption(), ">>");
  EXPECT_FALSE(Button->Enabled());
  // A disabled button cannot be clicked, so Runs stays at 1.
  EXPECT_FALSE(Click(Button));
  Action->SetEnabled(true);
  int Clicks = 0;
  // Once OnClick is set, a click runs it instead of the action: Clicks becomes 1 while Runs stays
  // 1.
  Button->OnClick = [&](TObject*) { ++Clicks; };
  EXPECT_TRUE(Click(Button));
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Runs, 1);
}

TEST(TButton, ModalResultAndCancelCloseAModalForm) {
  TForm Dialog(Application);
  auto* Ok = new TButton(&Dialog);
  Ok->SetParent(&Dialog);
  Ok->SetCaption("OK");
  Ok->ModalResult = mrOk;
  Ok->SetDefault(true);
  auto* Cancel = new TButton(&Dialog);
  Cancel->SetParent(&Dialog);
  Cancel->SetCaption("Cancel");
  Cancel->ModalResult = mrCancel;
  Cancel->Cancel = true;
  Cancel->SetLeft(100);
  // The answer clicks the button captioned "OK", whose ModalResult mrOk becomes ShowModal's
  // result.
  AnswerNextModal("OK");
  EXPECT_EQ(Dialog.ShowModal(), mrOk);
  EXPECT_EQ(gtk_window_get_default_widget(Dialog.Window()), Ok->InnerWidget());
  // Escape reaches the button with Cancel set, so ShowModal returns that button's mrCancel.
  AnswerNextModal([](GtkWindow* Window) { SendKeyTo(Window, VK_ESCAPE); });
  EXPECT_EQ(Dialog.ShowModal(), mrCancel);
}

TEST(TBitBtn, ShowsItsGlyphWithATransparentColour) {
  TForm Form(Application);
  auto* Button = new TBitBtn(&Form);
  Button->SetParent(&Form);
  GdkPixbuf* Glyph = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4);
  // Every pixel is white, and the pixbuf has no alpha channel of its own.
  gdk_pixbuf_fill(Glyph, 0xFFFFFF00);
  Button->SetGlyph(Glyph);
  g_object_unref(Glyph);
  Button->SetGlyphTransparentColor(clWhite);
  Button->SetHint("Options");
  GtkWidget* Box = gtk_bin_get_child(GTK_BIN(Button->InnerWidget()));
  GList* Children = gtk_container_get_children(GTK_CONTAINER(Box));
  GtkImage* Image = GTK_IMAGE(Children->data);
  g_list_free(Children);
  GdkPixbuf* Shown = gtk_image_get_pixbuf(Image);
  ASSERT_NE(Shown, nullptr);
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(Shown));
  // Byte 3 is the first pixel's alpha, so the shown copy gained an alpha channel and made white
  // clear.
  EXPECT_EQ(gdk_pixbuf_get_pixels(Shown)[3], 0); // the white pixel is clear
  Button->SetCaption("&Go");
  Form.Show();
  PumpEvents();
  EXPECT_NE(FindButton(Form.Widget(), "Go"), nullptr);
}

} // namespace
