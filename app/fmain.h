#pragma once
// The main window: the tree of the open document on the left, the selected
// node's article on the right, the document commands, the layout with its
// three view modes, start-up and shutdown.
//
// One class, its methods split by concern:
//   fmain.cpp               creation, start-up sequence, activation, closing, tray, help
//   fmain_components.cpp    the form's components with their designed values: the action
//                           table, the main menu, the pop-up menus and the tool bar (as
//                           tables in the order the user sees them), panes and timers
//   fmain_documents.cpp     New, Open, Save, Save As, Backup, Close, Exit, status and caption
//   fmain_treeview.cpp      the tree view bound to the node tree, the editor's events
//   fmain_layout.cpp        pane layout, splitters, view modes, focus, centring
//   fmain_nodes.cpp         node commands: insert, delete, move, sort, expand and collapse,
//                           navigate, clipboards, subtree statistics
//   fmain_article.cpp       edit, case and blank commands with their undo, hyperlinks, zoom
//   fmain_search.cpp        the three search bars and the tree search's result list
//   fmain_importexport.cpp  files imported into the tree, articles and subtrees exported
//   fmain_keys.cpp          the key table, key dispatch and the shortcut display
// Every action runs a command of the form: the action table names it directly.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Dialogs.h"
#include "toolkit/Forms.h"
#include "toolkit/TreeView.h"

class TAction;
class TActionList;
class TDataModuleMain;
class TDialogConfirmSaveChanges;
class TDRTextFile;
class TLVActionManagerMainForm;
class TListView;
class TMainMenu;
class TMemo;
class TMenuItem;
class TPaintDuringWork;
class TNode;
class TOpenDialog;
class TPanel;
class TPopupMenu;
class TSaveDialog;
class TSplitter;
class TStatusBar;
class TTimer;
class TToolBar;
class TToolButton;
class TTrayIcon;
class TZNTDatabase;
template <class TOwner> struct TLVKeyRow;

class TFormMain : public TForm {
public:
  explicit TFormMain(TComponent* AOwner);
  ~TFormMain() override;

  // ---- Components, created in fmain_components.cpp and owned by the form

  TActionList* ActionListMain = nullptr;
  TAction* ActionFileOpen = nullptr;
  TAction* ActionFileNew = nullptr;
  TAction* ActionFileSave = nullptr;
  TAction* ActionFileSaveAs = nullptr;
  TAction* ActionFileBackupTo = nullptr;
  TAction* ActionShowTreeAndArticle = nullptr;
  TAction* ActionShowTree = nullptr;
  TAction* ActionShowArticle = nullptr;
  TAction* ActionFileClose = nullptr;
  TAction* ActionFocusArticle = nullptr;
  TAction* ActionFocusTree = nullptr;
  TAction* ActionMinimizeToTray = nullptr;
  TAction* ActionShowSettings = nullptr;
  TAction* ActionNewWindow = nullptr;

  TMainMenu* MainMenu = nullptr;
  TMenuItem* MenuReopen = nullptr;
  TMenuItem* MenuFileSave = nullptr;
  TMenuItem* MenuExit = nullptr;
  TMenuItem* MenuFocusArticle = nullptr;
  TMenuItem* MenuWindows = nullptr;
  TMenuItem* MenuNewWindow = nullptr;
  TMenuItem* MenuShowArticleSearch = nullptr;
  TMenuItem* MenuAbout = nullptr;

  TToolBar* ToolBarMain = nullptr;
  TPanel* PanelArticleSearch = nullptr;
  TPanel* PanelArticleReplace = nullptr;
  TPanel* PanelTreeSearch = nullptr;
  TTreeView* VTree = nullptr;
  TSplitter* SplitterV = nullptr;
  TPanel* Panel_RightHandPane = nullptr;
  TMemo* MemoArticle = nullptr;
  TPopupMenu* PopupArticle = nullptr; // filled by the commands it offers
  TSplitter* SplitterH = nullptr;
  TListView* ListViewAccessoryPane = nullptr;
  TStatusBar* StatusBar = nullptr;

  TTimer* TimerStartup = nullptr;
  TTimer* TimerShowHideKeyboardShortcuts = nullptr;
  TTrayIcon* TrayIcon1 = nullptr;
  TPopupMenu* PopupTree = nullptr;
  TMenuItem* MenuTrayRestore = nullptr;

