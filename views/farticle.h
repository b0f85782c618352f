#pragma once
// The article window: a separate window that shows and edits the article of
// one node beside the main window, with its own editor binding, menus, tool
// bar, status bar and key bindings. It shares the document, its modified flag
// and its read-only state with the main window.
//
// The window sits below the application shell: whoever creates it hands it
// the menu pictures and the main window's save command.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Forms.h"
#include "views/classLVActionManagerChildForm.h"
#include "views/classLumivexWindow.h"

class TAction;
class TActionList;
class TImageList;
class TMainMenu;
class TMemo;
class TMenuItem;
class TNode;
class TPopupMenu;
class TStatusBar;
class TToolBar;

class TFormArticle : public TForm {
public:
  // Images: the menu pictures of the tool bar and the actions (not owned; may
  // be null). SaveDocument: saves the whole document from the main window.
  TFormArticle(TComponent* AOwner, TImageList* Images, std::function<void()> SaveDocument);
  ~TFormArticle() override;

  // Components.
  TMemo* MemoArticle;
  TToolBar* ToolBar1;
  TStatusBar* StatusBar;
  TMainMenu* MenuMain;
  TMenuItem* MenuWindows;
  TMenuItem* MenuCloseWindow;
  TPopupMenu* PopupArticle;
  TActionList* ActionList;
  TAction* ActionEditCut;
  TAction* ActionEditCopy;
  TAction* ActionEditDelete;
  TAction* ActionEditSelectAll;
  TAction* ActionEditPaste;
  TAction* ActionEditPasteAsHyperlink;
  TAction* ActionFileSave;
  TAction* ActionCloseWindow;
  TAction* ActionToggleWordwrap;
  TAction* ActionZoomIn;
  TAction* ActionZoomOut;
  TAction* ActionMinimizeToTray;

  std::unique_ptr<TLVActionManagerChildForm> ShortcutManager;
  // The binding of MemoArticle; the controller's window list holds it too
  // while the window is open.
  std::unique_ptr<TLumivexWindow> Window;

  void ShowNode(TNode* Node);
  void SetStatusText(const std::string& Text);
  void SetStatusPathText(const std::string& Text);
  void UpdateStatus();
  void ApplyReadOnlyState();
  // The edit commands follow whether the memo takes edits.
  void ApplyArticleEditState();
  void SetArticleModified(bool Value);
  void SetModified(bool Value);
  void SaveDocument();
  void MinimizeToTray();
  void RegisterShortcuts();
  void RefreshShortcutDisplay();
  void UpdateShortcutContext();
  void UpdateFocusContext();
  void UpdateVisiblePanes();
  void ReattachMainMenu();

  // Event handlers.
  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormDeactivate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void MemoArticleChange(TObject* Sender);
  void MenuWindowsClick(TObject* Sender);

  // Execute handlers of the actions.
  void ActionEditCutExecute();
  void ActionEditCopyExecute();
  void ActionEditDeleteExecute();
  void ActionEditSelectAllExecute();
  void ActionEditPasteExecute();
  void ActionEditPasteAsHyperlinkExecute();
  void ActionToggleWordwrapExecute();
  void ActionZoomInExecute();
  void ActionZoomOutExecute();

private:
  void CreateComponents(TImageList* Images);
  void CreateActions(TImageList* Images);
  void CreateMemo();
  void CreateToolBar(TImageList* Images);
  void CreateStatusBar();
  void CreateMainMenu();
  void CreatePopupMenu();

  std::function<void()> FSaveDocument;
};

// Makes the view controller (VLumivex) open its article windows as
// TFormArticle, owned by the application, with these pictures and this save
// command. The main window runs it once after creating VLumivex.
void InstallArticleWindows(TImageList* Images, std::function<void()> SaveDocument);

// The article window's key table, in registration order.
template <class TOwner> struct TLVKeyRow;
const std::vector<TLVKeyRow<TFormArticle>>& ArticleFormKeyRows();
