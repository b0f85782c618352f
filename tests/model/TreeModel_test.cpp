// Thousands of random editing sequences on a real document, each checked step
// by step against a reference tree (tests/model/TreeModelCheck.h). The seeds
// are fixed; LV_TREE_MODEL_SEQUENCES raises the number of sequences for long
// runs.
#include <cstdlib>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/model/SortOrderCheck.h"
#include "tests/model/TreeModelCheck.h"

namespace {

class TreeModel : public ::testing::Test {
protected:
  void SetUp() override {
    // A memory file system when there is one: every save syncs its file.
    std::string Template =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm/lvtreemodel-XXXXXX" : "/tmp/lvtreemodel-XXXXXX";
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    Folder = Template;
    // The tree clipboard file goes to the temporary folder: keep it private.
    for (const char* Name : {"HOME", "TEMP", "TMP", "TMPDIR"})
      setenv(Name, Folder.c_str(), 1);
  }
  void TearDown() override { (void)!std::system(("rm -rf '" + Folder + "'").c_str()); }

  std::string Folder;
};

int SequenceCount() {
  const char* Value = std::getenv("LV_TREE_MODEL_SEQUENCES");
  return Value && std::atoi(Value) > 0 ? std::atoi(Value) : 1000;
}

TEST_F(TreeModel, RandomEditingKeepsTheTreeRules) {
  int Sequences = SequenceCount();
  for (int Seed = 1; Seed <= Sequences; ++Seed) {
    std::mt19937 Random(static_cast<uint32_t>(Seed));
    treemodel::TChoices Choices{
        [&](uint32_t N) { return std::uniform_int_distribution<uint32_t>(0, N - 1)(Random); },
        [] { return false; }};
    // Short sequences reach odd shapes often; every fiftieth is long and grows big trees.
    int Steps = Seed % 50 == 0 ? 300 : 12;
    std::string Broken = treemodel::TTreeModelCheck(Choices, Folder).Run(Steps);
    ASSERT_EQ(Broken, "") << "seed " << Seed;
  }
}

} // namespace

TEST(TreeModelSort, WideNodesSortExactlyAsTheExchangeSort) {
  static const char* Pieces[] = {"a", "A", "b", "B", "ab", "", "É", "é", "z"};
  std::mt19937 Random(7);
  for (int Round = 0; Round < 300; ++Round) {
    std::vector<std::string> Titles(std::uniform_int_distribution<size_t>(0, 300)(Random));
    size_t Kinds = std::uniform_int_distribution<size_t>(1, std::size(Pieces))(Random);
    for (std::string& Title : Titles)
      Title = Pieces[Random() % Kinds];
    ASSERT_EQ(sortcheck::CheckSort(Titles), "") << "round " << Round;
  }
}
