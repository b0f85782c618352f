/*
 * These tests check that a toolbar builds one GTK tool item per TToolButton, in the order they are
 * parented. Each button follows its action: the image from the bar's image list at the action's
 * ImageIndex, the hint as tooltip, the enabled state, and the checked state as a toggle. Dividers
 * draw a line while separators only leave a gap, and SetEdgeOuter sets the frame shadow. Buttons
 * must never take the keyboard focus, whether clicked or during Tab and arrow key moves.
 * CreateToolButtons builds buttons from a table of rows that use member pointers of a form type.
 */
#include <gtest/gtest.h>

#include "toolkit/ImgList.h"
#include "toolkit/StdCtrls.h"
#include "support/TestSupport.h"
#include "toolkit/ToolBar.h"

namespace {

TEST(TToolBar, ButtonsFollowTheirActions) {
  TForm Form(Application);
  Form.SetBounds(0, 0, 400, 300);
  TImageList Images(nullptr);
  // Fourteen pictures make indices 7, 12 and 13 valid.
  AddBlankPictures(Images, 14);
  TActionList List(nullptr);
  auto* Save = new TAction(&List);
  Save->SetHint("Save");
  Save->SetImageIndex(7);
  int Saves = 0;
  Save->OnExecute = [&](TObject*) { ++Saves; };
  auto* Wrap = new TAction(&List);
  Wrap->SetImageIndex(12);
  // Starting checked shows that the button is already pressed before any click.
  Wrap->SetChecked(true);
  Wrap->OnExecute = [&](TObject*) { Wrap->SetChecked(!Wrap->Checked()); };

  auto* Bar = new TToolBar(&Form);
  Bar->SetParent(&Form);
  Bar->SetImages(&Images);
  auto* SaveButton = new TToolButton(&Form);
  SaveButton->SetParent(Bar);
  SaveButton->SetAction(Save);
  (new TToolButton(&Form, tbsDivider))->SetParent(Bar);
  (new TToolButton(&Form, tbsSeparator))->SetParent(Bar);
  auto* WrapButton = new TToolButton(&Form);
  WrapButton->SetParent(Bar);
  WrapButton->SetAction(Wrap);
  Form.Show();
  PumpEvents();

  // The bar is 26 pixels high and spans the form's full client width.
  EXPECT_EQ(Bar->Height(), 26);
  EXPECT_EQ(Bar->Width(), Form.ClientWidth());
  // There are four items: Save, divider, separator and Wrap, in parenting order.
  ASSERT_EQ(gtk_toolbar_get_n_items(Bar->Bar()), 4);
  EXPECT_EQ(GTK_WIDGET(gtk_toolbar_get_nth_item(Bar->Bar(), 3)), WrapButton->Widget());
  GtkToolItem* Divider = gtk_toolbar_get_nth_item(Bar->Bar(), 1);
  EXPECT_TRUE(gtk_separator_tool_item_get_draw(GTK_SEPARATOR_TOOL_ITEM(Divider)));
  EXPECT_FALSE(gtk_separator_tool_item_get_draw(
      GTK_SEPARATOR_TOOL_ITEM(gtk_toolbar_get_nth_item(Bar->Bar(), 2))));

  GtkWidget* Icon = gtk_tool_button_get_icon_widget(GTK_TOOL_BUTTON(SaveButton->Widget()));
  ASSERT_TRUE(GTK_IS_IMAGE(Icon));
  // The icon holds the list's own pixbuf for index 7, not a copy that merely looks the same.
  EXPECT_EQ(gtk_image_get_pixbuf(GTK_IMAGE(Icon)), Images.Pixbuf(7));
  gchar* Tip = gtk_widget_get_tooltip_text(SaveButton->Widget());
  EXPECT_STREQ(Tip, "Save");
  g_free(Tip);

  EXPECT_TRUE(ClickWidget(SaveButton->Widget()));
  EXPECT_EQ(Saves, 1);
  // Disabling the action blocks its button's click, and Saves stays at 1.
  Save->SetEnabled(false);
  EXPECT_FALSE(ClickWidget(SaveButton->Widget()));
  EXPECT_EQ(Saves, 1);

  auto Pressed = [&] {
    return gtk_toggle_tool_button_get_active(GTK_TOGGLE_TOOL_BUTTON(WrapButton->Widget()));
  };
  EXPECT_TRUE(Pressed());
  // The click runs OnExecute, which unchecks Wrap, and the toggle follows the action.
  EXPECT_TRUE(ClickWidget(WrapButton->Widget()));
  EXPECT_FALSE(Wrap->Checked());
  EXPECT_FALSE(Pressed());
  // Changing ImageIndex later replaces the icon with picture 13.
  Save->SetImageIndex(13);
  Icon = gtk_tool_button_get_icon_widget(GTK_TOOL_BUTTON(SaveButton->Widget()));
  EXPECT_EQ(gtk_image_get_pixbuf(GTK_IMAGE(Icon)), Images.Pixbuf(13));

  // esNone gives no shadow, and esRaised gives an outward shadow.
  Bar->SetEdgeOuter(esNone);
  EXPECT_EQ(gtk_frame_get_shadow_type(GTK_FRAME(Bar->Widget())), GTK_SHADOW_NONE);
  Bar->SetEdgeOuter(esRaised);
  EXPECT_EQ(gtk_frame_get_shadow_type(GTK_FRAME(Bar->Widget())), GTK_SHADOW_OUT);
}

// Tool buttons leave the keyboard in the controls: clicked, and when keys
// move the focus from control to control.
TEST(TToolBar, ButtonsNeverTakeTheKeyboardFocus) {
  TForm Form(Application);
  Form.SetBounds(0, 0, 400, 300);
  TActionList List(nullptr);
  auto* New = new TAction(&List);
  int News = 0;
  New->OnExecute = [&](TObject*) { ++News; };
  auto* Bar = new TToolBar(&Form);
  Bar->SetParent(&Form);
  // Two buttons for one action give Tab more than one button it could stop on.
  TToolButton* NewButton = AddToolButton(&Form, *Bar, New);
  AddToolButton(&Form, *Bar, New);
  auto* Edit = new TEdit(&Form);
  Edit->SetParent(&Form);
  Edit->SetBounds(10, 100, 200, 25);
  Form.Show();
  PumpEvents();
  Edit->SetFocus();
  PumpEvents();
  ASSERT_TRUE(Edit->Focused());

  GtkWidget* Inner = gtk_bin_get_child(GTK_BIN(NewButton->Widget()));
  // This clicks the button's inner child at (5, 5) in its window, going the way a pointer click
  // would, not through ClickWidget.
  ASSERT_TRUE(ClickAt(Inner, gtk_widget_get_window(Inner), 5, 5));
  PumpEvents();
  EXPECT_TRUE(Edit->Focused()) << "a click";

  const struct {
    uint16_t Key;
    TShiftState Shift;
  } Moves[] = {{VK_TAB, 0}, {VK_TAB, ssShift}, {VK_UP, 0}, {VK_DOWN, 0}};
  for (const auto& Move : Moves)
    for (int Time = 1; Time <= 3; ++Time) {
      ASSERT_TRUE(SendKey(Move.Key, Move.Shift));
      PumpEvents();
      EXPECT_TRUE(Edit->Focused())
          << "key " << Move.Key << " with shift state " << Move.Shift << ", time " << Time;
    }
}

struct TButtonForm : public TForm {
  TButtonForm() : TForm(Application) {}
  // Member initializers run after the TForm base is built, so the list is owned by the form, the
  // actions by the list, and ZoomButton waits to be filled in.
  TActionList* List = new TActionList(this);
  TAction* Open = new TAction(List);
  TAction* Zoom = new TAction(List);
  TToolButton* ZoomButton = nullptr;
};

TEST(TToolBar, ATableAddsItsButtonsFromLeftToRight) {
  using F = TButtonForm;
  // A row holds an action member, a style, a name and a member to store the button in. A null
  // action with tbsDivider adds a divider without any action.
  static const TToolButtonRow<F> Rows[] = {
      {&F::Open},
      {nullptr, tbsDivider},
      {&F::Zoom, tbsButton, "ButtonZoom", &F::ZoomButton},
  };
  // The form owns the bar and the buttons, so deleting it at the end frees them all.
  auto* Form = new TButtonForm;
  auto* Bar = new TToolBar(Form);
  Bar->SetParent(Form);
  CreateToolButtons<F>(*Bar, *Form, Rows);
  ASSERT_EQ(gtk_toolbar_get_n_items(Bar->Bar()), 3);
  EXPECT_TRUE(GTK_IS_SEPARATOR_TOOL_ITEM(gtk_toolbar_get_nth_item(Bar->Bar(), 1)));
  ASSERT_NE(Form->ZoomButton, nullptr);
  EXPECT_EQ(Form->ZoomButton->Name, "ButtonZoom");
  EXPECT_EQ(Form->ZoomButton->Action(), Form->Zoom);
  // Buttons made from the table are owned by the form that was passed in, not by the bar.
  EXPECT_EQ(Form->ZoomButton->Owner(), Form);
  EXPECT_EQ(GTK_WIDGET(gtk_toolbar_get_nth_item(Bar->Bar(), 2)), Form->ZoomButton->Widget());
  delete Form;
}

} // namespace
