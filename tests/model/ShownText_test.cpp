#include "model/ShownText.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::string Repeated(const std::string& Text, size_t Count) {
  std::string All;
  for (size_t I = 0; I < Count; ++I)
    All += Text;
  return All;
}

size_t CharCount(const std::string& Text) {
  return static_cast<size_t>(g_utf8_strlen(Text.data(), static_cast<gssize>(Text.size())));
}

std::string Escaped(gunichar C) {
  char Text[16];
  g_snprintf(Text, sizeof Text, "<U+%04X>", C);
  return Text;
}

// What is shown holds no character that breaks a line, shows nothing, shows
// as a blank other than the space or turns the text around.
void ExpectNothingHidden(const std::string& Shown) {
  for (const char* At = Shown.c_str(); *At; At = g_utf8_next_char(At)) {
    const gunichar C = g_utf8_get_char(At);
    const GUnicodeType Type = g_unichar_type(C);
    EXPECT_TRUE(Type != G_UNICODE_CONTROL && Type != G_UNICODE_FORMAT &&
                Type != G_UNICODE_LINE_SEPARATOR && Type != G_UNICODE_PARAGRAPH_SEPARATOR &&
                (Type != G_UNICODE_SPACE_SEPARATOR || C == ' '))
        << std::hex << C;
  }
}

// The parts of a shortened text: its start, how many characters are left
// out, its end.
struct TElision {
  std::string Start, End;
  size_t LeftOut = 0;
};

bool SplitElision(const std::string& Shown, TElision& Parts) {
  const std::string Open = "\u2026 ", Close = " characters are not shown \u2026";
  const size_t Note = Shown.find(Open), NoteEnd = Shown.find(Close);
  if (Note == std::string::npos || NoteEnd == std::string::npos) return false;
  Parts.Start = Shown.substr(0, Note);
  Parts.LeftOut = std::stoul(Shown.substr(Note + Open.size(), NoteEnd - Note - Open.size()));
  Parts.End = Shown.substr(NoteEnd + Close.size());
  return true;
}

} // namespace

TEST(ShownText, InvisibleDirectionalAndBlankCharactersAreShownEscaped) {
  const std::pair<std::string, std::string> Rows[] = {
      {"shell:ls -l", "shell:ls -l"},
      {"#\u202e txt.olleh", "#<U+202E> txt.olleh"},
      {"a\u200bb\u200fc", "a<U+200B>b<U+200F>c"},
      {"\u202a\u202b\u202c\u202d", "<U+202A><U+202B><U+202C><U+202D>"},
      {"\u2066x\u2067y\u2068z\u2069", "<U+2066>x<U+2067>y<U+2068>z<U+2069>"},
      {"tab\tcr\rlf\nesc\x1b del\x7f", "tab<U+0009>cr<U+000D>lf<U+000A>esc<U+001B> del<U+007F>"},
      {std::string("nul\0end", 7), "nul<U+0000>end"},
      {"c1\u0085\u009f", "c1<U+0085><U+009F>"},
      {"echo SAFE\u2028\u2028\u2029; touch FILE", "echo SAFE<U+2028><U+2028><U+2029>; touch FILE"},
      // Blanks other than the space: a command can hide behind a run of them.
      {"touch A\u2003\u2003; touch B", "touch A<U+2003><U+2003>; touch B"},
      {"\u00a0\u1680\u2000\u200a\u202f\u205f\u3000", "<U+00A0><U+1680><U+2000><U+200A><U+202F>"
                                                     "<U+205F><U+3000>"},
      // Names of files.
      {"/home/u/notes\u202etxt.znt", "/home/u/notes<U+202E>txt.znt"},
      {"/tmp/\u200e\u200fa\u2066b\u2069.znt", "/tmp/<U+200E><U+200F>a<U+2066>b<U+2069>.znt"},
      // Spaces, dashes, marks and ordinary non-ASCII text stay.
      {"a b \u2010\u2065 \u00e9 \u03a3 a\u0301 \ufe0f \u05d0\u05d1 \u4e2d",
       "a b \u2010\u2065 \u00e9 \u03a3 a\u0301 \ufe0f \u05d0\u05d1 \u4e2d"},
      // Bytes that are not UTF-8 pass unchanged.
      {"bad\xff\xe2\x80", "bad\xff\xe2\x80"},
      {"", ""},
  };
  for (const auto& [Text, Shown] : Rows)
    EXPECT_EQ(EscapeInvisibleCharacters(Text), Shown) << Text;
}

TEST(ShownText, EveryCharacterThatBreaksALineShowsNothingOrShowsAsABlankIsEscaped) {
  // Controls, format characters, line and paragraph separators, and every
  // space but U+0020.
  const std::vector<std::pair<gunichar, gunichar>> Ranges = {
      {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00A0, 0x00A0}, {0x00AD, 0x00AD}, {0x061C, 0x061C},
      {0x1680, 0x1680}, {0x180E, 0x180E}, {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x2064},
      {0x2066, 0x2069}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0001, 0xE0001},
  };
  for (auto [First, Last] : Ranges) {
    for (gunichar C = First; C <= Last; ++C) {
      char Bytes[8] = {};
      const int Length = g_unichar_to_utf8(C, Bytes);
      EXPECT_EQ(EscapeInvisibleCharacters("a" + std::string(Bytes, Length) + "b"),
                "a" + Escaped(C) + "b")
          << std::hex << C;
    }
  }
  EXPECT_EQ(EscapeInvisibleCharacters(" "), " ");
}

