#include "toolkit/Forms.h"

#include <algorithm>
#include <stdexcept>

#include "toolkit/ClosedWindowKeys.h"
#include "toolkit/DisplayLoss.h"
#include "toolkit/EndSignals.h"
#include "toolkit/HeldInput.h"
#include "toolkit/PendingPaint.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

template <class T> void Erase(std::vector<T*>& List, const void* Item) {
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

// The window of this program that has the keyboard focus, or null. A pop-up
// menu that holds the keyboard while it is open is not a window of its own,
// and a window embedded in another program's is that program's part: the
// tray icon's, which a notification area may call active for good.
GtkWindow* ActiveWindow() {
  GtkWindow* Found = nullptr;
  GList* Toplevels = gtk_window_list_toplevels();
  for (GList* L = Toplevels; L && !Found; L = L->next) {
    GtkWindow* Window = GTK_WINDOW(L->data);
    if (gtk_window_get_window_type(Window) == GTK_WINDOW_TOPLEVEL && !GTK_IS_PLUG(Window) &&
        gtk_window_is_active(Window))
      Found = Window;
  }
  g_list_free(Toplevels);
  return Found;
}

// An open pop-up menu holds the keyboard: GTK then reports the window that
// opened it inactive, though the user still works in that window.
bool PopupMenuHoldsTheKeyboard() {
  GtkWidget* Grab = gtk_grab_get_current();
  return Grab && GTK_IS_MENU(Grab) && gtk_widget_get_visible(Grab);
}

// The windows of the running modal loops, the innermost last.
std::vector<GtkWindow*> ModalWindows;

bool Shown(GtkWindow* Window) {
  return Window && gtk_widget_get_visible(GTK_WIDGET(Window));
}

// The innermost shown window of the running modal loops, or null.
GtkWindow* ShownModalWindow() {
  for (auto It = ModalWindows.rbegin(); It != ModalWindows.rend(); ++It)
    if (Shown(*It)) return *It;
  return nullptr;
}

// Window, which the running modal loop blocks, was clicked, focused or
// restored. A window manager may have let the dialog be minimized or hidden
// behind it, leaving the program deaf to the user: the dialog comes back on
// top with the focus.
void BringBackModalWindow(GtkWindow* Window) {
  GtkWindow* Dialog = ShownModalWindow();
  if (!Dialog || Dialog == Window) return;
  gtk_window_deiconify(Dialog);
  gtk_window_present(Dialog);
}

// While a modal loop runs, GTK hands the presses on the windows it blocks to
// its window instead.
gboolean ModalWindowPressed(GtkWidget* Modal, GdkEventButton* Event, gpointer) {
  gpointer Pressed = nullptr;
  gdk_window_get_user_data(gdk_window_get_toplevel(Event->window), &Pressed);
  if (Pressed != Modal && GTK_IS_WINDOW(Pressed) && TForm::FromWindow(GTK_WINDOW(Pressed)))
    BringBackModalWindow(GTK_WINDOW(Pressed));
  return FALSE;
}

// Sets the functions and title-bar buttons the window manager offers for
// Window, once it has its GDK window.
void ApplyFunctions(GtkWindow* Window, bool Resizable, bool Closable, bool Minimizable,
                    bool Maximizable) {
  GdkWindow* Gdk = gtk_widget_get_window(GTK_WIDGET(Window));
  if (!Gdk) return;
  const bool Decorated = gtk_window_get_decorated(Window);
  if (Resizable && Closable && Minimizable && Maximizable) {
    gdk_window_set_functions(Gdk, GDK_FUNC_ALL);
    if (Decorated) gdk_window_set_decorations(Gdk, GDK_DECOR_ALL);
    return;
  }
  int Functions = GDK_FUNC_MOVE;
  int Decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE;
  if (Closable) {
    Functions |= GDK_FUNC_CLOSE;
    Decorations |= GDK_DECOR_MENU;
  }
  if (Resizable) {
    Functions |= GDK_FUNC_RESIZE;
    Decorations |= GDK_DECOR_RESIZEH;
  }
  if (Minimizable) {
    Functions |= GDK_FUNC_MINIMIZE;
    Decorations |= GDK_DECOR_MINIMIZE;
  }
  if (Maximizable) {
    Functions |= GDK_FUNC_MAXIMIZE;
    Decorations |= GDK_DECOR_MAXIMIZE;
  }
  gdk_window_set_functions(Gdk, static_cast<GdkWMFunction>(Functions));
  if (Decorated) gdk_window_set_decorations(Gdk, static_cast<GdkWMDecoration>(Decorations));
}

} // namespace

