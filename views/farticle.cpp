/*
 * The article window: a form with a memo, tool bar, status bar, main menu and popup menu, all
 * built from row tables, and bound to a TLumivexWindow that the form creates in its OnCreate
 * handler. The controller's OnCreateArticleWindow hook, installed by InstallArticleWindows,
 * creates the form and returns that binding, which the controller then lists and points at a node.
 * Memo edits pass through the binding's TakeMemoChange into the binding's and the document's
 * modified flags; the text is stored when the window deactivates, when it is asked to close and
 * before a save. Shortcuts come from a per-form action manager that is told whether the form is
 * active, what has focus and which panes are shown.
 */
#include "views/farticle.h"

#include <string_view>

#include "model/classTree.h"
#include "model/classZNTDatabase.h"
#include "toolkit/ActnList.h"
#include "toolkit/ImgList.h"
#include "toolkit/Menus.h"
#include "toolkit/StatusBar.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/ToolBar.h"
#include "views/ActionPictures.h"
#include "views/EditorActions.h"
#include "views/LVKeyBindings.h"
#include "views/classVLumivex.h"

namespace {

// The form as designed.
constexpr const char* DesignedCaption = "Article";
// The window's outer size; its menu bar leaves a client area of 618 by 389.
constexpr int FormLeft = 506, FormTop = 177, FormWidth = 618, FormHeight = 414;
constexpr int MemoFontHeight = -13; // a 13-pixel character height
constexpr int ModifiedPanelWidth = 180, PathPanelWidth = 50;
// Indices into the status bar's panels, in the order CreateStatusBar adds them.
constexpr int ModifiedPanel = 0, PathPanel = 1;
constexpr const char* ModifiedNotice = "Changes are not saved";

} // namespace

// ---- Creation and destruction -----------------------------------------------

