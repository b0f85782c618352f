// The tree view bound to the node tree in the real main window: building,
// subtree rebuilds, selection and the editor, title editing, drag and drop,
// the result list, and the time a large document takes to show.

#include <chrono>
#include <cstdio>

#include "MainWindowTestSupport.h"
#include "model/classLVTextEncodingIDs.h"
#include "text/classTreeSearch.h"
#include "toolkit/ListViews.h"
#include "toolkit/TreeView.h"

namespace {

// Root; A (A1 (A1a), A2); B (B1).
const std::vector<TTestNode>& DeeperDocument() {
  // Each entry gives a depth, a title and an article text, read in order: a node sits under the
  // nearest earlier node one level shallower, so A1a at depth 3 goes under A1, and A2 at depth 2
  // goes back under A. The vector is static, so the returned reference stays valid for every test.
  static const std::vector<TTestNode> Nodes = {
      {0, "Root", "root"}, {1, "A", "a"}, {2, "A1", "a1"}, {3, "A1a", "a1a"},
      {2, "A2", "a2"},     {1, "B", "b"}, {2, "B1", "b1"},
  };
  return Nodes;
}

TTreeView& Tree() {
  return *FormMain->VTree;
}

TTreeNode* ItemOf(TNode* Node) {
  return Node->ViewNode;
}

// The middle of Item's row in the tree view's own coordinates (the row must
// be shown).
void RowPoint(TTreeNode* Item, int& X, int& Y) {
  // The background area gives the row's full-width rectangle in bin-window coordinates. Its
  // vertical middle, for example 20 + 24 / 2 = 32 for a row at y 20 and 24 high, is converted to
  // widget coordinates at a fixed x of 40. The path from PathOf is freed here, so the caller owns
  // it.
  GtkTreePath* Path = Tree().PathOf(Item);
  GdkRectangle Cell{};
  gtk_tree_view_get_background_area(Tree().View(), Path, nullptr, &Cell);
  gtk_tree_path_free(Path);
  gtk_tree_view_convert_bin_window_to_widget_coords(Tree().View(), 40, Cell.y + Cell.height / 2, &X,
                                                    &Y);
}

// Hovers over the target without dropping and returns whether the tree would accept the selected
// item there.
bool DragOver(TTreeNode* Target) {
  int X = 0, Y = 0;
  RowPoint(Target, X, Y);
  return DragSelectedTreeItem(Tree(), X, Y, false);
}

// Completes the drag with a drop; whether the tree accepted it is judged from the model
// afterwards.
void DropOn(TTreeNode* Target) {
  int X = 0, Y = 0;
  RowPoint(Target, X, Y);
  DragSelectedTreeItem(Tree(), X, Y, true);
}

// Every item carries a node whose item it is, in the model's order.
void ExpectViewMatchesModel(TNode* Root) {
  // Counting the model's nodes and comparing with the tree's item count catches stray items that
  // no node points to.
  int Items = 0;
  ForEachInSubtree(Root, [&](TNode* Node, uint32_t) {
    ++Items;
    ASSERT_NE(Node->ViewNode, nullptr) << Node->Title;
    EXPECT_EQ(Node->ViewNode->Data, Node);
    EXPECT_EQ(Node->ViewNode->Text(), Node->Title);
    // The root's item must have no parent item, matching its null Parent.
    TTreeNode* ParentItem = Node->ViewNode->Parent();
    EXPECT_EQ(ParentItem, Node->Parent ? Node->Parent->ViewNode : nullptr) << Node->Title;
  });
  EXPECT_EQ(Tree().Items().Count(), Items);
}

} // namespace

// Opens the seven-node document before each test and keeps pointers to its nodes; they are only
// used while that document is open, and tests that reopen look nodes up again with Child.
class BoundTreeTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Form().OpenDocument(MakeDocument("tree.znt", DeeperDocument()));
    A = Child(Root(), "A");
    A1 = Child(A, "A1");
    A2 = Child(A, "A2");
    B = Child(Root(), "B");
    B1 = Child(B, "B1");
  }
  TNode *A, *A1, *A2, *B, *B1;
};