GtkWindow* DialogParent() {
  if (GtkWindow* Modal = ShownModalWindow()) return Modal;
  GtkWindow* Active = ActiveWindow();
  if (Shown(Active) && gtk_window_get_window_type(Active) == GTK_WINDOW_TOPLEVEL) return Active;
  if (!Application) return nullptr;
  const std::vector<TForm*>& Activated = Application->FActivated;
  for (auto It = Activated.rbegin(); It != Activated.rend(); ++It)
    if ((*It)->Widget() && Shown((*It)->Window())) return (*It)->Window();
  TForm* Main = Application->FMainForm;
  return Main && Main->Widget() && Shown(Main->Window()) ? Main->Window() : nullptr;
}

void SetDialogFunctions(GtkWindow* Window, bool Resizable, bool Closable) {
  gtk_widget_realize(GTK_WIDGET(Window));
  ApplyFunctions(Window, Resizable, Closable, false, false);
}

// ---- TForm --------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  GtkWidget* Window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  FBox = gtk_vbox_new(FALSE, 0);
  GtkWidget* Client = gtk_fixed_new();
  gtk_fixed_set_has_window(GTK_FIXED(Client), TRUE);
  gtk_box_pack_end(GTK_BOX(FBox), Client, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(Window), FBox);
  gtk_widget_show(Client);
  gtk_widget_show(FBox);
  SetClientFixed(GTK_FIXED(Client));
  FVisible = false;
  SetWidget(Window);
  Connect(Window, "delete-event", G_CALLBACK(DeleteEvent));
  Connect(Window, "configure-event", G_CALLBACK(ConfigureEvent));
  Connect(Window, "key-press-event", G_CALLBACK(WindowKeyPressed));
  Connect(Window, "notify::is-active", G_CALLBACK(ActiveChanged));
  Connect(Window, "set-focus", G_CALLBACK(FocusChanged), true);
  Connect(Window, "window-state-event", G_CALLBACK(WindowStateChanged));
  Connect(Window, "realize", G_CALLBACK(Realized), true);
  if (Screen) Screen->FForms.push_back(this);
  SetBounds(0, 0, 320, 240);
}

TForm::~TForm() {
  DoDestroy();
  if (Application) {
    Erase(Application->FReleased, this);
    if (Application->FMainForm == this) Application->FMainForm = nullptr;
    if (Application->FActiveForm == this) Application->FActiveForm = nullptr;
    Erase(Application->FActivated, this);
  }
  if (Screen) Erase(Screen->FForms, this);
  // The menu bar belongs to its menu: take it out before the window goes.
  if (FMenuBar && Widget()) gtk_container_remove(GTK_CONTAINER(FBox), FMenuBar);
  FMenuBar = nullptr;
}

TForm* TForm::FromWindow(GtkWindow* Window) {
  return dynamic_cast<TForm*>(TControl::FromWidget(GTK_WIDGET(Window)));
}

void TForm::WidgetAssigned() {
  // Keys reach a form through WindowKeyPressed, not the control's handler.
}

void TForm::DoCreate() {
  if (FCreated) return;
  FCreated = true;
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (...) {
    // The subclass's constructor ends with this exception, so its members go
    // before ~TForm runs: the destroy handler must run now.
    DoDestroy();
    throw;
  }
}

void TForm::DoDestroy() {
  if (FDestroyed) return;
  FDestroyed = true;
  if (OnDestroy) SafeCall([this] { OnDestroy(this); });
}

void TForm::SetCaption(const std::string& Value) {
  FCaption = Value;
  if (Widget()) gtk_window_set_title(Window(), ToGtkText(Value).c_str());
}

int TForm::MenuHeight() const {
  if (!FMenuBar || !gtk_widget_get_visible(FMenuBar)) return 0;
  GtkRequisition R{};
  gtk_widget_size_request(FMenuBar, &R);
  return R.height;
}

