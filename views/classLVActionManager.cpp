/*
 * Turns shortcut values into display text, sends a key press to the first binding that takes it,
 * writes or clears each binding's key on its action, and turns switchable bindings on or off.
 * HandleKey stores the key in the manager's LastKey and LastShift, and then each TryExecute
 * compares against them. Shows and hides flip a binding's Shown flag through SetChanged, which
 * sets the manager's Changed flag for the subclasses to report.
 */
#include "views/classLVActionManager.h"

#include "model/classDRStringUtil.h"
#include "toolkit/ActnList.h"
#include "toolkit/Forms.h"

// Entries 4 to 12 follow the key codes from Space to Down in order, so KeyName can index them by
// the key code minus 28.
const std::array<const char*, 18> KeyNames = {
    "BkSp", "Tab", "Esc",   "Enter", "Space", "PgUp", "PgDn",   "End",   "Home",
    "Left", "Up",  "Right", "Down",  "Ins",   "Del",  "Shift+", "Ctrl+", "Alt+",
};

namespace {

std::string KeyName(unsigned Key) {
  switch (Key) {
  case VK_BACK:
    return KeyNames[0];
  case VK_TAB:
    return KeyNames[1];
  case VK_ESCAPE:
    return KeyNames[2];
  case VK_RETURN:
    return KeyNames[3];
  case VK_INSERT:
    return KeyNames[13];
  case VK_DELETE:
    return KeyNames[14];
  }
  // For example, VK_SPACE (32) gives index 4, "Space", and VK_DOWN (40) gives index 12, "Down".
  if (Key >= VK_SPACE && Key <= VK_DOWN) return KeyNames[Key - 28];
  if ((Key >= VK_0 && Key <= VK_9) || (Key >= VK_A && Key <= VK_Z))
    return std::string(1, static_cast<char>(Key));
  // Keypad digits read like the digits of the main keyboard.
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return std::string(1, static_cast<char>(Key - 48));
  // Appended, not "F" + ...: g++ 12 at -O3 warns falsely (-Wrestrict) on that.
  if (Key >= VK_F1 && Key <= VK_F24) return std::string("F").append(std::to_string(Key - 111));
  // Any other key has no name, so ShortCutToText returns empty text for it, modifiers and all.
  return "";
}

} // namespace

std::string ShortCutToText(TShortCut Value) {
  // The low byte holds the key code; the modifiers are flag bits above it.
  std::string Name = KeyName(Value & 0xFF);
  if (Name.empty()) return "";
  std::string Text;
  // Prefixes always come in the order Shift, Ctrl, Alt, as in "Shift+Ctrl+Ins".
  if (Value & scShift) Text += KeyNames[15];
  if (Value & scCtrl) Text += KeyNames[16];
  if (Value & scAlt) Text += KeyNames[17];
  return Text + Name;
}

TShortCut TLVActionShortcut::GetShortCut() const {
  // A key code above the low byte cannot be packed into a shortcut, so 0 is returned, and GetText
  // then gives empty text.
  if (Key == 0 || Key > 0xFF) return 0;
  return ShortCut(Key, Shift);
}

TLVActionManager& TLVAction::Manager() const {
  return *Owner->Manager;
}

void TLVAction::SetChanged(bool NewShown) {
  // Changed is set only on a real flip, so ShowHideKBShortcuts can report whether the display
  // moved.
  if (Shown == NewShown) return;
  Shown = NewShown;
  Manager().Changed = true;
}

// The key must match exactly, modifiers included; the focus context and the
// panes must allow the binding.
bool TLVAction::TryExecute() {
  const TLVActionManager& M = Manager();
  if (DisplayOnly || !Enabled) return false;
  // A binding with key 0 never matches any key press.
  if (Shortcut.Key == 0 || Shortcut.Key != M.LastKey || Shortcut.Shift != M.LastShift) return false;
  if (Contexts != 0 && !InLVSet(Contexts, M.FocusContext)) return false;
  if (RequiredPane != paNone && !InLVSet(M.VisiblePanes, RequiredPane)) return false;
  if (ForbiddenPane != paNone && InLVSet(M.VisiblePanes, ForbiddenPane)) return false;
  // A handler wins over the action. With neither a handler nor an OnExecute, false is returned,
  // and the key falls through to later bindings.
  if (Handler) {
    Handler();
  } else if (Action && Action->OnExecute) {
    // A disabled action does not run, but the key counts as taken.
    Action->Execute();
  } else {
    return false;
  }
  return true;
}

