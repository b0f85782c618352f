#include "model/ShownText.h"

#include <glib.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Unicode's Default_Ignorable_Code_Point ranges (DerivedCoreProperties.txt),
// in order: characters that a text shows as nothing.
constexpr std::pair<gunichar, gunichar> DefaultIgnorable[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
    {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

bool IsDefaultIgnorable(gunichar C) {
  const auto After =
      std::upper_bound(std::begin(DefaultIgnorable), std::end(DefaultIgnorable), C,
                       [](gunichar Value, const auto& Range) { return Value < Range.first; });
  return After != std::begin(DefaultIgnorable) && C <= std::prev(After)->second;
}

constexpr gunichar BrailleBlank = 0x2800;

// Whether Escaping escapes C. What breaks a line (the controls among them)
// and what shows as nothing are escaped in both.
bool IsEscaped(gunichar C, TEscaping Escaping) {
  const GUnicodeType Type = g_unichar_type(C);
  if (Type == G_UNICODE_CONTROL || Type == G_UNICODE_LINE_SEPARATOR ||
      Type == G_UNICODE_PARAGRAPH_SEPARATOR || IsDefaultIgnorable(C))
    return true;
  if (Escaping == TEscaping::Hiding) return false;
  return Type == G_UNICODE_FORMAT || (Type == G_UNICODE_SPACE_SEPARATOR && C != ' ') ||
         C == BrailleBlank;
}

constexpr gunichar NotUTF8 = static_cast<gunichar>(-1);

// The character at At (before End) and where the next one starts; a byte
// that is not UTF-8 is a character of its own, reported as NotUTF8.
gunichar CharacterAt(const char* At, const char* End, const char*& Next) {
  // GLib reports a NUL byte as an incomplete character; it is U+0000.
  const gunichar C = *At == '\0' ? 0 : g_utf8_get_char_validated(At, End - At);
  if (C == NotUTF8 || C == static_cast<gunichar>(-2)) {
    Next = At + 1;
    return NotUTF8;
  }
  Next = C == 0 ? At + 1 : g_utf8_next_char(At);
  return C;
}

// Where each character of Text starts, then its end.
std::vector<size_t> CharacterStarts(std::string_view Text) {
  std::vector<size_t> Starts;
  const char* End = Text.data() + Text.size();
  for (const char* At = Text.data(); At < End;) {
    Starts.push_back(static_cast<size_t>(At - Text.data()));
    CharacterAt(At, End, At);
  }
  Starts.push_back(Text.size());
  return Starts;
}

std::string LeftOutNote(size_t Count) {
  return "\u2026 " + std::to_string(Count) +
         (Count == 1 ? " character is not shown \u2026" : " characters are not shown \u2026");
}

// ElideMiddle of Text whose character starts are known.
std::string Elided(std::string_view Text, const std::vector<size_t>& Starts, size_t Kept,
                   TEscaping Escaping) {
  const size_t Total = Starts.size() - 1;
  if (Total <= Kept) return EscapeInvisibleCharacters(Text, Escaping);
  const size_t Head = (Kept + 1) / 2, Tail = Kept / 2;
  return EscapeInvisibleCharacters(Text.substr(0, Starts[Head]), Escaping) +
         LeftOutNote(Total - Kept) +
         EscapeInvisibleCharacters(Text.substr(Starts[Total - Tail]), Escaping);
}

// The largest count up to Total that FitsWith accepts, 0 when it accepts
// none. Grows from a short count until it no longer fits, then halves the
// step: a few tries, none much longer than what fits.
size_t LargestFitting(size_t Total, const std::function<bool(size_t)>& FitsWith) {
  size_t Fitting = 0, TooLong = 0;
  for (size_t Count = 64;; Count *= 2) {
    if (Count >= Total) {
      if (FitsWith(Total)) return Total;
      TooLong = Total;
      break;
    }
    if (!FitsWith(Count)) {
      TooLong = Count;
      break;
    }
    Fitting = Count;
  }
  while (TooLong - Fitting > 1) {
    const size_t Middle = Fitting + (TooLong - Fitting) / 2;
    (FitsWith(Middle) ? Fitting : TooLong) = Middle;
  }
  return Fitting;
}

size_t CharacterCount(const std::string& Text) {
  return static_cast<size_t>(g_utf8_strlen(Text.data(), static_cast<gssize>(Text.size())));
}

} // namespace

std::string EscapeInvisibleCharacters(std::string_view Text, TEscaping Escaping) {
  std::string Shown;
  Shown.reserve(Text.size());
  const char* End = Text.data() + Text.size();
  for (const char* At = Text.data(); At < End;) {
    const char* Next = nullptr;
    const gunichar C = CharacterAt(At, End, Next);
    // A byte that is not UTF-8 stays: the widget shows a replacement character.
    if (C != NotUTF8 && IsEscaped(C, Escaping)) {
      char Escaped[16];
      g_snprintf(Escaped, sizeof Escaped, "<U+%04X>", C);
      Shown += Escaped;
    } else {
      Shown.append(At, Next);
    }
    At = Next;
  }
  return Shown;
}

std::string ElideMiddle(std::string_view Text, size_t Kept, TEscaping Escaping) {
  return Elided(Text, CharacterStarts(Text), Kept, Escaping);
}

std::string ElideMiddleToFit(std::string_view Text, const TShownTextFits& Fits,
                             TEscaping Escaping) {
  const std::vector<size_t> Starts = CharacterStarts(Text);
  const size_t Kept = LargestFitting(
      Starts.size() - 1, [&](size_t Count) { return Fits(Elided(Text, Starts, Count, Escaping)); });
  return Elided(Text, Starts, Kept, Escaping);
}

std::string ElideMiddleToFit(std::string_view Text, size_t MaxCharacters, TEscaping Escaping) {
  return ElideMiddleToFit(
      Text,
      [MaxCharacters](const std::string& Shown) { return CharacterCount(Shown) <= MaxCharacters; },
      Escaping);
}

std::string ElideLinesToFit(std::string_view Message, const TShownTextFits& Fits) {
  struct TLine {
    std::string_view Text;
    std::vector<size_t> Starts;
    char Break; // the CR or LF that ends it; 0 for the last line
  };
  std::vector<TLine> Lines;
  size_t Longest = 0;
  for (size_t Start = 0;;) {
    const size_t End = std::min(Message.find_first_of("\r\n", Start), Message.size());
    const std::string_view Text = Message.substr(Start, End - Start);
    Lines.push_back({Text, CharacterStarts(Text), End < Message.size() ? Message[End] : '\0'});
    Longest = std::max(Longest, Lines.back().Starts.size() - 1);
    if (End == Message.size()) break;
    Start = End + 1;
  }
  auto Shown = [&](size_t Kept) {
    std::string All;
    for (const TLine& Line : Lines) {
      All += Elided(Line.Text, Line.Starts, Kept, TEscaping::Hiding);
      if (Line.Break) All += Line.Break;
    }
    return All;
  };
  return Shown(LargestFitting(Longest, [&](size_t Kept) { return Fits(Shown(Kept)); }));
}
