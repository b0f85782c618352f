#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"
#include "support/TestSupport.h"

namespace {

// A plain container control: a GtkFixed holding children.
class TBox : public TWinControl {
public:
  explicit TBox(TComponent* AOwner) : TWinControl(AOwner) {
    GtkWidget* Fixed = gtk_fixed_new();
    gtk_fixed_set_has_window(GTK_FIXED(Fixed), TRUE);
    SetClientFixed(GTK_FIXED(Fixed));
    SetWidget(Fixed);
  }
};

// A plain container already on its form.
class TPanelStandIn : public TBox {
public:
  explicit TPanelStandIn(TForm* Form) : TBox(Form) { SetParent(Form); }
};

TEST(TForm, ShowsAndClosesWithCloseQueryAndAction) {
  TForm Form(Application);
  Form.SetCaption("Hello");
  Form.SetBounds(10, 20, 300, 200);
  int Queries = 0, Closes = 0;
  bool Allow = false;
  Form.OnCloseQuery = [&](TObject*, bool& CanClose) {
    ++Queries;
    CanClose = Allow;
  };
  Form.OnClose = [&](TObject*, TCloseAction& Action) {
    ++Closes;
    EXPECT_EQ(Action, caHide);
  };
  Form.Show();
  PumpEvents();
  EXPECT_TRUE(Form.Visible());
  EXPECT_TRUE(gtk_widget_get_visible(Form.Widget()));
  EXPECT_STREQ(gtk_window_get_title(Form.Window()), "Hello");
  EXPECT_EQ(Application->ActiveForm(), &Form);
  EXPECT_TRUE(Form.Active());

  Form.Close();
  EXPECT_EQ(Queries, 1);
  EXPECT_EQ(Closes, 0);
  EXPECT_TRUE(Form.Visible());

  Allow = true;
  Form.Close();
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(Form.Visible());
  EXPECT_FALSE(gtk_widget_get_visible(Form.Widget()));
}

// A form whose create handler fails, as the main window's does when its
// start-up cannot complete: its destroy handler frees a member of its own.
class TFailingForm : public TForm {
public:
  explicit TFailingForm(std::vector<std::string>& ALog) : TForm(Application), Log(ALog) {
    Part = std::make_unique<TPart>(Log);
    OnCreate = [](TObject*) { throw std::runtime_error("create failed"); };
    OnDestroy = [this](TObject*) {
      Log.push_back(Part ? "destroy handler, member alive" : "destroy handler, member gone");
      Part.reset();
    };
    DoCreate();
  }
  ~TFailingForm() override { DoDestroy(); }

private:
  struct TPart {
    explicit TPart(std::vector<std::string>& ALog) : Log(ALog) {}
    ~TPart() { Log.push_back("member freed"); }
    std::vector<std::string>& Log;
  };
  std::vector<std::string>& Log;
  std::unique_ptr<TPart> Part;
};

TEST(TForm, AFailingCreateHandlerRunsTheDestroyHandlerWhileTheMembersExist) {
  std::vector<std::string> Log;
  EXPECT_THROW(TFailingForm Form(Log), std::runtime_error);
  EXPECT_EQ(Log, (std::vector<std::string>{"destroy handler, member alive", "member freed"}));
}

TEST(TForm, AlignPassPlacesChildrenInOrder) {
  TForm Form(Application);
  Form.SetBounds(0, 0, 400, 300);
  auto* Top = new TBox(&Form);
  Top->SetHeight(30);
  Top->SetAlign(alTop);
  Top->SetParent(&Form);
  auto* Bottom = new TBox(&Form);
  Bottom->SetHeight(20);
  Bottom->SetAlign(alBottom);
  Bottom->SetParent(&Form);
  auto* Left = new TBox(&Form);
  Left->SetWidth(100);
  Left->SetAlign(alLeft);
  Left->SetParent(&Form);
  auto* Client = new TBox(&Form);
  Client->SetAlign(alClient);
  Client->SetParent(&Form);
  auto* Inner = new TBox(&Form);
  Inner->SetHeight(10);
  Inner->SetAlign(alBottom);
  Inner->SetParent(Client);

  EXPECT_EQ(Top->Top(), 0);
  EXPECT_EQ(Top->Width(), 400);
  EXPECT_EQ(Bottom->Top(), 280);
  EXPECT_EQ(Left->Top(), 30);
  EXPECT_EQ(Left->Height(), 250);
  EXPECT_EQ(Client->Left(), 100);
  EXPECT_EQ(Client->Width(), 300);
  EXPECT_EQ(Client->Height(), 250);
  EXPECT_EQ(Inner->Top(), 240);
  EXPECT_EQ(Inner->Width(), 300);

  Form.SetBounds(0, 0, 500, 400);
  EXPECT_EQ(Client->Width(), 400);
  EXPECT_EQ(Inner->Top(), 340);

  Left->Hide();
  EXPECT_EQ(Client->Left(), 0);

  Form.Show();
  PumpEvents();
  GtkAllocation A;
  gtk_widget_get_allocation(Client->Widget(), &A);
  EXPECT_EQ(A.width, 500);
  EXPECT_EQ(A.height, 350);
  EXPECT_EQ(A.y, 30);
}

TEST(TApplication, ExceptionsFromHandlersReachTheHandler) {
  std::string Seen;
  Application->OnException = [&](TObject*, const std::exception& E) { Seen = E.what(); };
  TForm Form(Application);
  Form.OnShow = [](TObject*) {};
  Form.OnActivate = [](TObject*) { throw std::runtime_error("boom"); };
  Form.Show();
  PumpEvents();
  EXPECT_EQ(Seen, "boom");
  Application->OnException = nullptr;
}

TEST(TForm, ShowModalAnsweredByTestSupport) {
  TForm Form(Application);
  Form.SetCaption("Question");
  AnswerNextModal([&Form](GtkWindow* Window) {
    EXPECT_EQ(Window, Form.Window());
    Form.SetModalResult(mrYes);
  });
  EXPECT_EQ(Form.ShowModal(), mrYes);
  EXPECT_FALSE(Form.Visible());
  EXPECT_EQ(LastModal().Title, "Question");
}

} // namespace

