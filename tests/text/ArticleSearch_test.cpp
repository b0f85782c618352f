/*
 * These tests check TArticleSearch and TArticleSearchReplace. A search object holds the text, a
 * lower-cased search text and a 1-based Cursor. Each FindNext or FindPrevious call searches from
 * the cursor, wraps around the text, and reports the match as a character position and a byte
 * position in FoundCharPos and FoundBytePos. Table rows repeat calls on one object, so each step
 * starts from the cursor the step before left. The replace tests call FindNext before
 * ReplaceFound, because the replace works on the last found positions.
 */
#include "text/classArticleSearch.h"
#include "text/classarticlesearchReplace.h"

#include <gtest/gtest.h>

namespace {

// The expected outcome of one search call.
struct Step {
  int32_t CharPos; // 0: no match expected
  // A 1-based UTF-8 byte offset. In "éa éa" the second match is character 4 but byte 5, because é
  // takes two bytes.
  int32_t BytePos;
  // After a match, a forward search leaves the cursor one past the match start and a backward
  // search one before it. For example, found at 4 gives 5 forward and 3 backward. A failed search
  // leaves 1 forward and -1 backward in these rows.
  int32_t CursorAfter;
};

struct SearchRow {
  const char* Text;
  const char* SearchText;
  bool Forward;
  // The starting cursor, set directly. Forward values below 1 act as 1, and values past the end
  // wrap to the start.
  int32_t Cursor;
  std::vector<Step> Steps; // one search call each, repeated on the same object
};

} // namespace

TEST(ArticleSearch, FindsRepeatedlyWithWrapAround) {
  // "ÄÖÜ xyz ÄÖÜ" from 2 finds character 9 at byte 12, since the three umlauts fill bytes 1 to 6.
  // In the cut-characters row, each of the two stray bytes counts as one character, so y is
  // character 4 and byte 4.
  const SearchRow Rows[] = {
      {"abcabc", "abc", true, 1, {{1, 1, 2}, {4, 4, 5}, {1, 1, 2}}},
      {"aaa", "aa", true, 1, {{1, 1, 2}, {2, 2, 3}, {1, 1, 2}}}, // overlap, then wrap
      {"abcabc", "abc", false, 6, {{4, 4, 3}, {1, 1, 0}, {4, 4, 3}}},
      {"abcabc", "abc", false, 4, {{4, 4, 3}}}, // a match at the cursor counts
      {"aaa", "aa", false, 3, {{2, 2, 1}, {1, 1, 0}, {2, 2, 1}}},
      {"Hello World", "WORLD", true, 1, {{7, 7, 8}}},
      {"éa éa", "ÉA", true, 1, {{1, 1, 2}, {4, 5, 5}, {1, 1, 2}}},
      {"éa éa", "éa", false, 5, {{4, 5, 3}, {1, 1, 0}, {4, 5, 3}}},
      {"Grüße", "SSE", true, 1, {{0, 0, 1}}}, // ß is not ss
      {"ÄÖÜ xyz ÄÖÜ", "äöü", true, 2, {{9, 12, 10}, {1, 1, 2}}},
      {"abc", "x", true, 1, {{0, 0, 1}}},
      {"abc", "x", false, 3, {{0, 0, -1}}},
      {"abcabc", "abc", true, 99, {{1, 1, 2}}}, // cursor beyond the text wraps
      {"abcabc", "abc", true, 7, {{1, 1, 2}}},  // cursor just past the end
      {"abcabc", "abc", true, 0, {{1, 1, 2}}},  // cursor below 1 counts as 1
      {"abcabc", "abc", true, -5, {{1, 1, 2}}},
      {"abcabc", "abc", false, 0, {{4, 4, 3}}},  // nothing before: wraps to the last
      {"abcabc", "abc", false, 99, {{4, 4, 3}}}, // beyond the text: wraps too
      {"abc", "abcd", true, 1, {{0, 0, 1}}},     // never past the end of the text
      {"abc", "bcd", false, 3, {{0, 0, -1}}},
      {"abc", "", true, 1, {{0, 0, 1}}}, // an empty search text never matches
      {"abc", "", false, 3, {{0, 0, -1}}},
      {"", "a", true, 1, {{0, 0, 1}}},
      {"x\xe2\x82y x\xe2\x82y", "y", true, 1, {{4, 4, 5}, {9, 9, 10}}}, // cut characters
  };
  for (const SearchRow& R : Rows) {
    // A fresh object for each row, so no cursor or found state carries over between rows.
    TArticleSearch Search;
    Search.SetText(R.Text);
    Search.SetSearchText(R.SearchText);
    Search.Cursor = R.Cursor;
    int StepNumber = 0;
    for (const Step& S : R.Steps) {
      SCOPED_TRACE(testing::Message()
                   << R.Text << " / " << R.SearchText << " step " << StepNumber++);
      bool Found = R.Forward ? Search.FindNext() : Search.FindPrevious();
      // A failed call also sets FoundCharPos and FoundBytePos to 0.
      EXPECT_EQ(Found, S.CharPos > 0);
      EXPECT_EQ(Search.FoundCharPos, S.CharPos);
      EXPECT_EQ(Search.FoundBytePos, S.BytePos);
      EXPECT_EQ(Search.Cursor, S.CursorAfter);
    }
  }
}

// Lower-casing happens in SetSearchText. SearchTextLength counts characters: "été" is five bytes
// but length 3.
TEST(ArticleSearch, SearchTextIsStoredLowerCased) {
  TArticleSearch Search;
  Search.SetSearchText("ÉtÉ");
  EXPECT_EQ(Search.SearchText, "été");
  EXPECT_EQ(Search.SearchTextLength(), 3);
}

