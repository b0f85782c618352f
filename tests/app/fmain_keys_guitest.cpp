// The main window's key bindings with real key presses: dispatch by focus
// context and panes, the read-only state, the keys shown on menu items as the
// focus moves, keypad keys and the refresh timer.

#include <vector>

#include "MainWindowTestSupport.h"
#include "toolkit/ActnList.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/Menus.h"
#include "toolkit/ToolBar.h"
#include "views/LVKeyBindings.h"
#include "views/classLVActionManagerMainForm.h"

namespace {

class MainWindowKeysTest : public MainWindowTest {
protected:
  static void Focus(TWinControl* Control) {
    Control->SetFocus();
    PumpEvents();
    ASSERT_EQ(Form().ActiveControl(), Control);
  }

  static void Press(uint16_t Key, TShiftState Shift) {
    ASSERT_TRUE(SendKey(Key, Shift));
    PumpEvents();
  }

  static TLVActionManagerMainForm& Manager() { return *Form().ShortcutManager; }

  // The manager's inputs set by hand, with the refresh timer off so that the
  // real focus does not overwrite them.
  static void SetInputs(TLVFocusContext Context, std::initializer_list<TLVPane> Panes,
                        bool Active = true) {
    Form().StopShortcutTimer();
    Manager().FocusContext = Context;
    Manager().VisiblePanes = 0;
    for (TLVPane Pane : Panes)
      Manager().AddVisiblePane(Pane);
    Manager().FormActive = Active;
  }

  // The form's action of that name (a test's way to name them in tables).
  static TAction* A(const std::string& Name) {
    TAction* Action = Form().ActionListMain->FindAction(Name);
    EXPECT_NE(Action, nullptr) << Name;
    return Action;
  }

  static std::string Key(const std::string& ActionName) {
    return ShortCutToText(A(ActionName)->ShortCut());
  }

  // The key text each named action shows ("" for none).
  static void ExpectKeys(std::initializer_list<std::pair<const char*, const char*>> Keys) {
    for (const auto& [ActionName, Text] : Keys)
      EXPECT_EQ(Key(ActionName), Text) << ActionName;
  }

  static std::string Children(TNode* Parent) {
    std::string Titles;
    for (TNode* Node = Parent->FirstChild; Node; Node = Node->NextSibling)
      Titles += (Titles.empty() ? "" : ",") + Node->Title;
    return Titles;
  }

