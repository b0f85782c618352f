// The main window's commands on the nodes of the open document: insert,
// delete, move, sort, expand and collapse, navigate, copies to the clipboards
// and pastes from them, and the subtree statistics. Structural commands change
// the node tree first, mark the document modified and then rebuild only the
// changed subtree of the view.

#include <functional>
#include <string>

#include "app/classLumivex.h"
#include "app/fmain.h"
#include "model/Exceptions.h"
#include "model/classDRTextFile.h"
#include "model/classTreeClipboard.h"
#include "model/classZNTDatabase.h"
#include "text/classTreeSearch.h"
#include "toolkit/ActnList.h"
#include "toolkit/Clipbrd.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ListViews.h"
#include "toolkit/Menus.h"
#include "toolkit/ToolBar.h"
#include "views/classVLumivex.h"

namespace {

constexpr const char* NewNodeTitle = "(New node)";
constexpr const char* EmptyTreeClipboard = "The tree-clipboard is empty";
constexpr const char* TitleOutsideTreeCaption = "Edit Node Title";
constexpr const char* TitleOutsideTreePrompt = "This node lies deeper than the tree shows. Title:";

enum TDirection { DirectionUp = 0, DirectionDown = 1, DirectionLeft = 2, DirectionRight = 3 };

TNode* SelectedNode() {
  return VLumivex->GetSelectedNode();
}

// The views are busy from construction to destruction, also when an error
// passes: other tree commands, drags and title edits are refused meanwhile.
class TTreeOperationBracket {
public:
  TTreeOperationBracket() { VLumivex->TreeOperation = true; }
  ~TTreeOperationBracket() { VLumivex->TreeOperation = false; }
  TTreeOperationBracket(const TTreeOperationBracket&) = delete;
  TTreeOperationBracket& operator=(const TTreeOperationBracket&) = delete;
};

} // namespace

// ---- Action handlers ------------------------------------------------------------------

void TFormMain::ActionNodeTitleEditExecute() {
  if (VLumivex->IsIdle()) EditNodeTitle();
}

void TFormMain::ActionNavigateUpExecute() {
  NavigateTree(DirectionUp);
}

void TFormMain::ActionNavigateDownExecute() {
  NavigateTree(DirectionDown);
}

void TFormMain::ActionNavigateLeftExecute() {
  NavigateTree(DirectionLeft);
}

void TFormMain::ActionNavigateRightExecute() {
  NavigateTree(DirectionRight);
}

void TFormMain::ActionCopyNodeNameExecute() {
  if (TNode* Node = SelectedNode()) Clipboard()->SetAsText(Node->Title);
}

void TFormMain::ActionCopyNodeHyperlinkAddressExecute() {
  if (TNode* Node = SelectedNode()) Clipboard()->SetAsText("[node:" + Node->GetPath() + "]");
}

void TFormMain::ActionCopySubtreeExecute() {
  if (!Database().HasFileName()) return;
  VLumivex->CheckNodeSelected();
  VLumivex->MainWindow->StoreCurrentArticle();
  LumivexApp->TreeClipboard->CopySubtree(SelectedNode());
}

void TFormMain::ActionPasteSubtreeExecute() {
  if (!Database().HasFileName()) return;
  if (!TTreeClipboard::HasData()) {
    ShowError(EmptyTreeClipboard);
    return;
  }
  VLumivex->CheckNodeSelected();
  VLumivex->MainWindow->StoreCurrentArticle();
  TNode* Node = SelectedNode();
  TBusyCursor Busy;
  TNode* Pasted = LumivexApp->TreeClipboard->PasteSubtree(Node);
  if (!Pasted) return;
  SetModified(true);
  if (!AddViewItems(Pasted)) RebuildSubtreeView(Node);
  Node->Expand();
  Pasted->Expand();
  for (TNode* Shown : {Pasted, Node})
    if (Shown->ViewNode) Shown->ViewNode->SetExpanded(Shown->Expanded);
}

void TFormMain::ActionPasteNodeTitleFromClipboardExecute() {
  if (!Database().HasFileName()) return;
  TNode* Node = SelectedNode();
  if (!Node) return;
  TitlePasteNode = Node;
  TitlePaste = Clipboard()->RequestText(
      [this, Node](const std::string& Text) { PasteNodeTitle(Node, Text); });
}

