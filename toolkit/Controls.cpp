/*
 * Wraps GTK 2 widgets in a component-style control tree and adds text, font and key helpers around
 * it. A TControl owns one outer widget, placed in its parent's GtkFixed at its stored bounds, and
 * one inner widget, which takes the font, keys and focus. SetWidget gives the control its widgets
 * and applies the state set before they existed. Every signal joined through Connect is undone in
 * the destructor. A TWinControl keeps its child controls and tab list, lays out aligned children
 * in Realign, mirrors the tab list into a GTK focus chain, and turns key presses into virtual key
 * codes for OnKeyDown.
 */
#include "toolkit/Controls.h"

#include <algorithm>
#include <cmath>

#include "toolkit/Forms.h"

namespace {

// Object-data key under which a widget points back to its TControl. SetWidget sets it and the
// destructor clears it before destroying the widget, so FromWidget never returns a freed control.
const char* const ControlKey = "lv-control";

// A TColor keeps red in its lowest byte, green in the next and blue in the third. Multiplying by
// 257 maps 0..255 onto GDK's 0..65535 exactly (255*257 = 65535), so 0x0080FF gives red 65535,
// green 32896 and blue 0.
GdkColor ToGdkColor(TColor Color) {
  GdkColor Result{};
  // These two colours come from the theme rather than from the bytes: clInfoBk from the tooltip
  // window's style, and clBtnFace (or a missing tooltip style) from the default style's normal
  // background.
  if (Color == clInfoBk || Color == clBtnFace) {
    GtkStyle* Style = Color == clInfoBk
                          ? gtk_rc_get_style_by_paths(gtk_settings_get_default(), "gtk-tooltip",
                                                      "GtkWindow", GTK_TYPE_WINDOW)
                          : nullptr;
    if (!Style) Style = gtk_widget_get_default_style();
    return Style->bg[GTK_STATE_NORMAL];
  }
  auto Channel = [](int Value) { return static_cast<guint16>(Value * 257); };
  Result.red = Channel(Color & 0xFF);
  Result.green = Channel((Color >> 8) & 0xFF);
  Result.blue = Channel((Color >> 16) & 0xFF);
  return Result;
}

} // namespace

// ---- Text and exceptions ----------------------------------------------------

std::string ToGtkText(const std::string& Text) {
  const char* End = nullptr;
  // Text that is already valid is returned unchanged, with no second pass.
  if (g_utf8_validate(Text.data(), static_cast<gssize>(Text.size()), &End)) return Text;
  std::string Result;
  Result.reserve(Text.size() + 8);
  const char* Start = Text.data();
  const char* const Stop = Text.data() + Text.size();
  while (Start < Stop) {
    // Each pass validates from Start, and End stops at the first bad byte. The valid prefix is
    // kept and that one byte is replaced. So "a\xFF\xFEb" becomes "a", two U+FFFD marks, then "b".
    if (g_utf8_validate(Start, Stop - Start, &End)) {
      Result.append(Start, Stop);
      break;
    }
    Result.append(Start, End);
    Result += "\xEF\xBF\xBD"; // U+FFFD for the invalid byte
    Start = End + 1;
  }
  return Result;
}

// Returns the byte offset at which character MaxChars+1 begins, or npos when the line fits.
// Characters are counted at the bytes for which StartsCharacter holds. For "héllo" (6 bytes, é is
// 2) and MaxChars 3, the count reaches 4 at byte 4, so 4 is returned.
size_t DisplayCutPosition(std::string_view Line, size_t MaxChars) {
  // A line can never have more characters than bytes, so a short enough byte count already fits.
  if (Line.size() <= MaxChars) return std::string_view::npos; // no more characters than bytes
  size_t Chars = 0;
  for (size_t I = 0; I < Line.size(); ++I) {
    if (StartsCharacter(Line[I]) && ++Chars > MaxChars) return I;
  }
  return std::string_view::npos;
}

// The cut falls on a character start, so no character is split. "héllo" with MaxChars 3 gives
// "hél…", which is MaxChars characters plus the ellipsis.
std::string ShortenedForDisplay(std::string_view Line, size_t MaxChars) {
  const size_t Cut = DisplayCutPosition(Line, MaxChars);
  if (Cut == std::string_view::npos) return std::string(Line);
  return std::string(Line.substr(0, Cut)) + "\u2026";
}

// Must be called inside a catch handler, because the bare throw rethrows the exception being
// handled. Once an Application exists, it takes the exception. Before that, only the message goes
// to standard error.
void HandleCurrentException(TObject* Sender) {
  if (Application) {
    Application->HandleException(Sender);
    return;
  }
  try {
    throw;
  } catch (const std::exception& E) {
    g_printerr("%s\n", E.what());
  } catch (...) {
    g_printerr("Unknown exception\n");
  }
}

// ---- TFont ------------------------------------------------------------------

void TFont::SetSize(int Points) {
  // Each setter returns early on an unchanged value, so OnChange, and with it the control's
  // ApplyFont, runs only on a real change.
  if (Points == FSize) return;
  FSize = Points;
  Changed();
}

