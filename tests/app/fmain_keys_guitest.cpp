// The main window's key bindings with real key presses: dispatch by focus
// context and panes, the read-only state, the keys shown on menu items as the
// focus moves, keypad keys and the refresh timer.

#include <chrono>
#include <functional>
#include <vector>

#include "MainWindowTestSupport.h"
#include "toolkit/ActnList.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/Menus.h"
#include "views/LVKeyBindings.h"
#include "views/classLVActionManagerMainForm.h"

namespace {

constexpr TLVSet Any = 0;

// The shortcut text shown at the right of a menu item.
std::string KeyTextOf(TMenuItem* Item) {
  GtkWidget* Box = gtk_bin_get_child(GTK_BIN(Item->Handle()));
  GList* Children = gtk_container_get_children(GTK_CONTAINER(Box));
  GtkWidget* Label = GTK_WIDGET(g_list_nth_data(Children, 1));
  g_list_free(Children);
  return gtk_widget_get_visible(Label) ? gtk_label_get_text(GTK_LABEL(Label)) : "";
}

// Runs the event loop until Done holds or a second has passed.
bool PumpUntil(const std::function<bool()>& Done) {
  const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!Done() && std::chrono::steady_clock::now() < End) {
    g_usleep(10000);
    PumpEvents();
  }
  return Done();
}

class MainWindowKeysTest : public MainWindowTest {
protected:
  // The rows of the main window's table whose action and handler the form
  // has: the whole table once every command is in the form.
  static std::vector<TLVKeyBinding> ResolvableRows() {
    std::vector<TLVKeyBinding> Rows;
    for (const TLVKeyBinding& Row : MainFormKeyBindings()) {
      if (Row.ActionName && !Form().ActionNamed(Row.ActionName)) continue;
      if (Row.HandlerName && !Form().HandlerNamed(Row.HandlerName)) continue;
      Rows.push_back(Row);
    }
    return Rows;
  }

  // Registers Rows as the window's bindings, as the creation of the window
  // does with its table.
  static void Register(const std::vector<TLVKeyBinding>& Rows) {
    Form().RegisterShortcutTable(Rows);
    Form().ApplyReadOnlyState();
  }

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
};

TEST_F(MainWindowKeysTest, CtrlTabGoesFromTheTreeToTheEditorAndBack) {
  Register(ResolvableRows());
  Form().OpenDocument(MakeDocument("doc.znt"));
  Focus(Form().VTree);

  Press(VK_TAB, ssCtrl);
  EXPECT_EQ(Form().ActiveControl(), Form().MemoArticle);
  Press(VK_TAB, ssCtrl);
  EXPECT_EQ(Form().ActiveControl(), Form().VTree);
}

TEST_F(MainWindowKeysTest, FocusContextAndPanesFollowTheControlsAndTheViewMode) {
  Register(ResolvableRows());
  Form().OpenDocument(MakeDocument("doc.znt"));
  TEdit Other(nullptr);
  Other.SetParent(FormMain);
  Other.SetBounds(0, 0, 100, 24);
  Other.Show();

  struct TCase {
    TWinControl* Focused;
    int32_t Context;
  };
  for (const TCase& Case :
       {TCase{Form().VTree, 2}, TCase{Form().MemoArticle, 1}, TCase{&Other, 0}}) {
    Focus(Case.Focused);
    Form().UpdateShortcutContext();
    EXPECT_EQ(Manager().FocusContext, Case.Context) << Case.Focused->Name;
    EXPECT_TRUE(Manager().FormActive);
  }

  struct TViewCase {
    TAction* TFormMain::*Mode;
    TLVSet Panes;
  };
  for (const TViewCase& Case : {TViewCase{&TFormMain::ActionShowTree, LVSet({2})},
                                TViewCase{&TFormMain::ActionShowArticle, LVSet({1})},
                                TViewCase{&TFormMain::ActionShowTreeAndArticle, LVSet({1, 2})}}) {
    (Form().*Case.Mode)->Execute();
    PumpEvents();
    Form().UpdateShortcutContext();
    EXPECT_EQ(Manager().VisiblePanes, Case.Panes) << (Form().*Case.Mode)->Name;
  }

  // A bar counts by its own visibility flag.
  Form().PanelTreeSearch->Show();
  Form().UpdateVisiblePanes();
  EXPECT_EQ(Manager().VisiblePanes, LVSet({1, 2, 5}));
}