// Neither SetText nor SetSearchText clears the last result, which is "me" at 6 in "find me"; only
// Reset does.
TEST(ArticleSearch, SetTextKeepsTheLastResult) {
  TArticleSearch Search;
  Search.SetText("find me");
  Search.SetSearchText("me");
  Search.Cursor = 1;
  ASSERT_TRUE(Search.FindNext());
  Search.SetText("other");
  Search.SetSearchText("x");
  EXPECT_EQ(Search.FoundCharPos, 6);
  EXPECT_EQ(Search.FoundBytePos, 6);
  Search.Reset();
  EXPECT_EQ(Search.FoundCharPos, 0);
  EXPECT_EQ(Search.SearchText, "");
}

TEST(ArticleSearchReplace, ReplacesTheMatchKeepingTheRestsLetterCase) {
  struct Row {
    const char* Text;
    const char* SearchText;
    int32_t Cursor;
    const char* Replacement;
    const char* Expected;
  };
  // "éa éa" with cursor 3 matches at character 4, byte 5. The İ row checks that the replacement
  // lands at the match's place in the original text.
  const Row Rows[] = {
      {"Hello World", "world", 1, "There", "Hello There"},
      {"Hello World", "world", 1, "THERE", "Hello THERE"},
      {"ÄRGER über Ärger", "ärger", 2, "Freude", "ÄRGER über Freude"},
      {"İİ ab İİ", "ab", 1, "XY", "İİ XY İİ"}, // İ lower-cases to one byte
      {"abc", "B", 1, "", "ac"},
      {"éa éa", "ÉA", 3, "ü", "éa ü"},
      {"a\xe2\x82 b", "B", 1, "c", "a\xe2\x82 c"},
  };
  for (const Row& R : Rows) {
    TArticleSearchReplace Replace;
    Replace.SetText(R.Text);
    Replace.SetSearchText(R.SearchText);
    Replace.SetReplaceText(R.Replacement);
    Replace.Cursor = R.Cursor;
    ASSERT_TRUE(Replace.FindNext()) << R.Text;
    // Saved so the checks below can show that ReplaceFound leaves the found positions and the
    // cursor unchanged.
    int32_t CharPos = Replace.FoundCharPos, BytePos = Replace.FoundBytePos, Cursor = Replace.Cursor;
    EXPECT_TRUE(Replace.ReplaceFound()) << R.Text;
    EXPECT_EQ(Replace.Text, R.Expected) << R.Text;
    EXPECT_EQ(Replace.FoundCharPos, CharPos);
    EXPECT_EQ(Replace.FoundBytePos, BytePos);
    EXPECT_EQ(Replace.Cursor, Cursor);
  }
}

// Without a successful FindNext, ReplaceFound returns false and Text stays as it is.
TEST(ArticleSearchReplace, ReplaceFoundNeedsAMatch) {
  TArticleSearchReplace Replace;
  Replace.SetText("Some Text");
  Replace.SetReplaceText("x");
  EXPECT_FALSE(Replace.ReplaceFound());
  EXPECT_EQ(Replace.Text, "some text");

  Replace.SetSearchText("zzz");
  Replace.Cursor = 1;
  EXPECT_FALSE(Replace.FindNext());
  EXPECT_FALSE(Replace.ReplaceFound());
  EXPECT_EQ(Replace.Text, "some text");
}

TEST(ArticleSearchReplace, ReplacesTwiceOnTheKeptText) {
  TArticleSearchReplace Replace;
  Replace.SetText("One two TWO");
  Replace.SetSearchText("two");
  Replace.SetReplaceText("2");
  Replace.Cursor = 1;
  ASSERT_TRUE(Replace.FindNext());
  ASSERT_TRUE(Replace.ReplaceFound());
  EXPECT_EQ(Replace.Text, "One 2 TWO");
  // "two" was found at 5, leaving the cursor at 6. After the reload, the next search from 6
  // reaches "TWO" at 7 in "One 2 TWO".
  Replace.SetText(Replace.Text); // the replace bar loads the text again
  ASSERT_TRUE(Replace.FindNext());
  EXPECT_EQ(Replace.FoundCharPos, 7);
  ASSERT_TRUE(Replace.ReplaceFound());
  EXPECT_EQ(Replace.Text, "One 2 2");
}

// The match is at character 3, but the reloaded text has only two characters, so the replacement
// is appended at the end.
TEST(ArticleSearchReplace, MatchBeyondTheKeptTextAppends) {
  TArticleSearchReplace Replace;
  Replace.SetText("abc");
  Replace.SetSearchText("c");
  Replace.Cursor = 1;
  ASSERT_TRUE(Replace.FindNext());
  Replace.SetText("ab"); // the kept text is now shorter than the match position
  Replace.SetReplaceText("Z");
  ASSERT_TRUE(Replace.ReplaceFound());
  EXPECT_EQ(Replace.Text, "abZ");
}

// Reset clears the replacement and the text, and turns CaseSensitive off.
TEST(ArticleSearchReplace, ResetEmptiesTheReplacement) {
  TArticleSearchReplace Replace;
  Replace.SetText("abc");
  Replace.SetReplaceText("R");
  Replace.Reset();
  EXPECT_EQ(Replace.ReplaceText, "");
  EXPECT_EQ(Replace.Text, "");
  EXPECT_FALSE(Replace.CaseSensitive);
}