int TFont::Height() const {
  // Converts points to a negative pixel height at PixelsPerInch. At 96, 10 pt gives -lround(13.33)
  // = -13. Size 0 means the theme's size and gives 0.
  return FSize == 0 ? 0 : -static_cast<int>(std::lround(FSize * PixelsPerInch / 72.0));
}

void TFont::SetHeight(int Pixels) {
  // Either sign is taken. At 96, -13 px gives lround(9.75) = 10 pt, so Height and SetHeight
  // round-trip 10 pt.
  SetSize(static_cast<int>(std::lround(std::abs(Pixels) * 72.0 / PixelsPerInch)));
}

void TFont::SetStyle(TFontStyles Style) {
  if (Style == FStyle) return;
  FStyle = Style;
  Changed();
}

void TFont::SetName(const std::string& Name) {
  if (Name == FName) return;
  FName = Name;
  Changed();
}

void TFont::SetColor(TColor Color) {
  if (Color == FColor) return;
  FColor = Color;
  Changed();
}

void TFont::Changed() {
  if (OnChange) OnChange();
}

// Starts from a copy of Base, so the family and size left unset here follow it. Weight and slant
// are always set, so a bold Base becomes normal without fsBold. The caller owns the result and
// frees it with pango_font_description_free.
PangoFontDescription* TFont::Describe(const PangoFontDescription* Base) const {
  PangoFontDescription* Result =
      Base ? pango_font_description_copy(Base) : pango_font_description_new();
  if (!FName.empty()) pango_font_description_set_family(Result, FName.c_str());
  // Sizes are kept in pixels at the toolkit's fixed resolution, so that the
  // same font size looks the same whatever the X server reports.
  if (FSize > 0)
    pango_font_description_set_absolute_size(Result, -Height() * static_cast<double>(PANGO_SCALE));
  pango_font_description_set_weight(Result,
                                    FStyle & fsBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(Result,
                                   FStyle & fsItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return Result;
}

// ---- TControl -----------------------------------------------------------------

namespace {

// The toolkit's resource styles, parsed once:
// - buttons, check boxes and radio buttons of the designed heights (25 and 19
//   pixels) leave their captions the full height of the theme's font (GTK's
//   default paddings would cut the descenders); a small button (a close box)
//   gives its caption all the room inside the bevel;
// - a tool bar draws no frame of its own (the edge is the control's), and its
//   buttons and separators take the class library's sizes (22 and 8 pixels
//   wide with 16-pixel pictures), so that a bar of the designed width holds
//   all of them.
void UseToolkitStyles() {
  // Every TControl constructor calls this. The flag parses the rules once per process instead of
  // adding the same rules again for each control.
  static bool Done = false;
  if (Done) return;
  Done = true;
  // The first rule matches every GtkButton by class. The other rules match only widgets named
  // lv-small-button or lv-toolbar, and anything inside lv-toolbar, by widget path.
  gtk_rc_parse_string("style \"lv-button\" {\n"
                      "  GtkWidget::focus-padding = 0\n"
                      "  GtkButton::inner-border = {1, 1, 0, 0}\n"
                      "}\n"
                      "style \"lv-small-button\" {\n"
                      "  GtkWidget::focus-line-width = 0\n"
                      "  GtkButton::inner-border = {0, 0, 0, 0}\n"
                      "}\n"
                      "style \"lv-toolbar\" {\n"
                      "  GtkToolbar::shadow-type = GTK_SHADOW_NONE\n"
                      "  GtkToolbar::space-size = 8\n"
                      "}\n"
                      "style \"lv-toolbutton\" {\n"
                      "  GtkWidget::focus-padding = 0\n"
                      "  GtkButton::inner-border = {0, 0, 0, 0}\n"
                      "}\n"
                      "class \"GtkButton\" style \"lv-button\"\n"
                      "widget \"*.lv-small-button\" style \"lv-small-button\"\n"
                      "widget \"*.lv-toolbar\" style \"lv-toolbar\"\n"
                      "widget \"*.lv-toolbar.*\" style \"lv-toolbutton\"\n");
}

} // namespace

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  UseToolkitStyles();
  // The font is a member, so the lambda capturing this cannot outlive the control.
  FFont.OnChange = [this] { ApplyFont(); };
}

// The control leaves its parent first, so the parent holds no dangling pointer. Every recorded
// handler is then disconnected, which includes the destroy handler, so WidgetDestroyed does not
// run here. That is why the widget's own reference is dropped by hand after gtk_widget_destroy.
TControl::~TControl() {
  if (FParent) FParent->RemoveControl(this);
  for (const TConnection& C : FConnections) {
    // A handler already disconnected elsewhere is skipped. The reference Connect took on the
    // instance is dropped either way.
    if (g_signal_handler_is_connected(C.Instance, C.Id))
      g_signal_handler_disconnect(C.Instance, C.Id);
    g_object_unref(C.Instance);
  }
  if (FWidget) {
    GtkWidget* W = FWidget;
    // The back-pointers are cleared before the widget is destroyed, so nothing that runs during
    // destruction can reach this half-destroyed control through FromWidget.
    g_object_set_data(G_OBJECT(W), ControlKey, nullptr);
    if (FInner) g_object_set_data(G_OBJECT(FInner), ControlKey, nullptr);
    FWidget = FInner = nullptr;
    gtk_widget_destroy(W);
    g_object_unref(W);
  }
}

TControl* TControl::FromWidget(GtkWidget* Widget) {
  // Walks up the widget parents to the first widget carrying a control, and returns null if there
  // is none. At a menu it jumps to the menu's attach widget, so a pop-up menu resolves to the
  // control it belongs to.
  for (GtkWidget* W = Widget; W; W = gtk_widget_get_parent(W)) {
    if (auto* Control = static_cast<TControl*>(g_object_get_data(G_OBJECT(W), ControlKey)))
      return Control;
    if (GTK_IS_MENU(W)) W = gtk_menu_get_attach_widget(GTK_MENU(W));
    if (!W) break;
  }
  return nullptr;
}

// The handler gets this control as its user data. A reference is held on each instance, which may
// be another object than the control's widget, so the destructor can still disconnect it.
gulong TControl::Connect(gpointer Instance, const char* Signal, GCallback Handler, bool After) {
  gulong Id = g_signal_connect_data(Instance, Signal, Handler, this, nullptr,
                                    After ? G_CONNECT_AFTER : GConnectFlags(0));
  g_object_ref(Instance);
  FConnections.push_back({G_OBJECT(Instance), Id});
  return Id;
}

// Outer is what the parent places and sizes; Inner defaults to it. g_object_ref_sink makes the
// control an owner, so the widget survives removal from a container in RemoveControl and
// BringToFront. Both widgets are tagged so FromWidget finds the control from either.
// WidgetAssigned runs before placement, then placement, visibility, hint and disabled state set
// earlier are applied.
void TControl::SetWidget(GtkWidget* Outer, GtkWidget* Inner) {
  FWidget = Outer;
  FInner = Inner ? Inner : Outer;
  g_object_ref_sink(FWidget);
  g_object_set_data(G_OBJECT(FWidget), ControlKey, this);
  g_object_set_data(G_OBJECT(FInner), ControlKey, this);
  Connect(FWidget, "destroy", G_CALLBACK(WidgetDestroyed));
  // Widgets without a window of their own (a label) get no mouse events: the
  // outer widget takes the right click then.
  GtkWidget* Mouse = FInner != FWidget && !gtk_widget_get_has_window(FInner) ? FWidget : FInner;
  gtk_widget_add_events(Mouse, GDK_BUTTON_PRESS_MASK);
  Connect(Mouse, "button-press-event", G_CALLBACK(ButtonPressed));
  WidgetAssigned();
  // If the parent has no client area yet, InsertControl does not put the widget either.
  if (FParent && FParent->FFixed) {
    gtk_fixed_put(FParent->FFixed, FWidget, FLeft, FTop);
    UpdatePlacement();
  }
  ApplyVisible();
  ApplyHint();
  if (!FEnabled) gtk_widget_set_sensitive(FWidget, FALSE);
}

void TControl::WidgetAssigned() {}

// Runs when GTK destroys the widget itself, for example with its window. The control forgets both
// widgets, so later calls see none, and the reference taken by ref_sink is dropped.
void TControl::WidgetDestroyed(GtkWidget* Widget, gpointer Data) {
  auto* Self = static_cast<TControl*>(Data);
  Self->FWidget = Self->FInner = nullptr;
  g_object_unref(Widget);
}

gboolean TControl::ButtonPressed(GtkWidget*, GdkEventButton* Event, gpointer Data) {
  auto* Self = static_cast<TControl*>(Data);
  // Only a single press of button 3 is taken; double-click events and other buttons pass on to
  // GTK. The result is true, which stops GTK's own handling, only when PopupAt showed a menu.
  if (Event->type != GDK_BUTTON_PRESS || Event->button != 3) return FALSE;
  return SafeCallResult(false, [&] {
    // The pop-up menu's commands act on the control clicked, and show the
    // keys that work there: it takes the focus first, as a left click does.
    auto* Focusable = dynamic_cast<TWinControl*>(Self);
    if (Self->PopupMenu && Focusable && Focusable->CanFocus() && !Focusable->Focused())
      Focusable->SetFocus();
    Self->RightClicked(*Event);
    return Self->PopupAt(static_cast<int>(Event->x_root), static_cast<int>(Event->y_root));
  });
}

bool TControl::PopupAt(int ScreenX, int ScreenY) {
  // False when the control has no menu or no pop-up hook is installed, so the click goes on to
  // GTK.
  if (!PopupMenu || !TMenuHooks::Popup) return false;
  TMenuHooks::Popup(PopupMenu, this, ScreenX, ScreenY);
  return true;
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (FParent) FParent->RemoveControl(this);
  FParent = AParent;
  if (FParent) FParent->InsertControl(this);
}

TForm* TControl::ParentForm() const {
  const TControl* C = this;
  while (C->FParent)
    C = C->FParent;
  // The topmost ancestor, cast to a form: null when that ancestor is not a TForm.
  return dynamic_cast<TForm*>(const_cast<TControl*>(C));
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Negative sizes become 0, and unchanged bounds do nothing. Resized runs only when the size
  // changes, not on a move. An aligned control asks its parent to realign, and the parent's
  // FAligning flag stops the recursion when Realign itself called this.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool SizeChanged = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  UpdatePlacement();
  if (SizeChanged) Resized();
  if (FParent && FAlign != alNone) FParent->Realign();
  if (OnChangeBounds) OnChangeBounds(this);
}

void TControl::BringToFront() {
  if (!FParent) return;
  auto& Siblings = FParent->FControls;
  // The control moves to the end of FControls. Realign's stable sorts keep that order among
  // controls at equal positions.
  Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
  Siblings.push_back(this);
  // Only a widget the parent's fixed actually holds is restacked.
  if (!FWidget || gtk_widget_get_parent(FWidget) != GTK_WIDGET(FParent->FFixed)) return;
  if (gtk_widget_get_has_window(FWidget)) {
    if (GdkWindow* Window = gtk_widget_get_window(FWidget)) gdk_window_raise(Window);
    return;
  }
  // A widget without a window is drawn in its parent's child order.
  gtk_container_remove(GTK_CONTAINER(FParent->FFixed), FWidget);
  gtk_fixed_put(FParent->FFixed, FWidget, FLeft, FTop);
  UpdatePlacement();
}

void TControl::ClientToScreen(int& X, int& Y) const {
  GtkWidget* W = FWidget;
  // A container measures from its client area rather than its outer frame.
  if (auto* Win = dynamic_cast<const TWinControl*>(this); Win && Win->ClientFixed())
    W = GTK_WIDGET(Win->ClientFixed());
  // Before realization, offsets are summed up the parent chain. A control at (10,5) in a top-level
  // parent at (100,50) turns X=0,Y=0 into 110,55.
  if (!W || !gtk_widget_get_realized(W)) {
    X += FLeft;
    Y += FTop;
    if (FParent) FParent->ClientToScreen(X, Y);
    return;
  }
  gint OriginX = 0, OriginY = 0;
  gdk_window_get_origin(gtk_widget_get_window(W), &OriginX, &OriginY);
  // A widget without a window is drawn inside its parent's window, so its allocation is added to
  // that window's origin.
  if (!gtk_widget_get_has_window(W)) {
    GtkAllocation A;
    gtk_widget_get_allocation(W, &A);
    OriginX += A.x;
    OriginY += A.y;
  }
  X += OriginX;
  Y += OriginY;
}

void TControl::UpdatePlacement() {
  if (!FWidget || !FParent || !FParent->FFixed) return;
  // Skips widgets not yet put in this parent's fixed, which InsertControl or SetWidget will place
  // later.
  if (gtk_widget_get_parent(FWidget) != GTK_WIDGET(FParent->FFixed)) return;
  gtk_fixed_move(FParent->FFixed, FWidget, FLeft, FTop);
  gtk_widget_set_size_request(FWidget, FWidth, FHeight);
}

void TControl::Resized() {
  if (OnResize) OnResize(this);
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  if (FParent) FParent->Realign();
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  ApplyVisible();
  if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::ApplyVisible() {
  if (!FWidget) return;
  if (FVisible)
    gtk_widget_show(FWidget);
  else
    gtk_widget_hide(FWidget);
}

// True only when this control and every ancestor have Visible set. Whether GTK has mapped the
// widget is not consulted.
bool TControl::IsShowing() const {
  for (const TControl* C = this; C; C = C->FParent)
    if (!C->FVisible) return false;
  return true;
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (FWidget) gtk_widget_set_sensitive(FWidget, Value);
}

void TControl::SetHint(const std::string& Value) {
  if (Value == FHint) return;
  FHint = Value;
  ApplyHint();
}

void TControl::SetShowHint(bool Value) {
  if (Value == FShowHint) return;
  FShowHint = Value;
  ApplyHint();
}

void TControl::ApplyHint() {
  if (!FWidget) return;
  // The hint is made valid UTF-8 first. An empty hint or ShowHint off removes the tooltip.
  if (FShowHint && !FHint.empty())
    gtk_widget_set_tooltip_text(FWidget, ToGtkText(FHint).c_str());
  else
    gtk_widget_set_has_tooltip(FWidget, FALSE);
}

void TControl::ApplyFont() {
  if (!FInner) return;
  // An all-default font removes the override, so the theme's font applies again.
  if (FFont.Size() == 0 && FFont.Style() == 0 && FFont.Name().empty()) {
    gtk_widget_modify_font(FInner, nullptr);
  } else {
    GtkStyle* Default = gtk_widget_get_default_style();
    // Built on the default style's font, so a control setting only a size keeps the theme's
    // family.
    PangoFontDescription* Description = FFont.Describe(Default ? Default->font_desc : nullptr);
    gtk_widget_modify_font(FInner, Description);
    pango_font_description_free(Description);
  }
  // The colour goes to both fg and text, because labels draw with the former and entries with the
  // latter. It is applied only when not clDefault.
  if (FFont.Color() != clDefault) {
    GdkColor C = ToGdkColor(FFont.Color());
    gtk_widget_modify_fg(FInner, GTK_STATE_NORMAL, &C);
    gtk_widget_modify_text(FInner, GTK_STATE_NORMAL, &C);
  }
}

void TControl::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  ApplyColor();
}

void TControl::ApplyColor() {
  if (FWidget) ModifyBackground(FWidget, FColor);
}

void TControl::ModifyBackground(GtkWidget* Widget, TColor Color) {
  // clDefault removes the override and restores the theme's background.
  if (Color == clDefault) {
    gtk_widget_modify_bg(Widget, GTK_STATE_NORMAL, nullptr);
    return;
  }
  GdkColor C = ToGdkColor(Color);
  gtk_widget_modify_bg(Widget, GTK_STATE_NORMAL, &C);
}

int TControl::TextHeight(const std::string& Text) const {
  // Both stay 0 when the control has no inner widget, because MeasureText then leaves them
  // untouched.
  int W = 0, H = 0;
  MeasureText(Text, W, H);
  return H;
}

int TControl::TextWidth(const std::string& Text) const {
  int W = 0, H = 0;
  MeasureText(Text, W, H);
  return W;
}

void TControl::MeasureText(const std::string& Text, int& W, int& H) const {
  if (!FInner) return;
  PangoLayout* Layout = gtk_widget_create_pango_layout(FInner, ToGtkText(Text).c_str());
  // Uses the widget's style font overridden by this control's font, so the measure matches what
  // ApplyFont makes it draw.
  PangoFontDescription* Font = FFont.Describe(gtk_widget_get_style(FInner)->font_desc);
  pango_layout_set_font_description(Layout, Font);
  pango_font_description_free(Font);
  pango_layout_get_pixel_size(Layout, &W, &H);
  g_object_unref(Layout);
}

// ---- TWinControl --------------------------------------------------------------

namespace {

// A client area never asks for more room than it is given: the window's or
// panel's size is the program's choice, not the sum of the children's.
void RequestNothing(GtkWidget*, GtkRequisition* Requisition, gpointer) {
  // Joined after GtkFixed's own handler, so these zeros replace the size it computed.
  Requisition->width = 0;
  Requisition->height = 0;
}

} // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Runs before the base destructor, while the widget still exists, so its top-level form can be
  // found and told.
  if (GtkWidget* W = Widget()) {
    if (auto* Form = dynamic_cast<TForm*>(FromWidget(gtk_widget_get_toplevel(W))))
      Form->ControlGone(this);
  }
  // The children's widgets go with this control's widget; the children
  // themselves stay with their owner.
  for (TControl* Child : FControls)
    Child->FParent = nullptr;
  FControls.clear();
  FTabList.clear();
}

