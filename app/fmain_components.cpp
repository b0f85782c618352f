// The main window's components with their designed values, in the order of
// the form: actions, menus, tool bar, panes, then the non-visual components.

#include <functional>

#include "app/classLumivex.h"
#include "app/dmmain.h"
#include "app/fmain.h"
#include "model/FileNames.h"
#include "model/classZNTDatabase.h"
#include "toolkit/ActnList.h"
#include "toolkit/Buttons.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/ImgList.h"
#include "toolkit/ListViews.h"
#include "toolkit/Menus.h"
#include "toolkit/StatusBar.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Timer.h"
#include "toolkit/ToolBar.h"
#include "toolkit/TrayIcon.h"
#include "views/ActionPictures.h"
#include "views/EditorActions.h"
#include "views/farticle.h"

namespace {

// ---- The form
constexpr const char* FormCaption = "Lumivex Velm";
// Builds the main window's components in code from designed constants and static row tables.
// CreateComponents calls the creators in a fixed order: actions, menus, tool bar, panes,
// non-visual components, then key handling, and afterwards wires the form's events. Menu and tool
// button rows refer to actions through member pointers, so the actions must exist before
// CreateMenus and CreateToolBar. The pop-up menus must exist before CreatePanes hands them to the
// tree and the memo, and before CreateNonVisual hands the tray menu to the tray icon. Images, the
// tray picture and the data module callbacks come later, in ConnectDataModule.
constexpr int FormWidth = 760;
constexpr int FormHeight = 577;

// ---- Panes (pixels; the layout code places them from these at start-up)
constexpr int ToolBarHeight = 26;
constexpr int ArticleSearchBarHeight = 36;
constexpr int ArticleReplaceBarHeight = 72;
constexpr int TreeSearchBarHeight = 36;
constexpr int StatusBarHeight = 21;
constexpr int StatusTextWidth = 180;
constexpr int StatusFileWidth = 50;
// The panes start just below the tool bar, at y 26.
constexpr int PaneTop = ToolBarHeight;
constexpr int PaneHeight = 505; // the designed client height 552 less tool bar and status bar
constexpr int DesignedTreeWidth = 285;
constexpr int TreeFontHeight = -13;
constexpr int TreeItemHeight = 18;
constexpr int SplitterVWidth = 5;
// The right pane starts after the tree and the vertical splitter: 285 + 5 = 290.
constexpr int RightPaneLeft = DesignedTreeWidth + SplitterVWidth;
// The right pane takes the rest of the form width: 760 - 290 = 470 pixels.
constexpr int RightPaneWidth = FormWidth - RightPaneLeft;
constexpr int SplitterHTop = 360; // the result list, when shown, takes the rest
constexpr int SplitterHHeight = 5;
// The result list starts just below the horizontal splitter: 360 + 5 = 365.
constexpr int ResultListTop = SplitterHTop + SplitterHHeight;
// The result list fills the pane down to its bottom: 505 - 365 = 140 pixels.
constexpr int ResultListHeight = PaneHeight - ResultListTop;

// Caption and pixel width of one result list column; CreatePanes adds the columns in table order.
struct TResultColumn {
  const char* Caption;
  int Width;
};
// Four columns, the first 35 pixels wide with an empty caption.
constexpr TResultColumn ResultColumns[] = {
    {"", 35}, {"Node", 180}, {"Location", 110}, {"Path", 400}};

// ---- Timers (milliseconds)
constexpr unsigned StartupInterval = 300;
// The interval of the shortcut display timer, which CreateNonVisual creates disabled.
constexpr unsigned ShortcutRefreshInterval = 250;

// ---- Actions
constexpr int ViewModeGroup = 1;

// ---- Menus
constexpr const char* Line = "-";
constexpr TShortCut ExitShortCut = scAlt | (VK_F1 + 3);

// Creates a menu of the given kind owned by the form, names it, and fills its item tree from the
// rows. The code right after each call already uses items named in the rows (MenuExit,
// MenuNewWindow, the tree search options), so those form members are set by the time NewMenu
// returns.
template <class TMenuKind>
TMenuKind* NewMenu(TFormMain& Form, const char* Name, std::span<const TMenuRow<TFormMain>> Rows) {
  auto* Menu = new TMenuKind(&Form);
  Menu->Name = Name;
  CreateMenuItems(*Menu->Items(), Form, Rows);
  return Menu;
}

// A top-aligned bar parented to the form, without an outer bevel, spanning the designed form width
// and placed first at y 26 with the given height; CreatePanes makes the three search and replace
// bars with it.
TPanel* NewBar(TFormMain* Form, const char* Name, int Height) {
  auto* Bar = new TPanel(Form);
  Bar->Name = Name;
  Bar->SetParent(Form);
  Bar->SetBevelOuter(bvNone);
  Bar->SetBounds(0, ToolBarHeight, FormWidth, Height);
  Bar->SetAlign(alTop);
  return Bar;
}

} // namespace

// Each event is bound with std::bind_front to the member handler of this form, so the handler
// receives the event's arguments after the form pointer.
void TFormMain::CreateComponents() {
  Name = "FormMain";
  SetCaption(FormCaption);
  SetBounds(0, 0, FormWidth, FormHeight);
  SetPosition(poScreenCenter);
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreatePanes();
  CreateNonVisual();
  ConnectKeyHandling();

  OnCreate = std::bind_front(&TFormMain::FormCreate, this);
  OnShow = std::bind_front(&TFormMain::FormShow, this);
  OnActivate = std::bind_front(&TFormMain::FormActivate, this);
  OnDeactivate = std::bind_front(&TFormMain::FormDeactivate, this);
  OnCloseQuery = std::bind_front(&TFormMain::FormCloseQuery, this);
  OnClose = std::bind_front(&TFormMain::FormClose, this);
  OnHide = std::bind_front(&TFormMain::FormHide, this);
  OnDestroy = std::bind_front(&TFormMain::FormDestroy, this);
  OnResize = std::bind_front(&TFormMain::FormResize, this);
  // A command works on the title being typed, as after Return.
  OnBeforeCommand = [this](TObject*) { TakeTitleBeingEdited(); };
}

