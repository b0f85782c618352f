#include "views/classVLumivex.h"

#include <vector>

#include "model/Exceptions.h"
#include "model/classTree.h"
#include "toolkit/Forms.h"
#include "toolkit/TrayIcon.h"
#include "toolkit/TreeView.h"

TVLumivex* VLumivex = nullptr;

TVLumivex::TVLumivex()
    : WindowList(std::make_unique<TLumivexWindowList>()),
      MainWindow(std::make_unique<TLumivexWindow>(true)) {}

TVLumivex::~TVLumivex() {
  // The bindings belong to their article forms; a form still open must not
  // point into the document that goes with the controller.
  for (TLumivexWindow* Window : WindowList->List)
    Window->ClearArticle();
  WindowList.reset();
  MainWindow.reset();
}

// ---- Selection --------------------------------------------------------------

TTreeNode* TVLumivex::GetSelectedViewNode() const {
  return TreeView ? TreeView->Selected() : nullptr;
}

TNode* TVLumivex::GetSelectedNode() const {
  TTreeNode* Item = GetSelectedViewNode();
  return Item ? static_cast<TNode*>(Item->Data) : nullptr;
}

int32_t TVLumivex::GetSelectedNodeID() const {
  TNode* Node = GetSelectedNode();
  return Node ? Node->ID : 0;
}

void TVLumivex::SelectNode(TNode* Node) {
  if (TreeView) TreeView->SetSelected(Node ? Node->ViewNode : nullptr);
}

void TVLumivex::CheckNodeSelected() const {
  if (!GetSelectedNode()) throw Exception("Please first select a node");
}

// ---- Document-modified flag -------------------------------------------------

void TVLumivex::NotifyAllWindows() {
  MainWindow->DoStatusChange();
  WindowList->NotifyAll();
}

// ---- Article windows --------------------------------------------------------

void TVLumivex::OpenNodeInNewWindow() {
  CheckNodeSelected();
  TNode* Node = GetSelectedNode();
  if (TLumivexWindow* Shown = WindowList->FindByNode(Node)) {
    Shown->BringFormToFront();
    return;
  }
  if (!OnCreateArticleWindow) return;
  TLumivexWindow* Window = OnCreateArticleWindow();
  WindowList->Add(Window);
  try {
    if (Window->OnShowNode)
      Window->OnShowNode(Node);
    else
      Window->ShowNode(Node);
    if (Window->Form) Window->Form->Show();
    Window->SetFontSize(MainWindow->GetFontSize());
  } catch (...) {
    UpdateWindowMenus();
    throw;
  }
  UpdateWindowMenus();
}

void TVLumivex::ActivateWindow(int Index) {
  if (Index >= 0 && Index < WindowList->Count()) WindowList->Items(Index)->BringFormToFront();
}

void TVLumivex::UpdateWindowMenus() {
  if (ClosingWindows) return;
  MainWindow->BuildWindowsMenu();
  WindowList->RebuildAllMenus();
}

void TVLumivex::ArticleStored(TLumivexWindow* Window) {
  if (!Window->Node) return;
  if (Window->IsMain) {
    if (TLumivexWindow* Other = WindowList->FindByNode(Window->Node)) Other->ReloadArticle();
  } else if (MainWindow->Node == Window->Node) {
    MainWindow->ReloadArticle();
  }
}

bool TVLumivex::StoreEditsQuietly() {
  bool Stored = false;
  for (TLumivexWindow* Window : WindowList->List)
    Stored = Window->StoreArticleQuietly() || Stored;
  return MainWindow->StoreArticleQuietly() || Stored;
}

void TVLumivex::CloseAllArticleWindows() {
  if (ClosingWindows) return;
  ClosingWindows = true;
  try {
    WindowList->CloseAll();
  } catch (...) {
    ClosingWindows = false;
    throw;
  }
  ClosingWindows = false;
  // The closed windows left the list as they closed; their forms are freed
  // once the command is over.
  MainWindow->BuildWindowsMenu();
}

namespace {

bool IsInSubtree(const TNode* Node, const TNode* SubtreeRoot) {
  for (; Node; Node = Node->Parent)
    if (Node == SubtreeRoot) return true;
  return false;
}

} // namespace

void TVLumivex::CloseArticleWindowsInSubtree(const TNode* Node) {
  if (!Node) return;
  std::vector<TLumivexWindow*> Showing;
  for (TLumivexWindow* Window : WindowList->List)
    if (IsInSubtree(Window->Node, Node)) Showing.push_back(Window);
  if (Showing.empty()) return;
  const bool WasClosing = ClosingWindows;
  ClosingWindows = true; // the menus are rebuilt once, below
  try {
    for (TLumivexWindow* Window : Showing) {
      Window->CloseWindow();
      // A window that cannot close must not keep pointing into the subtree.
      if (WindowList->IndexOf(Window) >= 0) Window->ClearArticle();
    }
  } catch (...) {
    ClosingWindows = WasClosing;
    throw;
  }
  ClosingWindows = WasClosing;
  UpdateWindowMenus();
}

// ---- Tray -------------------------------------------------------------------

void TVLumivex::MinimizeToTray() {
  if (TrayIcon) TrayIcon->SetVisible(true);
  MinimizeApplication();
  if (!TrayIcon) return;
  // Hidden windows could come back only through the icon: they are hidden
  // once a notification area shows it, which it answers through the event
  // loop, not here. Where the desktop has none they stay minimized, and so
  // do they when the user brought the main window back first.
  TrayIcon->WhenEmbedded([] {
    if (!VLumivex) return;
    const TForm* Main = VLumivex->MainWindow->Form;
    if (Main && Main->WindowState() != wsMinimized) return;
    VLumivex->MainWindow->HideForm();
    VLumivex->WindowList->HideAll();
  });
}

void TVLumivex::MinimizeApplication() {
  if (Application) Application->Minimize();
}

void TVLumivex::RestoreFromTray() {
  MainWindow->ReshowForm();
  WindowList->ReshowAll();
  UpdateTrayIcon();
}

void TVLumivex::UpdateTrayIcon() {
  if (TrayIcon && Services.ShowTrayIcon) TrayIcon->SetVisible(*Services.ShowTrayIcon);
}