int TForm::ClientWidth() const {
  return Width();
}
int TForm::ClientHeight() const {
  return std::max(Height() - MenuHeight(), 0);
}
void TForm::SetClientWidth(int Value) {
  SetBounds(Left(), Top(), Value, Height());
}
void TForm::SetClientHeight(int Value) {
  SetBounds(Left(), Top(), Width(), Value + MenuHeight());
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FMaxWidth > 0) AWidth = std::min(AWidth, FMaxWidth);
  if (FMaxHeight > 0) AHeight = std::min(AHeight, FMaxHeight);
  AWidth = std::max(AWidth, FMinWidth);
  AHeight = std::max(AHeight, FMinHeight);
  if (Widget()) {
    gtk_window_move(Window(), ALeft, ATop);
    gtk_window_resize(Window(), std::max(AWidth, 1), std::max(AHeight, 1));
  }
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TForm::SetConstraints(int MinWidth, int MinHeight, int MaxWidth, int MaxHeight) {
  FMinWidth = MinWidth;
  FMinHeight = MinHeight;
  FMaxWidth = MaxWidth > 0 ? std::max(MaxWidth, MinWidth) : 0;
  FMaxHeight = MaxHeight > 0 ? std::max(MaxHeight, MinHeight) : 0;
  ApplyGeometryHints();
  ApplyWindowFunctions();
  if (Width() < MinWidth || Height() < MinHeight || (FMaxWidth > 0 && Width() > FMaxWidth) ||
      (FMaxHeight > 0 && Height() > FMaxHeight))
    SetBounds(Left(), Top(), Width(), Height());
}