// Each row gives the form member, the action name, its category, caption, hint, picture and
// execute handler; the view mode rows also carry ViewModeGroup, and the tree-and-article row a
// further true. The table is static, so it is built only once, however many times this runs.
void TFormMain::CreateActions() {
  using TRow = TActionRow<TFormMain>;
  using F = TFormMain;
  // In the order of the action list.
  static const TRow Rows[] = {
      {&F::ActionFileOpen, "ActionFileOpen", "File", "Open", "Open", apOpen,
       &F::OpenDocumentDialog},
      {&F::ActionFileNew, "ActionFileNew", "File", "Database", "New", apNew, &F::NewDocument},
      {&F::ActionFileSave, "ActionFileSave", "File", "Save", "Save", apSave, &F::SaveDocument},
      {&F::ActionShowTreeAndArticle, "ActionShowTreeAndArticle", "View", "Tree and Article",
       "Show Tree and Article", apTreeAndArticle, &F::ActionShowTreeAndArticleExecute,
       ViewModeGroup, true},
      {&F::ActionShowTree, "ActionShowTree", "View", "Tree Only", "Show Tree Only", apTreeOnly,
       &F::ActionShowTreeExecute, ViewModeGroup},
      {&F::ActionShowArticle, "ActionShowArticle", "View", "Article Only", "Show Article Only",
       apArticleOnly, &F::ActionShowArticleExecute, ViewModeGroup},
      {&F::ActionFileClose, "ActionFileClose", "File", "Close", "", apNone,
       &F::CloseDocumentCommand},
      {&F::ActionFileSaveAs, "ActionFileSaveAs", "File", "Save as", "", apNone, &F::SaveDocumentAs},
      {&F::ActionNewWindow, "ActionNewWindow", "Window", "New Window", "", apNone,
       &F::ActionNewWindowExecute},
      {&F::ActionFocusArticle, "ActionFocusArticle", "Navigate", "Focus Article", "", apNone,
       &F::FocusArticle},
      {&F::ActionFocusTree, "ActionFocusTree", "Navigate", "Focus Tree", "", apNone, &F::FocusTree},
      {&F::ActionFileBackupTo, "ActionFileBackupTo", "File", "Backup to", "", apNone,
       &F::BackupDocumentTo},
      {&F::ActionNewLumivexInstance, "ActionNewLumivexInstance", "File", "Lumivex Instance",
       "New Lumivex instance", apNone, &F::ActionNewLumivexInstanceExecute},
      {&F::ActionShowSettings, "ActionShowSettings", "View", "Preferences", "Preferences",
       apPreferences, &F::ActionShowSettingsExecute},
      {&F::ActionMinimizeToTray, "ActionMinimizeToTray", "File", "Minimize to tray", "", apNone,
       &F::ActionMinimizeToTrayExecute},
      // Search bars and the result list.
      {&F::ActionShowTreeSearch, "ActionShowTreeSearch", "View", "Tree", "Search Tree",
       apFindInTree, &F::ToggleTreeSearchBar},
      {&F::ActionShowArticleSearch, "ActionShowArticleSearch", "View", "Article", "Search Article",
       apFind, &F::ToggleArticleSearchBar},
      {&F::ActionArticleFindNext, "ActionArticleFindNext", "Article", ">>", "Find next", apNone,
       &F::ArticleFindNext},
      {&F::ActionArticleFindPrevious, "ActionArticleFindPrevious", "Article", "<<", "Find previous",
       apNone, &F::ArticleFindPrevious},
      {&F::ActionShowArticleReplace, "ActionShowArticleReplace", "View", "Article replace",
       "Article replace", apNone, &F::ToggleArticleReplaceBar},
      {&F::ActionArticleReplace_SkipNext, "ActionArticleReplace_SkipNext", "Article", ">",
       "Skip and find next", apNone, &F::SkipAndFindNext},
      {&F::ActionArticleReplace_SkipPrevious, "ActionArticleReplace_SkipPrevious", "Article", "<",
       "Skip and find previous", apNone, &F::SkipAndFindPrevious},
      {&F::ActionArticleReplace_Next, "ActionArticleReplace_Next", "Article", ">>",
       "Replace and find next", apNone, &F::ReplaceAndFindNext},
      {&F::ActionArticleReplace_Previous, "ActionArticleReplace_Previous", "Article", "<<",
       "Replace and find previous", apNone, &F::ReplaceAndFindPrevious},
      {&F::ActionShowSearchResults, "ActionShowSearchResults", "View", "Search results", "", apNone,
       &F::ToggleSearchResults},
      {&F::ActionHideTreeSearch, "ActionHideTreeSearch", "View", "x", "Close tree search toolbar",
       apNone, &F::HideTreeSearchBar},
      {&F::ActionHideArticleSearch, "ActionHideArticleSearch", "View", "x",
       "Close article search toolbar", apNone, &F::HideArticleSearchBar},
      {&F::ActionHideArticleReplace, "ActionHideArticleReplace", "View", "x",
       "Close article replace toolbar", apNone, &F::HideArticleReplaceBar},
      {&F::ActionSearchTree_ArticleFindNext, "ActionSearchTree_ArticleFindNext", "Article", ">",
       "Article find next", apNone, &F::TreeSearchFindNextInArticle},
      {&F::ActionSearchTree_ArticleFindPrevious, "ActionSearchTree_ArticleFindPrevious", "Article",
       "<", "Article find previous", apNone, &F::TreeSearchFindPreviousInArticle},
      {&F::ActionTreeSearch, "ActionTreeSearch", "Tree", ">>", "Search tree ", apNone,
       &F::RunTreeSearch},
      // Nodes.
      {&F::ActionInsertNodeBefore, "ActionInsertNodeBefore", "Tree", "Before",
       "Insert Sibling Node Before", apInsertBefore, &F::InsertNodeBefore},
      {&F::ActionInsertNodeAfter, "ActionInsertNodeAfter", "Tree", "After",
       "Insert Sibling Node After", apInsertAfter, &F::InsertNodeAfter},
      {&F::ActionInsertChildNode, "ActionInsertChildNode", "Tree", "Child", "Insert Child Node",
       apInsertChild, &F::InsertChildNode},
      {&F::ActionDeleteNode, "ActionDeleteNode", "Tree", "Delete Node", "Delete Node", apRemove,
       &F::DeleteNode},
      {&F::ActionNavigateUp, "ActionNavigateUp", "Navigate", "Go Up", "Go Up", apUp,
       &F::ActionNavigateUpExecute},
      {&F::ActionNavigateDown, "ActionNavigateDown", "Navigate", "Go Down", "Go Down", apDown,
       &F::ActionNavigateDownExecute},
      {&F::ActionNavigateLeft, "ActionNavigateLeft", "Navigate", "Go Left", "Go Left", apLeft,
       &F::ActionNavigateLeftExecute},
      {&F::ActionNavigateRight, "ActionNavigateRight", "Navigate", "Go Right", "Go Right", apRight,
       &F::ActionNavigateRightExecute},
      {&F::ActionSubtreeSortOneLevel, "ActionSubtreeSortOneLevel", "Tree", "Subtree (One Level)",
       "Sort Subtree - One Level", apSortAscending, &F::SortSubtreeOneLevel},
      {&F::ActionSubtreeSortAllLevels, "ActionSubtreeSortAllLevels", "Tree", "Subtree (All Levels)",
       "", apNone, &F::SortSubtreeAllLevels},
      {&F::ActionNodeTitleEdit, "ActionNodeTitleEdit", "Tree", "Edit Node Title", "Edit Node Title",
       apNone, &F::ActionNodeTitleEditExecute},
      {&F::ActionCopyNodeName, "ActionCopyNodeName", "Tree", "Node name", "", apNone,
       &F::ActionCopyNodeNameExecute},
      {&F::ActionCopyNodeHyperlinkAddress, "ActionCopyNodeHyperlinkAddress", "Tree",
       "Node hyperlink address", "", apNone, &F::ActionCopyNodeHyperlinkAddressExecute},
      {&F::ActionNodeMoveUp, "ActionNodeMoveUp", "Tree", "Up", "", apNone, &F::MoveNodeUp},
      {&F::ActionNodeMoveDown, "ActionNodeMoveDown", "Tree", "Down", "", apNone, &F::MoveNodeDown},
      {&F::ActionNodeMoveLeft, "ActionNodeMoveLeft", "Tree", "Left", "", apNone, &F::MoveNodeLeft},
      {&F::ActionNodeMoveRight, "ActionNodeMoveRight", "Tree", "Right", "", apNone,
       &F::MoveNodeRight},
      {&F::ActionExpandSubtreeOneLevel, "ActionExpandSubtreeOneLevel", "Navigate",
       "Subtree (One Level)", "", apNone, &F::ExpandSubtreeOneLevel},
      {&F::ActionExpandSubtreeAllLevels, "ActionExpandSubtreeAllLevels", "Navigate",
       "Subtree (All Levels)", "Expand Subtree All Levels", apExpandAll,
       &F::ExpandSubtreeAllLevels},
      {&F::ActionCollapseSubtreeOneLevel, "ActionCollapseSubtreeOneLevel", "Navigate",
       "Subtree (One Level)", "", apNone, &F::CollapseSubtreeOneLevel},
      {&F::ActionCollapseSubtreeAllLevels, "ActionCollapseSubtreeAllLevels", "Navigate",
       "Subtree (All Levels)", "Collapse Subtree All Levels", apCollapseAll,
       &F::CollapseSubtreeAllLevels},
      {&F::ActionCopySubtree, "ActionCopySubtree", "Tree", "Subtree", "", apNone,
       &F::ActionCopySubtreeExecute},
      {&F::ActionPasteSubtree, "ActionPasteSubtree", "Tree", "Subtree", "", apNone,
       &F::ActionPasteSubtreeExecute},
      {&F::ActionPasteNodeTitleFromClipboard, "ActionPasteNodeTitleFromClipboard", "Tree",
       "From clipboard", "", apNone, &F::ActionPasteNodeTitleFromClipboardExecute},
      {&F::ActionSubtreeStatistics, "ActionSubtreeStatistics", "Tree", "Subtree statistics", "",
       apNone, &F::ActionSubtreeStatisticsExecute},
      // Articles (the editor's own actions come from EditorActionRows).
      {&F::ActionFollowHyperlink, "ActionFollowHyperlink", "Navigate", "Follow Hyperlink",
       "Follow Hyperlink", apJumpToLink, &F::ActionFollowHyperlinkExecute},
      {&F::ActionInsertHyperlinksToDataFiles, "ActionInsertHyperlinksToDataFiles", "Edit",
       "Data Files", "", apNone, &F::ActionInsertHyperlinksToDataFilesExecute},
      {&F::ActionInsertHyperlinksToDirectories, "ActionInsertHyperlinksToDirectories", "Edit",
       "Directories", "", apNone, &F::ActionInsertHyperlinksToDirectoriesExecute},
      {&F::ActionInsertHyperlinksToCommands, "ActionInsertHyperlinksToCommands", "Edit", "Commands",
       "", apNone, &F::ActionInsertHyperlinksToCommandsExecute},
      {&F::ActionImportTextFileIntoArticle, "ActionImportTextFileIntoArticle", "File", "Text File",
       "", apNone, &F::ActionImportTextFileIntoArticleExecute},
      {&F::ActionFormatToUppercase, "ActionFormatToUppercase", "Format", "To uppercase", "", apNone,
       &F::FormatToUppercase},
      {&F::ActionFormatToLowercase, "ActionFormatToLowercase", "Format", "To lowercase", "", apNone,
       &F::FormatToLowercase},
      {&F::ActionFormatRemoveLeadingAndTrailingSpaces, "ActionFormatRemoveLeadingAndTrailingSpaces",
       "Format", "Leading spaces", "", apNone, &F::RemoveLeadingAndTrailingSpaces},
      {&F::ActionFormatRemoveSpacesAndReturns, "ActionFormatRemoveSpacesAndReturns", "Format",
       "Spaces and returns", "", apNone, &F::RemoveSpacesAndReturns},
      {&F::ActionUndoLastFormat, "ActionUndoLastFormat", "Format", "Undo last format", "", apNone,
       &F::UndoLastFormat},
      // Import and export.
      {&F::ActionExportArticleAsTextFile, "ActionExportArticleAsTextFile", "File", "As Text File",
       "", apNone, &F::ActionExportArticleAsTextFileExecute},
      {&F::ActionExportArticleAsHTMLFile, "ActionExportArticleAsHTMLFile", "File", "As HTML File",
       "", apNone, &F::ActionExportArticleAsHTMLFileExecute},
      {&F::ActionExportSubtreeAsTextFile, "ActionExportSubtreeAsTextFile", "File", "As Text File",
       "", apNone, &F::ActionExportSubtreeAsTextFileExecute},
      {&F::ActionExportSubtreeAsLumivexFile, "ActionExportSubtreeAsLumivexFile", "File",
       "As Lumivex File", "", apNone, &F::ActionExportSubtreeAsLumivexFileExecute},
      {&F::ActionExportSubtreeAsHTMLFile, "ActionExportSubtreeAsHTMLFile", "File", "As HTML File",
       "", apNone, &F::ActionExportSubtreeAsHTMLFileExecute},
      {&F::ActionImportTextFilesIntoTree, "ActionImportTextFilesIntoTree", "File", "Text File(s)",
       "", apNone, &F::ActionImportTextFilesIntoTreeExecute},
      {&F::ActionImportLumivexFileIntoTree, "ActionImportLumivexFileIntoTree", "File",
       "Lumivex File", "", apNone, &F::ActionImportLumivexFileIntoTreeExecute},
  };
  // The list is owned by the form; both calls below add to this one list.
  ActionListMain = new TActionList(this);
  ActionListMain->Name = "ActionListMain";
  ::CreateActions<TFormMain>(*ActionListMain, *this, Rows);
  ::CreateActions<TFormMain>(*ActionListMain, *this, EditorActionRows<TFormMain>(MainEditorTexts));
}