  static int EditorFontSize() { return VLumivex->MainWindow->GetFontSize(); }
};

TEST_F(MainWindowKeysTest, CtrlTabGoesFromTheTreeToTheEditorAndBack) {
  Form().OpenDocument(MakeDocument("doc.znt"));
  Focus(Form().VTree);

  Press(VK_TAB, ssCtrl);
  EXPECT_EQ(Form().ActiveControl(), Form().MemoArticle);
  Press(VK_TAB, ssCtrl);
  EXPECT_EQ(Form().ActiveControl(), Form().VTree);
}

TEST_F(MainWindowKeysTest, FocusContextAndPanesFollowTheControlsAndTheViewMode) {
  Form().OpenDocument(MakeDocument("doc.znt"));
  TEdit Other(nullptr);
  Other.SetParent(FormMain);
  Other.SetBounds(0, 0, 100, 24);
  Other.Show();

  struct TCase {
    TWinControl* Focused;
    TLVFocusContext Context;
  };
  for (const TCase& Case :
       {TCase{Form().VTree, fcTree}, TCase{Form().MemoArticle, fcEditor}, TCase{&Other, fcNone}}) {
    Focus(Case.Focused);
    Form().UpdateShortcutContext();
    EXPECT_EQ(Manager().FocusContext, Case.Context) << Case.Focused->Name;
    EXPECT_TRUE(Manager().FormActive);
  }

  struct TViewCase {
    TAction* TFormMain::*Mode;
    TLVSet Panes;
  };
  for (const TViewCase& Case :
       {TViewCase{&TFormMain::ActionShowTree, LVSet({paTree})},
        TViewCase{&TFormMain::ActionShowArticle, LVSet({paArticle})},
        TViewCase{&TFormMain::ActionShowTreeAndArticle, LVSet({paArticle, paTree})}}) {
    (Form().*Case.Mode)->Execute();
    PumpEvents();
    Form().UpdateShortcutContext();
    EXPECT_EQ(Manager().VisiblePanes, Case.Panes) << (Form().*Case.Mode)->Name;
  }

  // A bar counts by its own visibility flag.
  Form().PanelTreeSearch->Show();
  Form().UpdateVisiblePanes();
  EXPECT_EQ(Manager().VisiblePanes, LVSet({paArticle, paTree, paTreeSearchBar}));
}

TEST_F(MainWindowKeysTest, CtrlTabNeedsTheOtherPaneShown) {
  Form().OpenDocument(MakeDocument("doc.znt"));

  Form().ActionShowTree->Execute();
  Focus(Form().VTree);
  Form().UpdateShortcutContext();
  EXPECT_FALSE(Manager().HandleKey(VK_TAB, ssCtrl));

  Form().ActionShowArticle->Execute();
  Focus(Form().MemoArticle);
  Form().UpdateShortcutContext();
  EXPECT_FALSE(Manager().HandleKey(VK_TAB, ssCtrl));

  Form().ActionShowTreeAndArticle->Execute();
  Focus(Form().MemoArticle);
  Press(VK_TAB, ssCtrl);
  EXPECT_EQ(Form().ActiveControl(), Form().VTree);
}

TEST_F(MainWindowKeysTest, CtrlSSavesAWritableDocumentAndClosesAReadOnlyOne) {
  const std::string Writable = MakeDocument("writable.znt");
  Form().OpenDocument(Writable);
  EXPECT_TRUE(Form().ActionFileSave->Enabled());
  TypeIntoArticle("!");
  Press('S', ssCtrl);
  EXPECT_FALSE(Modified());
  EXPECT_NE(FileText(Writable).find("root line 2!"), std::string::npos);
  EXPECT_TRUE(Database().HasFileName());

  const std::string ReadOnly = MakeDocument("readonly.znt");
  chmod(ReadOnly.c_str(), 0444);
  AnswerNextModal("OK");
  Form().OpenDocument(ReadOnly);
  ASSERT_TRUE(Database().ReadOnly);
  EXPECT_FALSE(Form().ActionFileSave->Enabled());
  EXPECT_EQ(Form().ActionFileSave->ShortCut(), 0);
  EXPECT_TRUE(Form().ActionFileClose->Enabled());
  Focus(Form().VTree);
  Press('S', ssCtrl);
  EXPECT_FALSE(Database().HasFileName());
  EXPECT_EQ(FileText(ReadOnly), FileText(MakeDocument("same.znt")));

  // A writable document switches the bindings and their actions on again.
  Form().OpenDocument(Writable);
  EXPECT_TRUE(Form().ActionFileSave->Enabled());
  EXPECT_EQ(KeyTextOf(Form().MenuFileSave), "Ctrl+S");
}

TEST_F(MainWindowKeysTest, ShownKeysMoveWithTheFocusOnRefresh) {
  Form().OpenDocument(MakeDocument("doc.znt"));
  const std::string PastePadded = "Paste" + std::string(41, ' ') + "Ctrl+V";

  Focus(Form().VTree);
  Form().RefreshShortcutDisplay();
  EXPECT_EQ(KeyTextOf(Form().MenuDeleteNode), "Del");
  EXPECT_EQ(Form().ActionEditPaste->Caption(), "Paste");
  EXPECT_EQ(Form().ActionEditPaste->Hint(), "Paste");

  Focus(Form().MemoArticle);
  Form().RefreshShortcutDisplay();
  EXPECT_EQ(KeyTextOf(Form().MenuDeleteNode), "");
  EXPECT_EQ(Form().ActionEditPaste->Caption(), PastePadded);
  EXPECT_EQ(Form().ActionEditPaste->Hint(), "Paste  (Ctrl+V)");
  EXPECT_EQ(Form().Menu(), Form().MainMenu);

  // A second refresh with the focus unchanged changes nothing.
  EXPECT_FALSE(Manager().ShowHideKBShortcuts());
}

TEST_F(MainWindowKeysTest, TheTimerBringsTheKeysInLineWithTheFocus) {
  Form().OpenDocument(MakeDocument("doc.znt"));
  ASSERT_TRUE(Form().TimerShowHideKeyboardShortcuts->Enabled());

  Focus(Form().MemoArticle);
  EXPECT_TRUE(PumpUntil([] { return KeyTextOf(Form().MenuDeleteNode).empty(); }));
  Focus(Form().VTree);
  EXPECT_TRUE(PumpUntil([] { return KeyTextOf(Form().MenuDeleteNode) == "Del"; }));
  EXPECT_TRUE(Form().TimerShowHideKeyboardShortcuts->Enabled());
}

// Right-clicks the editor as a user does and waits for its pop-up menu.
void OpenPopupOf(TMemo& Memo, TPopupMenu& Popup) {
  ASSERT_TRUE(ClickAt(Memo.InnerWidget(), gtk_widget_get_window(Memo.InnerWidget()), 10, 10, 3));
  PumpEvents();
  ASSERT_TRUE(gtk_widget_get_visible(Popup.Handle()));
}

// The item of Menu with this action.
TMenuItem* ItemOf(TPopupMenu& Menu, TAction* Action) {
  TMenuItem* Items = Menu.Items();
  for (int I = 0; I < Items->Count(); ++I)
    if (Items->Items(I)->Action() == Action) return Items->Items(I);
  ADD_FAILURE() << "no item for " << Action->Name;
  return nullptr;
}

// What an item shows: its caption (which holds the key of a display-only
// binding) and its key text.
std::string ShownText(TMenuItem* Item) {
  GtkWidget* Box = gtk_bin_get_child(GTK_BIN(Item->Handle()));
  GList* Children = gtk_container_get_children(GTK_CONTAINER(Box));
  std::string Text = gtk_label_get_text(GTK_LABEL(g_list_nth_data(Children, 0)));
  g_list_free(Children);
  const std::string Key = KeyTextOf(Item);
  return Key.empty() ? Text : Text + " | " + Key;
}

// An open pop-up menu shows the keys of its items as the menu bar does, also
// after the refresh timer ran while it was open: the menu takes the keyboard,
// yet the window that opened it stays the one the user works in.
TEST_F(MainWindowKeysTest, AnOpenPopupMenuShowsTheKeysOfItsItems) {
  Form().OpenDocument(MakeDocument("doc.znt"));
  Focus(Form().MemoArticle);
  Form().RefreshShortcutDisplay();
  TPopupMenu& Popup = *Form().PopupArticle;
  OpenPopupOf(*Form().MemoArticle, Popup);
  ASSERT_TRUE(TickTimer(*Form().TimerShowHideKeyboardShortcuts));
  PumpEvents();
  EXPECT_EQ(Application->ActiveForm(), &Form());
  // The editor's own keys stand in the captions, lined up with blanks.
  const std::pair<TAction*, std::string> Shown[] = {
      {Form().ActionEditCut, "Cut" + std::string(45, ' ') + "Ctrl+X"},
      {Form().ActionEditPaste, "Paste" + std::string(41, ' ') + "Ctrl+V"},
      {Form().ActionFollowHyperlink, "Follow Hyperlink | Ctrl+H"},
      {Form().ActionNewWindow, "New Window | Shift+Ctrl+W"},
  };
  for (const auto& [Action, Text] : Shown)
    EXPECT_EQ(ShownText(ItemOf(Popup, Action)), Text);
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(Popup.Handle()));
  PumpEvents();
  EXPECT_TRUE(Form().Active());
}

