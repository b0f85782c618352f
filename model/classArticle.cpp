/*
 * Stores an article's lines as one string in which each line ends with CR LF, plus an index of
 * line starts that is built on first use for random access. Iteration, indexing and deletion find
 * a line's end by searching for its LF and stepping back over the CR. Every change calls Changed
 * to drop the index, since any edit shifts the offsets. AppendSplit cuts incoming text at each
 * break FindLineBreak reports, so stored lines hold no CR or LF, and TArticleLinesBuilder fills
 * the same layout and hands it over whole.
 */
#include "model/classArticle.h"

#include <cstring>

#include "model/LineBreak.h"

namespace {

const std::string_view CRLF = "\r\n";

// End of the line that starts at Pos in a text whose lines all end with CR LF.
size_t LineEnd(const std::string& Text, size_t Pos) {
  // Relies on the CR LF layout: from a line start an LF always follows, and the line ends at the
  // CR one byte before it, so for "ab\r\n" from 0 the LF is at 3 and the end is 2.
  const void* LF = std::memchr(Text.data() + Pos, '\n', Text.size() - Pos);
  return static_cast<size_t>(static_cast<const char*>(LF) - Text.data()) - 1;
}

bool IsBlank(std::string_view Line) {
  for (char C : Line)
    if (static_cast<unsigned char>(C) > 32) return false;
  return true;
}

// Removes the last lines of a text of CR LF ended lines while they are blank;
// true when any was removed.
bool DropTrailingBlankLines(std::string& Text, size_t& Count) {
  size_t End = Text.size();
  while (Count > 0) {
    // End lies just past a CR LF, so the line stops two bytes earlier; searching back from
    // LineStop - 1 finds the LF that ends the previous line, or none for the first line.
    size_t LineStop = End - CRLF.size();
    size_t PrevLF = LineStop == 0 ? std::string::npos : Text.rfind('\n', LineStop - 1);
    size_t Start = PrevLF == std::string::npos ? 0 : PrevLF + 1;
    if (!IsBlank(std::string_view(Text).substr(Start, LineStop - Start))) break;
    End = Start;
    --Count;
  }
  // End moved only if a blank line was dropped.
  if (End == Text.size()) return false;
  Text.resize(End);
  return true;
}

} // namespace

std::string_view TArticleLines::const_iterator::operator*() const {
  return std::string_view(*FText).substr(FPos, LineEnd(*FText, FPos) - FPos);
}

TArticleLines::const_iterator& TArticleLines::const_iterator::operator++() {
  // The next line starts past the CR LF; after the last line this equals FText.size(), the
  // position end() uses.
  FPos = LineEnd(*FText, FPos) + CRLF.size();
  return *this;
}

TArticleLines::const_iterator TArticleLines::begin() const {
  return const_iterator(&FText, 0);
}

TArticleLines::const_iterator TArticleLines::end() const {
  return const_iterator(&FText, FText.size());
}

const std::vector<size_t>& TArticleLines::LineStarts() const {
  // One start per line, so FCount is the exact size; the vector is reused until Changed resets it.
  if (!FLineStarts) {
    auto Starts = std::make_unique<std::vector<size_t>>();
    Starts->reserve(FCount);
    for (auto It = begin(); It != end(); ++It)
      Starts->push_back(It.FPos);
    FLineStarts = std::move(Starts);
  }
  return *FLineStarts;
}

std::string_view TArticleLines::operator[](size_t Index) const {
  // at() throws std::out_of_range for an index past the last line.
  size_t Start = LineStarts().at(Index);
  return std::string_view(FText).substr(Start, LineEnd(FText, Start) - Start);
}