void TLVAction::ShowShortcut() {
  // A switched-off binding clears its key from the action.
  if (!Enabled) {
    HideShortcut();
    return;
  }
  if (!Action) return;
  SetChanged(true);
  if (DisplayOnly) {
    // For example, "Paste" with PadWidth 41 and Ctrl+V gives the caption "Paste" plus 41 blanks
    // plus "Ctrl+V", and the hint "Paste  (Ctrl+V)".
    Action->SetCaption(Caption + TDRStringUtil::Spaces(PadWidth) + Shortcut.GetText());
    Action->SetHint(Caption + "  (" + Shortcut.GetText() + ")");
  } else {
    Action->SetShortCut(Shortcut.GetShortCut());
  }
}

// Several bindings may share an action: hiding any of them clears its key.
void TLVAction::HideShortcut() {
  if (!Action) return;
  // When the key is already clear, Changed stays untouched.
  if (!DisplayOnly && Action->ShortCut() == 0) return;
  SetChanged(false);
  if (DisplayOnly) {
    Action->SetCaption(Caption);
    Action->SetHint(Caption);
  } else {
    Action->SetShortCut(0);
  }
}

TLVAction* TLVActionList::AddAction(TLVSet Contexts, uint16_t Key, TShiftState Shift,
                                    TAction* Action, TLVHandler Handler, TLVPane RequiredPane) {
  // The list owns each binding. The returned pointer stays valid until Clear runs.
  auto Binding = std::make_unique<TLVAction>(this);
  Binding->Contexts = Contexts;
  Binding->Shortcut.Key = Key;
  Binding->Shortcut.Shift = Shift;
  Binding->Action = Action;
  Binding->Handler = std::move(Handler);
  Binding->RequiredPane = RequiredPane;
  List.push_back(std::move(Binding));
  return List.back().get();
}

TLVAction* TLVActionList::FindByID(int32_t ID) const {
  for (const auto& Binding : List)
    if (Binding->ID == ID) return Binding.get();
  return nullptr;
}

void TLVActionList::SetSwitchableEnabled(bool Value) {
  DocumentWritable = Value;
  ApplySwitchable();
}

void TLVActionList::SetArticleEditable(bool Value) {
  ArticleEditable = Value;
  ApplySwitchable();
}

void TLVActionList::ApplySwitchable() {
  for (const auto& Binding : List) {
    if (!Binding->Switchable) continue;
    // For example, with a writable document and an article that takes no edits, Sw bindings stay
    // on and SwEdit bindings go off.
    const bool Value = DocumentWritable && (ArticleEditable || !Binding->EditsArticle);
    Binding->Enabled = Value;
    if (Binding->Action) Binding->Action->SetEnabled(Value);
  }
}

// The first binding in registration order that takes the key wins.
bool TLVActionManager::HandleKey(uint16_t Key, TShiftState Shift) {
  LastKey = Key;
  LastShift = Shift;
  for (int I = 0; I < Actions->Count(); ++I)
    if (Actions->Items(I)->TryExecute()) return true;
  return false;
}

void TLVActionManager::ShowShortcutByID(int32_t ID) {
  if (TLVAction* Binding = Actions->FindByID(ID)) Binding->ShowShortcut();
}

void TLVActionManager::HideShortcutByID(int32_t ID) {
  if (TLVAction* Binding = Actions->FindByID(ID)) Binding->HideShortcut();
}

void TLVActionManager::RunForced(const std::function<void()>& Steps) {
  // ForceAll is cleared again even when Steps throws, and the exception still propagates.
  ForceAll = true;
  try {
    Steps();
  } catch (...) {
    ForceAll = false;
    throw;
  }
  ForceAll = false;
}

void TLVActionManager::ShowGroups(TLVDisplayGroups Groups) {
  for (int I = 0; I < Actions->Count(); ++I)
    if (Actions->Items(I)->Groups & Groups) Actions->Items(I)->ShowShortcut();
}

void TLVActionManager::HideGroups(TLVDisplayGroups Groups) {
  for (int I = 0; I < Actions->Count(); ++I)
    if (Actions->Items(I)->Groups & Groups) Actions->Items(I)->HideShortcut();
}
