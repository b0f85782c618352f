// The tree view bound to the node tree: every item carries its node and every
// node knows its item. The model changes first; the view is then rebuilt from
// it, one subtree at a time, with expanded states copied both ways.

#include <algorithm>
#include <utility>
#include <vector>

#include "app/classLumivex.h"
#include "app/fmain.h"
#include "model/classLVTextEncodingIDs.h"
#include "model/classZNTDatabase.h"
#include "text/classTreeSearch.h"
#include "text/classUndoFormatBuffer.h"
#include "toolkit/ListViews.h"
#include "toolkit/PendingPaint.h"
#include "toolkit/StdCtrls.h"
#include "views/classVLumivex.h"

namespace {

constexpr int TreeItemPicture = 0;

TNode* NodeOf(const TTreeNode* Item) {
  return Item ? static_cast<TNode*>(Item->Data) : nullptr;
}

// Top and the descendants that have a view item, children before their
// parent. A node without item hides its subtree.
std::vector<TNode*> ShownNodesChildrenFirst(TNode* Top) {
  std::vector<TNode*> Order;
  if (!Top || !Top->ViewNode) return Order;
  TNode* Node = Top;
  while (true) {
    const bool Shown = Node->ViewNode != nullptr;
    if (Shown) Order.push_back(Node);
    if (Shown && Node->FirstChild) {
      Node = Node->FirstChild;
      continue;
    }
    while (Node != Top && !Node->NextSibling)
      Node = Node->Parent;
    if (Node == Top) break;
    Node = Node->NextSibling;
  }
  // Pre-order reversed: every node comes after all of its descendants.
  return {Order.rbegin(), Order.rend()};
}

// Runs Work with RebuildingView set; afterwards, also when Work raises, the
// flag takes FlagAfter.
template <class F> void WithRebuildingFlag(bool FlagAfter, F&& Work) {
  VLumivex->RebuildingView = true;
  try {
    Work();
  } catch (...) {
    VLumivex->RebuildingView = FlagAfter;
    throw;
  }
  VLumivex->RebuildingView = FlagAfter;
}

// The same with the view in update mode, which ends afterwards.
template <class F> void WithViewRebuild(TTreeView& View, bool FlagAfter, F&& Work) {
  View.Items().BeginUpdate();
  try {
    WithRebuildingFlag(FlagAfter, Work);
  } catch (...) {
    View.Items().EndUpdate();
    throw;
  }
  View.Items().EndUpdate();
}

// A new item for Node under ParentItem, before Before (nullptr: last).
TTreeNode* AddItem(TTreeView& View, TTreeNode* ParentItem, TNode* Node,
                   TTreeNode* Before = nullptr) {
  TTreeNode* Item = Before ? View.Items().InsertObject(Before, Node->Title, Node)
                           : View.Items().AddChildObject(ParentItem, Node->Title, Node);
  Item->SetImageIndex(TreeItemPicture);
  Item->SetSelectedIndex(TreeItemPicture);
  Node->ViewNode = Item;
  return Item;
}

// The item of the first sibling after Node that has one: the new place of
// Node's item is just before it.
TTreeNode* ItemAfter(TNode* Node) {
  TNode* Next = Node->NextSibling;
  while (Next && !Next->ViewNode)
    Next = Next->NextSibling;
  return Next ? Next->ViewNode : nullptr;
}

} // namespace

// ---- Building -------------------------------------------------------------------------

void TFormMain::BuildTreeView() {
  WithViewRebuild(*VTree, false, [this] {
    VTree->Items().Clear();
    TNode* Root = LumivexApp->Database->Tree->Root;
    if (!Root) return;
    TTreeNode* RootItem = AddItem(*VTree, nullptr, Root);
    // A loaded document may be huge; the window does not stay grey where it
    // is uncovered meanwhile, and shows the tree still empty.
    {
      TPaintDuringWork Painting;
      AddChildViewNodes(Root, &Painting);
    }
    VLumivex->SelectNode(Root);
    RootItem->SetExpanded(true);
    Root->Expanded = true;
  });
}

void TFormMain::AddChildViewNodes(TNode* Node, TPaintDuringWork* Painting) {
  uint32_t Added = 0;
  ForEachInSubtree(Node, [&](TNode* Descendant, uint32_t) {
    if (Descendant == Node) return;
    AddItem(*VTree, Descendant->Parent->ViewNode, Descendant);
    if (Painting && ++Added % TZNTDatabase::NodesPerWorkStep == 0) Painting->PaintReported();
  });
}