// The main menu and the pop-up menus, each item in the order the user sees it.
void TFormMain::CreateMenus() {
  using F = TFormMain;
  // The first number of each row is its depth: 0 for a top-level menu, and each deeper row sits
  // under the nearest earlier row one level up. MenuFileNew at depth 1 holds the New and New
  // Lumivex instance entries at depth 2. The later fields are the form member, the caption, the
  // action, the member that receives the item and an optional click handler.
  static const TMenuRow<F> MainMenuRows[] = {
      {0, "MenuFile", "File", nullptr, &F::MenuFile},
      {1, "MenuFileNew", "New", nullptr, &F::MenuFileNew},
      {2, "", "", &F::ActionFileNew},
      {2, "", Line},
      {2, "", "", &F::ActionNewLumivexInstance},
      {1, "", Line},
      {1, "MenuFileOpen", "", &F::ActionFileOpen, &F::MenuFileOpen},
      {1, "MenuReopen", "Reopen", nullptr, &F::MenuReopen}, // filled at run time
      {1, "", Line},
      {1, "MenuFileSave", "", &F::ActionFileSave, &F::MenuFileSave},
      {1, "MenuFileSaveAs", "", &F::ActionFileSaveAs, &F::MenuFileSaveAs},
      {1, "", Line},
      {1, "", "", &F::ActionFileBackupTo},
      {1, "MenuImport", "Import"},
      {2, "", "Into Article"},
      {3, "", "", &F::ActionImportTextFileIntoArticle},
      {2, "", "Into Tree"},
      {3, "", "", &F::ActionImportTextFilesIntoTree},
      {3, "", "", &F::ActionImportLumivexFileIntoTree},
      {1, "MenuExport", "Export", nullptr, &F::MenuExport},
      {2, "MenuExportArticle", "Article", nullptr, &F::MenuExportArticle},
      {3, "", "", &F::ActionExportArticleAsTextFile},
      {3, "", "", &F::ActionExportArticleAsHTMLFile},
      {2, "MenuExportSubtree", "Subtree", nullptr, &F::MenuExportSubtree},
      {3, "", "", &F::ActionExportSubtreeAsTextFile},
      {3, "", "", &F::ActionExportSubtreeAsLumivexFile},
      {3, "", "", &F::ActionExportSubtreeAsHTMLFile},
      {1, "", Line},
      {1, "MenuFileClose", "", &F::ActionFileClose, &F::MenuFileClose},
      {1, "", Line},
      {1, "MenuMinimizeToTray", "", &F::ActionMinimizeToTray, &F::MenuMinimizeToTray},
      {1, "MenuExit", "Exit", nullptr, &F::MenuExit, &F::MenuExitClick},

      {0, "MenuEdit", "Edit", nullptr, &F::MenuEdit},
      {1, "MenuEditCut", "", &F::ActionEditCut, &F::MenuEditCut},
      {1, "MenuEditCopy", "", &F::ActionEditCopy, &F::MenuEditCopy},
      {1, "MenuEditDelete", "", &F::ActionEditDelete, &F::MenuEditDelete},
      {1, "", Line},
      {1, "MenuEditPaste", "", &F::ActionEditPaste, &F::MenuEditPaste},
      {1, "", "", &F::ActionEditPasteAsHyperlink},
      {1, "", Line},
      {1, "MenuEditSelectAll", "", &F::ActionEditSelectAll, &F::MenuEditSelectAll},
      {1, "", Line},
      {1, "", "", &F::ActionShowSettings},

      {0, "MenuSearch", "Search", nullptr, &F::MenuSearch},
      {1, "", "", &F::ActionShowTreeSearch},
      {1, "MenuShowArticleSearch", "", &F::ActionShowArticleSearch, &F::MenuShowArticleSearch},
      {1, "", Line},
      {1, "MenuShowArticleSearchReplace", "", &F::ActionShowArticleReplace,
       &F::MenuShowArticleSearchReplace},

      {0, "MenuView", "View", nullptr, &F::MenuView},
      {1, "", "", &F::ActionShowTreeAndArticle},
      {1, "", "", &F::ActionShowTree},
      {1, "", "", &F::ActionShowArticle},
      {1, "", Line},
      {1, "", "", &F::ActionShowSearchResults},
      {1, "", Line},
      {1, "MenuWrapArticle", "", &F::ActionToggleWordwrap, &F::MenuWrapArticle},

      {0, "MenuInsert", "Insert"},
      {1, "", "Hyperlinks to"},
      {2, "", "", &F::ActionInsertHyperlinksToDataFiles},
      {2, "", "", &F::ActionInsertHyperlinksToDirectories},
      {2, "", "", &F::ActionInsertHyperlinksToCommands},

      {0, "MenuFormat", "Format", nullptr, &F::MenuFormat, &F::MenuFormatClick},
      {1, "", "Convert"},
      {2, "", "", &F::ActionFormatToUppercase},
      {2, "", "", &F::ActionFormatToLowercase},
      {1, "", "Remove"},
      {2, "", "", &F::ActionFormatRemoveLeadingAndTrailingSpaces},
      {2, "", "", &F::ActionFormatRemoveSpacesAndReturns},
      {1, "", Line},
      {1, "", "", &F::ActionUndoLastFormat},

      {0, "MenuTree", "Tree", nullptr, &F::MenuTree},
      {1, "MenuInsertNode", "Insert Node", nullptr, &F::MenuInsertNode},
      {2, "MenuInsertChildNode", "", &F::ActionInsertChildNode, &F::MenuInsertChildNode},
      {2, "", Line},
      {2, "MenuInsertNodeBefore", "", &F::ActionInsertNodeBefore, &F::MenuInsertNodeBefore},
      {2, "MenuInsertNodeAfter", "", &F::ActionInsertNodeAfter, &F::MenuInsertNodeAfter},
      {1, "MenuDeleteNode", "", &F::ActionDeleteNode, &F::MenuDeleteNode},
      {1, "", Line},
      {1, "MenuEditNodeName", "", &F::ActionNodeTitleEdit, &F::MenuEditNodeName},
      {1, "", "Copy"},
      {2, "", "", &F::ActionCopyNodeName},
      {2, "", "", &F::ActionCopyNodeHyperlinkAddress},
      {2, "", Line},
      {2, "", "", &F::ActionCopySubtree},
      {1, "", "Paste"},
      {2, "", "Node title", &F::ActionPasteNodeTitleFromClipboard},
      {2, "", "", &F::ActionPasteSubtree},
      {1, "", Line},
      {1, "MenuTreeMove", "Move", nullptr, &F::MenuTreeMove},
      {2, "", "", &F::ActionNodeMoveUp},
      {2, "", "", &F::ActionNodeMoveDown},
      {2, "", "", &F::ActionNodeMoveLeft},
      {2, "", "", &F::ActionNodeMoveRight},
      {1, "MenuTreeSort", "Sort", nullptr, &F::MenuTreeSort},
      {2, "", "", &F::ActionSubtreeSortOneLevel},
      {2, "", "", &F::ActionSubtreeSortAllLevels},
      {1, "", Line},
      {1, "MenuTreeCollapse", "Collapse", nullptr, &F::MenuTreeCollapse},
      {2, "", "", &F::ActionCollapseSubtreeOneLevel},
      {2, "", "", &F::ActionCollapseSubtreeAllLevels},
      {1, "MenuTreeExpand", "Expand", nullptr, &F::MenuTreeExpand},
      {2, "", "", &F::ActionExpandSubtreeOneLevel},
      {2, "", "", &F::ActionExpandSubtreeAllLevels},
      {1, "", Line},
      {1, "", "", &F::ActionSubtreeStatistics},

      {0, "MenuNavigate", "Navigate", nullptr, &F::MenuNavigate},
      {1, "", "", &F::ActionFollowHyperlink},
      {1, "", Line},
      {1, "MenuNavigateTreeUp", "", &F::ActionNavigateUp, &F::MenuNavigateTreeUp},
      {1, "MenuNavigateTreeDown", "", &F::ActionNavigateDown, &F::MenuNavigateTreeDown},
      {1, "MenuNavigateTreeLeft", "", &F::ActionNavigateLeft, &F::MenuNavigateTreeLeft},
      {1, "MenuNavigateTreeRight", "", &F::ActionNavigateRight, &F::MenuNavigateTreeRight},
      {1, "", Line},
      {1, "MenuFocusTree", "", &F::ActionFocusTree, &F::MenuFocusTree},
      {1, "MenuFocusArticle", "", &F::ActionFocusArticle, &F::MenuFocusArticle},

      // The article windows' entries are added below New Window at run time.
      {0, "MenuWindows", "Window", nullptr, &F::MenuWindows, &F::MenuWindowsClick},
      {1, "MenuNewWindow", "", &F::ActionNewWindow, &F::MenuNewWindow},

      {0, "MenuHelp", "Help", nullptr, &F::MenuHelp},
      {1, "MenuQuickStartGuide", "Quick Start Guide", nullptr, &F::MenuQuickStartGuide,
       &F::MenuQuickStartGuideClick},
      {1, "", Line},
      {1, "MenuAbout", "About", nullptr, &F::MenuAbout, &F::MenuAboutClick},
  };
  // The tree pop-up reuses the main menu's node actions, so an item here runs the same handler as
  // its main menu twin. Its rows name no form members, so none of these items is kept in a field.
  static const TMenuRow<F> TreePopupRows[] = {
      {0, "", "Insert Node"},
      {1, "", "", &F::ActionInsertChildNode},
      {1, "", Line},
      {1, "", "", &F::ActionInsertNodeBefore},
      {1, "", "", &F::ActionInsertNodeAfter},
      {0, "", "", &F::ActionDeleteNode},
      {0, "", Line},
      {0, "", "Search Tree", &F::ActionShowTreeSearch},
      {0, "", Line},
      {0, "", "", &F::ActionNodeTitleEdit},
      {0, "", Line},
      {0, "", "Copy"},
      {1, "", "", &F::ActionCopyNodeName},
      {1, "", "", &F::ActionCopyNodeHyperlinkAddress},
      {1, "", Line},
      {1, "", "", &F::ActionCopySubtree},
      {0, "", "Paste"},
      {1, "", "Node Title", &F::ActionPasteNodeTitleFromClipboard},
      {1, "", "", &F::ActionPasteSubtree},
      {0, "", Line},
      {0, "", "Move"},
      {1, "", "", &F::ActionNodeMoveUp},
      {1, "", "", &F::ActionNodeMoveDown},
      {1, "", "", &F::ActionNodeMoveLeft},
      {1, "", "", &F::ActionNodeMoveRight},
      {0, "", "Sort"},
      {1, "", "", &F::ActionSubtreeSortOneLevel},
      {1, "", "", &F::ActionSubtreeSortAllLevels},
      {0, "", Line},
      {0, "", "Collapse"},
      {1, "", "", &F::ActionCollapseSubtreeOneLevel},
      {1, "", "", &F::ActionCollapseSubtreeAllLevels},
      {0, "", "Expand"},
      {1, "", "", &F::ActionExpandSubtreeOneLevel},
      {1, "", "", &F::ActionExpandSubtreeAllLevels},
      {0, "", Line},
      {0, "", "Import"},
      {1, "", "", &F::ActionImportTextFilesIntoTree},
      {1, "", "", &F::ActionImportLumivexFileIntoTree},
      {0, "", "Export"},
      {1, "", "", &F::ActionExportSubtreeAsTextFile},
      {1, "", "", &F::ActionExportSubtreeAsLumivexFile},
      {1, "", "", &F::ActionExportSubtreeAsHTMLFile},
  };
  // The article pop-up holds the edit commands, the hyperlink inserts, the text file import,
  // search, following a link and a new window.
  static const TMenuRow<F> ArticlePopupRows[] = {
      {0, "", "", &F::ActionEditCut},
      {0, "", "", &F::ActionEditCopy},
      {0, "", "", &F::ActionEditDelete},
      {0, "", Line},
      {0, "", "", &F::ActionEditPaste},
      {0, "", "", &F::ActionEditPasteAsHyperlink},
      {0, "", Line},
      {0, "", "", &F::ActionEditSelectAll},
      {0, "", Line},
      {0, "", "Insert hyperlinks to"},
      {1, "", "", &F::ActionInsertHyperlinksToDataFiles},
      {1, "", "", &F::ActionInsertHyperlinksToDirectories},
      {1, "", "", &F::ActionInsertHyperlinksToCommands},
      {0, "", "Insert"},
      {1, "", "", &F::ActionImportTextFileIntoArticle},
      {0, "", Line},
      {0, "", "Search Article", &F::ActionShowArticleSearch},
      {0, "", "", &F::ActionFollowHyperlink},
      {0, "", "", &F::ActionNewWindow},
  };
  // Below the tree search bar's options button; the two are radio items.
  static const TMenuRow<F> TreeSearchOptionRows[] = {
      {0, "MenuTreeSearch_OptionTotalTree", "Search the entire tree", nullptr,
       &F::MenuTreeSearch_OptionTotalTree, &F::MenuTreeSearch_OptionTotalTreeClick},
      {0, "MenuTreeSearch_OptionSubTree", "Search the selected sub-tree", nullptr,
       &F::MenuTreeSearch_OptionSubTree, &F::MenuTreeSearch_OptionSubTreeClick},
  };
  // Restore, minimize and maximize rows for the tray icon's pop-up menu, each with its own click
  // handler.
  static const TMenuRow<F> TrayPopupRows[] = {
      {0, "MenuTrayRestore", "Restore", nullptr, &F::MenuTrayRestore, &F::MenuTrayRestoreClick},
      {0, "MenuTrayMinimize", "Minimize", nullptr, &F::MenuTrayMinimize, &F::MenuTrayMinimizeClick},
      {0, "MenuTrayMaximize", "Maximize", nullptr, &F::MenuTrayMaximize, &F::MenuTrayMaximizeClick},
  };

  // The main menu is built before it is attached to the form.
  MainMenu = NewMenu<TMainMenu>(*this, "MainMenu", MainMenuRows);
  // The exit item gets its shortcut here rather than from a table row.
  MenuExit->SetShortCut(ExitShortCut);
  MenuNewWindow->Tag = TLumivexWindow::TagNewWindow;
  SetMenu(MainMenu);
  PopupTree = NewMenu<TPopupMenu>(*this, "PopupTree", TreePopupRows);
  PopupArticle = NewMenu<TPopupMenu>(*this, "PopupArticle", ArticlePopupRows);
  PopupOptionsTreeSearch =
      NewMenu<TPopupMenu>(*this, "PopupOptionsTreeSearch", TreeSearchOptionRows);
  // Both items share group index 1 as radio items, so checking one clears the other.
  for (TMenuItem* Item : {MenuTreeSearch_OptionTotalTree, MenuTreeSearch_OptionSubTree}) {
    Item->SetRadioItem(true);
    Item->SetGroupIndex(1);
  }
  // The entire tree is the default search scope.
  MenuTreeSearch_OptionTotalTree->SetChecked(true);
  // The tray pop-up must exist before CreateNonVisual gives it to the tray icon.
  PopupTray = NewMenu<TPopupMenu>(*this, "PopupTray", TrayPopupRows);
}

