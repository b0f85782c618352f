/*
 * Draws beveled panels and moves splitter bars. TPanel paints its bevels with cairo on its own
 * window in the expose handler, and AdjustClientRect reports the same inset so aligned children
 * sit inside them; each bevel setter realigns and redraws. TSplitter tracks a left-button drag
 * from press to release, moving itself along one axis within its parent's client area, and reports
 * a completed move through OnMoved.
 */
#include "toolkit/ExtCtrls.h"

#include <algorithm>

// ---- TPanel -------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
  // A fixed container with its own GDK window receives expose events to paint the bevels on.
  GtkWidget* Fixed = gtk_fixed_new();
  gtk_fixed_set_has_window(GTK_FIXED(Fixed), TRUE);
  SetClientFixed(GTK_FIXED(Fixed));
  SetWidget(Fixed);
  Connect(Fixed, "expose-event", G_CALLBACK(Exposed), true);
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  BevelsChanged();
}

void TPanel::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  BevelsChanged();
}

void TPanel::SetBevelWidth(int Value) {
  // A bevel width below 1 is raised to 1, and a negative border becomes 0.
  FBevelWidth = std::max(Value, 1);
  BevelsChanged();
}

void TPanel::SetBorderWidth(int Value) {
  FBorderWidth = std::max(Value, 0);
  BevelsChanged();
}

void TPanel::BevelsChanged() {
  Realign();
  if (Widget()) gtk_widget_queue_draw(Widget());
}

void TPanel::AdjustClientRect(int& ALeft, int& ATop, int& AWidth, int& AHeight) const {
  // Outer raised and inner lowered, width 2, border 3: inset 2+3+2 = 7, so a 100-wide client gives
  // left 7 and width 86.
  const int Inset = (FBevelOuter != bvNone ? FBevelWidth : 0) + FBorderWidth +
                    (FBevelInner != bvNone ? FBevelWidth : 0);
  ALeft = Inset;
  ATop = Inset;
  AWidth = std::max(ClientWidth() - 2 * Inset, 0);
  AHeight = std::max(ClientHeight() - 2 * Inset, 0);
}

gboolean TPanel::Exposed(GtkWidget* Widget, GdkEventExpose* Event, gpointer Data) {
  auto* Self = static_cast<TPanel*>(Data);
  // Exposes of child windows arrive here too; only the panel's own window gets bevels.
  if (Event->window != gtk_widget_get_window(Widget)) return FALSE;
  GtkStyle* Style = gtk_widget_get_style(Widget);
  cairo_t* Cairo = gdk_cairo_create(Event->window);
  cairo_set_line_width(Cairo, 1);
  GtkAllocation A;
  gtk_widget_get_allocation(Widget, &A);
  // One rectangle of lines per bevel pixel: light above and left on a
  // raised bevel, dark below and right, the other way round when lowered.
  auto Bevel = [&](TBevelCut Cut, int Inset) {
    if (Cut == bvNone) return;
    const GdkColor& TopLeft =
        Cut == bvRaised ? Style->light[GTK_STATE_NORMAL] : Style->dark[GTK_STATE_NORMAL];
    const GdkColor& BottomRight =
        Cut == bvRaised ? Style->dark[GTK_STATE_NORMAL] : Style->light[GTK_STATE_NORMAL];
    for (int I = 0; I < Self->FBevelWidth; ++I) {
      // Half-pixel offsets put each one-pixel line on a pixel's centre, so cairo fills exactly one
      // pixel column instead of blurring over two.
      const double L = Inset + I + 0.5, T = Inset + I + 0.5;
      const double R = A.width - Inset - I - 0.5, B = A.height - Inset - I - 0.5;
      gdk_cairo_set_source_color(Cairo, &TopLeft);
      cairo_move_to(Cairo, L, B);
      cairo_line_to(Cairo, L, T);
      cairo_line_to(Cairo, R, T);
      cairo_stroke(Cairo);
      gdk_cairo_set_source_color(Cairo, &BottomRight);
      cairo_move_to(Cairo, R, T);
      cairo_line_to(Cairo, R, B);
      cairo_line_to(Cairo, L, B);
      cairo_stroke(Cairo);
    }
  };
  Bevel(Self->FBevelOuter, 0);
  // The inner bevel starts past the outer bevel and the border, the same offsets AdjustClientRect
  // uses.
  Bevel(Self->FBevelInner,
        (Self->FBevelOuter != bvNone ? Self->FBevelWidth : 0) + Self->FBorderWidth);
  cairo_destroy(Cairo);
  // FALSE lets the remaining handlers draw the children over the panel.
  return FALSE;
}

