#pragma once
// Key bindings of a window: which command a key press runs, given the focus
// context and the visible panes, and which keys its actions show in menus,
// tool-bar hints and buttons at the moment.

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Classes.h"

class TAction;
class TLVActionList;
class TLVActionManager;

// A set of small numbers 0..31 (focus contexts, panes): bit n = number n.
using TLVSet = uint32_t;
constexpr TLVSet LVSet(std::initializer_list<int> Numbers) {
  TLVSet Result = 0;
  for (int N : Numbers)
    Result |= TLVSet(1) << N;
  return Result;
}
constexpr bool InLVSet(TLVSet Set, int N) {
  return N >= 0 && N < 32 && (Set >> N) & 1;
}

// Which kind of control has the focus. The article window knows only its
// editor (fcEditor) and anything else (fcNone).
enum TLVFocusContext : int32_t {
  fcNone = 0,
  fcEditor = 1, // the article editor
  fcTree = 2,
  fcArticleSearchEdit = 3,
  fcReplaceEdit = 4, // either edit of the replace bar
  fcTreeSearchEdit = 5,
};

// The parts of a window that a binding may require or forbid to be visible.
enum TLVPane : int32_t {
  paNone = 0,
  paArticle = 1,
  paTree = 2,
  paArticleSearchBar = 3,
  paReplaceBar = 4,
  paTreeSearchBar = 5,
};

// Where a shortcut manager shows a binding's key on its action: a set of
// display groups (bits); a binding in none is never shown.
using TLVDisplayGroups = uint16_t;
enum : TLVDisplayGroups {
  dgNone = 0,
  dgAlways = 1 << 0,            // while the window is the active form
  dgTree = 1 << 1,              // focus in the tree
  dgTextControl = 1 << 2,       // focus in the editor, the article search edit or a replace edit
  dgArticleSearchEdit = 1 << 3, // focus in the article search edit
  dgReplaceEdit = 1 << 4,       // focus in a replace edit
  dgTreeSearchEdit = 1 << 5,    // focus in the tree search edit
  dgArticleSearchBar = 1 << 6,  // the article search bar is visible, whether active or not
  dgTreeSearchBar = 1 << 7,     // the tree search bar is visible, whether active or not
  dgOnRefresh = 1 << 8,         // shown by every full refresh and never hidden
};

using TLVHandler = std::function<void()>;

// What switches a binding off (with its action).
enum TLVSwitch : uint8_t {
  swNever = 0,    // always available
  swDocument = 1, // off while the document is read-only
  swArticle = 2,  // off as well while the shown article takes no edits
};

// Names of the keys that are not a digit, a letter or a function key, and of
// the modifier prefixes.
extern const std::array<const char*, 18> KeyNames;

// "Shift+Ctrl+Ins", "F12", "Ctrl+5" ...; empty for a key without a name.
std::string ShortCutToText(TShortCut Value);

// The key of one binding: a key code and its exact modifiers.
class TLVActionShortcut : public TObject {
public:
  uint16_t Key = 0; // 0 = no key
  TShiftState Shift = 0;

  // The 16-bit shortcut value; 0 without a key or for a key above the low byte.
  TShortCut GetShortCut() const;
  std::string GetText() const { return ShortCutToText(GetShortCut()); }
};

// One key binding: runs its handler or executes its action, and writes its key
// onto the action for display.
class TLVAction : public TObject {
public:
  explicit TLVAction(TLVActionList* AOwner) : Owner(AOwner) {}

  void SetSwitchable(bool AEditsArticle = false) {
    Switchable = true;
    EditsArticle = AEditsArticle;
  }
  // True when the binding ran something for the manager's last key.
  bool TryExecute();
  void ShowShortcut();
  void HideShortcut();