// The tool bar's buttons from left to right.
void TFormMain::CreateToolBar() {
  using F = TFormMain;
  // A row with a null action and a style is a divider or separator rather than a button. Only the
  // two zoom rows name a form member, ButtonZoomIn and ButtonZoomOut, which receive their buttons.
  static const TToolButtonRow<F> Buttons[] = {
      {&F::ActionFileNew},
      {&F::ActionFileOpen},
      {&F::ActionFileSave},
      {&F::ActionShowSettings},
      {&F::ActionEditCut},
      {&F::ActionEditCopy},
      {&F::ActionEditPaste},
      {&F::ActionEditDelete},
      {nullptr, tbsDivider},
      {&F::ActionInsertNodeBefore},
      {&F::ActionInsertNodeAfter},
      {&F::ActionInsertChildNode},
      {&F::ActionDeleteNode},
      {&F::ActionSubtreeSortOneLevel},
      {nullptr, tbsDivider},
      {nullptr, tbsSeparator},
      {&F::ActionShowTreeSearch},
      {&F::ActionShowArticleSearch},
      {&F::ActionShowTreeAndArticle},
      {&F::ActionShowTree},
      {&F::ActionShowArticle},
      {&F::ActionToggleWordwrap},
      {nullptr, tbsSeparator},
      {&F::ActionFollowHyperlink},
      {&F::ActionNavigateUp},
      {&F::ActionNavigateDown},
      {&F::ActionNavigateLeft},
      {&F::ActionNavigateRight},
      {&F::ActionExpandSubtreeAllLevels},
      {&F::ActionCollapseSubtreeAllLevels},
      {nullptr, tbsDivider},
      {nullptr, tbsDivider},
      {&F::ActionZoomIn, tbsButton, "ButtonZoomIn", &F::ButtonZoomIn},
      {&F::ActionZoomOut, tbsButton, "ButtonZoomOut", &F::ButtonZoomOut},
  };
  // The tool bar spans the form width at y 0 with a height of 26, aligned to the top.
  ToolBarMain = new TToolBar(this);
  ToolBarMain->Name = "ToolBarMain";
  ToolBarMain->SetParent(this);
  ToolBarMain->SetBounds(0, 0, FormWidth, ToolBarHeight);
  ToolBarMain->SetAlign(alTop);
  ToolBarMain->SetEdgeOuter(esRaised);
  CreateToolButtons<F>(*ToolBarMain, *this, Buttons);
}

