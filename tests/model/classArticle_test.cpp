/*
 * Tests TArticles and TArticleLines. TArticles hands out articles by pointer. In TArticleLines
 * every line is followed by CRLF, and SetText and Add split at CR, LF or CRLF. Lines can be edited
 * by index, appended from another list with an optional suffix, and trailing blank lines can be
 * dropped.
 */
#include "model/classArticle.h"

#include <gtest/gtest.h>

TEST(Article, TextIsEveryLineFollowedByCRLF) {
  TArticles List;
  TArticle* A = List.Add();
  EXPECT_EQ(A->Encoding, 0);
  EXPECT_FALSE(A->HasLines());
  EXPECT_EQ(A->GetText(), "");
  A->Lines.Add("ab");
  A->Lines.Add("c");
  EXPECT_TRUE(A->HasLines());
  EXPECT_EQ(A->GetText(), "ab\r\nc\r\n");
  EXPECT_EQ(A->Lines[1], "c");
}

TEST(Article, SetTextSplitsAtEveryLineBreak) {
  struct Row {
    std::string Text;
    std::vector<std::string> Lines;
  };
  // "\n\r" gives two empty lines, so a CR after an LF is a break of its own. A final break adds no
  // empty line, and NUL and tab stay inside a line.
  const Row Rows[] = {
      {"a\r\nb\nc\r", {"a", "b", "c"}},
      {"x\r\n\r\n", {"x", ""}},
      {"", {}},
      {"\r\n", {""}},
      {"\n\r", {"", ""}},
      {"a\n\nb", {"a", "", "b"}},
      {std::string("t\0u\tv", 5), {std::string("t\0u\tv", 5)}},
  };
  for (const Row& R : Rows) {
    TArticleLines L;
    L.SetText(R.Text);
    EXPECT_EQ(L.ToVector(), R.Lines) << R.Text;
    EXPECT_EQ(L.Count(), R.Lines.size());
  }
}

TEST(Article, AddLinesAppendsAnotherListsLines) {
  TArticleLines Into, From;
  Into.Add("a");
  From.SetText("b\n\nc");
  Into.AddLines(From);
  EXPECT_EQ(Into.ToVector(), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(Into[3], "c");
  Into.AddLines(TArticleLines());
  EXPECT_EQ(Into.Count(), 4u);
}

TEST(Article, AddLinesWithASuffixEndsEveryLineWithIt) {
  TArticleLines Into, From;
  Into.Add("kept");
  From.SetText("one\r\n\r\nthree  [x]");
  // The suffix goes on each line taken from From, the empty one included, but not on the "kept"
  // line already in Into.
  Into.AddLines(From, "<br>");
  EXPECT_EQ(Into.GetText(), "kept\r\none<br>\r\n<br>\r\nthree  [x]<br>\r\n");
  EXPECT_EQ(Into.Count(), 4u);
  EXPECT_EQ(Into[3], "three  [x]<br>");
  Into.AddLines(TArticleLines(), "<br>");
  EXPECT_EQ(Into.Count(), 4u);
}

TEST(Article, LinesCanBeEditedByIndex) {
  TArticleLines L;
  L.SetText("one\ntwo\nthree");
  L.Delete(1);
  EXPECT_EQ(L.GetText(), "one\r\nthree\r\n");
  L.Insert(0, "zero");
  // After the first Insert the count is 3, so Insert at index 3 appends.
  L.Insert(3, "four");
  EXPECT_EQ(L.ToVector(), (std::vector<std::string>{"zero", "one", "three", "four"}));
  L.Add("a\r\nb"); // a line break inside makes two lines, as the file would
  EXPECT_EQ(L.Count(), 6u);
  EXPECT_EQ(L[5], "b");
  // Count is 6 here, so index 6 is one past the end and throws std::out_of_range.
  EXPECT_THROW(L.Delete(6), std::out_of_range);
}

TEST(Article, TrailingBlankLinesAreDeleted) {
  TArticleLines L;
  // " \x01" and "\t" count as blank and go. The empty line after "a" stays because it is not
  // trailing, and the tab at the end of a kept line is kept.
  L.SetText("a\n\n  b\t\n \x01\n\t\n\n");
  L.DeleteTrailingBlankLines();
  EXPECT_EQ(L.ToVector(), (std::vector<std::string>{"a", "", "  b\t"}));
  L.SetText("\n \n");
  L.DeleteTrailingBlankLines();
  EXPECT_EQ(L.Count(), 0u);
  EXPECT_EQ(L.GetText(), "");
}

TEST(Article, ClearFreesEveryArticle) {
  TArticles List;
  List.Clear();
  EXPECT_EQ(List.Count(), 0u);
  TArticle* First = List.Add();
  for (int I = 0; I < 1000; ++I)
    List.Add()->Lines.Add("x");
  // The first article's address still holds after a thousand more Adds, so the list must not
  // relocate articles as it grows.
  EXPECT_EQ(First, &List.Items.front()); // articles never move
  List.Clear();
  EXPECT_EQ(List.Count(), 0u);
}
