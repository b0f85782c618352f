#pragma once
// Forms, the application object and the screen.
//
// A form is a GtkWindow holding a vertical box: the menu bar slot on top and
// the client area (a GtkFixed) below. Width and Height are the window's size,
// ClientHeight leaves out the attached menu bar.
//
// Key presses reaching a form go: the form's OnBeforeCommand, its OnKeyDown
// when KeyPreview is set (clearing Key takes it), then IsShortCut of each
// component the form owns (action lists and menus run their shortcut), then
// the focused control (its own OnKeyDown first, then the widget).

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/Controls.h"

class TForm;
class THeldInput;

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter };

// Title-bar buttons, a set of bits.
using TBorderIcons = uint8_t;
constexpr TBorderIcons biSystemMenu = 1, biMinimize = 2, biMaximize = 4;

// Cursors of the screen.
enum TCursor { crDefault = 0, crHourGlass = -11 };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

// ---- TForm --------------------------------------------------------------------

class TForm : public TWinControl {
public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  GtkWindow* Window() const { return GTK_WINDOW(Widget()); }
  static TForm* FromWindow(GtkWindow* Window);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);

  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int Value);
  void SetClientHeight(int Value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The smallest and largest window sizes the user may resize to (0: no
  // limit). A form whose largest size equals its smallest keeps that size.
  void SetConstraints(int MinWidth, int MinHeight, int MaxWidth = 0, int MaxHeight = 0);
  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  int MaxWidth() const { return FMaxWidth; }
  int MaxHeight() const { return FMaxHeight; }

  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  // Sees every key first through OnKeyDown (see the top of this file).
  bool KeyPreview = false;

  // The main menu shown in the menu bar slot; null detaches it. Setting the
  // same menu again keeps its bar in place, window and all (its items show
  // their changes at once) and lays it out anew.
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);

  void SetVisible(bool Value) override;
  void Show();
  void Hide();
  // Asks OnCloseQuery, then runs OnClose and its close action; the main form's
  // close ends the application. On a modal form: ModalResult := mrCancel.
  void Close();
  bool CloseQuery();
  // Frees the form once pending events have run.
  void Release();
  // Shows the form modally: a nested loop runs until ModalResult is set (and
  // the close query allows it). Returns the ModalResult. While it runs the
  // form is a dialog: transient for the window that opened it and without
  // minimize and maximize (see DialogParent and SetWindowFunctions below).
  TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Modal() const { return FModal; }

  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  void BringToFront() override;
  // Is the window the one with the keyboard focus.
  bool Active() const;

  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);

  // Offers the shortcut to every component the form owns, in creation order.
  bool IsShortCut(TShortCut ShortCut) override;

  // For a subclass: fires OnCreate (call at the end of the constructor) and
  // OnDestroy (call first in the destructor; ~TForm fires it when not yet done).
  // When OnCreate throws, OnDestroy runs at once, while the subclass's
  // members still exist, and the exception goes on.
  void DoCreate();
  void DoDestroy();

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  // Runs before any command that the user starts in the form: a menu item,
  // tool button or button of the form chosen (ClickOrExecute), and a key
  // before the form's key preview and shortcuts see it.
  TNotifyEvent OnBeforeCommand;

protected:
  void Resized() override;
  void WidgetAssigned() override;
  void ApplyColor() override;

