/*
 * Tests the toolkit's actions end to end: TAction handlers and checked groups, TActionList
 * shortcut lookup, a shown form's key preview and command hook driven by real widget clicks and
 * keys, action links that push an action's properties into a menu item, and table-driven creation
 * with CreateActions. Actions get their list as owner, which registers them. Tests that show a
 * form call PumpEvents so that queued events are handled before the log or counters are checked.
 */
#include <gtest/gtest.h>

#include "toolkit/ActnList.h"
#include "toolkit/Buttons.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/ToolBar.h"
#include "support/TestSupport.h"

namespace {

TEST(TAction, ExecuteRunsTheHandlerOnlyWhileEnabled) {
  TActionList List(nullptr);
  auto* Action = new TAction(&List);
  int Runs = 0;
  // Execute reports whether a handler ran, so it returns false when none is set.
  EXPECT_FALSE(Action->Execute()); // no handler
  Action->OnExecute = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Action);
    ++Runs;
  };
  EXPECT_TRUE(Action->Execute());
  Action->SetEnabled(false);
  // A disabled action skips its handler and returns false.
  EXPECT_FALSE(Action->Execute());
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(List.ActionCount(), 1);
  delete Action;
  // Deleting an action removes it from its list's count.
  EXPECT_EQ(List.ActionCount(), 0);
}

TEST(TAction, CheckingOneOfAGroupUnchecksTheOthers) {
  TActionList List(nullptr);
  TAction* Group[3] = {new TAction(&List), new TAction(&List), new TAction(&List)};
  for (TAction* A : Group)
    A->SetGroupIndex(1);
  auto* Loner = new TAction(&List);
  Loner->SetChecked(true);
  Group[0]->SetChecked(true);
  // Checking Group[2] unchecks Group[0]; Loner keeps group index 0 and is unaffected.
  Group[2]->SetChecked(true);
  EXPECT_FALSE(Group[0]->Checked());
  EXPECT_FALSE(Group[1]->Checked());
  EXPECT_TRUE(Group[2]->Checked());
  EXPECT_TRUE(Loner->Checked());
}

TEST(TActionList, RunsTheEnabledActionWithTheShortcut) {
  TActionList List(nullptr);
  auto* Disabled = new TAction(&List);
  auto* Enabled = new TAction(&List);
  std::vector<TAction*> Ran;
  for (TAction* A : {Disabled, Enabled}) {
    A->SetShortCut(ShortCut('S', ssCtrl));
    A->OnExecute = [&Ran, A](TObject*) { Ran.push_back(A); };
  }
  Disabled->SetEnabled(false);
  // IsShortCut skips the disabled action with the same shortcut and runs the enabled one,
  // returning true. With no enabled match, other modifiers or 0, it returns false.
  EXPECT_TRUE(List.IsShortCut(ShortCut('S', ssCtrl)));
  EXPECT_EQ(Ran, std::vector<TAction*>{Enabled});
  Enabled->SetEnabled(false);
  EXPECT_FALSE(List.IsShortCut(ShortCut('S', ssCtrl)));
  EXPECT_FALSE(List.IsShortCut(ShortCut('S', ssCtrl | ssShift)));
  EXPECT_FALSE(List.IsShortCut(0));
}

TEST(TActionList, ShortcutsReachTheFormsActionsAfterKeyPreview) {
  TForm Form(Application);
  auto* List = new TActionList(&Form);
  auto* Save = new TAction(List);
  Save->SetShortCut(ShortCut('S', ssCtrl));
  int Saves = 0;
  Save->OnExecute = [&](TObject*) { ++Saves; };
  std::vector<uint16_t> Previewed;
  // With KeyPreview set, OnKeyDown sees each key before the actions do; setting Key to 0 there
  // keeps the action from running.
  Form.KeyPreview = true;
  Form.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
    Previewed.push_back(Key);
    if (Key == (VK_F1 + 1)) Key = 0; // taken by the preview
  };
  Form.Show();
  PumpEvents();
  ASSERT_TRUE(SendKey('S', ssCtrl));
  PumpEvents();
  EXPECT_EQ(Saves, 1);
  Save->SetShortCut(ShortCut((VK_F1 + 1), 0));
  ASSERT_TRUE(SendKey((VK_F1 + 1)));
  PumpEvents();
  // The action now has the key VK_F1 + 1, but the preview zeroed it, so Saves stays 1.
  EXPECT_EQ(Saves, 1);
  EXPECT_EQ(Previewed, (std::vector<uint16_t>{'S', (VK_F1 + 1)}));
}

