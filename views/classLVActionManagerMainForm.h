#pragma once
// The main window's shortcut display: bindings are shown in the display groups
// their table rows name, which follow the focus context, the visible search
// bars and whether the window is active.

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
  void ShowFocusGroup(bool& GroupShown, TLVDisplayGroups Group);
  void HideFocusGroup(bool& GroupShown, TLVDisplayGroups Group);
  TLVDisplayGroups ShownFocusGroups() const;
  // Another binding on Binding's action that belongs to one of Groups, or null.
  TLVAction* OtherBindingOfAction(const TLVAction& Binding, TLVDisplayGroups Groups) const;
  // The focus group conditions, in the order they are hidden and shown.
  void ShowHideFocusGroups(bool Show);
};
