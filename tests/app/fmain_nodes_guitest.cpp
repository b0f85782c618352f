// The node commands in the real main window: insert, delete, moves, sorts,
// expand and collapse, navigation, the clipboards, statistics, the read-only
// refusal, and the menus that carry them.

#include <glib.h>

#include <algorithm>

#include "MainWindowTestSupport.h"
#include "model/DocumentTestSupport.h"
#include "model/classTreeClipboard.h"
#include "support/SlowClipboardOwner.h"
#include "text/classTreeSearch.h"
#include "toolkit/ActnList.h"
#include "toolkit/Clipbrd.h"
#include "toolkit/ListViews.h"
#include "toolkit/Menus.h"
#include "toolkit/ToolBar.h"
#include "toolkit/TreeView.h"

namespace {

// Root; A (A1, A2, A3); B (B1); C.
const std::vector<TTestNode>& NodeDocument() {
  // The vector is built on the first call and the same one is returned after that. Each entry
  // gives a depth, a title and an article text, and an entry one level deeper than the one before
  // it becomes a child of that earlier entry. That is how A1 to A3 land under A.
  static const std::vector<TTestNode> Nodes = {
      {0, "Root", "root"}, {1, "A", "a"}, {2, "A1", "a1"}, {2, "A2", "a2"},
      {2, "A3", "a3"},     {1, "B", "b"}, {2, "B1", "b1"}, {1, "C", "c"},
  };
  return Nodes;
}

// The titles of Parent's children, comma separated.
std::string Children(const TNode* Parent) {
  std::string Text;
  // The loop walks FirstChild and then NextSibling. A node without children gives an empty string.
  // The comma is added only before the second and later titles, so A gives "A1,A2,A3".
  for (const TNode* Node = Parent->FirstChild; Node; Node = Node->NextSibling)
    Text += (Text.empty() ? "" : ",") + Node->Title;
  return Text;
}

// The titles of Item's child items, comma separated.
std::string ChildItems(const TTreeNode* Item) {
  std::string Text;
  // This builds the same comma-separated form as Children, but from the view's items. Comparing
  // the two strings checks both which items exist and their order.
  for (const TTreeNode* Child = Item->GetFirstChild(); Child; Child = Child->GetNextSibling())
    Text += (Text.empty() ? "" : ",") + Child->Text();
  return Text;
}

// Every node has an item carrying it, under its parent's item, in order.
void ExpectViewMatchesModel(TNode* Top) {
  // The visit covers Top and everything below it. An ASSERT inside the lambda returns only from
  // that one call, so a node without an item is reported and the remaining nodes are still
  // checked.
  ForEachInSubtree(Top, [](TNode* Node, uint32_t) {
    ASSERT_NE(Node->ViewNode, nullptr) << Node->Title;
    EXPECT_EQ(Node->ViewNode->Data, Node);
    EXPECT_EQ(Node->ViewNode->Text(), Node->Title);
    // A missing, extra or misplaced child item shows up here, tagged with the parent's title.
    EXPECT_EQ(ChildItems(Node->ViewNode), Children(Node)) << Node->Title;
  });
}

} // namespace

// Each case starts with the document of NodeDocument open in the main window. The fields A, B and
// C point at that document's top-level nodes.
class NodeCommandsTest : public MainWindowTest {
protected:
  void SetUp() override {
    // The base set-up runs first, then the environment is set, then the document is opened. This
    // means the temporary-folder variables are already in place before any command in the case
    // touches the tree clipboard.
    MainWindowTest::SetUp();
    // The tree clipboard lives in the temporary folder: the test's own.
    for (const char* Name : {"TEMP", "TMP", "TMPDIR"})
      g_setenv(Name, Folder.c_str(), TRUE);
    // This is the same document each reopening case builds again. Tests that change the tree
    // reopen it, so the next case starts from A,B,C once more.
    Open(MakeDocument("nodes.znt", NodeDocument()));
  }

  // Opens File, dropping the changes of the previous case without asking.
  void Open(const std::string& File) {
    // Without clearing the flag, opening a new document while the last one has changes could bring
    // up a save question that no case answers.
    Form().SetModified(false);
    Form().OpenDocument(File);
    PumpEvents();
    // A, B and C are looked up again after every open. Nodes of the previously open document are
    // not part of the new tree.
    A = Child(Root(), "A");
    B = Child(Root(), "B");
    C = Child(Root(), "C");
  }

  static void Select(TNode* Node) {
    // The event pump after selecting lets the window's selection handlers run, so checks made
    // right after Select see the article and state of the new node.
    VLumivex->SelectNode(Node);
    PumpEvents();
  }
  static TNode* Selected() { return VLumivex->GetSelectedNode(); }
  // The action of the Expand or Collapse menu's "Subtree (One Level)".
  static TAction* OneLevelAction(const std::string& Verb) {
    // The action name is built from the verb. For example, "Collapse" gives
    // "ActionCollapseSubtreeOneLevel".
    return Form().ActionListMain->FindAction("Action" + Verb + "SubtreeOneLevel");
  }

  // Runs Command expecting one error box; returns its text.
  static std::string ErrorOf(const std::function<void()>& Command) {
    // Clearing the records first makes the size check count only the boxes this command opens. The
    // OK answer is queued before the command runs, so the box closes and Run returns.
    ClearModalRecords();
    AnswerNextModal("OK");
    Run(Command);
    PumpEvents();
    // This is an EXPECT rather than an ASSERT, so the text is still returned for the caller's own
    // comparison.
    EXPECT_EQ(ModalRecords().size(), 1u);
    return LastModal().Text;
  }

  // Runs Command with the selection taken away (the view selects again when
  // it sees no selection, so its change handler is held off meanwhile).
  static void WithoutSelection(const std::function<void()>& Command) {
    TTreeView& Tree = *FormMain->VTree;
    // The handler is kept so it can be put back once Command has run. That restores the window's
    // normal reaction to selection changes.
    auto Handler = Tree.OnChange;
    Tree.OnChange = nullptr;
    Tree.SetSelected(nullptr);
    Command();
    Tree.OnChange = Handler;
  }

  TNode* A = nullptr;
  TNode* B = nullptr;
  TNode* C = nullptr;
};

// ---- Inserting ------------------------------------------------------------------------