// The keys shown change with the focus, and the menu bar stays in place,
// window and all: a bar taken out and put back would miss the click that
// activated the window on its way to the bar.
TEST_F(MainWindowKeysTest, ChangedKeysLeaveTheMenuBarInPlace) {
  Form().OpenDocument(MakeDocument("doc.znt"));
  Focus(Form().VTree);
  ASSERT_TRUE(TickTimer(*Form().TimerShowHideKeyboardShortcuts));
  ASSERT_EQ(KeyTextOf(Form().MenuDeleteNode), "Del");
  GtkWidget* Bar = Form().MainMenu->Handle();
  int Unrealized = 0;
  const gulong Watch = g_signal_connect(
      Bar, "unrealize",
      G_CALLBACK(+[](GtkWidget*, gpointer Count) { ++*static_cast<int*>(Count); }), &Unrealized);
  Focus(Form().MemoArticle);
  ASSERT_TRUE(TickTimer(*Form().TimerShowHideKeyboardShortcuts));
  EXPECT_EQ(KeyTextOf(Form().MenuDeleteNode), "");
  EXPECT_EQ(Form().ActionEditCut->Caption(), "Cut" + std::string(45, ' ') + "Ctrl+X");
  EXPECT_EQ(Unrealized, 0);
  EXPECT_EQ(gtk_widget_get_toplevel(Bar), Form().Widget());
  EXPECT_TRUE(gtk_widget_get_mapped(Bar));
  g_signal_handler_disconnect(Bar, Watch);
}