void TWinControl::SetClientFixed(GtkFixed* Fixed) {
  FFixed = Fixed;
  g_signal_connect_after(Fixed, "size-request", G_CALLBACK(RequestNothing), nullptr);
}

void TWinControl::WidgetAssigned() {
  // Keys go to the inner widget, which is the one that holds the focus.
  gtk_widget_add_events(InnerWidget(), GDK_KEY_PRESS_MASK);
  Connect(InnerWidget(), "key-press-event", G_CALLBACK(KeyPressed));
}

gboolean TWinControl::KeyPressed(GtkWidget*, GdkEventKey* Event, gpointer Data) {
  auto* Self = static_cast<TWinControl*>(Data);
  // Without OnKeyDown, or for a key with no code, GTK handles the key. The handler zeroes Key to
  // claim it; the result is then true and GTK's own handling stops. For example, a handler zeroing
  // VK_RETURN keeps an entry from activating.
  if (!Self->OnKeyDown) return FALSE;
  return SafeCallResult(false, [&] {
    uint16_t Key = 0;
    TShiftState Shift = 0;
    KeyFromEvent(Event, Key, Shift);
    if (Key == 0) return false;
    Self->OnKeyDown(Self, Key, Shift);
    return Key == 0;
  });
}

void TWinControl::InsertControl(TControl* Control) {
  FControls.push_back(Control);
  // Windowed children join the tab order at its end.
  if (auto* Win = dynamic_cast<TWinControl*>(Control)) FTabList.push_back(Win);
  // The widget is put now only if the child has one and this control has its client area;
  // otherwise SetWidget does it later.
  if (Control->FWidget && FFixed) {
    gtk_fixed_put(FFixed, Control->FWidget, Control->FLeft, Control->FTop);
    Control->UpdatePlacement();
    Control->ApplyVisible();
  }
  UpdateFocusChain();
  if (Control->FAlign != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* Control) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), Control), FControls.end());
  FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), Control), FTabList.end());
  GtkWidget* W = Control->FWidget;
  // The container drops its reference, and the control's own reference keeps the widget alive.
  if (W && FFixed && gtk_widget_get_parent(W) == GTK_WIDGET(FFixed))
    gtk_container_remove(GTK_CONTAINER(FFixed), W);
  UpdateFocusChain();
  if (Control->FAlign != alNone) Realign();
}

