#include "text/classarticlehyperlinkoperator.h"

#include <algorithm>
#include <vector>

namespace {

// Each side of the caret examines at most this many characters.
constexpr int32_t ScanLimit = 127;

// The characters numbered First..Last (1-based) of a text, found in one pass
// that also counts the whole text.
class TCharWindow {
public:
  TCharWindow(std::string_view S, int64_t First, int64_t Last)
      : First(std::max<int64_t>(First, 1)) {
    int64_t Number = 0;
    for (size_t I = 0; I < S.size();) {
      size_t Len = UTF8CharLength(S, I);
      ++Number;
      if (Number >= this->First && Number <= Last) Chars.push_back(S.substr(I, Len));
      I += Len;
    }
    Count = Number;
  }

  int64_t Count = 0;

  // The character numbered P; empty when it lies outside the text or the window.
  std::string_view At(int64_t P) const {
    if (P < 1 || P > Count || P < First || P - First >= static_cast<int64_t>(Chars.size()))
      return {};
    return Chars[static_cast<size_t>(P - First)];
  }

private:
  int64_t First; // number of the first character kept, at least 1
  std::vector<std::string_view> Chars;
};

// Walks from character Start in steps of Step (+1 forwards, -1 backwards)
// looking for Delimiter; the characters passed are added to Seen in walking
// order. Returns whether the delimiter (or, in blank mode, a line end or an
// end of the text) was reached.
bool ScanForDelimiter(const TCharWindow& Window, int64_t Start, int Step, char Delimiter,
                      bool BlankMode, std::vector<std::string_view>& Seen) {
  int64_t P = Start;
  for (int32_t Examined = 0; Examined < ScanLimit; ++Examined) {
    std::string_view C = Window.At(P);
    bool Control = TArticleOperator::IsControlChar(C);
    if (BlankMode && Control) return true;
    if (C.size() == 1 && C[0] == Delimiter) return true;
    bool AtTextEnd = Step > 0 ? P >= Window.Count : P <= 1;
    if (AtTextEnd) {
      if (BlankMode && !C.empty()) Seen.push_back(C);
      return BlankMode;
    }
    if (Control) return false;
    Seen.push_back(C);
    P += Step;
  }
  return false;
}

} // namespace

TArticleHyperlinkOperator::TArticleHyperlinkOperator() {
  TArticleHyperlinkOperator::Reset();
}

void TArticleHyperlinkOperator::Reset() {
  TArticleOperator::Reset();
  CaseSensitive = true;
}

bool TArticleHyperlinkOperator::FindEnclosedLink(char Open, char Close) {
  Found = false;
  Partial = false;
  LinkText.clear();
  bool BlankMode = Open == ' ';
  TCharWindow Window(Text, int64_t(Cursor) - ScanLimit, int64_t(Cursor) + ScanLimit - 1);

  std::vector<std::string_view> After, Before;
  bool EndFound = ScanForDelimiter(Window, Cursor, +1, Close, BlankMode, After);
  bool StartFound = ScanForDelimiter(Window, int64_t(Cursor) - 1, -1, Open, BlankMode, Before);

  std::reverse(Before.begin(), Before.end());
  for (std::string_view C : Before)
    LinkText += C;
  for (std::string_view C : After)
    LinkText += C;
  Found = EndFound && StartFound;
  Partial = EndFound != StartFound;
  return Found;
}