// A right click in the article or in the tree gives it the focus before
// its pop-up menu opens, as a left click would: the menu shows the keys that
// work there, and its commands act there.
TEST_F(MainWindowKeysTest, ARightClickGivesTheFocusBeforeThePopupMenuOpens) {
  Form().OpenDocument(MakeDocument("doc.znt"));
  TMemo& Memo = *Form().MemoArticle;
  TTreeView& Tree = *Form().VTree;
  GdkWindow* Rows = gtk_tree_view_get_bin_window(Tree.View());
  struct TCase {
    const char* Name;
    TWinControl* FocusedBefore;
    TWinControl* Clicked;
    std::function<bool()> RightClick;
    TPopupMenu* Popup;
    std::vector<std::pair<TAction*, std::string>> Shown;
  } Cases[] = {
      {"article",
       &Tree,
       &Memo,
       [&] {
         return ClickAt(Memo.InnerWidget(), gtk_widget_get_window(Memo.InnerWidget()), 10, 10, 3);
       },
       Form().PopupArticle,
       {{Form().ActionEditCut, "Cut" + std::string(45, ' ') + "Ctrl+X"},
        {Form().ActionEditSelectAll, "Select All" + std::string(33, ' ') + "Ctrl+A"},
        {Form().ActionShowArticleSearch, "Search Article | Ctrl+F"}}},
      {"tree",
       &Memo,
       &Tree,
       [&] { return ClickAt(GTK_WIDGET(Tree.View()), Rows, 10, 5, 3); },
       Form().PopupTree,
       {{Form().ActionDeleteNode, "Delete Node | Del"}}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Focus(Case.FocusedBefore);
    Form().RefreshShortcutDisplay();
    ASSERT_TRUE(Case.RightClick());
    PumpEvents();
    ASSERT_TRUE(gtk_widget_get_visible(Case.Popup->Handle()));
    // The menu holds the keyboard while it is open; the control keeps the
    // focus of the window.
    EXPECT_EQ(Form().ActiveControl(), Case.Clicked);
    for (const auto& [Action, Text] : Case.Shown)
      EXPECT_EQ(ShownText(ItemOf(*Case.Popup, Action)), Text);
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(Case.Popup->Handle()));
    PumpEvents();
  }
}

TEST_F(MainWindowKeysTest, TheTimerStaysOffOnceClosingWasAccepted) {
  Form().OpenDocument(MakeDocument("doc.znt"));
  Focus(Form().MemoArticle);
  Form().Closing = true;
  ASSERT_TRUE(TickTimer(*Form().TimerShowHideKeyboardShortcuts));
  EXPECT_FALSE(Form().TimerShowHideKeyboardShortcuts->Enabled());
  // Nor does a refresh change anything then.
  Form().RefreshShortcutDisplay();
  EXPECT_EQ(KeyTextOf(Form().MenuDeleteNode), "Del");
  Form().Closing = false;
}