void TArticleLines::AppendSplit(std::string_view Text, bool FinalBreakEndsLine) {
  size_t Pos = 0;
  while (true) {
    size_t Break = FindLineBreak(Text, Pos);
    // No break is left: the rest becomes a line when it is non-empty, and with FinalBreakEndsLine
    // false also when it is empty, so Add("a\n") gives "a" and "", while SetText("a\n") gives only
    // "a".
    if (Break == Text.size()) {
      if (Pos < Text.size() || !FinalBreakEndsLine) {
        FText.append(Text.substr(Pos)).append(CRLF);
        ++FCount;
      }
      return;
    }
    FText.append(Text.substr(Pos, Break - Pos)).append(CRLF);
    ++FCount;
    Pos = Break + 1;
    // CR directly followed by LF is one break; a lone CR or a lone LF is a break each.
    if (Text[Break] == '\r' && Pos < Text.size() && Text[Pos] == '\n') ++Pos;
    if (Pos == Text.size() && FinalBreakEndsLine) return;
  }
}

void TArticleLines::Add(std::string_view Line) {
  Changed();
  if (FindLineBreak(Line, 0) == Line.size()) {
    FText.append(Line).append(CRLF);
    ++FCount;
  } else {
    AppendSplit(Line, false);
  }
}

void TArticleLines::Insert(size_t Index, std::string_view Line) {
  // An index one past the last line appends; a larger one throws from at().
  if (Index == FCount) return Add(Line);
  size_t Start = LineStarts().at(Index);
  // Splitting through a temporary article gives the CR LF layout first, which is then inserted as
  // one block before line Index.
  TArticleLines Inserted;
  Inserted.Add(Line);
  FText.insert(Start, Inserted.FText);
  FCount += Inserted.FCount;
  // The index was used above to find Start and is stale now.
  Changed();
}

void TArticleLines::Delete(size_t Index) {
  size_t Start = LineStarts().at(Index);
  // Removes the line together with its CR LF.
  FText.erase(Start, LineEnd(FText, Start) + CRLF.size() - Start);
  --FCount;
  Changed();
}

void TArticleLines::Clear() {
  FText.clear();
  FText.shrink_to_fit();
  FCount = 0;
  Changed();
}

void TArticleLines::Assign(const TArticleLines& Other) {
  FText = Other.FText;
  FCount = Other.FCount;
  Changed();
}

void TArticleLines::AddLines(const TArticleLines& Other) {
  FText += Other.FText;
  FCount += Other.FCount;
  Changed();
}

void TArticleLines::AddLines(const TArticleLines& Other, std::string_view Suffix) {
  // Room for every appended line with its suffix.
  FText.reserve(FText.size() + Other.FText.size() + Other.FCount * Suffix.size());
  // Every line ends at its CR, the only one it holds.
  const char* Line = Other.FText.data();
  const char* End = Line + Other.FText.size();
  while (Line < End) {
    const char* Break =
        static_cast<const char*>(memchr(Line, '\r', static_cast<size_t>(End - Line)));
    FText.append(Line, static_cast<size_t>(Break - Line)).append(Suffix).append(CRLF);
    Line = Break + CRLF.size();
  }
  FCount += Other.FCount;
  Changed();
}

void TArticleLines::SetText(std::string_view Text) {
  Clear();
  FText.reserve(Text.size() + CRLF.size());
  // An empty text leaves no lines rather than one empty line; the extra CRLF room covers a text
  // without a final break.
  if (!Text.empty()) AppendSplit(Text, true);
}

void TArticleLines::DeleteTrailingBlankLines() {
  // The index stays when no line was removed.
  if (DropTrailingBlankLines(FText, FCount)) Changed();
}

void TArticleLinesBuilder::DeleteTrailingBlankLines() {
  // The builder keeps no index, so nothing is reset.
  DropTrailingBlankLines(Text, Count);
}

void TArticleLinesBuilder::MoveTo(TArticleLines& Lines) {
  // The text is copied into Lines, and the builder is then emptied for the next article.
  Lines.FText.assign(Text);
  Lines.FCount = Count;
  Lines.Changed();
  Text.clear();
  Count = 0;
}

std::vector<std::string> TArticleLines::ToVector() const {
  std::vector<std::string> Result;
  Result.reserve(FCount);
  for (std::string_view Line : *this)
    Result.emplace_back(Line);
  return Result;
}

TArticle* TArticles::Add() {
  // emplace_back on a deque leaves existing elements where they are, which keeps earlier article
  // pointers valid; each new article gets this list as its Owner.
  return &Items.emplace_back(this);
}