void TForm::ApplyGeometryHints() {
  if (!Widget()) return;
  GdkGeometry Geometry{};
  Geometry.min_width = FMinWidth;
  Geometry.min_height = FMinHeight;
  int Hints = GDK_HINT_MIN_SIZE;
  if (FMaxWidth > 0 || FMaxHeight > 0) {
    Geometry.max_width = FMaxWidth > 0 ? FMaxWidth : G_MAXSHORT;
    Geometry.max_height = FMaxHeight > 0 ? FMaxHeight : G_MAXSHORT;
    Hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(Window(), nullptr, &Geometry, static_cast<GdkWindowHints>(Hints));
}

bool TForm::Resizable() const {
  const bool Fixed =
      FMaxWidth > 0 && FMaxWidth == FMinWidth && FMaxHeight > 0 && FMaxHeight == FMinHeight;
  return !Fixed && FBorderStyle != bsSingle && FBorderStyle != bsToolWindow;
}

void TForm::ApplyWindowFunctions() {
  if (!Widget() || !gtk_widget_get_realized(Widget())) return;
  // A minimized dialog would leave the windows below it deaf to the user with
  // no way back but a task bar: dialogs offer neither minimize nor maximize.
  const bool Dialog = FModal || FBorderStyle == bsDialog;
  const bool Menu = (FBorderIcons & biSystemMenu) != 0;
  ApplyFunctions(Window(), Resizable(), Menu, !Dialog && Menu && (FBorderIcons & biMinimize),
                 !Dialog && Menu && Resizable() && (FBorderIcons & biMaximize));
}

void TForm::Realized(GtkWidget*, gpointer Data) {
  static_cast<TForm*>(Data)->ApplyWindowFunctions();
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
  FBorderStyle = Value;
  if (!Widget()) return;
  gtk_window_set_decorated(Window(), Value != bsNone);
  gtk_window_set_type_hint(Window(), Value == bsDialog ? GDK_WINDOW_TYPE_HINT_DIALOG
                                                       : GDK_WINDOW_TYPE_HINT_NORMAL);
  gtk_window_set_resizable(Window(), Value != bsSingle);
  ApplyWindowFunctions();
}

void TForm::SetBorderIcons(TBorderIcons Value) {
  FBorderIcons = Value;
  if (Widget()) gtk_window_set_deletable(Window(), (Value & biSystemMenu) != 0);
  ApplyWindowFunctions();
}

void TForm::ApplyColor() {
  TWinControl::ApplyColor();
  if (ClientFixed()) ModifyBackground(GTK_WIDGET(ClientFixed()), Color());
}

void TForm::SetMenu(TMainMenu* Value) {
  // The same menu again keeps its bar in place: its items show their changes
  // at once, and a bar taken out and put back gets a new window, which a
  // click on its way to the old one (the click that activates the form) misses.
  if (Value && Value == FMenu && FMenuBar && gtk_widget_get_parent(FMenuBar) == FBox) {
    gtk_widget_queue_resize(FMenuBar);
    return;
  }
  if (FMenuBar) {
    gtk_container_remove(GTK_CONTAINER(FBox), FMenuBar);
    FMenuBar = nullptr;
  }
  FMenu = Value;
  if (FMenu && TMenuHooks::MenuBarWidget && Widget()) {
    FMenuBar = TMenuHooks::MenuBarWidget(FMenu);
    if (FMenuBar) {
      if (GtkWidget* Old = gtk_widget_get_parent(FMenuBar))
        gtk_container_remove(GTK_CONTAINER(Old), FMenuBar);
      gtk_box_pack_start(GTK_BOX(FBox), FMenuBar, FALSE, FALSE, 0);
      gtk_box_reorder_child(GTK_BOX(FBox), FMenuBar, 0);
      gtk_widget_show(FMenuBar);
    }
  }
  Realign();
}

void TForm::PlaceOnScreen() {
  if (FPosition != poScreenCenter && FPosition != poMainFormCenter) return;
  SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
}

void TForm::SetVisible(bool Value) {
  if (Value)
    Show();
  else
    Hide();
}

void TForm::Show() {
  if (!Widget()) return;
  if (!FVisible) {
    FVisible = true;
    if (!FShownOnce) {
      FShownOnce = true;
      PlaceOnScreen();
    }
    if (OnShow) OnShow(this);
    if (!FVisible || !Widget()) return;
    // A form minimized before it was hidden comes back restored.
    if (FWindowState == wsMinimized) SetWindowState(wsNormal);
    gtk_widget_show(Widget());
    if (Screen) Screen->ApplyCursor(gtk_widget_get_window(Widget()));
  }
  gtk_window_present(Window());
}

void TForm::Hide() {
  if (!FVisible) return;
  FVisible = false;
  if (OnHide) OnHide(this);
  if (Widget()) gtk_widget_hide(Widget());
}

void TForm::BringToFront() {
  if (FVisible && Widget()) gtk_window_present(Window());
}

bool TForm::Active() const {
  return FActive;
}

bool TForm::CloseQuery() {
  bool CanClose = true;
  if (OnCloseQuery) OnCloseQuery(this, CanClose);
  return CanClose;
}

void TForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TForm::Close() {
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction Action = caHide;
  DoClose(Action);
  if (Action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (Action) {
  case caHide:
    Hide();
    break;
  case caMinimize:
    SetWindowState(wsMinimized);
    break;
  case caFree:
    // Gone from the screen at once; freed once the event being handled is.
    Hide();
    Release();
    break;
  case caNone:
    break;
  }
}

void TForm::Release() {
  if (!Application) return;
  auto& List = Application->FReleased;
  if (std::find(List.begin(), List.end(), this) == List.end()) List.push_back(this);
  if (!Application->FReleaseSource)
    Application->FReleaseSource = g_idle_add(TApplication::ReleasePending, Application);
}

bool TForm::CloseModal() {
  TCloseAction Action = caNone;
  if (CloseQuery()) {
    Action = caHide;
    DoClose(Action);
  }
  if (Action == caNone) {
    FModalResult = mrNone;
    return false;
  }
  if (Action == caFree) Release();
  return true;
}

TModalResult TForm::ShowModal() {
  if (FModal || FVisible) throw std::logic_error("Cannot make a visible window modal");
  TForm* Previous = Application ? Application->ActiveForm() : nullptr;
  GtkWindow* Parent = DialogParent();
  FModalResult = mrNone;
  FModal = true;
  gtk_window_set_modal(Window(), TRUE);
  if (Parent && Parent != Window()) gtk_window_set_transient_for(Window(), Parent);
  ApplyWindowFunctions();
  Show();
  RunModalLoop(Window(), [this] {
    bool Done = false;
    SafeCall([&] { Done = FModalResult != mrNone && CloseModal(); });
    return Done;
  });
  if (FModalResult == mrNone) FModalResult = mrCancel; // the application ended
  FModal = false;
  Hide();
  if (Widget()) {
    gtk_window_set_modal(Window(), FALSE);
    gtk_window_set_transient_for(Window(), nullptr);
    ApplyWindowFunctions();
  }
  if (Previous && Previous != this && Previous->Visible()) Previous->BringToFront();
  return FModalResult;
}

void TForm::SetWindowState(TWindowState Value) {
  FWindowState = Value;
  if (!Widget()) return;
  switch (Value) {
  case wsMinimized:
    gtk_window_iconify(Window());
    break;
  case wsMaximized:
    gtk_window_deiconify(Window());
    gtk_window_maximize(Window());
    break;
  case wsNormal:
    gtk_window_deiconify(Window());
    gtk_window_unmaximize(Window());
    break;
  }
}

void TForm::SetActiveControl(TWinControl* Control) {
  if (!Control) {
    if (Widget()) gtk_window_set_focus(Window(), nullptr);
    FActiveControl = nullptr;
    return;
  }
  Control->SetFocus();
  FActiveControl = Control;
}

void TForm::ControlGone(TWinControl* Control) {
  if (FActiveControl == Control) FActiveControl = nullptr;
}

bool TForm::IsShortCut(TShortCut ShortCut) {
  // By index: a shortcut's handler may add or free components.
  for (size_t I = 0; I < Components().size(); ++I)
    if (Components()[I]->IsShortCut(ShortCut)) return true;
  return false;
}

void TForm::Resized() {
  TWinControl::Resized();
}

gboolean TForm::DeleteEvent(GtkWidget*, GdkEvent*, gpointer Data) {
  auto* Self = static_cast<TForm*>(Data);
  SafeCall([Self] { Self->Close(); });
  return TRUE;
}

gboolean TForm::ConfigureEvent(GtkWidget*, GdkEventConfigure* Event, gpointer Data) {
  auto* Self = static_cast<TForm*>(Data);
  SafeCall([&] {
    int X = 0, Y = 0;
    gtk_window_get_position(Self->Window(), &X, &Y);
    Self->TWinControl::SetBounds(X, Y, Event->width, Event->height);
  });
  return FALSE;
}

gboolean TForm::WindowKeyPressed(GtkWidget*, GdkEventKey* Event, gpointer Data) {
  auto* Self = static_cast<TForm*>(Data);
  // An in-place editor (a tree item's title) takes every key itself.
  GtkWidget* Focus = Self->Widget() ? gtk_window_get_focus(Self->Window()) : nullptr;
  if (Focus && g_object_get_data(G_OBJECT(Focus), "lv-in-place-editor")) return FALSE;
  return SafeCallResult(false, [&] {
    uint16_t Key = 0;
    TShiftState Shift = 0;
    KeyFromEvent(Event, Key, Shift);
    if (Key == 0) return false;
    RunBeforeCommand(Self);
    if (Self->KeyPreview && Self->OnKeyDown) {
      Self->OnKeyDown(Self, Key, Shift);
      if (Key == 0) return true;
    }
    return Self->IsShortCut(ShortCut(Key, Shift));
  });
}

void RunBeforeCommand(TObject* Sender) {
  for (auto* C = dynamic_cast<TComponent*>(Sender); C; C = C->Owner())
    if (auto* Form = dynamic_cast<TForm*>(C)) {
      if (Form->OnBeforeCommand) Form->OnBeforeCommand(Sender);
      return;
    }
}

void TForm::ActiveChanged(GObject*, GParamSpec*, gpointer Data) {
  auto* Self = static_cast<TForm*>(Data);
  const bool Now = Self->Widget() && gtk_window_is_active(Self->Window());
  if (Now == Self->FActive) return;
  // The form stays active while its pop-up menu is open (the shortcut texts
  // shown in that menu depend on it).
  if (!Now && PopupMenuHoldsTheKeyboard()) return;
  Self->FActive = Now;
  SafeCall([&] {
    if (Now) {
      BringBackModalWindow(Self->Window());
      if (Application) {
        Application->FActiveForm = Self;
        Erase(Application->FActivated, Self);
        Application->FActivated.push_back(Self);
      }
      if (Self->OnActivate) Self->OnActivate(Self);
    } else {
      if (Self->OnDeactivate) Self->OnDeactivate(Self);
      if (Application && !Application->FDeactivateSource)
        Application->FDeactivateSource = g_idle_add(TApplication::CheckDeactivated, Application);
    }
  });
}

void TForm::FocusChanged(GtkWindow*, GtkWidget* Focus, gpointer Data) {
  auto* Self = static_cast<TForm*>(Data);
  TControl* Found = Focus ? TControl::FromWidget(Focus) : nullptr;
  auto* New = Found == Self ? nullptr : dynamic_cast<TWinControl*>(Found);
  if (New == Self->FActiveControl) return;
  TWinControl* Old = Self->FActiveControl;
  Self->FActiveControl = New;
  SafeCall([&] {
    if (Old && Old->OnExit) Old->OnExit(Old);
    if (New && New->OnEnter) New->OnEnter(New);
  });
}

gboolean TForm::WindowStateChanged(GtkWidget*, GdkEventWindowState* Event, gpointer Data) {
  auto* Self = static_cast<TForm*>(Data);
  const GdkWindowState Mask =
      static_cast<GdkWindowState>(GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED);
  if (!(Event->changed_mask & Mask)) return FALSE;
  if ((Event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) &&
      !(Event->new_window_state & GDK_WINDOW_STATE_ICONIFIED))
    BringBackModalWindow(Self->Window());
  if (Event->new_window_state & GDK_WINDOW_STATE_ICONIFIED)
    Self->FWindowState = wsMinimized;
  else if (Event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED)
    Self->FWindowState = wsMaximized;
  else
    Self->FWindowState = wsNormal;
  return FALSE;
}

// ---- TScreen ------------------------------------------------------------------

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  ApplyCursorToAll();
}

void TScreen::SetWaiting(bool Waiting) {
  if (Waiting == FWaiting) return;
  FWaiting = Waiting;
  ApplyCursorToAll();
}

void TScreen::ApplyCursorToAll() const {
  GList* Windows = gtk_window_list_toplevels();
  for (GList* L = Windows; L; L = L->next)
    if (gtk_window_get_window_type(GTK_WINDOW(L->data)) == GTK_WINDOW_TOPLEVEL &&
        !GTK_IS_PLUG(L->data))
      ApplyCursor(gtk_widget_get_window(GTK_WIDGET(L->data)));
  g_list_free(Windows);
  gdk_flush();
}

void TScreen::ApplyCursor(GdkWindow* Window) const {
  if (!Window) return;
  GdkCursor* Cursor = Busy() ? gdk_cursor_new(GDK_WATCH) : nullptr;
  gdk_window_set_cursor(Window, Cursor);
  if (!Cursor) return;
  // The busy cursor shows over a text too, whose I-beam would hide it.
  CoverWithCursor(Window, Cursor);
  gdk_cursor_unref(Cursor);
}

void TScreen::CoverAgain(GdkWindow* Window) const {
  // Input may still come for a window that is gone (a dialog just closed).
  if (!Busy() || gdk_window_is_destroyed(Window)) return;
  GdkCursor* Cursor = gdk_cursor_new(GDK_WATCH);
  CoverWithCursor(Window, Cursor);
  gdk_cursor_unref(Cursor);
}

TBusyCursor::TBusyCursor() : FBefore(Screen->Cursor()) {
  Screen->SetCursor(crHourGlass);
}

TBusyCursor::~TBusyCursor() {
  Screen->SetCursor(FBefore);
}

int TScreen::Width() const {
  return gdk_screen_get_width(gdk_screen_get_default());
}
int TScreen::Height() const {
  return gdk_screen_get_height(gdk_screen_get_default());
}

// ---- TApplication -------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {
  Application = this;
  Screen = new TScreen;
  FHeldInput = std::make_unique<THeldInput>(*this);
  gdk_event_handler_set(DispatchEvent, nullptr, nullptr);
  // Keys typed into a window that closed before the program took them act
  // where its input goes now: the answer to a question and the key for the
  // dialog that comes back.
  InstallClosedWindowKeys([] {
    GtkWindow* Window = DialogParent();
    return Window ? gtk_widget_get_window(GTK_WIDGET(Window)) : nullptr;
  });
}