TEST_F(BoundTreeTest, RebuildKeepsExpandedStatesAndSelection) {
  ItemOf(A)->Expand(false);
  ItemOf(A1)->Collapse(false);
  ItemOf(B)->Expand(false);
  // Expanding then collapsing B leaves B collapsed, the state the rebuild must reproduce.
  ItemOf(B)->Collapse(false); // B1 keeps no state; B is collapsed again
  Tree().SetSelected(ItemOf(A2));
  TypeIntoArticle(" typed");

  // C is added only to the model, so its item must come from the rebuild.
  Root()->AddChildWithArticle("C", "c");
  Form().RebuildSubtreeView(Root());

  ExpectViewMatchesModel(Root());
  EXPECT_TRUE(ItemOf(Root())->Expanded());
  EXPECT_TRUE(ItemOf(A)->Expanded());
  EXPECT_FALSE(ItemOf(A1)->Expanded());
  EXPECT_FALSE(ItemOf(B)->Expanded());
  EXPECT_EQ(Tree().Selected(), ItemOf(A2));
  EXPECT_EQ(Shown(), A2);
  // The typed text is stored with a trailing CRLF, while the editor shows it without one.
  EXPECT_EQ(A2->Article->GetText(), "a2 typed\r\n");
  EXPECT_EQ(Form().MemoArticle->Text(), "a2 typed");
  EXPECT_FALSE(VLumivex->RebuildingView);
}

// A1 stays expanded under a collapsed A; the rebuild must keep both the item's state and the
// node's Expanded flag.
TEST_F(BoundTreeTest, RebuildKeepsAHiddenExpandedItemExpanded) {
  ItemOf(A)->Expand(false);
  ItemOf(A1)->Expand(false);
  ItemOf(A)->Collapse(false);
  Form().RebuildSubtreeView(Root());
  EXPECT_FALSE(ItemOf(A)->Expanded());
  EXPECT_TRUE(ItemOf(A1)->Expanded());
  EXPECT_TRUE(A1->Expanded);
}

// Rebuilding from A keeps A's own item (only its text changes), rebuilds A's descendants, and
// leaves every item outside A untouched.
TEST_F(BoundTreeTest, RebuildReplacesOnlyTheItemsOfTheChangedSubtree) {
  TTreeNode* RootItem = ItemOf(Root());
  TTreeNode* AItem = ItemOf(A);
  TTreeNode* BItem = ItemOf(B);
  TTreeNode* B1Item = ItemOf(B1);
  A->Title = "A renamed";
  A1->AddChildWithArticle("A1b", "");
  Form().RebuildSubtreeView(A);

  ExpectViewMatchesModel(Root());
  EXPECT_EQ(ItemOf(Root()), RootItem);
  EXPECT_EQ(ItemOf(A), AItem);
  EXPECT_EQ(AItem->Text(), "A renamed");
  EXPECT_EQ(ItemOf(B), BItem);
  EXPECT_EQ(ItemOf(B1), B1Item);
  EXPECT_EQ(Tree().Selected(), RootItem);
}

TEST_F(BoundTreeTest, SelectingStoresTheEditedArticleAndShowsTheNext) {
  TypeIntoArticle("+");
  Tree().SetSelected(ItemOf(B));
  EXPECT_EQ(Root()->Article->GetText(), "root+\r\n");
  EXPECT_EQ(Form().MemoArticle->Text(), "b");
  EXPECT_EQ(Shown(), B);
  EXPECT_TRUE(Modified());
}

// Moving focus to the tree stores the editor's text and clears the window's modified flag.
TEST_F(BoundTreeTest, LeavingTheEditorStoresItsText) {
  TypeIntoArticle("+");
  EXPECT_TRUE(VLumivex->MainWindow->Modified);
  Form().FocusTree();
  EXPECT_EQ(Root()->Article->GetText(), "root+\r\n");
  EXPECT_FALSE(VLumivex->MainWindow->Modified);
}

// Committing the unchanged title must leave both the document and the title's encoding untouched.
// A non-ASCII title then switches the encoding to UTF-8.
TEST_F(BoundTreeTest, TitleEditsChangeTheDocumentOnlyWhenTheTextChanged) {
  A->TitleEncoding = 0;
  ASSERT_TRUE(EditTreeTitle(Tree(), ItemOf(A), "A"));
  EXPECT_FALSE(Modified());
  EXPECT_EQ(A->TitleEncoding, 0);

  ASSERT_TRUE(EditTreeTitle(Tree(), ItemOf(A), "Änderung"));
  EXPECT_TRUE(Modified());
  EXPECT_EQ(A->Title, "Änderung");
  EXPECT_EQ(A->TitleEncoding, TLVTextEncodingIDs::UTF8ID);
}

