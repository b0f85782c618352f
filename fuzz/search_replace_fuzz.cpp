// Article search and replace with random cursors and random sequences of
// find next, find previous, replace and reloads: every result is compared with
// a plain reference of the same rules (first pass from the cursor, silent wrap,
// character positions, replacement in the original letter case).
#include "fuzz/FuzzSupport.h"
#include "model/UTF8Case.h"
#include "text/classarticlesearchReplace.h"

namespace {

// Byte offset of the first Count characters; -1 when there are fewer.
int64_t BytesOfChars(std::string_view S, int64_t Count) {
  // A negative count gives -1. A count that ends exactly at the end gives the size: for "ab", 2
  // gives 2 and 3 gives -1.
  if (Count < 0) return -1;
  size_t I = 0;
  for (int64_t K = 0; K < Count; ++K) {
    if (I >= S.size()) return -1;
    I += fuzz::CharLengthAt(S, I);
  }
  return static_cast<int64_t>(I);
}

// Number of characters that start in the first Bytes bytes of S.
int32_t CharsStartingBefore(std::string_view S, size_t Bytes) {
  // CheckFound calls this with Expected + 1, which gives the 1-based character number of the
  // match. For a match at byte 2 of "éx", the characters starting at bytes 0 and 2 make 2.
  int32_t Count = 0;
  for (size_t I = 0; I < S.size() && I < Bytes; I += fuzz::CharLengthAt(S, I))
    ++Count;
  return Count;
}

bool MatchesAt(std::string_view Text, std::string_view Sub, size_t Pos) {
  return Pos + Sub.size() <= Text.size() && Text.substr(Pos, Sub.size()) == Sub;
}

// 0-based byte position of the expected match, or npos.
size_t ExpectedNext(std::string_view Text, std::string_view Sub, int32_t Cursor) {
  // An empty search text never matches.
  if (Sub.empty()) return std::string::npos;
  // The cursor is a 1-based character number, and values below 1 start at the first character. A
  // cursor past the text makes Start -1 or the size, so only the wrapped search from the start
  // remains.
  int64_t Start = BytesOfChars(Text, std::max(Cursor, 1) - 1);
  if (Start >= 0 && static_cast<size_t>(Start) < Text.size()) {
    size_t Pos = Text.find(Sub, static_cast<size_t>(Start));
    if (Pos != std::string::npos) return Pos;
  }
  return Text.find(Sub);
}

// P is a 1-based start, so a match must begin at byte index Limit - 1 or earlier. A Limit of -1
// finds nothing.
size_t LastAtOrBefore(std::string_view Text, std::string_view Sub, int64_t Limit) {
  for (int64_t P = std::min<int64_t>(Limit, static_cast<int64_t>(Text.size())); P >= 1; --P)
    if (MatchesAt(Text, Sub, static_cast<size_t>(P - 1))) return static_cast<size_t>(P - 1);
  return std::string::npos;
}

size_t ExpectedPrevious(std::string_view Text, std::string_view Sub, int32_t Cursor) {
  // The first pass takes matches that start within the first Cursor characters. For "abab" with
  // "ab", cursor 2 gives byte 0 and cursor 3 gives byte 2. If that pass finds nothing, the search
  // wraps to the last match in the whole text.
  size_t Pos = LastAtOrBefore(Text, Sub, BytesOfChars(Text, Cursor));
  return Pos != std::string::npos ? Pos
                                  : LastAtOrBefore(Text, Sub, static_cast<int64_t>(Text.size()));
}

// The characters of S from 1-based character number From on (all of S for From <= 1).
std::string_view CharsFrom(std::string_view S, int64_t From) {
  int64_t Offset = BytesOfChars(S, std::max<int64_t>(From - 1, 0));
  // A start past the last character gives an empty view.
  return Offset < 0 ? std::string_view() : S.substr(static_cast<size_t>(Offset));
}

std::string_view CharsBefore(std::string_view S, int64_t Number) {
  int64_t Offset = BytesOfChars(S, std::max<int64_t>(Number - 1, 0));
  // A number past the end keeps all of S.
  return Offset < 0 ? S : S.substr(0, static_cast<size_t>(Offset));
}

void CheckFound(const TArticleSearch& Search, bool Result, size_t Expected) {
  const std::string& Text = Search.Text;
  if (Expected == std::string::npos) {
    // A failed search must also reset both positions to 0.
    fuzz::Check(!Result && Search.FoundBytePos == 0 && Search.FoundCharPos == 0,
                "nothing found where the reference finds nothing", Text);
    return;
  }
  fuzz::Check(Result, "found where the reference finds a match", Text);
  // FoundBytePos is 1-based.
  fuzz::Check(Search.FoundBytePos == static_cast<int32_t>(Expected) + 1, "the byte position", Text);
  fuzz::Check(Search.FoundCharPos == CharsStartingBefore(Text, Expected + 1),
              "the character position", Text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider Input(Data, Size);
  std::string SearchFor = Input.ConsumeRandomLengthString(8);
  std::string Replacement = Input.ConsumeRandomLengthString(8);
  std::string Original = Input.ConsumeRandomLengthString(512);

  TArticleSearchReplace Search;
  Search.SetText(Original);
  Search.SetSearchText(SearchFor);
  Search.SetReplaceText(Replacement);
  // Matching runs on a lower-cased copy. Kept tracks the text in its original letter case, and
  // replacements are built from it.
  fuzz::Check(Search.Text == UTF8LowerCase(Original), "the text is stored lower-cased");
  fuzz::Check(Search.ReplaceText == Replacement, "the replacement is kept as passed in");
  fuzz::Check(Search.SearchTextLength() == fuzz::CharCount(Search.SearchText),
              "the search text length counts characters");
  std::string Kept = Original;

  for (int Step = 0; Step < 24 && Input.remaining_bytes() > 0; ++Step) {
    switch (Input.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: {
      // The range deliberately includes cursors before and after the text.
      Search.Cursor = Input.ConsumeIntegralInRange<int32_t>(-2, Search.TextLength() + 2);
      break;
    }
    case 1: {
      size_t Expected = ExpectedNext(Search.Text, Search.SearchText, Search.Cursor);
      bool Result = Search.FindNext();
      CheckFound(Search, Result, Expected);
      // After a find, the cursor sits one past the match's character. When nothing is found, it
      // returns to 1.
      fuzz::Check(Search.Cursor == (Result ? Search.FoundCharPos + 1 : 1), "cursor after next");
      break;
    }
    case 2: {
      if (Search.SearchText.empty()) break; // left open by the rules
      size_t Expected = ExpectedPrevious(Search.Text, Search.SearchText, Search.Cursor);
      bool Result = Search.FindPrevious();
      CheckFound(Search, Result, Expected);
      // After a find, the cursor sits one before the match. When nothing is found, it becomes -1.
      fuzz::Check(Search.Cursor == (Result ? Search.FoundCharPos - 1 : -1),
                  "cursor after previous");
      break;
    }
    case 3: {
      int32_t CharPos = Search.FoundCharPos, BytePos = Search.FoundBytePos, Cursor = Search.Cursor;
      bool Applies = CharPos > 0 && !Search.SearchText.empty();
      // Replaces SearchTextLength characters at CharPos in the original-case text. For Kept
      // "Hello", search "l" and CharPos 3, the result is "He" + Replacement + "lo".
      std::string Expected =
          std::string(CharsBefore(Kept, CharPos)) + Replacement +
          std::string(CharsFrom(Kept, int64_t(CharPos) + Search.SearchTextLength()));
      std::string Before = Search.Text;
      bool Result = Search.ReplaceFound();
      fuzz::Check(Result == Applies, "replace reports whether a match was there");
      if (Result) {
        fuzz::Check(Search.Text == Expected, "the replaced text", Search.Text);
        // Later reloads and replacements start from the replaced text.
        Kept = Expected;
      } else {
        fuzz::Check(Search.Text == Before, "a refused replace changes nothing");
      }
      fuzz::Check(Search.FoundCharPos == CharPos && Search.FoundBytePos == BytePos &&
                      Search.Cursor == Cursor,
                  "replace keeps the match and the cursor");
      break;
    }
    case 4: {
      // Reloading lower-cases Kept again for searching.
      Search.SetText(Kept);
      break;
    }
    }
  }
  return 0;
}