TEST_F(NodeCommandsTest, InsertSelectsTheNewNodeAndOpensItsTitleForEditing) {
  // Command points to the insert method under test. Children is the comma-separated list expected
  // under Parent after the insert.
  struct TCase {
    const char* Name;
    void (TFormMain::*Command)();
    const char* Parent;
    const char* Children;
  } Cases[] = {
      {"child", &TFormMain::InsertChildNode, "A", "A1,A2,A3,(New node)"},
      {"after", &TFormMain::InsertNodeAfter, "Root", "A,(New node),B,C"},
      {"before", &TFormMain::InsertNodeBefore, "Root", "(New node),A,B,C"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A fresh document is opened for each case because the previous case left an extra node in the
    // tree.
    Open(MakeDocument("nodes.znt", NodeDocument()));
    Select(A);
    // A starts out collapsed, so the check further down shows that inserting opened the parent to
    // reveal the new node.
    ASSERT_FALSE(A->ViewNode->Expanded());
    ASSERT_FALSE(Modified());
    (Form().*Case.Command)();
    PumpEvents();
    TNode* New = Selected();
    ASSERT_NE(New, A);
    EXPECT_EQ(New->Title, "(New node)");
    EXPECT_EQ(Shown(), New);
    EXPECT_EQ(Form().MemoArticle->Text(), "");
    ASSERT_NE(New->Article, nullptr);
    EXPECT_TRUE(Form().VTree->IsEditing());
    EXPECT_TRUE(Modified());
    EXPECT_EQ(StatusText(), "Changes are not saved");
    EXPECT_FALSE(VLumivex->TreeOperation);
    // Only the child case has A as its parent. The after and before cases add a sibling of A,
    // whose parent is the root.
    TNode* Parent = Case.Parent == std::string("A") ? A : Root();
    EXPECT_EQ(Children(Parent), Case.Children);
    EXPECT_TRUE(Parent->ViewNode->Expanded());
    ExpectViewMatchesModel(Root());
    // Dropping the edit ends it without storing any text. The title must therefore still be the
    // default one afterwards.
    Form().VTree->EndEditing(TEditEnd::Drop);
    PumpEvents();
    EXPECT_EQ(New->Title, "(New node)");
  }
}

TEST_F(NodeCommandsTest, AcceptingTheTitleEditAfterAnInsertStoresTheTypedTitle) {
  Select(B);
  Form().InsertChildNode();
  PumpEvents();
  TNode* New = Selected();
  // The insert left the title editor open, so the typed text goes into it, and Return accepts it.
  ASSERT_TRUE(TypeText("Plans"));
  ASSERT_TRUE(SendKey(VK_RETURN));
  PumpEvents();
  EXPECT_EQ(New->Title, "Plans");
  EXPECT_EQ(New->ViewNode->Text(), "Plans");
}

TEST_F(NodeCommandsTest, InsertingASiblingOfTheRootDoesNothing) {
  // The root has no parent, so neither sibling insert has anywhere to put a node. Each command
  // must leave the selection, the tree, the modified flag and the editor untouched.
  for (auto Command : {&TFormMain::InsertNodeAfter, &TFormMain::InsertNodeBefore}) {
    Select(Root());
    (Form().*Command)();
    PumpEvents();
    EXPECT_EQ(Selected(), Root());
    EXPECT_EQ(Root()->NextSibling, nullptr);
    EXPECT_FALSE(Modified());
    EXPECT_FALSE(Form().VTree->IsEditing());
  }
}

TEST_F(NodeCommandsTest, NodeCommandsWaitForIdleViews) {
  Select(A);
  // Setting the flag makes the views count as busy. Each command below must then return without
  // doing anything, including the navigation, which would otherwise move the selection away from
  // A.
  VLumivex->TreeOperation = true;
  Form().InsertChildNode();
  Form().DeleteNode();
  Form().MoveNodeDown();
  Form().SortSubtreeOneLevel();
  Form().ActionNavigateDown->Execute();
  // The flag is cleared before the checks so that the fixture's later work is not held off.
  VLumivex->TreeOperation = false;
  EXPECT_EQ(Children(Root()), "A,B,C");
  EXPECT_EQ(Selected(), A);
  EXPECT_FALSE(Modified());
}

// ---- Read-only documents and missing selection -----------------------------------------

TEST_F(NodeCommandsTest, ChangingAReadOnlyDocumentIsRefused) {
  const std::string File = MakeDocument("readonly.znt", NodeDocument());
  // Mode 0444 leaves the file readable but not writable, so opening it gives a read-only document
  // and a notice box.
  g_chmod(File.c_str(), 0444);
  AnswerNextModal("OK"); // the read-only notice
  Open(File);
  ASSERT_TRUE(Database().ReadOnly);
  Select(A);
  // Each of these nine commands would change the document. Each must instead show exactly one box
  // with the refusal text and leave the busy flag cleared.
  for (auto Command :
       {&TFormMain::InsertChildNode, &TFormMain::InsertNodeAfter, &TFormMain::InsertNodeBefore,
        &TFormMain::DeleteNode, &TFormMain::MoveNodeDown, &TFormMain::MoveNodeRight,
        &TFormMain::SortSubtreeOneLevel, &TFormMain::SortSubtreeAllLevels,
        &TFormMain::EditNodeTitle}) {
    EXPECT_EQ(ErrorOf([Command] { (Form().*Command)(); }),
              "Action cancelled: the database is readonly");
    EXPECT_FALSE(VLumivex->TreeOperation);
  }
  // After all the refusals, the tree is still exactly as it was loaded.
  EXPECT_EQ(Children(Root()), "A,B,C");
  EXPECT_EQ(Children(A), "A1,A2,A3");
  EXPECT_FALSE(Modified());
  EXPECT_FALSE(Form().VTree->IsEditing());
}

TEST_F(NodeCommandsTest, CommandsWithoutASelectedNode) {
  Select(A);
  // Without a copied subtree, the paste would stop earlier and report an empty tree clipboard
  // instead, as the clipboard test shows.
  Form().ActionCopySubtree->Execute(); // so that the paste gets as far as the selection
  WithoutSelection([] {
    // The copy and paste actions complain about the missing selection. TAction* TFormMain::* is a
    // pointer to a data member, so each one is read from the form here.
    for (TAction* TFormMain::*Action :
         {&TFormMain::ActionCopySubtree, &TFormMain::ActionPasteSubtree})
      EXPECT_EQ(ErrorOf([Action] { (Form().*Action)->Execute(); }), "Please first select a node");
    // From here on, no command may show any box when nothing is selected. The records are cleared
    // so that only these calls count.
    ClearModalRecords();
    Form().InsertChildNode();
    Form().DeleteNode();
    Form().MoveNodeUp();
    Form().SortSubtreeAllLevels();
    Form().ExpandSubtreeAllLevels();
    Form().ActionNavigateDown->Execute();
    Form().ActionSubtreeStatistics->Execute();
    Form().ActionPasteNodeTitleFromClipboard->Execute();
    EXPECT_TRUE(ModalRecords().empty());
  });
  EXPECT_FALSE(Modified());
}

// ---- Deleting -------------------------------------------------------------------------

TEST_F(NodeCommandsTest, DeleteSelectsTheNextSiblingElseThePreviousElseTheParent) {
  // Each case gives the node to delete, the title expected to be selected afterwards, and the
  // exact question text. A2 has a next sibling (A3). A3 has only a previous one (A2). B1 has
  // neither, so its parent B is selected. A has children, which changes the question to "subtree"
  // and moves the selection to B.
  struct TCase {
    const char* Path;
    const char* Replacement;
    const char* Question;
  } Cases[] = {
      {"/Root/A/A2", "A3", "Delete node: \r\"A2\" ?"},
      {"/Root/A/A3", "A2", "Delete node: \r\"A3\" ?"},
      {"/Root/B/B1", "B", "Delete node: \r\"B1\" ?"},
      {"/Root/A", "B", "Delete subtree: \r\"A\" ?"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Path);
    Open(MakeDocument("nodes.znt", NodeDocument()));
    TNode* Node = Database().Tree->FindNodeByPath(Case.Path);
    ASSERT_NE(Node, nullptr);
    // The title and parent are taken before the delete, so the check afterwards needs nothing from
    // the deleted node itself.
    const std::string Title = Node->Title;
    TNode* Parent = Node->Parent;
    Select(Node);
    ClearModalRecords();
    AnswerNextModal("Yes");
    Form().DeleteNode();
    PumpEvents();
    ASSERT_EQ(ModalRecords().size(), 1u);
    EXPECT_EQ(LastModal().Text, Case.Question);
    EXPECT_EQ(Selected()->Title, Case.Replacement);
    EXPECT_EQ(Shown(), Selected());
    // A failed lookup by the old title under the old parent shows that the node is gone from the
    // model.
    EXPECT_EQ(Parent->FindChildByTitle(Title), nullptr);
    EXPECT_TRUE(Modified());
    EXPECT_FALSE(VLumivex->TreeOperation);
    ExpectViewMatchesModel(Root());
  }
}

TEST_F(NodeCommandsTest, AnsweringNoOrDeletingTheRootChangesNothing) {
  Select(A);
  // With "No", the tree and the selection stay as they were.
  AnswerNextModal("No");
  Form().DeleteNode();
  PumpEvents();
  EXPECT_EQ(Children(Root()), "A,B,C");
  EXPECT_EQ(Selected(), A);

  ClearModalRecords();
  // Deleting the root is refused before any question is asked, so no box is recorded at all.
  Select(Root());
  Form().DeleteNode();
  PumpEvents();
  EXPECT_TRUE(ModalRecords().empty());
  EXPECT_EQ(Children(Root()), "A,B,C");
  EXPECT_FALSE(Modified());
}

TEST_F(NodeCommandsTest, DeletingTheLastChildLeavesTheRootAlone) {
  // The root has an empty article, so once its only child is gone the article pane must be empty
  // too.
  Open(MakeDocument("one.znt", {{0, "Root", ""}, {1, "Only", "only"}}));
  Select(Child(Root(), "Only"));
  AnswerNextModal("Yes");
  Form().DeleteNode();
  PumpEvents();
  EXPECT_EQ(Root()->FirstChild, nullptr);
  EXPECT_EQ(Selected(), Root());
  // Only the root's item remains in the view after the delete.
  EXPECT_EQ(Form().VTree->Items().Count(), 1);
  EXPECT_EQ(Form().MemoArticle->Text(), "");
}

TEST_F(NodeCommandsTest, TextTypedForTheDeletedNodeGoesIntoItsUnreachableArticle) {
  TNode* B1 = Child(B, "B1");
  Select(B1);
  // The article is taken before the delete so its stored text can be read afterwards.
  TArticle* Article = B1->Article;
  TypeIntoArticle(" typed");
  AnswerNextModal("Yes");
  Form().DeleteNode();
  PumpEvents();
  EXPECT_EQ(Selected(), B);
  EXPECT_EQ(Form().MemoArticle->Text(), "b");
  // The text typed into the pane was stored into the deleted node's own article, with a line end
  // added, and not into B's. The pane now shows B's "b".
  EXPECT_EQ(Article->GetText(), "b1 typed\r\n");
}

TEST_F(NodeCommandsTest, DeleteEmptiesTheSearchResultsAndClosesTheArticleWindowsOfTheSubtree) {
  TTreeSearch& Search = *LumivexApp->TreeSearch;
  // Searching the whole tree for "a" matches nodes of A's subtree, so the results hold entries
  // that the delete must remove.
  Search.SetSearchText("a");
  Search.Search(Root());
  ASSERT_GT(Search.Results->Count(), 0);
  // A row in the accessory pane is made to point at the first result. This lets the test check
  // that the delete clears the pane as well as the result list.
  TListItem* Row = Form().ListViewAccessoryPane->Add();
  Row->Data = Search.Results->GetItem(0);
  // An article window showing a node of the deleted subtree.
  Select(Child(A, "A2"));
  // The article window opened for A2 lies inside the subtree about to be deleted, so the delete
  // must close it.
  VLumivex->OpenNodeInNewWindow();
  PumpEvents();
  ASSERT_EQ(VLumivex->WindowList->Count(), 1);

  Select(A);
  AnswerNextModal("Yes");
  Form().DeleteNode();
  PumpEvents();
  EXPECT_EQ(Search.Results->Count(), 0);
  EXPECT_EQ(Form().ListViewAccessoryPane->Count(), 0);
  EXPECT_EQ(VLumivex->WindowList->Count(), 0);
  Form().ListViewAccessoryPane->Show();
  // A double-click at row -1, where there is no row, must leave the selection on B.
  EXPECT_TRUE(DoubleClickRow(*Form().ListViewAccessoryPane, -1));
  EXPECT_EQ(Selected(), B);
}

// ---- Moving ---------------------------------------------------------------------------

TEST_F(NodeCommandsTest, MovesChangeOnlyTheTreeAroundTheNodeAndKeepItSelected) {
  // up swaps A2 with A1. down swaps A1 with A2, giving the same order. left makes A2 the root's
  // child right after A. right makes B the last child of its previous sibling A.
  struct TCase {
    const char* Name;
    void (TFormMain::*Command)();
    const char* Node;   // path below /Root/
    const char* Parent; // path of the parent after the move ("" for the root)
    const char* Children;
  } Cases[] = {
      {"up", &TFormMain::MoveNodeUp, "A/A2", "A", "A2,A1,A3"},
      {"down", &TFormMain::MoveNodeDown, "A/A1", "A", "A2,A1,A3"},
      {"left", &TFormMain::MoveNodeLeft, "A/A2", "", "A,A2,B,C"},
      {"right", &TFormMain::MoveNodeRight, "B", "A", "A1,A2,A3,B"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Open(MakeDocument("nodes.znt", NodeDocument()));
    TNode* Node = Database().Tree->FindNodeByPath(std::string("/Root/") + Case.Node);
    ASSERT_NE(Node, nullptr);
    Select(Node);
    (Form().*Case.Command)();
    PumpEvents();
    TNode* Parent = Database().Tree->FindNodeByPath(std::string("/Root/") + Case.Parent);
    // An empty Parent means the root, which is taken directly instead of being looked up by path.
    if (!*Case.Parent) Parent = Root();
    ASSERT_NE(Parent, nullptr);
    EXPECT_EQ(Children(Parent), Case.Children);
    EXPECT_EQ(Selected(), Node);
    EXPECT_TRUE(Modified());
    // The level follows the new parent. For example, A2 moved left goes from level 2 to level 1,
    // one below the root's 0.
    EXPECT_EQ(Node->Level, Parent->Level + 1);
    ExpectViewMatchesModel(Root());
  }
}

TEST_F(NodeCommandsTest, MovesAtTheEdgesDoNothing) {
  // Each move here has nowhere to go. The cases are: up from a first child, down from a last
  // child, right with no previous sibling, left from a child of the root, the root itself, and the
  // last child of A moving down.
  struct TCase {
    void (TFormMain::*Command)();
    const char* Node;
  } Cases[] = {
      {&TFormMain::MoveNodeUp, "/Root/A"},       {&TFormMain::MoveNodeDown, "/Root/C"},
      {&TFormMain::MoveNodeRight, "/Root/A"},    {&TFormMain::MoveNodeLeft, "/Root/B"},
      {&TFormMain::MoveNodeLeft, "/Root"},       {&TFormMain::MoveNodeUp, "/Root"},
      {&TFormMain::MoveNodeRight, "/Root/A/A1"}, {&TFormMain::MoveNodeDown, "/Root/A/A3"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Node);
    TNode* Node = Database().Tree->FindNodeByPath(Case.Node);
    Select(Node);
    // The item is kept so the check can show that a refused move did not rebuild it.
    TTreeNode* Item = Node->ViewNode;
    (Form().*Case.Command)();
    PumpEvents();
    EXPECT_EQ(Children(Root()), "A,B,C");
    EXPECT_EQ(Children(A), "A1,A2,A3");
    EXPECT_EQ(Node->ViewNode, Item); // not rebuilt
    EXPECT_FALSE(Modified());
  }
}

TEST_F(NodeCommandsTest, MovesDoNothingWhileTheTreeIsHidden) {
  Select(B);
  // Showing only the article hides the tree. A move is then refused, so the user cannot change
  // nodes they cannot see.
  Form().ActionShowArticle->Execute();
  PumpEvents();
  ASSERT_FALSE(Form().VTree->Visible());
  Form().MoveNodeUp();
  EXPECT_EQ(Children(Root()), "A,B,C");
  EXPECT_FALSE(Modified());
}

TEST_F(NodeCommandsTest, AMoveRebuildsOnlyTheChangedSubtree) {
  // Items of B's subtree are captured before moving A3 inside A. If the pointers still match
  // afterwards, B's items were not rebuilt.
  TTreeNode* BItem = B->ViewNode;
  TTreeNode* B1Item = Child(B, "B1")->ViewNode;
  Select(Child(A, "A3"));
  Form().MoveNodeUp();
  PumpEvents();
  EXPECT_EQ(Children(A), "A1,A3,A2");
  EXPECT_EQ(B->ViewNode, BItem);
  EXPECT_EQ(Child(B, "B1")->ViewNode, B1Item);
}

// ---- Only the touched items change --------------------------------------------------

// Whether the view itself shows Node's row expanded.
bool RowExpanded(TNode* Node) {
  // This asks the GTK view itself, which is separate from the item's own Expanded flag. The path
  // returned by PathOf is freed here after use.
  GtkTreePath* Path = FormMain->VTree->PathOf(Node->ViewNode);
  const bool Expanded = gtk_tree_view_row_expanded(FormMain->VTree->View(), Path);
  gtk_tree_path_free(Path);
  return Expanded;
}

TEST_F(NodeCommandsTest, StructuralCommandsKeepTheOtherItemsAndTheirExpandedStates) {
  struct TCase {
    const char* Name;
    const char* Selected;
    TAction* TFormMain::*Action;
    // The document below is not in sorted order (C, A, B, with A2 before A1), so both sorts have
    // something to change. The paste inserts a copy of C as the root's last child.
    const char* RootChildren; // afterwards
  } Cases[] = {
      {"insert child", "/Root", &TFormMain::ActionInsertChildNode, "C,A,B,(New node)"},
      {"insert before", "/Root/A", &TFormMain::ActionInsertNodeBefore, "C,(New node),A,B"},
      {"insert after", "/Root/A", &TFormMain::ActionInsertNodeAfter, "C,A,(New node),B"},
      {"delete", "/Root/B", &TFormMain::ActionDeleteNode, "C,A"},
      {"move up", "/Root/A", &TFormMain::ActionNodeMoveUp, "A,C,B"},
      {"move down", "/Root/A", &TFormMain::ActionNodeMoveDown, "C,B,A"},
      {"move right", "/Root/B", &TFormMain::ActionNodeMoveRight, "C,A"},
      {"move left", "/Root/A/A1", &TFormMain::ActionNodeMoveLeft, "C,A,A1,B"},
      {"sort one level", "/Root", &TFormMain::ActionSubtreeSortOneLevel, "A,B,C"},
      {"sort all levels", "/Root", &TFormMain::ActionSubtreeSortAllLevels, "A,B,C"},
      {"paste", "/Root", &TFormMain::ActionPasteSubtree, "C,A,B,C"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Open(MakeDocument("order.znt", {{0, "Root", ""},
                                    {1, "C", ""},
                                    {2, "C1", ""},
                                    {1, "A", ""},
                                    {2, "A2", ""},
                                    {2, "A1", ""},
                                    {1, "B", ""},
                                    {2, "B1", ""}}));
    TNode* C = Child(Root(), "C");
    TNode* A2 = Child(A, "A2");
    TNode* C1 = Child(C, "C1");
    // A and C are expanded and B is left collapsed. Each command must keep those row states and
    // the existing items of A2 and C1.
    A->ViewNode->SetExpanded(true);
    C->ViewNode->SetExpanded(true);
    // The paste case first copies C, so the tree clipboard has a subtree for the paste to use.
    if (Case.Action == &TFormMain::ActionPasteSubtree) {
      Select(C);
      Form().ActionCopySubtree->Execute();
    }
    TTreeNode* A2Item = A2->ViewNode;
    TTreeNode* C1Item = C1->ViewNode;
    TNode* Node = Database().Tree->FindNodeByPath(Case.Selected);
    Select(Node);
    if (Case.Action == &TFormMain::ActionDeleteNode) AnswerNextModal("Yes");
    // Execute must report the action as handled. The edit is dropped in every case because the
    // insert cases leave the title editor open.
    EXPECT_TRUE((Form().*Case.Action)->Execute());
    Form().VTree->EndEditing(TEditEnd::Drop);
    PumpEvents();
    EXPECT_EQ(Children(Root()), Case.RootChildren);
    ExpectViewMatchesModel(Root());
    EXPECT_EQ(A2->ViewNode, A2Item);
    EXPECT_EQ(C1->ViewNode, C1Item);
    EXPECT_TRUE(RowExpanded(A));
    EXPECT_TRUE(RowExpanded(C));
    // B no longer exists after the delete case, so its item is checked only in the other cases.
    if (Case.Action != &TFormMain::ActionDeleteNode) {
      EXPECT_FALSE(B->ViewNode->Expanded());
      EXPECT_FALSE(RowExpanded(B));
    }
    // Moving B right makes it the last child of A, which A's expanded row then shows.
    if (Case.Action == &TFormMain::ActionNodeMoveRight) {
      EXPECT_EQ(Children(A), "A2,A1,B");
      EXPECT_EQ(Selected(), B); // its new parent opened to show it
    }
    EXPECT_TRUE(Modified());
  }
}

TEST_F(NodeCommandsTest, LongCommandsShowTheBusyCursorWhileTheyRun) {
  TTreeView& Tree = *Form().VTree;
  std::vector<TCursor> Seen;
  const auto Expanded = Tree.OnExpanded, Collapsed = Tree.OnCollapsed;
  // Each wrapped handler records the screen cursor at the moment the view expands or collapses a
  // row, then passes the event on to the window's own handler.
  Tree.OnExpanded = [&](TObject* Sender, TTreeNode* Item) {
    Seen.push_back(Screen->Cursor());
    Expanded(Sender, Item);
  };
  Tree.OnCollapsed = [&](TObject* Sender, TTreeNode* Item) {
    Seen.push_back(Screen->Cursor());
    Collapsed(Sender, Item);
  };
  Select(A);
  // A is copied once, so the paste action at the end of the list has a subtree to insert.
  Form().ActionCopySubtree->Execute();
  for (TAction* Action :
       {Form().ActionExpandSubtreeAllLevels, OneLevelAction("Collapse"), OneLevelAction("Expand"),
        Form().ActionCollapseSubtreeAllLevels, Form().ActionPasteSubtree}) {
    SCOPED_TRACE(Action->Name);
    Select(Root());
    Seen.clear();
    EXPECT_TRUE(Action->Execute());
    EXPECT_FALSE(Seen.empty());
    // The count of hourglass entries equals the number of entries, so every recorded event saw the
    // busy cursor. std::ssize gives a signed size to match what count returns.
    EXPECT_EQ(std::count(Seen.begin(), Seen.end(), crHourGlass), std::ssize(Seen));
    // After the action returns, the cursor must be back to the default.
    EXPECT_EQ(Screen->Cursor(), crDefault);
  }
  // The original handlers are restored here because the wrappers capture Seen by reference, and
  // Seen goes away at the end of this test.
  Tree.OnExpanded = Expanded;
  Tree.OnCollapsed = Collapsed;
}

// ---- Sorting, expanding, collapsing, navigating -------------------------------------

TEST_F(NodeCommandsTest, SortingMarksModifiedOnlyWhenTheOrderChanged) {
  // b and B tie when case is ignored, yet the expected order is a,B,b. So this check also pins
  // down how such ties come out.
  Open(MakeDocument(
      "sort.znt",
      {{0, "Root", ""}, {1, "b", ""}, {2, "z", ""}, {2, "y", ""}, {1, "B", ""}, {1, "a", ""}}));
  TNode* LowerB = Root()->FirstChild; // the title lookup would find "B" as well
  Select(Root());
  Form().SortSubtreeOneLevel();
  PumpEvents();
  EXPECT_EQ(Children(Root()), "a,B,b");
  EXPECT_TRUE(Modified());
  ExpectViewMatchesModel(Root());

  Form().SetModified(false);
  // The order is already sorted, so this sort changes nothing and must leave the flag cleared.
  Form().SortSubtreeOneLevel();
  EXPECT_FALSE(Modified());

  // The one-level sort did not touch b's children. Sorting all levels turns z,y into y,z and marks
  // the document modified.
  Form().SortSubtreeAllLevels();
  EXPECT_EQ(Children(LowerB), "y,z");
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Selected(), Root());
  ExpectViewMatchesModel(Root());
}

TEST_F(NodeCommandsTest, CollapsingOneLevelKeepsTheChildrensOwnExpandedStates) {
  Select(Root());
  // With A expanded below the root, the one-level collapse closes only the root's item. A's own
  // flag stays set, so expanding one level shows A open again while B stays closed.
  A->ViewNode->SetExpanded(true);
  PumpEvents();
  Form().CollapseSubtreeOneLevel();
  PumpEvents();
  EXPECT_FALSE(Root()->ViewNode->Expanded());
  EXPECT_TRUE(A->Expanded);
  Form().ExpandSubtreeOneLevel();
  PumpEvents();
  EXPECT_TRUE(Root()->ViewNode->Expanded());
  EXPECT_TRUE(A->ViewNode->Expanded());
  EXPECT_FALSE(B->ViewNode->Expanded());

  // All levels, by contrast, sets every node's flag: first all to collapsed, then all to expanded
  // for nodes that have children.
  Form().CollapseSubtreeAllLevels();
  PumpEvents();
  EXPECT_FALSE(A->Expanded);
  EXPECT_FALSE(Root()->Expanded);
  Form().ExpandSubtreeAllLevels();
  PumpEvents();
  ForEachInSubtree(Root(), [](TNode* Node, uint32_t) {
    if (Node->FirstChild) {
      EXPECT_TRUE(Node->ViewNode->Expanded()) << Node->Title;
    }
  });
  EXPECT_FALSE(Modified());
}

TEST_F(NodeCommandsTest, ExpandAndCollapseAVeryDeepDocument) {
  // One chain of 100,000 levels, as the writer saves it.
  constexpr int Depth = 100000;
  // MaxViewDepth is the number of levels the view holds rows for. Nodes below that have no row of
  // their own.
  constexpr int ShownLevels = TTreeView::MaxViewDepth;
  std::vector<TTestNode> Chain;
  for (int Level = 0; Level < Depth; ++Level)
    Chain.push_back({Level, "L" + std::to_string(Level), ""});
  Open(MakeDocument("deep.znt", Chain));
  std::vector<TNode*> Nodes; // by level
  // In a single chain, the subtree visit meets the nodes top to bottom, so Nodes[i] is the node at
  // level i.
  ForEachInSubtree(Root(), [&](TNode* Node, uint32_t) { Nodes.push_back(Node); });
  ASSERT_EQ(Nodes.size(), static_cast<size_t>(Depth));
  TTreeView& Tree = *Form().VTree;
  // The flags of the nodes and the items, and the rows of the view, on the
  // levels the view shows (the last of them without expander).
  auto ExpectEveryLevel = [&](bool Expanded) {
    // These checks are ASSERTs inside the lambda, so the first mismatch stops the loop instead of
    // reporting up to 100,000 failures.
    for (TNode* Node : Nodes) {
      ASSERT_EQ(Node->Expanded, Expanded) << Node->Title;
      ASSERT_EQ(Node->ViewNode->Expanded(), Expanded) << Node->Title;
    }
    // The last shown level is skipped because its row has no expander and so cannot be expanded.
    // The check after the steps confirms it has no child row.
    for (int Level = 0; Level + 1 < ShownLevels; ++Level)
      ASSERT_EQ(RowExpanded(Nodes[Level]), Expanded) << Level;
  };

  struct TStep {
    TAction* TFormMain::*Action;
    bool Expanded;
  } Steps[] = {
      {&TFormMain::ActionExpandSubtreeAllLevels, true},
      {&TFormMain::ActionCollapseSubtreeAllLevels, false},
      {&TFormMain::ActionExpandSubtreeAllLevels, true},
  };
  // Every step starts from the root and expands or collapses the whole chain. The selection must
  // still be on the root afterwards.
  for (const TStep& Step : Steps) {
    Select(Root());
    ASSERT_TRUE((Form().*Step.Action)->Execute());
    PumpEvents();
    SCOPED_TRACE((Form().*Step.Action)->Name);
    ExpectEveryLevel(Step.Expanded);
    EXPECT_EQ(Selected(), Root());
  }
  // The row on the last shown level has no child row in the model, even though its node has a
  // child.
  GtkTreeIter Last = Tree.IterOf(Nodes[ShownLevels - 1]->ViewNode);
  EXPECT_FALSE(gtk_tree_model_iter_has_child(Tree.Model(), &Last));

  // One level: the root closes and opens again; every other level keeps its
  // flag, and the view shows them open again.
  ASSERT_TRUE(OneLevelAction("Collapse")->Execute());
  PumpEvents();
  EXPECT_FALSE(Root()->Expanded);
  EXPECT_FALSE(RowExpanded(Root()));
  // The node second from the bottom is the deepest node with a child. It keeps its expanded flag
  // through the one-level collapse.
  EXPECT_TRUE(Nodes[Depth - 2]->ViewNode->Expanded());
  ASSERT_TRUE(OneLevelAction("Expand")->Execute());
  PumpEvents();
  ExpectEveryLevel(true);

  // Navigating reaches the levels below those shown: the article follows,
  // and the view marks the deepest shown ancestor.
  Select(Nodes[ShownLevels - 1]);
  ASSERT_TRUE(Form().ActionNavigateDown->Execute());
  PumpEvents();
  // Going down from the last shown level reaches Nodes[ShownLevels], which has no row. It is
  // selected and shown in the main window all the same.
  EXPECT_EQ(Selected(), Nodes[ShownLevels]);
  EXPECT_EQ(VLumivex->MainWindow->Node, Nodes[ShownLevels]);
  GtkTreePath* Cursor = nullptr;
  gtk_tree_view_get_cursor(Tree.View(), &Cursor, nullptr);
  ASSERT_NE(Cursor, nullptr);
  // The view's cursor is placed on the deepest shown ancestor, whose path depth equals the number
  // of shown levels.
  EXPECT_EQ(gtk_tree_path_get_depth(Cursor), ShownLevels);
  gtk_tree_path_free(Cursor);
  Select(Nodes[Depth - 1]);
  EXPECT_EQ(VLumivex->MainWindow->Node, Nodes[Depth - 1]);
  EXPECT_FALSE(Modified());
}

// Types Typed over the whole text of the next modal window's field (which has
// the focus as the window opens) and presses OK, as the user does.
void AnswerNextWithTyping(const std::string& Typed) {
  AnswerNextModal([Typed](GtkWindow* Box) {
    // The pump lets the box appear and give its field the focus before the typing starts. The
    // ASSERTs leave only this answer function, not the test.
    PumpEvents();
    GtkWidget* Field = gtk_window_get_focus(Box);
    ASSERT_TRUE(Field && GTK_IS_ENTRY(Field)) << "no field has the focus";
    ASSERT_TRUE(TypeText(Typed));
    ASSERT_TRUE(ClickWidget(FindButton(GTK_WIDGET(Box), "OK")));
  });
}

// A node deeper than the view shows, reached through the tree search, stays
// selected when the tree takes the focus or its mark is clicked, and the
// commands act on it; its title and that of a node inserted below the last
// level shown are typed into a box of their own.
TEST_F(NodeCommandsTest, ANodeDeeperThanTheViewShowsKeepsTheSelectionAndGetsItsTitle) {
  // With 300 levels, Nodes[280] lies below the levels the view shows. Its title "L280" is matched
  // by no other title or article in the chain, so the search yields it in row 0.
  constexpr int Depth = 300;
  std::vector<TTestNode> Chain;
  for (int Level = 0; Level < Depth; ++Level)
    Chain.push_back({Level, "L" + std::to_string(Level), "article of L" + std::to_string(Level)});
  Open(MakeDocument("deep.znt", Chain));
  std::vector<TNode*> Nodes; // by level
  ForEachInSubtree(Root(), [&](TNode* Node, uint32_t) { Nodes.push_back(Node); });
  TNode* Deep = Nodes[280];
  TTreeView& Tree = *Form().VTree;

  Form().ShowTreeSearchBar();
  Form().EditTreeSearch->SetText("L280");
  Form().RunTreeSearch();
  ASSERT_TRUE(DoubleClickRow(*Form().ListViewAccessoryPane, 0));
  PumpEvents();
  ASSERT_EQ(Shown(), Deep);
  // VK_F1 + 10 is F11. Its effect here is to put the focus on the tree, and the selection must
  // stay on the deep node while that happens.
  ASSERT_TRUE(SendKey(VK_F1 + 10));
  PumpEvents();
  ASSERT_TRUE(Tree.Focused());
  EXPECT_EQ(Selected(), Deep) << "F11";
  // A click on the row that marks it, the deepest shown ancestor, left of
  // its title (far right of the view, so deep).
  GtkTreePath* Mark = Tree.PathOf(Deep->ViewNode);
  GdkRectangle Row{};
  // The background area gives the vertical position of the marking row. The click lands at x 10,
  // far to the left of the deeply indented title.
  gtk_tree_view_get_background_area(Tree.View(), Mark, nullptr, &Row);
  gtk_tree_path_free(Mark);
  ASSERT_GT(Row.height, 0);
  ASSERT_TRUE(ClickAt(GTK_WIDGET(Tree.View()), gtk_tree_view_get_bin_window(Tree.View()), 10,
                      Row.y + Row.height / 2));
  PumpEvents();
  EXPECT_EQ(Selected(), Deep) << "a click on its mark";
  EXPECT_EQ(Shown(), Deep);
  ClearModalRecords();
  // Delete must ask about L280 itself, not about the ancestor that marks it. "No" keeps the tree.
  AnswerNextModal("No");
  ASSERT_TRUE(SendKey(VK_DELETE));
  PumpEvents();
  EXPECT_NE(LastModal().Text.find("\"L280\""), std::string::npos) << LastModal().Text;

  // F2 there asks for the title in a box of its own.
  AnswerNextWithTyping("Renamed deep");
  // VK_F1 + 1 is F2. For a node without a row of its own, it opens the box that
  // AnswerNextWithTyping fills in, instead of an in-place editor.
  ASSERT_TRUE(SendKey(VK_F1 + 1));
  PumpEvents();
  EXPECT_EQ(Deep->Title, "Renamed deep");
  EXPECT_EQ(Deep->ViewNode->Text(), "Renamed deep");
  EXPECT_TRUE(Modified());

  // Insert on the last level shown makes a node below it, titled there.
  Select(Nodes[TTreeView::MaxViewDepth - 1]);
  AnswerNextWithTyping("Made deep");
  ASSERT_TRUE(Form().ActionInsertChildNode->Execute());
  PumpEvents();
  TNode* Made = Nodes[TTreeView::MaxViewDepth - 1]->GetLastChild();
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->Title, "Made deep");
  EXPECT_EQ(Selected(), Made);
}

TEST_F(NodeCommandsTest, NavigationFollowsTheVisibleNodes) {
  struct TStep {
    TAction* TFormMain::*Action;
    const char* Expected;
  } Steps[] = {
      {&TFormMain::ActionNavigateLeft, "Root"}, // left from the root: stays
      {&TFormMain::ActionNavigateDown, "A"},    // down from the expanded root: its first child
      {&TFormMain::ActionNavigateDown, "B"},    // down from collapsed A: its next sibling
      {&TFormMain::ActionNavigateRight, "B1"},  // right: the first child
      {&TFormMain::ActionNavigateDown,
       "C"}, // down from the last child: the next sibling of the parent
      {&TFormMain::ActionNavigateUp, "B1"},  // up: the last visible node before
      {&TFormMain::ActionNavigateLeft, "B"}, // left: the parent
  };
  // The steps run in order from the root, and each one starts where the previous one left the
  // selection.
  Select(Root());
  for (const TStep& Step : Steps) {
    ASSERT_TRUE((Form().*Step.Action)->Execute());
    PumpEvents();
    EXPECT_EQ(Selected()->Title, Step.Expected);
    EXPECT_EQ(Shown(), Selected());
  }
  EXPECT_FALSE(Modified());
}

// ---- Clipboards and statistics --------------------------------------------------------

TEST_F(NodeCommandsTest, NodeNameAndHyperlinkAddressGoToTheClipboard) {
  Select(Root());
  // The address form is "[node:" followed by the node's path and "]". For the root, the path is
  // just "/Root".
  Form().ActionCopyNodeHyperlinkAddress->Execute();
  EXPECT_EQ(ClipboardText(), "[node:/Root]");
  Select(Child(A, "A2"));
  Form().ActionCopyNodeHyperlinkAddress->Execute();
  EXPECT_EQ(ClipboardText(), "[node:/Root/A/A2]");
  Form().ActionCopyNodeName->Execute();
  EXPECT_EQ(ClipboardText(), "A2");
  EXPECT_FALSE(Modified());
}

TEST_F(NodeCommandsTest, ASubtreeTravelsBetweenTwoDocumentsThroughTheTreeClipboard) {
  // The temporary folder belongs to this test, so no clipboard file exists yet and the paste
  // reports an empty clipboard.
  EXPECT_EQ(ErrorOf([] { Form().ActionPasteSubtree->Execute(); }), "The tree-clipboard is empty");
  EXPECT_EQ(TTreeClipboard::GetFileName(), Path("clipboard.znt"));

  Select(A);
  // Copying writes the subtree to clipboard.znt in that folder without marking the document
  // modified.
  Form().ActionCopySubtree->Execute();
  EXPECT_FALSE(Modified());
  ASSERT_TRUE(Exists(Path("clipboard.znt")));

  // The clipboard file outlives the first document, so the paste into another document takes A
  // with its children and articles.
  Open(MakeDocument("other.znt", {{0, "Other", ""}, {1, "X", "x"}}));
  TNode* X = Child(Root(), "X");
  Select(X);
  Form().ActionPasteSubtree->Execute();
  PumpEvents();
  TNode* Pasted = Child(X, "A");
  ASSERT_NE(Pasted, nullptr);
  EXPECT_EQ(Children(Pasted), "A1,A2,A3");
  EXPECT_EQ(Child(Pasted, "A2")->Article->GetText(), "a2\r\n");
  EXPECT_TRUE(Modified());
  // The selection stays on the target X. Both X and the pasted A are expanded, so the new nodes
  // are visible.
  EXPECT_EQ(Selected(), X);
  EXPECT_TRUE(X->ViewNode->Expanded());
  EXPECT_TRUE(Pasted->ViewNode->Expanded());
  ExpectViewMatchesModel(Root());

  // A second paste adds another A next to the first. Equal titles under one parent are allowed.
  Form().ActionPasteSubtree->Execute();
  EXPECT_EQ(Children(X), "A,A");
}

TEST_F(NodeCommandsTest, CopySubtreeTakesTheTextBeingTyped) {
  TNode* B1 = Child(B, "B1");
  Select(B1);
  // The text typed into the article pane is part of the copied subtree even though it was never
  // stored by leaving the node.
  TypeIntoArticle(" more");
  Form().ActionCopySubtree->Execute();
  Select(C);
  Form().ActionPasteSubtree->Execute();
  EXPECT_EQ(Child(C, "B1")->Article->GetText(), "b1 more\r\n");
}

TEST_F(NodeCommandsTest, PasteNodeTitleTakesTheFirstNonBlankLine) {
  // Leading blank lines are skipped and the first line with content is kept with its own spaces.
  // An all-blank clipboard leaves the title "B" and the flag cleared. "\r\n" line ends are
  // removed. In the last case, the bytes before "Marked" are not kept.
  struct TCase {
    const char* Clipboard;
    const char* Title;
  } Cases[] = {
      {"\n\n  Plans for May  \nsecond", "  Plans for May  "},
      {"  \n\t\n", "B"},
      {"Last line", "Last line"},
      {"\r\nWindows\r\n", "Windows"},
      {"\xEF\xBB\xBFMarked", "Marked"},
  };
  Select(B);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Clipboard);
    // The title, the item and the flag are reset for each case, so Modified depends only on this
    // paste.
    B->Title = "B";
    B->ViewNode->SetText("B");
    Form().SetModified(false);
    Clipboard()->SetAsText(Case.Clipboard);
    Form().ActionPasteNodeTitleFromClipboard->Execute();
    EXPECT_EQ(B->Title, Case.Title);
    EXPECT_EQ(B->ViewNode->Text(), Case.Title);
    // The document counts as modified exactly when the paste changed the title.
    EXPECT_EQ(Modified(), B->Title != "B");
  }
}