TEST_F(MainWindowKeysTest, WhileAnotherFormIsActiveKeysDoNothingAndShowNothing) {
  Form().OpenDocument(MakeDocument("doc.znt"));
  Focus(Form().VTree);
  Form().RefreshShortcutDisplay();
  ASSERT_EQ(KeyTextOf(Form().MenuFileSave), "Ctrl+S");

  TForm Other(Application);
  Other.Show();
  PumpEvents();
  ASSERT_EQ(Application->ActiveForm(), &Other);
  // A key that still reaches the main window is consumed without effect.
  ASSERT_TRUE(SendKeyTo(Form().Window(), VK_TAB, ssCtrl));
  PumpEvents();
  EXPECT_EQ(Form().ActiveControl(), Form().VTree);
  ASSERT_TRUE(SendKeyTo(Form().Window(), VK_INSERT, 0));
  PumpEvents();
  EXPECT_EQ(Children(Root()), "A,B");

  Form().RefreshShortcutDisplay();
  EXPECT_FALSE(Manager().FormActive);
  EXPECT_EQ(KeyTextOf(Form().MenuFileSave), "");
  EXPECT_EQ(KeyTextOf(Form().MenuFocusArticle), "");
}

TEST_F(MainWindowKeysTest, KeypadKeysMatchOnlyWithTheirExactModifiers) {
  Form().OpenDocument(MakeDocument("doc.znt"));
  Focus(Form().MemoArticle);
  const int Size = EditorFontSize();

  Press(VK_ADD, ssCtrl | ssShift);
  EXPECT_EQ(EditorFontSize(), Size);
  Press(VK_ADD, ssCtrl);
  EXPECT_EQ(EditorFontSize(), Size + 1);
  Press(VK_SUBTRACT, ssCtrl);
  EXPECT_EQ(EditorFontSize(), Size);
}

// The window as the program creates it registers every row of its table,
// each bound to the form's action and command.
TEST_F(MainWindowKeysTest, CreationRegistersTheWholeTable) {
  const std::vector<TLVKeyRow<TFormMain>>& Rows = MainFormKeyRows();
  ASSERT_EQ(Rows.size(), 76u);
  ASSERT_EQ(Manager().Actions->Count(), 76);
  for (int I = 0; I < 76; ++I) {
    const TLVKeyRow<TFormMain>& Row = Rows[I];
    const TLVAction& Binding = *Manager().Actions->Items(I);
    SCOPED_TRACE("row " + std::to_string(I + 1));
    EXPECT_EQ(Binding.ID, Row.ID);
    EXPECT_EQ(Binding.Shortcut.Key, Row.Key);
    EXPECT_EQ(Binding.Shortcut.Shift, Row.Shift);
    if (Row.Action) {
      ASSERT_NE(Form().*Row.Action, nullptr);
      EXPECT_EQ(Binding.Action, Form().*Row.Action);
    } else {
      EXPECT_EQ(Binding.Action, nullptr);
    }
    EXPECT_EQ(static_cast<bool>(Binding.Handler), Row.Command != nullptr);
    EXPECT_TRUE(Binding.Handler || Binding.Action) << "a row that runs nothing";
    EXPECT_EQ(Binding.Switchable, Row.Switchable != swNever);
    EXPECT_EQ(Binding.EditsArticle, Row.Switchable == swArticle);
    EXPECT_EQ(Binding.DisplayOnly, Row.Caption != nullptr);
  }
  EXPECT_EQ(Manager().Actions->Items(0)->ID, 60);
  EXPECT_EQ(Manager().Actions->FindByID(20)->Caption, "Paste");
  EXPECT_TRUE(Manager().Actions->FindByID(67)->Switchable);
  EXPECT_FALSE(Manager().Actions->FindByID(68)->Switchable);
  // The form's own keys.
  ExpectKeys({{"ActionCopyNodeHyperlinkAddress", "Shift+Ctrl+H"},
              {"ActionArticleReplace_SkipNext", "Shift+Ctrl+Right"},
              {"ActionArticleReplace_SkipPrevious", "Shift+Ctrl+Left"}});
  EXPECT_EQ(ShortCutToText(Form().MenuExit->ShortCut()), "Alt+F4");
}

