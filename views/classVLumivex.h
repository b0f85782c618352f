#pragma once
// The view controller: ties the main window's tree view to the node tree of
// the open document, owns the main editor binding and the list of the article
// windows' bindings, answers which node is selected and whether the views are
// idle, holds the document-modified flag, and opens, lists, hides and restores
// the article windows.
//
// The controller sits below the application shell, so it does not reach the
// application model itself: the main window hands it the few services it uses
// (TViewServices) and installs the hooks that need the shell's own windows.

#include <functional>
#include <memory>

#include "toolkit/Classes.h"
#include "views/classLumivexWindow.h"

class TArticleHyperlinkOperator;
class TLVTextEncodingIDs;
class TNode;
class TTrayIcon;
class TTreeNode;
class TTreeView;
class TZNTDatabase;

// Services of the application model the views use; none is owned.
struct TViewServices {
  TZNTDatabase* Database = nullptr;
  const bool* ShowTrayIcon = nullptr; // the settings' ShowTrayIcon
  TLVTextEncodingIDs* EncodingIDs = nullptr;
  TArticleHyperlinkOperator* HyperlinkOperator = nullptr;
};

class TVLumivex : public TObject {
public:
  TVLumivex();
  ~TVLumivex() override;
  TVLumivex(const TVLumivex&) = delete;
  TVLumivex& operator=(const TVLumivex&) = delete;

  std::unique_ptr<TLumivexWindowList> WindowList;
  bool ClosingWindows = false;
  bool Modified = false; // the document has changes that are not saved
  bool RebuildingView = false;
  bool TreeOperation = false;
  TTreeView* TreeView = nullptr; // the main window's tree view, not owned
  std::unique_ptr<TLumivexWindow> MainWindow;

  TViewServices Services;
  TTrayIcon* TrayIcon = nullptr; // the main window's tray icon, not owned
  // Creates a new article window owned by the application and returns its
  // binding, wired to its form, memo, Window menu and status refresh. The
  // window is not shown yet. Installed by the shell.
  std::function<TLumivexWindow*()> OnCreateArticleWindow;

  // Selection.
  TTreeNode* GetSelectedViewNode() const;
  TNode* GetSelectedNode() const;
  int32_t GetSelectedNodeID() const;
  void SelectNode(TNode* Node);
  void CheckNodeSelected() const;

  bool IsIdle() const { return !TreeOperation && !RebuildingView; }

  // Calls the status refresh of the main window and of every article window.
  void NotifyAllWindows();

  // Article windows.
  void OpenNodeInNewWindow();
  void ActivateWindow(int Index);
  void UpdateWindowMenus();
  void ArticleStored(TLumivexWindow* Window);
  // Stores the text of every editor the user changed into its node's
  // article: the article windows first, the main window last (the window a
  // close leaves last). Only the memos' text buffers are read and no window
  // is updated, so it serves when the display is gone too. True when some
  // text was stored; the modified flag is left to the caller.
  bool StoreEditsQuietly();
  void CloseAllArticleWindows();
  // Closes every article window that shows Node or a node below it (their
  // text stored first); run before that subtree is freed.
  void CloseArticleWindowsInSubtree(const TNode* Node);

  // Tray.
  void MinimizeToTray();
  void MinimizeApplication();
  void RestoreFromTray();
  void UpdateTrayIcon();
};

// The one view controller of the process, created and freed by the main window.
extern TVLumivex* VLumivex;