TApplication::~TApplication() {
  while (!Components().empty())
    delete Components().back();
  RemoveClosedWindowKeys();
  if (FReleaseSource) g_source_remove(FReleaseSource);
  if (FDeactivateSource) g_source_remove(FDeactivateSource);
  if (FWorkSource) g_source_remove(FWorkSource);
  FHeldInput.reset();
  gdk_event_handler_set([](GdkEvent* Event, gpointer) { gtk_main_do_event(Event); }, nullptr,
                        nullptr);
  delete Screen;
  Screen = nullptr;
  Application = nullptr;
}

TForm* TApplication::ActiveForm() const {
  GtkWindow* Window = ActiveWindow();
  if (Window && !TForm::FromWindow(Window)) return nullptr;
  return FActiveForm;
}

void TApplication::Run() {
  const TEndSignalWatch Watch(SystemEndRequested, this);
  InstallDisplayLostHandler(DisplayLost);
  if (FMainForm) FMainForm->Show();
  while (!FTerminated)
    gtk_main_iteration_do(TRUE);
  if (FEndedBySystem && OnSystemEnd) SafeCall([this] { OnSystemEnd(this); });
  RemoveDisplayLostHandler();
}

gboolean TApplication::SystemEndRequested(gpointer Data) {
  auto* Self = static_cast<TApplication*>(Data);
  Self->FEndedBySystem = true;
  Self->Terminate();
  return G_SOURCE_CONTINUE;
}

