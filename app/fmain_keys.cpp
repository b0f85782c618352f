// The main window's key bindings: every key press is offered to the shortcut
// manager before any control sees it, with the focus context and the visible
// panes of the moment; a 250 ms timer keeps the keys shown in the menus in
// line with where the focus is.

#include <functional>
#include <vector>

#include "model/classDebugLog.h"
#include "app/fmain.h"
#include "toolkit/ActnList.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Timer.h"
#include "views/LVKeyBindings.h"
#include "views/classLVActionManagerMainForm.h"
#include "views/classLumivexWindow.h"
#include "views/classVLumivex.h"

namespace {

// The focus context of each control that has one; any other control has none.
struct TFocusContextOf {
  const TWinControl* Control;
  TLVFocusContext Context;
};

// The pane each control stands for while it is visible.
struct TPaneOf {
  const TControl* Control;
  TLVPane Pane;
};

// Keys the form itself puts on actions that have no displayed binding: they
// work from any focus whenever the manager did not take the key.
struct TFormShortCut {
  // A pointer to the TFormMain member that holds the action. It is resolved against the live form
  // in RegisterShortcuts as (this->*Action), so the table can stay constexpr and free of any
  // instance.
  TAction* TFormMain::*Action;
  // Modifier flags OR-ed with a virtual key or character code, handed unchanged to SetShortCut.
  TShortCut ShortCut;
};
// The form's own shortcut table. RegisterShortcuts applies it after the key rows are registered
// and before RefreshAllShortcuts runs. Rows 36 and 37 of the key table bind the same two skip
// actions under Shift+Ctrl with display group dgNone, so this table supplies the key those actions
// show.
constexpr TFormShortCut FormShortCuts[] = {
    {&TFormMain::ActionArticleReplace_SkipNext, scShift | scCtrl | VK_RIGHT},
    {&TFormMain::ActionArticleReplace_SkipPrevious, scShift | scCtrl | VK_LEFT},
    {&TFormMain::ActionCopyNodeHyperlinkAddress, scShift | scCtrl | 'H'},
};

} // namespace

// ---- The key table --------------------------------------------------------------------