// Without the timer: opening a document and activating the window bring the
// menus' key texts in line with the focus.
TEST_F(MainWindowKeysTest, OpeningAndActivationShowTheKeysOfTheFocus) {
  Form().StopShortcutTimer();
  Form().OpenDocument(MakeDocument("doc.znt"));
  ASSERT_EQ(Form().ActiveControl(), Form().VTree);
  EXPECT_EQ(Key("ActionShowTreeSearch"), "Ctrl+F");
  EXPECT_EQ(KeyTextOf(Form().MenuShowArticleSearch), "Shift+F12");

  TForm Other(Application);
  Other.Show();
  PumpEvents();
  Form().MemoArticle->SetFocus();
  Form().BringToFront();
  PumpEvents();
  ASSERT_EQ(Application->ActiveForm(), FormMain);
  ASSERT_EQ(Form().ActiveControl(), Form().MemoArticle);
  EXPECT_EQ(Key("ActionShowTreeSearch"), "Shift+F11");
  EXPECT_EQ(KeyTextOf(Form().MenuShowArticleSearch), "Ctrl+F");
  EXPECT_FALSE(Form().TimerShowHideKeyboardShortcuts->Enabled());
}

// Every place that runs a switchable command (its action, menu items, pop-up
// items, tool buttons) is off on a read-only document and on again on a
// writable one; with no document open Save stays off.
TEST_F(MainWindowKeysTest, AReadOnlyDocumentSwitchesItsCommandsOffEverywhere) {
  std::vector<TAction*> Switchable;
  for (const TLVKeyRow<TFormMain>& Row : MainFormKeyRows())
    if (Row.Switchable != swNever && Row.Action) Switchable.push_back(Form().*Row.Action);
  // Whether Action and every menu item and tool button showing it are on.
  auto EnabledEverywhere = [](TAction* Action) {
    bool Enabled = Action->Enabled();
    for (TComponent* Component : Form().Components()) {
      GtkWidget* Widget = nullptr;
      if (auto* Item = dynamic_cast<TMenuItem*>(Component); Item && Item->Action() == Action)
        Widget = Item->Handle();
      if (auto* Button = dynamic_cast<TToolButton*>(Component);
          Button && Button->Action() == Action)
        Widget = Button->Widget();
      if (Widget && gtk_widget_get_sensitive(Widget) != Enabled) ADD_FAILURE() << Action->Name;
    }
    return Enabled;
  };

  const std::string ReadOnly = MakeDocument("readonly.znt");
  chmod(ReadOnly.c_str(), 0444);
  AnswerNextModal("OK");
  Form().OpenDocument(ReadOnly);
  ASSERT_TRUE(Database().ReadOnly);
  for (TAction* Action : Switchable)
    EXPECT_FALSE(EnabledEverywhere(Action)) << Action->Name;
  EXPECT_TRUE(EnabledEverywhere(Form().ActionEditCopy));
  EXPECT_TRUE(EnabledEverywhere(Form().ActionFileClose));

  Form().OpenDocument(MakeDocument("writable.znt"));
  for (TAction* Action : Switchable)
    EXPECT_TRUE(EnabledEverywhere(Action)) << Action->Name;

  Form().CloseDocumentCommand();
  EXPECT_FALSE(EnabledEverywhere(Form().ActionFileSave));
  EXPECT_FALSE(Form().MenuFileSave->Enabled());
}

// ---- The shortcut display of the main window's table --------------------------------
// The manager's inputs are set by hand here; the keys shown follow them.

class MainWindowDisplayTest : public MainWindowKeysTest {
protected:
  void SetUp() override {
    MainWindowKeysTest::SetUp();
    Form().OpenDocument(MakeDocument("doc.znt"));
    SetInputs(fcTree, {paArticle, paTree});
    Manager().RefreshAllShortcuts();
  }
};

