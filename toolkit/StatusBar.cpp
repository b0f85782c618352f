/*
 * Builds a status bar as a GTK horizontal box of framed labels that end in an ellipsis when too
 * long. One simple panel fills the box, and AddPanel appends further panels. LayoutPanels alone
 * decides packing and visibility: it shows either the simple panel or the added panels, never
 * both, and lets the last added panel expand. Each panel keeps a pointer to the bar that owns it,
 * so that a change of its width can lay out the whole bar again.
 */
#include "toolkit/StatusBar.h"

TStatusPanel::TStatusPanel(TStatusBar* ABar, GtkWidget* AFrame, GtkWidget* ALabel)
    : FBar(ABar), FFrame(AFrame), FLabel(ALabel) {}

void TStatusPanel::SetText(const std::string& Value) {
  FText = Value;
  gtk_label_set_text(GTK_LABEL(FLabel), ToGtkText(Value).c_str());
}

void TStatusPanel::SetWidth(int Value) {
  FWidth = Value;
  // Lays out the whole bar again, since whether this width counts at all depends on whether the
  // panel is the last one.
  FBar->LayoutPanels();
}

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
  FBox = gtk_hbox_new(FALSE, 2);
  FSimpleFrame = NewPanel(FSimpleLabel);
  gtk_box_pack_start(GTK_BOX(FBox), FSimpleFrame, TRUE, TRUE, 0);
  SetWidget(FBox);
  SetBounds(0, 0, 200, 21);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

GtkWidget* TStatusBar::NewPanel(GtkWidget*& Label) {
  GtkWidget* Frame = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(Frame), GTK_SHADOW_IN);
  Label = gtk_label_new(nullptr);
  gtk_misc_set_alignment(GTK_MISC(Label), 0, 0.5);
  gtk_misc_set_padding(GTK_MISC(Label), 2, 0);
  gtk_label_set_ellipsize(GTK_LABEL(Label), PANGO_ELLIPSIZE_END);
  gtk_container_add(GTK_CONTAINER(Frame), Label);
  gtk_widget_show(Label);
  return Frame;
}

TStatusPanel* TStatusBar::AddPanel(int Width) {
  GtkWidget* Label = nullptr;
  GtkWidget* Frame = NewPanel(Label);
  gtk_box_pack_start(GTK_BOX(FBox), Frame, FALSE, FALSE, 0);
  FPanels.push_back(std::unique_ptr<TStatusPanel>(new TStatusPanel(this, Frame, Label)));
  // The width is stored before LayoutPanels, so it applies once a later panel makes this one no
  // longer the last.
  FPanels.back()->FWidth = Width;
  LayoutPanels();
  return FPanels.back().get();
}

void TStatusBar::LayoutPanels() {
  gtk_widget_set_visible(FSimpleFrame, FSimplePanel);
  for (size_t I = 0; I < FPanels.size(); ++I) {
    const TStatusPanel& P = *FPanels[I];
    const bool Last = I + 1 == FPanels.size(); // takes the rest of the bar
    gtk_box_set_child_packing(GTK_BOX(FBox), P.FFrame, Last, Last, 0, GTK_PACK_START);
    // The last panel asks for 1 pixel and expands, so its own Width is ignored: with panels of 80
    // and 120, the first gets 80 pixels and the second the rest of the bar.
    gtk_widget_set_size_request(P.FFrame, Last ? 1 : P.FWidth, -1);
    gtk_widget_set_visible(P.FFrame, !FSimplePanel);
  }
}

void TStatusBar::SetSimplePanel(bool Value) {
  FSimplePanel = Value;
  LayoutPanels();
}

void TStatusBar::SetSimpleText(const std::string& Value) {
  FSimpleText = Value;
  gtk_label_set_text(GTK_LABEL(FSimpleLabel), ToGtkText(Value).c_str());
}