TEST_F(BoundTreeTest, TitleShownWithReplacementCharactersIsNotRewritten) {
  A->Title = "caf\xE9"; // Latin-1 bytes, shown as U+FFFD
  // Committing exactly the text GTK displays must not overwrite the stored bytes with the
  // replacement characters.
  ASSERT_TRUE(EditTreeTitle(Tree(), ItemOf(A), ToGtkText(A->Title)));
  EXPECT_EQ(A->Title, "caf\xE9");
  EXPECT_FALSE(Modified());
}

// A1 may not go onto its own parent or onto itself, but may go onto B or onto the root, its
// grandparent.
TEST_F(BoundTreeTest, DragOntoParentOrItselfIsRefused) {
  ItemOf(A)->Expand(false);
  Tree().SetSelected(ItemOf(A1));
  EXPECT_FALSE(DragOver(ItemOf(A)));
  EXPECT_FALSE(DragOver(ItemOf(A1)));
  EXPECT_TRUE(DragOver(ItemOf(B)));
  EXPECT_TRUE(DragOver(ItemOf(Root())));
}

// Hovering over a descendant is accepted, but the drop itself must leave the tree and the modified
// state as they were.
TEST_F(BoundTreeTest, DropOntoOwnDescendantChangesNothing) {
  ItemOf(A)->Expand(false);
  Tree().SetSelected(ItemOf(A));
  EXPECT_TRUE(DragOver(ItemOf(A1)));
  DropOn(ItemOf(A1));
  EXPECT_EQ(A->Parent, Root());
  EXPECT_EQ(A1->Parent, A);
  EXPECT_FALSE(Modified());
  ExpectViewMatchesModel(Root());
}

// B starts collapsed; the drop expands it, and A ends up after B1.
TEST_F(BoundTreeTest, DropOnACollapsedSiblingMovesTheNodeInAsItsLastChild) {
  Tree().SetSelected(ItemOf(A));
  DropOn(ItemOf(B));
  EXPECT_EQ(A->Parent, B);
  EXPECT_EQ(B->GetLastChild(), A);
  EXPECT_TRUE(Modified());
  ExpectViewMatchesModel(Root());
  EXPECT_TRUE(ItemOf(B)->Expanded());
  EXPECT_EQ(Tree().Selected(), ItemOf(A));
  EXPECT_EQ(Shown(), A);
  EXPECT_EQ(Form().MemoArticle->Text(), "a");
}

// A1 moves with its subtree, its unsaved article text and its expanded state.
TEST_F(BoundTreeTest, DropIntoAnotherBranchLeavesNoItemBehind) {
  ItemOf(A)->Expand(false);
  ItemOf(A1)->Expand(false);
  Tree().SetSelected(ItemOf(A1));
  TypeIntoArticle("!");
  DropOn(ItemOf(B));
  EXPECT_EQ(A1->Parent, B);
  EXPECT_EQ(A1->Article->GetText(), "a1!\r\n");
  ExpectViewMatchesModel(Root());
  EXPECT_TRUE(ItemOf(A1)->Expanded());
  EXPECT_EQ(Tree().Selected(), ItemOf(A1));
}

TEST_F(BoundTreeTest, ReadOnlyOrBusyViewsTakeNoDragAndNoTitleEdit) {
  ItemOf(A)->Expand(false);
  Tree().SetSelected(ItemOf(A1));
  // While a tree operation is flagged, drags and title edits are refused. The flag is cleared
  // again before the read-only part of the test.
  VLumivex->TreeOperation = true;
  EXPECT_FALSE(DragOver(ItemOf(B)));
  EXPECT_FALSE(EditTreeTitle(Tree(), ItemOf(A1), "A1 new"));
  EXPECT_EQ(A1->Title, "A1");
  DropOn(ItemOf(B));
  EXPECT_EQ(A1->Parent, A);
  VLumivex->TreeOperation = false;

  Form().CloseDocument();
  const std::string File = MakeDocument("readonly.znt", DeeperDocument());
  chmod(File.c_str(), 0444);
  // OK answers the message shown when the read-only file is opened.
  AnswerNextModal("OK");
  Form().OpenDocument(File);
  TNode* ReadOnlyA = Child(Root(), "A");
  ItemOf(ReadOnlyA)->Expand(false);
  Tree().SetSelected(ItemOf(Child(ReadOnlyA, "A1")));
  EXPECT_FALSE(DragOver(ItemOf(Child(Root(), "B"))));
  EXPECT_FALSE(Tree().StartEditing(ItemOf(ReadOnlyA)));
}