// The bars are created first because CreateSearchBars fills them with their controls.
void TFormMain::CreatePanes() {
  PanelArticleSearch = NewBar(this, "PanelArticleSearch", ArticleSearchBarHeight);
  PanelArticleReplace = NewBar(this, "PanelArticleReplace", ArticleReplaceBarHeight);
  PanelTreeSearch = NewBar(this, "PanelTreeSearch", TreeSearchBarHeight);
  CreateSearchBars();

  // The tree takes the left column, 285 by 505 pixels at y 26, with the tree pop-up menu and the
  // node editing and drag handlers.
  VTree = new TTreeView(this);
  VTree->Name = "VTree";
  VTree->SetParent(this);
  VTree->SetBounds(0, PaneTop, DesignedTreeWidth, PaneHeight);
  VTree->SetDefaultItemHeight(TreeItemHeight);
  VTree->SetToolTips(true);
  VTree->PopupMenu = PopupTree;
  VTree->Font().SetHeight(TreeFontHeight);
  VTree->OnChange = std::bind_front(&TFormMain::VTreeChange, this);
  VTree->OnExpanded = std::bind_front(&TFormMain::VTreeExpanded, this);
  VTree->OnCollapsed = std::bind_front(&TFormMain::VTreeCollapsed, this);
  VTree->OnEditing = std::bind_front(&TFormMain::VTreeEditing, this);
  VTree->OnEdited = std::bind_front(&TFormMain::VTreeEdited, this);
  VTree->OnDragOver = std::bind_front(&TFormMain::VTreeDragOver, this);
  VTree->OnDragDrop = std::bind_front(&TFormMain::VTreeDragDrop, this);

  // The splitter sits at x 285, between the tree and the right pane at 290, and has the full pane
  // height.
  SplitterV = new TSplitter(this);
  SplitterV->Name = "SplitterV";
  SplitterV->SetParent(this);
  SplitterV->SetBounds(DesignedTreeWidth, PaneTop, SplitterVWidth, PaneHeight);
  SplitterV->OnChangeBounds = std::bind_front(&TFormMain::SplitterVChangeBounds, this);
  SplitterV->OnMoved = std::bind_front(&TFormMain::SplitterVMoved, this);

  // The right pane holds the memo, the horizontal splitter and the result list; it starts at 290
  // and is 470 pixels wide.
  Panel_RightHandPane = new TPanel(this);
  Panel_RightHandPane->Name = "Panel_RightHandPane";
  Panel_RightHandPane->SetParent(this);
  Panel_RightHandPane->SetBevelOuter(bvNone);
  Panel_RightHandPane->SetBounds(RightPaneLeft, PaneTop, RightPaneWidth, PaneHeight);

  // The memo first fills the whole right pane, 470 by 505, with word wrap on.
  MemoArticle = new TMemo(this);
  MemoArticle->Name = "MemoArticle";
  MemoArticle->SetParent(Panel_RightHandPane);
  MemoArticle->SetBounds(0, 0, RightPaneWidth, PaneHeight);
  MemoArticle->SetScrollBars(ssAutoBoth);
  MemoArticle->SetWordWrap(true);
  MemoArticle->OnChange = std::bind_front(&TFormMain::MemoArticleChange, this);
  MemoArticle->OnExit = std::bind_front(&TFormMain::MemoArticleExit, this);
  MemoArticle->PopupMenu = PopupArticle;
  // The right click that opens a pop-up menu may have moved the focus: the
  // menu shows the keys that work where it now is.
  PopupTree->OnPopup = PopupArticle->OnPopup = [this](TObject*) { RefreshShortcutDisplay(); };

  // The splitter sits at y 360, from 360 to 365, and stays hidden until the result list is shown.
  SplitterH = new TSplitter(this);
  SplitterH->Name = "SplitterH";
  SplitterH->SetParent(Panel_RightHandPane);
  SplitterH->SetBounds(0, SplitterHTop, RightPaneWidth, SplitterHHeight);
  SplitterH->SetResizeAnchor(akBottom);
  SplitterH->SetVisible(false);
  SplitterH->OnChangeBounds = std::bind_front(&TFormMain::SplitterHChangeBounds, this);
  SplitterH->OnMoved = std::bind_front(&TFormMain::SplitterHMoved, this);

  // The list sits at y 365 with a height of 140 and starts hidden, like its splitter.
  ListViewAccessoryPane = new TListView(this);
  ListViewAccessoryPane->Name = "ListViewAccessoryPane";
  ListViewAccessoryPane->SetParent(Panel_RightHandPane);
  ListViewAccessoryPane->SetBounds(0, ResultListTop, RightPaneWidth, ResultListHeight);
  ListViewAccessoryPane->SetHint("Search results");
  for (const TResultColumn& Column : ResultColumns)
    ListViewAccessoryPane->AddColumn(Column.Caption, Column.Width);
  ListViewAccessoryPane->SetVisible(false);
  ListViewAccessoryPane->OnDblClick =
      std::bind_front(&TFormMain::ListViewAccessoryPaneDblClick, this);

  // The pane's resize handler places the splitter; it is wired once the
  // splitter exists.
  Panel_RightHandPane->OnResize = std::bind_front(&TFormMain::Panel_RightHandPaneResize, this);

  StatusBar = new TStatusBar(this);
  StatusBar->Name = "StatusBar";
  StatusBar->SetParent(this);
  // The status bar starts at 26 + 505 = 531 and is 21 high, so it ends at 552, the designed client
  // height.
  StatusBar->SetBounds(0, PaneTop + PaneHeight, FormWidth, StatusBarHeight);
  StatusBar->SetAlign(alBottom);
  // Two panels, 180 and 50 pixels wide, in that order.
  StatusBar->AddPanel(StatusTextWidth);
  StatusBar->AddPanel(StatusFileWidth);
}

