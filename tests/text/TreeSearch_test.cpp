#include "text/classTreeSearch.h"

#include <glib.h>

#include "TextTestUtil.h"
#include "model/UTF8Case.h"
#include "text/classarticleoperator.h"

namespace {

struct Found {
  std::string Title;
  bool InTitle;
  bool InArticle;
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const Found& F) {
  return Out << F.Title << (F.InTitle ? " title" : "") << (F.InArticle ? " article" : "");
}

std::vector<Found> SearchFor(TTreeSearch& Search, TNode* Start, const std::string& Text) {
  Search.SetSearchText(Text);
  Search.Search(Start);
  std::vector<Found> Results;
  for (int32_t I = 0; I < Search.Results->Count(); ++I) {
    TTreeSearchResult* R = Search.Results->GetItem(I);
    EXPECT_EQ(R->Owner, Search.Results.get());
    Results.push_back({R->Node->Title, R->InTitle, R->InArticle});
  }
  return Results;
}

} // namespace

TEST(TreeSearch, FindsTitlesAndArticlesInTreeOrder) {
  TTestTree T;
  TNode* Root = T.Root("Root", "all about the report");
  TNode* A = T.Add(Root, "Report", "the REPORT is due\nnext step");
  TNode* A1 = T.Add(A, "  padded title  ", "first line\nsecond line");
  T.Add(A, "Ärger", "Straße");
  TNode* B = T.Add(Root, "B report", "");
  T.Add(B, "no match", "nothing");
  A1->Article = nullptr; // a node without article is searched by its title

  using F = std::vector<Found>;
  const std::pair<std::string, F> Rows[] = {
      {"report", F{{"Root", false, true}, {"Report", true, true}, {"B report", true, false}}},
      {"REPORT", F{{"Root", false, true}, {"Report", true, true}, {"B report", true, false}}},
      {"ärger", F{{"Ärger", true, false}}},
      {"STRASSE", F{}},
      {"straße", F{{"Ärger", false, true}}},
      {"padded title", F{{"  padded title  ", true, false}}},
      {"title ", F{}}, // the title is trimmed before it is searched
      {" title", F{{"  padded title  ", true, false}}},
      {"", F{}},
      {"line\nsecond", F{}},
      {"due\r\nnext", F{{"Report", false, true}}}, // lines are joined with CR LF
      {"due\nnext", F{}},
  };
  TTreeSearch Search;
  for (const auto& [Text, Expected] : Rows)
    EXPECT_EQ(SearchFor(Search, Root, Text), Expected) << Text;
}

TEST(TreeSearch, SearchesOnlyTheStartNodesSubtree) {
  TTestTree T;
  TNode* Root = T.Root("x root");
  TNode* A = T.Add(Root, "x A");
  T.Add(A, "x A1");
  TNode* B = T.Add(Root, "x B");
  TNode* B1 = T.Add(B, "x B1");
  T.Add(Root, "x C");

  TTreeSearch Search;
  using F = std::vector<Found>;
  EXPECT_EQ(SearchFor(Search, Root, "x"), (F{{"x root", true, false},
                                             {"x A", true, false},
                                             {"x A1", true, false},
                                             {"x B", true, false},
                                             {"x B1", true, false},
                                             {"x C", true, false}}));
  EXPECT_EQ(SearchFor(Search, B, "x"), (F{{"x B", true, false}, {"x B1", true, false}}));
  EXPECT_EQ(SearchFor(Search, B1, "x"), (F{{"x B1", true, false}}));
}

TEST(TreeSearch, ClearAndAnEmptySearchDropTheResults) {
  TTestTree T;
  TNode* Root = T.Root("Title", "text");
  TTreeSearch Search;
  SearchFor(Search, Root, "title");
  ASSERT_EQ(Search.Results->Count(), 1);
  SearchFor(Search, Root, "");
  EXPECT_EQ(Search.Results->Count(), 0);
  SearchFor(Search, Root, "TEXT");
  EXPECT_EQ(Search.SearchText, "text");
  Search.Clear();
  EXPECT_EQ(Search.SearchText, "");
  EXPECT_EQ(Search.Results->Count(), 0);
}

TEST(TreeSearch, MillionLevelsDeep) {
  TTestTree T;
  TNode* Root = T.Root("top", "");
  TNode* Deepest = T.Chain(Root, 1000000, "level", "plain text");
  Deepest->Title = "the bottom";
  TTreeSearch Search;
  Search.SetSearchText("BOTTOM");
  Search.Search(Root);
  ASSERT_EQ(Search.Results->Count(), 1);
  EXPECT_EQ(Search.Results->GetItem(0)->Node, Deepest);
  Search.SetSearchText("plain");
  Search.Search(Root);
  EXPECT_EQ(Search.Results->Count(), 1000000);
}