namespace {

// Builds the key table in three steps: the literal rows, then the rows EditorKeyRows makes for the
// editor, then the file and import rows. Several rows share one key and differ only in focus
// context and panes. With focus in the tree and the tree search bar hidden, Ctrl+F matches row 44,
// which needs paTree and forbids paTreeSearchBar, and toggles the bar. Once the bar is visible,
// row 40, which needs paTreeSearchBar, matches instead and moves focus into the search edit. With
// focus in that edit, row 48 hides the bar.
std::vector<TLVKeyRow<TFormMain>> BuildMainFormKeyRows() {
  using namespace LVKeys;
  using M = TFormMain;
  // These named sets of focus contexts fill the contexts column. A row whose set names several
  // contexts, such as EditorOrTree, applies while focus is in any one of them.
  constexpr TLVSet Editor = LVSet({fcEditor}), Tree = LVSet({fcTree}),
                   ArticleSearchEdit = LVSet({fcArticleSearchEdit}),
                   ReplaceEdit = LVSet({fcReplaceEdit}), TreeSearchEdit = LVSet({fcTreeSearchEdit}),
                   EditorOrTree = LVSet({fcEditor, fcTree}),
                   EditorOrReplaceEdit = LVSet({fcEditor, fcReplaceEdit}),
                   SearchOrReplaceEdit = LVSet({fcArticleSearchEdit, fcReplaceEdit}),
                   EditorOrSearchEdit = LVSet({fcEditor, fcArticleSearchEdit, fcTreeSearchEdit});
  // Display groups are bit flags, so a row in TreeAndText belongs to both the tree group and the
  // text-control group.
  constexpr TLVDisplayGroups TreeAndText = dgTree | dgTextControl;
  // ID, key, shift, contexts, required pane, forbidden pane, action, command,
  // switchable, display groups, display-only caption, pad width
  std::vector<TLVKeyRow<M>> Table = {
      {60, VK_DOWN, Alt, AnyContext, paNone, paNone, &M::ActionNavigateDown, nullptr, NotSw,
       dgAlways, nullptr, 0},
      {59, VK_UP, Alt, AnyContext, paNone, paNone, &M::ActionNavigateUp, nullptr, NotSw, dgAlways,
       nullptr, 0},
      {61, VK_LEFT, Alt, AnyContext, paNone, paNone, &M::ActionNavigateLeft, nullptr, NotSw,
       dgAlways, nullptr, 0},
      {62, VK_RIGHT, Alt, AnyContext, paNone, paNone, &M::ActionNavigateRight, nullptr, NotSw,
       dgAlways, nullptr, 0},
      {63, F(12), None, AnyContext, paNone, paNone, &M::ActionFocusArticle, nullptr, NotSw,
       dgAlways, nullptr, 0},
      {64, F(11), None, AnyContext, paNone, paNone, &M::ActionFocusTree, nullptr, NotSw, dgAlways,
       nullptr, 0},
      {0, VK_TAB, Ctrl, Tree, paArticle, paNone, nullptr, &M::FocusArticle, NotSw, dgNone, nullptr,
       0},
      {0, VK_TAB, Ctrl, SearchOrReplaceEdit, paArticle, paNone, nullptr, &M::FocusArticle, NotSw,
       dgNone, nullptr, 0},
      {0, VK_TAB, Ctrl, Editor, paTree, paNone, nullptr, &M::FocusTree, NotSw, dgNone, nullptr, 0},
      {53, F(11), Ctrl, AnyContext, paNone, paNone, &M::ActionShowTree, nullptr, NotSw, dgAlways,
       nullptr, 0},
      {54, F(12), Ctrl, AnyContext, paNone, paNone, &M::ActionShowArticle, nullptr, NotSw, dgAlways,
       nullptr, 0},
      {55, F(10), Ctrl, AnyContext, paNone, paNone, &M::ActionShowTreeAndArticle, nullptr, NotSw,
       dgAlways, nullptr, 0},
      {52, F(9), Ctrl, AnyContext, paNone, paNone, &M::ActionShowSearchResults,
       &M::ToggleSearchResults, NotSw, dgAlways, nullptr, 0},
      {56, KeyOf('W'), Ctrl, AnyContext, paNone, paNone, &M::ActionToggleWordwrap, nullptr, NotSw,
       dgAlways, nullptr, 0},
      {57, VK_SUBTRACT, Ctrl, AnyContext, paNone, paNone, &M::ActionZoomOut, nullptr, NotSw,
       dgAlways, nullptr, 0},
      {58, VK_ADD, Ctrl, AnyContext, paNone, paNone, &M::ActionZoomIn, nullptr, NotSw, dgAlways,
       nullptr, 0},
      {1, KeyOf('U'), ShiftCtrl, EditorOrTree, paNone, paNone, &M::ActionFormatToUppercase,
       &M::FormatToUppercase, Sw, TreeAndText, nullptr, 0},
      {2, KeyOf('L'), ShiftCtrl, EditorOrTree, paNone, paNone, &M::ActionFormatToLowercase,
       &M::FormatToLowercase, Sw, TreeAndText, nullptr, 0},
      {3, KeyOf('1'), ShiftCtrl, Editor, paNone, paNone,
       &M::ActionFormatRemoveLeadingAndTrailingSpaces, &M::RemoveLeadingAndTrailingSpaces, SwEdit,
       dgTextControl, nullptr, 0},
      {4, KeyOf('2'), ShiftCtrl, Editor, paNone, paNone, &M::ActionFormatRemoveSpacesAndReturns,
       &M::RemoveSpacesAndReturns, SwEdit, dgTextControl, nullptr, 0},
      {5, KeyOf('Z'), ShiftCtrl, EditorOrTree, paNone, paNone, &M::ActionUndoLastFormat,
       &M::UndoLastFormat, Sw, TreeAndText, nullptr, 0},
      {7, VK_DOWN, Shift, Tree, paNone, paNone, &M::ActionNodeMoveDown, &M::MoveNodeDown, Sw,
       dgTree, nullptr, 0},
      {6, VK_UP, Shift, Tree, paNone, paNone, &M::ActionNodeMoveUp, &M::MoveNodeUp, Sw, dgTree,
       nullptr, 0},
      {8, VK_LEFT, Shift, Tree, paNone, paNone, &M::ActionNodeMoveLeft, &M::MoveNodeLeft, Sw,
       dgTree, nullptr, 0},
      {9, VK_RIGHT, Shift, Tree, paNone, paNone, &M::ActionNodeMoveRight, &M::MoveNodeRight, Sw,
       dgTree, nullptr, 0},
      {10, F(2), None, Tree, paNone, paNone, &M::ActionNodeTitleEdit, &M::EditNodeTitle, Sw, dgTree,
       nullptr, 0},
      {11, VK_INSERT, None, Tree, paNone, paNone, &M::ActionInsertChildNode, &M::InsertChildNode,
       Sw, dgTree, nullptr, 0},
      {12, VK_INSERT, ShiftCtrl, Tree, paNone, paNone, &M::ActionInsertNodeBefore,
       &M::InsertNodeBefore, Sw, dgTree, nullptr, 0},
      {13, VK_INSERT, Shift, Tree, paNone, paNone, &M::ActionInsertNodeAfter, &M::InsertNodeAfter,
       Sw, dgTree, nullptr, 0},
      {16, VK_DELETE, None, Tree, paNone, paNone, &M::ActionDeleteNode, &M::DeleteNode, Sw, dgTree,
       nullptr, 0},
      {14, KeyOf('S'), ShiftCtrl, Tree, paNone, paNone, &M::ActionSubtreeSortOneLevel,
       &M::SortSubtreeOneLevel, Sw, dgTree, nullptr, 0},
      {15, NoKey, None, Tree, paNone, paNone, &M::ActionSubtreeSortAllLevels, nullptr, Sw, dgNone,
       nullptr, 0},
      {40, KeyOf('F'), Ctrl, Tree, paTreeSearchBar, paNone, nullptr, &M::FocusTreeSearchEdit, NotSw,
       dgNone, nullptr, 0},
      {44, KeyOf('F'), Ctrl, Tree, paTree, paTreeSearchBar, &M::ActionShowTreeSearch,
       &M::ToggleTreeSearchBar, NotSw, dgTree, nullptr, 0},
      {45, F(11), Shift, AnyContext, paTree, paNone, &M::ActionShowTreeSearch,
       &M::ToggleTreeSearchBar, NotSw, dgAlways, nullptr, 0},
      {48, KeyOf('F'), Ctrl, TreeSearchEdit, paTreeSearchBar, paNone, &M::ActionHideTreeSearch,
       &M::HideTreeSearchBar, NotSw, dgNone, nullptr, 0},
      {49, VK_ESCAPE, None, TreeSearchEdit, paTreeSearchBar, paNone, &M::ActionHideTreeSearch,
       &M::HideTreeSearchBar, NotSw, dgTreeSearchEdit, nullptr, 0},
      {39, KeyOf('F'), Ctrl, Editor, paArticleSearchBar, paNone, nullptr,
       &M::FocusArticleSearchEdit, NotSw, dgNone, nullptr, 0},
      {42, KeyOf('F'), Ctrl, EditorOrReplaceEdit, paArticle, paArticleSearchBar,
       &M::ActionShowArticleSearch, &M::ToggleArticleSearchBar, NotSw, dgTextControl, nullptr, 0},
      {43, F(12), Shift, AnyContext, paArticle, paNone, &M::ActionShowArticleSearch,
       &M::ToggleArticleSearchBar, NotSw, dgAlways, nullptr, 0},
      {46, KeyOf('F'), Ctrl, ArticleSearchEdit, paArticleSearchBar, paNone,
       &M::ActionHideArticleSearch, &M::HideArticleSearchBar, NotSw, dgNone, nullptr, 0},
      {47, VK_ESCAPE, None, ArticleSearchEdit, paArticleSearchBar, paNone,
       &M::ActionHideArticleSearch, &M::HideArticleSearchBar, NotSw, dgArticleSearchEdit, nullptr,
       0},
      {41, KeyOf('R'), Ctrl, Editor, paReplaceBar, paNone, nullptr, &M::FocusArticleReplaceEdit,
       SwEdit, dgNone, nullptr, 0},
      {38, KeyOf('R'), Ctrl, EditorOrSearchEdit, paNone, paReplaceBar, &M::ActionShowArticleReplace,
       &M::ToggleArticleReplaceBar, SwEdit, dgTextControl, nullptr, 0},
      {50, KeyOf('R'), Ctrl, ReplaceEdit, paReplaceBar, paNone, &M::ActionShowArticleReplace,
       &M::HideArticleReplaceBar, NotSw, dgNone, nullptr, 0},
      {51, VK_ESCAPE, None, ReplaceEdit, paReplaceBar, paNone, &M::ActionHideArticleReplace,
       &M::HideArticleReplaceBar, NotSw, dgReplaceEdit, nullptr, 0},
      {27, VK_RETURN, None, TreeSearchEdit, paTreeSearchBar, paNone, &M::ActionTreeSearch,
       &M::RunTreeSearch, NotSw, dgTreeSearchEdit, nullptr, 0},
      {28, F(3), None, AnyContext, paArticleSearchBar, paNone, &M::ActionArticleFindNext,
       &M::ArticleFindNext, NotSw, dgArticleSearchBar, nullptr, 0},
      {0, VK_RETURN, None, ArticleSearchEdit, paNone, paNone, &M::ActionArticleFindNext,
       &M::ArticleFindNext, NotSw, dgNone, nullptr, 0},
      {30, F(3), None, AnyContext, paTreeSearchBar, paNone, &M::ActionSearchTree_ArticleFindNext,
       &M::TreeSearchFindNextInArticle, NotSw, dgTreeSearchBar, nullptr, 0},
      {29, F(3), Shift, AnyContext, paArticleSearchBar, paNone, &M::ActionArticleFindPrevious,
       &M::ArticleFindPrevious, NotSw, dgArticleSearchBar, nullptr, 0},
      {31, F(3), Shift, AnyContext, paTreeSearchBar, paNone,
       &M::ActionSearchTree_ArticleFindPrevious, &M::TreeSearchFindPreviousInArticle, NotSw,
       dgTreeSearchBar, nullptr, 0},
      {32, F(3), None, EditorOrReplaceEdit, paReplaceBar, paNone, &M::ActionArticleReplace_Next,
       &M::ReplaceAndFindNext, SwEdit, dgTextControl, nullptr, 0},
      {33, F(3), Shift, EditorOrReplaceEdit, paReplaceBar, paNone,
       &M::ActionArticleReplace_Previous, &M::ReplaceAndFindPrevious, SwEdit, dgTextControl,
       nullptr, 0},
      {36, VK_RIGHT, ShiftCtrl, EditorOrReplaceEdit, paReplaceBar, paNone,
       &M::ActionArticleReplace_SkipNext, &M::SkipAndFindNext, SwEdit, dgNone, nullptr, 0},
      {37, VK_LEFT, ShiftCtrl, EditorOrReplaceEdit, paReplaceBar, paNone,
       &M::ActionArticleReplace_SkipPrevious, &M::SkipAndFindPrevious, SwEdit, dgNone, nullptr, 0},
      {0, VK_RETURN, None, ReplaceEdit, paReplaceBar, paNone, nullptr, &M::ReplaceAndFindNext,
       SwEdit, dgNone, nullptr, 0},
      {17, KeyOf('H'), Ctrl, Editor, paNone, paNone, &M::ActionFollowHyperlink,
       &M::FollowHyperlinkAtCaret, NotSw, dgTextControl, nullptr, 0},
  };
  // The editor rows are given PasteAsHyperlink as the command they use. They go after the literal
  // rows and before the file rows.
  const auto EditorRows = EditorKeyRows<M>(&M::PasteAsHyperlink);
  Table.insert(Table.end(), EditorRows.begin(), EditorRows.end());
  // Rows with NoKey carry no key combination, but they still tie their action to a focus context
  // and a switchable kind.
  Table.insert(Table.end(),
               {
                   {24, NoKey, None, Editor, paNone, paNone, &M::ActionInsertHyperlinksToDataFiles,
                    nullptr, SwEdit, dgNone, nullptr, 0},
                   {25, NoKey, None, Editor, paNone, paNone,
                    &M::ActionInsertHyperlinksToDirectories, nullptr, SwEdit, dgNone, nullptr, 0},
                   {26, NoKey, None, Editor, paNone, paNone, &M::ActionInsertHyperlinksToCommands,
                    nullptr, SwEdit, dgNone, nullptr, 0},
                   {65, KeyOf('N'), Ctrl, AnyContext, paNone, paNone, &M::ActionFileNew,
                    &M::NewDocument, NotSw, dgAlways, nullptr, 0},
                   {66, KeyOf('O'), Ctrl, AnyContext, paNone, paNone, &M::ActionFileOpen,
                    &M::OpenDocumentDialog, NotSw, dgAlways, nullptr, 0},
                   {74, KeyOf('M'), Ctrl, AnyContext, paNone, paNone, &M::ActionMinimizeToTray,
                    &M::MinimizeToTray, NotSw, dgOnRefresh, nullptr, 0},
                   {67, KeyOf('S'), Ctrl, AnyContext, paNone, paNone, &M::ActionFileSave,
                    &M::SaveDocument, Sw, dgAlways, nullptr, 0},
                   // On a read-only document the save row is off and this one closes it.
                   {68, KeyOf('S'), Ctrl, AnyContext, paNone, paNone, &M::ActionFileClose,
                    &M::CloseDocumentCommand, NotSw, dgNone, nullptr, 0},
                   {69, NoKey, None, Tree, paNone, paNone, &M::ActionImportLumivexFileIntoTree,
                    nullptr, Sw, dgNone, nullptr, 0},
                   {70, NoKey, None, Tree, paNone, paNone, &M::ActionImportTextFilesIntoTree,
                    nullptr, Sw, dgNone, nullptr, 0},
                   {71, NoKey, None, Editor, paNone, paNone, &M::ActionImportTextFileIntoArticle,
                    nullptr, SwEdit, dgNone, nullptr, 0},
                   {73, KeyOf('W'), ShiftCtrl, AnyContext, paNone, paNone, &M::ActionNewWindow,
                    nullptr, NotSw, dgAlways, nullptr, 0},
               });
  // Returned by value. MainFormKeyRows keeps the one copy that the rest of the program uses.
  return Table;
}

} // namespace