void TWinControl::AdjustClientRect(int& ALeft, int& ATop, int& AWidth, int& AHeight) const {
  // The whole client area. Controls with a frame or header can override this to leave less room.
  ALeft = 0;
  ATop = 0;
  AWidth = ClientWidth();
  AHeight = ClientHeight();
}

void TWinControl::Resized() {
  // Children are laid out before OnResize, so the handler sees their new bounds.
  Realign();
  TControl::Resized();
}

// Lays out visible aligned children in five passes: top, bottom, left, right, then client, each
// pass shrinking the free rectangle. In a 200x100 area with a top child 20 high, a left child 30
// wide and a client child, they get (0,0,200,20), (0,20,30,80) and (30,20,170,80).
void TWinControl::Realign() {
  // SetBounds on a child can call back into Realign, and the flag turns that into a no-op.
  if (FAligning) return;
  FAligning = true;
  int L, T, W, H;
  AdjustClientRect(L, T, W, H);
  auto Take = [&](TAlign A, auto Less) {
    std::vector<TControl*> Side;
    for (TControl* C : FControls)
      if (C->FAlign == A && C->FVisible) Side.push_back(C);
    std::stable_sort(Side.begin(), Side.end(), Less);
    return Side;
  };
  for (TControl* C : Take(alTop, [](TControl*A, TControl*B) { return A->FTop < B->FTop; })) {
    C->SetBounds(L, T, W, C->FHeight);
    T += C->FHeight;
    // When children overflow, the free height stops at 0 rather than going negative, so later
    // children get zero-height rows.
    H = std::max(H - C->FHeight, 0);
  }
  // Sorted by descending top, so the lowest-placed child takes the very bottom.
  for (TControl* C : Take(alBottom, [](TControl*A, TControl*B) { return A->FTop > B->FTop; })) {
    C->SetBounds(L, T + H - C->FHeight, W, C->FHeight);
    H = std::max(H - C->FHeight, 0);
  }
  for (TControl* C : Take(alLeft, [](TControl*A, TControl*B) { return A->FLeft < B->FLeft; })) {
    C->SetBounds(L, T, C->FWidth, H);
    L += C->FWidth;
    W = std::max(W - C->FWidth, 0);
  }
  for (TControl* C : Take(alRight, [](TControl*A, TControl*B) { return A->FLeft > B->FLeft; })) {
    C->SetBounds(L + W - C->FWidth, T, C->FWidth, H);
    W = std::max(W - C->FWidth, 0);
  }
  // The comparator keeps list order, and every client child gets the same remaining rectangle.
  for (TControl* C : Take(alClient, [](TControl*, TControl*) { return false; }))
    C->SetBounds(L, T, W, H);
  FAligning = false;
}

