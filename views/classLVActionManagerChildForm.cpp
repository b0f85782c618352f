#include "views/classLVActionManagerChildForm.h"

// Ids of the article window's binding table (views/LVKeyBindings.cpp): paste
// as hyperlink, paste, cut, copy, delete, select all, save, close window, word
// wrap, zoom in, zoom out. Minimize to tray (74) only by the full refresh.

void TLVActionManagerChildForm::ShowAllShortcuts() {
  if (!ForceAll && Shown) return;
  Shown = true;
  ShowIDs({21, 20, 18, 19, 22, 23, 67, 72, 56, 58, 57});
}

void TLVActionManagerChildForm::HideAllShortcuts() {
  if (!ForceAll && !Shown) return;
  Shown = false;
  HideIDs({21, 20, 18, 19, 22, 23, 67, 72, 56, 58, 57});
}

bool TLVActionManagerChildForm::ShowHideKBShortcuts() {
  Changed = false;
  if (FormActive)
    ShowAllShortcuts();
  else
    HideAllShortcuts();
  return Changed;
}

void TLVActionManagerChildForm::RefreshAllShortcuts() {
  RunForced([this] {
    ShowShortcutByID(74);
    ShowAllShortcuts();
  });
}