// The clipboard's owner, another program, answers late: the title comes
// when it answers. A node deleted meanwhile (by the program: the user's keys
// wait for the answer) drops the title on its way; it is written into no
// node, the freed one least of all.
TEST_F(NodeCommandsTest, PasteNodeTitleWaitsForTheOwnerAndADeletedNodeDropsIt) {
  {
    // The first owner lives only in this inner block and is gone before the second one takes the
    // clipboard.
    TSlowClipboardOwner Owner("From the owner");
    ASSERT_TRUE(Owner.Owns());
    Select(B);
    Form().ActionPasteNodeTitleFromClipboard->Execute();
    // Waiting becomes greater than zero once the request has reached the owner. Until Answer, the
    // title must not change.
    ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
    EXPECT_EQ(B->Title, "B");
    Owner.Answer();
    EXPECT_TRUE(PumpUntil([&] { return B->Title == "From the owner"; }));
    EXPECT_EQ(B->ViewNode->Text(), "From the owner");
  }
  TSlowClipboardOwner Owner("Late title");
  ASSERT_TRUE(Owner.Owns());
  Select(C);
  Form().ActionPasteNodeTitleFromClipboard->Execute();
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
  AnswerNextModal("Yes");
  // C is deleted while its paste is still waiting. The selection moves to the previous sibling B,
  // which is now titled "From the owner".
  Form().DeleteNode();
  EXPECT_EQ(Children(Root()), "A,From the owner");
  Owner.Answer();
  // Answers come in order: once the next paste (on the node selected now)
  // has its title, the dropped one came.
  Form().ActionPasteNodeTitleFromClipboard->Execute();
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
  Owner.Answer();
  EXPECT_TRUE(PumpUntil([&] { return B->Title == "Late title"; }));
  EXPECT_EQ(Children(Root()), "A,Late title");
}

