#pragma once
// Controls: the base of everything that shows a GTK widget.
//
// A control holds a reference to its outer GTK widget (g_object_ref_sink when
// the subclass hands it over, g_object_unref in the destructor) and forgets the
// widget when GTK destroys it (every method is then a no-op on the GTK side).
// A subclass builds its widgets in its constructor and calls SetWidget(Outer,
// Inner): Outer is placed on the parent, Inner takes focus, keys and clicks
// (a memo's GtkTextView inside its GtkScrolledWindow).
//
// Geometry is in pixels relative to the parent's client area. Containers place
// their children on a GtkFixed and run their own align pass whenever their size
// or a child's alignment, size or visibility changes, so positions read back
// right away, before anything is shown.
//
// Signal handlers: connect with TControl::Connect (so the destructor can
// disconnect them before the widget goes) and run the handler's body inside
// SafeCall, so that no exception crosses GTK.

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Classes.h"

class TControl;
class TWinControl;
class TForm;
class TPopupMenu;
class TMainMenu;

// ---- Text and exceptions ------------------------------------------------

// Text for a GTK widget: valid UTF-8, every invalid byte shown as U+FFFD.
std::string ToGtkText(const std::string& Text);

// Whether Byte begins a UTF-8 character (is no continuation byte).
inline bool StartsCharacter(char Byte) {
  return (static_cast<unsigned char>(Byte) & 0xC0) != 0x80;
}

// Pango lays out a line as a whole, in time and memory that grow with its
// length: a line of millions of characters freezes the window for minutes.
// This is the line as a widget shows it: at most MaxChars characters, a longer
// one cut before the first byte of a character and ended by an ellipsis ("…").
std::string ShortenedForDisplay(std::string_view Line, size_t MaxChars);
// Where ShortenedForDisplay cuts Line: the byte position of its character
// MaxChars + 1, npos when it has no more than MaxChars characters.
size_t DisplayCutPosition(std::string_view Line, size_t MaxChars);

// Hands the exception being handled to Application->HandleException. Call only
// inside a catch block.
void HandleCurrentException(TObject* Sender = nullptr);

// Runs Code; an exception goes to the application's handler, never across GTK.
template <class F> void SafeCall(F&& Code) noexcept {
  try {
    Code();
  } catch (...) {
    HandleCurrentException();
  }
}

// As SafeCall, for handlers that return a value; Fallback when Code raised.
template <class R, class F> R SafeCallResult(R Fallback, F&& Code) noexcept {
  try {
    return Code();
  } catch (...) {
    HandleCurrentException();
    return Fallback;
  }
}

// ---- Small types ----------------------------------------------------------

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// Colours are 0x00BBGGRR; clDefault leaves the theme's colour.
using TColor = int32_t;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clInfoBk = 0x20000001; // the desktop's tool-tip background
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clBtnFace = 0x20000002;

// Font styles, a set of bits.
using TFontStyles = uint8_t;
constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// Logical pixels per inch: Height (pixels) and Size (points) convert with it.
constexpr int PixelsPerInch = 96;

// A control's font. Size 0 means the theme's size, an empty Name its family.
class TFont {
public:
  int Size() const { return FSize; }
  void SetSize(int Points);
  // Character height in pixels, negative as the class library gives it
  // (-13 is a 13-pixel character height); 0 means the theme's.
  int Height() const;
  void SetHeight(int Pixels);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Style);
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Name);
  TColor Color() const { return FColor; }
  void SetColor(TColor Color);

  // Pango description of this font over Base (the widget's own font).
  PangoFontDescription* Describe(const PangoFontDescription* Base) const;

  std::function<void()> OnChange;

private:
  void Changed();
  int FSize = 0;
  TFontStyles FStyle = 0;
  std::string FName;
  TColor FColor = clDefault;
};

// Hooks the menu unit installs when it creates its first menu, so that controls
// and forms reach menus without depending on the menu unit.
struct TMenuHooks {
  // Pops Menu up at a screen point for Control (a right click on it).
  static inline void (*Popup)(TPopupMenu* Menu, TControl* Control, int ScreenX,
                              int ScreenY) = nullptr;
  // The GtkMenuBar widget of a main menu, or null.
  static inline GtkWidget* (*MenuBarWidget)(TMainMenu* Menu) = nullptr;
};

// ---- TControl -------------------------------------------------------------

