/*
 * Tests the keyboard-shortcut layer of the views. ShortCutToText turns packed key codes into text,
 * TLVActionShortcut packs a key with its modifiers, and a TLVActionManagerMainForm decides which
 * row takes a key press. The fixture fills that manager from a seven-row key table over a
 * recording window, then sets a focus context and the visible panes. Press hands one key to
 * HandleKey and reports which commands or actions ran. Other tests cover switching rows on and
 * off, bindings that edit the article, the shortcuts shown on actions and captions, handler errors
 * and the debug log written by a display refresh.
 */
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
#include "support/TestSupport.h"
#include "views/LVKeyBindings.h"
#include "views/classLVActionManagerChildForm.h"
#include "views/classLVActionManagerMainForm.h"

namespace {

// ShiftCtrl is the two-modifier set used to prove that an extra modifier stops a Ctrl-only row
// from matching; NoShift is the empty set.
constexpr TShiftState NoShift = 0, ShiftCtrl = ssShift | ssCtrl;

struct KeyTextCase {
  TShortCut Value;
  const char* Text;
};

TEST(ShortCutToText, NamesKeysWithTheirModifiers) {
  // Numeric-keypad digits read as plain digits ("Ctrl+5"), the meta flag adds nothing to the text,
  // and modifiers are named in the order Shift, Ctrl, Alt; an empty text means the key has no
  // name, as for the keypad operators, code 200 and zero.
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
  // On failure the shortcut is streamed in hex so the modifier bits and the key byte can be told
  // apart.
  for (const KeyTextCase& Case : Cases)
    EXPECT_EQ(ShortCutToText(Case.Value), Case.Text) << std::hex << Case.Value;
}

// GetShortCut gives zero with no key or with a key that does not fit in the low byte; otherwise
// the modifier bits sit above the key byte: Shift|Ctrl with 'A' (0x41) gives 0x6041, Alt|Meta
// gives 0x9041, and the text of the latter is just "Alt+A".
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

// A window with four actions and four commands that record what ran; its
// small key table shows how a manager dispatches whatever a window's table
// says (the real tables are tested with their windows).
struct TRecordingForm {
  // Each action is created with List and records "action N", where N is its field's offset from
  // ActionSave: ActionSave is 0, ActionClose 1, ActionPaste 2, ActionMove 3.
  explicit TRecordingForm(std::vector<std::string>& ARan) : Ran(ARan) {
    for (TAction** Field : {&ActionSave, &ActionClose, &ActionPaste, &ActionMove}) {
      *Field = new TAction(&List);
      (*Field)->OnExecute = [this, Field](TObject*) {
        Ran.push_back("action " + std::to_string(Field - &ActionSave));
      };
    }
  }
  void Save() { Ran.push_back("Save"); }
  void Close() { Ran.push_back("Close"); }
  void Move() { Ran.push_back("Move"); }
  void FocusBar() { Ran.push_back("FocusBar"); }

