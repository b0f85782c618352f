#pragma once
// An article window's shortcut display: all of its bindings while the window
// is the active form, none otherwise.

#include "views/classLVActionManager.h"

class TLVActionManagerChildForm : public TLVActionManager {
public:
  void ShowAllShortcuts() override;
  void HideAllShortcuts() override;
  bool ShowHideKBShortcuts() override;
  void RefreshAllShortcuts() override;

  bool Shown = false;
};