namespace {

// A push button for dialogs in these tests: a click sets the form's result.
class TResultButton : public TWinControl {
public:
  TResultButton(TForm* Form, const std::string& Caption, TModalResult Result)
      : TWinControl(Form), FForm(Form), FResult(Result) {
    GtkWidget* Button = gtk_button_new_with_label(Caption.c_str());
    SetWidget(Button);
    Connect(Button, "clicked", G_CALLBACK(Clicked));
    SetParent(Form);
    SetBounds(10, 10, 80, 25);
  }

private:
  static void Clicked(GtkButton*, gpointer Data) {
    auto* Self = static_cast<TResultButton*>(Data);
    SafeCall([Self] {
      if (Self->OnClick) Self->OnClick(Self);
      Self->FForm->SetModalResult(Self->FResult);
    });
  }
  TForm* FForm;
  TModalResult FResult;
};

// A shown form whose edit has the keyboard; the form sees every key first
// (KeyDown, through OnKeyDown).
class TFormWithEdit {
public:
  explicit TFormWithEdit(decltype(TForm::OnKeyDown) KeyDown) {
    Edit->SetParent(&Form);
    Form.KeyPreview = true;
    Form.OnKeyDown = std::move(KeyDown);
    Form.Show();
    PumpEvents();
    Edit->SetFocus();
  }
  TForm Form{Application};
  TEdit* const Edit = new TEdit(&Form);
};

TEST(TForm, ModalAnsweredByCaptionAndNested) {
  TForm Outer(Application);
  Outer.SetCaption("Outer");
  auto* OuterOK = new TResultButton(&Outer, "_OK", mrOk);
  TForm Inner(Application);
  Inner.SetCaption("Inner");
  auto* Label = new TLabel(&Inner);
  Label->SetParent(&Inner);
  Label->SetCaption("Revert all options?");
  new TResultButton(&Inner, "Yes", mrYes);
  TModalResult InnerResult = mrNone;
  OuterOK->OnClick = [&](TObject*) { InnerResult = Inner.ShowModal(); };

  AnswerNextModal("OK");
  AnswerNextModal("&Yes");
  ClearModalRecords();
  EXPECT_EQ(Outer.ShowModal(), mrOk);
  EXPECT_EQ(InnerResult, mrYes);
  EXPECT_EQ(PendingModalAnswers(), 0);
  ASSERT_EQ(ModalRecords().size(), 2u);
  EXPECT_EQ(ModalRecords()[0].Title, "Outer");
  EXPECT_EQ(ModalRecords()[0].Buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(ModalRecords()[1].Text, "Revert all options?");
  EXPECT_FALSE(Outer.Visible());
  EXPECT_FALSE(Inner.Visible());
}

TEST(TForm, ModalCloseQueryAndCloseBox) {
  TForm Dialog(Application);
  new TResultButton(&Dialog, "Close", mrOk);
  int Queries = 0;
  Dialog.OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = ++Queries > 1; };
  // The first answer is refused by the close query; the loop goes on.
  AnswerNextModal([](GtkWindow* Window) {
    ClickWidget(FindButton(GTK_WIDGET(Window), "Close"));
    g_idle_add(
        [](gpointer W) {
          ClickWidget(FindButton(GTK_WIDGET(W), "Close"));
          return G_SOURCE_REMOVE;
        },
        Window);
  });
  EXPECT_EQ(Dialog.ShowModal(), mrOk);
  EXPECT_EQ(Queries, 2);
  // Close on a modal form cancels it.
  Dialog.OnCloseQuery = nullptr;
  AnswerNextModal([&](GtkWindow*) { Dialog.Close(); });
  EXPECT_EQ(Dialog.ShowModal(), mrCancel);
}

TEST(TForm, UnexpectedModalWindowFailsTheTestAndCloses) {
  TForm Dialog(Application);
  Dialog.SetCaption("Surprise");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(Dialog.ShowModal(), mrCancel),
                          "Unexpected modal window \"Surprise\"");
  AnswerNextModal("Missing");
  EXPECT_NONFATAL_FAILURE(Dialog.ShowModal(), "No enabled button \"Missing\"");
}

TEST(TApplication, ProcessMessagesRunsPendingWorkInsideHandlers) {
  TForm Dialog(Application);
  auto* Button = new TResultButton(&Dialog, "Go", mrOk);
  int Ticks = 0;
  Button->OnClick = [&](TObject*) {
    g_idle_add(
        [](gpointer Count) {
          ++*static_cast<int*>(Count);
          return G_SOURCE_REMOVE;
        },
        &Ticks);
    Application->ProcessMessages();
    EXPECT_EQ(Ticks, 1);
  };
  AnswerNextModal("Go");
  EXPECT_EQ(Dialog.ShowModal(), mrOk);
  EXPECT_EQ(Ticks, 1);
}