private:
  friend class TWinControl;
  friend class TApplication;
  void ControlGone(TWinControl* Control);
  void PlaceOnScreen();
  int MenuHeight() const;
  void ApplyGeometryHints();
  bool Resizable() const;
  // Tells the window manager which title-bar buttons and functions the form
  // offers (from its border style and icons; a dialog has no minimize and
  // maximize); GTK resets them when it realizes the window.
  void ApplyWindowFunctions();
  static void Realized(GtkWidget*, gpointer Data);
  void DoClose(TCloseAction& Action);
  bool CloseModal();

  static gboolean DeleteEvent(GtkWidget*, GdkEvent*, gpointer Data);
  static gboolean ConfigureEvent(GtkWidget*, GdkEventConfigure* Event, gpointer Data);
  static void ClientAllocated(GtkWidget*, GtkAllocation* Allocation, gpointer Data);
  static gboolean WindowKeyPressed(GtkWidget*, GdkEventKey* Event, gpointer Data);
  static void ActiveChanged(GObject*, GParamSpec*, gpointer Data);
  static void FocusChanged(GtkWindow*, GtkWidget* Focus, gpointer Data);
  static gboolean WindowStateChanged(GtkWidget*, GdkEventWindowState* Event, gpointer Data);

  GtkWidget* FBox = nullptr;
  GtkWidget* FMenuBar = nullptr; // the attached menu bar widget, not owned
  std::string FCaption;
  TMainMenu* FMenu = nullptr;
  TPosition FPosition = poDesigned;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
  TWindowState FWindowState = wsNormal;
  TModalResult FModalResult = mrNone;
  TWinControl* FActiveControl = nullptr;
  int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
  bool FModal = false;
  bool FShownOnce = false;
  bool FCreated = false;
  bool FDestroyed = false;
  bool FActive = false;
};

// Runs OnBeforeCommand of the form that Sender is or that owns it, directly
// or through its owners; nothing when there is none.
void RunBeforeCommand(TObject* Sender);

// ---- TScreen ------------------------------------------------------------------

class TScreen : public TComponent {
public:
  TScreen() : TComponent(nullptr) {}

  TCursor Cursor() const { return FCursor; }
  // Shown over every window of the program at once (the busy cursor during
  // long commands), dialogs included.
  void SetCursor(TCursor Value);
  // While Waiting, the busy cursor shows whatever Cursor is: the program
  // waits for an answer that the user may give up (see
  // TApplication::AwaitBeforeInput).
  void SetWaiting(bool Waiting);
  // Shows the busy cursor again, while it shows, over Window, a top-level
  // window of the program whose input waits: the pointer moved onto an inner
  // window with a cursor of its own (a text's I-beam), which GDK showed.
  void CoverAgain(GdkWindow* Window) const;
  int Width() const;
  int Height() const;
  const std::vector<TForm*>& Forms() const { return FForms; }

private:
  friend class TForm;
  bool Busy() const { return FWaiting || FCursor == crHourGlass; }
  void ApplyCursorToAll() const;
  void ApplyCursor(GdkWindow* Window) const;
  TCursor FCursor = crDefault;
  bool FWaiting = false;
  std::vector<TForm*> FForms;
};

// Shows the busy cursor over every form while it lives (a command that may
// take long); the cursor before it comes back afterwards.
class TBusyCursor {
public:
  TBusyCursor();
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
  TCursor FBefore;
};

// ---- TApplication -------------------------------------------------------------

// Work left for later (TApplication::RunBeforeInput, AwaitBeforeInput), held
// by whoever left it: destroying the handle, or Cancel, cancels the work while
// it waits, and work cancelled before it runs never runs. Once the work has
// run, cancelling does nothing. Move-only; an empty handle holds no work.
class TDeferredWork {
public:
  TDeferredWork() = default;
  TDeferredWork(TDeferredWork&& Other) noexcept : FId(std::exchange(Other.FId, 0)) {}
  // Cancels the work this handle held before.
  TDeferredWork& operator=(TDeferredWork&& Other) noexcept;
  ~TDeferredWork() { Cancel(); }
  void Cancel();
  // The number the application knows the work by (0: none).
  unsigned Id() const { return FId; }

private:
  friend class TApplication;
  explicit TDeferredWork(unsigned Id) : FId(Id) {}
  unsigned FId = 0;
};

// Whether the user may give up a wait for an answer (see
// TApplication::AwaitBeforeInput).
enum class TGiveUp { Never, OnEscape };

class TApplication : public TComponent {
public:
  // Call after gtk_init; sets the globals Application and Screen.
  TApplication();
  ~TApplication() override;