void TFormMain::RebuildSubtreeView(TNode* Node) {
  if (!Node || !Node->ViewNode) return;
  WithViewRebuild(*VTree, VLumivex->RebuildingView, [this, Node] {
    ReadExpandedState(Node);
    TNode* Selected = VLumivex->GetSelectedNode();
    Node->ViewNode->SetText(Node->Title);
    Node->ViewNode->DeleteChildren();
    AddChildViewNodes(Node);
    ApplyExpandedState(Node);
    VLumivex->SelectNode(Selected);
  });
}

bool TFormMain::AddViewItems(TNode* Node) {
  TTreeNode* ParentItem = Node->Parent ? Node->Parent->ViewNode : nullptr;
  if (!ParentItem) return false;
  WithRebuildingFlag(VLumivex->RebuildingView, [&] {
    AddItem(*VTree, ParentItem, Node, ItemAfter(Node));
    AddChildViewNodes(Node);
    ApplyExpandedState(Node);
  });
  return true;
}

bool TFormMain::MoveViewItems(TNode* Node) {
  TTreeNode* Item = Node->ViewNode;
  TTreeNode* ParentItem = Node->Parent ? Node->Parent->ViewNode : nullptr;
  if (!Item || !ParentItem) return false;
  WithRebuildingFlag(VLumivex->RebuildingView, [&] {
    TNode* Selected = VLumivex->GetSelectedNode();
    // The selection stays on a moved node: its new parent shows it.
    if (Selected && (Selected == Node || Node->IsAncestorOf(Selected))) {
      ParentItem->MakeVisible();
      ParentItem->SetExpanded(true);
    }
    Item->MoveTo(ParentItem, ItemAfter(Node));
    VLumivex->SelectNode(Selected);
  });
  return true;
}

bool TFormMain::ReorderViewItems(TNode* Top, bool AllLevels) {
  std::vector<std::pair<TTreeNode*, std::vector<TTreeNode*>>> Orders;
  auto Collect = [&Orders](TNode* Parent) {
    if (!Parent->FirstChild || !Parent->FirstChild->NextSibling) return true;
    std::vector<TTreeNode*> Order;
    for (TNode* Child = Parent->FirstChild; Child; Child = Child->NextSibling)
      Order.push_back(Child->ViewNode);
    if (!Parent->ViewNode || std::find(Order.begin(), Order.end(), nullptr) != Order.end())
      return false;
    Orders.emplace_back(Parent->ViewNode, std::move(Order));
    return true;
  };
  bool Complete = true;
  if (AllLevels)
    ForEachInSubtree(Top, [&](TNode* Node, uint32_t) { Complete = Collect(Node) && Complete; });
  else
    Complete = Collect(Top);
  if (!Complete) return false;
  WithRebuildingFlag(VLumivex->RebuildingView, [&] {
    for (auto& [Parent, Order] : Orders)
      Parent->ReorderChildren(Order);
  });
  return true;
}

void TFormMain::ReadExpandedState(TNode* Node) {
  for (TNode* Shown : ShownNodesChildrenFirst(Node))
    Shown->Expanded = Shown->ViewNode->Expanded();
}

void TFormMain::ApplyExpandedState(TNode* Node) {
  for (TNode* Shown : ShownNodesChildrenFirst(Node))
    Shown->ViewNode->SetExpanded(Shown->Expanded);
}

void TFormMain::ForgetViewItems(TNode* Top) {
  ForEachInSubtree(Top, [](TNode* Node, uint32_t) { Node->ViewNode = nullptr; });
}

// ---- Selection, expansion and the editor ----------------------------------------------

void TFormMain::VTreeChange(TObject*, TTreeNode*) {
  if (!VLumivex) return;
  if (VLumivex->GetSelectedNode() != TitlePasteNode) TitlePaste.Cancel();
  TLumivexWindow& Main = *VLumivex->MainWindow;
  if (TTreeNode* Selected = VTree->Selected()) {
    Main.StoreCurrentArticle();
    Main.ShowViewNode(Selected);
    return;
  }
  if (!VTree->Items().GetFirstNode()) {
    Main.ClearArticle();
    return;
  }
  // Inside a rebuild, items are being replaced: the rebuild selects at its end.
  if (VLumivex->RebuildingView) return;
  TTreeNode* Item = Main.Node ? Main.Node->ViewNode : nullptr;
  VTree->SetSelected(Item ? Item : VTree->Items().GetFirstNode());
}