void TFormMain::PasteNodeTitle(TNode* Node, const std::string& Text) {
  TDRTextFile Reader;
  Reader.SetText(Text);
  if (!Reader.IsEncodingSupported()) return;
  const std::string Title = Reader.GetFirstNonBlankLine(0);
  if (Title.empty()) return;
  SetModified(true);
  Node->SetTitle(Title);
  if (Node->ViewNode) Node->ViewNode->SetText(Node->Title);
}

void TFormMain::ActionSubtreeStatisticsExecute() {
  TNode* Node = SelectedNode();
  if (!Node) return;
  int32_t NodeCount = 0;
  int64_t CharCount = 0;
  Node->GetSubtreeStatistics(NodeCount, CharCount);
  ShowMessage("Subtree statistics for \"" + Node->Title +
              "\" :\n\nNumber of nodes = " + std::to_string(NodeCount) +
              "\nNumber of characters = " + std::to_string(CharCount) + "\n");
}

// ---- Inserting and editing titles -----------------------------------------------------

void TFormMain::InsertChildNode() {
  InsertNode(&TNode::AddChild, false);
}

void TFormMain::InsertNodeAfter() {
  InsertNode(&TNode::InsertSiblingAfter, true);
}

void TFormMain::InsertNodeBefore() {
  InsertNode(&TNode::InsertSiblingBefore, true);
}

void TFormMain::InsertNode(TNode* (TNode::*Make)(), bool AsSibling) {
  if (!VLumivex->IsIdle()) return;
  {
    TTreeOperationBracket Bracket;
    TNode* Node = SelectedNode();
    if (!Node) return;
    RequireWritable();
    TNode* Inserted = (Node->*Make)();
    if (!Inserted) return;
    Inserted->Article = Database().Articles->Add();
    Inserted->SetTitle(NewNodeTitle);
    SetModified(true);
    if (!AddViewItems(Inserted)) RebuildSubtreeView(AsSibling ? Node->Parent : Node);
    VLumivex->SelectNode(Inserted);
  }
  // The view starts no edit while the views are busy, so only after the bracket.
  EditNodeTitle();
}

void TFormMain::EditNodeTitle() {
  TTreeNode* Item = VTree->Selected();
  if (!VTree->Visible() || !Item) return;
  RequireWritable();
  if (!TTreeView::IsRow(Item)) {
    EditTitleOutsideTree(Item);
    return;
  }
  VTree->SetFocus();
  VTree->StartEditingSoon(Item);
}

void TFormMain::EditTitleOutsideTree(TTreeNode* Item) {
  bool Allowed = true;
  VTreeEditing(VTree, Item, Allowed);
  if (!Allowed) return;
  const TNode* Node = static_cast<TNode*>(Item->Data);
  std::string Title = Node->Title;
  // Opened at once: the keys typed after the command go into it.
  const bool Accepted = [&] {
    TScopedValue<TTreeNode*> Open(TitleBoxItem, Item);
    return InputQuery(TitleOutsideTreeCaption, TitleOutsideTreePrompt, Title);
  }();
  if (!Accepted) return;
  VTreeEdited(VTree, Item, Title);
  Item->SetText(Node->Title);
}

// ---- Deleting -------------------------------------------------------------------------

void TFormMain::DeleteNode() {
  if (!VLumivex->IsIdle()) return;
  TTreeOperationBracket Bracket;
  TNode* Node = SelectedNode();
  if (!Node || !Node->Parent) return;
  RequireWritable();
  const std::string Question =
      std::string(Node->FirstChild ? "Delete subtree: " : "Delete node: ") + "\r\"" + Node->Title +
      "\" ?";
  if (MessageDlg(Question, mtConfirmation, mbYes | mbNo) != mrYes) return;
  TNode* Parent = Node->Parent;
  TNode* Replacement = Node->NextSibling ? Node->NextSibling : Node->GetPrevSibling();
  // Nothing may refer to a node once it is freed: the selection, the main
  // editor, the article windows, the view items and the search results move
  // off the subtree first.
  VLumivex->SelectNode(Replacement ? Replacement : Parent);
  VLumivex->CloseArticleWindowsInSubtree(Node);
  ClearSearchResults();
  // The items of the subtree go with it; every other item stays as it is.
  RemoveViewItems(Node);
  Database().Tree->DeleteNode(Node);
  SetModified(true);
}

