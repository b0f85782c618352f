// Inputs the fuzz targets found (fuzz/), kept as regular tests.
#include <gtest/gtest.h>

#include "text/classArticleSearch.h"

// A search text that begins with a continuation byte can match inside a
// character; the match's character position is that character's, counted in
// the whole text.
TEST(FuzzRegressions, AMatchInsideACharacterCountsAsThatCharacter) {
  struct Case {
    std::string Text, SearchFor;
    int32_t BytePos, CharPos;
  };
  const Case Cases[] = {
      {"\xE8\xAC\xBC", "\xAC\xBC", 2, 1},
      {"a\xE8\xAC\xBC"
       "b",
       "\xBC"
       "b",
       4, 2},
      {"\xF0\x9F\x98\x80x", "\x98\x80x", 3, 1},
  };
  for (const Case& C : Cases) {
    TArticleSearch Search;
    Search.SetText(C.Text);
    Search.SetSearchText(C.SearchFor);
    Search.Cursor = 1;
    ASSERT_TRUE(Search.FindNext());
    EXPECT_EQ(Search.FoundBytePos, C.BytePos);
    EXPECT_EQ(Search.FoundCharPos, C.CharPos);
    ASSERT_TRUE(Search.FindPrevious());
    EXPECT_EQ(Search.FoundCharPos, C.CharPos);
  }
}
