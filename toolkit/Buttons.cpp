/*
 * Push buttons built from GTK widgets: an event box around a GtkButton, whose "clicked" and
 * "hierarchy-changed" signals reach the static handlers through the object pointer. A click runs
 * Click, which sets the parent form's modal result and then runs OnClick or the bound action. The
 * action link feeds caption, hint and enabled state back through ActionChanged. TBitBtn puts its
 * own image and label inside the button and overrides ApplyCaption so the caption goes to that
 * label.
 */
#include "toolkit/Buttons.h"

#include "toolkit/Menus.h"

TButton::TButton(TComponent* AOwner)
    : TWinControl(AOwner), FActionLink([this](TActionChange What) { ActionChanged(What); }) {
  // The button has a window of its own, so that it can stand in front of
  // controls that have one (a list view's header).
  GtkWidget* Box = gtk_event_box_new();
  // The inner button is shown here, so showing the control later only has to show the box.
  GtkWidget* W = gtk_button_new();
  gtk_container_add(GTK_CONTAINER(Box), W);
  gtk_widget_show(W);
  SetWidget(Box, W);
  Connect(W, "clicked", G_CALLBACK(Clicked));
  Connect(W, "hierarchy-changed", G_CALLBACK(HierarchyChanged));
  // Every new button starts at 75 by 25 pixels until its owner places it.
  SetBounds(0, 0, 75, 25);
}

void TButton::SetSmall() {
  gtk_widget_set_name(InnerWidget(), "lv-small-button"); // a style of Controls.cpp
}

void TButton::SetCaption(const std::string& Value) {
  FCaption = Value;
  ApplyCaption();
}

void TButton::ApplyCaption() {
  // Without an inner widget there is nothing to label yet; FCaption keeps the value meanwhile.
  if (!InnerWidget()) return;
  gtk_button_set_use_underline(Button(), TRUE);
  gtk_button_set_label(Button(), ToGtkMnemonic(ToGtkText(FCaption)).c_str());
}

void TButton::SetDefault(bool Value) {
  FDefault = Value;
  ApplyDefault();
}

void TButton::ApplyDefault() {
  GtkWidget* W = InnerWidget();
  if (!W) return;
  // A button not yet in a window has no window to be the default of. HierarchyChanged applies the
  // role again once it is placed, so SetDefault may come before the button has a parent.
  gtk_widget_set_can_default(W, FDefault);
  GtkWidget* Top = gtk_widget_get_toplevel(W);
  if (!GTK_IS_WINDOW(Top)) return;
  if (FDefault)
    gtk_window_set_default(GTK_WINDOW(Top), W);
  else if (gtk_window_get_default_widget(GTK_WINDOW(Top)) == W)
    gtk_window_set_default(GTK_WINDOW(Top), nullptr);
}

void TButton::HierarchyChanged(GtkWidget*, GtkWidget*, gpointer Data) {
  auto* Self = static_cast<TButton*>(Data);
  if (Self->FDefault) Self->ApplyDefault();
}

void TButton::ActionChanged(TActionChange What) {
  const TAction* A = Action();
  const bool All = What == TActionChange::All;
  // Only caption, hint and enabled state are followed; shortcut, checked state, group and picture
  // changes are ignored. The action is never null here, since the link calls this only while
  // bound.
  if (All || What == TActionChange::Caption) SetCaption(A->Caption());
  if (All || What == TActionChange::Hint) SetHint(A->Hint());
  if (All || What == TActionChange::Enabled) SetEnabled(A->Enabled());
}

void TButton::Click() {
  if (!Enabled()) return;
  // The modal result is set before OnClick or the action runs, so the handler can still change or
  // read it.
  if (ModalResult != mrNone)
    if (TForm* Form = ParentForm()) Form->SetModalResult(ModalResult);
  ClickOrExecute(this, OnClick, Action());
}

void TButton::Clicked(GtkButton*, gpointer Data) {
  auto* Self = static_cast<TButton*>(Data);
  SafeCall([Self] { Self->Click(); });
}

bool TButton::IsShortCut(TShortCut Value) {
  // Only Esc is taken, and only by a cancel button that is shown and enabled; any other key goes
  // on to the next handler.
  if (!Cancel || Value != VK_ESCAPE || !IsShowing() || !Enabled()) return false;
  Click();
  return true;
}

// ---- TBitBtn --------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {
  // The picture sits in the button itself, so the desktop's choice of
  // button pictures cannot hide it.
  GtkWidget* Box = gtk_hbox_new(FALSE, 4);
  FImage = gtk_image_new();
  FLabel = gtk_label_new(nullptr);
  gtk_box_pack_start(GTK_BOX(Box), FImage, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(Box), FLabel, TRUE, TRUE, 0);
  // The box goes into the inner GtkButton as its only child, so the caption must never go through
  // the button's own label.
  gtk_container_add(GTK_CONTAINER(InnerWidget()), Box);
  gtk_widget_show(Box);
}

TBitBtn::~TBitBtn() {
  if (FGlyph) g_object_unref(FGlyph);
}

void TBitBtn::ApplyCaption() {
  gtk_label_set_text_with_mnemonic(GTK_LABEL(FLabel), ToGtkMnemonic(ToGtkText(Caption())).c_str());
  // With an empty caption the label is hidden, so the glyph stands alone.
  gtk_widget_set_visible(FLabel, !Caption().empty());
  // Pointing the mnemonic at the inner button makes the caption's underlined key press the button
  // itself.
  if (InnerWidget()) gtk_label_set_mnemonic_widget(GTK_LABEL(FLabel), InnerWidget());
}

void TBitBtn::SetGlyph(GdkPixbuf* Value) {
  // The new picture is referenced before the old one is released, so setting the glyph already
  // held keeps it alive.
  if (Value) g_object_ref(Value);
  if (FGlyph) g_object_unref(FGlyph);
  FGlyph = Value;
  ApplyGlyph();
}

void TBitBtn::SetGlyphTransparentColor(TColor Value) {
  FTransparentColor = Value;
  ApplyGlyph();
}

void TBitBtn::ApplyGlyph() {
  if (!FGlyph) {
    gtk_image_clear(GTK_IMAGE(FImage));
    gtk_widget_hide(FImage);
    return;
  }
  // The colour's low byte is red, the next green, the third blue: 0x0000FF makes pure red pixels
  // transparent. Both branches yield a reference of their own, which the unref below gives back
  // once the image holds the pixbuf.
  GdkPixbuf* Shown =
      FTransparentColor < 0
          ? GDK_PIXBUF(g_object_ref(FGlyph))
          : gdk_pixbuf_add_alpha(FGlyph, TRUE, FTransparentColor & 0xFF,
                                 (FTransparentColor >> 8) & 0xFF, (FTransparentColor >> 16) & 0xFF);
  gtk_image_set_from_pixbuf(GTK_IMAGE(FImage), Shown);
  g_object_unref(Shown);
  gtk_widget_show(FImage);
}
