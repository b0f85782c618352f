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

struct TColumnSpec {
  const char* Caption;
  int Width;
};
constexpr TColumnSpec ResultColumns[] = {{"", 35}, {"Node", 180}, {"Location", 110}, {"Path", 400}};

// ---- Timers (milliseconds)
constexpr unsigned StartupInterval = 300;
constexpr unsigned ShortcutRefreshInterval = 250;

// ---- Actions
constexpr int NoPicture = -1;
constexpr int ViewModeGroup = 1;

struct TActionSpec {
  TAction* TFormMain::*Field;
  const char* Name;
  const char* Category;
  const char* Caption;
  const char* Hint;
  int Picture;
  void (TFormMain::*Execute)(TObject*);
  int GroupIndex = 0;
  bool Checked = false;
};

// In the order of the action list.
const TActionSpec Actions[] = {
    {&TFormMain::ActionFileOpen, "ActionFileOpen", "File", "Open", "Open", 13,
     &TFormMain::ActionFileOpenExecute},
    {&TFormMain::ActionFileNew, "ActionFileNew", "File", "Database", "New", 12,
     &TFormMain::ActionFileNewExecute},
    {&TFormMain::ActionFileSave, "ActionFileSave", "File", "Save", "Save", 7,
     &TFormMain::ActionFileSaveExecute},
    {&TFormMain::ActionShowTreeAndArticle, "ActionShowTreeAndArticle", "View", "Tree and Article",
     "Show Tree and Article", 21, &TFormMain::ActionShowTreeAndArticleExecute, ViewModeGroup, true},
    {&TFormMain::ActionShowTree, "ActionShowTree", "View", "Tree Only", "Show Tree Only", 20,
     &TFormMain::ActionShowTreeExecute, ViewModeGroup},
    {&TFormMain::ActionShowArticle, "ActionShowArticle", "View", "Article Only",
     "Show Article Only", 19, &TFormMain::ActionShowArticleExecute, ViewModeGroup},
    {&TFormMain::ActionFileClose, "ActionFileClose", "File", "Close", "", NoPicture,
     &TFormMain::ActionFileCloseExecute},
    {&TFormMain::ActionFileSaveAs, "ActionFileSaveAs", "File", "Save as", "", NoPicture,
     &TFormMain::ActionFileSaveAsExecute},
    {&TFormMain::ActionNewWindow, "ActionNewWindow", "Window", "New Window", "", NoPicture,
     &TFormMain::ActionNewWindowExecute},
    {&TFormMain::ActionFocusArticle, "ActionFocusArticle", "Navigate", "Focus Article", "",
     NoPicture, &TFormMain::ActionFocusArticleExecute},
    {&TFormMain::ActionFocusTree, "ActionFocusTree", "Navigate", "Focus Tree", "", NoPicture,
     &TFormMain::ActionFocusTreeExecute},
    {&TFormMain::ActionFileBackupTo, "ActionFileBackupTo", "File", "Backup to", "", NoPicture,
     &TFormMain::ActionFileBackupToExecute},
    {&TFormMain::ActionNewLumivexInstance, "ActionNewLumivexInstance", "File", "Lumivex Instance",
     "New Lumivex instance", NoPicture, &TFormMain::ActionNewLumivexInstanceExecute},
    {&TFormMain::ActionShowSettings, "ActionShowSettings", "View", "Preferences", "Preferences", 14,
     &TFormMain::ActionShowSettingsExecute},
    {&TFormMain::ActionMinimizeToTray, "ActionMinimizeToTray", "File", "Minimize to tray", "",
     NoPicture, &TFormMain::ActionMinimizeToTrayExecute},
};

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
  ActionListMain = new TActionList(this);
  ActionListMain->Name = "ActionListMain";
  for (const TActionSpec& Spec : Actions) {
    auto* Action = new TAction(ActionListMain);
    Action->Name = Spec.Name;
    Action->Category = Spec.Category;
    Action->SetCaption(Spec.Caption);
    Action->SetHint(Spec.Hint);
    Action->SetImageIndex(Spec.Picture);
    Action->SetGroupIndex(Spec.GroupIndex);
    Action->SetChecked(Spec.Checked);
    Action->OnExecute = std::bind_front(Spec.Execute, this);
    this->*Spec.Field = Action;
  }
  CreateSearchActions();
  CreateNodeActions();
  CreateArticleActions();
  CreateImportExportActions();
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
  for (const TColumnSpec& Column : ResultColumns)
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