// Hands out the one shared key table. The function-local static is built on the first call, and
// C++ makes that initialisation happen once even under concurrent first calls. Every later call
// returns the same vector, and the reference stays valid until the program ends.
const std::vector<TLVKeyRow<TFormMain>>& MainFormKeyRows() {
  static const std::vector<TLVKeyRow<TFormMain>> Rows = BuildMainFormKeyRows();
  return Rows;
}

// ---- Registration ---------------------------------------------------------------------

void TFormMain::ConnectKeyHandling() {
  KeyPreview = true;
  // bind_front stores the raw this pointer, so these handlers must not fire after the form is
  // destroyed.
  OnKeyDown = std::bind_front(&TFormMain::FormKeyDown, this);
  // This only attaches the handler. The timer is started and stopped through StartShortcutTimer
  // and StopShortcutTimer.
  TimerShowHideKeyboardShortcuts->OnTimer =
      std::bind_front(&TFormMain::TimerShowHideKeyboardShortcutsTimer, this);
}

// Must run before the first key press, because FormKeyDown and the display methods use
// ShortcutManager without checking it. Calling it again replaces the manager, and the unique_ptr
// frees the old one.
void TFormMain::RegisterShortcuts() {
  ShortcutManager = std::make_unique<TLVActionManagerMainForm>();
  // Registers every row against this form instance, so the row's action and command pointers are
  // bound to its members.
  RegisterKeyRows(*ShortcutManager, *this, MainFormKeyRows());
  for (const TFormShortCut& Key : FormShortCuts)
    (this->*Key.Action)->SetShortCut(Key.ShortCut);
  // Called last, when every row and every form shortcut is in place.
  ShortcutManager->RefreshAllShortcuts();
}