  bool FirstShow = true;
  // Set once closing was accepted: layout, the shortcut refresh and the
  // reopen menu then do nothing.
  bool Closing = false;

  // ---- Fields

  std::unique_ptr<TLVActionManagerMainForm> ShortcutManager;
  int32_t TreeWidth = 0;
  double SplitterHRatio = 0;
  // The program's first command-line argument (empty for none), set by the
  // program entry before the event loop runs.
  std::string CommandLineFileName;

  // The data module exists only after the form: its image lists and its
  // dialogs' timer hooks are connected here by the program entry.
  void ConnectDataModule(TDataModuleMain& Module);

  // ---- Start-up and shutdown (fmain.cpp)

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void TimerStartupTimer(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormDeactivate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);

  void MenuWindowsClick(TObject* Sender);
  void SettingsApplied();

  void StopShortcutTimer();
  void StartShortcutTimer();
  void MinimizeToTray();

  // ---- Document commands (fmain_documents.cpp)

  void NewDocument();
  void OpenDocumentDialog();
  void OpenDocument(const std::string& FileName);
  void SaveDocument();
  void SaveDocumentAs();
  void BackupDocumentTo();
  void CloseDocumentCommand();
  void CloseDocument();
  void SaveToFile(const std::string& FileName);

  void SetModified(bool Value);
  void SetArticleModified(bool Value);
  void UpdateStatus();
  void SetStatusText(const std::string& Text);
  void ApplyReadOnlyState();
  // The edit commands of the article follow whether the editor takes edits.
  void ApplyArticleEditState();

  void RebuildReopenMenu();

  // ---- Tree view binding (fmain_treeview.cpp)

  void BuildTreeView();
  void RebuildSubtreeView(TNode* Node);

  void MemoArticleChange(TObject* Sender);

  // ---- Layout, view modes and focus (fmain_layout.cpp)

  void ArrangeMainPanes();
  void FocusArticle();
  void FocusTree();
  int CentredTop() const;
  int CentredLeft() const;

  void FormResize(TObject* Sender);

  // ---- Search bars and the result list (fmain_search.cpp)

  TAction* ActionShowTreeSearch = nullptr;
  TAction* ActionShowArticleSearch = nullptr;
  TAction* ActionArticleFindNext = nullptr;
  TAction* ActionArticleFindPrevious = nullptr;
  TAction* ActionShowArticleReplace = nullptr;
  TAction* ActionArticleReplace_SkipNext = nullptr;
  TAction* ActionArticleReplace_SkipPrevious = nullptr;
  TAction* ActionArticleReplace_Next = nullptr;
  TAction* ActionArticleReplace_Previous = nullptr;
  TAction* ActionShowSearchResults = nullptr;
  TAction* ActionHideTreeSearch = nullptr;
  TAction* ActionHideArticleSearch = nullptr;
  TAction* ActionHideArticleReplace = nullptr;
  TAction* ActionSearchTree_ArticleFindNext = nullptr;
  TAction* ActionSearchTree_ArticleFindPrevious = nullptr;
  TAction* ActionTreeSearch = nullptr;

  TMenuItem* MenuSearch = nullptr;
  TMenuItem* MenuShowArticleSearchReplace = nullptr;

  class TLabel* Label1 = nullptr;
  class TEdit* EditArticleSearch = nullptr;
  class TButton* ButtonFindNext = nullptr;

  class TEdit* EditArticleReplace_FindText = nullptr;
  class TEdit* EditArticleReplace_ReplaceText = nullptr;
  class TButton* ButtonReplacePrevious = nullptr;
  class TButton* ButtonReplaceNext = nullptr;
  class TButton* ButtonArticleSearchReplace_Prev = nullptr;
  class TButton* ButtonArticleSearchReplace_Next = nullptr;

