#include "views/classLVActionManager.h"

#include <filesystem>
#include <fstream>
#include <glib.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <stdexcept>

#include "model/classDebugLog.h"
#include "toolkit/ActnList.h"
#include "views/LVKeyBindings.h"
#include "views/classLVActionManagerChildForm.h"
#include "views/classLVActionManagerMainForm.h"

namespace {

constexpr TShiftState NoShift = 0, ShiftCtrl = ssShift | ssCtrl;

struct KeyTextCase {
  TShortCut Value;
  const char* Text;
};

TEST(ShortCutToText, NamesKeysWithTheirModifiers) {
  const KeyTextCase Cases[] = {
      {scCtrl | 'V', "Ctrl+V"},
      {VK_DELETE, "Del"},
      {scShift | scCtrl | VK_INSERT, "Shift+Ctrl+Ins"},
      {VK_F1 + 11, "F12"},
      {VK_F1, "F1"},
      {VK_F24, "F24"},
      {scCtrl | (VK_NUMPAD0 + 5), "Ctrl+5"},
      {VK_NUMPAD0, "0"},
      {scCtrl | VK_ADD, ""},
      {scCtrl | VK_SUBTRACT, ""},
      {VK_MULTIPLY, ""},
      {VK_DIVIDE, ""},
      {scShift | 200, ""},
      {0, ""},
      {VK_BACK, "BkSp"},
      {VK_TAB, "Tab"},
      {VK_RETURN, "Enter"},
      {VK_ESCAPE, "Esc"},
      {VK_SPACE, "Space"},
      {VK_PRIOR, "PgUp"},
      {VK_NEXT, "PgDn"},
      {VK_END, "End"},
      {VK_HOME, "Home"},
      {scAlt | VK_LEFT, "Alt+Left"},
      {VK_UP, "Up"},
      {VK_RIGHT, "Right"},
      {scShift | VK_DOWN, "Shift+Down"},
      {scShift | scCtrl | scAlt | 'Z', "Shift+Ctrl+Alt+Z"},
      {scMeta | '0', "0"},
      {'9', "9"},
  };
  for (const KeyTextCase& Case : Cases)
    EXPECT_EQ(ShortCutToText(Case.Value), Case.Text) << std::hex << Case.Value;
}

TEST(TLVActionShortcut, GetShortCutPacksKeyAndModifiers) {
  TLVActionShortcut Shortcut;
  Shortcut.Shift = ssShift | ssCtrl;
  EXPECT_EQ(Shortcut.GetShortCut(), 0) << "no key";
  Shortcut.Key = 0x141;
  EXPECT_EQ(Shortcut.GetShortCut(), 0) << "key above the low byte";
  Shortcut.Key = 'A';
  EXPECT_EQ(Shortcut.GetShortCut(), 0x6041);
  Shortcut.Shift = ssAlt | ssMeta;
  EXPECT_EQ(Shortcut.GetShortCut(), 0x9041);
  EXPECT_EQ(Shortcut.GetText(), "Alt+A");
}

// Real actions named as in the binding tables; every action execution and
// handler call is recorded by name.
class BindingTest : public ::testing::Test {
protected:
  void CreateActions(const std::vector<TLVKeyBinding>& Rows) {
    for (const TLVKeyBinding& Row : Rows) {
      if (!Row.ActionName || Actions.count(Row.ActionName)) continue;
      auto* Action = new TAction(&List);
      Action->Name = Row.ActionName;
      Action->OnExecute = [this, Name = std::string(Row.ActionName)](TObject*) {
        Ran.push_back("action " + Name);
      };
      Actions[Row.ActionName] = Action;
    }
  }

  void Register(TLVActionManager& Manager, const std::vector<TLVKeyBinding>& Rows) {
    CreateActions(Rows);
    RegisterKeyBindings(
        Manager, Rows,
        [this](std::string_view Name) -> TAction* {
          auto Found = Actions.find(std::string(Name));
          return Found == Actions.end() ? nullptr : Found->second;
        },
        [this](std::string_view Name) -> TLVHandler {
          return [this, Name = std::string(Name)] { Ran.push_back(Name); };
        });
  }

