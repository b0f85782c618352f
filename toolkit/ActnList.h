#pragma once
// Actions: named commands with a caption, hint, shortcut, enabled and checked
// state and a picture, shown by menu items, tool buttons and buttons that
// follow every change of them; action lists hold them and run their shortcuts.

#include <span>
#include <string_view>

#include "toolkit/Classes.h"

class TAction;
class TActionList;
class TImageList;

// What changed in an action; All when a control is bound to it.
enum class TActionChange { All, Caption, Hint, ShortCut, Enabled, Checked, GroupIndex, ImageIndex };

// Binds one control to an action. The control keeps the link as a member;
// the action calls OnChange after each of its changes, and the control copies
// the changed property into its own (as the class library does, a control
// may then set its own value, which holds until the action's value changes).
// Either side may be freed first.
class TActionLink {
public:
  using TChangeEvent = std::function<void(TActionChange)>;
  explicit TActionLink(TChangeEvent AOnChange) : FOnChange(std::move(AOnChange)) {}
  ~TActionLink();
  TActionLink(const TActionLink&) = delete;
  TActionLink& operator=(const TActionLink&) = delete;

  TAction* Action() const { return FAction; }
  // Binds to AAction (or unbinds with nullptr) and lets the control take its
  // state at once.
  void SetAction(TAction* AAction);

private:
  friend class TAction;
  TAction* FAction = nullptr;
  TChangeEvent FOnChange;
};

class TAction : public TComponent {
public:
  // The action list owns the action and lists it.
  explicit TAction(TActionList* AList);
  ~TAction() override;

  TActionList* ActionList() const { return FActionList; }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Checking an action with a group index unchecks the other actions of its
  // list with the same group index.
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);

  std::string Category; // for grouping only; no effect on behaviour

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

  // Runs OnExecute when the action is enabled and has a handler; true when
  // the handler ran.
  bool Execute();
  // Runs OnUpdate when assigned; true when it ran.
  bool Update();

private:
  friend class TActionLink;
  void Changed(TActionChange What);

  TActionList* FActionList;
  std::vector<TActionLink*> FLinks;
  std::string FCaption;
  std::string FHint;
  TShortCut FShortCut = 0;
  bool FEnabled = true;
  bool FChecked = false;
  int FGroupIndex = 0;
  int FImageIndex = -1;
};

class TActionList : public TComponent {
public:
  explicit TActionList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TActionList() override;

  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TAction* Actions(int Index) const { return FActions.at(static_cast<size_t>(Index)); }
  // The action with that Name, or null.
  TAction* FindAction(std::string_view Name) const;

  // Pictures of the actions, by their image index (not owned).
  TImageList* Images = nullptr;

  // Runs the first enabled action with a handler whose shortcut is Value
  // (after its OnUpdate); a disabled one lets the key go on.
  bool IsShortCut(TShortCut Value) override;

private:
  friend class TAction;
  std::vector<TAction*> FActions;
};

// What choosing a control bound to an action does: the OnBeforeCommand of
// the form that owns it, then its own OnClick when set, else the action
// (which runs only while enabled).
void ClickOrExecute(TObject* Sender, const TNotifyEvent& OnClick, TAction* Action);

// One row of a form's action table: the form's field that keeps the action,
// its designed values and the form's command it runs. A row names its
// command, so an action without one cannot be declared.
template <class TOwner> struct TActionRow {
  TAction* TOwner::*Field;
  const char* Name;
  const char* Category;
  const char* Caption;
  const char* Hint;
  int Picture; // index into the list's Images; -1 for none
  void (TOwner::*Command)();
  int GroupIndex = 0;
  bool Checked = false;
};

// A new action of List with the designed values and OnExecute.
TAction* NewAction(TActionList& List, const char* Name, const char* Category, const char* Caption,
                   const char* Hint, int Picture, int GroupIndex, bool Checked,
                   TNotifyEvent OnExecute);

// Creates one action of List per row, in the rows' order, stores each in its
// field of Owner and lets it run its command of Owner.
template <class TOwner>
void CreateActions(TActionList& List, TOwner& Owner, std::span<const TActionRow<TOwner>> Rows) {
  for (const TActionRow<TOwner>& Row : Rows)
    Owner.*Row.Field =
        NewAction(List, Row.Name, Row.Category, Row.Caption, Row.Hint, Row.Picture, Row.GroupIndex,
                  Row.Checked, [&Owner, Command = Row.Command](TObject*) { (Owner.*Command)(); });
}