void TApplication::DisplayLost() {
  if (!Application || !Application->OnDisplayLost) return;
  // No error box now: the display is gone.
  try {
    Application->OnDisplayLost(Application);
  } catch (const std::exception& E) {
    g_printerr("%s\n", E.what());
  } catch (...) {
    g_printerr("Unknown exception\n");
  }
}

void TApplication::Terminate() {
  FTerminated = true;
  g_main_context_wakeup(nullptr);
}

void TApplication::ResetRun() {
  FTerminated = false;
  FEndedBySystem = false;
  FMainForm = nullptr;
}

void TApplication::ProcessMessages() {
  while (gtk_events_pending())
    gtk_main_iteration_do(FALSE);
}

void TApplication::PaintPending() {
  PaintPendingDamage();
}

TDeferredWork& TDeferredWork::operator=(TDeferredWork&& Other) noexcept {
  if (this != &Other) {
    Cancel();
    FId = std::exchange(Other.FId, 0);
  }
  return *this;
}

void TDeferredWork::Cancel() {
  if (FId && Application) Application->CancelBeforeInput(FId);
  FId = 0;
}

unsigned TApplication::AddWaitingWork(std::function<void()> Work, TWorkState State,
                                      TGiveUp GiveUp) {
  FWaitingWork.push_back({++FLastWorkId, std::move(Work), State == TWorkState::Ready, GiveUp});
  return FLastWorkId;
}