TEST_F(MainWindowKeysTest, CtrlTabNeedsTheOtherPaneShown) {
  Register(ResolvableRows());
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
  Register(ResolvableRows());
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

// Bindings of the tree group and of the text-control group on actions the
// form has, to watch the display follow the focus.
std::vector<TLVKeyBinding> DisplayRows() {
  constexpr int32_t TreeGroupID = 10, TextGroupID = 20;
  return {
      {TreeGroupID, VK_F1 + 1, 0, LVSet({2}), 0, 0, "ActionFileClose", nullptr, false, nullptr, 0},
      {TextGroupID, 'V', ssCtrl, LVSet({1}), 0, 0, "ActionFileSaveAs", nullptr, false, "Paste", 41},
  };
}

TEST_F(MainWindowKeysTest, ShownKeysMoveWithTheFocusOnRefresh) {
  Register(DisplayRows());
  Form().OpenDocument(MakeDocument("doc.znt"));
  const std::string PastePadded = "Paste" + std::string(41, ' ') + "Ctrl+V";

  Focus(Form().VTree);
  Form().RefreshShortcutDisplay();
  EXPECT_EQ(KeyTextOf(Form().MenuFileClose), "F2");
  EXPECT_EQ(Form().ActionFileSaveAs->Caption(), "Paste");
  EXPECT_EQ(Form().ActionFileSaveAs->Hint(), "Paste");

  Focus(Form().MemoArticle);
  Form().RefreshShortcutDisplay();
  EXPECT_EQ(KeyTextOf(Form().MenuFileClose), "");
  EXPECT_EQ(Form().ActionFileSaveAs->Caption(), PastePadded);
  EXPECT_EQ(Form().ActionFileSaveAs->Hint(), "Paste  (Ctrl+V)");
  EXPECT_EQ(Form().Menu(), Form().MainMenu);

  // A second refresh with the focus unchanged changes nothing.
  EXPECT_FALSE(Manager().ShowHideKBShortcuts());
}

TEST_F(MainWindowKeysTest, TheTimerBringsTheKeysInLineWithTheFocus) {
  Register(DisplayRows());
  Form().OpenDocument(MakeDocument("doc.znt"));
  ASSERT_TRUE(Form().TimerShowHideKeyboardShortcuts->Enabled());

  Focus(Form().MemoArticle);
  EXPECT_TRUE(PumpUntil([] { return KeyTextOf(Form().MenuFileClose).empty(); }));
  Focus(Form().VTree);
  EXPECT_TRUE(PumpUntil([] { return KeyTextOf(Form().MenuFileClose) == "F2"; }));
  EXPECT_TRUE(Form().TimerShowHideKeyboardShortcuts->Enabled());
}

TEST_F(MainWindowKeysTest, TheTimerStaysOffOnceClosingWasAccepted) {
  Register(DisplayRows());
  Focus(Form().MemoArticle);
  Form().Closing = true;
  Form().TimerShowHideKeyboardShortcutsTimer(Form().TimerShowHideKeyboardShortcuts);
  EXPECT_FALSE(Form().TimerShowHideKeyboardShortcuts->Enabled());
  // Nor does a refresh change anything then.
  Form().RefreshShortcutDisplay();
  EXPECT_EQ(KeyTextOf(Form().MenuFileClose), "F2");
  Form().Closing = false;
}

TEST_F(MainWindowKeysTest, WhileAnotherFormIsActiveKeysDoNothingAndShowNothing) {
  Register(ResolvableRows());
  Form().OpenDocument(MakeDocument("doc.znt"));
  Focus(Form().VTree);
  Form().RefreshShortcutDisplay();
  ASSERT_EQ(KeyTextOf(Form().MenuFileSave), "Ctrl+S");

  TForm Other(Application);
  Other.Show();
  PumpEvents();
  ASSERT_EQ(Application->ActiveForm(), &Other);
  uint16_t Key = VK_TAB;
  Form().FormKeyDown(FormMain, Key, ssCtrl);
  EXPECT_EQ(Key, 0);
  EXPECT_EQ(Form().ActiveControl(), Form().VTree);

  Form().RefreshShortcutDisplay();
  EXPECT_FALSE(Manager().FormActive);
  EXPECT_EQ(KeyTextOf(Form().MenuFileSave), "");
  EXPECT_EQ(KeyTextOf(Form().MenuFocusArticle), "");
}

TEST_F(MainWindowKeysTest, KeypadKeysMatchOnlyWithTheirExactModifiers) {
  Register({
      {0, VK_ADD, ssCtrl, Any, 0, 0, nullptr, "FocusTree", false, nullptr, 0},
      {0, VK_SUBTRACT, ssCtrl, Any, 0, 0, nullptr, "FocusArticle", false, nullptr, 0},
  });
  Form().OpenDocument(MakeDocument("doc.znt"));
  Focus(Form().MemoArticle);

  Press(VK_ADD, ssCtrl | ssShift);
  EXPECT_EQ(Form().ActiveControl(), Form().MemoArticle);
  Press(VK_ADD, ssCtrl);
  EXPECT_EQ(Form().ActiveControl(), Form().VTree);
  Press(VK_SUBTRACT, ssCtrl);
  EXPECT_EQ(Form().ActiveControl(), Form().MemoArticle);
}

TEST_F(MainWindowKeysTest, ANameThatResolvesToNothingIsRefused) {
  EXPECT_EQ(Form().ActionNamed("NoSuchAction"), nullptr);
  EXPECT_FALSE(Form().HandlerNamed("NoSuchHandler"));
  EXPECT_THROW(Form().RegisterShortcutTable(
                   {{0, 'Q', ssCtrl, Any, 0, 0, nullptr, "NoSuchHandler", false, nullptr, 0}}),
               std::invalid_argument);
}

} // namespace