TEST_F(NodeCommandsTest, StatisticsShowNodesAndCharacters) {
  Open(MakeDocument("notes.znt", {{0, "Notes", ""}}));
  ClearModalRecords();
  AnswerNextModal("OK");
  Form().ActionSubtreeStatistics->Execute();
  EXPECT_EQ(
      LastModal().Text,
      "Subtree statistics for \"Notes\" :\n\nNumber of nodes = 1\nNumber of characters = 5\n");

  Open(MakeDocument("nodes.znt", NodeDocument()));
  Select(A);
  AnswerNextModal("OK");
  Form().ActionSubtreeStatistics->Execute();
  // Titles A A1 A2 A3 (7 bytes), articles a a1 a2 a3 (7 characters + 4 line ends).
  EXPECT_NE(LastModal().Text.find("Number of nodes = 4\nNumber of characters = 22\n"),
            std::string::npos);
  EXPECT_FALSE(Modified());
}

// ---- Menus and tool bar ---------------------------------------------------------------

// ---- Reached by the user: menu bar, pop-up menu, keys --------------------------------

namespace {

// A right click in the middle of Node's row, as a user makes it.
void RightClickRow(TNode* Node) {
  TTreeView& Tree = *FormMain->VTree;
  // The click goes to the middle of the first column's cell for Node's row. Button 3 is the right
  // button.
  GtkTreePath* Path = Tree.PathOf(Node->ViewNode);
  GdkRectangle Cell{};
  gtk_tree_view_get_cell_area(Tree.View(), Path, gtk_tree_view_get_column(Tree.View(), 0), &Cell);
  gtk_tree_path_free(Path);
  ASSERT_TRUE(ClickAt(Tree.InnerWidget(), gtk_tree_view_get_bin_window(Tree.View()),
                      Cell.x + Cell.width / 2, Cell.y + Cell.height / 2, 3));
  PumpEvents();
}

} // namespace