TEST(TApplication, WorkLeftForLaterRunsBeforeTheNextKeyPress) {
  std::vector<std::string> Order;
  TFormWithEdit Shown([&](TObject*, uint16_t& Key, TShiftState) {
    if (Key == 'K') Order.push_back("key");
  });
  TForm& Form = Shown.Form;

  // Left for later, the work waits for the events pending now...
  const TDeferredWork First = Application->RunBeforeInput([&] { Order.push_back("first"); });
  const TDeferredWork Second = Application->RunBeforeInput([&] { Order.push_back("second"); });
  TDeferredWork Cancelled = Application->RunBeforeInput([&] { Order.push_back("cancelled"); });
  Cancelled.Cancel();
  EXPECT_TRUE(Order.empty());
  // ... but a key typed meanwhile finds it done.
  ASSERT_TRUE(SendKeyTo(Form.Window(), 'K'));
  EXPECT_EQ(Order, (std::vector<std::string>{"first", "second", "key"}));

  // With no input coming, it runs when the pending events have run.
  const TDeferredWork Idle = Application->RunBeforeInput([&] { Order.push_back("idle"); });
  PumpEvents();
  EXPECT_EQ(Order.back(), "idle");
  EXPECT_EQ(Order.size(), 4u);
}

TEST(TApplication, WorkCancelledBeforeItRunsNeverRuns) {
  std::vector<std::string> Order;
  TDeferredWork Second;
  // The first work cancels the second while both are due.
  const TDeferredWork First = Application->RunBeforeInput([&] {
    Order.push_back("first");
    Second.Cancel();
  });
  Second = Application->RunBeforeInput([&] { Order.push_back("second"); });
  // A handle that goes cancels its work; a moved one takes its work along.
  {
    const TDeferredWork Gone = Application->RunBeforeInput([&] { Order.push_back("gone"); });
  }
  TDeferredWork Moved = Application->RunBeforeInput([&] { Order.push_back("moved"); });
  const TDeferredWork Holder = std::move(Moved);
  Moved.Cancel();
  Application->RunWaitingWork();
  EXPECT_EQ(Order, (std::vector<std::string>{"first", "moved"}));
  PumpEvents();
  EXPECT_EQ(Order.size(), 2u);
}

TEST(TApplication, InputWaitsForAnAwaitedAnswerInTheOrderItCame) {
  std::vector<std::string> Order;
  TFormWithEdit Shown([&](TObject*, uint16_t& Key, TShiftState) {
    Order.push_back(std::string(1, static_cast<char>(Key)));
  });
  TForm& Form = Shown.Form;
  TEdit* const Edit = Shown.Edit;

  // Keys typed before the answer wait for it, and come in their order.
  TDeferredWork Awaited = Application->AwaitBeforeInput([&] { Order.push_back("answer"); });
  ASSERT_TRUE(SendKeyTo(Form.Window(), 'A'));
  ASSERT_TRUE(SendKeyTo(Form.Window(), 'B'));
  PumpEvents();
  EXPECT_TRUE(Order.empty());
  Application->Answered(Awaited.Id());
  EXPECT_TRUE(PumpUntil([&] { return Order.size() == 3; }));
  EXPECT_EQ(Order, (std::vector<std::string>{"answer", "A", "B"}));
  EXPECT_EQ(Edit->Text(), "ab");

  // Dropped before the answer, the work never runs and the keys go on.
  TDeferredWork Dropped = Application->AwaitBeforeInput([&] { Order.push_back("dropped"); });
  const unsigned DroppedId = Dropped.Id();
  ASSERT_TRUE(SendKeyTo(Form.Window(), 'C'));
  PumpEvents();
  EXPECT_EQ(Order.size(), 3u);
  Dropped = TDeferredWork();
  EXPECT_TRUE(PumpUntil([&] { return Order.size() == 4; }));
  Application->Answered(DroppedId);
  PumpEvents();
  EXPECT_EQ(Order, (std::vector<std::string>{"answer", "A", "B", "C"}));
}

// Work that an answer lets run may open a modal loop (an error box, a
// question): the keys typed before the answer reach that loop, and so do the
// keys typed to it afterwards.
TEST(TApplication, WorkAnAnswerLetsRunGetsTheHeldInputInItsModalLoop) {
  TForm Form(Application);
  Form.Show();
  PumpEvents();
  TForm Question(Application);
  auto* Edit = new TEdit(&Question);
  Edit->SetParent(&Question);
  Question.SetActiveControl(Edit);
  Edit->OnChange = [&](TObject*) {
    if (Edit->Text() == "abc") Question.SetModalResult(mrOk);
  };
  // Only a fault reaches the ceiling: without the held keys the loop never ends.
  const guint Ceiling = g_timeout_add_seconds(
      120,
      [](gpointer Data) {
        static_cast<TForm*>(Data)->SetModalResult(mrAbort);
        return G_SOURCE_REMOVE;
      },
      &Question);
  TModalResult Result = mrNone;
  const TDeferredWork Awaited =
      Application->AwaitBeforeInput([&] { Result = Question.ShowModal(); });
  ASSERT_TRUE(SendKeyTo(Form.Window(), 'A'));
  ASSERT_TRUE(SendKeyTo(Form.Window(), 'B'));
  PumpEvents();
  AnswerNextModal([](GtkWindow* Window) { ASSERT_TRUE(SendKeyTo(Window, 'C')); });
  Application->Answered(Awaited.Id());
  EXPECT_EQ(Result, mrOk);
  EXPECT_EQ(Edit->Text(), "abc");
  if (Result != mrAbort) g_source_remove(Ceiling);
}