TEST_F(MainWindowDisplayTest, RefreshShowsTheTreeFocusDisplay) {
  EXPECT_FALSE(Manager().ForceAll);
  EXPECT_TRUE(Manager().TreeGroupShown);
  EXPECT_TRUE(Manager().AllShown);
  ExpectKeys({{"ActionNodeMoveUp", "Shift+Up"},
              {"ActionInsertNodeBefore", "Shift+Ctrl+Ins"},
              {"ActionShowTreeSearch", "Ctrl+F"},
              {"ActionShowArticleSearch", "Shift+F12"},
              {"ActionFormatToUppercase", "Shift+Ctrl+U"},
              {"ActionFormatRemoveSpacesAndReturns", ""},
              {"ActionMinimizeToTray", "Ctrl+M"},
              {"ActionNewWindow", "Shift+Ctrl+W"},
              {"ActionZoomIn", ""}});
  EXPECT_EQ(A("ActionZoomIn")->ShortCut(), scCtrl | VK_ADD);
  EXPECT_EQ(Key("ActionFileClose"), "") << "the Close binding's key is never shown";
  EXPECT_EQ(Key("ActionArticleReplace_SkipNext"), "Shift+Ctrl+Right");
  EXPECT_EQ(A("ActionEditPaste")->Caption(), "Paste");
  EXPECT_EQ(A("ActionEditPaste")->Hint(), "Paste");
  // A second refresh with nothing changed reports no change.
  EXPECT_FALSE(Manager().ShowHideKBShortcuts());
}

TEST_F(MainWindowDisplayTest, SharedKeysMoveWithTheFocus) {
  SetInputs(fcEditor, {paArticle, paTree});
  EXPECT_TRUE(Manager().ShowHideKBShortcuts());
  ExpectKeys({{"ActionNodeMoveUp", ""},
              {"ActionDeleteNode", ""},
              {"ActionShowTreeSearch", "Shift+F11"},
              {"ActionShowArticleSearch", "Ctrl+F"},
              {"ActionFormatToUppercase", "Shift+Ctrl+U"},
              {"ActionFormatRemoveSpacesAndReturns", "Shift+Ctrl+2"},
              {"ActionShowArticleReplace", "Ctrl+R"},
              {"ActionArticleReplace_SkipNext", "Shift+Ctrl+Right"}});
  // The display-only captions line their key texts up in the menus.
  struct Decoration {
    const char* Action;
    const char* Caption;
    int Blanks;
    const char* Key;
  };
  const Decoration Decorations[] = {
      {"ActionEditPaste", "Paste", 41, "Ctrl+V"},
      {"ActionEditCut", "Cut", 45, "Ctrl+X"},
      {"ActionEditCopy", "Copy", 42, "Ctrl+C"},
      {"ActionEditDelete", "Delete", 39, "Del"},
      {"ActionEditSelectAll", "Select All", 33, "Ctrl+A"},
  };
  for (const Decoration& D : Decorations) {
    EXPECT_EQ(A(D.Action)->Caption(), D.Caption + std::string(D.Blanks, ' ') + D.Key);
    EXPECT_EQ(A(D.Action)->Hint(), D.Caption + std::string("  (") + D.Key + ")");
    EXPECT_EQ(A(D.Action)->ShortCut(), 0) << "display only";
  }
  EXPECT_FALSE(Manager().ShowHideKBShortcuts());

  // Back to the tree: every key returns to where it was.
  SetInputs(fcTree, {paArticle, paTree});
  EXPECT_TRUE(Manager().ShowHideKBShortcuts());
  ExpectKeys({{"ActionNodeMoveUp", "Shift+Up"},
              {"ActionShowTreeSearch", "Ctrl+F"},
              {"ActionShowArticleSearch", "Shift+F12"},
              {"ActionFormatToUppercase", "Shift+Ctrl+U"},
              {"ActionFormatRemoveSpacesAndReturns", ""}});
  EXPECT_EQ(A("ActionEditPaste")->Caption(), "Paste");

  // Neither a text control nor the tree: both bars show their second keys.
  SetInputs(fcNone, {paArticle, paTree});
  EXPECT_TRUE(Manager().ShowHideKBShortcuts());
  ExpectKeys({{"ActionShowTreeSearch", "Shift+F11"},
              {"ActionShowArticleSearch", "Shift+F12"},
              {"ActionFormatToUppercase", ""}});
}