  class TButton* ButtonCloseTreeSearchToolbar = nullptr;
  class TBitBtn* ButtonTreeSearchOptions = nullptr;
  class TLabel* LabelToolbarSearchTree = nullptr;
  class TEdit* EditTreeSearch = nullptr;
  class TButton* ButtonSearchTree = nullptr;
  class TButton* ButtonSearchTree_ArticleFindPrevious = nullptr;
  class TButton* ButtonSearchTree_ArticleFindNext = nullptr;
  TMenuItem* MenuTreeSearch_OptionTotalTree = nullptr;
  TMenuItem* MenuTreeSearch_OptionSubTree = nullptr;

  // The result list's close button: made on first use, owned by the pane.
  class TButton* CloseResultsButton = nullptr;

  void ShowArticleSearchBar();
  void HideArticleSearchBar();
  void ToggleArticleSearchBar();
  void ShowArticleReplaceBar();
  void HideArticleReplaceBar();
  void ToggleArticleReplaceBar();
  void ShowTreeSearchBar();
  void HideTreeSearchBar();
  void ToggleTreeSearchBar();
  void FocusArticleSearchEdit();
  void FocusArticleReplaceEdit();
  void FocusTreeSearchEdit();

  void ArticleFindNext();
  void ArticleFindPrevious();
  void SkipAndFindNext();
  void SkipAndFindPrevious();
  void TreeSearchFindNextInArticle();
  void TreeSearchFindPreviousInArticle();
  void ReplaceAndFindNext();
  void ReplaceAndFindPrevious();

  void RunTreeSearch();
  void ToggleSearchResults();

  // ---- Node commands (fmain_nodes.cpp)

  TAction* ActionInsertNodeBefore = nullptr;
  TAction* ActionInsertNodeAfter = nullptr;
  TAction* ActionInsertChildNode = nullptr;
  TAction* ActionDeleteNode = nullptr;
  TAction* ActionNavigateUp = nullptr;
  TAction* ActionNavigateDown = nullptr;
  TAction* ActionNavigateLeft = nullptr;
  TAction* ActionNavigateRight = nullptr;
  TAction* ActionSubtreeSortOneLevel = nullptr;
  TAction* ActionSubtreeSortAllLevels = nullptr;
  TAction* ActionNodeTitleEdit = nullptr;
  TAction* ActionCopyNodeName = nullptr;
  TAction* ActionCopyNodeHyperlinkAddress = nullptr;
  TAction* ActionNodeMoveUp = nullptr;
  TAction* ActionNodeMoveDown = nullptr;
  TAction* ActionNodeMoveLeft = nullptr;
  TAction* ActionNodeMoveRight = nullptr;
  TAction* ActionExpandSubtreeAllLevels = nullptr;
  TAction* ActionCollapseSubtreeAllLevels = nullptr;
  TAction* ActionCopySubtree = nullptr;
  TAction* ActionPasteSubtree = nullptr;
  TAction* ActionPasteNodeTitleFromClipboard = nullptr;
  TAction* ActionSubtreeStatistics = nullptr;

  TMenuItem* MenuTree = nullptr;
  TMenuItem* MenuInsertNode = nullptr;
  TMenuItem* MenuInsertChildNode = nullptr;
  TMenuItem* MenuDeleteNode = nullptr;
  TMenuItem* MenuTreeMove = nullptr;

  void InsertChildNode();
  void InsertNodeAfter();
  void InsertNodeBefore();
  void EditNodeTitle();
  void DeleteNode();
  void MoveNodeLeft();
  void MoveNodeRight();
  void MoveNodeUp();
  void MoveNodeDown();
  void SortSubtreeOneLevel();
  void SortSubtreeAllLevels();
  void ExpandSubtreeOneLevel();
  void ExpandSubtreeAllLevels();
  void CollapseSubtreeOneLevel();
  void CollapseSubtreeAllLevels();

  // ---- Article commands (fmain_article.cpp)