// A wait the user may give up (a paste waiting for another program) shows
// the busy cursor while it lasts, whatever the program sets the screen's
// cursor to meanwhile; Escape gives it up: its work never runs, and the keys
// typed before Escape go on. During another wait Escape is a key as any.
TEST(TApplication, EscapeGivesUpAWaitTheUserMayGiveUp) {
  std::vector<std::string> Order;
  TFormWithEdit Shown([&](TObject*, uint16_t& Key, TShiftState) {
    Order.push_back(Key == VK_ESCAPE ? "Escape" : std::string(1, static_cast<char>(Key)));
  });
  TForm& Form = Shown.Form;
  TEdit* const Edit = Shown.Edit;
  auto Busy = [&] {
    GdkCursor* Cursor = gdk_window_get_cursor(gtk_widget_get_window(Form.Widget()));
    return Cursor && gdk_cursor_get_cursor_type(Cursor) == GDK_WATCH;
  };

  TDeferredWork Paste =
      Application->AwaitBeforeInput([&] { Order.push_back("paste"); }, TGiveUp::OnEscape);
  EXPECT_TRUE(Busy());
  Screen->SetCursor(crDefault);
  EXPECT_TRUE(Busy());
  ASSERT_TRUE(SendKeyTo(Form.Window(), 'A'));
  ASSERT_TRUE(SendKeyTo(Form.Window(), VK_ESCAPE));
  EXPECT_TRUE(PumpUntil([&] { return Edit->Text() == "a"; }));
  EXPECT_FALSE(Busy());
  Application->Answered(Paste.Id());
  PumpEvents();
  EXPECT_EQ(Order, (std::vector<std::string>{"A"}));

  TDeferredWork Quiet = Application->AwaitBeforeInput([&] { Order.push_back("quiet"); });
  EXPECT_FALSE(Busy());
  ASSERT_TRUE(SendKeyTo(Form.Window(), VK_ESCAPE));
  ASSERT_TRUE(SendKeyTo(Form.Window(), 'B'));
  PumpEvents();
  EXPECT_EQ(Order.size(), 1u);
  Application->Answered(Quiet.Id());
  EXPECT_TRUE(PumpUntil([&] { return Edit->Text() == "ab"; }));
  EXPECT_EQ(Order, (std::vector<std::string>{"A", "quiet", "Escape", "B"}));
}

// A press held while work awaited its answer goes on to the window of the
// program that shows where it was made now (a menu the input before it
// opened), where the moves and the release after it follow it; that window
// may go before the release comes, and is freed then as any other.
TEST(TApplication, AHeldPressGoesToTheWindowThatShowsWhereItWasMadeNow) {
  TForm Form(Application);
  Form.SetBounds(0, 0, 200, 200);
  Form.Show();
  auto* Other = new TForm(Application);
  Other->SetBounds(400, 0, 200, 200);
  Other->Show();
  PumpEvents();
  GdkWindow* Pressed = nullptr;
  bool Freed = false;
  g_signal_connect(Other->Widget(), "button-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventButton* Event, gpointer Data) {
                     *static_cast<GdkWindow**>(Data) = Event->window;
                     return FALSE;
                   }),
                   &Pressed);

  TDeferredWork Awaited = Application->AwaitBeforeInput([] {});
  gint Left = 0, Top = 0;
  gdk_window_get_origin(gtk_widget_get_window(Other->Widget()), &Left, &Top);
  GdkEvent* Press = gdk_event_new(GDK_BUTTON_PRESS);
  Press->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(Form.Widget())));
  Press->button.send_event = TRUE;
  Press->button.time = GDK_CURRENT_TIME;
  Press->button.button = 1;
  Press->button.device = gdk_device_get_core_pointer();
  Press->button.x_root = Left + 100;
  Press->button.y_root = Top + 100;
  TApplication::DispatchEvent(Press);
  gdk_event_free(Press);
  PumpEvents();
  EXPECT_EQ(Pressed, nullptr);
  Application->Answered(Awaited.Id());
  ASSERT_TRUE(PumpUntil([&] { return Pressed != nullptr; }));
  EXPECT_EQ(gdk_window_get_toplevel(Pressed), gtk_widget_get_window(Other->Widget()));

  const GWeakNotify Notify = [](gpointer Data, GObject*) { *static_cast<bool*>(Data) = true; };
  g_object_weak_ref(G_OBJECT(Pressed), Notify, &Freed);
  delete Other;
  PumpEvents();
  EXPECT_TRUE(Freed);
  if (!Freed) g_object_weak_unref(G_OBJECT(Pressed), Notify, &Freed);
}

TEST(TApplication, EndSignalsEndTheLoopAsTheSystemDoesUnlessIgnoredAtTheStart) {
  struct TCase {
    int Signal;
    bool IgnoredAtStart;
  };
  const TCase Cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGINT, false},
                         {SIGQUIT, false}, {SIGINT, true},  {SIGHUP, true}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::string(strsignal(Case.Signal)) + (Case.IgnoredAtStart ? ", ignored" : ""));
    struct sigaction Before {};
    sigaction(Case.Signal, nullptr, &Before);
    signal(Case.Signal, Case.IgnoredAtStart ? SIG_IGN : SIG_DFL);
    int SystemEnds = 0;
    Application->OnSystemEnd = [&](TObject*) { ++SystemEnds; };
    static int Raised;
    Raised = Case.Signal;
    g_idle_add(
        [](gpointer) {
          raise(Raised);
          return G_SOURCE_REMOVE;
        },
        nullptr);
    // Once what the signal woke has run: an ignored one has ended nothing.
    static bool Ended;
    Ended = false;
    const guint Ender = g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer) {
          Ended = true;
          Application->Terminate();
          return G_SOURCE_REMOVE;
        },
        nullptr, nullptr);
    Application->Run();
    if (!Ended) g_source_remove(Ender);
    EXPECT_EQ(SystemEnds, Case.IgnoredAtStart ? 0 : 1);
    // Afterwards the signal does what it did before the loop ran.
    struct sigaction After {};
    sigaction(Case.Signal, nullptr, &After);
    EXPECT_EQ(After.sa_handler, Case.IgnoredAtStart ? SIG_IGN : SIG_DFL);
    Application->OnSystemEnd = nullptr;
    sigaction(Case.Signal, &Before, nullptr);
    RestartApplication();
  }
}