  // A reference to the fixture's vector, so Press can read what the commands and actions recorded.
  std::vector<std::string>& Ran;
  TActionList List{nullptr};
  TAction* ActionSave = nullptr;
  TAction* ActionClose = nullptr;
  TAction* ActionPaste = nullptr;
  TAction* ActionMove = nullptr;
  TAction* ActionMissing = nullptr; // never created
};

class ManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    using namespace LVKeys;
    using F = TRecordingForm;
    // Each row gives, in order: ID, key, modifiers, focus contexts, the pane that must be visible,
    // the pane that must not be, the form's action, its command, the switch kind, the display
    // group, a caption and a pad width. Rows 5 and 6 share Ctrl+S, and rows 2 and 3 both put a
    // Down key on ActionMove, one in the tree group and one in the always group.
    RegisterKeyRows<F>(Manager, Form,
                       {
                           {1, KeyOf('F'), Ctrl, In({fcTree}), paTreeSearchBar, paNone, nullptr,
                            &F::FocusBar, NotSw, dgNone, nullptr, 0},
                           {2, VK_DOWN, Shift, In({fcTree}), paNone, paNone, &F::ActionMove,
                            &F::Move, Sw, dgTree, nullptr, 0},
                           {3, VK_DOWN, Alt, AnyContext, paNone, paNone, &F::ActionMove, nullptr,
                            NotSw, dgAlways, nullptr, 0},
                           {4, KeyOf('V'), Ctrl, In({fcEditor}), paNone, paNone, &F::ActionPaste,
                            nullptr, SwEdit, dgTextControl, "Paste", 41},
                           {5, KeyOf('S'), Ctrl, AnyContext, paNone, paNone, &F::ActionSave,
                            &F::Save, Sw, dgAlways, nullptr, 0},
                           {6, KeyOf('S'), Ctrl, AnyContext, paNone, paNone, &F::ActionClose,
                            &F::Close, NotSw, dgNone, nullptr, 0},
                           {7, VK_TAB, Ctrl, In({fcEditor}), paTree, paArticleSearchBar, nullptr,
                            &F::FocusBar, NotSw, dgNone, nullptr, 0},
                       });
    // Starting state: the tree has focus and only the article and tree are shown, so the tree
    // search bar that row 1 needs is hidden.
    SetFocus(fcTree, {paArticle, paTree});
  }

  void SetFocus(TLVFocusContext Context, std::initializer_list<TLVPane> Panes) {
    Manager.FocusContext = Context;
    // VisiblePanes is zeroed first, so each call replaces the pane set instead of adding to the
    // one before.
    Manager.VisiblePanes = 0;
    for (TLVPane Pane : Panes)
      Manager.AddVisiblePane(Pane);
  }

  // The key press a window offers its manager; returns what ran.
  std::string Press(uint16_t Key, TShiftState Shift) {
    Ran.clear();
    const bool Taken = Manager.HandleKey(Key, Shift);
    // A taken key with nothing recorded yields "", so a disabled action can be told apart from a
    // key that was declined.
    std::string Result = Taken ? "" : "(not taken)";
    for (const std::string& Name : Ran)
      Result += (Result.empty() ? "" : " ") + Name;
    return Result;
  }

  std::vector<std::string> Ran;
  TRecordingForm Form{Ran};
  TLVActionManagerMainForm Manager;
};

// Items follow row order: index 1 is row 2 and index 0 is row 1, whose action is null. Row 4's
// SwEdit makes it display-only with its caption and pad width. Unknown IDs give null from
// FindByID, and showing or hiding one must be harmless.
TEST_F(ManagerTest, RegistrationBindsEachRowToTheFormsActionAndCommand) {
  ASSERT_EQ(Manager.Actions->Count(), 7);
  EXPECT_EQ(Manager.Actions->Items(1)->Action, Form.ActionMove);
  EXPECT_EQ(Manager.Actions->Items(1)->Groups, dgTree);
  EXPECT_TRUE(Manager.Actions->Items(1)->Switchable);
  EXPECT_EQ(Manager.Actions->Items(0)->Action, nullptr);
  EXPECT_TRUE(Manager.Actions->FindByID(4)->DisplayOnly);
  EXPECT_EQ(Manager.Actions->FindByID(4)->Caption, "Paste");
  EXPECT_EQ(Manager.Actions->FindByID(4)->PadWidth, 41);
  EXPECT_EQ(Manager.Actions->FindByID(7)->ForbiddenPane, paArticleSearchBar);
  EXPECT_EQ(Manager.Actions->FindByID(999), nullptr);
  Manager.ShowShortcutByID(999);
  Manager.HideShortcutByID(999);
}

// A row that names an action the form has left null is refused with logic_error at registration
// time.
TEST_F(ManagerTest, ARowOnAnActionTheFormHasNotMadeIsRefused) {
  using F = TRecordingForm;
  TLVActionManagerChildForm Other;
  EXPECT_THROW(RegisterKeyRows<F>(Other, Form,
                                  {{1, 'A', ssCtrl, 0, paNone, paNone, &F::ActionMissing, nullptr,
                                    swNever, dgNone, nullptr, 0}}),
               std::logic_error);
}

// Row 5 comes before row 6 and runs its command Save. DisableShortcuts switches off the switchable
// rows and their actions (Save, Move), so row 6 takes Ctrl+S; the NotSw action Close stays enabled
// throughout.
TEST_F(ManagerTest, TheFirstRowThatTakesTheKeyWins) {
  EXPECT_EQ(Press('S', ssCtrl), "Save");
  Manager.DisableShortcuts();
  EXPECT_EQ(Press('S', ssCtrl), "Close") << "the switchable row is off";
  EXPECT_FALSE(Form.ActionSave->Enabled());
  EXPECT_FALSE(Form.ActionMove->Enabled());
  EXPECT_TRUE(Form.ActionClose->Enabled());
  Manager.EnableShortcuts();
  EXPECT_EQ(Press('S', ssCtrl), "Save");
  EXPECT_TRUE(Form.ActionMove->Enabled());
}