  TLVActionList* Owner;
  bool Shown = false;               // the key is displayed on the action at present
  int32_t ID = 0;                   // 0 = none
  TLVDisplayGroups Groups = dgNone; // where the managers show the key
  TLVSet Contexts = 0;              // empty = any focus context
  TLVPane RequiredPane = paNone;    // paNone = no condition
  TLVPane ForbiddenPane = paNone;   // paNone = no condition
  TLVHandler Handler;
  TLVActionShortcut Shortcut;
  TAction* Action = nullptr; // not owned
  bool DisplayOnly = false;  // never dispatched; the focused editor takes the key
  bool Switchable = false;   // follows the document's read-only state
  bool EditsArticle = false; // switchable, and off while the shown article takes no edits
  bool Enabled = true;
  std::string Caption;  // plain caption of a display-only binding
  int32_t PadWidth = 0; // blanks between that caption and the key text

private:
  TLVActionManager& Manager() const;
  void SetChanged(bool NewShown);
};

// The bindings of one manager in registration order, which is the match order.
class TLVActionList : public TObject {
public:
  explicit TLVActionList(TLVActionManager* AManager) : Manager(AManager) {}
  ~TLVActionList() override { Clear(); }
  TLVActionList(const TLVActionList&) = delete;
  TLVActionList& operator=(const TLVActionList&) = delete;

  // Appends a binding; the caller then sets ID, ForbiddenPane, DisplayOnly,
  // Caption and PadWidth on it and may make it switchable.
  TLVAction* AddAction(TLVSet Contexts, uint16_t Key, TShiftState Shift, TAction* Action,
                       TLVHandler Handler, TLVPane RequiredPane);
  int Count() const { return static_cast<int>(List.size()); }
  TLVAction* Items(int Index) const { return List.at(static_cast<size_t>(Index)).get(); }
  TLVAction* FindByID(int32_t ID) const;
  void Clear() { List.clear(); }
  // Enables or disables the switchable bindings and their actions: Value
  // tells whether the document is writable.
  void SetSwitchableEnabled(bool Value);
  // Whether the shown article takes edits (it does not while it is shown cut):
  // the bindings that edit it are on only while both hold.
  void SetArticleEditable(bool Value);

  TLVActionManager* Manager;

private:
  void ApplySwitchable();
  std::vector<std::unique_ptr<TLVAction>> List;
  bool DocumentWritable = true;
  bool ArticleEditable = true;
};

// Base of the main and article window managers. The window writes
// FocusContext, VisiblePanes and FormActive before each HandleKey and each
// ShowHideKBShortcuts.
class TLVActionManager : public TObject {
public:
  TLVActionManager() : Actions(std::make_unique<TLVActionList>(this)) {}
  TLVActionManager(const TLVActionManager&) = delete;
  TLVActionManager& operator=(const TLVActionManager&) = delete;

  // The bindings that are always available.
  virtual void ShowAllShortcuts() = 0;
  virtual void HideAllShortcuts() = 0;
  // Brings the displayed keys in line with the focus, the panes and the
  // active form; returns Changed.
  virtual bool ShowHideKBShortcuts() = 0;
  // Forced full display, after registration and after a read-only change.
  virtual void RefreshAllShortcuts() = 0;

  void EnableShortcuts() { Actions->SetSwitchableEnabled(true); }
  void DisableShortcuts() { Actions->SetSwitchableEnabled(false); }
  void SetArticleEditable(bool Value) { Actions->SetArticleEditable(Value); }
  // Runs the first binding that takes the key; true when one did.
  bool HandleKey(uint16_t Key, TShiftState Shift);
  void AddVisiblePane(TLVPane Pane) { VisiblePanes |= LVSet({Pane}); }
  bool FocusInTextControl() const {
    return InLVSet(LVSet({fcEditor, fcArticleSearchEdit, fcReplaceEdit}), FocusContext);
  }
  void ShowShortcutByID(int32_t ID);
  void HideShortcutByID(int32_t ID);

  bool ForceAll = false; // group operations run even when their flag says no change
  std::unique_ptr<TLVActionList> Actions;
  uint16_t LastKey = 0;
  TShiftState LastShift = 0;
  bool Changed = false; // a show or hide flipped a binding's Shown flag
  bool FormActive = true;
  TLVFocusContext FocusContext = fcNone;
  TLVSet VisiblePanes = 0;

protected:
  // Runs Steps with ForceAll set; clears it afterwards, also on an exception.
  void RunForced(const std::function<void()>& Steps);
  // Shows (hides) the key of every binding in one of Groups, in table order.
  void ShowGroups(TLVDisplayGroups Groups);
  void HideGroups(TLVDisplayGroups Groups);
};
