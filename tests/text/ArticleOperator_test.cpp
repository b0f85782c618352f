/*
 * Checks TArticleOperator together with the starting state of TArticleSearch,
 * TArticleSearchReplace and TArticleHyperlinkOperator: which compare case-sensitively, and that
 * the search class lowers the text it is given. The remaining tests cover character counting over
 * UTF-8, where incomplete or malformed sequences still yield counts. They also cover the mapping
 * from a character cursor to a byte offset, case conversion that keeps the character count, and
 * the line clean-ups TrimLines and JoinLines.
 */
#include "text/classArticleSearch.h"
#include "text/classarticlehyperlinkoperator.h"
#include "text/classarticleoperator.h"
#include "text/classarticlesearchReplace.h"

#include <gtest/gtest.h>

// Only the two search classes start case-insensitive. TArticleSearch's SetText stores the text
// lowered, the non-ASCII 'Ä' included, while the base stores it as given.
TEST(ArticleOperator, StartsInItsClassResetState) {
  TArticleOperator Operator;
  EXPECT_TRUE(Operator.CaseSensitive);
  EXPECT_EQ(Operator.Cursor, 0);
  EXPECT_EQ(Operator.Text, "");
  Operator.SetText("MiXeD Ärger");
  EXPECT_EQ(Operator.Text, "MiXeD Ärger");

  TArticleSearch Search;
  EXPECT_FALSE(Search.CaseSensitive);
  Search.SetText("MiXeD Ärger");
  EXPECT_EQ(Search.Text, "mixed ärger");

  TArticleSearchReplace Replace;
  EXPECT_FALSE(Replace.CaseSensitive);
  TArticleHyperlinkOperator Hyperlink;
  EXPECT_TRUE(Hyperlink.CaseSensitive);
}

// Clear empties the text and sets Cursor back to 0 but leaves CaseSensitive as the class started,
// false here.
TEST(ArticleOperator, ClearResetsTextAndCursor) {
  TArticleSearch Search;
  Search.SetText("abc");
  Search.Cursor = 3;
  Search.Clear();
  EXPECT_EQ(Search.Text, "");
  EXPECT_EQ(Search.Cursor, 0);
  EXPECT_FALSE(Search.CaseSensitive);
}

TEST(ArticleOperator, CaseConversionKeepsEveryCharacter) {
  struct Row {
    const char* Input;
    const char* Upper;
    const char* Lower;
  };
  // Each conversion must keep TextLength. 'ß' stays one character rather than becoming two, the
  // title-case letter takes its upper or lower form, 'İ' lowers to a plain 'i', and bytes of
  // incomplete sequences pass through unchanged. The literals are split after "\xc3" because a hex
  // escape takes every following hex digit, so "\xc3B" would be read as one escape.
  const Row Rows[] = {
      {"Grüße aus Köln", "GRÜßE AUS KÖLN", "grüße aus köln"},
      {"straße", "STRAßE", "straße"}, // no ß to SS: one character stays one
      {"ǅemal", "ǄEMAL", "ǆemal"},    // title-case letter
      {"İstanbul", "İSTANBUL", "istanbul"},
      {"Ωμέγα", "ΩΜΈΓΑ", "ωμέγα"},
      {"a\xc3"
       "B\xe2\x82",
       "A\xc3"
       "B\xe2\x82",
       "a\xc3"
       "b\xe2\x82"}, // cut sequences kept
      {"", "", ""},
  };
  for (const Row& R : Rows) {
    TArticleOperator Operator;
    Operator.SetText(R.Input);
    int32_t Length = Operator.TextLength();
    Operator.ToUpperCase();
    EXPECT_EQ(Operator.Text, R.Upper) << R.Input;
    EXPECT_EQ(Operator.TextLength(), Length) << R.Input;
    Operator.SetText(R.Input);
    Operator.ToLowerCase();
    EXPECT_EQ(Operator.Text, R.Lower) << R.Input;
    EXPECT_EQ(Operator.TextLength(), Length) << R.Input;
  }
}

