#include "model/classTree.h"

#include <gtest/gtest.h>

#include <random>

#include "model/Exceptions.h"

namespace {

struct TreeFixture : ::testing::Test {
  TreeFixture() { Tree.Articles = &Articles; }
  TNode* Add(TNode* Parent, const std::string& Title) {
    TNode* N = Parent->AddChild();
    N->Title = Title;
    N->Article = Articles.Add();
    return N;
  }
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
  EXPECT_EQ(Root->ID, 1);
  EXPECT_EQ(Root->Level, 0u);
  EXPECT_EQ(Root->AddChild()->ID, 2);
  EXPECT_EQ(Root->AddChild()->ID, 3);
  TNode* WithArticle = Root->AddChildWithArticle("t", "a\nb");
  EXPECT_EQ(WithArticle->ID, 5); // numbered again once linked: 4 is skipped
  EXPECT_EQ(WithArticle->Article->Lines.ToVector(), (Strings{"a", "b"}));
  EXPECT_EQ(Tree.MaxNodeID(), 5);
  EXPECT_EQ(TNode(nullptr).ID, 0);
}

TEST_F(TreeFixture, CopiesAreNumberedInPreOrderAndDeletedNumbersComeBack) {
  TNode* Root = Tree.NewRoot();
  TNode* Ten = Root->AddChild();
  Ten->ID = 10;
  Tree.MaxNodeIDChanged();

  TTree Other;
  TArticles OtherArticles;
  Other.Articles = &OtherArticles;
  TNode* A = Other.NewRoot();
  A->Title = "a";
  TNode* B = A->AddChildWithArticle("b", "x\r\n\r\ny");
  B->AddChildWithArticle("c", "");

  TNode* Copy = Root->AddCopyOf(A);
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->ID, 12);
  EXPECT_EQ(Copy->FirstChild->ID, 14);
  EXPECT_EQ(Copy->FirstChild->FirstChild->ID, 16);
  EXPECT_EQ(Copy->Article->Lines.Count(), 0u); // a source without article
  EXPECT_EQ(Copy->FirstChild->Article->Lines.ToVector(), (Strings{"x", "", "y"}));
  EXPECT_EQ(Copy->FirstChild->FirstChild->Level, 3u);

  Tree.DeleteNode(Copy->FirstChild->FirstChild);
  EXPECT_EQ(Root->AddChildNode()->ID, 16);
}

TEST_F(TreeFixture, CopyOfAnAncestorCopiesTheSubtreeAsItWas) {
  TNode* Root = Tree.NewRoot();
  Root->Title = "r";
  TNode* A = Add(Root, "a");
  Add(A, "b");
  TNode* Copy = A->AddCopyOf(Root);
  EXPECT_EQ(Copy->Title, "r");
  EXPECT_EQ(ChildTitles(Copy), (Strings{"a"}));
  EXPECT_EQ(ChildTitles(Copy->FirstChild), (Strings{"b"}));
  EXPECT_EQ(ChildTitles(A), (Strings{"b", "r"}));
}