TEST(TApplication, ClosingTheMainFormEndsTheLoop) {
  auto* Main = new TForm(Application);
  Application->SetMainForm(Main);
  int Closes = 0;
  Main->OnClose = [&](TObject*, TCloseAction&) { ++Closes; };
  g_idle_add(
      [](gpointer Form) {
        static_cast<TForm*>(Form)->Close();
        return G_SOURCE_REMOVE;
      },
      Main);
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Closes, 1);
  RestartApplication();
  delete Main;
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(TForm, CloseActionFreeReleasesLater) {
  auto* Form = new TForm(Application);
  bool Destroyed = false;
  Form->OnDestroy = [&](TObject*) { Destroyed = true; };
  Form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
  Form->Show();
  Form->Close();
  EXPECT_FALSE(Destroyed);
  EXPECT_FALSE(Form->Visible()) << "a closed form leaves the screen at once";
  PumpEvents();
  EXPECT_TRUE(Destroyed);
}

TEST(TForm, ActivationFollowsTheFocusedWindow) {
  TForm A(Application), B(Application);
  std::vector<std::string> Events;
  A.OnActivate = [&](TObject*) { Events.push_back("A+"); };
  A.OnDeactivate = [&](TObject*) { Events.push_back("A-"); };
  B.OnActivate = [&](TObject*) { Events.push_back("B+"); };
  B.OnDeactivate = [&](TObject*) { Events.push_back("B-"); };
  A.SetBounds(0, 0, 200, 200);
  B.SetBounds(300, 0, 200, 200);
  A.Show();
  PumpEvents();
  B.Show();
  PumpEvents();
  EXPECT_EQ(Application->ActiveForm(), &B);
  A.BringToFront();
  PumpEvents();
  EXPECT_EQ(Application->ActiveForm(), &A);
  EXPECT_TRUE(A.Active());
  EXPECT_FALSE(B.Active());
  EXPECT_EQ(Events, (std::vector<std::string>{"A+", "A-", "B+", "B-", "A+"}));
}

TEST(TForm, FocusEventsAndTabOrder) {
  TForm Form(Application);
  std::vector<std::string> Events;
  std::vector<TEdit*> Edits;
  for (const char* Name : {"first", "second", "third"}) {
    auto* Edit = new TEdit(&Form);
    Edit->Name = Name;
    Edit->SetParent(&Form);
    Edit->SetTop(static_cast<int>(Edits.size()) * 30);
    Edit->OnEnter = [&Events, Edit](TObject*) { Events.push_back("enter " + Edit->Name); };
    Edit->OnExit = [&Events, Edit](TObject*) { Events.push_back("exit " + Edit->Name); };
    Edits.push_back(Edit);
  }
  Edits[2]->SetTabOrder(0); // third, first, second
  Form.Show();
  PumpEvents();
  Edits[2]->SetFocus();
  PumpEvents();
  EXPECT_EQ(Form.ActiveControl(), Edits[2]);
  EXPECT_TRUE(Edits[2]->Focused());
  SendKey(VK_TAB);
  PumpEvents();
  EXPECT_EQ(Form.ActiveControl(), Edits[0]);
  Edits[1]->SetTabStop(false);
  SendKey(VK_TAB);
  PumpEvents();
  EXPECT_EQ(Form.ActiveControl(), Edits[2]);
  EXPECT_EQ(Events, (std::vector<std::string>{"enter third", "exit third", "enter first",
                                              "exit first", "enter third"}));
  Edits[0]->SetEnabled(false);
  EXPECT_FALSE(Edits[0]->CanFocus());
  EXPECT_TRUE(Edits[1]->CanFocus());
  Form.Hide();
  EXPECT_FALSE(Edits[1]->CanFocus());
  delete Edits[2];
  EXPECT_EQ(Form.ActiveControl(), nullptr);
}

TEST(TForm, ClientSizeMenuBarAndConstraints) {
  TForm Form(Application);
  Form.SetPosition(poScreenCenter);
  Form.SetClientWidth(618);
  Form.SetClientHeight(389);
  Form.SetConstraints(523, 240);
  Form.SetBounds(Form.Left(), Form.Top(), 100, 100);
  EXPECT_EQ(Form.Width(), 523);
  EXPECT_EQ(Form.Height(), 240);
  Form.SetClientWidth(618);
  Form.SetClientHeight(389);
  Form.Show();
  PumpEvents();
  EXPECT_EQ(Form.Left(), (Screen->Width() - 618) / 2);
  EXPECT_EQ(Form.Top(), (Screen->Height() - 389) / 2);
  EXPECT_EQ(Form.ClientWidth(), 618);
  EXPECT_EQ(Form.ClientHeight(), 389);
  GtkAllocation A;
  gtk_widget_get_allocation(GTK_WIDGET(Form.ClientFixed()), &A);
  EXPECT_EQ(A.width, 618);
  EXPECT_EQ(A.height, 389);
}

TEST(TForm, TextHeightFollowsTheFont) {
  TForm Form(Application);
  const int Plain = Form.TextHeight("x");
  EXPECT_GT(Plain, 5);
  Form.Font().SetSize(30);
  EXPECT_GT(Form.TextHeight("x"), Plain * 2);
  EXPECT_EQ(Form.Font().Height(), -40);
}