int TWinControl::TabOrder() const {
  // The position in the parent's tab list, or -1 with no parent.
  if (!Parent()) return -1;
  const auto& List = Parent()->FTabList;
  auto It = std::find(List.begin(), List.end(), this);
  return It == List.end() ? -1 : static_cast<int>(It - List.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (!Parent()) return;
  auto& List = Parent()->FTabList;
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  // Out-of-range values are clamped: -5 becomes first and 99 becomes last.
  Value = std::clamp(Value, 0, static_cast<int>(List.size()));
  List.insert(List.begin() + Value, this);
  Parent()->UpdateFocusChain();
}

void TWinControl::SetTabStop(bool Value) {
  if (Value == FTabStop) return;
  FTabStop = Value;
  if (Parent()) Parent()->UpdateFocusChain();
}

void TWinControl::UpdateFocusChain() {
  if (!FFixed) return;
  GList* Chain = nullptr;
  for (TWinControl* C : FTabList)
    if (C->Widget() && (C->FTabStop || C->FFixed)) Chain = g_list_append(Chain, C->Widget());
  // GTK copies the list, so it is freed right after.
  gtk_container_set_focus_chain(GTK_CONTAINER(FFixed), Chain);
  g_list_free(Chain);
}

bool TWinControl::CanFocus() const {
  // The inner widget must exist, the control must be showing, and it and every ancestor must be
  // enabled.
  if (!InnerWidget() || !IsShowing()) return false;
  for (const TControl* C = this; C; C = C->Parent())
    if (!C->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  GtkWidget* Inner = InnerWidget();
  if (!Inner) return;
  // A container's inner widget often cannot take the focus, so the focus goes to its first
  // focusable child instead.
  if (gtk_widget_get_can_focus(Inner))
    gtk_widget_grab_focus(Inner);
  else
    gtk_widget_child_focus(Widget(), GTK_DIR_TAB_FORWARD);
}

bool TWinControl::Focused() const {
  return InnerWidget() && gtk_widget_has_focus(InnerWidget());
}

// ---- GTK helpers ----------------------------------------------------------------

GtkWidget* NewScrolledWindow(GtkWidget* Child) {
  // The child is shown here, while the scroller itself stays hidden until ApplyVisible shows the
  // control.
  GtkWidget* Scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(Scroller), GTK_SHADOW_IN);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Scroller), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(Scroller), Child);
  gtk_widget_show(Child);
  return Scroller;
}