// A binding that edits the article is on only while the document is writable
// and the shown article takes edits; the other switchable ones follow the
// document alone, whichever changes first.
TEST_F(ManagerTest, BindingsThatEditTheArticleFollowTheDocumentAndTheArticle) {
  EXPECT_TRUE(Manager.Actions->FindByID(4)->EditsArticle);
  EXPECT_FALSE(Manager.Actions->FindByID(2)->EditsArticle);
  struct TCase {
    bool Writable, Editable;
  };
  // Each step changes exactly one of the two flags and the list ends where it began, so every
  // switch of writability and of editability is checked in both directions.
  for (TCase Case : {TCase{true, true}, TCase{true, false}, TCase{false, false}, TCase{false, true},
                     TCase{true, true}}) {
    SCOPED_TRACE(std::to_string(Case.Writable) + std::to_string(Case.Editable));
    Manager.SetArticleEditable(Case.Editable);
    Case.Writable ? Manager.EnableShortcuts() : Manager.DisableShortcuts();
    EXPECT_EQ(Form.ActionPaste->Enabled(), Case.Writable && Case.Editable);
    EXPECT_EQ(Manager.Actions->FindByID(4)->Enabled, Case.Writable && Case.Editable);
    EXPECT_EQ(Form.ActionMove->Enabled(), Case.Writable);
    EXPECT_TRUE(Form.ActionClose->Enabled());
    // The same the other way round.
    Manager.SetArticleEditable(!Case.Editable);
    Manager.SetArticleEditable(Case.Editable);
    EXPECT_EQ(Form.ActionPaste->Enabled(), Case.Writable && Case.Editable);
    EXPECT_EQ(Form.ActionMove->Enabled(), Case.Writable);
  }
}

// Rows match only on the exact modifier set. Alt+Down runs row 3's action ("action 3", ActionMove)
// because that row has no command, while Shift+Down runs row 2's command Move instead of its
// action.
TEST_F(ManagerTest, ModifiersMustMatchExactly) {
  EXPECT_EQ(Press('F', ShiftCtrl), "(not taken)");
  EXPECT_EQ(Press(VK_DOWN, ssAlt | ssCtrl), "(not taken)");
  EXPECT_EQ(Press(VK_DOWN, ssAlt), "action 3");
  EXPECT_EQ(Press(VK_DOWN, ssShift), "Move");
  EXPECT_EQ(Press(VK_DOWN, NoShift), "(not taken)");
  EXPECT_EQ(Press(0, NoShift), "(not taken)") << "rows without a key match nothing";
}

// Row 1 needs tree focus and a visible tree search bar; row 7 needs editor focus and is refused
// once its forbidden pane, the article search bar, is shown.
TEST_F(ManagerTest, FocusContextsAndPanesDecide) {
  EXPECT_EQ(Press('F', ssCtrl), "(not taken)") << "the required pane is hidden";
  SetFocus(fcTree, {paArticle, paTree, paTreeSearchBar});
  EXPECT_EQ(Press('F', ssCtrl), "FocusBar");
  SetFocus(fcEditor, {paArticle, paTree, paTreeSearchBar});
  EXPECT_EQ(Press('F', ssCtrl), "(not taken)") << "another focus context";
  EXPECT_EQ(Press(VK_TAB, ssCtrl), "FocusBar");
  SetFocus(fcEditor, {paArticle, paTree, paArticleSearchBar});
  EXPECT_EQ(Press(VK_TAB, ssCtrl), "(not taken)") << "the forbidden pane is shown";
}

// Row 4 matches Ctrl+V in the editor, but as a display-only row it declines the key and runs
// nothing.
TEST_F(ManagerTest, DisplayOnlyRowsLeaveTheKeyToTheFocusedControl) {
  SetFocus(fcEditor, {paArticle, paTree});
  EXPECT_EQ(Press('V', ssCtrl), "(not taken)");
}