void TFormMain::CreateNonVisual() {
  // The start-up timer is created disabled with a 300 ms interval and calls TimerStartupTimer when
  // it fires.
  TimerStartup = new TTimer(this);
  TimerStartup->Name = "TimerStartup";
  TimerStartup->SetEnabled(false);
  TimerStartup->SetInterval(StartupInterval);
  TimerStartup->OnTimer = std::bind_front(&TFormMain::TimerStartupTimer, this);

  // Its handler comes with the key bindings; start-up and shutdown switch it.
  TimerShowHideKeyboardShortcuts = new TTimer(this);
  TimerShowHideKeyboardShortcuts->Name = "TimerShowHideKeyboardShortcuts";
  TimerShowHideKeyboardShortcuts->SetEnabled(false);
  TimerShowHideKeyboardShortcuts->SetInterval(ShortcutRefreshInterval);

  // The tray icon shows the form caption as its hint and opens PopupTray.
  TrayIcon1 = new TTrayIcon(this);
  TrayIcon1->Name = "TrayIcon1";
  TrayIcon1->SetHint(FormCaption);
  TrayIcon1->PopUpMenu = PopupTray;
  TrayIcon1->OnClick = std::bind_front(&TFormMain::TrayIcon1Click, this);
}

// Called once the data module exists: the actions and the tool bar share the menu image list,
// while the tree uses its own list.
void TFormMain::ConnectDataModule(TDataModuleMain& Module) {
  ActionListMain->Images = Module.ImageListMenu;
  ToolBarMain->SetImages(Module.ImageListMenu);
  VTree->SetImages(Module.ImageListTree);
  // The tray picture and the tree search options glyph are taken by index from the data module's
  // program and button image lists.
  TrayIcon1->SetIcon(Module.ImageListPrograms->Pixbuf(ppTrayIcon));
  ButtonTreeSearchOptions->SetGlyph(Module.ImageListButtons->Pixbuf(bpTreeSearchOptions));
  // Article windows show the same pictures and save through this window.
  InstallArticleWindows(Module.ImageListMenu, [this] { SaveDocument(); });
  // These callbacks capture nothing and go through the global FormMain, so they do nothing while
  // it is null.
  Module.OnStopShortcutTimer = [] {
    if (FormMain) FormMain->StopShortcutTimer();
  };
  Module.OnStartShortcutTimer = [] {
    if (FormMain) FormMain->StartShortcutTimer();
  };
  // Gives an empty string when there is no application object or the database has no file name;
  // otherwise it gives the folder of that file name.
  Module.OnDocumentFolder = []() -> std::string {
    if (!LumivexApp || !Database().HasFileName()) return "";
    return ExtractFileFolder(Database().FileName);
  };
}