void TFormMain::FollowHyperlinkAtCaret() {
  // Forwarded to the main window object reached through VLumivex. The form itself keeps no caret
  // state.
  VLumivex->MainWindow->FollowHyperlinkAtCaret();
}

void TFormMain::PasteAsHyperlink() {
  // Forwarded the same way as FollowHyperlinkAtCaret. This is the command handed to EditorKeyRows
  // for the editor rows.
  VLumivex->MainWindow->PasteAsHyperlink();
}

// ---- Key dispatch ---------------------------------------------------------------------

void TFormMain::FormKeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  // A key that reaches this window while another form is active does nothing.
  if (Application->ActiveForm() != this) {
    // Zeroing the key swallows it, so neither the focused control nor the manager acts on it.
    Key = 0;
    return;
  }
  // The context is refreshed on every press. The manager therefore judges the rows on the focus
  // and panes of this moment, not on those of the last timer tick.
  UpdateShortcutContext();
  // A handled key is zeroed so the focused control does not act on it as well. An unhandled key
  // passes on unchanged.
  if (ShortcutManager->HandleKey(Key, Shift)) Key = 0;
}

// Both HandleKey and ShowHideKBShortcuts read the focus context and the visible panes, so both are
// refreshed together before either call.
void TFormMain::UpdateShortcutContext() {
  UpdateFocusContext();
  UpdateVisiblePanes();
}

