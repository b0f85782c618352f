// The main window's components with their designed values, in the order of
// the form: actions, menus, tool bar, panes, then the non-visual components.

#include <functional>

#include "app/dmmain.h"
#include "app/fmain.h"
#include "toolkit/ActnList.h"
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
#include "views/farticle.h"

namespace {

// ---- The form
constexpr const char* FormCaption = "Lumivex Velm";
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
constexpr int PaneTop = ToolBarHeight;
constexpr int PaneHeight = 505; // the designed client height 552 less tool bar and status bar
constexpr int DesignedTreeWidth = 285;
constexpr int TreeFontHeight = -13;
constexpr int TreeItemHeight = 18;
constexpr int SplitterVWidth = 5;
constexpr int RightPaneLeft = DesignedTreeWidth + SplitterVWidth;
constexpr int RightPaneWidth = FormWidth - RightPaneLeft;
constexpr int SplitterHTop = 360; // the result list, when shown, takes the rest
constexpr int SplitterHHeight = 5;
constexpr int ResultListTop = SplitterHTop + SplitterHHeight;
constexpr int ResultListHeight = PaneHeight - ResultListTop;

struct TResultColumn {
  const char* Caption;
  int Width;
};
constexpr TResultColumn ResultColumns[] = {
    {"", 35}, {"Node", 180}, {"Location", 110}, {"Path", 400}};

// ---- Timers (milliseconds)
constexpr unsigned StartupInterval = 300;
constexpr unsigned ShortcutRefreshInterval = 250;

// ---- Actions
constexpr int ViewModeGroup = 1;

// ---- Menus
constexpr const char* Line = "-";
constexpr TShortCut ExitShortCut = scAlt | (VK_F1 + 3);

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

void TFormMain::CreateComponents() {
  Name = "FormMain";
  SetCaption(FormCaption);
  SetBounds(0, 0, FormWidth, FormHeight);
  SetPosition(poScreenCenter);
  CreateActions();
  CreateMainMenu();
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
}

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
      // Articles.
      {&F::ActionEditCut, "ActionEditCut", "Edit", "Cut", "Cut", apCut, &F::ActionEditCutExecute},
      {&F::ActionEditCopy, "ActionEditCopy", "Edit", "Copy", "Copy", apCopy,
       &F::ActionEditCopyExecute},
      {&F::ActionEditPaste, "ActionEditPaste", "Edit", "Paste", "Paste", apPaste,
       &F::ActionEditPasteExecute},
      {&F::ActionEditDelete, "ActionEditDelete", "Edit", "Delete", "Delete", apDelete,
       &F::ActionEditDeleteExecute},
      {&F::ActionFollowHyperlink, "ActionFollowHyperlink", "Navigate", "Follow Hyperlink",
       "Follow Hyperlink", apJumpToLink, &F::ActionFollowHyperlinkExecute},
      {&F::ActionEditSelectAll, "ActionEditSelectAll", "Edit", "Select All", "Select All", apNone,
       &F::ActionEditSelectAllExecute},
      {&F::ActionEditPasteAsHyperlink, "ActionEditPasteAsHyperlink", "Edit", "Paste as Hyperlink",
       "", apNone, &F::ActionEditPasteAsHyperlinkExecute},
      {&F::ActionInsertHyperlinksToDataFiles, "ActionInsertHyperlinksToDataFiles", "Edit",
       "Data Files", "", apNone, &F::ActionInsertHyperlinksToDataFilesExecute},
      {&F::ActionInsertHyperlinksToDirectories, "ActionInsertHyperlinksToDirectories", "Edit",
       "Directories", "", apNone, &F::ActionInsertHyperlinksToDirectoriesExecute},
      {&F::ActionInsertHyperlinksToCommands, "ActionInsertHyperlinksToCommands", "Edit", "Commands",
       "", apNone, &F::ActionInsertHyperlinksToCommandsExecute},
      {&F::ActionToggleWordwrap, "ActionToggleWordwrap", "View", "Wrap Text", "Toggle Wordwrap",
       apWrapText, &F::ActionToggleWordwrapExecute, 0, true},
      {&F::ActionZoomIn, "ActionZoomIn", "View", "Zoom In", "Zoom in", apZoomIn,
       &F::ActionZoomInExecute},
      {&F::ActionZoomOut, "ActionZoomOut", "View", "Zoom Out", "Zoom out", apZoomOut,
       &F::ActionZoomOutExecute},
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
  ActionListMain = new TActionList(this);
  ActionListMain->Name = "ActionListMain";
  ::CreateActions<TFormMain>(*ActionListMain, *this, Rows);
}

TMenuItem* TFormMain::AddMenuItem(TMenuItem* Parent, const std::string& Name,
                                  const std::string& Caption, TAction* Action,
                                  TNotifyEvent OnClick) {
  auto* Item = new TMenuItem(this);
  Item->Name = Name;
  if (Action) Item->SetAction(Action);
  if (!Caption.empty()) Item->SetCaption(Caption);
  Item->OnClick = std::move(OnClick);
  Parent->Add(Item);
  return Item;
}