// However the user starts a command of a form, the form hears of it first:
// a menu item, a pop-up item, a tool button and a button that the form owns,
// with an action or a handler of their own, and a key before the form's key
// preview and shortcuts.
TEST(TForm, EveryWayToStartACommandRunsTheFormsHookFirst) {
  TForm Form(Application);
  // The button set at (10, 100), 80 by 25, lies within these bounds.
  Form.SetBounds(0, 0, 400, 300);
  std::vector<std::string> Log;
  Form.OnBeforeCommand = [&](TObject*) { Log.push_back("before"); };
  auto* List = new TActionList(&Form);
  auto* Action = new TAction(List);
  Action->OnExecute = [&](TObject*) { Log.push_back("action"); };
  Action->SetShortCut(ShortCut('S', ssCtrl));
  const TNotifyEvent OwnClick = [&](TObject*) { Log.push_back("click"); };
  auto* Main = new TMainMenu(&Form);
  TMenuItem* File = AddMenuItem(&Form, Main->Items(), "", "File", nullptr, nullptr);
  TMenuItem* Save = AddMenuItem(&Form, File, "", "", Action, nullptr);
  TMenuItem* Exit = AddMenuItem(&Form, File, "", "Exit", nullptr, OwnClick);
  auto* Popup = new TPopupMenu(&Form);
  TMenuItem* PopupSave = AddMenuItem(&Form, Popup->Items(), "", "", Action, nullptr);
  auto* Bar = new TToolBar(&Form);
  Bar->SetParent(&Form);
  TToolButton* Tool = AddToolButton(&Form, *Bar, Action);
  auto* Button = new TButton(&Form);
  Button->SetParent(&Form);
  Button->SetBounds(10, 100, 80, 25);
  Button->OnClick = OwnClick;
  Form.KeyPreview = true;
  Form.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
    Log.push_back("preview");
    if (Key == VK_F1 + 1) Key = 0;
  };
  Form.SetMenu(Main);
  Form.Show();
  PumpEvents();
  struct TWay {
    const char* Name;
    std::function<bool()> Start;
    std::vector<std::string> Expected;
  };
  // The hook's "before" comes first in every way. A key taken by the preview reaches no action,
  // and the shortcut reaches the action only after the preview.
  const TWay Ways[] = {
      {"menu item with an action",
       [&] { return ClickWidget(Save->Handle()); },
       {"before", "action"}},
      {"menu item with a handler",
       [&] { return ClickWidget(Exit->Handle()); },
       {"before", "click"}},
      {"pop-up item", [&] { return ClickWidget(PopupSave->Handle()); }, {"before", "action"}},
      {"tool button", [&] { return ClickWidget(Tool->Widget()); }, {"before", "action"}},
      {"button", [&] { return Click(Button); }, {"before", "click"}},
      {"key taken by the preview", [] { return SendKey(VK_F1 + 1); }, {"before", "preview"}},
      {"shortcut", [] { return SendKey('S', ssCtrl); }, {"before", "preview", "action"}},
  };
  for (const TWay& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    // Cleared for each way, so each expectation covers one start only.
    Log.clear();
    ASSERT_TRUE(Way.Start());
    PumpEvents();
    EXPECT_EQ(Log, Way.Expected);
  }
}