TEST(ShownText, TheMiddleIsLeftOutWithItsCount) {
  struct TRow {
    std::string Text;
    size_t Kept;
    std::string Shown;
  };
  const TRow Rows[] = {
      {"abcdefgh", 8, "abcdefgh"},
      {"abcdefgh", 20, "abcdefgh"},
      {"abcdefgh", 4, "ab\u2026 4 characters are not shown \u2026gh"},
      {"abcdefgh", 5, "abc\u2026 3 characters are not shown \u2026gh"},
      {"abcdefgh", 7, "abcd\u2026 1 character is not shown \u2026fgh"},
      {"abcdefgh", 0, "\u2026 8 characters are not shown \u2026"},
      // Characters, not bytes, are counted and kept whole.
      {"\u00e9\u00e9\u4e2d\u4e2d\u00e9\u00e9", 2,
       "\u00e9\u2026 4 characters are not shown \u2026\u00e9"},
      // The parts shown are escaped; an escaped character counts as one.
      {"\u202e123456789\u2003", 2, "<U+202E>\u2026 9 characters are not shown \u2026<U+2003>"},
      {"touch A" + Repeated("\u2003", 3000) + "; touch B", 20,
       "touch A<U+2003><U+2003><U+2003>\u2026 2996 characters are not shown \u2026<U+2003>; touch "
       "B"},
      {"", 0, ""},
  };
  for (const TRow& Row : Rows)
    EXPECT_EQ(ElideMiddle(Row.Text, Row.Kept), Row.Shown) << Row.Text.substr(0, 20) << Row.Kept;
}

TEST(ShownText, NamesAreShownSafeAndWithinTheirRoom) {
  const std::string Long = "/tmp/" + std::string(45000, 'n') + "/last.znt";
  const std::string Names[] = {
      Long,
      "/home/u/notes\u202etxt.znt",
      "/tmp/\u2066\u2067\u2068\u2069isolates.znt",
      "/tmp/\u200e\u200fmarks.znt",
      "/tmp/touch A" + Repeated("\u2003", 3000) + "; touch B.znt",
      // A mix: long, reversed, blanks, line breaks and text of other scripts.
      "/tmp/" + Repeated("\u05d0\u202e\u3000\u4e2d\n\u200b\u00e9x", 4000) + "end.znt",
  };
  const size_t Room = 160;
  for (const std::string& Name : Names) {
    SCOPED_TRACE(Name.substr(0, 40));
    const std::string Shown = ElideMiddleToFit(Name, Room);
    EXPECT_LE(CharCount(Shown), Room);
    ExpectNothingHidden(Shown);
    const std::string Whole = EscapeInvisibleCharacters(Name);
    TElision Parts;
    if (!SplitElision(Shown, Parts)) {
      EXPECT_EQ(Shown, Whole);
      continue;
    }
    // The start and the end of the name, as many of its characters as the
    // room holds, and how many are left out between them.
    EXPECT_EQ(Whole.rfind(Parts.Start, 0), 0u);
    EXPECT_TRUE(Whole.ends_with(Parts.End));
    EXPECT_TRUE(Whole.ends_with(".znt"));
    EXPECT_GT(Parts.LeftOut, 0u);
    EXPECT_EQ(ElideMiddle(Name, CharCount(Name) - Parts.LeftOut), Shown);
    EXPECT_GT(CharCount(ElideMiddle(Name, CharCount(Name) - Parts.LeftOut + 1)), Room);
  }
  EXPECT_EQ(ElideMiddleToFit("/home/u/notes\u202etxt.znt", Room), "/home/u/notes<U+202E>txt.znt");
  EXPECT_EQ(ElideMiddleToFit(Long, Room).rfind("/tmp/nnn", 0), 0u);
}

TEST(ShownText, NothingFitsShowsTheCountAlone) {
  EXPECT_EQ(ElideMiddleToFit("abcdef", [](const std::string&) { return false; }),
            "\u2026 6 characters are not shown \u2026");
  EXPECT_EQ(ElideMiddleToFit("abcdef", [](const std::string&) { return true; }), "abcdef");
}

TEST(ShownText, AMessageKeepsItsLineBreaksAndShortensItsLongLines) {
  const std::string Name = "/tmp/" + std::string(45000, 'n') + "\u202e.znt";
  const std::string Message = "Cannot open: x\r\rThis database is in use.\r\nLock file:\r" + Name +
                              "\nNot a Lumivex file: " + Name;
  const size_t Room = 300;
  const std::string Shown =
      ElideLinesToFit(Message, [&](const std::string& Text) { return CharCount(Text) <= Room; });
  EXPECT_LE(CharCount(Shown), Room);
  EXPECT_EQ(Shown.rfind("Cannot open: x\r\rThis database is in use.\r\nLock file:\r/tmp/nnn", 0),
            0u)
      << Shown;
  EXPECT_TRUE(Shown.ends_with("n<U+202E>.znt")) << Shown;
  const size_t Second = Shown.find("\nNot a Lumivex file: /tmp/nnn");
  ASSERT_NE(Second, std::string::npos) << Shown;
  EXPECT_NE(Shown.substr(0, Second).find("characters are not shown"), std::string::npos);
  EXPECT_TRUE(Shown.substr(0, Second).ends_with("n<U+202E>.znt")) << Shown;

  // A message that fits is only escaped.
  EXPECT_EQ(ElideLinesToFit("In use:\r\r#\u202e txt\u2003.znt\n",
                            [](const std::string&) { return true; }),
            "In use:\r\r#<U+202E> txt<U+2003>.znt\n");
}