// Row 3 still takes Alt+Down with its action disabled, so HandleKey reports it taken while nothing
// is recorded.
TEST_F(ManagerTest, ADisabledActionStillTakesItsKey) {
  Form.ActionMove->SetEnabled(false);
  EXPECT_EQ(Press(VK_DOWN, ssAlt), "");
}

// While the tree has focus, ActionMove shows Shift+Down from its tree-group row rather than row
// 3's always-group Alt+Down; with editor focus the tree row drops out. Row 4's caption gets its
// key after 41 pad spaces only while the editor has focus, and with FormActive false no action
// shows a shortcut.
TEST_F(ManagerTest, AFocusGroupsKeyWinsOverTheAlwaysKeyOfItsAction) {
  Manager.RefreshAllShortcuts();
  EXPECT_EQ(ShortCutToText(Form.ActionMove->ShortCut()), "Shift+Down");
  EXPECT_EQ(ShortCutToText(Form.ActionSave->ShortCut()), "Ctrl+S");
  EXPECT_EQ(Form.ActionClose->ShortCut(), 0) << "a row in no group is never shown";
  SetFocus(fcEditor, {paArticle, paTree});
  EXPECT_TRUE(Manager.ShowHideKBShortcuts());
  EXPECT_EQ(ShortCutToText(Form.ActionMove->ShortCut()), "Alt+Down");
  EXPECT_EQ(Form.ActionPaste->Caption(), "Paste" + std::string(41, ' ') + "Ctrl+V");
  SetFocus(fcTree, {paArticle, paTree});
  EXPECT_TRUE(Manager.ShowHideKBShortcuts());
  EXPECT_EQ(ShortCutToText(Form.ActionMove->ShortCut()), "Shift+Down");
  EXPECT_EQ(Form.ActionPaste->Caption(), "Paste");
  Manager.FormActive = false;
  EXPECT_TRUE(Manager.ShowHideKBShortcuts());
  EXPECT_EQ(Form.ActionMove->ShortCut(), 0);
  EXPECT_EQ(Form.ActionSave->ShortCut(), 0);
}

TEST(TLVActionManager, AHandlerRunsNoEventsOfItsOwnAndItsErrorsPassThrough) {
  TLVActionManagerMainForm Own;
  bool IdleRan = false;
  // Rows are added directly with handlers. K's handler queues an idle callback, E's throws, and N
  // has neither a handler nor an action.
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
      paNone);
  Own.Actions->AddAction(
      0, 'E', ssCtrl, nullptr, [] { throw std::runtime_error("boom"); }, paNone);
  Own.Actions->AddAction(0, 'N', ssCtrl, nullptr, nullptr, paNone);
  // What the handler left for later waits: the keys behind this one are
  // handled first, in the order typed.
  EXPECT_TRUE(Own.HandleKey('K', ssCtrl));
  // HandleKey returns before the queued callback runs; only PumpEvents runs it.
  EXPECT_FALSE(IdleRan);
  PumpEvents();
  EXPECT_TRUE(IdleRan);
  EXPECT_THROW(Own.HandleKey('E', ssCtrl), std::runtime_error);
  EXPECT_FALSE(Own.HandleKey('N', ssCtrl)) << "neither handler nor action";
}

TEST_F(ManagerTest, DisplayRefreshWritesTheDebugLog) {
  auto Folder = std::filesystem::temp_directory_path() / "lvviews-debuglog";
  std::filesystem::create_directories(Folder);
  DebugLogFileName = "debug.txt";
  // Logging goes into the temporary folder under DebugLogFileName and is switched off again before
  // the file is read, so the begin and end lines of the refresh are complete.
  DebugLogInit((Folder / "program").string(), true);
  Manager.ShowHideKBShortcuts();
  DebugLogInit("", false);
  std::ifstream In(Folder / "debug.txt");
  std::stringstream Text;
  Text << In.rdbuf();
  // The folder is removed before the checks, so a failing expectation still leaves no files
  // behind.
  std::filesystem::remove_all(Folder);
  EXPECT_NE(Text.str().find("0001 "), std::string::npos);
  EXPECT_NE(Text.str().find("  TLVActionManagerMainForm:  ShowHideKBShortcuts begin\n"),
            std::string::npos);
  EXPECT_NE(Text.str().find("  TLVActionManagerMainForm:  ShowHideKBShortcuts end\n"),
            std::string::npos);
}

} // namespace
