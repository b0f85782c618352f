/*
 * Searches an article's text for SearchText as raw bytes, forward from the character cursor or
 * backward from its byte offset, and on a miss retries once over the whole text before reporting
 * no match. Each search ends in SetFound, which turns the 0-based byte hit into 1-based byte and
 * character positions; Cursor is then set just after or just before the match.
 */
#include "text/classArticleSearch.h"

#include <cstring>

#include "model/classDRStringUtil.h"

TArticleSearch::TArticleSearch() {
  TArticleSearch::Reset();
}

void TArticleSearch::Reset() {
  TArticleOperator::Reset();
  CaseSensitive = false;
  FoundCharPos = 0;
  FoundBytePos = 0;
  SearchText.clear();
}

void TArticleSearch::SetSearchText(std::string_view NewSearchText) {
  SearchText = StoredForm(NewSearchText);
}

int32_t TArticleSearch::SearchTextLength() const {
  return UTF8CharCount(SearchText);
}

size_t TArticleSearch::FindFirstFrom(size_t From) const {
  // An empty search text finds nothing rather than matching at every position.
  if (SearchText.empty() || From > Text.size()) return std::string::npos;
  const void* Hit =
      memmem(Text.data() + From, Text.size() - From, SearchText.data(), SearchText.size());
  return Hit ? static_cast<size_t>(static_cast<const char*>(Hit) - Text.data()) : std::string::npos;
}

// Limit is the largest 1-based byte position a match may begin at.
size_t TArticleSearch::FindLastAtOrBefore(int32_t Limit) const {
  if (SearchText.empty()) return std::string::npos;
  int32_t Pos = TDRStringUtil::RPosFrom(SearchText, Text, Limit);
  return Pos > 0 ? static_cast<size_t>(Pos - 1) : std::string::npos;
}

void TArticleSearch::SetFound(size_t Pos) {
  if (Pos == std::string::npos) {
    FoundBytePos = 0;
    FoundCharPos = 0;
    return;
  }
  FoundBytePos = static_cast<int32_t>(Pos + 1);
  // Characters that start in the first Pos + 1 bytes, measured in the whole text:
  // a match that begins inside a character belongs to that character.
  int32_t Count = 0;
  // For "é" (2 bytes) followed by "a", a hit at Pos 2 counts the characters starting at bytes 0
  // and 2, which gives FoundCharPos 2 and FoundBytePos 3.
  for (size_t I = 0; I <= Pos; I += UTF8CharLength(Text, I))
    ++Count;
  FoundCharPos = Count;
}

bool TArticleSearch::FindNext() {
  // A Cursor below 1 counts as 1, so the search starts at byte 0; an offset that is negative or at
  // the end goes straight to the search from the start.
  int64_t From = UTF8CharsToBytes(Text, std::max(Cursor, 1) - 1);
  size_t Pos = std::string::npos;
  if (From >= 0 && static_cast<size_t>(From) < Text.size()) Pos = FindFirstFrom(From);
  if (Pos == std::string::npos) Pos = FindFirstFrom(0);
  SetFound(Pos);
  Cursor = FoundCharPos + 1;
  return FoundBytePos > 0;
}

bool TArticleSearch::FindPrevious() {
  size_t Pos = FindLastAtOrBefore(CursorByteOffset());
  if (Pos == std::string::npos) Pos = FindLastAtOrBefore(ByteLength());
  SetFound(Pos);
  // On no match, FoundCharPos is 0, so Cursor becomes -1.
  Cursor = FoundCharPos - 1;
  return FoundBytePos > 0;
}
