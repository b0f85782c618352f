/*
 * Tests the node tree: how node numbers are given, reused and tracked (also against a multiset, on
 * random data), copies between trees, sibling inserts, path lookup, keyboard navigation,
 * title-derived file names and statistics, moves, deletion and the exchange sort of children.
 * TreeFixture links its TTree to its own TArticles. Most tests build nodes through Add, which
 * gives each node a title and a fresh article. ChildTitles reads a node's children in sibling
 * order.
 */
#include "model/classTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "model/Exceptions.h"

namespace {

// Articles is declared before Tree, so it is built before Tree and outlives it. The constructor
// points Tree at it.
struct TreeFixture : ::testing::Test {
  TreeFixture() { Tree.Articles = &Articles; }
  // Add links the child first and then takes a new article from the fixture's store. It does not
  // use AddChildWithArticle, so no number is skipped.
  TNode* Add(TNode* Parent, const std::string& Title) {
    TNode* N = Parent->AddChild();
    N->Title = Title;
    N->Article = Articles.Add();
    return N;
  }
  // Follows FirstChild and NextSibling, so the result shows the actual sibling chain order.
  std::vector<std::string> ChildTitles(const TNode* N) {
    std::vector<std::string> Titles;
    for (TNode* C = N->FirstChild; C; C = C->NextSibling)
      Titles.push_back(C->Title);
    return Titles;
  }
  TArticles Articles;
  TTree Tree;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(TreeFixture, NumbersFollowTheLargestNumberInTheTree) {
  TNode* Root = Tree.NewRoot();
  // A new root gets number 1 and level 0. Each AddChild then takes the largest number in the tree
  // plus one.
  EXPECT_EQ(Root->ID, 1);
  EXPECT_EQ(Root->Level, 0u);
  EXPECT_EQ(Root->AddChild()->ID, 2);
  EXPECT_EQ(Root->AddChild()->ID, 3);
  TNode* WithArticle = Root->AddChildWithArticle("t", "a\nb");
  EXPECT_EQ(WithArticle->ID, 5); // numbered again once linked: 4 is skipped
  EXPECT_EQ(WithArticle->Article->Lines.ToVector(), (Strings{"a", "b"}));
  EXPECT_EQ(Tree.MaxNodeID(), 5);
  // A node built with no tree gets number 0.
  EXPECT_EQ(TNode(nullptr).ID, 0);
}

TEST_F(TreeFixture, CopiesAreNumberedInPreOrderAndDeletedNumbersComeBack) {
  TNode* Root = Tree.NewRoot();
  TNode* Ten = Root->AddChild();
  // With 10 now the largest number, the copy starts above it.
  Ten->SetID(10);

  TTree Other;
  TArticles OtherArticles;
  Other.Articles = &OtherArticles;
  TNode* A = Other.NewRoot();
  A->Title = "a";
  TNode* B = A->AddChildWithArticle("b", "x\r\n\r\ny");
  B->AddChildWithArticle("c", "");

  TNode* Copy = Root->AddCopyOf(A);
  ASSERT_NE(Copy, nullptr);
  // Copied nodes are numbered in pre-order and skip one number each, as a node with an article
  // does: 12, 14, 16.
  EXPECT_EQ(Copy->ID, 12);
  EXPECT_EQ(Copy->FirstChild->ID, 14);
  EXPECT_EQ(Copy->FirstChild->FirstChild->ID, 16);
  EXPECT_EQ(Copy->Article->Lines.Count(), 0u); // a source without article
  // The source's CR LF lines come over as separate lines, the empty middle line included.
  EXPECT_EQ(Copy->FirstChild->Article->Lines.ToVector(), (Strings{"x", "", "y"}));
  EXPECT_EQ(Copy->FirstChild->FirstChild->Level, 3u);

  Tree.DeleteNode(Copy->FirstChild->FirstChild);
  // Once the grandchild numbered 16 is deleted, the largest number is 14 again, and the next node
  // gets 16.
  EXPECT_EQ(Root->AddChildNode()->ID, 16);
}

// The numbers of the nodes reachable from the root, by a walk, in order.
static std::vector<int32_t> WalkedNumbers(const TTree& Tree) {
  // This walk of the tree is an independent count of the numbers in use. Sorting lets it be
  // compared with Numbers().Sorted().
  std::vector<int32_t> Numbers;
  if (Tree.Root)
    ForEachInSubtree(Tree.Root, [&](const TNode* N, uint32_t) { Numbers.push_back(N->ID); });
  std::sort(Numbers.begin(), Numbers.end());
  return Numbers;
}

TEST_F(TreeFixture, TheNextNumberFollowsEveryChangeOfTheTree) {
  TNode* Root = Tree.NewRoot();
  TTree Other;
  TArticles OtherArticles;
  Other.Articles = &OtherArticles;
  Other.NewRoot()->AddChildWithArticle("child", "");
  TNode *A = nullptr, *B = nullptr, *D = nullptr, *Newest = nullptr, *Detached = nullptr;
  // The steps run in order, and each one relies on the state the earlier ones left.
  auto Delete = [&](TNode* Node) { Tree.DeleteNode(Node); };
  struct TStep {
    const char* What;
    std::function<TNode*()> Do; // returns the node whose number is checked
    int32_t Expected;
  };
  const TStep Steps[] = {
      {"a child of the root", [&] { return A = Root->AddChild(); }, 2},
      {"another", [&] { return B = Root->AddChild(); }, 3},
      {"a grandchild", [&] { return Newest = B->AddChild(); }, 4},
      {"a child after deleting the newest node",
       [&] {
         Delete(Newest);
         // The newest node (4) was deleted, so the largest number falls back to 3 and 4 is given
         // again.
         return Newest = Root->AddChild();
       },
       4},
      {"a child after deleting an older node",
       [&] {
         Delete(A);
         // Deleting 2 leaves 4 as the largest number, so the new child gets 5.
         return Root->AddChild();
       },
       5},
      {"a child of B", [&] { return D = B->AddChild(); }, 6},
      {"its child", [&] { return D->AddChild(); }, 7},
      {"a child after deleting the subtree with the two largest numbers",
       [&] {
         Delete(D);
         // Deleting D removes 6 and 7 together, so the largest number drops to 5.
         return Root->AddChild();
       },
       6},
      {"a child with its article skips one number", [&] { return B->AddChildWithArticle("t", ""); },
       8},
      {"a copy of a two-node tree (as a paste makes it)",
       [&] { return Newest = Root->AddCopyOf(Other.Root); }, 10},
      {"its child", [&] { return Newest->FirstChild; }, 12},
      {"a sibling after deleting the copy",
       [&] {
         Delete(Newest);
         // The deleted copy takes both 10 and 12 with it, so the new sibling gets 9.
         return Newest = B->InsertSiblingAfter();
       },
       9},
      {"a sibling before, after detaching the newest node",
       [&] {
         (Detached = Newest)->Detach();
         // A detached node no longer counts, so the largest number is 8 and 9 is given a second
         // time.
         return B->InsertSiblingBefore();
       },
       9},
      {"a child after attaching the detached node again: 9 is used twice",
       [&] {
         // Reattaching brings the second 9 back. The number set holds duplicates, and MaxNodeID is
         // still 9.
         B->AttachChild(Detached);
         return Newest = Root->AddChild();
       },
       10},
      {"a child after deleting the newest node and one of the two nines",
       [&] {
         Delete(Newest);
         // One of the two nines remains, so the largest number stays 9 and the next child gets 10.
         Delete(Detached);
         return Root->AddChild();
       },
       10},
      {"a child after the root took a number far above",
       [&] {
         // SetID updates the number set too: the largest number becomes 1000000000, and the child
         // gets 1000000001.
         Root->SetID(1000000000);
         return Newest = Root->AddChild();
       },
       1000000001},
      {"a child after the root took its number back",
       [&] {
         Delete(Newest);
         Root->SetID(1);
         // With 10 left from the earlier unstored child, the next number is 11.
         return Root->AddChild();
       },
       11},
      {"a new root", [&] { return Tree.NewRoot(); }, 1},
      {"a child of a root with a negative number",
       [&] {
         // The rule holds for negative numbers as well: -5 plus one gives -4.
         Tree.Root->SetID(-5);
         return Tree.Root->AddChild();
       },
       -4},
  };
  for (const TStep& Step : Steps) {
    TNode* Node = Step.Do();
    ASSERT_NE(Node, nullptr) << Step.What;
    EXPECT_EQ(Node->ID, Step.Expected) << Step.What;
    const std::vector<int32_t> Walked = WalkedNumbers(Tree);
    // After every step, the tracked set must equal the walked numbers, including duplicates.
    EXPECT_EQ(Tree.Numbers().Sorted(), Walked) << Step.What;
    EXPECT_EQ(Tree.MaxNodeID(), Walked.back()) << Step.What;
  }
  // Clearing empties the number set, and MaxNodeID reports 0 when no node exists.
  Tree.Clear();
  EXPECT_EQ(Tree.MaxNodeID(), 0);
  EXPECT_TRUE(Tree.Numbers().Empty());
}

TEST(NodeNumbers, TheLargestNumberMatchesAMultiset) {
  // The fixed seed makes every run draw the same sequence.
  std::mt19937 Random(17);
  for (int Round = 0; Round < 200; ++Round) {
    TNodeNumbers Numbers;
    std::multiset<int32_t> Expected;
    // Mostly small numbers close together, as the tree gives them, and a few
    // negative and far ones, as files may give them.
    auto RandomNumber = [&]() -> int32_t {
      switch (Random() % 8) {
      case 0:
        // This case yields 0 down to -99.
        return -static_cast<int32_t>(Random() % 100);
      case 1:
        // Up to 2147483646, so the values reach close to the int32 limit.
        return static_cast<int32_t>(Random() % 2147483647u);
      case 2:
        return static_cast<int32_t>(5000 + Random() % 200000);
      default:
        return static_cast<int32_t>(Random() % 3000);
      }
    };
    for (int Step = 0; Step < 2000; ++Step) {
      // The multiset grows on about two steps in three, and a removal is only tried when it is not
      // empty.
      if (Expected.empty() || Random() % 3 != 0) {
        int32_t ID = RandomNumber();
        Numbers.Add(ID);
        Expected.insert(ID);
      } else {
        // Removes the largest number half of the time, else any.
        auto It = Random() % 2
                      ? std::prev(Expected.end())
                      : std::next(Expected.begin(), static_cast<long>(Random() % Expected.size()));
        Numbers.Remove(*It);
        // Erasing through the iterator drops one copy of a duplicate, matching a single Remove.
        // Erasing by value would drop them all.
        Expected.erase(It);
      }
      ASSERT_EQ(Numbers.Count(), Expected.size());
      if (!Expected.empty()) {
        ASSERT_EQ(Numbers.Max(), *Expected.rbegin()) << "round " << Round;
      }
    }
    EXPECT_EQ(Numbers.Sorted(), std::vector<int32_t>(Expected.begin(), Expected.end()));
  }
}

TEST_F(TreeFixture, CopyOfAnAncestorCopiesTheSubtreeAsItWas) {
  TNode* Root = Tree.NewRoot();
  Root->Title = "r";
  TNode* A = Add(Root, "a");
  Add(A, "b");
  // The copy takes the subtree as it was before the copy was added. Copying root into its own
  // descendant A therefore ends after b and does not descend into itself.
  TNode* Copy = A->AddCopyOf(Root);
  EXPECT_EQ(Copy->Title, "r");
  EXPECT_EQ(ChildTitles(Copy), (Strings{"a"}));
  EXPECT_EQ(ChildTitles(Copy->FirstChild), (Strings{"b"}));
  EXPECT_EQ(ChildTitles(A), (Strings{"b", "r"}));
}

TEST_F(TreeFixture, SiblingInserts) {
  TNode* Root = Tree.NewRoot();
  // The root has no parent, so neither insert is possible, and both return nullptr.
  EXPECT_EQ(Root->InsertSiblingBefore(), nullptr);
  EXPECT_EQ(Root->InsertSiblingAfter(), nullptr);
  TNode* B = Add(Root, "b");
  TNode* A = B->InsertSiblingBefore();
  A->Title = "a";
  TNode* C = B->InsertSiblingAfter();
  C->Title = "c";
  // A second insert before B lands between a and B, immediately before B.
  B->InsertSiblingBefore()->Title = "a2";
  EXPECT_EQ(ChildTitles(Root), (Strings{"a", "a2", "b", "c"}));
  EXPECT_EQ(C->Level, 1u);
  EXPECT_EQ(C->Parent, Root);

  TNode Stray(&Tree); // claims a parent whose chain does not hold it
  Stray.Parent = Root;
  try {
    // Stray names Root as its parent but is not in Root's child chain. The insert throws instead
    // of linking, and the child count stays 4.
    Stray.InsertSiblingBefore();
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "inconsistent data 2");
  }
  EXPECT_EQ(ChildTitles(Root).size(), 4u);
}

TEST_F(TreeFixture, PathsAndLookup) {
  TNode* Notes = Tree.NewRoot();
  Notes->Title = "Notes";
  TNode* Ideas = Add(Notes, "Ideas");
  TNode* Empty = Add(Notes, "");
  TNode* X = Add(Empty, "x");
  TNode* Plans = Add(Ideas, "Plans");
  Add(Ideas, "plans");
  TNode* Sub = Add(Plans, "Grüße");
  EXPECT_EQ(Notes->GetPath(), "/Notes");
  EXPECT_EQ(Notes->GetAncestorPath(), "/");
  // An empty title still takes its place in the path, which gives the double slash.
  EXPECT_EQ(X->GetPath(), "/Notes//x");
  EXPECT_EQ(Sub->GetAncestorPath(), "/Notes/Ideas/Plans/");

  struct Row {
    const char* Path;
    TNode* Expected;
  };
  // Lookup ignores case, and a leading slash is optional. A trailing slash, an empty path or a
  // leading double slash finds nothing. "plans" matches "Plans", the earlier sibling, so Sub is
  // found under it. Ü matches ü, but ß is not matched by "SS".
  const Row Rows[] = {
      {"NOTES/Ideas", Ideas},
      {"/notes/ideas", Ideas},
      {"/Notes/Ideas/", nullptr},
      {"", nullptr},
      {"/", nullptr},
      {"Notes", Notes},
      {"/nOtes/ideas/PLANS", Plans},
      {"/Notes/Ideas/plans/GRÜSSE", nullptr},
      {"/notes/ideas/plans/grüße", Sub},
      {"/Notes//x", X},
      {"Other/Ideas", nullptr},
      {"//Notes", nullptr},
  };
  for (const Row& R : Rows)
    EXPECT_EQ(Tree.FindNodeByPath(R.Path), R.Expected) << R.Path;
  EXPECT_EQ(Notes->FindChildByTitle("ideas"), Ideas);
  // An empty tree finds nothing.
  EXPECT_EQ(TTree().FindNodeByPath("/x"), nullptr);
}

TEST_F(TreeFixture, KeyboardNavigationFollowsExpandedFlags) {
  TNode* Root = Tree.NewRoot();
  TNode* A = Add(Root, "a");
  TNode* A1 = Add(A, "a1");
  TNode* B = Add(Root, "b");
  EXPECT_EQ(Tree.GetNodeInDirection(nullptr, 1), nullptr);
  // Direction 1 goes to the next visible node, so a collapsed root has none.
  EXPECT_EQ(Tree.GetNodeInDirection(Root, 1), nullptr); // the root is collapsed
  EXPECT_TRUE(Root->Expand());
  // Expand returns true only when it changes the flag.
  EXPECT_FALSE(Root->Expand());
  EXPECT_EQ(Tree.GetNodeInDirection(Root, 1), A);
  EXPECT_EQ(Tree.GetNodeInDirection(A, 1), B); // a is collapsed
  EXPECT_EQ(Tree.GetNodeInDirection(B, 1), nullptr);
  EXPECT_EQ(Tree.GetNodeInDirection(B, 0), A);
  A->Expand();
  EXPECT_EQ(Tree.GetNodeInDirection(B, 0), A1);
  EXPECT_EQ(Tree.GetNodeInDirection(A1, 1), B);
  EXPECT_EQ(Tree.GetNodeInDirection(A, 0), Root);
  EXPECT_EQ(Tree.GetNodeInDirection(Root, 0), nullptr);
  // In these checks, 2 moves to the parent and 3 to the first child of the expanded A. Direction 4
  // gives nullptr.
  EXPECT_EQ(Tree.GetNodeInDirection(A1, 2), A);
  EXPECT_EQ(Tree.GetNodeInDirection(A, 3), A1);
  EXPECT_EQ(Tree.GetNodeInDirection(A, 4), nullptr);
  EXPECT_TRUE(Root->CollapseSubtree());
  EXPECT_FALSE(Root->CollapseSubtree());
  // CollapseSubtree reaches descendants, as A is now collapsed, and returns false when nothing
  // changed.
  EXPECT_FALSE(A->Expanded);
  EXPECT_TRUE(Root->ExpandSubtree());
  EXPECT_TRUE(B->Expanded);
}

TEST_F(TreeFixture, FileNameAndStatistics) {
  TNode* Root = Tree.NewRoot();
  Root->Title = "a\tb*c:d/é€";
  // Tab, * and : become dots, while / and non-ASCII characters are kept.
  EXPECT_EQ(Root->GetTitleAsFileName(), "a.b.c.d/é€");

  Root->Title = "Hé";
  Root->Article = Articles.Add();
  Root->Article->SetText("ab\nc");
  int32_t Count = 0;
  int64_t Chars = 0;
  Root->GetSubtreeStatistics(Count, Chars);
  EXPECT_EQ(Count, 1);
  EXPECT_EQ(Chars, 10);
  // The bytes are é, a three-byte lead with only one continuation byte, a line break, and a lone
  // continuation byte.
  Add(Root, "xyz")->Article->SetText("\xc3\xa9\xe2\x82\n\xbf");
  // The second call gives 2 nodes, not 1 plus 2, so the statistics are overwritten, not added to.
  Root->GetSubtreeStatistics(Count, Chars);
  EXPECT_EQ(Count, 2);
  // é is one character; the cut three-byte lead and its one continuation byte two;
  // CR LF two; the stray continuation byte one; CR LF two.
  EXPECT_EQ(Chars, 10 + 3 + 1 + 2 + 2 + 1 + 2);
  // A missing article counts as zero characters.
  EXPECT_EQ(ArticleCharCount(nullptr), 0);
}

TEST_F(TreeFixture, MovesKeepTheInvariants) {
  TNode* Root = Tree.NewRoot();
  TNode* A = Add(Root, "a");
  TNode* B = Add(Root, "b");
  TNode* B1 = Add(B, "b1");
  TNode* B11 = Add(B1, "b11");
  TNode* C = Add(Root, "c");
  // The root cannot move in any direction, A is first and C is last, so those moves are refused
  // and return false.
  EXPECT_FALSE(Root->MoveLeft() || Root->MoveRight() || Root->MoveUp() || Root->MoveDown());
  EXPECT_FALSE(A->MoveLeft());
  EXPECT_FALSE(A->MoveRight());
  EXPECT_FALSE(A->MoveUp());
  EXPECT_FALSE(C->MoveDown());

  // MoveRight makes B the last child of its previous sibling A, and every level below B rises by
  // one: B11 goes from 3 to 4.
  EXPECT_TRUE(B->MoveRight());
  EXPECT_EQ(ChildTitles(A), (Strings{"b"}));
  EXPECT_EQ(B11->Level, 4u);
  // MoveLeft puts B back right after its former parent A, and the levels fall again.
  EXPECT_TRUE(B->MoveLeft());
  EXPECT_EQ(ChildTitles(Root), (Strings{"a", "b", "c"}));
  EXPECT_EQ(B11->Level, 3u);

  EXPECT_TRUE(B->MoveUp());
  EXPECT_EQ(ChildTitles(Root), (Strings{"b", "a", "c"}));
  EXPECT_TRUE(B->MoveDown());
  EXPECT_TRUE(B->MoveDown());
  EXPECT_EQ(ChildTitles(Root), (Strings{"a", "c", "b"}));
  EXPECT_TRUE(A->MoveDown());
  EXPECT_EQ(ChildTitles(Root), (Strings{"c", "a", "b"}));

  EXPECT_FALSE(B->MoveInto(B));
  EXPECT_FALSE(B->MoveInto(B11));
  // A node cannot move into itself or its own descendant, and the root cannot move into its child.
  EXPECT_FALSE(Root->MoveInto(A));
  // MoveInto appends A as the last child of Root.
  EXPECT_TRUE(A->MoveInto(Root));
  EXPECT_EQ(ChildTitles(Root), (Strings{"c", "b", "a"}));
  EXPECT_TRUE(B->MoveInto(C));
  EXPECT_EQ(B11->Level, 4u);
  EXPECT_EQ(B->Parent, C);
  EXPECT_TRUE(B1->Detach());
  EXPECT_EQ(B1->Parent, nullptr);
  EXPECT_EQ(B->FirstChild, nullptr);
  B->AttachChild(B1);
  // AttachChild recomputes levels from the new parent: B is at 2 under C, so B1 is at 3.
  EXPECT_EQ(B1->Level, 3u);
}

TEST_F(TreeFixture, DeletingFreesTheSubtreeButNotTheArticles) {
  TNode* Root = Tree.NewRoot();
  TNode* A = Add(Root, "a");
  TNode* B = Add(Root, "b");
  Add(Add(B, "b1"), "b11");
  TNode* C = Add(Root, "c");
  // Deleting the root changes nothing, as Root's children are still there below.
  Tree.DeleteNode(Root);
  Tree.DeleteNode(B);
  EXPECT_EQ(ChildTitles(Root), (Strings{"a", "c"}));
  EXPECT_EQ(A->NextSibling, C);
  // a, b, b1, b11 and c each took an article, and all 5 stay in the store after B's subtree is
  // deleted.
  EXPECT_EQ(Articles.Count(), 5u);
  Tree.DeleteNode(A);
  Tree.DeleteNode(C);
  EXPECT_EQ(Root->FirstChild, nullptr);
}

TEST_F(TreeFixture, SortingIsTheExchangeSort) {
  struct Row {
    Strings Titles;
    Strings Sorted;
    bool Changed;
  };
  const Row Rows[] = {
      {{"b", "B", "a"}, {"a", "B", "b"}, true},
      {{"Beta", "alpha", "ALPHA", "gamma"}, {"alpha", "ALPHA", "Beta", "gamma"}, true},
      {{"ab", "a", "B"}, {"a", "ab", "B"}, true},
      {{"a", "b", "c"}, {"a", "b", "c"}, false},
      {{"x", "X"}, {"x", "X"}, false},
      {{"x"}, {"x"}, false},
      {{"Ärger", "zebra", "äbc"}, {"zebra", "äbc", "Ärger"}, true},
  };
  for (const Row& R : Rows) {
    TNode* Root = Tree.NewRoot();
    for (const std::string& T : R.Titles)
      Add(Root, T);
    // SortChildren returns true only when some exchange actually happened, so lists already in
    // order report false.
    EXPECT_EQ(Root->SortChildren(), R.Changed);
    EXPECT_EQ(ChildTitles(Root), R.Sorted);
  }
}

TEST_F(TreeFixture, SortingAllLevelsReachesGrandchildren) {
  TNode* Root = Tree.NewRoot();
  TNode* A = Add(Root, "a");
  Add(Root, "b");
  TNode* A1 = Add(A, "a1");
  Add(A1, "z");
  Add(A1, "y");
  EXPECT_FALSE(Root->SortChildren());
  EXPECT_TRUE(Root->SortSubtree());
  EXPECT_EQ(ChildTitles(A1), (Strings{"y", "z"}));
  EXPECT_FALSE(Root->SortSubtree());
  EXPECT_FALSE(A->TitleLessThan(nullptr));
}

// Comparing node pointers, not titles, also checks the order among equal titles, which an exchange
// sort does not keep stable.
TEST_F(TreeFixture, SortingMatchesTheExchangeSortOnRandomTitles) {
  std::mt19937 Random(99);
  const Strings Alphabet = {"a", "A", "b", "B", "c", "é", "É", "ab", "Ab"};
  for (int Round = 0; Round < 3000; ++Round) {
    size_t Count = Random() % 14;
    size_t Kinds = 1 + Random() % Alphabet.size();
    TNode* Root = Tree.NewRoot();
    std::vector<TNode*> Expected;
    for (size_t I = 0; I < Count; ++I)
      Expected.push_back(Add(Root, Alphabet[Random() % Kinds]));
    // The exchange sort exactly as described, on the nodes themselves.
    bool ExpectedChanged = false;
    for (size_t I = 0; I < Count; ++I)
      for (size_t J = 0; J < I; ++J)
        if (Expected[I]->TitleLessThan(Expected[J])) {
          std::swap(Expected[I], Expected[J]);
          ExpectedChanged = true;
        }
    EXPECT_EQ(Root->SortChildren(), ExpectedChanged);
    std::vector<TNode*> Result;
    for (TNode* C = Root->FirstChild; C; C = C->NextSibling)
      Result.push_back(C);
    EXPECT_EQ(Result, Expected) << "round " << Round;
  }
}

TEST_F(TreeFixture, SortingManyChildrenIsQuick) {
  TNode* Root = Tree.NewRoot();
  std::mt19937 Random(5);
  // The first child keeps an empty title, which sorts first.
  TNode* Last = Root->AddChild();
  // This gives 200001 children. A literal exchange sort would need about 2·10^10 comparisons, so
  // only a faster method finishes in test time.
  for (int I = 0; I < 200000; ++I) {
    Last = Last->InsertSiblingAfter();
    Last->Title = std::to_string(Random() % 50000);
  }
  EXPECT_TRUE(Root->SortChildren());
  std::string Previous;
  for (TNode* C = Root->FirstChild; C; C = C->NextSibling) {
    // Titles hold digits only, so byte order and the tree's title order agree here.
    EXPECT_LE(Previous, C->Title);
    Previous = C->Title;
  }
}