TDeferredWork TApplication::RunBeforeInput(std::function<void()> Work) {
  const unsigned Id = AddWaitingWork(std::move(Work), TWorkState::Ready);
  RunWaitingWorkSoon();
  return TDeferredWork(Id);
}

TDeferredWork TApplication::AwaitBeforeInput(std::function<void()> Work, TGiveUp GiveUp) {
  TDeferredWork Awaited(AddWaitingWork(std::move(Work), TWorkState::AwaitsAnswer, GiveUp));
  ShowWaiting();
  return Awaited;
}

void TApplication::Answered(unsigned Id) {
  const auto Found = std::find_if(FWaitingWork.begin(), FWaitingWork.end(),
                                  [Id](const TWaitingWork& W) { return W.Id == Id; });
  if (Found == FWaitingWork.end()) return; // cancelled meanwhile
  Found->Ready = true;
  ShowWaiting();
  // The release first: work that runs a modal loop (a question, an error box)
  // gets the input held meanwhile, and then its own, as the held input does.
  FHeldInput->ReleaseSoon();
  RunWaitingWork();
}

void TApplication::CancelBeforeInput(unsigned Id) {
  std::erase_if(FWaitingWork, [Id](const TWaitingWork& W) { return W.Id == Id; });
  ShowWaiting();
  // The work behind it may run now, and the input held behind it go on.
  RunWaitingWorkSoon();
  FHeldInput->ReleaseSoon();
}

void TApplication::RunWaitingWork() {
  // Taken one at a time, so that work cancelled by the work before it does
  // not run; work queued meanwhile waits for its own turn.
  if (FWaitingWork.empty()) return;
  const unsigned Last = FWaitingWork.back().Id;
  while (!FWaitingWork.empty() && FWaitingWork.front().Id <= Last && FWaitingWork.front().Ready) {
    std::function<void()> Work = std::move(FWaitingWork.front().Work);
    FWaitingWork.pop_front();
    SafeCall(Work);
  }
}

void TApplication::RunWaitingWorkSoon() {
  if (!FWorkSource && !FWaitingWork.empty() && FWaitingWork.front().Ready)
    FWorkSource = g_idle_add(WorkIdle, this);
}

gboolean TApplication::WorkIdle(gpointer Data) {
  auto* Self = static_cast<TApplication*>(Data);
  Self->FWorkSource = 0;
  Self->RunWaitingWork();
  Self->RunWaitingWorkSoon();
  return G_SOURCE_REMOVE;
}

bool TApplication::Awaits(unsigned Id) const {
  return std::any_of(FWaitingWork.begin(), FWaitingWork.end(),
                     [Id](const TWaitingWork& W) { return W.Id == Id && !W.Ready; });
}

bool TApplication::AwaitsAnswer() const {
  return std::any_of(FWaitingWork.begin(), FWaitingWork.end(),
                     [](const TWaitingWork& W) { return !W.Ready; });
}

void TApplication::ShowWaiting() {
  if (Screen)
    Screen->SetWaiting(std::any_of(FWaitingWork.begin(), FWaitingWork.end(),
                                   [](const TWaitingWork& W) { return W.UserMayGiveUp(); }));
}

bool TApplication::GiveUpWaits() {
  std::vector<unsigned> GivenUp;
  for (const TWaitingWork& W : FWaitingWork)
    if (W.UserMayGiveUp()) GivenUp.push_back(W.Id);
  for (const unsigned Id : GivenUp)
    CancelBeforeInput(Id);
  return !GivenUp.empty();
}