  // Creates a form (or any component) owned by the application; the first
  // form created becomes the main form.
  template <class T> void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!FMainForm)
      if (auto* Form = dynamic_cast<TForm*>(Reference)) FMainForm = Form;
  }

  // Shows the main form and runs the event loop until Terminate.
  //
  // While it runs, SIGTERM, SIGHUP, SIGINT and SIGQUIT (a logout or shutdown
  // that asks nothing first, a closed terminal, Ctrl+C or Ctrl+\ in the
  // terminal) end the program: the event loop sees them (nothing runs inside
  // a signal handler), every modal loop ends as at Terminate, and once all
  // have unwound OnSystemEnd runs, before Run returns. A signal the program
  // was started ignoring (nohup) stays ignored.
  //
  // Losing the X display ends the program inside the display call that
  // failed, which cannot go on: OnDisplayLost runs there and the process
  // exits with status 1 (as GDK's own handler does).
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Runs every pending event, then returns. A nested loop: for tests and
  // the modal loops, never for a handler (the events behind the one being
  // handled would run before it ends: a release before its press is
  // recorded, keys before the focus moves).
  void ProcessMessages();
  // Paints what waits to be painted in the program's windows, what a dialog
  // just closed uncovered included, and handles nothing else: a command shows
  // its change (and the busy cursor) before long work, while the input that
  // comes meanwhile waits for the event loop, in order.
  // The steps of long work paint through TPaintDuringWork (PendingPaint.h).
  void PaintPending();

  // Runs Work once the events pending now have been handled, and in any case
  // before the next key or mouse button press reaches a window of the
  // program: work a command leaves for later (an editor that opens once a
  // menu has closed) that input typed ahead must not overtake. The handle
  // returned cancels it while it waits.
  [[nodiscard]] TDeferredWork RunBeforeInput(std::function<void()> Work);
  // Work whose moment comes from outside, such as an asynchronous answer:
  // from now on the program's input (keys, mouse buttons and moves, window
  // close requests) waits, in the order it came, until Answered(Id) lets the
  // work run in its turn, or until it is cancelled. Then the input goes on,
  // as if it came then: a press opens a menu or starts a drag as it would
  // have, and a click on where that menu shows now reaches it.
  //
  // A wait the user may give up (TGiveUp::OnEscape: a paste waiting for the
  // clipboard's owner, another program) shows the busy cursor while it
  // lasts, and Escape typed meanwhile gives it up: the work is cancelled, and
  // the input held behind it goes on. An Escape held behind other input also
  // gives up the waits that input starts once it goes on (a Ctrl+V typed
  // before it).
  [[nodiscard]] TDeferredWork AwaitBeforeInput(std::function<void()> Work,
                                               TGiveUp GiveUp = TGiveUp::Never);
  void Answered(unsigned Id);
  void CancelBeforeInput(unsigned Id);
  // Whether work Id still awaits its answer: not answered, cancelled or
  // given up yet.
  bool Awaits(unsigned Id) const;
  // Runs the waiting work now, oldest first, up to work still awaiting its
  // answer; work cancelled meanwhile does not run.
  void RunWaitingWork();
  // Hands an event to GTK as the event loop does, after the waiting work
  // when it is input, or holds it while waiting work awaits its answer:
  // installed as GDK's event handler, and used for the program's own key
  // presses.
  static void DispatchEvent(GdkEvent* Event, gpointer Data = nullptr);

  TForm* MainForm() const { return FMainForm; }
  void SetMainForm(TForm* Form) { FMainForm = Form; }
  // The form that had the keyboard focus last; null while another window of
  // the program (a message box, a file dialog) has it. The tray icon's window
  // never counts: it belongs to the notification area that shows it.
  TForm* ActiveForm() const;

  // Minimizes every shown form; Restore brings them back.
  void Minimize();
  void Restore();

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value);
  // Full path of the running program.
  std::string ExeName() const;

  // Hands the exception being handled (call inside a catch block) to
  // OnException, or prints it to stderr when none is installed.
  void HandleException(TObject* Sender);
  TExceptionEvent OnException;

  // Runs when no window of the program has the focus any more.
  TNotifyEvent OnDeactivate;

  // The desktop's session end. GTK 2 delivers no such notice by itself; a
  // session-management hook calls QueryEndSession (false: OnQueryEndSession
  // cancelled the end) and then EndSession.
  std::function<void(bool& Cancel)> OnQueryEndSession;
  TNotifyEvent OnEndSession;
  bool QueryEndSession();
  void EndSession();

  // The system ends the program and nothing may be asked (see Run).
  TNotifyEvent OnSystemEnd;
  // The display is gone (see Run). The handler may touch no window, widget
  // or display call: only what memory holds (a memo's text buffer is memory)
  // and files. Its exceptions are printed to stderr.
  TNotifyEvent OnDisplayLost;

  // Called with the window each time a modal loop has started; the test
  // support answers dialogs through it.
  std::function<void(GtkWindow*)> OnModalLoop;

  // Forgets Terminate and the main form, so that Run may start again with a
  // new main form, as in a new process. For programs that run one main form
  // after another in one process (the GUI test programs do).
  void ResetRun();

