#include "text/classTreeSearch.h"

#include <algorithm>
#include <cstring>
#include <glib.h>

#include "model/UTF8Case.h"
#include "model/classTree.h"
#include "text/classarticleoperator.h"

namespace {

bool Contains(std::string_view Text, std::string_view Part) {
  return memmem(Text.data(), Text.size(), Part.data(), Part.size()) != nullptr;
}

bool IsASCII(char C) {
  return static_cast<unsigned char>(C) < 0x80;
}

std::string_view LongestASCIIRunOf(std::string_view S) {
  std::string_view Longest;
  for (size_t I = 0; I < S.size();) {
    size_t End = I;
    while (End < S.size() && IsASCII(S[End]))
      ++End;
    if (End - I > Longest.size()) Longest = S.substr(I, End - I);
    I = End + 1;
  }
  return Longest;
}

// Whether Text holds Sequence; memchr finds the candidates for its first byte.
bool ContainsSequence(std::string_view Text, std::string_view Sequence) {
  const char* Pos = Text.data();
  const char* End = Text.data() + Text.size();
  while (const void* Hit = memchr(Pos, Sequence[0], static_cast<size_t>(End - Pos))) {
    Pos = static_cast<const char*>(Hit);
    if (std::string_view(Pos, static_cast<size_t>(End - Pos)).starts_with(Sequence)) return true;
    ++Pos;
  }
  return false;
}

// The only characters outside ASCII that lower-case to ASCII: capital I with
// dot above (to i) and the Kelvin sign (to k).
bool HoldsCharacterLoweredToASCII(std::string_view Text) {
  return ContainsSequence(Text, "\xc4\xb0") || ContainsSequence(Text, "\xe2\x84\xaa");
}

// Every character that lower-cases to C, UTF-8 encoded.
std::vector<std::string> FormsLoweredTo(gunichar C) {
  std::vector<std::string> Forms;
  for (gunichar D = 0; D <= 0x10FFFF; ++D) {
    if (!g_unichar_validate(D) || g_unichar_tolower(D) != C) continue;
    char Encoded[8];
    Forms.emplace_back(Encoded, static_cast<size_t>(g_unichar_to_utf8(D, Encoded)));
  }
  return Forms;
}

// Copies Text into Buffer with the ASCII letters lowered, eight bytes at a
// time; bytes outside ASCII are copied as they are.
void CopyWithASCIILettersLowered(std::string_view Text, std::string& Buffer) {
  constexpr uint64_t Ones = 0x0101010101010101ull;
  constexpr uint64_t HighBits = 0x80 * Ones;
  Buffer.resize(Text.size());
  const char* In = Text.data();
  char* Out = Buffer.data();
  size_t I = 0;
  for (; I + 8 <= Text.size(); I += 8) {
    uint64_t X;
    memcpy(&X, In + I, 8);
    uint64_t Low7 = X & ~HighBits; // no carry can cross a byte below
    uint64_t AtLeastA = Low7 + (0x80 - 'A') * Ones;
    uint64_t AboveZ = Low7 + (0x80 - 'Z' - 1) * Ones;
    uint64_t Upper = (AtLeastA ^ AboveZ) & ~X & HighBits;
    X |= Upper >> 2; // sets 0x20 in the capitals
    memcpy(Out + I, &X, 8);
  }
  for (; I < Text.size(); ++I)
    Out[I] = (In[I] >= 'A' && In[I] <= 'Z') ? In[I] + 32 : In[I];
}

} // namespace

TTreeSearchResult* TTreeSearchResults::Add(TNode* Node) {
  TTreeSearchResult& Result = List.emplace_back(this);
  Result.Node = Node;
  return &Result;
}

TTreeSearch::TTreeSearch() : Results(std::make_unique<TTreeSearchResults>(this)) {}

void TTreeSearch::Clear() {
  SearchText.clear();
  LongestASCIIRun.clear();
  Results->Clear();
  FirstCharForms.clear();
}

void TTreeSearch::SetSearchText(std::string_view NewSearchText) {
  SearchText = UTF8LowerCase(NewSearchText);
  LongestASCIIRun = LongestASCIIRunOf(SearchText);
  RunStart = SearchText.find(LongestASCIIRun);
  FirstCharForms.clear();
  if (LongestASCIIRun.empty() && !SearchText.empty()) {
    gunichar First = g_utf8_get_char_validated(SearchText.data(), SearchText.size());
    if (First < 0x110000) FirstCharForms = FormsLoweredTo(First);
  }
}

void TTreeSearch::Search(TNode* StartNode) {
  Results->Clear();
  if (SearchText.empty()) return; // occurs nowhere
  ForEachInSubtree(StartNode, [this](TNode* Node, uint32_t) { SearchNode(Node); });
}

// Whether SearchText occurs in Text lower-cased. Lower-casing costs far more
// than a byte scan, so a text is tested cheaply first: lower-casing maps ASCII
// letters to ASCII letters, every other character but two to characters
// outside ASCII, and keeps invalid bytes. So unless one of the two is present,
// an ASCII run of the search text occurs in the lower-cased text only where it
// occurs in the text with just its ASCII letters lowered; for a search text of
// ASCII alone that test is the answer. A search text without ASCII can occur
// only in a text that holds a character lower-casing to its first character.
bool TTreeSearch::Occurs(std::string_view Text) {
  if (!FirstCharForms.empty()) {
    auto Holds = [Text](const std::string& Form) { return ContainsSequence(Text, Form); };
    if (std::none_of(FirstCharForms.begin(), FirstCharForms.end(), Holds)) return false;
  }
  if (!LongestASCIIRun.empty() && !HoldsCharacterLoweredToASCII(Text)) {
    CopyWithASCIILettersLowered(Text, Scratch);
    bool RunOccurs = Contains(Scratch, LongestASCIIRun);
    if (!RunOccurs || LongestASCIIRun.size() == SearchText.size()) return RunOccurs;
    return OccursAroundASCIIRun(Text);
  }
  return Contains(UTF8LowerCase(Text), SearchText);
}

// Where the ASCII run occurs in Text (at the same place in Scratch), lowers
// only the bytes around it that a match could take: lower-casing maps
// character to character, and a character of the search text before or after
// the run stands for one character of Text, of at most four bytes. The piece
// is widened to the nearest ASCII bytes, which every decoding of the whole text
// takes as characters of their own, so the piece lowers exactly as it does
// inside the whole text.
bool TTreeSearch::OccursAroundASCIIRun(std::string_view Text) const {
  const size_t Before = 4 * RunStart;
  const size_t After = 4 * (SearchText.size() - RunStart - LongestASCIIRun.size());
  for (size_t Run = Scratch.find(LongestASCIIRun); Run != std::string::npos;
       Run = Scratch.find(LongestASCIIRun, Run + 1)) {
    size_t Start = Run > Before ? Run - Before : 0;
    while (Start > 0 && !IsASCII(Text[Start - 1]))
      --Start;
    size_t End = std::min(Text.size(), Run + LongestASCIIRun.size() + After);
    while (End < Text.size() && !IsASCII(Text[End]))
      ++End;
    if (Contains(UTF8LowerCase(Text.substr(Start, End - Start)), SearchText)) return true;
  }
  return false;
}

void TTreeSearch::SearchNode(TNode* Node) {
  bool InTitle = Occurs(TrimControls(Node->Title));
  bool InArticle = Node->Article && Occurs(Node->Article->GetText());
  if (!InTitle && !InArticle) return;
  TTreeSearchResult* Result = Results->Add(Node);
  Result->InTitle = InTitle;
  Result->InArticle = InArticle;
}