TEST(TScreen, BusyCursorOverEveryForm) {
  TForm A(Application), B(Application);
  A.Show();
  // A window of the program that is not a form (a file dialog).
  GtkWidget* Dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_show(Dialog);
  PumpEvents();
  Screen->SetCursor(crHourGlass);
  B.Show();
  PumpEvents();
  for (GtkWidget* W : {A.Widget(), B.Widget(), Dialog}) {
    GdkCursor* C = gdk_window_get_cursor(gtk_widget_get_window(W));
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(gdk_cursor_get_cursor_type(C), GDK_WATCH);
  }
  Screen->SetCursor(crDefault);
  EXPECT_EQ(gdk_window_get_cursor(gtk_widget_get_window(A.Widget())), nullptr);
  EXPECT_EQ(gdk_window_get_cursor(gtk_widget_get_window(Dialog)), nullptr);
  gtk_widget_destroy(Dialog);
  EXPECT_GE(Screen->Width(), 1280);
}

TEST(TControl, DestroyingAParentFirstLeavesChildrenSafe) {
  auto* Form = new TForm(Application);
  auto* Box = new TBox(Application);
  Box->SetParent(Form);
  auto* Edit = new TEdit(Application);
  Edit->SetParent(Box);
  Form->Show();
  PumpEvents();
  delete Form; // GTK destroys the children's widgets with the window
  EXPECT_EQ(Box->Widget(), nullptr);
  EXPECT_EQ(Box->Parent(), nullptr);
  EXPECT_EQ(Edit->Widget(), nullptr);
  Edit->SetText("no widget");
  Edit->SetBounds(1, 2, 3, 4);
  EXPECT_EQ(Edit->Text(), "");
  delete Box;
  EXPECT_EQ(Edit->Parent(), nullptr);
  delete Edit;
}

} // namespace

namespace {

TEST(TForm, MinimizedHiddenAndShownAgainIsRestored) {
  TForm Form(Application);
  Form.Show();
  PumpEvents();
  Application->Minimize();
  EXPECT_EQ(Form.WindowState(), wsMinimized);
  Form.Hide();
  PumpEvents();
  Form.Show();
  PumpEvents();
  EXPECT_EQ(Form.WindowState(), wsNormal);
  EXPECT_TRUE(gtk_widget_get_mapped(Form.Widget()));
  Form.SetWindowState(wsMaximized);
  EXPECT_EQ(Form.WindowState(), wsMaximized);
  Application->Minimize();
  Application->Restore();
  EXPECT_EQ(Form.WindowState(), wsNormal);
}

TEST(TForm, MenuBarSlotDetachesAndAttachesAgain) {
  // Stands in for the menu unit: one menu bar widget per main menu.
  static GtkWidget* Bar = nullptr;
  Bar = gtk_menu_bar_new();
  g_object_ref_sink(Bar);
  gtk_menu_shell_append(GTK_MENU_SHELL(Bar), gtk_menu_item_new_with_label("File"));
  gtk_widget_show_all(Bar);
  const auto SavedHook = TMenuHooks::MenuBarWidget;
  TMenuHooks::MenuBarWidget = [](TMainMenu*) { return Bar; };
  auto* Menu = reinterpret_cast<TMainMenu*>(&Bar); // only passed through the hook
  {
    TForm Form(Application);
    Form.SetBounds(0, 0, 300, 200);
    auto* Client = new TPanelStandIn(&Form);
    Client->SetAlign(alClient);
    Form.SetMenu(Menu);
    const int MenuHeight = 200 - Form.ClientHeight();
    EXPECT_GT(MenuHeight, 10);
    EXPECT_EQ(Client->Height(), Form.ClientHeight());
    Form.Show();
    PumpEvents();
    EXPECT_EQ(gtk_widget_get_toplevel(Bar), Form.Widget());
    Form.SetMenu(nullptr);
    EXPECT_EQ(gtk_widget_get_parent(Bar), nullptr);
    EXPECT_EQ(Form.ClientHeight(), 200);
    EXPECT_EQ(Client->Height(), 200);
    Form.SetMenu(Menu);
    EXPECT_EQ(Form.ClientHeight(), 200 - MenuHeight);
    PumpEvents();
    GtkAllocation A;
    gtk_widget_get_allocation(GTK_WIDGET(Form.ClientFixed()), &A);
    EXPECT_EQ(A.y, MenuHeight);
    // The same menu again keeps its bar in place, window and all: a click on
    // its way to the bar finds it there.
    int Unrealized = 0;
    g_signal_connect(Bar, "unrealize",
                     G_CALLBACK(+[](GtkWidget*, gpointer Count) { ++*static_cast<int*>(Count); }),
                     &Unrealized);
    Form.SetMenu(Menu);
    PumpEvents();
    EXPECT_EQ(Unrealized, 0);
    EXPECT_TRUE(gtk_widget_get_mapped(Bar));
    EXPECT_EQ(Form.ClientHeight(), 200 - MenuHeight);
    g_signal_handlers_disconnect_matched(Bar, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         &Unrealized);
  }
  EXPECT_EQ(gtk_widget_get_parent(Bar), nullptr); // the form gave it back
  TMenuHooks::MenuBarWidget = SavedHook;
  g_object_unref(Bar);
}

TEST(TControl, HintsBecomeToolTips) {
  TForm Form(Application);
  auto* Edit = new TEdit(&Form);
  Edit->SetParent(&Form);
  Edit->SetHint("Search results");
  gchar* Tip = gtk_widget_get_tooltip_text(Edit->Widget());
  EXPECT_STREQ(Tip, "Search results");
  g_free(Tip);
  Edit->SetShowHint(false);
  EXPECT_FALSE(gtk_widget_get_has_tooltip(Edit->Widget()));
}

TEST(TForm, CaptionBordersAndColour) {
  TForm Form(Application);
  Form.SetCaption("Rem\xFFinder");
  EXPECT_STREQ(gtk_window_get_title(Form.Window()), "Rem\xEF\xBF\xBDinder");
  EXPECT_EQ(Form.Caption(), "Rem\xFFinder");
  Form.SetBorderStyle(bsDialog);
  Form.SetBorderIcons(0);
  EXPECT_FALSE(gtk_window_get_deletable(Form.Window()));
  EXPECT_EQ(gtk_window_get_type_hint(Form.Window()), GDK_WINDOW_TYPE_HINT_DIALOG);
  Form.SetColor(0x0000FF); // red
  Form.Show();
  PumpEvents();
  GtkStyle* Style = gtk_widget_get_style(GTK_WIDGET(Form.ClientFixed()));
  EXPECT_EQ(Style->bg[GTK_STATE_NORMAL].red, 0xFFFF);
  EXPECT_EQ(Style->bg[GTK_STATE_NORMAL].blue, 0);
}

TEST(TForm, ShowHideResizeEvents) {
  TForm Form(Application);
  std::vector<std::string> Events;
  Form.OnShow = [&](TObject*) { Events.push_back("show"); };
  Form.OnHide = [&](TObject*) { Events.push_back("hide"); };
  Form.OnResize = [&](TObject*) { Events.push_back("resize"); };
  Form.Show();
  Form.Show();
  PumpEvents();
  gtk_window_resize(Form.Window(), 500, 400); // as the window manager would
  // The new size comes back from the X server as an event: waited for, on a
  // loaded machine too.
  EXPECT_TRUE(PumpUntil([&] { return Form.Width() == 500 && Form.ClientHeight() == 400; }));
  Form.Hide();
  EXPECT_EQ(Events, (std::vector<std::string>{"show", "resize", "hide"}));
}

} // namespace