TEST(TActionLink, BoundMenuItemsFollowEveryChangeOfTheirAction) {
  TActionList List(nullptr);
  auto* Action = new TAction(&List);
  Action->SetCaption("Save");
  Action->SetHint("Save the file");
  TPopupMenu Menu(nullptr);
  auto* Item = new TMenuItem(&Menu);
  Menu.Items()->Add(Item);
  Item->SetAction(Action);
  // SetAction copies the action's caption and hint into the item at once.
  EXPECT_EQ(Item->Caption(), "Save");
  EXPECT_EQ(Item->Hint(), "Save the file");

  Action->SetCaption("Save all");
  Action->SetShortCut(ShortCut('S', ssCtrl | ssShift));
  Action->SetEnabled(false);
  Action->SetChecked(true);
  EXPECT_EQ(Item->Caption(), "Save all");
  EXPECT_EQ(Item->ShortCut(), ShortCut('S', ssCtrl | ssShift));
  // KeyTextOf gives the item's shortcut text, with Shift before Ctrl.
  EXPECT_EQ(KeyTextOf(Item), "Shift+Ctrl+S");
  EXPECT_FALSE(Item->Enabled());
  EXPECT_TRUE(Item->Checked());
  EXPECT_FALSE(gtk_widget_get_sensitive(Item->Handle()));
  // Checked turns the item's widget into a check menu item and makes it active.
  ASSERT_TRUE(GTK_IS_CHECK_MENU_ITEM(Item->Handle()));
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(Item->Handle())));

  // The item's own setting holds until that property of the action changes.
  Item->SetEnabled(true);
  Action->SetHint("Other");
  EXPECT_TRUE(Item->Enabled());
  Action->SetEnabled(true);
  // Two real changes of Enabled; the second overrides the item's own true.
  Action->SetEnabled(false);
  EXPECT_FALSE(Item->Enabled());
  // A caption of its own holds for good.
  Item->SetCaption("Search Tree");
  Action->SetCaption("Tree");
  EXPECT_EQ(Item->Caption(), "Search Tree");

  Action->SetShortCut(0);
  // Shortcut 0 clears the item's key text.
  EXPECT_EQ(KeyTextOf(Item), "");

  delete Action;
  // Deleting the action unbinds the item.
  EXPECT_EQ(Item->Action(), nullptr);
  Item->Click(); // nothing left to run
}

// A form-like owner with two action fields and two commands.
struct TRowOwner {
  // Filled by CreateActions through the member pointers in the rows.
  TAction* Open = nullptr;
  TAction* Wrap = nullptr;
  int Opened = 0;
  int Wrapped = 0;
  void OpenCommand() { ++Opened; }
  void WrapCommand() { ++Wrapped; }
};

TEST(TActionRow, CreatesTheActionsOfATableInOrderEachRunningItsCommand) {
  // Fields in order: action field, Name, Category, Caption, Hint, ImageIndex, command, then
  // GroupIndex and Checked. The Open row leaves these last two at 0 and unchecked.
  static const TActionRow<TRowOwner> Rows[] = {
      {&TRowOwner::Open, "ActionOpen", "File", "Open", "Open a file", 13, &TRowOwner::OpenCommand},
      {&TRowOwner::Wrap, "ActionWrap", "View", "Wrap", "", -1, &TRowOwner::WrapCommand, 2, true},
  };
  TActionList List(nullptr);
  TRowOwner Owner;
  CreateActions<TRowOwner>(List, Owner, Rows);
  // Actions join the list in table order.
  ASSERT_EQ(List.ActionCount(), 2);
  EXPECT_EQ(List.Actions(0), Owner.Open);
  EXPECT_EQ(List.Actions(1), Owner.Wrap);
  EXPECT_EQ(Owner.Open->Name, "ActionOpen");
  EXPECT_EQ(Owner.Open->Category, "File");
  EXPECT_EQ(Owner.Open->Caption(), "Open");
  EXPECT_EQ(Owner.Open->Hint(), "Open a file");
  EXPECT_EQ(Owner.Open->ImageIndex(), 13);
  EXPECT_EQ(Owner.Open->GroupIndex(), 0);
  EXPECT_FALSE(Owner.Open->Checked());
  EXPECT_EQ(Owner.Wrap->ImageIndex(), -1);
  EXPECT_EQ(Owner.Wrap->GroupIndex(), 2);
  EXPECT_TRUE(Owner.Wrap->Checked());
  EXPECT_TRUE(Owner.Open->Execute());
  EXPECT_TRUE(Owner.Wrap->Execute());
  // Each Execute runs the owner's command once, so two runs give Wrapped 2.
  EXPECT_TRUE(Owner.Wrap->Execute());
  EXPECT_EQ(Owner.Opened, 1);
  EXPECT_EQ(Owner.Wrapped, 2);
  EXPECT_EQ(List.FindAction("ActionWrap"), Owner.Wrap);
  // An unknown name gives nullptr.
  EXPECT_EQ(List.FindAction("ActionNone"), nullptr);
}

} // namespace
