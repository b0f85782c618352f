/*
 * Keeps actions and the controls bound to them in step. Each action knows the links of its
 * controls, and each link knows its action. Either side detaches the other when it is freed, so
 * neither keeps a dangling pointer. Each setter changes a value only when it differs and then
 * tells every link which property changed. An action list owns its actions, and each action lists
 * itself in its list on construction.
 */
#include "toolkit/ActnList.h"

#include <algorithm>

#include "toolkit/Forms.h"

TActionLink::~TActionLink() {
  SetAction(nullptr);
}

void TActionLink::SetAction(TAction* AAction) {
  // Rebinding to the same action does nothing, so the control is not told again.
  if (FAction == AAction) return;
  if (FAction) std::erase(FAction->FLinks, this);
  FAction = AAction;
  if (FAction) {
    FAction->FLinks.push_back(this);
    // Unbinding (nullptr) tells the control nothing: it keeps the values it last took.
    if (FOnChange) FOnChange(TActionChange::All);
  }
}

TAction::TAction(TActionList* AList) : TComponent(AList), FActionList(AList) {
  if (FActionList) FActionList->FActions.push_back(this);
}

TAction::~TAction() {
  // Links outlive their action here: clearing their pointer keeps their own destructor from
  // touching the freed action.
  for (TActionLink* Link : FLinks)
    Link->FAction = nullptr;
  if (FActionList) std::erase(FActionList->FActions, this);
}

void TAction::Changed(TActionChange What) {
  // A client may unbind itself while being told; walk a copy.
  const std::vector<TActionLink*> Links = FLinks;
  for (TActionLink* Link : Links)
    if (std::find(FLinks.begin(), FLinks.end(), Link) != FLinks.end() && Link->FOnChange)
      Link->FOnChange(What);
}

void TAction::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(TActionChange::Caption);
}

void TAction::SetHint(const std::string& Value) {
  if (FHint == Value) return;
  FHint = Value;
  Changed(TActionChange::Hint);
}

void TAction::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  Changed(TActionChange::ShortCut);
}

void TAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed(TActionChange::Enabled);
}

void TAction::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // Only positive group indexes form groups. Unchecking the others recurses once per other action,
  // but with false, so it never spreads further. The others are told before this action's own
  // change is.
  if (Value && FGroupIndex > 0 && FActionList)
    for (TAction* Other : FActionList->FActions)
      if (Other != this && Other->FGroupIndex == FGroupIndex) Other->SetChecked(false);
  Changed(TActionChange::Checked);
}

void TAction::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  Changed(TActionChange::GroupIndex);
}

void TAction::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(TActionChange::ImageIndex);
}

bool TAction::Execute() {
  // OnUpdate runs first, so it can disable the action just before it would run.
  Update();
  if (!FEnabled || !OnExecute) return false;
  const TNotifyEvent Handler = OnExecute; // the handler may free the action
  Handler(this);
  return true;
}

bool TAction::Update() {
  if (!OnUpdate) return false;
  const TNotifyEvent Handler = OnUpdate;
  Handler(this);
  return true;
}

TActionList::~TActionList() {
  // The actions unlist themselves, so they go while the list still exists.
  while (!FActions.empty())
    delete FActions.back();
}

bool TActionList::IsShortCut(TShortCut Value) {
  // Shortcut 0 means none, so it never matches an action that has no shortcut.
  if (Value == 0) return false;
  for (TAction* Action : FActions) {
    if (Action->ShortCut() != Value) continue;
    if (Action->Execute()) return true;
  }
  return false;
}

TAction* TActionList::FindAction(std::string_view Name) const {
  for (TAction* Action : FActions)
    if (Action->Name == Name) return Action;
  return nullptr;
}

void ClickOrExecute(TObject* Sender, const TNotifyEvent& OnClick, TAction* Action) {
  RunBeforeCommand(Sender);
  if (OnClick) {
    const TNotifyEvent Handler = OnClick; // the handler may free the sender
    Handler(Sender);
  } else if (Action) {
    Action->Execute();
  }
}

TAction* NewAction(TActionList& List, const char* Name, const char* Category, const char* Caption,
                   const char* Hint, int Picture, int GroupIndex, bool Checked,
                   TNotifyEvent OnExecute) {
  // The action is in List's actions from here on, so SetChecked(true) below unchecks the earlier
  // actions of its group. No link is bound yet, so the setters tell no one.
  auto* Action = new TAction(&List);
  Action->Name = Name;
  Action->Category = Category;
  Action->SetCaption(Caption);
  Action->SetHint(Hint);
  Action->SetImageIndex(Picture);
  Action->SetGroupIndex(GroupIndex);
  Action->SetChecked(Checked);
  Action->OnExecute = std::move(OnExecute);
  return Action;
}