namespace {

TEST(TApplication, NoActiveFormWhileAnotherWindowOfTheProgramHasTheFocus) {
  TForm Form(Application);
  Form.Show();
  PumpEvents();
  EXPECT_EQ(Application->ActiveForm(), &Form);
  int Deactivations = 0;
  Application->OnDeactivate = [&](TObject*) { ++Deactivations; };
  GtkWidget* Box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                          GTK_BUTTONS_OK, "%s", "Message");
  bool Answered = false;
  g_signal_connect(Box, "response", G_CALLBACK(+[](GtkDialog*, gint, gpointer Flag) {
                     *static_cast<bool*>(Flag) = true;
                   }),
                   &Answered);
  TForm* SeenActive = &Form;
  AnswerNextModal([&](GtkWindow* Window) {
    PumpEvents();
    SeenActive = Application->ActiveForm();
    ClickWidget(FindButton(GTK_WIDGET(Window), "OK"));
  });
  RunModalLoop(GTK_WINDOW(Box), [&] { return Answered; });
  gtk_widget_destroy(Box);
  EXPECT_EQ(SeenActive, nullptr);
  EXPECT_EQ(LastModal().Text, "Message");
  Form.BringToFront();
  PumpEvents();
  EXPECT_EQ(Application->ActiveForm(), &Form);
  EXPECT_EQ(Deactivations, 0);
  Application->OnDeactivate = nullptr;
}

// Takes the pointer off every window: while no window has the focus, the
// window under the pointer would get the keys.
void MovePointerAway() {
  GdkScreen* Screen = gdk_screen_get_default();
  gdk_display_warp_pointer(gdk_display_get_default(), Screen, gdk_screen_get_width(Screen) - 1,
                           gdk_screen_get_height(Screen) - 1);
  PumpEvents();
}

// A window embedded in another program's window (the tray icon's, in a
// notification area) is never the active one, though its embedder may call
// it active for good: while no window of the program has the focus, the form
// activated last stays the active form and the one dialogs belong to.
TEST(TApplication, AnEmbeddedWindowIsNeverTheActiveOne) {
  MovePointerAway();
  TForm Form(Application);
  Form.Show();
  PumpEvents();
  ASSERT_EQ(Application->ActiveForm(), &Form);
  GtkWidget* Plug = gtk_plug_new(0);
  gtk_widget_show(Plug);
  // What the embedder says when its own window becomes active (XEMBED).
  GdkEvent* Activate = gdk_event_new(GDK_CLIENT_EVENT);
  Activate->client.message_type = gdk_atom_intern("_XEMBED", FALSE);
  Activate->client.data_format = 32;
  Activate->client.data.l[0] = GDK_CURRENT_TIME;
  Activate->client.data.l[1] = 1; // XEMBED_WINDOW_ACTIVATE
  gdk_event_send_client_message(Activate, gtk_plug_get_id(GTK_PLUG(Plug)));
  gdk_event_free(Activate);
  ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Plug)); }, 20));
  // The focus leaves for a window that then goes: no window has it.
  GtkWidget* Other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_show(Other);
  gtk_window_present(GTK_WINDOW(Other));
  ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Other)); }, 20));
  EXPECT_EQ(Application->ActiveForm(), nullptr);
  gtk_widget_destroy(Other);
  PumpEvents();
  ASSERT_FALSE(Form.Active());
  ASSERT_TRUE(gtk_window_is_active(GTK_WINDOW(Plug)));
  EXPECT_EQ(Application->ActiveForm(), &Form);
  EXPECT_EQ(DialogParent(), Form.Window());
  gtk_widget_destroy(Plug);
}