TEST(TreeSearch, CharactersThatLowerCaseToASCII) {
  TTestTree T;
  TNode* Root = T.Root("İSTANBUL", "7 \xe2\x84\xaa"); // capital I with dot, Kelvin sign
  T.Add(Root, "ISTANBUL", "7 K");
  using F = std::vector<Found>;
  TTreeSearch Search;
  EXPECT_EQ(SearchFor(Search, Root, "istanbul"),
            (F{{"İSTANBUL", true, false}, {"ISTANBUL", true, false}}));
  EXPECT_EQ(SearchFor(Search, Root, "7 k"),
            (F{{"İSTANBUL", false, true}, {"ISTANBUL", false, true}}));
  EXPECT_EQ(SearchFor(Search, Root, "İstanbul"),
            (F{{"İSTANBUL", true, false}, {"ISTANBUL", true, false}}));
}

// The quick test before lower-casing relies on this: no character outside
// ASCII but these two lower-cases to an ASCII character.
TEST(TreeSearch, OnlyTwoCharactersOutsideASCIILowerCaseToASCII) {
  std::vector<gunichar> ToASCII;
  for (gunichar C = 0x80; C <= 0x10FFFF; ++C) {
    if (!g_unichar_validate(C)) continue;
    char Encoded[8];
    std::string Lower = UTF8LowerCase(std::string_view(Encoded, g_unichar_to_utf8(C, Encoded)));
    if (static_cast<unsigned char>(Lower[0]) < 0x80) ToASCII.push_back(C);
  }
  EXPECT_EQ(ToASCII, (std::vector<gunichar>{0x130, 0x212A}));
}

// Random titles and articles of ASCII letters, multi-byte letters of both
// cases, the two special characters and broken sequences, searched for many
// texts: the results equal lower-casing every text and looking for the search
// text in it.
namespace {

// Searches random needles made of Pieces in random texts made of Pieces and
// expects exactly the nodes whose lower-cased title or article holds the
// lower-cased needle.
void ExpectAgreementWithLowerCasing(const std::vector<const char*>& Pieces, uint32_t NeedlePieces,
                                    uint64_t Seed) {
  uint64_t State = Seed;
  auto Next = [&State](uint32_t Bound) {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(State >> 33) % Bound;
  };
  auto RandomText = [&](uint32_t MaxPieces) {
    std::string S;
    for (uint32_t I = Next(MaxPieces + 1); I > 0; --I)
      S += Pieces[Next(static_cast<uint32_t>(Pieces.size()))];
    return S;
  };
  TTestTree T;
  TNode* Root = T.Root(RandomText(6), RandomText(20));
  for (int I = 0; I < 300; ++I)
    T.Add(Root, RandomText(6), RandomText(20));

  TTreeSearch Search;
  for (int Round = 0; Round < 300; ++Round) {
    std::string Needle = RandomText(NeedlePieces);
    Search.SetSearchText(Needle);
    Search.Search(Root);
    std::vector<Found> Expected;
    std::string Lower = UTF8LowerCase(Needle);
    ForEachInSubtree(Root, [&](TNode* N, uint32_t) {
      auto Has = [&](std::string_view Text) {
        return !Lower.empty() && UTF8LowerCase(Text).find(Lower) != std::string::npos;
      };
      bool InTitle = Has(TrimControls(N->Title)), InArticle = Has(N->Article->GetText());
      if (InTitle || InArticle) Expected.push_back({N->Title, InTitle, InArticle});
    });
    std::vector<Found> Got;
    for (int32_t I = 0; I < Search.Results->Count(); ++I) {
      TTreeSearchResult* R = Search.Results->GetItem(I);
      Got.push_back({R->Node->Title, R->InTitle, R->InArticle});
    }
    ASSERT_EQ(Got, Expected) << testing::PrintToString(Needle);
  }
}

} // namespace

TEST(TreeSearch, AgreesWithLowerCasingEveryText) {
  ExpectAgreementWithLowerCasing({"a",
                                  "B",
                                  "k",
                                  "K",
                                  "i",
                                  "I",
                                  " ",
                                  "\n",
                                  "é",
                                  "É",
                                  "ß",
                                  "\xc4\xb0",
                                  "\xe2\x84\xaa",
                                  "\xe2\x84\xa6",
                                  "Ж",
                                  "ж",
                                  "Ω",
                                  "ω",
                                  "\xc3",
                                  "\x80",
                                  "日",
                                  "\xe2\x82",
                                  "\xf0\x9f\x8c\xb2"},
                                 3, 7);
}

// Words of ASCII letters between letters whose lower case takes more bytes
// (capital A with stroke, two bytes, lowers to three) or fewer, and broken
// sequences: a needle's ASCII part is found first and only the bytes around
// it are lowered, which must find the same nodes.
TEST(TreeSearch, AgreesWithLowerCasingAroundTheASCIIPart) {
  ExpectAgreementWithLowerCasing({"ab", "AB", "b", "\xc8\xba", "\xe2\xb1\xa5", "\xe1\xba\x9e", "ß",
                                  "Ü", "ü", "\xc3", "\xa4", "\xe2\x82", "日", " ", "\r\n"},
                                 6, 11);
}
