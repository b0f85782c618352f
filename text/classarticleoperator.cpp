/*
 * Measures UTF-8 text in characters from lead and continuation bytes, never reading past the end,
 * and gives TArticleOperator its edits of Text. SetText stores text lower-cased when CaseSensitive
 * is false, while ToLowerCase and ToUpperCase recase whatever Text holds. TrimLines and JoinLines
 * re-cut Text into lines through TArticleLines.
 */
#include "text/classarticleoperator.h"

#include "model/UTF8Case.h"
#include "model/classArticle.h"

namespace {

bool IsContinuation(unsigned char B) {
  return (B & 0xC0) == 0x80;
}

// Length announced by a lead byte (1 for a byte that leads nothing).
size_t AnnouncedLength(unsigned char B) {
  // 0xE2 announces 3; continuation bytes and 0xF8 to 0xFF announce 1.
  if ((B & 0xE0) == 0xC0) return 2;
  if ((B & 0xF0) == 0xE0) return 3;
  if ((B & 0xF8) == 0xF0) return 4;
  return 1;
}

// The lines of S, cut as article text is: at CR LF, lone CR and lone LF; a
// break at the very end starts no further line.
TArticleLines LinesOf(std::string_view S) {
  TArticleLines Lines;
  Lines.SetText(S);
  return Lines;
}

} // namespace

size_t UTF8CharLength(std::string_view S, size_t I) {
  size_t Len = AnnouncedLength(static_cast<unsigned char>(S[I]));
  // A lead byte cut short by the end counts alone: "\xE2\x82" at the end is two characters.
  if (Len > S.size() - I) return 1;
  for (size_t K = 1; K < Len; ++K)
    if (!IsContinuation(static_cast<unsigned char>(S[I + K]))) return 1;
  return Len;
}

int32_t UTF8CharCount(std::string_view S) {
  int32_t Count = 0;
  // Each step advances at least one byte, so the loop always ends.
  for (size_t I = 0; I < S.size(); I += UTF8CharLength(S, I))
    ++Count;
  return Count;
}

int64_t UTF8CharsToBytes(std::string_view S, int64_t Count) {
  if (Count < 0) return -1;
  size_t I = 0;
  // For "aé", Count 2 gives 3 bytes and Count 3 runs out of text, giving -1; Count 0 gives 0.
  for (; Count > 0 && I < S.size(); --Count)
    I += UTF8CharLength(S, I);
  return Count > 0 ? -1 : static_cast<int64_t>(I);
}

std::string_view TrimControls(std::string_view S) {
  // The cast keeps bytes from 0x80 up, the parts of multi-byte characters, from being trimmed.
  auto IsControl = [](char C) { return static_cast<unsigned char>(C) <= 32; };
  while (!S.empty() && IsControl(S.front()))
    S.remove_prefix(1);
  while (!S.empty() && IsControl(S.back()))
    S.remove_suffix(1);
  return S;
}

TArticleOperator::TArticleOperator() {
  // The qualified call runs this class's Reset, whatever a subclass overrides.
  TArticleOperator::Reset();
}

void TArticleOperator::Clear() {
  Reset();
}

void TArticleOperator::Reset() {
  CaseSensitive = true;
  Cursor = 0;
  Text.clear();
}

void TArticleOperator::TrimLines() {
  std::string Result;
  Result.reserve(Text.size());
  for (std::string_view Line : LinesOf(Text)) {
    // Every line, the last included, ends in LF, so CR LF and lone CR become LF.
    Result += TrimControls(Line);
    Result += '\n';
  }
  Text = std::move(Result);
}

void TArticleOperator::JoinLines() {
  TrimLines();
  std::string Result;
  Result.reserve(Text.size());
  for (std::string_view Line : LinesOf(Text)) {
    // Each line gets a leading blank, so "a\r\n b" trims to "a\nb\n" and joins to " a b".
    Result += ' ';
    Result += Line;
  }
  Text = std::move(Result);
}

std::string TArticleOperator::StoredForm(std::string_view S) const {
  return CaseSensitive ? std::string(S) : UTF8LowerCase(S);
}

void TArticleOperator::SetText(std::string_view NewText) {
  Text = StoredForm(NewText);
}

// Unlike SetText, this ignores CaseSensitive.
void TArticleOperator::ToLowerCase() {
  Text = UTF8LowerCase(Text);
}

void TArticleOperator::ToUpperCase() {
  Text = UTF8UpperCase(Text);
}

int32_t TArticleOperator::TextLength() const {
  return UTF8CharCount(Text);
}

int32_t TArticleOperator::ByteLength() const {
  return static_cast<int32_t>(Text.size());
}

int32_t TArticleOperator::CursorByteOffset() const {
  // A negative Cursor or one beyond the character count gives -1.
  return static_cast<int32_t>(UTF8CharsToBytes(Text, Cursor));
}

bool TArticleOperator::IsControlChar(std::string_view S) {
  // Only a one-byte value up to 31 counts, so a blank is no control here, unlike in TrimControls.
  return S.size() == 1 && static_cast<unsigned char>(S[0]) <= 31;
}