void TFormMain::RemoveViewItems(TNode* Top) {
  TTreeNode* Item = Top->ViewNode;
  if (!Item) return;
  const bool Rebuilding = VLumivex->RebuildingView;
  VLumivex->RebuildingView = true;
  ForEachInSubtree(Top, [](TNode* Node, uint32_t) { Node->ViewNode = nullptr; });
  try {
    Item->Delete();
  } catch (...) {
    VLumivex->RebuildingView = Rebuilding;
    throw;
  }
  VLumivex->RebuildingView = Rebuilding;
}

// ---- Moving and sorting ---------------------------------------------------------------

void TFormMain::MoveNodeLeft() {
  MoveNode(&TNode::MoveLeft, true);
}

void TFormMain::MoveNodeRight() {
  MoveNode(&TNode::MoveRight, false);
}

void TFormMain::MoveNodeUp() {
  MoveNode(&TNode::MoveUp, false);
}

void TFormMain::MoveNodeDown() {
  MoveNode(&TNode::MoveDown, false);
}

void TFormMain::MoveNode(bool (TNode::*Move)(), bool RebuildGrandparent) {
  if (!VTree->Visible() || !VLumivex->IsIdle()) return;
  TTreeOperationBracket Bracket;
  TNode* Node = SelectedNode();
  if (!Node) return;
  RequireWritable();
  // Taken before the move: the subtree that holds both the old and the new place.
  TNode* Changed = RebuildGrandparent && Node->Parent ? Node->Parent->Parent : Node->Parent;
  if (!(Node->*Move)()) return;
  SetModified(true);
  if (!MoveViewItems(Node)) RebuildSubtreeView(Changed);
}

void TFormMain::SortSubtreeOneLevel() {
  SortSubtree(&TNode::SortChildren, false);
}

void TFormMain::SortSubtreeAllLevels() {
  SortSubtree(&TNode::SortSubtree, true);
}

void TFormMain::SortSubtree(bool (TNode::*Sort)(), bool AllLevels) {
  if (!VLumivex->IsIdle()) return;
  TTreeOperationBracket Bracket;
  TNode* Node = SelectedNode();
  if (!Node) return;
  RequireWritable();
  TBusyCursor Busy;
  if (!(Node->*Sort)()) return;
  SetModified(true);
  if (!ReorderViewItems(Node, AllLevels)) RebuildSubtreeView(Node);
}

// ---- Expanding, collapsing and navigating ---------------------------------------------

void TFormMain::ExpandSubtreeOneLevel() {
  ChangeExpandedState(&TNode::Expand, false);
}

void TFormMain::ExpandSubtreeAllLevels() {
  ChangeExpandedState(&TNode::ExpandSubtree, true);
}

void TFormMain::CollapseSubtreeOneLevel() {
  ChangeExpandedState(&TNode::Collapse, false);
}

void TFormMain::CollapseSubtreeAllLevels() {
  ChangeExpandedState(&TNode::CollapseSubtree, true);
}

void TFormMain::ChangeExpandedState(bool (TNode::*Change)(), bool AllLevels) {
  if (!VLumivex->IsIdle()) return;
  TNode* Node = SelectedNode();
  if (!Node) return;
  // Even one level may show or hide a large subtree whose items were expanded.
  TBusyCursor Busy;
  (Node->*Change)();
  if (!AllLevels) {
    ApplyExpandedState(Node);
    return;
  }
  // Every item of the subtree changes: the view takes them all at once when
  // it is attached again, instead of one row at a time.
  VTree->Items().BeginUpdate();
  try {
    ApplyExpandedState(Node);
  } catch (...) {
    VTree->Items().EndUpdate();
    throw;
  }
  VTree->Items().EndUpdate();
}

void TFormMain::NavigateTree(int Direction) {
  if (!VLumivex->IsIdle()) return;
  TNode* Node = SelectedNode();
  if (!Node) return;
  if (TNode* Target = Database().Tree->GetNodeInDirection(Node, Direction))
    VLumivex->SelectNode(Target);
}