TEST_F(BoundTreeTest, DraggingNearTheEdgesShowsTheNeighbouringItems) {
  Form().CloseDocument();
  std::vector<TTestNode> Nodes = {{0, "Root", ""}};
  // 60 top-level items, each with one child, make the view taller than the window so that it
  // scrolls.
  for (int I = 0; I < 60; ++I) {
    Nodes.push_back({1, "C" + std::to_string(I), ""});
    Nodes.push_back({2, "D" + std::to_string(I), ""});
  }
  Form().OpenDocument(MakeDocument("long.znt", Nodes));
  PumpEvents();
  Tree().SetSelected(ItemOf(Child(Root(), "C0")));
  const int ItemHeight = Tree().DefaultItemHeight();

  // C10 at the top of the view: the item before it (D9, under C9) comes into view.
  GtkTreePath* Path = Tree().PathOf(ItemOf(Child(Root(), "C10")));
  // A row alignment of 0 puts C10 at the top of the view.
  gtk_tree_view_scroll_to_cell(Tree().View(), Path, nullptr, TRUE, 0, 0);
  gtk_tree_path_free(Path);
  PumpEvents();
  // Hovering half a row below the top edge expands C9, so that its child D9, the row above C10,
  // comes into view.
  DragSelectedTreeItem(Tree(), 40, ItemHeight / 2, false);
  EXPECT_TRUE(ItemOf(Child(Root(), "C9"))->Expanded());

  // At the bottom edge: the item after the target, its first child.
  PumpEvents();
  // Half a row above the bottom edge; the item there must have children, since expanding it is
  // what the test checks.
  const int Bottom = Tree().ClientHeight() - ItemHeight / 2;
  TTreeNode* Target = Tree().GetNodeAt(40, Bottom);
  ASSERT_NE(Target, nullptr);
  ASSERT_TRUE(Target->HasChildren());
  DragSelectedTreeItem(Tree(), 40, Bottom, false);
  EXPECT_TRUE(Target->Expanded());
}

TEST_F(BoundTreeTest, DoubleClickOnAResultSelectsItsNode) {
  LumivexApp->TreeSearch->Results->Clear();
  TTreeSearchResult* Result = LumivexApp->TreeSearch->Results->Add(B1);
  TListItem* Row = Form().ListViewAccessoryPane->Add();
  Row->Data = Result;
  Form().ListViewAccessoryPane->Show();
  // Row -1 is off every row, so the selection stays on the root.
  ASSERT_TRUE(DoubleClickRow(*Form().ListViewAccessoryPane, -1));
  EXPECT_EQ(Tree().Selected(), ItemOf(Root()));

  ASSERT_TRUE(DoubleClickRow(*Form().ListViewAccessoryPane, 0));
  EXPECT_EQ(Tree().Selected(), ItemOf(B1));
  EXPECT_TRUE(ItemOf(B)->Expanded());
  EXPECT_EQ(Shown(), B1);
}

TEST_F(MainWindowTest, AHundredThousandNodesShow) {
  std::vector<TTestNode> Nodes = {{0, "Root", "root"}};
  Nodes.reserve(100'000);
  // Each chapter is followed by up to 99 notes whose depths cycle 2, 3, 4 (J % 3), so the last
  // chapter is cut short to reach exactly 100,000 nodes.
  for (int I = 0; Nodes.size() < 100'000; ++I) {
    Nodes.push_back({1, "Chapter " + std::to_string(I), "text"});
    for (int J = 0; J < 99 && Nodes.size() < 100'000; ++J)
      Nodes.push_back({2 + J % 3, "Note " + std::to_string(J), "line one\nline two"});
  }
  const std::string File = MakeDocument("large.znt", Nodes);

  // The timing covers opening and the event pumping that shows the document. It is only printed,
  // never asserted.
  const auto Start = std::chrono::steady_clock::now();
  Form().OpenDocument(File);
  PumpEvents();
  const double Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  std::printf("Opening 100,000 nodes took %.3f s\n", Seconds);

  // One item per node shows that all 100,000 items are created when the document opens.
  EXPECT_EQ(Form().VTree->Items().Count(), 100'000);
  EXPECT_EQ(Form().VTree->Selected(), Root()->ViewNode);
  const auto CloseStart = std::chrono::steady_clock::now();
  Form().CloseDocument();
  std::printf("Closing took %.3f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - CloseStart).count());
}