  TAction* A(const std::string& Name) { return Actions.at(Name); }

  TActionList List{nullptr};
  std::map<std::string, TAction*> Actions;
  std::vector<std::string> Ran;
};

// The main window's manager with its 76 bindings; the window starts with the
// tree and the article pane visible and the focus in the tree.
class MainFormTest : public BindingTest {
protected:
  void SetUp() override {
    Register(Manager, MainFormKeyBindings());
    // The skip actions carry the form's own shortcuts at all times.
    A("ActionArticleReplace_SkipNext")->SetShortCut(scShift | scCtrl | VK_RIGHT);
    A("ActionArticleReplace_SkipPrevious")->SetShortCut(scShift | scCtrl | VK_LEFT);
    Manager.RefreshAllShortcuts();
    SetFocus(2, {1, 2});
  }

  void SetFocus(int32_t Context, std::initializer_list<int> Panes, bool Active = true) {
    Manager.FocusContext = Context;
    Manager.VisiblePanes = 0;
    for (int Pane : Panes)
      Manager.AddVisiblePane(Pane);
    Manager.FormActive = Active;
  }

  // The key press the main window offers its manager; returns what ran.
  std::string Press(uint16_t Key, TShiftState Shift) {
    Ran.clear();
    bool Taken = Manager.HandleKey(Key, Shift);
    std::string Result = Taken ? "" : "(not taken)";
    for (const std::string& Name : Ran)
      Result += (Result.empty() ? "" : " ") + Name;
    return Result;
  }

  std::string Key(const std::string& ActionName) {
    return ShortCutToText(A(ActionName)->ShortCut());
  }