  TAction* ActionEditCut = nullptr;
  TAction* ActionEditCopy = nullptr;
  TAction* ActionEditPaste = nullptr;
  TAction* ActionEditDelete = nullptr;
  TAction* ActionFollowHyperlink = nullptr;
  TAction* ActionEditSelectAll = nullptr;
  TAction* ActionEditPasteAsHyperlink = nullptr;
  TAction* ActionInsertHyperlinksToDataFiles = nullptr;
  TAction* ActionInsertHyperlinksToDirectories = nullptr;
  TAction* ActionInsertHyperlinksToCommands = nullptr;
  TAction* ActionToggleWordwrap = nullptr;
  TAction* ActionZoomIn = nullptr;
  TAction* ActionZoomOut = nullptr;
  TAction* ActionImportTextFileIntoArticle = nullptr;
  TAction* ActionFormatToUppercase = nullptr;
  TAction* ActionFormatToLowercase = nullptr;
  TAction* ActionFormatRemoveLeadingAndTrailingSpaces = nullptr;
  TAction* ActionFormatRemoveSpacesAndReturns = nullptr;
  TAction* ActionUndoLastFormat = nullptr;
  TMenuItem* MenuEditDelete = nullptr;
  TMenuItem* MenuWrapArticle = nullptr;
  TMenuItem* MenuFormat = nullptr;

  void FormatToUppercase();
  void FormatToLowercase();
  void RemoveLeadingAndTrailingSpaces();
  void RemoveSpacesAndReturns();
  void UndoLastFormat();

  void ActionEditCutExecute();
  void ActionEditCopyExecute();
  void ActionEditPasteExecute();
  void ActionEditDeleteExecute();
  void ActionEditSelectAllExecute();
  void ActionEditPasteAsHyperlinkExecute();
  void ActionToggleWordwrapExecute();
  void ActionZoomInExecute();
  void ActionZoomOutExecute();

  // ---- Import and export (fmain_importexport.cpp)

  TAction* ActionExportArticleAsTextFile = nullptr;
  TAction* ActionExportArticleAsHTMLFile = nullptr;
  TAction* ActionExportSubtreeAsTextFile = nullptr;
  TAction* ActionExportSubtreeAsLumivexFile = nullptr;
  TAction* ActionExportSubtreeAsHTMLFile = nullptr;
  TAction* ActionImportTextFilesIntoTree = nullptr;
  TAction* ActionImportLumivexFileIntoTree = nullptr;
  TMenuItem* MenuExportArticle = nullptr;
  TMenuItem* MenuExportSubtree = nullptr;

  struct TExportDialog;

  // ---- Target files of the save dialogs (fmain_documents.cpp)

  // What a chosen target file name is to do.
  enum class TTargetCheck { Use, AskAgain, Cancel };
  // The question asked when the chosen file exists.
  enum class TReplaceQuestion {
    Replace,   // the save dialogs' question about the file (AskReplace)
    Overwrite, // the exports' question (AskOverwrite)
  };
  // How a command treats the name chosen in its save dialog.
  struct TTargetRules {
    // ".znt" is added (unless the name has it) before anything else: the
    // checks and the question are about the name that is written.
    bool AddDocumentExtension;
    // The open document's own file is refused with the in-use message.
    bool RefuseOpenDocument;
    // The command closes the open document before it writes: that
    // document's own lock does not refuse its file.
    bool ClosesOpenDocument;
    TReplaceQuestion Question;
  };

  // ---- Key bindings (fmain_keys.cpp)

  // Creates ShortcutManager with the main window's whole key table
  // (MainFormKeyRows) and puts the form's own keys on their actions.
  void RegisterShortcuts();
  // The two key commands served by the main window's editor binding.
  void FollowHyperlinkAtCaret();
  void PasteAsHyperlink();

  void UpdateShortcutContext();
  void UpdateFocusContext();
  void UpdateVisiblePanes();
  void RefreshShortcutDisplay();
  void ReattachMainMenu();

private:
  // Below: what only the form itself, its tables and its own files reach.

