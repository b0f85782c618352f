/*
 * Builds the tool bar as a GTK frame holding a GtkToolbar, and its buttons as GTK tool items that
 * are inserted at the bar's end when they are parented to it. A button's picture comes from its
 * parent bar's image list by index, so changing the list, the index or the parent refreshes it. A
 * button's pressed look follows FDown, which the program sets; each GTK click is turned back to
 * FDown before Click runs OnClick or the action. The action link pushes the action's caption,
 * hint, enabled, checked and picture into the button as they change.
 */
#include "toolkit/ToolBar.h"

#include "toolkit/ImgList.h"

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
  GtkWidget* Frame = gtk_frame_new(nullptr);
  GtkWidget* Bar = gtk_toolbar_new();
  gtk_widget_set_name(Bar, "lv-toolbar"); // styled in Controls.cpp
  // Icons only, at menu size; with the arrow off the bar asks for the width of all its buttons, so
  // none is moved into an overflow menu.
  gtk_toolbar_set_style(GTK_TOOLBAR(Bar), GTK_TOOLBAR_ICONS);
  gtk_toolbar_set_icon_size(GTK_TOOLBAR(Bar), GTK_ICON_SIZE_MENU);
  gtk_toolbar_set_show_arrow(GTK_TOOLBAR(Bar), FALSE);
  gtk_container_add(GTK_CONTAINER(Frame), Bar);
  gtk_widget_show(Bar);
  // The frame is the outer widget that the edge style draws on; the GtkToolbar is the inner widget
  // that Bar() returns and that buttons are inserted into.
  SetWidget(Frame, Bar);
  SetEdgeOuter(esRaised);
  // A new bar is 26 pixels high and sits along the top of its parent.
  SetBounds(0, 0, 150, 26);
  SetAlign(alTop);
}

void TToolBar::SetImages(TImageList* Value) {
  FImages = Value;
  // Buttons read the bar's list when they update, so each button child is refreshed; other
  // controls are skipped.
  for (TControl* C : Controls())
    if (auto* Button = dynamic_cast<TToolButton*>(C)) Button->UpdatePicture();
}

void TToolBar::SetEdgeOuter(TEdgeStyle Value) {
  FEdgeOuter = Value;
  // Without a widget only the field changes.
  if (!Widget()) return;
  // esNone, and any value other than the two named here, draws no shadow.
  const GtkShadowType Shadow = Value == esRaised    ? GTK_SHADOW_OUT
                               : Value == esLowered ? GTK_SHADOW_IN
                                                    : GTK_SHADOW_NONE;
  gtk_frame_set_shadow_type(GTK_FRAME(Widget()), Shadow);
}

// ---- TToolButton ----------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner, TToolButtonStyle AStyle)
    : TControl(AOwner), FStyle(AStyle),
      FActionLink([this](TActionChange What) { ActionChanged(What); }) {
  GtkToolItem* Item;
  // A toggle tool button can show Down as pressed; separators and dividers are separator items,
  // and only a divider draws its line.
  if (AStyle == tbsButton) {
    Item = gtk_toggle_tool_button_new();
  } else {
    Item = gtk_separator_tool_item_new();
    gtk_separator_tool_item_set_draw(GTK_SEPARATOR_TOOL_ITEM(Item), AStyle == tbsDivider);
  }
  SetWidget(GTK_WIDGET(Item));
  if (AStyle == tbsButton) {
    // Tool buttons leave the keyboard where it is, when clicked as when the
    // focus moves between controls.
    gtk_widget_set_can_focus(gtk_bin_get_child(GTK_BIN(Item)), FALSE);
    // Only buttons take clicks; separator items have no handler.
    Connect(Item, "clicked", G_CALLBACK(Clicked));
  }
  // Buttons start 23 pixels wide, separators and dividers 8, both 22 high.
  SetBounds(0, 0, AStyle == tbsButton ? 23 : 8, 22);
}