// ---- TSplitter ----------------------------------------------------------------

TSplitter::TSplitter(TComponent* AOwner) : TControl(AOwner) {
  GtkWidget* Box = gtk_event_box_new();
  gtk_widget_add_events(Box,
                        GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  SetWidget(Box);
  Connect(Box, "realize", G_CALLBACK(Realized), true);
  Connect(Box, "button-press-event", G_CALLBACK(Pressed));
  Connect(Box, "motion-notify-event", G_CALLBACK(Moved));
  Connect(Box, "button-release-event", G_CALLBACK(Released));
  SetBounds(0, 0, 5, 100);
}

void TSplitter::SetResizeAnchor(TAnchorKind Value) {
  FResizeAnchor = Value;
  ApplyCursor();
}

void TSplitter::ApplyCursor() {
  GdkWindow* Window = Widget() ? gtk_widget_get_window(Widget()) : nullptr;
  // Before realization there is no GDK window; Realized applies the cursor then.
  if (!Window) return;
  GdkCursor* Cursor = gdk_cursor_new(MovesAcross() ? GDK_SB_H_DOUBLE_ARROW : GDK_SB_V_DOUBLE_ARROW);
  gdk_window_set_cursor(Window, Cursor);
  gdk_cursor_unref(Cursor);
}

void TSplitter::Realized(GtkWidget*, gpointer Data) {
  static_cast<TSplitter*>(Data)->ApplyCursor();
}

gboolean TSplitter::Pressed(GtkWidget*, GdkEventButton* Event, gpointer Data) {
  auto* Self = static_cast<TSplitter*>(Data);
  // Double and triple clicks and buttons other than the left one do not start a drag.
  if (Event->type != GDK_BUTTON_PRESS || Event->button != 1) return FALSE;
  Self->FDragging = true;
  Self->FDragMoved = false;
  // Root coordinates, because the bar moves under the pointer and window-relative ones would shift
  // with it.
  Self->FStartPointer = static_cast<int>(Self->MovesAcross() ? Event->x_root : Event->y_root);
  Self->FStartPosition = Self->MovesAcross() ? Self->Left() : Self->Top();
  return TRUE;
}

gboolean TSplitter::Moved(GtkWidget*, GdkEventMotion* Event, gpointer Data) {
  auto* Self = static_cast<TSplitter*>(Data);
  if (!Self->FDragging || !Self->Parent()) return FALSE;
  SafeCall([&] {
    const bool Across = Self->MovesAcross();
    const int Pointer = static_cast<int>(Across ? Event->x_root : Event->y_root);
    const int Room = Across ? Self->Parent()->ClientWidth() - Self->Width()
                            : Self->Parent()->ClientHeight() - Self->Height();
    // Start 100, pointer from 400 to 430, room 200: position 130; pointer to 50 gives -250,
    // clamped to 0.
    const int Position =
        std::clamp(Self->FStartPosition + Pointer - Self->FStartPointer, 0, std::max(Room, 0));
    // An unchanged position does not count as a move, so OnMoved stays silent for a click or a
    // drag held at a limit.
    if (Position == (Across ? Self->Left() : Self->Top())) return;
    Self->FDragMoved = true;
    if (Across)
      Self->SetLeft(Position);
    else
      Self->SetTop(Position);
  });
  return TRUE;
}

gboolean TSplitter::Released(GtkWidget*, GdkEventButton* Event, gpointer Data) {
  auto* Self = static_cast<TSplitter*>(Data);
  if (Event->button != 1 || !Self->FDragging) return FALSE;
  Self->FDragging = false;
  // OnMoved runs only when the drag actually moved the bar.
  if (Self->FDragMoved && Self->OnMoved) SafeCall([Self] { Self->OnMoved(Self); });
  return TRUE;
}