int SelectedRow(GtkTreeView* View) {
  GtkTreeModel* Model = nullptr;
  GtkTreeIter Iter;
  // Uses the first index of the path, so it serves flat lists of top-level rows. It returns -1
  // when nothing is selected, and gtk_tree_selection_get_selected needs a single or browse
  // selection mode.
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(View), &Model, &Iter)) return -1;
  GtkTreePath* Path = gtk_tree_model_get_path(Model, &Iter);
  const int Index = gtk_tree_path_get_indices(Path)[0];
  gtk_tree_path_free(Path);
  return Index;
}

void SelectRow(GtkTreeView* View, int Index) {
  GtkTreeModel* Model = gtk_tree_view_get_model(View);
  // A missing model or an index outside 0..rows-1 clears the selection instead.
  if (!Model || Index < 0 || Index >= gtk_tree_model_iter_n_children(Model, nullptr)) {
    gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(View));
    return;
  }
  GtkTreePath* Path = gtk_tree_path_new_from_indices(Index, -1);
  // The cursor is moved as well, so keyboard navigation continues from the selected row.
  gtk_tree_view_set_cursor(View, Path, nullptr, FALSE);
  gtk_tree_selection_select_path(gtk_tree_view_get_selection(View), Path);
  gtk_tree_path_free(Path);
}