class TControl : public TComponent {
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  GtkWidget* Widget() const { return FWidget; }     // placed on the parent
  GtkWidget* InnerWidget() const { return FInner; } // focus, keys, clicks
  // The control whose widget is Widget or holds it, or null.
  static TControl* FromWidget(GtkWidget* Widget);

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  TForm* ParentForm() const; // the form this control is on (itself for a form)

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  int BoundsRight() const { return FLeft + FWidth; }
  int BoundsBottom() const { return FTop + FHeight; }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible itself and every parent up to a shown form.
  bool IsShowing() const;

  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);

  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);

  TFont& Font() { return FFont; }
  // The size in points of the font the control shows: Font's size, or the
  // theme's when Font has none.
  int FontPointSize() const;
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor Value);

  // Puts the control above its siblings (a form: raises and activates it).
  virtual void BringToFront();
  // A point in this control's client area in screen coordinates.
  void ClientToScreen(int& X, int& Y) const;

  // Height in pixels of Text drawn in this control's font.
  int TextHeight(const std::string& Text) const;
  int TextWidth(const std::string& Text) const;

  // Shown on a right click, which gives the control the focus first; not owned.
  TPopupMenu* PopupMenu = nullptr;

  TNotifyEvent OnClick;
  TNotifyEvent OnResize;
  TNotifyEvent OnChangeBounds; // position or size changed

  // Connects Handler (a C function taking this control as user data) to a
  // signal of Instance; the destructor disconnects it.
  gulong Connect(gpointer Instance, const char* Signal, GCallback Handler, bool After = false);

protected:
  // Hands over the control's widgets (see the top of this file).
  void SetWidget(GtkWidget* Outer, GtkWidget* Inner = nullptr);
  // Called by SetWidget once the widgets are known.
  virtual void WidgetAssigned();
  // Called after Width or Height changed.
  virtual void Resized();
  // Applies Font and Color to the widgets; the default styles InnerWidget.
  virtual void ApplyFont();
  virtual void ApplyColor();
  // Position and size request of Widget on the parent's GtkFixed.
  void UpdatePlacement();
  // Sets Widget's background (clDefault: the theme's).
  static void ModifyBackground(GtkWidget* Widget, TColor Color);
  // A right click: pops up PopupMenu. Returns true when a menu was shown.
  bool PopupAt(int ScreenX, int ScreenY);
  // A right click on the inner widget, before its pop-up menu shows (a list
  // selects the row under the pointer first).
  virtual void RightClicked(const GdkEventButton&) {}

private:
  friend class TWinControl;
  friend class TForm;
  static void WidgetDestroyed(GtkWidget*, gpointer Data);
  static gboolean ButtonPressed(GtkWidget*, GdkEventButton* Event, gpointer Data);
  void ApplyVisible();
  void ApplyHint();
  void MeasureText(const std::string& Text, int& W, int& H) const;

  GtkWidget* FWidget = nullptr;
  GtkWidget* FInner = nullptr;
  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  bool FVisible = true;
  bool FEnabled = true;
  bool FShowHint = true;
  std::string FHint;
  TFont FFont;
  TColor FColor = clDefault;
  struct TConnection {
    GObject* Instance;
    gulong Id;
  };
  std::vector<TConnection> FConnections;
};

// ---- TWinControl ----------------------------------------------------------

// A control that can take the focus and, when it has a client area, hold
// child controls.
class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // Children in the order they were inserted (the align order among equals).
  const std::vector<TControl*>& Controls() const { return FControls; }
  int ControlCount() const { return static_cast<int>(FControls.size()); }

  // The client area children are placed on, or null for a plain control.
  GtkFixed* ClientFixed() const { return FFixed; }
  virtual int ClientWidth() const { return Width(); }
  virtual int ClientHeight() const { return Height(); }
  // Runs the align pass now.
  void Realign();

  int TabOrder() const;
  void SetTabOrder(int Value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);

  // Can take the focus now: enabled and showing, on a shown form.
  virtual bool CanFocus() const;
  virtual void SetFocus();
  // Has the keyboard focus of an active window.
  bool Focused() const;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown; // the handler may clear Key to take it
  TNotifyEvent OnDblClick;

protected:
  // Makes Fixed the client area (call before SetWidget).
  void SetClientFixed(GtkFixed* Fixed);
  void WidgetAssigned() override;
  // The rectangle the align pass fills, relative to the client area.
  virtual void AdjustClientRect(int& ALeft, int& ATop, int& AWidth, int& AHeight) const;
  void Resized() override;

private:
  friend class TControl;
  friend class TForm;
  void InsertControl(TControl* Control);
  void RemoveControl(TControl* Control);
  void UpdateFocusChain();
  static gboolean KeyPressed(GtkWidget*, GdkEventKey* Event, gpointer Data);

  GtkFixed* FFixed = nullptr;
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  bool FTabStop = true;
  bool FAligning = false;
};

// ---- GTK helpers ------------------------------------------------------------

// A scrolled window with a sunken frame around Child, bars as needed.
GtkWidget* NewScrolledWindow(GtkWidget* Child);
// The selected row of a single-selection list view, -1 for none.
int SelectedRow(GtkTreeView* View);
// Selects row Index and makes it the cursor row; -1 (or a row that does not
// exist) clears the selection.
void SelectRow(GtkTreeView* View, int Index);

// Translates a GDK key event into a virtual key code and shift state. Key is 0
// for keys without a code (lone modifiers count: 16, 17, 18).
void KeyFromEvent(const GdkEventKey* Event, uint16_t& Key, TShiftState& Shift);
TShiftState ShiftFromState(guint State);
// The GDK key value of a virtual key code (0 when none).
guint KeyvalFromKey(uint16_t Key);
