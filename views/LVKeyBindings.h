#pragma once
// Key binding tables and their registration with a shortcut manager. A window
// declares its table as rows of TLVKeyRow<its form class>: each row points at
// the form's action and at the form's command it runs, so a row that names no
// existing action or command does not compile.
//
//   const std::vector<TLVKeyRow<TFormMain>>& Rows = MainFormKeyRows();
//   RegisterKeyRows(*ShortcutManager, *this, Rows);
//   ShortcutManager->RefreshAllShortcuts();

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "views/classLVActionManager.h"

// One row: the registration order of the rows is the match priority.
template <class TOwner> struct TLVKeyRow {
  int32_t ID;   // 0 = none
  uint16_t Key; // 0 = no key
  TShiftState Shift;
  TLVSet Contexts; // focus contexts; 0 = any
  TLVPane RequiredPane;
  TLVPane ForbiddenPane;
  TAction* TOwner::*Action;  // nullptr = no action
  void (TOwner::*Command)(); // nullptr = the action's own execute handler, or nothing
  TLVSwitch Switchable;
  TLVDisplayGroups Groups; // where the shortcut managers show the key
  const char* Caption;     // display-only rows: the plain caption; nullptr otherwise
  int32_t PadWidth;
};

namespace LVKeys {

constexpr TShiftState None = 0, Shift = ssShift, Ctrl = ssCtrl, Alt = ssAlt,
                      ShiftCtrl = ssShift | ssCtrl, ShiftAlt = ssShift | ssAlt;
constexpr TLVSet AnyContext = 0;
// Sw: off on a read-only document; SwEdit: edits the shown article, so off as
// well while that article takes no edits.
constexpr TLVSwitch NotSw = swNever, Sw = swDocument, SwEdit = swArticle;
constexpr uint16_t NoKey = 0;
constexpr uint16_t F(int N) {
  return static_cast<uint16_t>(VK_F1 + N - 1);
}
constexpr uint16_t KeyOf(char C) {
  return static_cast<uint16_t>(C);
}
constexpr TLVSet In(std::initializer_list<int> Contexts) {
  return LVSet(Contexts);
}

} // namespace LVKeys

// The editor rows, the same in the main window and in every article window:
// paste as hyperlink and the five display-only edit keys, which the editor
// itself serves. PasteAsHyperlink: the command of the paste-as-hyperlink key,
// or nullptr for the action's own handler.
template <class TOwner>
std::array<TLVKeyRow<TOwner>, 6> EditorKeyRows(void (TOwner::*PasteAsHyperlink)()) {
  using namespace LVKeys;
  const TLVSet Editor = In({fcEditor});
  return {{
      {21, KeyOf('H'), ShiftAlt, Editor, paNone, paNone, &TOwner::ActionEditPasteAsHyperlink,
       PasteAsHyperlink, SwEdit, dgTextControl, nullptr, 0},
      {20, KeyOf('V'), Ctrl, Editor, paNone, paNone, &TOwner::ActionEditPaste, nullptr, SwEdit,
       dgTextControl, "Paste", 41},
      {18, KeyOf('X'), Ctrl, Editor, paNone, paNone, &TOwner::ActionEditCut, nullptr, SwEdit,
       dgTextControl, "Cut", 45},
      {19, KeyOf('C'), Ctrl, Editor, paNone, paNone, &TOwner::ActionEditCopy, nullptr, NotSw,
       dgTextControl, "Copy", 42},
      {22, VK_DELETE, None, Editor, paNone, paNone, &TOwner::ActionEditDelete, nullptr, SwEdit,
       dgTextControl, "Delete", 39},
      {23, KeyOf('A'), Ctrl, Editor, paNone, paNone, &TOwner::ActionEditSelectAll, nullptr, NotSw,
       dgTextControl, "Select All", 33},
  }};
}

// Adds the rows to Manager in order, bound to Owner's actions and commands.
// A row whose action Owner has not created yet is a programming error and
// raises std::logic_error.
template <class TOwner>
void RegisterKeyRows(TLVActionManager& Manager, TOwner& Owner,
                     const std::vector<TLVKeyRow<TOwner>>& Rows) {
  for (size_t I = 0; I < Rows.size(); ++I) {
    const TLVKeyRow<TOwner>& Row = Rows[I];
    TAction* Action = Row.Action ? Owner.*Row.Action : nullptr;
    if (Row.Action && !Action)
      throw std::logic_error("key binding row " + std::to_string(I + 1) + ": no action");
    TLVHandler Handler;
    if (Row.Command) Handler = std::bind_front(Row.Command, &Owner);
    TLVAction* Binding = Manager.Actions->AddAction(Row.Contexts, Row.Key, Row.Shift, Action,
                                                    std::move(Handler), Row.RequiredPane);
    Binding->ID = Row.ID;
    Binding->ForbiddenPane = Row.ForbiddenPane;
    Binding->Groups = Row.Groups;
    if (Row.Caption) {
      Binding->DisplayOnly = true;
      Binding->Caption = Row.Caption;
      Binding->PadWidth = Row.PadWidth;
    }
    if (Row.Switchable != swNever) Binding->SetSwitchable(Row.Switchable == swArticle);
  }
}