private:
  friend class TForm;
  friend class THeldInput;
  friend GtkWindow* DialogParent();
  static gboolean ReleasePending(gpointer Data);
  static gboolean CheckDeactivated(gpointer Data);
  static gboolean SystemEndRequested(gpointer Data);
  static void DisplayLost();
  static gboolean WorkIdle(gpointer Data);
  enum class TWorkState { Ready, AwaitsAnswer };
  unsigned AddWaitingWork(std::function<void()> Work, TWorkState State,
                          TGiveUp GiveUp = TGiveUp::Never);
  // Runs the work that is ready at the front once the pending events ran.
  void RunWaitingWorkSoon();
  bool AwaitsAnswer() const;
  // Gives up the waits the user may give up (Escape); false when none awaits.
  bool GiveUpWaits();
  // Shows the busy cursor exactly while a wait the user may give up lasts.
  void ShowWaiting();
  struct TWaitingWork {
    unsigned Id;
    std::function<void()> Work;
    bool Ready; // false while it awaits its answer
    TGiveUp GiveUp;
    // A wait the user may give up, now.
    bool UserMayGiveUp() const { return !Ready && GiveUp == TGiveUp::OnEscape; }
  };
  std::deque<TWaitingWork> FWaitingWork;
  std::unique_ptr<THeldInput> FHeldInput;
  unsigned FLastWorkId = 0;
  guint FWorkSource = 0;
  TForm* FMainForm = nullptr;
  TForm* FActiveForm = nullptr;
  // The forms in the order they were last activated, the latest last.
  std::vector<TForm*> FActivated;
  std::string FTitle;
  bool FTerminated = false;
  bool FEndedBySystem = false;
  std::vector<TForm*> FReleased;
  guint FReleaseSource = 0;
  guint FDeactivateSource = 0;
};

extern TApplication* Application;
extern TScreen* Screen;

// The window a dialog opened now belongs to: the innermost window of a
// running modal loop, else the program's window that has the keyboard focus,
// else the form activated last, else the main form (only shown windows; null
// when there is none).
GtkWindow* DialogParent();

// Tells the window manager that Window (a dialog) offers no minimize and no
// maximize: only moving, closing when Closable and resizing when Resizable,
// and the title-bar buttons of those. Realizes Window when it is not yet.
void SetDialogFunctions(GtkWindow* Window, bool Resizable, bool Closable);

// Runs a nested event loop until Finished() returns true or the application
// terminates. Every modal window of the toolkit (forms, message boxes, file
// dialogs) runs through here: Window is presented and, once the loop runs
// and the input held before it has reached it, handed to
// Application->OnModalLoop. A form it blocks that is clicked,
// focused or restored brings it back on top with the focus, whatever the
// window manager let happen to it (minimized, or hidden behind the form).
void RunModalLoop(GtkWindow* Window, const std::function<bool()>& Finished);