void TFormMain::VTreeExpanded(TObject*, TTreeNode* Item) {
  if (VLumivex && !VLumivex->RebuildingView) NodeOf(Item)->Expanded = Item->Expanded();
}

void TFormMain::VTreeCollapsed(TObject*, TTreeNode* Item) {
  if (VLumivex && !VLumivex->RebuildingView) NodeOf(Item)->Expanded = Item->Expanded();
}

void TFormMain::MemoArticleExit(TObject*) {
  if (VLumivex) VLumivex->MainWindow->StoreCurrentArticle();
}

void TFormMain::MemoArticleChange(TObject*) {
  if (!VLumivex || !VLumivex->MainWindow->TakeMemoChange()) return;
  SetArticleModified(true);
  LumivexApp->UndoBuffer->Reset();
}

void TFormMain::ListViewAccessoryPaneDblClick(TObject*) {
  TListItem* Item = ListViewAccessoryPane->Selected();
  if (Item && Item->Data) VLumivex->SelectNode(static_cast<TTreeSearchResult*>(Item->Data)->Node);
}

// ---- In-place title editing -----------------------------------------------------------

void TFormMain::VTreeEditing(TObject*, TTreeNode*, bool& AllowEdit) {
  AllowEdit = VLumivex->IsIdle();
}

void TFormMain::VTreeEdited(TObject*, TTreeNode* Item, std::string& S) {
  if (TakeEditedTitle(Item, S)) SetModified(true);
}

void TFormMain::TakeTitleBeingEdited() {
  VTree->EndEditing(TEditEnd::Take);
}

bool TFormMain::TakeEditedTitle(TTreeNode* Item, std::string& S) {
  TNode* Node = NodeOf(Item);
  // The editor showed the title as valid UTF-8: taking that text back
  // unchanged is no edit, even where the stored bytes differ.
  if (S == Node->Title || S == ToGtkText(Node->Title)) return false;
  Node->SetTitle(S);
  S = Node->Title; // the item shows the title as stored, on one line
  Node->TitleEncoding = LumivexApp->EncodingIDs->SelectUTF8();
  return true;
}

// ---- Drag and drop --------------------------------------------------------------------

bool TFormMain::CanDrop(TObject* Sender, TObject* Source, TTreeNode* Target) const {
  TTreeNode* Dragged = VTree->Selected();
  return Sender == VTree && Source == VTree && Dragged && Target && Target != Dragged &&
         Target != Dragged->Parent();
}

void TFormMain::AutoScroll(TTreeNode* Target, int Y) {
  if (!Target) return;
  const int Margin = VTree->DefaultItemHeight();
  if (Y < Margin) {
    TTreeNode* Before = Target->GetPrev();
    (Before ? Before : Target)->MakeVisible();
  }
  if (VTree->ClientHeight() - Y < Margin) {
    TTreeNode* After = Target->GetNext();
    (After ? After : Target)->MakeVisible();
  }
}

void TFormMain::VTreeDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState,
                              bool& Accept) {
  Accept = false;
  if (LumivexApp->Database->ReadOnly || !VLumivex->IsIdle()) return;
  TTreeNode* Target = VTree->GetNodeAt(X, Y);
  Accept = CanDrop(Sender, Source, Target);
  AutoScroll(Target, Y);
}

void TFormMain::VTreeDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
  if (LumivexApp->Database->ReadOnly || !VLumivex->IsIdle()) return;
  VLumivex->MainWindow->StoreCurrentArticle();
  TTreeNode* TargetItem = VTree->GetNodeAt(X, Y);
  if (!CanDrop(Sender, Source, TargetItem)) return;
  TNode* Dragged = NodeOf(VTree->Selected());
  TNode* OldParent = Dragged->Parent;
  TNode* Target = NodeOf(TargetItem);
  if (!Dragged->MoveInto(Target)) return;
  SetModified(true);
  // The old parent's rebuild deletes the moved subtree's items; until the
  // target's rebuild makes new ones, its nodes must not point at them.
  ForgetViewItems(Dragged);
  RebuildSubtreeView(OldParent);
  RebuildSubtreeView(Target);
  VLumivex->SelectNode(Dragged);
}