// Resets the context to fcNone and then takes the first entry whose control is the active control.
// For example, focus in EditArticleReplace_ReplaceText gives fcReplaceEdit, the same context as
// the find-text edit. Focus on any control not in the list, or no focus at all, leaves fcNone.
void TFormMain::UpdateFocusContext() {
  // Built on each call because the entries are the member pointers of this form instance.
  const TFocusContextOf FocusContexts[] = {
      {VTree, fcTree},
      {MemoArticle, fcEditor},
      {EditArticleSearch, fcArticleSearchEdit},
      {EditArticleReplace_FindText, fcReplaceEdit},
      {EditArticleReplace_ReplaceText, fcReplaceEdit},
      {EditTreeSearch, fcTreeSearchEdit},
  };
  // From FormKeyDown this is always true, because inactive forms return early there. From the
  // timer path it can be false.
  ShortcutManager->FormActive = Application->ActiveForm() == this;
  // The reset must come before the search. Without it, a focused control missing from the list
  // would keep the previous control's context.
  ShortcutManager->FocusContext = fcNone;
  // ActiveControl may be null. The Focused check in the loop keeps a null focus from matching a
  // null entry.
  const TWinControl* Focused = ActiveControl();
  for (const TFocusContextOf& Entry : FocusContexts)
    if (Focused && Focused == Entry.Control) {
      ShortcutManager->FocusContext = Entry.Context;
      return;
    }
}