void TFormMain::CreateMainMenu() {
  MainMenu = new TMainMenu(this);
  MainMenu->Name = "MainMenu";
  TMenuItem* Bar = MainMenu->Items();

  MenuFile = AddMenuItem(Bar, "MenuFile", "File");
  MenuFileNew = AddMenuItem(MenuFile, "MenuFileNew", "New");
  AddMenuItem(MenuFileNew, "", "", ActionFileNew);
  AddMenuItem(MenuFileNew, "", Line);
  AddMenuItem(MenuFileNew, "", "", ActionNewLumivexInstance);
  AddMenuItem(MenuFile, "", Line);
  MenuFileOpen = AddMenuItem(MenuFile, "MenuFileOpen", "", ActionFileOpen);
  MenuReopen = AddMenuItem(MenuFile, "MenuReopen", "Reopen");
  AddMenuItem(MenuFile, "", Line);
  MenuFileSave = AddMenuItem(MenuFile, "MenuFileSave", "", ActionFileSave);
  MenuFileSaveAs = AddMenuItem(MenuFile, "MenuFileSaveAs", "", ActionFileSaveAs);
  AddMenuItem(MenuFile, "", Line);
  AddMenuItem(MenuFile, "", "", ActionFileBackupTo);
  CreateImportExportMenus();
  AddMenuItem(MenuFile, "", Line);
  MenuFileClose = AddMenuItem(MenuFile, "MenuFileClose", "", ActionFileClose);
  AddMenuItem(MenuFile, "", Line);
  MenuMinimizeToTray = AddMenuItem(MenuFile, "MenuMinimizeToTray", "", ActionMinimizeToTray);
  MenuExit = AddMenuItem(MenuFile, "MenuExit", "Exit", nullptr,
                         std::bind_front(&TFormMain::MenuExitClick, this));
  MenuExit->SetShortCut(ExitShortCut);

  MenuEdit = AddMenuItem(Bar, "MenuEdit", "Edit");
  CreateEditMenu();
  AddMenuItem(MenuEdit, "", "", ActionShowSettings);

  CreateSearchMenu();
  MenuView = AddMenuItem(Bar, "MenuView", "View");
  AddMenuItem(MenuView, "", "", ActionShowTreeAndArticle);
  AddMenuItem(MenuView, "", "", ActionShowTree);
  AddMenuItem(MenuView, "", "", ActionShowArticle);
  CreateSearchResultsMenuItem();
  CreateWrapArticleMenuItem();

  CreateInsertAndFormatMenus();

  CreateTreeMenu(Bar);
  MenuNavigate = AddMenuItem(Bar, "MenuNavigate", "Navigate");
  CreateFollowHyperlinkMenuItem();
  CreateNavigateTreeMenuItems();
  MenuFocusTree = AddMenuItem(MenuNavigate, "MenuFocusTree", "", ActionFocusTree);
  MenuFocusArticle = AddMenuItem(MenuNavigate, "MenuFocusArticle", "", ActionFocusArticle);

  // The article windows' entries are added below New Window at run time.
  MenuWindows = AddMenuItem(Bar, "MenuWindows", "Window", nullptr,
                            std::bind_front(&TFormMain::MenuWindowsClick, this));
  MenuNewWindow = AddMenuItem(MenuWindows, "MenuNewWindow", "", ActionNewWindow);
  MenuNewWindow->Tag = TLumivexWindow::TagNewWindow;

  MenuHelp = AddMenuItem(Bar, "MenuHelp", "Help");
  MenuQuickStartGuide = AddMenuItem(MenuHelp, "MenuQuickStartGuide", "Quick Start Guide", nullptr,
                                    std::bind_front(&TFormMain::MenuQuickStartGuideClick, this));
  AddMenuItem(MenuHelp, "", Line);
  MenuAbout = AddMenuItem(MenuHelp, "MenuAbout", "About", nullptr,
                          std::bind_front(&TFormMain::MenuAboutClick, this));

  SetMenu(MainMenu);
}

void TFormMain::CreateToolBar() {
  ToolBarMain = new TToolBar(this);
  ToolBarMain->Name = "ToolBarMain";
  ToolBarMain->SetParent(this);
  ToolBarMain->SetBounds(0, 0, FormWidth, ToolBarHeight);
  ToolBarMain->SetAlign(alTop);
  ToolBarMain->SetEdgeOuter(esRaised);
  auto Add = [this](TAction* Action, TToolButtonStyle Style = tbsButton) {
    auto* Button = new TToolButton(this, Style);
    if (Action) Button->SetAction(Action);
    Button->SetParent(ToolBarMain);
  };
  Add(ActionFileNew);
  Add(ActionFileOpen);
  Add(ActionFileSave);
  Add(ActionShowSettings);
  CreateEditToolButtons();
  Add(nullptr, tbsDivider);
  CreateNodeToolButtons();
  CreateSearchToolButtons();
  Add(ActionShowTreeAndArticle);
  Add(ActionShowTree);
  Add(ActionShowArticle);
  CreateWrapAndHyperlinkToolButtons();
  CreateNavigateToolButtons();
  CreateZoomToolButtons();
}