void TApplication::DispatchEvent(GdkEvent* Event, gpointer) {
  if (Application)
    Application->FHeldInput->Dispatch(Event);
  else
    gtk_main_do_event(Event);
}

void TApplication::Minimize() {
  for (TForm* Form : Screen->Forms())
    if (Form->Visible()) Form->SetWindowState(wsMinimized);
}

void TApplication::Restore() {
  for (TForm* Form : Screen->Forms())
    if (Form->Visible() && Form->WindowState() == wsMinimized) Form->SetWindowState(wsNormal);
}

void TApplication::SetTitle(const std::string& Value) {
  FTitle = Value;
}

std::string TApplication::ExeName() const {
  gchar* Path = g_file_read_link("/proc/self/exe", nullptr);
  std::string Result = Path ? Path : "";
  g_free(Path);
  return Result;
}

void TApplication::HandleException(TObject* Sender) {
  auto Report = [&](const std::exception& E) {
    if (!OnException) {
      g_printerr("%s\n", E.what());
      return;
    }
    try {
      OnException(Sender, E);
    } catch (const std::exception& Inner) {
      g_printerr("%s\n", Inner.what());
    } catch (...) {
      g_printerr("Unknown exception\n");
    }
  };
  try {
    throw;
  } catch (const std::exception& E) {
    Report(E);
  } catch (...) {
    Report(std::runtime_error("Unknown exception"));
  }
}

bool TApplication::QueryEndSession() {
  bool Cancel = false;
  if (OnQueryEndSession) OnQueryEndSession(Cancel);
  return !Cancel;
}

void TApplication::EndSession() {
  if (OnEndSession) OnEndSession(this);
}

gboolean TApplication::CheckDeactivated(gpointer Data) {
  auto* Self = static_cast<TApplication*>(Data);
  Self->FDeactivateSource = 0;
  if (!ActiveWindow() && Self->OnDeactivate) SafeCall([Self] { Self->OnDeactivate(Self); });
  return G_SOURCE_REMOVE;
}

gboolean TApplication::ReleasePending(gpointer Data) {
  auto* Self = static_cast<TApplication*>(Data);
  Self->FReleaseSource = 0;
  // One at a time: freeing a form frees the forms it owns, which leave the list.
  while (!Self->FReleased.empty()) {
    TForm* Form = Self->FReleased.back();
    Self->FReleased.pop_back();
    delete Form;
  }
  return G_SOURCE_REMOVE;
}

// ---- Modal loops --------------------------------------------------------------

namespace {

struct TModalStart {
  GtkWindow* Window;
  guint* Source;
};

gboolean ModalLoopStarted(gpointer Data) {
  auto* Start = static_cast<TModalStart*>(Data);
  *Start->Source = 0;
  if (Application && Application->OnModalLoop && gtk_widget_get_visible(GTK_WIDGET(Start->Window)))
    SafeCall([&] { Application->OnModalLoop(Start->Window); });
  return G_SOURCE_REMOVE;
}

void FreeModalStart(gpointer Data) {
  auto* Start = static_cast<TModalStart*>(Data);
  g_object_unref(Start->Window);
  delete Start;
}

} // namespace

void RunModalLoop(GtkWindow* Window, const std::function<bool()>& Finished) {
  g_object_ref(Window);
  ModalWindows.push_back(Window);
  struct TLeave {
    GtkWindow* Window;
    ~TLeave() { ModalWindows.erase(std::find(ModalWindows.begin(), ModalWindows.end(), Window)); }
  } Leave{Window};
  // Presenting a hidden window only shows it; a shown one also gets the focus.
  gtk_widget_show(GTK_WIDGET(Window));
  gtk_window_present(Window);
  const gulong PressWatch =
      g_signal_connect(Window, "button-press-event", G_CALLBACK(ModalWindowPressed), nullptr);
  guint Source = 0;
  if (Application && Application->OnModalLoop) {
    g_object_ref(Window);
    // Behind the input held before the loop began (replayed at G_PRIORITY_LOW):
    // what the user typed ahead reaches the window first, as it would have.
    Source = g_idle_add_full(G_PRIORITY_LOW + 1, ModalLoopStarted, new TModalStart{Window, &Source},
                             FreeModalStart);
  }
  while (!Finished() && !(Application && Application->Terminated()))
    gtk_main_iteration_do(TRUE);
  if (Source) g_source_remove(Source);
  // Gone with the window when it was destroyed meanwhile.
  if (g_signal_handler_is_connected(Window, PressWatch))
    g_signal_handler_disconnect(Window, PressWatch);
  g_object_unref(Window);
}
