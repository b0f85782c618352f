#include "views/classLVActionManagerChildForm.h"

// The article window shows its editor's keys (the text-control group of the
// shared editor rows) together with its always-available ones; minimize to
// tray (the refresh group) only by the full refresh.
namespace {
constexpr TLVDisplayGroups ShownTogether = dgAlways | dgTextControl;
}

void TLVActionManagerChildForm::ShowAllShortcuts() {
  if (!ForceAll && Shown) return;
  Shown = true;
  ShowGroups(ShownTogether);
}

void TLVActionManagerChildForm::HideAllShortcuts() {
  if (!ForceAll && !Shown) return;
  Shown = false;
  HideGroups(ShownTogether);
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
    ShowGroups(dgOnRefresh);
    ShowAllShortcuts();
  });
}
