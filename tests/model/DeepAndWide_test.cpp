// Documents a million levels deep and a million children wide: every walk must
// be a loop (no recursion per level) and every step linear.

#include <charconv>

#include "DocumentTestSupport.h"
#include "ModelTestSupport.h"
#include "model/classZNTDatabase.h"

namespace {

constexpr uint32_t Million = 1000000;

// A document in exactly the writer's layout; Level(I) gives node I's level line.
template <typename LevelOf> std::string MakeDocument(uint32_t Count, LevelOf Level) {
  // Header and two settings lines are written once; each node then adds a fixed block, ending in
  // its end-of-node marker line.
  std::string Text = "<Lumivex Velm version 5.0>\r\nec1=1\r\nec2=1\r\n";
  // About 64 bytes per node are reserved up front so that a million appends do not keep
  // reallocating.
  Text.reserve(Count * 64u);
  char Digits[16];
  auto Number = [&](uint64_t N) {
    // to_chars writes the digits without a terminator; the length comes from the returned end
    // pointer.
    Text.append(Digits, static_cast<size_t>(std::to_chars(Digits, Digits + 16, N).ptr - Digits));
  };
  for (uint32_t I = 0; I < Count; ++I) {
    Text += "dt=Text\r\necn=0\r\neca=0\r\n<node>\r\nn";
    // The title is "n" and (I * 7919) mod Count; for example, I = 2 with Count = 1000001 gives
    // "n15838".
    Number((I * 7919ull) % Count);
    Text += "\r\n";
    Number(Level(I));
    Text += "\r\n";
    // Every third node, starting with node 0, gets two more lines: "line" and an empty one.
    if (I % 3 == 0) Text += "line\r\n\r\n";
    Text += "<end node> 5P9i0s8y19Z\r\n";
  }
  return Text;
}

struct DeepAndWide : ::testing::Test {
  void LoadText(const std::string& Text) {
    WriteBytes(Temp.Path("big.znt"), Text);
    Db.LoadFromFile(Temp.Path("big.znt"));
  }
  void ExpectSavedAs(const std::string& Text) {
    Db.SaveCopyAs(Temp.Path("saved.znt"));
    // EXPECT_TRUE on the comparison keeps a failure from printing both multi-megabyte texts.
    EXPECT_TRUE(ReadBytes(Temp.Path("saved.znt")) == Text);
  }
  TTempFolder Temp;
  TZNTDatabase Db;
};

} // namespace

TEST_F(DeepAndWide, AMillionLevelsDeep) {
  std::string Text = MakeDocument(Million, [](uint32_t I) { return I; });
  LoadText(Text);
  TNode* Deepest = Db.Tree->Root;
  while (Deepest->FirstChild)
    Deepest = Deepest->FirstChild;
  EXPECT_EQ(Deepest->Level, Million - 1);
  ExpectSavedAs(Text);

  int32_t Count = 0;
  int64_t Chars = 0;
  Db.Tree->Root->GetSubtreeStatistics(Count, Chars);
  EXPECT_EQ(Count, static_cast<int32_t>(Million));
  EXPECT_TRUE(Db.Tree->Root->ExpandSubtree());
  EXPECT_EQ(Db.Tree->GetNodeInDirection(Deepest, 1), nullptr);
  EXPECT_EQ(Db.Tree->Root->MaxIDInSubtree(), static_cast<int32_t>(Million));
  EXPECT_EQ(Db.Tree->FindNodeByPath(Deepest->GetPath()), Deepest);
  // Moving the top node into its own deepest descendant must be refused.
  EXPECT_FALSE(Db.Tree->Root->FirstChild->MoveInto(Deepest));
  EXPECT_TRUE(Deepest->Parent->MoveLeft());
  EXPECT_TRUE(Db.Tree->Root->FirstChild->MoveRight() == false);

  TZNTDatabase Copy;
  Copy.New();
  TNode* Copied = Copy.Tree->Root->AddCopyOf(Db.Tree->Root);
  Copied->GetSubtreeStatistics(Count, Chars);
  EXPECT_EQ(Count, static_cast<int32_t>(Million));
  Copy.Tree->DeleteNode(Copied->FirstChild);
  EXPECT_EQ(Copied->FirstChild, nullptr);
  Db.Close();
}

TEST_F(DeepAndWide, AMillionChildrenOfOneNode) {
  // Node 0 is the root at level 0, and the other million nodes are all its children at level 1.
  std::string Text = MakeDocument(Million + 1, [](uint32_t I) { return I == 0 ? 0 : 1; });
  LoadText(Text);
  TNode* Root = Db.Tree->Root;
  TNode* Last = Root->GetLastChild();
  EXPECT_EQ(Last->ID, static_cast<int32_t>(Million + 1));
  ExpectSavedAs(Text);

  // The largest number comes back once its node is deleted.
  Db.Tree->DeleteNode(Last);
  TNode* Added = Root->AddChild();
  EXPECT_EQ(Added->ID, static_cast<int32_t>(Million + 1));
  Added->Title = "zz";

  TZNTDatabase Copy;
  Copy.New();
  TNode* Copied = Copy.Tree->Root->AddCopyOf(Root);
  EXPECT_EQ(Copied->FirstChild->Title, Root->FirstChild->Title);
  EXPECT_TRUE(Root->SortChildren());
  // The root is "n0", so among its children the titles sort as strings and "n1" comes first, ahead
  // of "n10..." and "n2...".
  EXPECT_EQ(Root->FirstChild->Title, "n1");
  Copy.Close();
  Db.Close();
}