// ---- Keys ---------------------------------------------------------------------

namespace {

struct TKeyPair {
  guint Keyval;
  uint16_t Key;
};

// GDK key values with a virtual key code of their own.
const TKeyPair KeyTable[] = {
    {GDK_KEY_BackSpace, VK_BACK},
    {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},
    {GDK_KEY_Return, VK_RETURN},
    {GDK_KEY_KP_Enter, VK_RETURN},
    {GDK_KEY_Shift_L, VK_SHIFT},
    {GDK_KEY_Shift_R, VK_SHIFT},
    {GDK_KEY_Control_L, VK_CONTROL},
    {GDK_KEY_Control_R, VK_CONTROL},
    {GDK_KEY_Alt_L, VK_MENU},
    {GDK_KEY_Alt_R, VK_MENU},
    {GDK_KEY_Pause, 19},
    {GDK_KEY_Caps_Lock, 20},
    {GDK_KEY_Escape, VK_ESCAPE},
    {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_KP_Space, VK_SPACE},
    {GDK_KEY_Page_Up, VK_PRIOR},
    {GDK_KEY_KP_Page_Up, VK_PRIOR},
    {GDK_KEY_Page_Down, VK_NEXT},
    {GDK_KEY_KP_Page_Down, VK_NEXT},
    {GDK_KEY_End, VK_END},
    {GDK_KEY_KP_End, VK_END},
    {GDK_KEY_Home, VK_HOME},
    {GDK_KEY_KP_Home, VK_HOME},
    {GDK_KEY_Left, VK_LEFT},
    {GDK_KEY_KP_Left, VK_LEFT},
    {GDK_KEY_Up, VK_UP},
    {GDK_KEY_KP_Up, VK_UP},
    {GDK_KEY_Right, VK_RIGHT},
    {GDK_KEY_KP_Right, VK_RIGHT},
    {GDK_KEY_Down, VK_DOWN},
    {GDK_KEY_KP_Down, VK_DOWN},
    {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_KP_Insert, VK_INSERT},
    {GDK_KEY_Delete, VK_DELETE},
    {GDK_KEY_KP_Delete, VK_DELETE},
    {GDK_KEY_Super_L, 91},
    {GDK_KEY_Super_R, 92},
    {GDK_KEY_Menu, 93},
    {GDK_KEY_KP_Multiply, VK_MULTIPLY},
    {GDK_KEY_KP_Add, VK_ADD},
    {GDK_KEY_KP_Separator, VK_SEPARATOR},
    {GDK_KEY_KP_Subtract, VK_SUBTRACT},
    {GDK_KEY_KP_Decimal, VK_DECIMAL},
    {GDK_KEY_KP_Divide, VK_DIVIDE},
    {GDK_KEY_Num_Lock, 144},
    {GDK_KEY_Scroll_Lock, 145},
    {GDK_KEY_semicolon, 186},
    {GDK_KEY_equal, 187},
    {GDK_KEY_comma, 188},
    {GDK_KEY_minus, 189},
    {GDK_KEY_period, 190},
    {GDK_KEY_slash, 191},
    {GDK_KEY_grave, 192},
    {GDK_KEY_bracketleft, 219},
    {GDK_KEY_backslash, 220},
    {GDK_KEY_bracketright, 221},
    {GDK_KEY_apostrophe, 222},
};

uint16_t KeyFromKeyval(guint Keyval) {
  // Ranges are checked before the table. Both cases of a letter give the same code, so q and Q
  // both give VK_A+16. Returns 0 for a key it does not know.
  if (Keyval >= GDK_KEY_a && Keyval <= GDK_KEY_z)
    return static_cast<uint16_t>(VK_A + Keyval - GDK_KEY_a);
  if (Keyval >= GDK_KEY_A && Keyval <= GDK_KEY_Z)
    return static_cast<uint16_t>(VK_A + Keyval - GDK_KEY_A);
  if (Keyval >= GDK_KEY_0 && Keyval <= GDK_KEY_9)
    return static_cast<uint16_t>(VK_0 + Keyval - GDK_KEY_0);
  if (Keyval >= GDK_KEY_KP_0 && Keyval <= GDK_KEY_KP_9)
    return static_cast<uint16_t>(VK_NUMPAD0 + Keyval - GDK_KEY_KP_0);
  if (Keyval >= GDK_KEY_F1 && Keyval <= GDK_KEY_F24)
    return static_cast<uint16_t>(VK_F1 + Keyval - GDK_KEY_F1);
  for (const TKeyPair& P : KeyTable)
    if (P.Keyval == Keyval) return P.Key;
  return 0;
}

} // namespace

