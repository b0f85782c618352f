// The main window's key bindings: every key press is offered to the shortcut
// manager before any control sees it, with the focus context and the visible
// panes of the moment; a 250 ms timer keeps the keys shown in the menus in
// line with where the focus is.

#include <functional>
#include <string_view>

#include "model/classDebugLog.h"
#include "app/fmain.h"
#include "toolkit/ActnList.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/Menus.h"
#include "toolkit/Timer.h"
#include "views/LVKeyBindings.h"
#include "views/classLVActionManagerMainForm.h"
#include "views/classLumivexWindow.h"
#include "views/classVLumivex.h"

namespace {

// Focus contexts: which kind of control has the focus.
struct TFocusContextOf {
  const char* ControlName;
  int32_t Context;
};
constexpr TFocusContextOf FocusContexts[] = {
    {"VTree", 2},
    {"MemoArticle", 1},
    {"EditArticleSearch", 3},
    {"EditArticleReplace_FindText", 4},
    {"EditArticleReplace_ReplaceText", 4},
    {"EditTreeSearch", 5},
};
constexpr int32_t NoFocusContext = 0;

// The commands the binding table names.
struct TFormHandler {
  const char* Name;
  void (TFormMain::*Method)();
};
const TFormHandler FormHandlers[] = {
    {"FocusArticle", &TFormMain::FocusArticle},
    {"FocusTree", &TFormMain::FocusTree},
    {"NewDocument", &TFormMain::NewDocument},
    {"OpenDocumentDialog", &TFormMain::OpenDocumentDialog},
    {"SaveDocument", &TFormMain::SaveDocument},
    {"CloseDocumentCommand", &TFormMain::CloseDocumentCommand},
    {"MinimizeToTray", &TFormMain::MinimizeToTray},
};

// The two commands that are operations of the main window's editor binding.
struct TEditorHandler {
  const char* Name;
  void (TLumivexWindow::*Method)();
};
const TEditorHandler MainEditorHandlers[] = {
    {"FollowHyperlinkAtCaret", &TLumivexWindow::FollowHyperlinkAtCaret},
    {"PasteAsHyperlink", &TLumivexWindow::PasteAsHyperlink},
};

// Keys the form itself puts on actions that have no displayed binding: they
// work from any focus whenever the manager did not take the key.
struct TFormShortCut {
  const char* ActionName;
  TShortCut ShortCut;
};
constexpr TFormShortCut FormShortCuts[] = {
    {"ActionArticleReplace_SkipNext", scShift | scCtrl | VK_RIGHT},
    {"ActionArticleReplace_SkipPrevious", scShift | scCtrl | VK_LEFT},
    {"ActionCopyNodeHyperlinkAddress", scShift | scCtrl | 'H'},
};

} // namespace

// ---- Registration ---------------------------------------------------------------------

void TFormMain::ConnectKeyHandling() {
  KeyPreview = true;
  OnKeyDown = std::bind_front(&TFormMain::FormKeyDown, this);
  TimerShowHideKeyboardShortcuts->OnTimer =
      std::bind_front(&TFormMain::TimerShowHideKeyboardShortcutsTimer, this);
}

void TFormMain::RegisterShortcuts() {
  RegisterShortcutTable(MainFormKeyBindings());
}

void TFormMain::RegisterShortcutTable(const std::vector<TLVKeyBinding>& Rows) {
  ShortcutManager = std::make_unique<TLVActionManagerMainForm>();
  RegisterKeyBindings(
      *ShortcutManager, Rows, [this](std::string_view Name) { return ActionNamed(Name); },
      [this](std::string_view Name) { return HandlerNamed(Name); });
  for (const TFormShortCut& Key : FormShortCuts)
    if (TAction* Action = ActionNamed(Key.ActionName)) Action->SetShortCut(Key.ShortCut);
  ShortcutManager->RefreshAllShortcuts();
}

TAction* TFormMain::ActionNamed(std::string_view Name) const {
  for (int I = 0; I < ActionListMain->ActionCount(); ++I)
    if (ActionListMain->Actions(I)->Name == Name) return ActionListMain->Actions(I);
  return nullptr;
}

std::function<void()> TFormMain::HandlerNamed(std::string_view Name) {
  for (const TFormHandler& Handler : FormHandlers)
    if (Name == Handler.Name) return std::bind_front(Handler.Method, this);
  for (const TEditorHandler& Handler : MainEditorHandlers)
    if (Name == Handler.Name)
      return [Method = Handler.Method] { ((*VLumivex->MainWindow).*Method)(); };
  return {};
}

// ---- Key dispatch ---------------------------------------------------------------------

void TFormMain::FormKeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  // A key that reaches this window while another form is active does nothing.
  if (Application->ActiveForm() != this) {
    Key = 0;
    return;
  }
  UpdateShortcutContext();
  if (ShortcutManager->HandleKey(Key, Shift)) Key = 0;
}

void TFormMain::UpdateShortcutContext() {
  UpdateFocusContext();
  UpdateVisiblePanes();
}

void TFormMain::UpdateFocusContext() {
  ShortcutManager->FormActive = Application->ActiveForm() == this;
  ShortcutManager->FocusContext = NoFocusContext;
  const TWinControl* Focused = ActiveControl();
  if (!Focused) return;
  for (const TFocusContextOf& Entry : FocusContexts)
    if (Focused->Name == Entry.ControlName) {
      ShortcutManager->FocusContext = Entry.Context;
      return;
    }
}

void TFormMain::UpdateVisiblePanes() {
  // Each control's own visibility, whatever its parent's.
  const std::pair<const TControl*, int32_t> Panes[] = {
      {VTree, 2},
      {Panel_RightHandPane, 1},
      {PanelArticleSearch, 3},
      {PanelArticleReplace, 4},
      {PanelTreeSearch, 5},
  };
  ShortcutManager->VisiblePanes = 0;
  for (const auto& [Control, Pane] : Panes)
    if (Control->Visible()) ShortcutManager->AddVisiblePane(Pane);
}

// ---- Shortcut display -----------------------------------------------------------------

void TFormMain::RefreshShortcutDisplay() {
  if (Closing) return;
  Application->ProcessMessages();
  // The pending events may have accepted closing.
  if (Closing) return;
  UpdateShortcutContext();
  Screen->SetCursor(crDefault);
  if (ShortcutManager->ShowHideKBShortcuts()) ReattachMainMenu();
}

void TFormMain::TimerShowHideKeyboardShortcutsTimer(TObject*) {
  StopShortcutTimer();
  if (Closing) return;
  DebugLog(this, "TimerShowHideKeyboardShortcutsTimer");
  try {
    RefreshShortcutDisplay();
  } catch (...) {
    if (!Closing) StartShortcutTimer();
    throw;
  }
  if (!Closing) StartShortcutTimer();
}

void TFormMain::ReattachMainMenu() {
  SetMenu(nullptr);
  SetMenu(MainMenu);
}