  TLVActionManagerMainForm Manager;
};

TEST_F(MainFormTest, RegistersTheWholeTable) {
  EXPECT_EQ(Manager.Actions->Count(), 76);
  EXPECT_EQ(Manager.Actions->Items(0)->ID, 60);
  EXPECT_EQ(Manager.Actions->FindByID(20)->Caption, "Paste");
  EXPECT_TRUE(Manager.Actions->FindByID(20)->DisplayOnly);
  EXPECT_TRUE(Manager.Actions->FindByID(67)->Switchable);
  EXPECT_FALSE(Manager.Actions->FindByID(68)->Switchable);
  EXPECT_EQ(Manager.Actions->FindByID(999), nullptr);
  Manager.ShowShortcutByID(999);
  Manager.HideShortcutByID(999);
}

TEST_F(MainFormTest, FirstRegisteredBindingWinsASharedKey) {
  // Ctrl+F in the tree: focus the tree search edit while its bar is shown,
  // otherwise show the bar.
  SetFocus(2, {1, 2, 5});
  EXPECT_EQ(Press('F', ssCtrl), "FocusTreeSearchEdit");
  SetFocus(2, {1, 2});
  EXPECT_EQ(Press('F', ssCtrl), "ToggleTreeSearchBar");
  SetFocus(5, {1, 2, 5});
  EXPECT_EQ(Press('F', ssCtrl), "HideTreeSearchBar");
  SetFocus(1, {1, 2, 3});
  EXPECT_EQ(Press('F', ssCtrl), "FocusArticleSearchEdit");
  SetFocus(4, {1, 2, 4});
  EXPECT_EQ(Press('F', ssCtrl), "ToggleArticleSearchBar");
  // Ctrl+S saves; on a read-only document the save binding is off and the
  // next binding with the key closes the document.
  EXPECT_EQ(Press('S', ssCtrl), "SaveDocument");
  Manager.DisableShortcuts();
  EXPECT_EQ(Press('S', ssCtrl), "CloseDocumentCommand");
  Manager.EnableShortcuts();
  EXPECT_EQ(Press('S', ssCtrl), "SaveDocument");
}

TEST_F(MainFormTest, ModifiersMustMatchExactly) {
  EXPECT_EQ(Press('F', ShiftCtrl), "(not taken)");
  EXPECT_EQ(Press(VK_DOWN, ssAlt | ssCtrl), "(not taken)");
  EXPECT_EQ(Press(VK_DOWN, ssAlt), "action ActionNavigateDown");
  EXPECT_EQ(Press(VK_DOWN, ssShift), "MoveNodeDown");
  EXPECT_EQ(Press(VK_DOWN, NoShift), "(not taken)");
  EXPECT_EQ(Press(0, NoShift), "(not taken)") << "bindings without a key match nothing";
}

TEST_F(MainFormTest, FocusContextsAndPanesDecide) {
  EXPECT_EQ(Press(VK_TAB, ssCtrl), "FocusArticle");
  SetFocus(2, {2});
  EXPECT_EQ(Press(VK_TAB, ssCtrl), "(not taken)") << "article pane hidden";
  SetFocus(1, {1, 2});
  EXPECT_EQ(Press(VK_TAB, ssCtrl), "FocusTree");
  SetFocus(5, {1, 2, 5});
  EXPECT_EQ(Press(VK_TAB, ssCtrl), "(not taken)");
  EXPECT_EQ(Press(VK_RETURN, NoShift), "RunTreeSearch");
  EXPECT_EQ(Press(VK_F1 + 2, NoShift), "TreeSearchFindNextInArticle");
  SetFocus(0, {1, 2});
  EXPECT_EQ(Press(VK_F1 + 10, ssShift), "ToggleTreeSearchBar");
  SetFocus(0, {1});
  EXPECT_EQ(Press(VK_F1 + 10, ssShift), "(not taken)") << "tree hidden";
  SetFocus(1, {1, 2, 4});
  EXPECT_EQ(Press('R', ssCtrl), "FocusArticleReplaceEdit");
  SetFocus(3, {1, 2, 4});
  EXPECT_EQ(Press('R', ssCtrl), "(not taken)") << "forbidden while the replace bar is shown";
}

TEST_F(MainFormTest, DisplayOnlyBindingsLeaveTheKeyToTheEditor) {
  SetFocus(1, {1, 2});
  EXPECT_EQ(Press('V', ssCtrl), "(not taken)");
  EXPECT_EQ(Press('A', ssCtrl), "(not taken)");
  EXPECT_EQ(Press(VK_DELETE, NoShift), "(not taken)");
  SetFocus(2, {1, 2});
  EXPECT_EQ(Press(VK_DELETE, NoShift), "DeleteNode");
}

TEST_F(MainFormTest, DisabledActionStillTakesItsKey) {
  A("ActionNavigateDown")->SetEnabled(false);
  EXPECT_EQ(Press(VK_DOWN, ssAlt), "");
}

TEST_F(MainFormTest, SwitchableBindingsFollowTheReadOnlyState) {
  SetFocus(4, {1, 2, 4});
  EXPECT_EQ(Press(VK_RETURN, NoShift), "ReplaceAndFindNext");
  Manager.DisableShortcuts();
  EXPECT_EQ(Press(VK_RETURN, NoShift), "(not taken)");
  EXPECT_FALSE(A("ActionFileSave")->Enabled());
  EXPECT_FALSE(A("ActionEditPaste")->Enabled());
  EXPECT_TRUE(A("ActionEditCopy")->Enabled());
  EXPECT_TRUE(A("ActionFileClose")->Enabled());

  // A disabled binding never shows its key; right after the read-only change
  // the display is the one for focus in the tree.
  Manager.RefreshAllShortcuts();
  EXPECT_EQ(Key("ActionFileSave"), "");
  EXPECT_EQ(Key("ActionNodeMoveUp"), "");
  EXPECT_EQ(Key("ActionFileNew"), "Ctrl+N");
  SetFocus(1, {1, 2});
  Manager.ShowHideKBShortcuts();
  EXPECT_EQ(A("ActionEditPaste")->Caption(), "Paste");
  EXPECT_EQ(A("ActionEditCopy")->Caption(), "Copy" + std::string(42, ' ') + "Ctrl+C");

  Manager.EnableShortcuts();
  Manager.RefreshAllShortcuts();
  EXPECT_TRUE(A("ActionFileSave")->Enabled());
  EXPECT_EQ(Key("ActionFileSave"), "Ctrl+S");
}

TEST_F(MainFormTest, RefreshShowsTheTreeFocusDisplay) {
  EXPECT_FALSE(Manager.ForceAll);
  EXPECT_TRUE(Manager.TreeGroupShown);
  EXPECT_TRUE(Manager.AllShown);
  EXPECT_EQ(Key("ActionNodeMoveUp"), "Shift+Up");
  EXPECT_EQ(Key("ActionInsertNodeBefore"), "Shift+Ctrl+Ins");
  EXPECT_EQ(Key("ActionShowTreeSearch"), "Ctrl+F");
  EXPECT_EQ(Key("ActionShowArticleSearch"), "Shift+F12");
  EXPECT_EQ(Key("ActionFormatToUppercase"), "Shift+Ctrl+U");
  EXPECT_EQ(Key("ActionFormatRemoveSpacesAndReturns"), "");
  EXPECT_EQ(Key("ActionMinimizeToTray"), "Ctrl+M");
  EXPECT_EQ(Key("ActionZoomIn"), "");
  EXPECT_EQ(A("ActionZoomIn")->ShortCut(), scCtrl | VK_ADD);
  EXPECT_EQ(Key("ActionFileClose"), "") << "the Close binding's key is never shown";
  EXPECT_EQ(Key("ActionArticleReplace_SkipNext"), "Shift+Ctrl+Right");
  EXPECT_EQ(A("ActionEditPaste")->Caption(), "Paste");
  EXPECT_EQ(A("ActionEditPaste")->Hint(), "Paste");
  // A second refresh with nothing changed reports no change.
  EXPECT_FALSE(Manager.ShowHideKBShortcuts());
}

TEST_F(MainFormTest, SharedKeysMoveWithTheFocus) {
  SetFocus(1, {1, 2});
  EXPECT_TRUE(Manager.ShowHideKBShortcuts());
  EXPECT_EQ(Key("ActionNodeMoveUp"), "");
  EXPECT_EQ(Key("ActionDeleteNode"), "");
  EXPECT_EQ(Key("ActionShowTreeSearch"), "Shift+F11");
  EXPECT_EQ(Key("ActionShowArticleSearch"), "Ctrl+F");
  EXPECT_EQ(Key("ActionFormatToUppercase"), "Shift+Ctrl+U");
  EXPECT_EQ(Key("ActionFormatRemoveSpacesAndReturns"), "Shift+Ctrl+2");
  EXPECT_EQ(Key("ActionShowArticleReplace"), "Ctrl+R");
  EXPECT_EQ(Key("ActionArticleReplace_SkipNext"), "Shift+Ctrl+Right");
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
  EXPECT_FALSE(Manager.ShowHideKBShortcuts());

  // Back to the tree: every key returns to where it was.
  SetFocus(2, {1, 2});
  EXPECT_TRUE(Manager.ShowHideKBShortcuts());
  EXPECT_EQ(Key("ActionNodeMoveUp"), "Shift+Up");
  EXPECT_EQ(Key("ActionShowTreeSearch"), "Ctrl+F");
  EXPECT_EQ(Key("ActionShowArticleSearch"), "Shift+F12");
  EXPECT_EQ(Key("ActionFormatToUppercase"), "Shift+Ctrl+U");
  EXPECT_EQ(Key("ActionFormatRemoveSpacesAndReturns"), "");
  EXPECT_EQ(A("ActionEditPaste")->Caption(), "Paste");

  // Neither a text control nor the tree: both bars show their second keys.
  SetFocus(0, {1, 2});
  EXPECT_TRUE(Manager.ShowHideKBShortcuts());
  EXPECT_EQ(Key("ActionShowTreeSearch"), "Shift+F11");
  EXPECT_EQ(Key("ActionShowArticleSearch"), "Shift+F12");
  EXPECT_EQ(Key("ActionFormatToUppercase"), "");
}

TEST_F(MainFormTest, SearchEditGroupsShowTheirEscapeKeys) {
  SetFocus(5, {1, 2, 5});
  EXPECT_TRUE(Manager.ShowHideKBShortcuts());
  EXPECT_EQ(Key("ActionTreeSearch"), "Enter");
  EXPECT_EQ(Key("ActionHideTreeSearch"), "Esc");
  SetFocus(3, {1, 2, 3});
  Manager.ShowHideKBShortcuts();
  EXPECT_EQ(Key("ActionHideTreeSearch"), "");
  EXPECT_EQ(Key("ActionHideArticleSearch"), "Esc");
  EXPECT_EQ(Key("ActionShowArticleSearch"), "Ctrl+F") << "the search edit is a text control";
  SetFocus(4, {1, 2, 4});
  Manager.ShowHideKBShortcuts();
  EXPECT_EQ(Key("ActionHideArticleSearch"), "");
  EXPECT_EQ(Key("ActionHideArticleReplace"), "Esc");
  EXPECT_EQ(Key("ActionArticleReplace_Next"), "F3");
  EXPECT_EQ(Key("ActionArticleReplace_Previous"), "Shift+F3");
}

TEST_F(MainFormTest, FindKeysFollowTheSearchBarsEvenWhenInactive) {
  SetFocus(0, {1, 2, 3}, false);
  EXPECT_TRUE(Manager.ShowHideKBShortcuts());
  EXPECT_EQ(Key("ActionArticleFindNext"), "F3");
  EXPECT_EQ(Key("ActionArticleFindPrevious"), "Shift+F3");
  SetFocus(0, {1, 2, 5}, false);
  Manager.ShowHideKBShortcuts();
  EXPECT_EQ(Key("ActionArticleFindNext"), "");
  EXPECT_EQ(Key("ActionSearchTree_ArticleFindNext"), "F3");
  EXPECT_EQ(Key("ActionSearchTree_ArticleFindPrevious"), "Shift+F3");
}

TEST_F(MainFormTest, InactiveWindowHidesItsGroupsButNotMinimizeToTray) {
  SetFocus(2, {1, 2}, false);
  EXPECT_TRUE(Manager.ShowHideKBShortcuts());
  EXPECT_FALSE(Manager.AllShown);
  EXPECT_FALSE(Manager.TreeGroupShown);
  for (const char* Name :
       {"ActionFileNew", "ActionFileSave", "ActionNodeMoveUp", "ActionShowTreeSearch",
        "ActionShowArticleSearch", "ActionZoomIn", "ActionNavigateDown", "ActionNewWindow"})
    EXPECT_EQ(A(Name)->ShortCut(), 0) << Name;
  EXPECT_EQ(Key("ActionMinimizeToTray"), "Ctrl+M");
  SetFocus(2, {1, 2}, true);
  EXPECT_TRUE(Manager.ShowHideKBShortcuts());
  EXPECT_EQ(Key("ActionFileNew"), "Ctrl+N");
  EXPECT_EQ(Key("ActionShowTreeSearch"), "Ctrl+F");
}

TEST_F(MainFormTest, HandlerEffectsArePumpedAndItsErrorsPassThrough) {
  TLVActionManagerMainForm Own;
  bool IdleRan = false;
  Own.Actions->AddAction(
      0, 'K', ssCtrl, nullptr,
      [&] {
        g_idle_add(
            [](gpointer Flag) {
              *static_cast<bool*>(Flag) = true;
              return G_SOURCE_REMOVE;
            },
            &IdleRan);
      },
      0);
  Own.Actions->AddAction(
      0, 'E', ssCtrl, nullptr, [] { throw std::runtime_error("boom"); }, 0);
  Own.Actions->AddAction(0, 'N', ssCtrl, nullptr, nullptr, 0);
  EXPECT_TRUE(Own.HandleKey('K', ssCtrl));
  EXPECT_TRUE(IdleRan);
  EXPECT_THROW(Own.HandleKey('E', ssCtrl), std::runtime_error);
  EXPECT_FALSE(Own.HandleKey('N', ssCtrl)) << "neither handler nor action";
}

TEST_F(MainFormTest, DisplayRefreshWritesTheDebugLog) {
  auto Folder = std::filesystem::temp_directory_path() / "lvviews-debuglog";
  std::filesystem::create_directories(Folder);
  DebugLogFileName = "debug.txt";
  DebugLogInit((Folder / "program").string(), true);
  Manager.ShowHideKBShortcuts();
  DebugLogInit("", false);
  std::ifstream In(Folder / "debug.txt");
  std::stringstream Text;
  Text << In.rdbuf();
  std::filesystem::remove_all(Folder);
  EXPECT_NE(Text.str().find("0001 "), std::string::npos);
  EXPECT_NE(Text.str().find("  TLVActionManagerMainForm:  ShowHideKBShortcuts begin\n"),
            std::string::npos);
  EXPECT_NE(Text.str().find("  TLVActionManagerMainForm:  ShowHideKBShortcuts end\n"),
            std::string::npos);
}

TEST_F(BindingTest, UnknownNamesAreRefused) {
  TLVActionManagerChildForm Manager;
  const std::vector<TLVKeyBinding> Rows = {
      {1, 'A', ssCtrl, 0, 0, 0, "ActionMissing", nullptr, false, nullptr, 0}};
  EXPECT_THROW(RegisterKeyBindings(
                   Manager, Rows, [](std::string_view) { return nullptr; },
                   [](std::string_view) { return TLVHandler(); }),
               std::invalid_argument);
}

class ChildFormTest : public BindingTest {
protected:
  void SetUp() override {
    Register(Manager, ChildFormKeyBindings());
    Manager.FocusContext = 1;
    Manager.VisiblePanes = LVSet({1});
    Manager.RefreshAllShortcuts();
  }
  TLVActionManagerChildForm Manager;
};

TEST_F(ChildFormTest, ShowsEverythingWhileActiveAndNothingOtherwise) {
  EXPECT_EQ(Manager.Actions->Count(), 12);
  EXPECT_TRUE(Manager.Shown);
  EXPECT_FALSE(Manager.ForceAll);
  EXPECT_EQ(ShortCutToText(A("ActionFileSave")->ShortCut()), "Ctrl+S");
  EXPECT_EQ(ShortCutToText(A("ActionCloseWindow")->ShortCut()), "Shift+Ctrl+W");
  EXPECT_EQ(ShortCutToText(A("ActionEditPasteAsHyperlink")->ShortCut()), "Shift+Alt+H");
  EXPECT_EQ(A("ActionZoomOut")->ShortCut(), scCtrl | VK_SUBTRACT);
  EXPECT_EQ(A("ActionEditCut")->Hint(), "Cut  (Ctrl+X)");
  EXPECT_FALSE(Manager.ShowHideKBShortcuts());

  Manager.FormActive = false;
  EXPECT_TRUE(Manager.ShowHideKBShortcuts());
  EXPECT_EQ(A("ActionFileSave")->ShortCut(), 0);
  EXPECT_EQ(A("ActionZoomOut")->ShortCut(), 0);
  EXPECT_EQ(A("ActionEditCut")->Caption(), "Cut");
  EXPECT_EQ(A("ActionEditCut")->Hint(), "Cut");
  EXPECT_EQ(ShortCutToText(A("ActionMinimizeToTray")->ShortCut()), "Ctrl+M");
  EXPECT_FALSE(Manager.ShowHideKBShortcuts());

  Manager.FormActive = true;
  Manager.DisableShortcuts();
  Manager.RefreshAllShortcuts();
  EXPECT_EQ(A("ActionFileSave")->ShortCut(), 0);
  EXPECT_EQ(A("ActionEditPaste")->Caption(), "Paste");
  EXPECT_EQ(A("ActionEditCopy")->Hint(), "Copy  (Ctrl+C)");
}

} // namespace
