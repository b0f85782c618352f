#include "views/classLVActionManagerMainForm.h"

#include "model/classDebugLog.h"

// The groups come from the display-group column of the main window's key
// table. Two bindings may share an action, one in the always-available group
// and one in a focus group (Ctrl+F and Shift+F12 on the action that shows the
// article search bar, Ctrl+F and Shift+F11 on the one that shows the tree
// search bar): while the focus group is shown, its key is the one the action
// shows, otherwise the always-available key.

bool TLVActionManagerMainForm::BeginShow(bool& GroupShown) const {
  if (!ForceAll && GroupShown) return false;
  GroupShown = true;
  return true;
}

bool TLVActionManagerMainForm::BeginHide(bool& GroupShown) const {
  if (!ForceAll && !GroupShown) return false;
  GroupShown = false;
  return true;
}

TLVAction* TLVActionManagerMainForm::OtherBindingOfAction(const TLVAction& Binding,
                                                          TLVDisplayGroups Groups) const {
  if (!Binding.Action || Groups == dgNone) return nullptr;
  for (int I = 0; I < Actions->Count(); ++I) {
    TLVAction* Other = Actions->Items(I);
    if (Other != &Binding && Other->Action == Binding.Action && (Other->Groups & Groups))
      return Other;
  }
  return nullptr;
}

TLVDisplayGroups TLVActionManagerMainForm::ShownFocusGroups() const {
  TLVDisplayGroups Shown = dgNone;
  if (TreeGroupShown) Shown |= dgTree;
  if (TextControlGroupShown) Shown |= dgTextControl;
  if (ArticleSearchEditGroupShown) Shown |= dgArticleSearchEdit;
  if (ReplaceEditGroupShown) Shown |= dgReplaceEdit;
  if (TreeSearchEditGroupShown) Shown |= dgTreeSearchEdit;
  return Shown;
}

void TLVActionManagerMainForm::ShowAllShortcuts() {
  if (!BeginShow(AllShown)) return;
  const TLVDisplayGroups FocusGroups = ShownFocusGroups();
  for (int I = 0; I < Actions->Count(); ++I) {
    TLVAction* Binding = Actions->Items(I);
    if (!(Binding->Groups & dgAlways)) continue;
    if (TLVAction* FocusKey = OtherBindingOfAction(*Binding, FocusGroups))
      FocusKey->ShowShortcut();
    else
      Binding->ShowShortcut();
  }
}

void TLVActionManagerMainForm::HideAllShortcuts() {
  if (BeginHide(AllShown)) HideGroups(dgAlways);
}

void TLVActionManagerMainForm::ShowFocusGroup(bool& GroupShown, TLVDisplayGroups Group) {
  if (BeginShow(GroupShown)) ShowGroups(Group);
}

// A binding whose action has an always-available key hands the action back
// to that key.
void TLVActionManagerMainForm::HideFocusGroup(bool& GroupShown, TLVDisplayGroups Group) {
  if (!BeginHide(GroupShown)) return;
  for (int I = 0; I < Actions->Count(); ++I) {
    TLVAction* Binding = Actions->Items(I);
    if (!(Binding->Groups & Group)) continue;
    if (TLVAction* AlwaysKey = OtherBindingOfAction(*Binding, dgAlways))
      AlwaysKey->ShowShortcut();
    else
      Binding->HideShortcut();
  }
}