TEST_F(TreeFixture, SiblingInserts) {
  TNode* Root = Tree.NewRoot();
  EXPECT_EQ(Root->InsertSiblingBefore(), nullptr);
  EXPECT_EQ(Root->InsertSiblingAfter(), nullptr);
  TNode* B = Add(Root, "b");
  TNode* A = B->InsertSiblingBefore();
  A->Title = "a";
  TNode* C = B->InsertSiblingAfter();
  C->Title = "c";
  B->InsertSiblingBefore()->Title = "a2";
  EXPECT_EQ(ChildTitles(Root), (Strings{"a", "a2", "b", "c"}));
  EXPECT_EQ(C->Level, 1u);
  EXPECT_EQ(C->Parent, Root);

  TNode Stray(&Tree); // claims a parent whose chain does not hold it
  Stray.Parent = Root;
  try {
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
  EXPECT_EQ(X->GetPath(), "/Notes//x");
  EXPECT_EQ(Sub->GetAncestorPath(), "/Notes/Ideas/Plans/");

  struct Row {
    const char* Path;
    TNode* Expected;
  };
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
  EXPECT_EQ(TTree().FindNodeByPath("/x"), nullptr);
}

TEST_F(TreeFixture, KeyboardNavigationFollowsExpandedFlags) {
  TNode* Root = Tree.NewRoot();
  TNode* A = Add(Root, "a");
  TNode* A1 = Add(A, "a1");
  TNode* B = Add(Root, "b");
  EXPECT_EQ(Tree.GetNodeInDirection(nullptr, 1), nullptr);
  EXPECT_EQ(Tree.GetNodeInDirection(Root, 1), nullptr); // the root is collapsed
  EXPECT_TRUE(Root->Expand());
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
  EXPECT_EQ(Tree.GetNodeInDirection(A1, 2), A);
  EXPECT_EQ(Tree.GetNodeInDirection(A, 3), A1);
  EXPECT_EQ(Tree.GetNodeInDirection(A, 4), nullptr);
  EXPECT_TRUE(Root->CollapseSubtree());
  EXPECT_FALSE(Root->CollapseSubtree());
  EXPECT_FALSE(A->Expanded);
  EXPECT_TRUE(Root->ExpandSubtree());
  EXPECT_TRUE(B->Expanded);
}

TEST_F(TreeFixture, FileNameAndStatistics) {
  TNode* Root = Tree.NewRoot();
  Root->Title = "a\tb*c:d/é€";
  EXPECT_EQ(Root->GetTitleAsFileName(), "a.b.c.d/é€");

  Root->Title = "Hé";
  Root->Article = Articles.Add();
  Root->Article->SetText("ab\nc");
  int32_t Count = 0;
  int64_t Chars = 0;
  Root->GetSubtreeStatistics(Count, Chars);
  EXPECT_EQ(Count, 1);
  EXPECT_EQ(Chars, 10);
  Add(Root, "xyz")->Article->SetText("\xc3\xa9\xe2\x82\n\xbf");
  Root->GetSubtreeStatistics(Count, Chars);
  EXPECT_EQ(Count, 2);
  // é is one character; the cut three-byte lead and its one continuation byte two;
  // CR LF two; the stray continuation byte one; CR LF two.
  EXPECT_EQ(Chars, 10 + 3 + 1 + 2 + 2 + 1 + 2);
  EXPECT_EQ(ArticleCharCount(nullptr), 0);
}

TEST_F(TreeFixture, MovesKeepTheInvariants) {
  TNode* Root = Tree.NewRoot();
  TNode* A = Add(Root, "a");
  TNode* B = Add(Root, "b");
  TNode* B1 = Add(B, "b1");
  TNode* B11 = Add(B1, "b11");
  TNode* C = Add(Root, "c");
  EXPECT_FALSE(Root->MoveLeft() || Root->MoveRight() || Root->MoveUp() || Root->MoveDown());
  EXPECT_FALSE(A->MoveLeft());
  EXPECT_FALSE(A->MoveRight());
  EXPECT_FALSE(A->MoveUp());
  EXPECT_FALSE(C->MoveDown());

  EXPECT_TRUE(B->MoveRight());
  EXPECT_EQ(ChildTitles(A), (Strings{"b"}));
  EXPECT_EQ(B11->Level, 4u);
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
  EXPECT_FALSE(Root->MoveInto(A));
  EXPECT_TRUE(A->MoveInto(Root));
  EXPECT_EQ(ChildTitles(Root), (Strings{"c", "b", "a"}));
  EXPECT_TRUE(B->MoveInto(C));
  EXPECT_EQ(B11->Level, 4u);
  EXPECT_EQ(B->Parent, C);
  EXPECT_TRUE(B1->Detach());
  EXPECT_EQ(B1->Parent, nullptr);
  EXPECT_EQ(B->FirstChild, nullptr);
  B->AttachChild(B1);
  EXPECT_EQ(B1->Level, 3u);
}

TEST_F(TreeFixture, DeletingFreesTheSubtreeButNotTheArticles) {
  TNode* Root = Tree.NewRoot();
  TNode* A = Add(Root, "a");
  TNode* B = Add(Root, "b");
  Add(Add(B, "b1"), "b11");
  TNode* C = Add(Root, "c");
  Tree.DeleteNode(Root);
  Tree.DeleteNode(B);
  EXPECT_EQ(ChildTitles(Root), (Strings{"a", "c"}));
  EXPECT_EQ(A->NextSibling, C);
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
  TNode* Last = Root->AddChild();
  for (int I = 0; I < 200000; ++I) {
    Last = Last->InsertSiblingAfter();
    Last->Title = std::to_string(Random() % 50000);
  }
  EXPECT_TRUE(Root->SortChildren());
  std::string Previous;
  for (TNode* C = Root->FirstChild; C; C = C->NextSibling) {
    EXPECT_LE(Previous, C->Title);
    Previous = C->Title;
  }
}