// A form that a modal dialog blocks brings the dialog back on top with the
// focus when it is clicked, focused or restored: a window manager may have
// let the dialog be minimized, or hidden behind the form without the focus.
TEST(TForm, ABlockedFormBringsItsModalDialogBack) {
  MovePointerAway();
  TForm Owner(Application);
  Owner.SetBounds(0, 0, 300, 200);
  Owner.Show();
  PumpEvents();
  GdkWindow* OwnerWindow = gtk_widget_get_window(Owner.Widget());
  // Events as the event loop takes them from the X server.
  auto Deliver = [](GdkEvent* Event) {
    gdk_event_put(Event);
    gdk_event_free(Event);
    PumpEvents();
  };
  auto Press = [&](GdkEventType Type) {
    GdkEvent* Event = gdk_event_new(Type);
    Event->button.window = GDK_WINDOW(g_object_ref(OwnerWindow));
    Event->button.time = GDK_CURRENT_TIME;
    Event->button.button = 1;
    Event->button.x = Event->button.y = Event->button.x_root = Event->button.y_root = 50;
    Event->button.device = gdk_device_get_core_pointer();
    Deliver(Event);
  };
  struct TWay {
    const char* Name;
    std::function<void()> Act;
  };
  const TWay Ways[] = {{"a click on the form",
                        [&] {
                          Press(GDK_BUTTON_PRESS);
                          Press(GDK_BUTTON_RELEASE);
                        }},
                       {"the focus given to the form", [&] { gtk_window_present(Owner.Window()); }},
                       {"the form restored", [&] {
                          GdkEvent* Event = gdk_event_new(GDK_WINDOW_STATE);
                          Event->window_state.window = GDK_WINDOW(g_object_ref(OwnerWindow));
                          Event->window_state.changed_mask = GDK_WINDOW_STATE_ICONIFIED;
                          Event->window_state.new_window_state = static_cast<GdkWindowState>(0);
                          Deliver(Event);
                        }}};
  for (const TWay& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    TForm Dialog(Application);
    Dialog.SetBounds(50, 50, 200, 100);
    bool CameBack = false;
    AnswerNextModal([&](GtkWindow* Window) {
      ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(Window); }, 20));
      // Lost: behind the form, and the focus gone with a window that went.
      gdk_window_lower(gtk_widget_get_window(GTK_WIDGET(Window)));
      GtkWidget* Other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      gtk_widget_show(Other);
      gtk_window_present(GTK_WINDOW(Other));
      PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Other)); }, 20);
      gtk_widget_destroy(Other);
      PumpEvents();
      ASSERT_FALSE(gtk_window_is_active(Window));
      Way.Act();
      CameBack = PumpUntil([&] { return gtk_window_is_active(Window); }, 20);
      Dialog.SetModalResult(mrOk);
    });
    EXPECT_EQ(Dialog.ShowModal(), mrOk);
    EXPECT_TRUE(CameBack) << "the dialog did not come back with the focus";
  }
}

} // namespace

namespace {

// A form shown modally is a dialog: it belongs to the window that opened it
// and a window manager offers neither to minimize nor to maximize it, so it
// cannot leave the windows below it deaf to the user. A fixed size cannot be
// changed; the close box follows the system-menu icon.
TEST(TForm, ModalFormsAreDialogsTheWindowManagerCannotMinimize) {
  TForm Owner(Application);
  Owner.SetCaption("Owner");
  Owner.Show();
  PumpEvents();
  EXPECT_EQ(WindowManagerFunctions(Owner.Window()), "move resize minimize maximize close");
  struct TCase {
    const char* Name;
    TFormBorderStyle Style;
    TBorderIcons Icons;
    bool FixedSize;
    const char* Offered;
  };
  const TCase Cases[] = {
      {"sizeable, every icon", bsSizeable, biSystemMenu | biMinimize | biMaximize, false,
       "move resize close"},
      {"dialog border, system menu", bsDialog, biSystemMenu, false, "move resize close"},
      {"no title-bar buttons", bsSizeable, 0, false, "move resize"},
      {"fixed size", bsDialog, biSystemMenu, true, "move close"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TForm Dialog(Application);
    Dialog.SetBorderStyle(Case.Style);
    Dialog.SetBorderIcons(Case.Icons);
    if (Case.FixedSize) Dialog.SetConstraints(300, 200, 300, 200);
    TForm Inner(Application);
    std::string DialogOffers, InnerOffers;
    GtkWindow *DialogParent = nullptr, *InnerParent = nullptr;
    AnswerNextModal([&](GtkWindow* Window) {
      DialogOffers = WindowManagerFunctions(Window);
      DialogParent = gtk_window_get_transient_for(Window);
      Inner.ShowModal();
      Dialog.SetModalResult(mrOk);
    });
    AnswerNextModal([&](GtkWindow* Window) {
      InnerOffers = WindowManagerFunctions(Window);
      InnerParent = gtk_window_get_transient_for(Window);
      Inner.SetModalResult(mrOk);
    });
    EXPECT_EQ(Dialog.ShowModal(), mrOk);
    EXPECT_EQ(DialogOffers, Case.Offered);
    EXPECT_EQ(DialogParent, Owner.Window());
    EXPECT_EQ(InnerOffers, "move resize close");
    EXPECT_EQ(InnerParent, Dialog.Window());
  }
  // Shown without a modal loop, a form offers what its border gives it.
  TForm Plain(Application);
  Plain.Show();
  PumpEvents();
  EXPECT_EQ(WindowManagerFunctions(Plain.Window()), "move resize minimize maximize close");
  Plain.Hide();
  Plain.SetBorderStyle(bsDialog);
  Plain.Show();
  PumpEvents();
  EXPECT_EQ(WindowManagerFunctions(Plain.Window()), "move resize close");
}

} // namespace