TShiftState ShiftFromState(guint State) {
  GdkModifierType Mods = static_cast<GdkModifierType>(State);
  // Adds the virtual modifiers, so Super or Meta is seen whichever Mod bit the keymap gives them.
  gdk_keymap_add_virtual_modifiers(gdk_keymap_get_default(), &Mods);
  TShiftState Shift = 0;
  if (Mods & GDK_SHIFT_MASK) Shift |= ssShift;
  if (Mods & GDK_CONTROL_MASK) Shift |= ssCtrl;
  if (Mods & GDK_MOD1_MASK) Shift |= ssAlt;
  if (Mods & (GDK_META_MASK | GDK_SUPER_MASK)) Shift |= ssMeta;
  return Shift;
}

void KeyFromEvent(const GdkEventKey* Event, uint16_t& Key, TShiftState& Shift) {
  // For example, Shift+1 on a layout with ! above 1 has the keyval exclam. Translating with Shift
  // removed gives 1, so Key is VK_0+1 and Shift holds ssShift.
  Shift = ShiftFromState(Event->state);
  // The key's own value without Shift, Ctrl, Alt or Caps Lock (Shift+1 is the
  // key 1, not "!"); the event's value when the keymap does not know the key.
  guint Base = 0;
  const auto Unmodified = static_cast<GdkModifierType>(
      Event->state & ~(GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_LOCK_MASK));
  if (!gdk_keymap_translate_keyboard_state(gdk_keymap_get_default(), Event->hardware_keycode,
                                           Unmodified, Event->group, &Base, nullptr, nullptr,
                                           nullptr))
    Base = 0;
  Key = Base ? KeyFromKeyval(Base) : 0;
  // Falls back to the event's own keyval when the unmodified value has no code.
  if (Key == 0) Key = KeyFromKeyval(Event->keyval);
}

// The inverse of KeyFromKeyval. Letters map to lowercase, and the first table entry wins, so
// VK_RETURN gives GDK_KEY_Return rather than the keypad's Enter.
guint KeyvalFromKey(uint16_t Key) {
  if (Key >= VK_A && Key <= VK_Z) return GDK_KEY_a + (Key - VK_A);
  if (Key >= VK_0 && Key <= VK_9) return GDK_KEY_0 + (Key - VK_0);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return GDK_KEY_KP_0 + (Key - VK_NUMPAD0);
  if (Key >= VK_F1 && Key <= VK_F24) return GDK_KEY_F1 + (Key - VK_F1);
  for (const TKeyPair& P : KeyTable)
    if (P.Key == Key) return P.Keyval;
  return 0;
}

int TControl::FontPointSize() const {
  // The control's own size is used if set; otherwise the inner widget's style font, or the default
  // style's before there is a widget. It returns 0 with no description.
  if (FFont.Size() > 0) return FFont.Size();
  GtkStyle* Style = FInner ? gtk_widget_get_style(FInner) : gtk_widget_get_default_style();
  const PangoFontDescription* Description = Style ? Style->font_desc : nullptr;
  if (!Description) return 0;
  double Size = pango_font_description_get_size(Description) / static_cast<double>(PANGO_SCALE);
  // Absolute sizes are in pixels and are converted to points at PixelsPerInch: 16 px at 96 gives
  // 12 pt.
  if (pango_font_description_get_size_is_absolute(Description)) Size = Size * 72.0 / PixelsPerInch;
  return static_cast<int>(std::lround(Size));
}