TEST_F(NodeCommandsTest, ARightClickSelectsTheRowUnderThePointerBeforeThePopup) {
  // A is selected beforehand, so the right click on B must move the selection before the pop-up's
  // commands run.
  Select(A);
  RightClickRow(B);
  EXPECT_EQ(Selected(), B);
  EXPECT_EQ(Shown(), B);
  // The pop-up's commands work on the node that was clicked.
  AnswerNextModal("No");
  ChoosePopupItem(*Form().PopupTree, "Delete Node");
  // B has a child, so the question speaks of a subtree.
  EXPECT_EQ(LastModal().Text, "Delete subtree: \r\"B\" ?");
}

// Edit Node Title opens an editor that stays open, however it is reached.
TEST_F(NodeCommandsTest, EditNodeTitleWorksFromTheMenuBarThePopupAndItsKey) {
  struct TCase {
    const char* Way;
    std::function<void()> Run;
  } Cases[] = {
      {"menu bar",
       [] {
         // F10 opens the menu bar; Tree is the seventh menu, the title
         // editor its third item.
         const uint16_t Keys[] = {VK_F1 + 9, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT,
                                  VK_RIGHT,  VK_DOWN,  VK_DOWN,  VK_DOWN,  VK_RETURN};
         for (uint16_t Key : Keys)
           ASSERT_TRUE(SendKey(Key));
       }},
      {"pop-up",
       [this] {
         RightClickRow(B);
         ChoosePopupItem(*Form().PopupTree, "Edit Node Title");
       }},
      {"F2", [] { ASSERT_TRUE(SendKey(VK_F1 + 1)); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    // Each way starts with B selected and the tree focused, so keys reach the tree and the menu
    // bar.
    Select(B);
    Form().VTree->SetFocus();
    PumpEvents();
    Case.Run();
    PumpEvents();
    ASSERT_TRUE(Form().VTree->IsEditing());
    ASSERT_TRUE(TypeText(std::string("Renamed by ") + Case.Way));
    ASSERT_TRUE(SendKey(VK_RETURN));
    PumpEvents();
    // Only the typed text is expected, so the typing replaced the whole title the editor opened
    // with.
    EXPECT_EQ(B->Title, std::string("Renamed by ") + Case.Way);
  }
}

namespace {

// The tool bar's button of Action.
GtkWidget* ToolButtonOf(TAction* Action) {
  // The tool bar's controls are searched for a tool button bound to Action. A missing button
  // throws, and the test fails naming the action.
  for (TControl* Control : FormMain->ToolBarMain->Controls())
    if (auto* Button = dynamic_cast<TToolButton*>(Control); Button && Button->Action() == Action)
      return Button->Widget();
  throw std::logic_error("no tool button for " + Action->Name);
}

// The item of Menu with Caption.
TMenuItem* ItemOf(TMenuItem* Menu, const std::string& Caption) {
  // Items are compared by caption at this one level only. Submenus are searched by calling this
  // function again on the item found.
  for (int I = 0; I < Menu->Count(); ++I)
    if (Menu->Items(I)->Caption() == Caption) return Menu->Items(I);
  throw std::logic_error("no menu item " + Caption);
}

} // namespace

// A title being typed is the node's before a command runs, however the
// command is started (the editor keeps the keyboard while tool buttons and
// menu items are chosen): the command works on the renamed node.
TEST_F(NodeCommandsTest, ACommandWorksOnTheTitleBeingTyped) {
  // A second document is needed only for the Reopen case, which opens it from the recent-files
  // menu.
  const std::string Other = MakeDocument("other.znt", NodeDocument());
  struct TCase {
    const char* Way;
    std::function<void()> Start;
    std::function<void(const std::string& File)> Check;
  } Cases[] = {
      {"the tool bar's Save", [] { ClickWidget(ToolButtonOf(Form().ActionFileSave)); },
       [this](const std::string& File) {
         EXPECT_FALSE(Modified());
         Open(File);
         EXPECT_EQ(Children(Root()), "A,Typed,C");
       }},
      {"the tool bar's Insert Child",
       [] { ClickWidget(ToolButtonOf(Form().ActionInsertChildNode)); },
       [this](const std::string&) {
         EXPECT_EQ(Children(Root()), "A,Typed,C");
         EXPECT_EQ(Children(B), "B1,(New node)");
         EXPECT_EQ(Selected()->Title, "(New node)");
       }},
      {"the menu bar's Tree > Move > Down",
       [] { ClickWidget(ItemOf(Form().MenuTreeMove, "Down")->Handle()); },
       [](const std::string&) { EXPECT_EQ(Children(Root()), "A,C,Typed"); }},
      {"the tree's pop-up Sort > Subtree (One Level)",
       [] {
         TMenuItem* Sort = ItemOf(Form().PopupTree->Items(), "Sort");
         ClickWidget(ItemOf(Sort, "Subtree (One Level)")->Handle());
       },
       [this](const std::string&) {
         EXPECT_EQ(B->Title, "Typed");
         EXPECT_FALSE(Form().VTree->IsEditing());
       }},
      {"the menu bar's File > Reopen, an item with a handler of its own",
       [&] {
         // The current file comes first in the recent-files list, so item 1 is the other document.
         // The rename has made the current document modified, so the save question is answered to
         // save and switch.
         Settings().RecentFiles = {Database().FileName, Other};
         Form().RebuildReopenMenu();
         AnswerNextModal("Save changes and open another file");
         ClickWidget(Form().MenuReopen->Items(1)->Handle());
       },
       [&](const std::string& File) {
         EXPECT_EQ(Database().FileName, Other);
         Open(File);
         EXPECT_EQ(Children(Root()), "A,Typed,C");
       }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    // A fresh file for each case keeps the previous case's saved rename out of this one.
    const std::string File = MakeDocument("nodes.znt", NodeDocument());
    Open(File);
    Select(B);
    Form().VTree->SetFocus();
    // F2 opens the editor, and the typed text stays uncommitted until the command under test
    // starts.
    ASSERT_TRUE(SendKey(VK_F1 + 1)); // F2
    PumpEvents();
    ASSERT_TRUE(Form().VTree->IsEditing());
    ASSERT_TRUE(TypeText("Typed"));
    Case.Start();
    PumpEvents();
    Case.Check(File);
    // Any editor still open is dropped, so the next case's Open starts without one.
    Form().VTree->EndEditing(TEditEnd::Drop);
  }
}

TEST_F(NodeCommandsTest, TheTreeMenuAndThePopupRunTheNodeActions) {
  TMenuItem* Tree = Form().MenuTree;
  ASSERT_NE(Tree, nullptr);
  EXPECT_EQ(Tree->Caption(), "Tree");
  std::vector<std::string> Captions;
  for (int I = 0; I < Tree->Count(); ++I)
    Captions.push_back(Tree->Items(I)->Caption());
  // Entries of "-" are separators, so their positions are part of the expected layout.
  EXPECT_EQ(Captions,
            (std::vector<std::string>{"Insert Node", "Delete Node", "-", "Edit Node Title", "Copy",
                                      "Paste", "-", "Move", "Sort", "-", "Collapse", "Expand", "-",
                                      "Subtree statistics"}));
  EXPECT_EQ(Form().MenuInsertNode->Items(0)->Caption(), "Child");
  EXPECT_EQ(Form().MenuTreeMove->Items(3)->Caption(), "Right");
  EXPECT_EQ(Form().VTree->PopupMenu, Form().PopupTree);
  EXPECT_EQ(Form().PopupTree->Items()->Items(0)->Caption(), "Insert Node");

  Select(A);
  // Clicking the menu item must run the same insert-child action, adding the new node as A's last
  // child.
  Form().MenuInsertChildNode->Click();
  PumpEvents();
  EXPECT_EQ(Children(A), "A1,A2,A3,(New node)");
  Form().VTree->EndEditing(TEditEnd::Drop);
}

TEST_F(NodeCommandsTest, ALineBreakPastedIntoTheTitleEditorBecomesABlank) {
  // A node at depth 3 with a child and a sibling.
  Open(MakeDocument("deep.znt", {{0, "Root", ""},
                                 {1, "A", ""},
                                 {2, "A1", ""},
                                 {3, "Old", "article"},
                                 {4, "Child", "c"},
                                 {3, "Sibling", "s"}}));
  TNode* Node = Child(Child(Child(Root(), "A"), "A1"), "Old");
  ASSERT_NE(Node, nullptr);
  Select(Node);
  Form().FocusTree();
  Form().ActionNodeTitleEdit->Execute();
  PumpEvents();
  ASSERT_TRUE(Form().VTree->IsEditing());
  // Ctrl+A selects the whole old title, so the paste replaces it.
  ASSERT_TRUE(SendKey('A', ssCtrl));
  Clipboard()->SetAsText("pasted\ntitle\r\n");
  ASSERT_TRUE(SendKey('V', ssCtrl));
  ASSERT_TRUE(SendKey(VK_RETURN));
  PumpEvents();
  // Each line-break character becomes a blank. "\n" gives one blank, and the trailing "\r\n" gives
  // two, hence the two spaces at the end.
  EXPECT_EQ(Node->Title, "pasted title  ");
  EXPECT_EQ(Node->ViewNode->Text(), "pasted title  ");

  // The tree is saved, reloaded and compared. The document is then marked modified and saved
  // again, and that file must match the first byte for byte, so the title's blanks survive a save
  // and load unchanged.
  const std::vector<std::string> Before = DescribeTree(Root(), false);
  Form().ActionFileSave->Execute();
  const std::string Saved = FileText(Database().FileName);
  Open(Database().FileName);
  EXPECT_EQ(DescribeTree(Root(), false), Before);
  Form().SetModified(true);
  Form().ActionFileSave->Execute();
  EXPECT_EQ(FileText(Database().FileName), Saved);
}