void TLVActionManagerMainForm::ShowTreeGroup() {
  ShowFocusGroup(TreeGroupShown, dgTree);
}
void TLVActionManagerMainForm::HideTreeGroup() {
  HideFocusGroup(TreeGroupShown, dgTree);
}
void TLVActionManagerMainForm::ShowTextControlGroup() {
  ShowFocusGroup(TextControlGroupShown, dgTextControl);
}
void TLVActionManagerMainForm::HideTextControlGroup() {
  HideFocusGroup(TextControlGroupShown, dgTextControl);
}
void TLVActionManagerMainForm::ShowArticleSearchEditGroup() {
  ShowFocusGroup(ArticleSearchEditGroupShown, dgArticleSearchEdit);
}
void TLVActionManagerMainForm::HideArticleSearchEditGroup() {
  HideFocusGroup(ArticleSearchEditGroupShown, dgArticleSearchEdit);
}
void TLVActionManagerMainForm::ShowReplaceEditGroup() {
  ShowFocusGroup(ReplaceEditGroupShown, dgReplaceEdit);
}
void TLVActionManagerMainForm::HideReplaceEditGroup() {
  HideFocusGroup(ReplaceEditGroupShown, dgReplaceEdit);
}
void TLVActionManagerMainForm::ShowTreeSearchEditGroup() {
  ShowFocusGroup(TreeSearchEditGroupShown, dgTreeSearchEdit);
}
void TLVActionManagerMainForm::HideTreeSearchEditGroup() {
  HideFocusGroup(TreeSearchEditGroupShown, dgTreeSearchEdit);
}

// Shows (or hides) every focus group whose condition holds (or fails), in
// the order tree, tree search edit, article search edit, replace edit, text.
void TLVActionManagerMainForm::ShowHideFocusGroups(bool Show) {
  using TGroupOperation = void (TLVActionManagerMainForm::*)();
  struct TFocusGroup {
    bool Holds;
    TGroupOperation ShowOperation, HideOperation;
  };
  const TFocusGroup Groups[] = {
      {FocusContext == fcTree, &TLVActionManagerMainForm::ShowTreeGroup,
       &TLVActionManagerMainForm::HideTreeGroup},
      {FocusContext == fcTreeSearchEdit, &TLVActionManagerMainForm::ShowTreeSearchEditGroup,
       &TLVActionManagerMainForm::HideTreeSearchEditGroup},
      {FocusContext == fcArticleSearchEdit, &TLVActionManagerMainForm::ShowArticleSearchEditGroup,
       &TLVActionManagerMainForm::HideArticleSearchEditGroup},
      {FocusContext == fcReplaceEdit, &TLVActionManagerMainForm::ShowReplaceEditGroup,
       &TLVActionManagerMainForm::HideReplaceEditGroup},
      {FocusInTextControl(), &TLVActionManagerMainForm::ShowTextControlGroup,
       &TLVActionManagerMainForm::HideTextControlGroup},
  };
  for (const TFocusGroup& Group : Groups)
    if ((Group.Holds && FormActive) == Show)
      (this->*(Show ? Group.ShowOperation : Group.HideOperation))();
}

// All hides come before all shows, so a key that moves between two bindings
// of one action ends on the binding of the group that holds the focus.
bool TLVActionManagerMainForm::ShowHideKBShortcuts() {
  Changed = false;
  DebugLog(this, "ShowHideKBShortcuts begin");
  const bool TreeSearchVisible = InLVSet(VisiblePanes, paTreeSearchBar);
  const bool ArticleSearchVisible = InLVSet(VisiblePanes, paArticleSearchBar);
  if (!TreeSearchVisible) HideGroups(dgTreeSearchBar);
  if (!ArticleSearchVisible) HideGroups(dgArticleSearchBar);
  ShowHideFocusGroups(false);
  if (TreeSearchVisible) ShowGroups(dgTreeSearchBar);
  if (ArticleSearchVisible) ShowGroups(dgArticleSearchBar);
  ShowHideFocusGroups(true);
  if (FormActive)
    ShowAllShortcuts();
  else
    HideAllShortcuts();
  DebugLog(this, "ShowHideKBShortcuts end");
  return Changed;
}

// Leaves the display of focus in the tree; the pane groups stay as they are.
void TLVActionManagerMainForm::RefreshAllShortcuts() {
  RunForced([this] {
    ShowGroups(dgOnRefresh);
    HideTreeSearchEditGroup();
    HideReplaceEditGroup();
    HideArticleSearchEditGroup();
    HideTextControlGroup();
    ShowTreeGroup();
    ShowAllShortcuts();
  });
}
