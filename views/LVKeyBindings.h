#pragma once
// The key binding tables of the main window (76 rows) and of every article
// window (12 rows), and their registration with a shortcut manager. Actions
// and handlers are named; the window resolves the names to its own actions
// and methods.
//
//   RegisterKeyBindings(*ShortcutManager, MainFormKeyBindings(),
//                       [&](std::string_view Name) { return ActionNamed(Name); },
//                       [&](std::string_view Name) { return HandlerNamed(Name); });
//   ShortcutManager->RefreshAllShortcuts();

#include <functional>
#include <string_view>
#include <vector>

#include "views/classLVActionManager.h"

// One row: the registration order of the rows is the match priority.
struct TLVKeyBinding {
  int32_t ID;   // 0 = none
  uint16_t Key; // 0 = no key
  TShiftState Shift;
  TLVSet Contexts; // 0 = any focus context
  int32_t RequiredPane;
  int32_t ForbiddenPane;
  const char* ActionName;  // nullptr = no action
  const char* HandlerName; // nullptr = the action's own execute handler, or nothing
  bool Switchable;
  const char* Caption; // display-only rows: the plain caption; nullptr otherwise
  int32_t PadWidth;
};

const std::vector<TLVKeyBinding>& MainFormKeyBindings();
const std::vector<TLVKeyBinding>& ChildFormKeyBindings();

using TLVActionResolver = std::function<TAction*(std::string_view Name)>;
using TLVHandlerResolver = std::function<TLVHandler(std::string_view Name)>;

// Adds the rows to Manager in order. A name that resolves to nothing is a
// programming error and raises std::invalid_argument.
void RegisterKeyBindings(TLVActionManager& Manager, const std::vector<TLVKeyBinding>& Rows,
                         const TLVActionResolver& FindAction,
                         const TLVHandlerResolver& FindHandler);