// Clears the pane mask, then adds one pane for each listed control whose own Visible flag is set.
// A control can count as visible while its parent is hidden.
void TFormMain::UpdateVisiblePanes() {
  // Each control's own visibility, whatever its parent's.
  const TPaneOf Panes[] = {
      {VTree, paTree},
      {Panel_RightHandPane, paArticle},
      {PanelArticleSearch, paArticleSearchBar},
      {PanelArticleReplace, paReplaceBar},
      {PanelTreeSearch, paTreeSearchBar},
  };
  // Without this reset, a pane hidden since the last call would stay in the mask.
  ShortcutManager->VisiblePanes = 0;
  for (const TPaneOf& Entry : Panes)
    if (Entry.Control->Visible()) ShortcutManager->AddVisiblePane(Entry.Pane);
}

// ---- Shortcut display -----------------------------------------------------------------

void TFormMain::RefreshShortcutDisplay() {
  // Once the form is closing, no context or menu is touched.
  if (Closing) return;
  UpdateShortcutContext();
  Screen->SetCursor(crDefault);
  // The menu is attached again only when ShowHideKBShortcuts returns true, so a tick that changes
  // nothing does not reattach the menu.
  if (ShortcutManager->ShowHideKBShortcuts()) ReattachMainMenu();
}

void TFormMain::TimerShowHideKeyboardShortcutsTimer(TObject*) {
  // Stopped first, so no further tick can start while this one is refreshing the display.
  StopShortcutTimer();
  if (Closing) return;
  // Logged only after the Closing check, so a closing form logs nothing.
  DebugLog(this, "TimerShowHideKeyboardShortcutsTimer");
  // On an exception the timer is restarted before the exception is rethrown, so one failed refresh
  // does not end the periodic updates.
  try {
    RefreshShortcutDisplay();
  } catch (...) {
    if (!Closing) StartShortcutTimer();
    throw;
  }
  // Restarted only while the form is not closing. A close that begins during the refresh leaves
  // the timer stopped.
  if (!Closing) StartShortcutTimer();
}

void TFormMain::ReattachMainMenu() {
  // Attaching the attached menu again keeps its bar where it is, with the
  // changed texts its items already show: a bar taken out and put back would
  // miss the click that activated the window.
  SetMenu(MainMenu);
}