TEST(ArticleOperator, CountsCharactersFromTheirFirstByte) {
  struct Row {
    std::string Text;
    int32_t Characters;
  };
  // A lead byte followed by every continuation byte its form calls for counts as one character,
  // even in overlong or surrogate form. Otherwise each byte counts alone, as in "\xf0\x9f\x98"
  // giving 3. ByteLength always equals the string's size. The "\xc3" "a" literal is split so that
  // 'a' is not taken into the hex escape.
  const Row Rows[] = {
      {"", 0},
      {"abc", 3},
      {"é", 1},
      {"\xe2\x82\xac", 1},     // three-byte character
      {"\xf0\x9f\x98\x80", 1}, // four-byte character
      {"\xc3", 1},             // lead byte at the end of the text
      {"\xe2\x82", 2},         // three-byte lead with one continuation only
      {"\xf0\x9f\x98", 3},     // four-byte lead cut short
      {"\x80\xbf", 2},         // stray continuation bytes
      {"\xff\xfe", 2},         // bytes that lead nothing
      {"\xc3"
       "a",
       2},                         // lead byte followed by no continuation
      {"\xc0\x80", 1},             // overlong form still counts as one
      {"\xed\xa0\x80", 1},         // surrogate form likewise
      {"\xe2\x82\xac\xe2\x82", 3}, // whole character, then a cut one
  };
  for (const Row& R : Rows) {
    TArticleOperator Operator;
    Operator.SetText(R.Text);
    EXPECT_EQ(Operator.TextLength(), R.Characters) << testing::PrintToString(R.Text);
    EXPECT_EQ(Operator.ByteLength(), static_cast<int32_t>(R.Text.size()));
  }
}

TEST(ArticleOperator, CursorByteOffset) {
  TArticleOperator Operator;
  Operator.SetText("aéb");
  // Cursor counts characters, and the offset is the byte length of the first Cursor characters. In
  // "aéb", Cursor 2 gives 3: one byte for 'a' and two for 'é'. A Cursor past the last character or
  // below 0 gives -1.
  const std::pair<int32_t, int32_t> Rows[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, -1}, {-1, -1}};
  for (auto [Cursor, Offset] : Rows) {
    Operator.Cursor = Cursor;
    EXPECT_EQ(Operator.CursorByteOffset(), Offset) << Cursor;
  }
  Operator.SetText("a\xe2\x82"); // cut character: two characters of one byte
  // Its 3 characters take 3 bytes, so Cursor 3 reaches the end of the text and Cursor 4 is out of
  // range.
  Operator.Cursor = 3;
  EXPECT_EQ(Operator.CursorByteOffset(), 3);
  Operator.Cursor = 4;
  EXPECT_EQ(Operator.CursorByteOffset(), -1);
}

TEST(ArticleOperator, IsControlChar) {
  // Only a string of exactly one character below the space counts. DEL, a lone lead byte, two tabs
  // and the empty string do not.
  const std::pair<std::string, bool> Rows[] = {
      {"\t", true},    {std::string(1, '\0'), true},
      {"\x1f", true},  {"", false},
      {" ", false},    {"\t\t", false},
      {"\xc3", false}, {"\x7f", false},
  };
  for (const auto& [S, Expected] : Rows)
    EXPECT_EQ(TArticleOperator::IsControlChar(S), Expected) << testing::PrintToString(S);
}

TEST(ArticleOperator, TrimLines) {
  // Each line loses its leading and trailing blanks and control characters and ends with "\n", the
  // last line included. CR LF is one break, a lone CR or LF is one break each, and an empty text
  // stays empty.
  const std::pair<std::string, std::string> Rows[] = {
      {"", ""},
      {"  word ", "word\n"},
      {" \t ", "\n"},
      {"x\r\n", "x\n"},
      {"a\n\rb", "a\n\nb\n"}, // LF then CR: two breaks
      {"  a \r\n\tb", "a\nb\n"},
      {"a\rb\r", "a\nb\n"},
      {"\n", "\n"},
      {"\n\n", "\n\n"},
      {"a  b", "a  b\n"}, // the middle of a line stays
      {" é\x01", "é\n"},
  };
  for (const auto& [Input, Expected] : Rows) {
    TArticleOperator Operator;
    Operator.SetText(Input);
    Operator.TrimLines();
    EXPECT_EQ(Operator.Text, Expected) << testing::PrintToString(Input);
  }
}

TEST(ArticleOperator, JoinLines) {
  // Each line is trimmed and joined with one space before it, so an empty line adds a lone space
  // ("a\n\nb" gives " a  b"). A break at the very end adds nothing.
  const std::pair<std::string, std::string> Rows[] = {
      {"  a  \nb", " a b"}, {"a\n\nb", " a  b"},         {"", ""},
      {"one", " one"},      {"x\r\ny\rz\r\n", " x y z"},
  };
  for (const auto& [Input, Expected] : Rows) {
    TArticleOperator Operator;
    Operator.SetText(Input);
    Operator.JoinLines();
    EXPECT_EQ(Operator.Text, Expected) << testing::PrintToString(Input);
  }
}