  // ---- Event handlers the form's controls call (tests reach them as a user does)
  void VTreeEditing(TObject* Sender, TTreeNode* Item, bool& AllowEdit); // fmain_treeview.cpp
  void VTreeEdited(TObject* Sender, TTreeNode* Item, std::string& S);   // fmain_treeview.cpp
  // Makes S the title of Item's node as an accepted edit does, touching no
  // window; false when S is its title already (fmain_treeview.cpp).
  bool TakeEditedTitle(TTreeNode* Item, std::string& S);
  // The title being typed into the tree's editor becomes the node's, as
  // Return makes it: before every command, at the close and at the
  // program's end (fmain_treeview.cpp).
  void TakeTitleBeingEdited();
  void VTreeDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                     bool& Accept);                                    // fmain_treeview.cpp
  void VTreeDragDrop(TObject* Sender, TObject* Source, int X, int Y);  // fmain_treeview.cpp
  void ListViewAccessoryPaneDblClick(TObject* Sender);                 // fmain_treeview.cpp
  void SplitterHMoved(TObject* Sender);                                // fmain_layout.cpp
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift); // fmain_keys.cpp
  void TimerShowHideKeyboardShortcutsTimer(TObject* Sender);           // fmain_keys.cpp

  // ---- Components, created in fmain_components.cpp and owned by the form
  TAction* ActionNewLumivexInstance = nullptr;
  TMenuItem* MenuFile = nullptr;
  TMenuItem* MenuFileNew = nullptr;
  TMenuItem* MenuFileOpen = nullptr;
  TMenuItem* MenuFileSaveAs = nullptr;
  TMenuItem* MenuFileClose = nullptr;
  TMenuItem* MenuMinimizeToTray = nullptr;
  TMenuItem* MenuEdit = nullptr;
  TMenuItem* MenuView = nullptr;
  TMenuItem* MenuNavigate = nullptr;
  TMenuItem* MenuFocusTree = nullptr;
  TMenuItem* MenuHelp = nullptr;
  TMenuItem* MenuQuickStartGuide = nullptr;
  TPopupMenu* PopupTray = nullptr;
  TMenuItem* MenuTrayMinimize = nullptr;
  TMenuItem* MenuTrayMaximize = nullptr;

  // ---- Start-up and shutdown (fmain.cpp)
  void FormHide(TObject* Sender);
  void HandleApplicationQueryEndsession(bool& Cancel);
  void HandleApplicationEndsession(TObject* Sender);
  void HandleApplicationSystemEnd(TObject* Sender);
  void HandleApplicationDisplayLost(TObject* Sender);
  // The title being edited (in place or in its box) made the node's title,
  // read from the editor's memory: no display call. True when it changed.
  bool TakeTitleBeingEditedQuietly();
  void HandleApplicationDeactivate(TObject* Sender);
  void FinishClose();
  void MenuExitClick(TObject* Sender);
  void TrayIcon1Click(TObject* Sender);
  void MenuTrayRestoreClick(TObject* Sender);
  void MenuTrayMinimizeClick(TObject* Sender);
  void MenuTrayMaximizeClick(TObject* Sender);
  void ActionMinimizeToTrayExecute();
  void ActionNewLumivexInstanceExecute();
  void ActionNewWindowExecute();
  void MenuQuickStartGuideClick(TObject* Sender);
  void MenuAboutClick(TObject* Sender);
  void ActionShowSettingsExecute();
  void LaunchNewInstance(const std::string& FileName);
  void ReopenInNewInstanceClick(TObject* Sender);

  // ---- Document commands (fmain_documents.cpp)
  void CloseIfIdle();
  void LoadDocument(const std::string& FileName);
  // Records the document in the recent files (and as the last opened file).
  void RememberDocument(bool AsLastOpened);
  void SaveCopyToFile(const std::string& FileName);
  // Stores the editor's text and writes the document with Write, under the
  // busy cursor.
  void WriteDocumentTo(const std::string& FileName,
                       void (TZNTDatabase::*Write)(const std::string&));
  void ShowDocumentName(const std::string& FileName);
  void RequireWritable();
  void ClearMenuItems(TMenuItem* Item);
  void MenuReopenClick(TObject* Sender);
  void OfferRemoveRecentFile(int Index);
  void ShowError(const std::string& Message);
  void HandleApplicationException(TObject* Sender, const std::exception& E);

  // ---- Tree view binding (fmain_treeview.cpp)
  // Painting, only while the view is detached from its items: every so many
  // items, what was uncovered meanwhile is painted through it.
  void AddChildViewNodes(TNode* Node, TPaintDuringWork* Painting = nullptr);
  void ReadExpandedState(TNode* Node);
  void ApplyExpandedState(TNode* Node);
  void VTreeChange(TObject* Sender, TTreeNode* Item);
  void VTreeExpanded(TObject* Sender, TTreeNode* Item);
  void VTreeCollapsed(TObject* Sender, TTreeNode* Item);
  void MemoArticleExit(TObject* Sender);

  // ---- Layout, view modes and focus (fmain_layout.cpp)
  void ArrangeRightPane();
  bool IsArticlePaneVisible() const;
  void ShowArticlePane();
  void HideArticlePane();
  void SetPaneVisibility(bool ShowArticle, bool ShowTree);
  // When the control that had the focus (HadFocus) was hidden and left it
  // nowhere, the article or else the tree takes it, whichever shows.
  void KeepFocusShown(const TWinControl* HadFocus);
  void SplitterVChangeBounds(TObject* Sender);
  void SplitterVMoved(TObject* Sender);
  void SplitterHChangeBounds(TObject* Sender);
  void Panel_RightHandPaneResize(TObject* Sender);
  void ActionShowTreeAndArticleExecute();
  void ActionShowTreeExecute();
  void ActionShowArticleExecute();

  // ---- Search bars and the result list (fmain_search.cpp)
  class TButton* ButtonCloseArticleSearchToolbar = nullptr;
  class TButton* ButtonFindPrevious = nullptr;
  class TButton* ButtonCloseArticleReplaceToolbar = nullptr;
  class TLabel* Label2 = nullptr;
  class TLabel* Label3 = nullptr;
  class TLabel* Label5 = nullptr;
  class TLabel* Label4 = nullptr;
  TPopupMenu* PopupOptionsTreeSearch = nullptr;
  // Select the next (previous) occurrence of SearchText in the article, from
  // the selection, wrapping around the text's end (start).
  void FindInArticleForward(class TArticleSearch& Searcher, const std::string& SearchText);
  void FindInArticleBackward(class TArticleSearch& Searcher, const std::string& SearchText);
  void ShowSearchResults();
  void HideSearchResults();
  // Empties the result list and the tree search's results (which the rows
  // point at); to be called before nodes are deleted or the document closes.
  void ClearSearchResults();
  void ShowCloseResultsButton();
  void HideCloseResultsButton();
  void CloseResultsButtonClick(TObject* Sender);
  void MenuTreeSearch_OptionSubTreeClick(TObject* Sender);
  void MenuTreeSearch_OptionTotalTreeClick(TObject* Sender);
  void ButtonTreeSearchOptionsClick(TObject* Sender);
  void LabelToolbarSearchTreeClick(TObject* Sender);
  void LabelToolbarSearchTreeMouseEnter(TObject* Sender);
  void LabelToolbarSearchTreeMouseLeave(TObject* Sender);

  // ---- Node commands (fmain_nodes.cpp)
  TAction* ActionExpandSubtreeOneLevel = nullptr;
  TAction* ActionCollapseSubtreeOneLevel = nullptr;
  TMenuItem* MenuInsertNodeBefore = nullptr;
  TMenuItem* MenuInsertNodeAfter = nullptr;
  TMenuItem* MenuEditNodeName = nullptr;
  TMenuItem* MenuTreeSort = nullptr;
  TMenuItem* MenuTreeCollapse = nullptr;
  TMenuItem* MenuTreeExpand = nullptr;
  TMenuItem* MenuNavigateTreeUp = nullptr;
  TMenuItem* MenuNavigateTreeDown = nullptr;
  TMenuItem* MenuNavigateTreeLeft = nullptr;
  TMenuItem* MenuNavigateTreeRight = nullptr;
  void ActionNodeTitleEditExecute();
  void ActionNavigateUpExecute();
  void ActionNavigateDownExecute();
  void ActionNavigateLeftExecute();
  void ActionNavigateRightExecute();
  void ActionCopyNodeNameExecute();
  void ActionCopyNodeHyperlinkAddressExecute();
  void ActionCopySubtreeExecute();
  void ActionPasteSubtreeExecute();
  void ActionPasteNodeTitleFromClipboardExecute();
  void ActionSubtreeStatisticsExecute();

  // ---- Article commands (fmain_article.cpp)
  void MenuFormatClick(TObject* Sender);
  TMenuItem* MenuEditCut = nullptr;
  TMenuItem* MenuEditCopy = nullptr;
  TMenuItem* MenuEditPaste = nullptr;
  TMenuItem* MenuEditSelectAll = nullptr;
  TToolButton* ButtonZoomIn = nullptr;
  TToolButton* ButtonZoomOut = nullptr;
  // Upper or lower case of the selected title while the tree has the focus,
  // else of the editor's selection; either can be undone once.
  void ChangeCase(bool ToUpper);
  // Trims every selected line, or joins them (JoinLines); undoable once.
  void TrimSelection(bool JoinLines);
  void ActionFollowHyperlinkExecute();
  void ActionInsertHyperlinksToDataFilesExecute();
  void ActionInsertHyperlinksToDirectoriesExecute();
  void ActionInsertHyperlinksToCommandsExecute();
  void ActionImportTextFileIntoArticleExecute();

  // ---- Import and export (fmain_importexport.cpp)
  TMenuItem* MenuExport = nullptr;
  void ActionImportTextFilesIntoTreeExecute();
  void ActionImportLumivexFileIntoTreeExecute();
  void ActionExportArticleAsTextFileExecute();
  void ActionExportArticleAsHTMLFileExecute();
  void ActionExportSubtreeAsTextFileExecute();
  void ActionExportSubtreeAsHTMLFileExecute();
  void ActionExportSubtreeAsLumivexFileExecute();

  // ---- Node commands (fmain_nodes.cpp)
  // The clipboard's text on its way to the title of TitlePasteNode, the node
  // selected when it was asked for; another selection drops it (a node is
  // freed only once it is no longer selected).
  TDeferredWork TitlePaste;
  TNode* TitlePasteNode = nullptr;
  void PasteNodeTitle(TNode* Node, const std::string& Text);
  // Direction 0 up, 1 down, 2 left (parent), 3 right (first child).
  void NavigateTree(int Direction);
  void InsertNode(TNode* (TNode::*Make)(), bool AsSibling);
  // The title of a node deeper than the tree shows, edited in a box of its own.
  void EditTitleOutsideTree(TTreeNode* Item);
  TTreeNode* TitleBoxItem = nullptr; // the item whose title that box edits while it is open
  void MoveNode(bool (TNode::*Move)(), bool RebuildGrandparent);
  void SortSubtree(bool (TNode::*Sort)(), bool AllLevels);
  void ChangeExpandedState(bool (TNode::*Change)(), bool AllLevels);
  // Before a subtree is freed: its view items are removed.
  void RemoveViewItems(TNode* Top);

  // ---- Article commands and import and export (fmain_article.cpp, fmain_importexport.cpp)
  bool IsArticleEditorShown() const;
  // The undo entry for a change of the editor's selection in Node's article.
  void RecordArticleUndo(const TNode* Node);
  void ShowNodeTitle(TNode* Node, const std::string& Title);
  // Writes Text over the editor's selection as typing would (the change
  // event sees it) and puts the caret right after it.
  void InsertAtCaret(const std::string& Text);
  // Runs the chooser (with Title, when given) and inserts a line Prefix +
  // path + "]" for every path chosen.
  void InsertHyperlinks(bool (TDataModuleMain::*Execute)(), TOpenDialog* Dialog, const char* Title,
                        const char* Prefix);
  void FollowEditorFontSize();

  // Reads a whole text file after checking its head; false with the reader's
  // error set when it is refused.
  static bool ReadTextFile(TDRTextFile& Reader, const std::string& FileName);
  // The frame of every export: document and node checks, the pending article
  // stored, then the dialog until a usable name or a cancel; Write gets the
  // selected node and the confirmed name.
  void ExportSelectedNode(const TExportDialog& Kind, bool RefuseOpenDocument,
                          const std::function<void(TNode*, const std::string&)>& Write);

  // fmain.cpp
  // The input that comes from the first show until the start-up sequence has
  // opened its document or shows a dialog: it acts afterwards, in order.
  TDeferredWork StartupInputHold;
  // The command line's file, or the first document the start-up dialogs or
  // the settings choose.
  void OpenFirstDocument();
  static bool FileExists(const std::string& FileName);

  // fmain_components.cpp
  void CreateComponents();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreatePanes();
  void CreateNonVisual();

  // fmain_documents.cpp
  // Asks the save-changes question with Ask; false when the user chose to
  // stop. A chosen save runs first (and its failure ends the caller).
  bool SaveChangesFirst(void (TDialogConfirmSaveChanges::*Ask)());
  // Runs a save dialog with Execute until the user cancels (false) or picks a
  // usable name (FileName, completed by Rules), to be written at once. A name
  // that Rules refuse or that a lock file holds is refused in the error box,
  // and an existing file is asked about (the lock is checked again after the
  // question); after a refusal, or an answer that asks again, the dialog
  // shows again.
  bool ChooseTargetFile(TSaveDialog& Dialog, bool (TDataModuleMain::*Execute)(),
                        const TTargetRules& Rules, std::string& FileName);
  // Chooses a file as ChooseTargetFile does and writes it with Write, which
  // takes the file's lock exclusively: a file that another instance opened
  // after the last check is refused in the error box too, and the dialog
  // shows again. False when the user cancelled.
  bool WriteChosenFile(TSaveDialog& Dialog, bool (TDataModuleMain::*Execute)(),
                       const TTargetRules& Rules,
                       const std::function<void(const std::string&)>& Write);
  // The document save dialog for Save As and Backup, written with Write: the
  // name gets ".znt", may be neither the open document's file nor one that a
  // lock holds, and an existing file is replaced only when the user agrees.
  bool WriteSaveTarget(const std::function<void(const std::string&)>& Write);
  // The save dialogs' question before a file is replaced; No asks again.
  static TTargetCheck AskReplace(const std::string& FileName);
  // The exports' question before a file is replaced (fmain_importexport.cpp):
  // No asks again, Cancel ends the command.
  static TTargetCheck AskOverwrite();
  // Removes every item of the tree view while no tree event may act on them.
  void RemoveAllViewItems();
  void AddReopenItems(TMenuItem* Parent, int& Counter, const TNotifyEvent& OnClick);

  // fmain_keys.cpp
  // Key preview and the shortcut-refresh timer's handler.
  void ConnectKeyHandling();

  // fmain_treeview.cpp
  bool CanDrop(TObject* Sender, TObject* Source, TTreeNode* Target) const;
  void AutoScroll(TTreeNode* Target, int Y);
  // Top and its descendants forget their tree-view items (which a rebuild
  // is about to delete).
  void ForgetViewItems(TNode* Top);
  // Changes of single nodes made in the model, brought to their view items
  // alone; false where a node or its new parent has no item (the caller then
  // rebuilds the subtree).
  // A node newly linked in the model, with its subtree, gets its items at its
  // place among its siblings, with the expanded states of its nodes.
  bool AddViewItems(TNode* Node);
  // A node moved in the model takes its items (and their expanded states) to
  // its new place.
  bool MoveViewItems(TNode* Node);
  // The items of Top's children (of every node in Top's subtree with
  // AllLevels) take the order of their nodes.
  bool ReorderViewItems(TNode* Top, bool AllLevels);

  // fmain_search.cpp
  void CreateSearchBars();
  void CreateArticleSearchBar();
  void CreateArticleReplaceBar();
  void CreateTreeSearchBar();
  template <class T>
  T* AddBarControl(TPanel* Bar, const char* Name, int Left, int Top, int Width, int Height);
  class TButton* AddBarButton(TPanel* Bar, const char* Name, TAction* Action, int Left, int Top,
                              int Width);
  class TLabel* AddBarLabel(TPanel* Bar, const char* Name, const char* Caption, int Left, int Top);
  void FocusBarEdit(TPanel* Bar, class TEdit* Edit);
  bool CanSearchWith(TPanel* Bar) const;
  // Whether the keyboard is in one of Bar's edits.
  bool BarEditHasFocus(const TPanel* Bar) const;
  void FindWithBar(TPanel* Bar, class TEdit* Edit, class TArticleSearch& Searcher, bool Forward);
  // Replaces the selection when it is an occurrence of the find text.
  void ReplaceSelectedOccurrence();
  void FillSearchResults();
  void PopupTreeSearchOptionsBelow(TControl* Control);
};

// The one main window of the process, created first by the program entry.
extern TFormMain* FormMain;

// The main window's key table, in registration order (fmain_keys.cpp).
const std::vector<TLVKeyRow<TFormMain>>& MainFormKeyRows();
