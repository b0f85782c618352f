#pragma once
// The main window's shortcut display: bindings are shown in groups that follow
// the focus context, the visible search bars and whether the window is active.

#include "views/classLVActionManager.h"

class TLVActionManagerMainForm : public TLVActionManager {
public:
  void ShowAllShortcuts() override;
  void HideAllShortcuts() override;
  bool ShowHideKBShortcuts() override;
  void RefreshAllShortcuts() override;

  // A show runs only when ForceAll is set or its group is hidden, a hide only
  // when ForceAll is set or its group is shown.
  void ShowTreeGroup();
  void HideTreeGroup();
  void ShowTextControlGroup();
  void HideTextControlGroup();
  void ShowArticleSearchEditGroup();
  void HideArticleSearchEditGroup();
  void ShowReplaceEditGroup();
  void HideReplaceEditGroup();
  void ShowTreeSearchEditGroup();
  void HideTreeSearchEditGroup();

  bool AllShown = false;
  bool TreeGroupShown = false;
  bool TextControlGroupShown = false;
  bool TreeSearchEditGroupShown = false;
  bool ArticleSearchEditGroupShown = false;
  bool ReplaceEditGroupShown = false;

private:
  bool BeginShow(bool& GroupShown) const;
  bool BeginHide(bool& GroupShown) const;
  // The focus group conditions, in the order they are hidden and shown.
  void ShowHideFocusGroups(bool Show);
};