void TFormMain::CreatePanes() {
  PanelArticleSearch = NewBar(this, "PanelArticleSearch", ArticleSearchBarHeight);
  PanelArticleReplace = NewBar(this, "PanelArticleReplace", ArticleReplaceBarHeight);
  PanelTreeSearch = NewBar(this, "PanelTreeSearch", TreeSearchBarHeight);
  CreateSearchBars();

  PopupTree = new TPopupMenu(this);
  PopupTree->Name = "PopupTree";
  CreateTreePopupNodeItems();
  CreateTreePopupEditItems();
  CreateTreeImportExportPopupItems();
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

  SplitterV = new TSplitter(this);
  SplitterV->Name = "SplitterV";
  SplitterV->SetParent(this);
  SplitterV->SetBounds(DesignedTreeWidth, PaneTop, SplitterVWidth, PaneHeight);
  SplitterV->OnChangeBounds = std::bind_front(&TFormMain::SplitterVChangeBounds, this);
  SplitterV->OnMoved = std::bind_front(&TFormMain::SplitterVMoved, this);

  Panel_RightHandPane = new TPanel(this);
  Panel_RightHandPane->Name = "Panel_RightHandPane";
  Panel_RightHandPane->SetParent(this);
  Panel_RightHandPane->SetBevelOuter(bvNone);
  Panel_RightHandPane->SetBounds(RightPaneLeft, PaneTop, RightPaneWidth, PaneHeight);

  MemoArticle = new TMemo(this);
  MemoArticle->Name = "MemoArticle";
  MemoArticle->SetParent(Panel_RightHandPane);
  MemoArticle->SetBounds(0, 0, RightPaneWidth, PaneHeight);
  MemoArticle->SetScrollBars(ssAutoBoth);
  MemoArticle->SetWordWrap(true);
  MemoArticle->OnChange = std::bind_front(&TFormMain::MemoArticleChange, this);
  MemoArticle->OnExit = std::bind_front(&TFormMain::MemoArticleExit, this);
  PopupArticle = new TPopupMenu(this);
  PopupArticle->Name = "PopupArticle";
  MemoArticle->PopupMenu = PopupArticle;
  CreateArticlePopupItems();

  SplitterH = new TSplitter(this);
  SplitterH->Name = "SplitterH";
  SplitterH->SetParent(Panel_RightHandPane);
  SplitterH->SetBounds(0, SplitterHTop, RightPaneWidth, SplitterHHeight);
  SplitterH->SetResizeAnchor(akBottom);
  SplitterH->SetVisible(false);
  SplitterH->OnChangeBounds = std::bind_front(&TFormMain::SplitterHChangeBounds, this);
  SplitterH->OnMoved = std::bind_front(&TFormMain::SplitterHMoved, this);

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
  StatusBar->SetBounds(0, PaneTop + PaneHeight, FormWidth, StatusBarHeight);
  StatusBar->SetAlign(alBottom);
  StatusBar->AddPanel(StatusTextWidth);
  StatusBar->AddPanel(StatusFileWidth);
}

void TFormMain::CreateNonVisual() {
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

  PopupTray = new TPopupMenu(this);
  PopupTray->Name = "PopupTray";
  MenuTrayRestore = AddMenuItem(PopupTray->Items(), "MenuTrayRestore", "Restore", nullptr,
                                std::bind_front(&TFormMain::MenuTrayRestoreClick, this));
  MenuTrayMinimize = AddMenuItem(PopupTray->Items(), "MenuTrayMinimize", "Minimize", nullptr,
                                 std::bind_front(&TFormMain::MenuTrayMinimizeClick, this));
  MenuTrayMaximize = AddMenuItem(PopupTray->Items(), "MenuTrayMaximize", "Maximize", nullptr,
                                 std::bind_front(&TFormMain::MenuTrayMaximizeClick, this));

  TrayIcon1 = new TTrayIcon(this);
  TrayIcon1->Name = "TrayIcon1";
  TrayIcon1->SetHint(FormCaption);
  TrayIcon1->PopUpMenu = PopupTray;
  TrayIcon1->OnClick = std::bind_front(&TFormMain::TrayIcon1Click, this);
}

void TFormMain::ConnectDataModule(TDataModuleMain& Module) {
  ActionListMain->Images = Module.ImageListMenu;
  ToolBarMain->SetImages(Module.ImageListMenu);
  VTree->SetImages(Module.ImageListTree);
  // Article windows show the same pictures and save through this window.
  InstallArticleWindows(Module.ImageListMenu, [this] { SaveDocument(); });
  Module.OnStopShortcutTimer = [] {
    if (FormMain) FormMain->StopShortcutTimer();
  };
  Module.OnStartShortcutTimer = [] {
    if (FormMain) FormMain->StartShortcutTimer();
  };
}
