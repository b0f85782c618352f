/*
 * Replaces the last match in the text as passed in, its case kept, using the character position
 * found in the lower-cased copy.
 */
#include "text/classarticlesearchReplace.h"

TArticleSearchReplace::TArticleSearchReplace() {
  TArticleSearchReplace::Reset();
}

void TArticleSearchReplace::Reset() {
  TArticleSearch::Reset();
  // Text is kept lower-cased, so matching ignores letter case.
  CaseSensitive = false;
  ReplaceText.clear();
  OriginalText.clear();
}

void TArticleSearchReplace::SetText(std::string_view NewText) {
  // The text is saved before the base class stores its lower-cased form.
  OriginalText = NewText;
  TArticleSearch::SetText(NewText);
}

void TArticleSearchReplace::SetReplaceText(std::string_view NewReplaceText) {
  ReplaceText = NewReplaceText;
}

bool TArticleSearchReplace::ReplaceFound() {
  if (FoundCharPos <= 0 || SearchText.empty()) return false;
  // Lower-casing keeps the number of characters, so the match sits at the same
  // character position in the original text.
  auto ByteOfChar = [this](int64_t Chars) {
    int64_t Bytes = UTF8CharsToBytes(OriginalText, Chars);
    // A position past the end clamps to the text's end.
    return Bytes < 0 ? OriginalText.size() : static_cast<size_t>(Bytes);
  };
  size_t MatchStart = ByteOfChar(FoundCharPos - 1);
  // With FoundCharPos 5 and SearchTextLength() 2 in "AbC dé", the match spans bytes 4 to 7, since
  // é takes two bytes.
  size_t MatchEnd = ByteOfChar(int64_t(FoundCharPos) - 1 + SearchTextLength());
  std::string Result = OriginalText.substr(0, MatchStart);
  Result += ReplaceText;
  Result += std::string_view(OriginalText).substr(MatchEnd);
  // OriginalText takes the result too, so a further ReplaceFound counts characters in the replaced
  // text.
  OriginalText = Result;
  Text = std::move(Result);
  return true;
}