TEST_F(MainWindowDisplayTest, SearchEditGroupsShowTheirEscapeKeys) {
  SetInputs(fcTreeSearchEdit, {paArticle, paTree, paTreeSearchBar});
  EXPECT_TRUE(Manager().ShowHideKBShortcuts());
  ExpectKeys({{"ActionTreeSearch", "Enter"}, {"ActionHideTreeSearch", "Esc"}});
  SetInputs(fcArticleSearchEdit, {paArticle, paTree, paArticleSearchBar});
  Manager().ShowHideKBShortcuts();
  ExpectKeys({{"ActionHideTreeSearch", ""}, {"ActionHideArticleSearch", "Esc"}});
  EXPECT_EQ(Key("ActionShowArticleSearch"), "Ctrl+F") << "the search edit is a text control";
  SetInputs(fcReplaceEdit, {paArticle, paTree, paReplaceBar});
  Manager().ShowHideKBShortcuts();
  ExpectKeys({{"ActionHideArticleSearch", ""},
              {"ActionHideArticleReplace", "Esc"},
              {"ActionArticleReplace_Next", "F3"},
              {"ActionArticleReplace_Previous", "Shift+F3"}});
}

TEST_F(MainWindowDisplayTest, FindKeysFollowTheSearchBarsEvenWhenInactive) {
  SetInputs(fcNone, {paArticle, paTree, paArticleSearchBar}, false);
  EXPECT_TRUE(Manager().ShowHideKBShortcuts());
  ExpectKeys({{"ActionArticleFindNext", "F3"}, {"ActionArticleFindPrevious", "Shift+F3"}});
  SetInputs(fcNone, {paArticle, paTree, paTreeSearchBar}, false);
  Manager().ShowHideKBShortcuts();
  ExpectKeys({{"ActionArticleFindNext", ""},
              {"ActionSearchTree_ArticleFindNext", "F3"},
              {"ActionSearchTree_ArticleFindPrevious", "Shift+F3"}});
}

TEST_F(MainWindowDisplayTest, InactiveWindowHidesItsGroupsButNotMinimizeToTray) {
  SetInputs(fcTree, {paArticle, paTree}, false);
  EXPECT_TRUE(Manager().ShowHideKBShortcuts());
  EXPECT_FALSE(Manager().AllShown);
  EXPECT_FALSE(Manager().TreeGroupShown);
  for (const char* Name :
       {"ActionFileNew", "ActionFileSave", "ActionNodeMoveUp", "ActionShowTreeSearch",
        "ActionShowArticleSearch", "ActionZoomIn", "ActionNavigateDown", "ActionNewWindow"})
    EXPECT_EQ(A(Name)->ShortCut(), 0) << Name;
  EXPECT_EQ(Key("ActionMinimizeToTray"), "Ctrl+M");
  SetInputs(fcTree, {paArticle, paTree}, true);
  EXPECT_TRUE(Manager().ShowHideKBShortcuts());
  ExpectKeys({{"ActionFileNew", "Ctrl+N"}, {"ActionShowTreeSearch", "Ctrl+F"}});
}

TEST_F(MainWindowDisplayTest, SwitchableBindingsFollowTheReadOnlyState) {
  Manager().DisableShortcuts();
  EXPECT_FALSE(A("ActionFileSave")->Enabled());
  EXPECT_FALSE(A("ActionEditPaste")->Enabled());
  EXPECT_TRUE(A("ActionEditCopy")->Enabled());
  EXPECT_TRUE(A("ActionFileClose")->Enabled());

  // A disabled binding never shows its key; right after the read-only change
  // the display is the one for focus in the tree.
  Manager().RefreshAllShortcuts();
  ExpectKeys({{"ActionFileSave", ""}, {"ActionNodeMoveUp", ""}, {"ActionFileNew", "Ctrl+N"}});
  SetInputs(fcEditor, {paArticle, paTree});
  Manager().ShowHideKBShortcuts();
  EXPECT_EQ(A("ActionEditPaste")->Caption(), "Paste");
  EXPECT_EQ(A("ActionEditCopy")->Caption(), "Copy" + std::string(42, ' ') + "Ctrl+C");

  Manager().EnableShortcuts();
  Manager().RefreshAllShortcuts();
  EXPECT_TRUE(A("ActionFileSave")->Enabled());
  EXPECT_EQ(Key("ActionFileSave"), "Ctrl+S");
}

} // namespace