void TToolButton::SetParent(TWinControl* AParent) {
  GtkWidget* Item = Widget();
  // The item is removed only when GTK has it in the old bar's toolbar, so it never sits in two
  // containers at once.
  if (TWinControl* Old = Parent(); Old && Item && gtk_widget_get_parent(Item) == Old->InnerWidget())
    gtk_container_remove(GTK_CONTAINER(Old->InnerWidget()), Item);
  TControl::SetParent(AParent);
  if (auto* Bar = dynamic_cast<TToolBar*>(AParent); Bar && Item) {
    // Index -1 appends, so buttons appear left to right in the order they are parented.
    gtk_toolbar_insert(Bar->Bar(), GTK_TOOL_ITEM(Item), -1);
    // The picture depends on the new parent's image list.
    UpdatePicture();
  }
}

void TToolButton::SetCaption(const std::string& Value) {
  FCaption = Value;
  if (FStyle == tbsButton && Widget())
    gtk_tool_button_set_label(GTK_TOOL_BUTTON(Widget()), ToGtkText(Value).c_str());
}

void TToolButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  UpdatePicture();
}

void TToolButton::UpdatePicture() {
  auto* Bar = dynamic_cast<TToolBar*>(Parent());
  if (FStyle != tbsButton || !Widget()) return;
  // No tool bar parent, no image list, or a null result from Pixbuf all give null, which clears
  // the icon widget.
  GdkPixbuf* Picture = Bar && Bar->Images() ? Bar->Images()->Pixbuf(FImageIndex) : nullptr;
  GtkWidget* Image = Picture ? gtk_image_new_from_pixbuf(Picture) : nullptr;
  if (Image) gtk_widget_show(Image);
  gtk_tool_button_set_icon_widget(GTK_TOOL_BUTTON(Widget()), Image);
}

void TToolButton::SetDown(bool Value) {
  FDown = Value;
  ApplyDown();
}

void TToolButton::ApplyDown() {
  if (FStyle != tbsButton || !Widget()) return;
  // Setting the state clicks the button: keep that from reaching Click.
  g_signal_handlers_block_by_func(Widget(), reinterpret_cast<gpointer>(Clicked), this);
  gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(Widget()), FDown);
  g_signal_handlers_unblock_by_func(Widget(), reinterpret_cast<gpointer>(Clicked), this);
}

void TToolButton::ActionChanged(TActionChange What) {
  const TAction* A = Action();
  // All pushes every property, as when an action is bound; any other value updates only the
  // property it names.
  const bool All = What == TActionChange::All;
  if (All || What == TActionChange::Caption) SetCaption(A->Caption());
  if (All || What == TActionChange::Hint) SetHint(A->Hint());
  if (All || What == TActionChange::Enabled) SetEnabled(A->Enabled());
  if (All || What == TActionChange::Checked) SetDown(A->Checked());
  if (All || What == TActionChange::ImageIndex) SetImageIndex(A->ImageIndex());
}

void TToolButton::Click() {
  if (!Enabled()) return;
  ClickOrExecute(this, OnClick, Action());
}

void TToolButton::Clicked(GtkToolButton*, gpointer Data) {
  auto* Self = static_cast<TToolButton*>(Data);
  // GTK has already flipped the toggle state by the time "clicked" arrives, so it is set back to
  // FDown before the click is handled.
  Self->ApplyDown(); // GTK toggled the state; the program decides it
  SafeCall([Self] { Self->Click(); });
}

TToolButton* AddToolButton(TComponent* Owner, TToolBar& Bar, TAction* Action,
                           TToolButtonStyle Style) {
  auto* Button = new TToolButton(Owner, Style);
  // Before parenting, picture updates find no bar; SetParent shows the picture once the bar is
  // known.
  if (Action) Button->SetAction(Action);
  Button->SetParent(&Bar);
  return Button;
}
