/*
 * Checks how TArticleHyperlinkOperator finds the link around its caret. Each row sets the text and
 * Cursor, calls FindEnclosedLink with an opening and a closing mark, and compares the result with
 * the Found, Partial and LinkText fields it leaves behind. A pair of blanks works as a word mode,
 * where the ends of the text, line breaks and tabs also bound the link. Partial is expected when
 * only one of the two marks is reached, and LinkText then holds the text up to where the scan
 * stopped.
 */
#include "text/classarticlehyperlinkoperator.h"

#include <gtest/gtest.h>

namespace {

// Found, Partial and LinkText are the expected values. LinkText is checked in partial and
// not-found rows too.
struct LinkRow {
  std::string Text;
  int32_t Cursor; // character just after the caret
  char Open, Close;
  bool Found;
  bool Partial;
  std::string LinkText;
};

// Each row gets a fresh operator, so nothing one row leaves set can decide the next. The trace
// names the row, its cursor and its pair in any failure.
void CheckRows(const std::vector<LinkRow>& Rows) {
  for (const LinkRow& R : Rows) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(R.Text) << " cursor " << R.Cursor
                                    << " pair " << R.Open << R.Close);
    TArticleHyperlinkOperator Operator;
    Operator.SetText(R.Text);
    Operator.Cursor = R.Cursor;
    EXPECT_EQ(Operator.FindEnclosedLink(R.Open, R.Close), R.Found);
    EXPECT_EQ(Operator.Found, R.Found);
    EXPECT_EQ(Operator.Partial, R.Partial);
    EXPECT_EQ(Operator.LinkText, R.LinkText);
  }
}

} // namespace

TEST(ArticleHyperlink, FindsTheLinkAroundTheCaret) {
  const std::string See = "see [alpha beta] now";
  // In See, Cursor 6 is the 'a' after '[' and Cursor 16 is ']' itself, so both carets still lie
  // inside the brackets. With Cursor 8 in "x [abc] y" the caret follows ']', which is outside the
  // brackets but inside the blank-bounded word "[abc]".
  CheckRows({
      {See, 8, '[', ']', true, false, "alpha beta"},
      {See, 6, '[', ']', true, false, "alpha beta"}, // caret just inside the bracket
      {See, 16, '[', ']', true, false, "alpha beta"},
      {See, 19, '[', ']', false, true, "alpha beta] no"},      // opening bracket only
      {See, 19, '"', '"', false, false, "ee [alpha beta] no"}, // first character: text start
      {See, 19, ' ', ' ', true, false, "now"},
      {See, 21, ' ', ' ', true, false, "now"}, // caret at the very end
      {"alpha", 1, ' ', ' ', true, false, "alpha"},
      {"alpha", 3, ' ', ' ', true, false, "alpha"},
      {"alpha", 6, ' ', ' ', true, false, "alpha"},
      {"x [abc] y", 8, '[', ']', false, true, "abc] "},
      {"x [abc] y", 8, ' ', ' ', true, false, "[abc]"},
      {"say \"www.example.org\" ok", 10, '"', '"', true, false, "www.example.org"},
      {"[ünïcödé]", 4, '[', ']', true, false, "ünïcödé"},
      {"", 1, ' ', ' ', true, false, ""},
      {"", 1, '[', ']', false, false, ""},
      {"[]", 2, '[', ']', true, false, ""},
  });
}

// A line break or tab stops the scan in either direction. In "[abc\r\ndef]" with Cursor 7 (the
// 'd'), the leftward scan ends at the break, so only ']' is reached and the row is partial. Blank
// mode instead takes the break or tab as a bound.
TEST(ArticleHyperlink, LineEndsAndControlCharacters) {
  CheckRows({
      {"\"abc\ndef\"", 3, '"', '"', false, true, "abc"}, // a quoted link never spans a line
      {"[abc\r\ndef]", 7, '[', ']', false, true, "def"},
      {"foo\r\nhttp://x\ty", 8, ' ', ' ', true, false, "http://x"},
      {"foo\nhttp://x\n", 6, ' ', ' ', true, false, "http://x"},
      {"a\tb", 3, ' ', ' ', true, false, "b"},
      {"[a\tb]", 4, '[', ']', false, true, "b"},
  });
}

TEST(ArticleHyperlink, ScansAtMost127CharactersEachWay) {
  auto Bracketed = [](int Left, int Right) {
    return "[" + std::string(Left, 'l') + std::string(Right, 'r') + "]";
  };
  // Row puts the caret on the first character after the left run: Cursor is Left + 2, one for '['
  // and one because characters count from 1. When a run longer than 126 keeps a mark from being
  // reached, as the 127 'r's of Row(0, 127) keep ']' out of reach, LinkText holds only 127 of its
  // characters.
  auto Row = [&](int Left, int Right, bool Found, bool Partial) {
    std::string Seen = std::string(Left, 'l') + std::string(Right, 'r');
    if (!Found && Right > 126) Seen = std::string(Left, 'l') + std::string(127, 'r');
    if (!Found && Left > 126) Seen = std::string(127, 'l') + std::string(Right, 'r');
    return LinkRow{Bracketed(Left, Right), Left + 2, '[', ']', Found, Partial, Seen};
  };
  CheckRows({
      Row(0, 126, true, false),
      Row(0, 127, false, true),
      Row(0, 200, false, true),
      Row(126, 0, true, false),
      Row(127, 0, false, true),
      Row(126, 126, true, false),
  });
  // In blank mode the ends of the text count within the same limits.
  CheckRows({
      {std::string(127, 'w'), 1, ' ', ' ', true, false, std::string(127, 'w')},
      {std::string(128, 'w'), 1, ' ', ' ', false, true, std::string(127, 'w')},
      {std::string(127, 'w'), 128, ' ', ' ', true, false, std::string(127, 'w')},
      {std::string(128, 'w'), 129, ' ', ' ', false, true, std::string(127, 'w')},
  });
}

// 126 copies of a two-byte character take 252 bytes yet count as 126, so the link is still found.
// An incomplete byte sequence inside the brackets is kept in LinkText as it stands.
TEST(ArticleHyperlink, CountsCharactersNotBytes) {
  std::string Wide; // 126 two-byte characters fit to the right of the caret
  for (int I = 0; I < 126; ++I)
    Wide += "é";
  CheckRows({
      {"[" + Wide + "]", 2, '[', ']', true, false, Wide},
      {"é [x\xe2\x82y] é", 5, '[', ']', true, false, "x\xe2\x82y"}, // cut character inside
      {"\xe2\x82", 2, ' ', ' ', true, false, "\xe2\x82"},
  });
}

// With case sensitivity the link keeps its upper-case letters as written. Clear empties Text but
// leaves CaseSensitive at true.
TEST(ArticleHyperlink, ClearKeepsCaseSensitivity) {
  TArticleHyperlinkOperator Operator;
  Operator.SetText("[HTTP://Example.ORG]");
  Operator.Cursor = 3;
  ASSERT_TRUE(Operator.FindEnclosedLink('[', ']'));
  EXPECT_EQ(Operator.LinkText, "HTTP://Example.ORG");
  Operator.Clear();
  EXPECT_TRUE(Operator.CaseSensitive);
  EXPECT_EQ(Operator.Text, "");
}