TFormArticle::TFormArticle(TComponent* AOwner, TImageList* Images,
                           std::function<void()> SaveDocument)
    : TForm(AOwner), FSaveDocument(std::move(SaveDocument)) {
  // The components and the handlers must exist before DoCreate: FormCreate, run from there, wires
  // the binding to MemoArticle and MenuWindows.
  CreateComponents(Images);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
  OnDeactivate = [this](TObject* Sender) { FormDeactivate(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
  OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) {
    FormKeyDown(Sender, Key, Shift);
  };
  DoCreate();
}

TFormArticle::~TFormArticle() {
  // Runs FormDestroy, which takes the binding out of the controller's list even when the form is
  // freed without being closed.
  DoDestroy();
}

// The action list comes first: the tool bar and the menus bind to its actions.
void TFormArticle::CreateComponents(TImageList* Images) {
  SetCaption(DesignedCaption);
  SetBounds(FormLeft, FormTop, FormWidth, FormHeight);
  KeyPreview = true;
  CreateActions(Images);
  CreateMemo();
  CreateToolBar(Images);
  CreateStatusBar();
  CreateMainMenu();
  CreatePopupMenu();
  // Set only now because the popup menu is built after the memo.
  MemoArticle->PopupMenu = PopupArticle;
}

void TFormArticle::CreateActions(TImageList* Images) {
  using F = TFormArticle;
  // The window's own actions, added after the editor actions it shares with the other editors.
  static const TActionRow<TFormArticle> Rows[] = {
      {&F::ActionFileSave, "ActionFileSave", "File", "Save", "Save", apSave, &F::SaveDocument},
      {&F::ActionCloseWindow, "ActionCloseWindow", "Window", "Close Window", "", apNone, &F::Close},
      {&F::ActionMinimizeToTray, "ActionMinimizeToTray", "File", "Minimize to tray", "", apNone,
       &F::MinimizeToTray},
  };
  ActionList = new TActionList(this);
  ActionList->Images = Images;
  ::CreateActions<F>(*ActionList, *this, EditorActionRows<F>(ArticleEditorTexts));
  ::CreateActions<F>(*ActionList, *this, Rows);
}

void TFormArticle::CreateMemo() {
  MemoArticle = new TMemo(this);
  MemoArticle->SetParent(this);
  MemoArticle->SetAlign(alClient);
  MemoArticle->Font().SetHeight(MemoFontHeight);
  MemoArticle->SetScrollBars(ssAutoBoth);
  MemoArticle->OnChange = [this](TObject* Sender) { MemoArticleChange(Sender); };
}

// Every button shows its action's hint (tool buttons do unless told not to).
void TFormArticle::CreateToolBar(TImageList* Images) {
  using F = TFormArticle;
  // Rows with no action are separators.
  static const TToolButtonRow<F> Buttons[] = {
      {&F::ActionFileSave},    {nullptr, tbsSeparator},    {&F::ActionEditCut},
      {&F::ActionEditCopy},    {&F::ActionEditPaste},      {&F::ActionEditDelete},
      {nullptr, tbsSeparator}, {&F::ActionToggleWordwrap}, {&F::ActionZoomOut},
      {&F::ActionZoomIn},
  };
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetImages(Images);
  CreateToolButtons<F>(*ToolBar1, *this, Buttons);
}

void TFormArticle::CreateStatusBar() {
  StatusBar = new TStatusBar(this);
  StatusBar->SetParent(this);
  StatusBar->SetAlign(alBottom);
  StatusBar->AddPanel(ModifiedPanelWidth);
  StatusBar->AddPanel(PathPanelWidth);
}

void TFormArticle::CreateMainMenu() {
  using F = TFormArticle;
  // Level 0 rows are menu bar items and level 1 rows their entries; a caption of "-" is a
  // separator. The Window row also stores its item in MenuWindows and routes clicks to
  // MenuWindowsClick.
  static const TMenuRow<F> Rows[] = {
      {0, "", "File"},
      {1, "", "", &F::ActionMinimizeToTray},
      {1, "", "", &F::ActionFileSave},
      {0, "", "Edit"},
      {1, "", "", &F::ActionEditCut},
      {1, "", "", &F::ActionEditCopy},
      {1, "", "", &F::ActionEditDelete},
      {1, "", "-"},
      {1, "", "", &F::ActionEditPaste},
      {1, "", "", &F::ActionEditPasteAsHyperlink},
      {1, "", "-"},
      {1, "", "", &F::ActionEditSelectAll},
      {0, "", "View"},
      {1, "", "", &F::ActionToggleWordwrap},
      // The other windows' entries are added at run time.
      {0, "", "Window", nullptr, &F::MenuWindows, &F::MenuWindowsClick},
      {1, "", "", &F::ActionCloseWindow, &F::MenuCloseWindow},
  };
  MenuMain = new TMainMenu(this);
  CreateMenuItems<F>(*MenuMain->Items(), *this, Rows);
  // Marks the entry as one of the form's own Window menu items, in the tag scheme TLumivexWindow
  // declares.
  MenuCloseWindow->Tag = TLumivexWindow::TagCloseWindow;
  SetMenu(MenuMain);
}

void TFormArticle::CreatePopupMenu() {
  using F = TFormArticle;
  static const TMenuRow<F> Rows[] = {
      {0, "", "", &F::ActionEditCut},
      {0, "", "", &F::ActionEditCopy},
      {0, "", "", &F::ActionEditDelete},
      {0, "", "-"},
      {0, "", "", &F::ActionEditPaste},
      {0, "", "", &F::ActionEditPasteAsHyperlink},
      {0, "", "-"},
      {0, "", "", &F::ActionEditSelectAll},
      {0, "", "-"},
      {0, "", "", &F::ActionCloseWindow},
  };
  PopupArticle = new TPopupMenu(this);
  CreateMenuItems<F>(*PopupArticle->Items(), *this, Rows);
}

// ---- Showing and status -----------------------------------------------------

void TFormArticle::ShowNode(TNode* Node) {
  // A null node leaves the memo, caption and path as they were.
  if (!Node) return;
  // The binding loads the article first; the caption and path panel follow it.
  Window->ShowNode(Node);
  SetCaption(Node->Title);
  SetStatusPathText(Node->GetPath());
}

void TFormArticle::SetStatusText(const std::string& Text) {
  StatusBar->Panels(ModifiedPanel)->SetText(Text);
}

void TFormArticle::SetStatusPathText(const std::string& Text) {
  StatusBar->Panels(PathPanel)->SetText(Text);
}

// The long-line notice takes the modified panel's place, even while the document has unsaved
// changes.
void TFormArticle::UpdateStatus() {
  // Typing into such an article does nothing: the status says why while it is shown.
  if (MemoArticle->TextCut())
    SetStatusText(TLumivexWindow::LongLineNotice);
  else
    SetStatusText(VLumivex && VLumivex->Modified ? ModifiedNotice : "");
}

// Without a controller or a database the memo stays editable. In read-only mode every shortcut is
// disabled, but the manager still learns whether the shown text is cut, so it is current once
// shortcuts come back.
void TFormArticle::ApplyReadOnlyState() {
  TZNTDatabase* Database = VLumivex ? VLumivex->Services.Database : nullptr;
  const bool ReadOnly = Database && Database->ReadOnly;
  MemoArticle->SetReadOnly(ReadOnly);
  if (!ShortcutManager) return;
  if (ReadOnly)
    ShortcutManager->DisableShortcuts();
  else
    ShortcutManager->EnableShortcuts();
  ShortcutManager->SetArticleEditable(!MemoArticle->TextCut());
  ShortcutManager->RefreshAllShortcuts();
}

// Installed as OnEditableChange: refreshes the status and the editable flag only, leaving the
// document's read-only state alone.
void TFormArticle::ApplyArticleEditState() {
  UpdateStatus();
  if (!ShortcutManager) return;
  ShortcutManager->SetArticleEditable(!MemoArticle->TextCut());
  ShortcutManager->RefreshAllShortcuts();
}

// ---- Modified flag and commands ---------------------------------------------

void TFormArticle::SetArticleModified(bool Value) {
  // Only true reaches the document flag; clearing a single article's flag leaves the document
  // marked modified.
  Window->Modified = Value;
  if (Value) SetModified(true);
}

void TFormArticle::SetModified(bool Value) {
  // All windows are notified only when the document flag actually changes, so the first keystroke
  // refreshes every window and later ones refresh none.
  if (VLumivex && VLumivex->Modified != Value) {
    VLumivex->Modified = Value;
    VLumivex->NotifyAllWindows();
  }
  // Clearing the document flag (a save) also clears this binding's flag.
  if (!Value) Window->Modified = false;
}

void TFormArticle::SaveDocument() {
  // The memo's pending edits go into the article before the shell saves, so the saved document
  // includes them.
  Window->StoreCurrentArticle();
  if (FSaveDocument) FSaveDocument();
}

void TFormArticle::MinimizeToTray() {
  if (VLumivex) VLumivex->MinimizeToTray();
}

// ---- Key bindings -----------------------------------------------------------

// The article window's key table. The window never offers key presses to its
// manager: each key works through the shortcut the manager puts on its action
// while the window is active, so no row names a command of its own.
const std::vector<TLVKeyRow<TFormArticle>>& ArticleFormKeyRows() {
  using namespace LVKeys;
  using F = TFormArticle;
  // Built once on the first call and shared by every article window: the editor rows first, then
  // this window's own.
  static const std::vector<TLVKeyRow<F>> Rows = [] {
    const auto Editor = EditorKeyRows<F>(nullptr);
    std::vector<TLVKeyRow<F>> Table(Editor.begin(), Editor.end());
    Table.insert(Table.end(),
                 {
                     {67, KeyOf('S'), Ctrl, AnyContext, paNone, paNone, &F::ActionFileSave, nullptr,
                      Sw, dgAlways, nullptr, 0},
                     {74, KeyOf('M'), Ctrl, AnyContext, paNone, paNone, &F::ActionMinimizeToTray,
                      nullptr, NotSw, dgOnRefresh, nullptr, 0},
                     {72, KeyOf('W'), ShiftCtrl, AnyContext, paNone, paNone, &F::ActionCloseWindow,
                      nullptr, NotSw, dgAlways, nullptr, 0},
                     {56, KeyOf('W'), Ctrl, AnyContext, paNone, paNone, &F::ActionToggleWordwrap,
                      nullptr, NotSw, dgAlways, nullptr, 0},
                     {57, VK_SUBTRACT, Ctrl, AnyContext, paNone, paNone, &F::ActionZoomOut, nullptr,
                      NotSw, dgAlways, nullptr, 0},
                     {58, VK_ADD, Ctrl, AnyContext, paNone, paNone, &F::ActionZoomIn, nullptr,
                      NotSw, dgAlways, nullptr, 0},
                 });
    return Table;
  }();
  return Rows;
}

void TFormArticle::RegisterShortcuts() {
  // One manager per form, created from FormCreate; the refresh puts the shortcuts on the actions.
  ShortcutManager = std::make_unique<TLVActionManagerChildForm>();
  RegisterKeyRows(*ShortcutManager, *this, ArticleFormKeyRows());
  ShortcutManager->RefreshAllShortcuts();
}

void TFormArticle::RefreshShortcutDisplay() {
  // The manager does not exist before FormCreate and is gone after FormDestroy.
  if (!ShortcutManager) return;
  UpdateShortcutContext();
  // The menu is attached again only when ShowHideKBShortcuts returns true.
  if (ShortcutManager->ShowHideKBShortcuts()) ReattachMainMenu();
}

void TFormArticle::UpdateShortcutContext() {
  UpdateFocusContext();
  UpdateVisiblePanes();
}

void TFormArticle::UpdateFocusContext() {
  // While this form deactivates, the application still names it the active
  // form; its own window has lost the focus already.
  ShortcutManager->FormActive = Application && Application->ActiveForm() == this && Active();
  // The editor context holds only while the memo has the focus.
  ShortcutManager->FocusContext = ActiveControl() == MemoArticle ? fcEditor : fcNone;
}

void TFormArticle::UpdateVisiblePanes() {
  // Reset first, so the article pane, the only pane this window has, is the only one counted.
  ShortcutManager->VisiblePanes = 0;
  ShortcutManager->AddVisiblePane(paArticle);
}

void TFormArticle::ReattachMainMenu() {
  // Attaching the attached menu again keeps its bar where it is, with the
  // changed texts its items already show: a bar taken out and put back would
  // miss the click that activated the window.
  SetMenu(MenuMain);
}

// ---- Event handlers ---------------------------------------------------------

void TFormArticle::FormCreate(TObject*) {
  // The binding is owned by the form; the hooks below let the binding and the controller drive the
  // form's caption, status, read-only state and shortcuts.
  Window = std::make_unique<TLumivexWindow>(false);
  Window->Form = this;
  Window->Memo = MemoArticle;
  Window->WindowMenu = MenuWindows;
  Window->OnStatusChange = [this] { UpdateStatus(); };
  Window->OnShowNode = [this](TNode* Node) { ShowNode(Node); };
  Window->OnApplyReadOnlyState = [this] { ApplyReadOnlyState(); };
  Window->OnEditableChange = [this] { ApplyArticleEditState(); };
  RegisterShortcuts();
}

void TFormArticle::FormActivate(TObject*) {
  // Any busy cursor left by another window is cleared when this window takes over.
  if (Screen) Screen->SetCursor(crDefault);
  // The document's read-only state may have changed while another window was active.
  ApplyReadOnlyState();
  RefreshShortcutDisplay();
}

void TFormArticle::FormDeactivate(TObject*) {
  // Leaving the window stores its edits, so another window showing the same node can reload them.
  if (!Window) return;
  Window->StoreCurrentArticle();
  RefreshShortcutDisplay();
}

void TFormArticle::FormCloseQuery(TObject*, bool& CanClose) {
  // The text is stored and the binding unlisted before the menus are rebuilt, so no Window menu
  // still lists this window; closing is never refused.
  Window->StoreCurrentArticle();
  Window->RemoveFromList();
  if (VLumivex) VLumivex->UpdateWindowMenus();
  CanClose = true;
}

void TFormArticle::FormClose(TObject*, TCloseAction& CloseAction) {
  // The form frees itself after closing, which runs FormDestroy.
  CloseAction = caFree;
}

void TFormArticle::FormDestroy(TObject*) {
  // A window freed without closing (at program end) must not stay listed.
  if (Window) Window->RemoveFromList();
  Window.reset();
  ShortcutManager.reset();
}

void TFormArticle::FormKeyDown(TObject*, uint16_t&, TShiftState) {
  // Keys reach the actions through the shortcuts the manager puts on them.
}

void TFormArticle::MemoArticleChange(TObject*) {
  // The memo's OnChange is set in CreateMemo, before FormCreate makes the binding. TakeMemoChange
  // rejects the binding's own writes and changes a read-only memo did not take.
  if (!Window || !Window->TakeMemoChange()) return;
  SetArticleModified(true);
}

void TFormArticle::MenuWindowsClick(TObject* Sender) {
  // TagMain brings the main form forward. A tag of TagFirstWindow or above selects a listed window
  // by position: a tag of 258 activates index 2, and ActivateWindow ignores an index out of range.
  // Other tags do nothing here.
  const intptr_t Tag = static_cast<TComponent*>(Sender)->Tag;
  if (Tag == TLumivexWindow::TagMain) {
    if (Application && Application->MainForm()) Application->MainForm()->BringToFront();
  } else if (Tag >= TLumivexWindow::TagFirstWindow) {
    if (VLumivex) VLumivex->ActivateWindow(static_cast<int>(Tag - TLumivexWindow::TagFirstWindow));
  }
}

// ---- Execute handlers -------------------------------------------------------

void TFormArticle::ActionEditCutExecute() {
  Window->CutToClipboard();
}
void TFormArticle::ActionEditCopyExecute() {
  Window->CopyToClipboard();
}
void TFormArticle::ActionEditDeleteExecute() {
  Window->DeleteSelection();
}
void TFormArticle::ActionEditSelectAllExecute() {
  Window->SelectAll();
}
void TFormArticle::ActionEditPasteExecute() {
  Window->PasteFromClipboard();
}
void TFormArticle::ActionEditPasteAsHyperlinkExecute() {
  Window->PasteAsHyperlink();
}
void TFormArticle::ActionToggleWordwrapExecute() {
  // The check mark is flipped first, and the memo then follows the new state.
  ActionToggleWordwrap->SetChecked(!ActionToggleWordwrap->Checked());
  Window->SetWordWrap(ActionToggleWordwrap->Checked());
}
void TFormArticle::ActionZoomInExecute() {
  Window->ZoomIn();
}
void TFormArticle::ActionZoomOutExecute() {
  Window->ZoomOut();
}

// ---- Installation -----------------------------------------------------------

void InstallArticleWindows(TImageList* Images, std::function<void()> SaveDocument) {
  // Without a controller no hook is installed and no article window can be opened.
  if (!VLumivex) return;
  VLumivex->OnCreateArticleWindow = [Images, SaveDocument = std::move(SaveDocument)] {
    // The application owns the form. The returned binding was created by FormCreate during the
    // constructor. The form is not shown here; the controller shows it after showing the node.
    auto* Form = new TFormArticle(Application, Images, SaveDocument);
    return Form->Window.get();
  };
}
