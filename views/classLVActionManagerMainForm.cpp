#include "views/classLVActionManagerMainForm.h"

#include "model/classDebugLog.h"

// Ids are those of the main window's binding table (views/LVKeyBindings.cpp).
// Ids 42/43 (Ctrl+F, Shift+F12) share the action that shows the article
// search bar, 44/45 (Ctrl+F, Shift+F11) the one that shows the tree search
// bar: the group that holds the focus decides which key the action shows.

namespace {

// Focus contexts and panes of the main window.
constexpr int32_t ContextTree = 2, ContextArticleSearchEdit = 3, ContextReplaceEdit = 4,
                  ContextTreeSearchEdit = 5;
constexpr int32_t PaneArticleSearch = 3, PaneTreeSearch = 5;

} // namespace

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

void TLVActionManagerMainForm::ShowAllShortcuts() {
  if (!BeginShow(AllShown)) return;
  ShowIDs({59, 60, 61, 62, 52, 53, 54, 55, 56, 63, 64, 65, 66, 67, 73, 58, 57});
  ShowShortcutByID(TextControlGroupShown ? 42 : 43);
  ShowShortcutByID(TreeGroupShown ? 44 : 45);
}

void TLVActionManagerMainForm::HideAllShortcuts() {
  if (!BeginHide(AllShown)) return;
  HideIDs({59, 60, 61, 62, 52, 53, 54, 55, 56, 63, 64, 43, 45, 65, 66, 67, 73, 58, 57});
}

void TLVActionManagerMainForm::ShowTreeGroup() {
  if (!BeginShow(TreeGroupShown)) return;
  ShowIDs({44, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 1, 2, 5});
}

void TLVActionManagerMainForm::HideTreeGroup() {
  if (!BeginHide(TreeGroupShown)) return;
  ShowShortcutByID(45);
  HideIDs({6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 1, 2, 5});
}

void TLVActionManagerMainForm::ShowTextControlGroup() {
  if (!BeginShow(TextControlGroupShown)) return;
  ShowIDs({38, 42, 17, 21, 20, 18, 19, 22, 23, 32, 33, 1, 2, 3, 4, 5});
}

void TLVActionManagerMainForm::HideTextControlGroup() {
  if (!BeginHide(TextControlGroupShown)) return;
  HideShortcutByID(38);
  ShowShortcutByID(43);
  HideIDs({17, 21, 20, 18, 19, 22, 23, 32, 33, 1, 2, 3, 4, 5});
}

void TLVActionManagerMainForm::ShowArticleSearchEditGroup() {
  if (BeginShow(ArticleSearchEditGroupShown)) ShowShortcutByID(47);
}

void TLVActionManagerMainForm::HideArticleSearchEditGroup() {
  if (BeginHide(ArticleSearchEditGroupShown)) HideShortcutByID(47);
}

void TLVActionManagerMainForm::ShowReplaceEditGroup() {
  if (BeginShow(ReplaceEditGroupShown)) ShowShortcutByID(51);
}

void TLVActionManagerMainForm::HideReplaceEditGroup() {
  if (BeginHide(ReplaceEditGroupShown)) HideShortcutByID(51);
}

void TLVActionManagerMainForm::ShowTreeSearchEditGroup() {
  if (BeginShow(TreeSearchEditGroupShown)) ShowIDs({27, 49});
}

void TLVActionManagerMainForm::HideTreeSearchEditGroup() {
  if (BeginHide(TreeSearchEditGroupShown)) HideIDs({27, 49});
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
      {FocusContext == ContextTree, &TLVActionManagerMainForm::ShowTreeGroup,
       &TLVActionManagerMainForm::HideTreeGroup},
      {FocusContext == ContextTreeSearchEdit, &TLVActionManagerMainForm::ShowTreeSearchEditGroup,
       &TLVActionManagerMainForm::HideTreeSearchEditGroup},
      {FocusContext == ContextArticleSearchEdit,
       &TLVActionManagerMainForm::ShowArticleSearchEditGroup,
       &TLVActionManagerMainForm::HideArticleSearchEditGroup},
      {FocusContext == ContextReplaceEdit, &TLVActionManagerMainForm::ShowReplaceEditGroup,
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
  const bool TreeSearchVisible = InLVSet(VisiblePanes, PaneTreeSearch);
  const bool ArticleSearchVisible = InLVSet(VisiblePanes, PaneArticleSearch);
  if (!TreeSearchVisible) HideIDs({30, 31});
  if (!ArticleSearchVisible) HideIDs({28, 29});
  ShowHideFocusGroups(false);
  if (TreeSearchVisible) ShowIDs({30, 31});
  if (ArticleSearchVisible) ShowIDs({28, 29});
  ShowHideFocusGroups(true);
  if (FormActive)
    ShowAllShortcuts();
  else
    HideAllShortcuts();
  DebugLog(this, "ShowHideKBShortcuts end");
  return Changed;
}

// Leaves the display of focus in the tree; the pane pairs stay as they are.
void TLVActionManagerMainForm::RefreshAllShortcuts() {
  RunForced([this] {
    ShowShortcutByID(74);
    HideTreeSearchEditGroup();
    HideReplaceEditGroup();
    HideArticleSearchEditGroup();
    HideTextControlGroup();
    ShowTreeGroup();
    ShowAllShortcuts();
  });
}
