/*
 * Tests byte-wise string helpers. RPosFrom gives the 1-based start of the last match that begins
 * at or before Start, or 0 when there is none. SubStrAt matches at a 1-based position, and Spaces
 * builds a run of blanks.
 */
#include "model/classDRStringUtil.h"

#include <gtest/gtest.h>

TEST(DRStringUtil, RPosFromSearchesBackwards) {
  struct Row {
    const char* Sub;
    const char* S;
    int32_t Start;
    int32_t Expected;
  };
  // An empty Sub returns Start itself, even 7 in an empty S. A nonempty Sub clamps a large Start
  // (99 gives 4), and a negative Start finds nothing.
  const Row Rows[] = {
      {"ab", "abcab", 5, 4},  {"ab", "abcab", 3, 1},  {"ab", "abcab", 0, 0},
      {"AB", "abcab", 5, 0},  {"", "abcab", 3, 3},    {"", "", 7, 7},
      {"ab", "abcab", 99, 4}, {"ab", "abcab", -4, 0}, {"abcabc", "abcab", 9, 0},
      {"b", "abcab", 4, 2},
  };
  for (const Row& R : Rows)
    EXPECT_EQ(TDRStringUtil::RPosFrom(R.Sub, R.S, R.Start), R.Expected)
        << R.Sub << " in " << R.S << " from " << R.Start;
}

TEST(DRStringUtil, SubStrAtComparesBytes) {
  EXPECT_TRUE(TDRStringUtil::SubStrAt("ca", "abcab", 3));
  EXPECT_FALSE(TDRStringUtil::SubStrAt("ab", "abcab", 5)); // runs past the end
  EXPECT_FALSE(TDRStringUtil::SubStrAt("A", "abcab", 1));
  EXPECT_TRUE(TDRStringUtil::SubStrAt("", "abc", 40));
}

TEST(DRStringUtil, Spaces) {
  EXPECT_EQ(TDRStringUtil::Spaces(3), "   ");
  EXPECT_EQ(TDRStringUtil::Spaces(0), "");
  EXPECT_EQ(TDRStringUtil::Spaces(-2), "");
}
