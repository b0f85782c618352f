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

std::string Utf8(gunichar C) {
  char Bytes[8] = {};
  return std::string(Bytes, static_cast<size_t>(g_unichar_to_utf8(C, Bytes)));
}

// Text between an "a" and a "b".
std::string Between(const std::string& Text) {
  std::string All = "a";
  All.append(Text).append("b");
  return All;
}

// What is shown holds no character that breaks a line, shows nothing or
// turns the text around (the format characters of the names below are all
// such), nor, where Escaping escapes them, a blank other than the space.
void ExpectNothingHidden(const std::string& Shown, TEscaping Escaping) {
  for (const char* At = Shown.c_str(); *At; At = g_utf8_next_char(At)) {
    const gunichar C = g_utf8_get_char(At);
    const GUnicodeType Type = g_unichar_type(C);
    EXPECT_TRUE(Type != G_UNICODE_CONTROL && Type != G_UNICODE_FORMAT &&
                Type != G_UNICODE_LINE_SEPARATOR && Type != G_UNICODE_PARAGRAPH_SEPARATOR &&
                (Escaping == TEscaping::Hiding || Type != G_UNICODE_SPACE_SEPARATOR || C == ' '))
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

TEST(ShownText, NamesShowTheirSpacesAndCommandsShowEveryBlankEscaped) {
  struct TRow {
    std::string Text, AsName, AsCommand; // shown with TEscaping::Hiding, HidingAndBlank
  };
  const TRow Rows[] = {
      {"shell:ls -l", "shell:ls -l", "shell:ls -l"},
      {"#\u202e txt.olleh", "#<U+202E> txt.olleh", "#<U+202E> txt.olleh"},
      {"a\u200bb\u200fc", "a<U+200B>b<U+200F>c", "a<U+200B>b<U+200F>c"},
      {"\u202a\u202b\u202c\u202d", "<U+202A><U+202B><U+202C><U+202D>",
       "<U+202A><U+202B><U+202C><U+202D>"},
      {"\u2066x\u2067y\u2068z\u2069", "<U+2066>x<U+2067>y<U+2068>z<U+2069>",
       "<U+2066>x<U+2067>y<U+2068>z<U+2069>"},
      {"tab\tcr\rlf\nesc\x1b del\x7f", "tab<U+0009>cr<U+000D>lf<U+000A>esc<U+001B> del<U+007F>",
       "tab<U+0009>cr<U+000D>lf<U+000A>esc<U+001B> del<U+007F>"},
      {std::string("nul\0end", 7), "nul<U+0000>end", "nul<U+0000>end"},
      {"c1\u0085\u009f", "c1<U+0085><U+009F>", "c1<U+0085><U+009F>"},
      {"echo SAFE\u2028\u2028\u2029; touch FILE", "echo SAFE<U+2028><U+2028><U+2029>; touch FILE",
       "echo SAFE<U+2028><U+2028><U+2029>; touch FILE"},
      // Blanks other than the space: a command can hide behind a run of
      // them, while a name shows them as the spaces they are.
      {"touch A\u2003\u2003; touch B", "touch A\u2003\u2003; touch B",
       "touch A<U+2003><U+2003>; touch B"},
      {"\u00a0\u1680\u2000\u200a\u202f\u205f\u3000", "\u00a0\u1680\u2000\u200a\u202f\u205f\u3000",
       "<U+00A0><U+1680><U+2000><U+200A><U+202F><U+205F><U+3000>"},
      {"touch A\u2800\u2800; touch B", "touch A\u2800\u2800; touch B",
       "touch A<U+2800><U+2800>; touch B"},
      // Names of files.
      {"/home/u/\u4f1a\u8b70\u3000\u30e1\u30e2.znt", "/home/u/\u4f1a\u8b70\u3000\u30e1\u30e2.znt",
       "/home/u/\u4f1a\u8b70<U+3000>\u30e1\u30e2.znt"},
      {"/home/u/notes\u202etxt.znt", "/home/u/notes<U+202E>txt.znt",
       "/home/u/notes<U+202E>txt.znt"},
      {"/tmp/\u200e\u200fa\u2066b\u2069.znt", "/tmp/<U+200E><U+200F>a<U+2066>b<U+2069>.znt",
       "/tmp/<U+200E><U+200F>a<U+2066>b<U+2069>.znt"},
      // Characters that show nothing of their own: Hangul fillers, variation
      // selectors, tags, an unassigned default-ignorable.
      {"\u3164\u115f\u1160\uffa0.znt", "<U+3164><U+115F><U+1160><U+FFA0>.znt",
       "<U+3164><U+115F><U+1160><U+FFA0>.znt"},
      {"\u2764\ufe0f\U000E0100\u2065", "\u2764<U+FE0F><U+E0100><U+2065>",
       "\u2764<U+FE0F><U+E0100><U+2065>"},
      {"flag\U000E0067\U000E0062\U000E007F", "flag<U+E0067><U+E0062><U+E007F>",
       "flag<U+E0067><U+E0062><U+E007F>"},
      // Spaces, dashes, marks and ordinary non-ASCII text stay.
      {"a b \u2010 \u00e9 \u03a3 a\u0301 \u05d0\u05d1 \u4e2d",
       "a b \u2010 \u00e9 \u03a3 a\u0301 "
       "\u05d0\u05d1 \u4e2d",
       "a b \u2010 \u00e9 \u03a3 a\u0301 \u05d0\u05d1 \u4e2d"},
      // Bytes that are not UTF-8 pass unchanged.
      {"bad\xff\xe2\x80", "bad\xff\xe2\x80", "bad\xff\xe2\x80"},
      {"", "", ""},
  };
  for (const TRow& Row : Rows) {
    EXPECT_EQ(EscapeInvisibleCharacters(Row.Text, TEscaping::Hiding), Row.AsName) << Row.Text;
    EXPECT_EQ(EscapeInvisibleCharacters(Row.Text, TEscaping::HidingAndBlank), Row.AsCommand)
        << Row.Text;
  }
}

TEST(ShownText, EachClassOfCharactersIsEscapedWhereItMayMislead) {
  enum TWhere { Both, CommandOnly, Neither };
  struct TClass {
    gunichar First, Last;
    TWhere Escaped;
  };
  const TClass Classes[] = {
      // What breaks a line: controls, the next-line control, line and
      // paragraph separators.
      {0x0000, 0x001F, Both},
      {0x007F, 0x009F, Both},
      {0x2028, 0x2029, Both},
      // What turns the text around: direction marks, embeddings, overrides
      // and isolates.
      {0x061C, 0x061C, Both},
      {0x200E, 0x200F, Both},
      {0x202A, 0x202E, Both},
      {0x2066, 0x2069, Both},
      // The other default-ignorable code points: zero-width characters, soft
      // hyphen, Hangul fillers, variation selectors, tags ...
      {0x00AD, 0x00AD, Both},
      {0x034F, 0x034F, Both},
      {0x115F, 0x1160, Both},
      {0x17B4, 0x17B5, Both},
      {0x180B, 0x180F, Both},
      {0x200B, 0x200D, Both},
      {0x2060, 0x2065, Both},
      {0x206A, 0x206F, Both},
      {0x3164, 0x3164, Both},
      {0xFE00, 0xFE0F, Both},
      {0xFEFF, 0xFEFF, Both},
      {0xFFA0, 0xFFA0, Both},
      {0xFFF0, 0xFFF8, Both},
      {0x1BCA0, 0x1BCA3, Both},
      {0x1D173, 0x1D17A, Both},
      {0xE0000, 0xE0FFF, Both},
      // Every blank but the space, the braille blank and the other format
      // characters: escaped in a command only.
      {0x00A0, 0x00A0, CommandOnly},
      {0x1680, 0x1680, CommandOnly},
      {0x2000, 0x200A, CommandOnly},
      {0x202F, 0x202F, CommandOnly},
      {0x205F, 0x205F, CommandOnly},
      {0x3000, 0x3000, CommandOnly},
      {0x2800, 0x2800, CommandOnly},
      {0x0600, 0x0605, CommandOnly},
      {0xFFF9, 0xFFFB, CommandOnly},
      // Visible characters next to those above stay.
      {0x0020, 0x007E, Neither},
      {0x00A1, 0x00AC, Neither},
      {0x1100, 0x115E, Neither},
      {0x2010, 0x2027, Neither},
      {0x2801, 0x28FF, Neither},
      {0x3001, 0x3163, Neither},
      {0xFE10, 0xFE19, Neither},
      {0x1F600, 0x1F64F, Neither},
  };
  for (const TClass& Class : Classes) {
    for (gunichar C = Class.First; C <= Class.Last; ++C) {
      const std::string Text = Between(Utf8(C));
      const std::string Shown = Between(Escaped(C));
      EXPECT_EQ(EscapeInvisibleCharacters(Text, TEscaping::Hiding),
                Class.Escaped == Both ? Shown : Text)
          << std::hex << C;
      EXPECT_EQ(EscapeInvisibleCharacters(Text, TEscaping::HidingAndBlank),
                Class.Escaped == Neither ? Text : Shown)
          << std::hex << C;
    }
  }
}

TEST(ShownText, TheMiddleIsLeftOutWithItsCount) {
  constexpr TEscaping Command = TEscaping::HidingAndBlank;
  struct TRow {
    std::string Text;
    size_t Kept;
    std::string Shown;
    TEscaping Escaping = Command;
  };
  const TRow Rows[] = {
      {"abcdefgh", 8, "abcdefgh"},
      {"abcdefgh", 20, "abcdefgh"},
      {"abcdefgh", 4, "ab\u2026 4 characters are not shown \u2026gh"},
      {"abcdefgh", 5, "abc\u2026 3 characters are not shown \u2026gh"},
      {"abcdefgh", 7, "abcd\u2026 1 character is not shown \u2026fgh"},
      {"abcdefgh", 0, "\u2026 8 characters are not shown \u2026"},
      {"abcdefgh", 4, "ab\u2026 4 characters are not shown \u2026gh", TEscaping::Hiding},
      // Characters, not bytes, are counted and kept whole.
      {"\u00e9\u00e9\u4e2d\u4e2d\u00e9\u00e9", 2,
       "\u00e9\u2026 4 characters are not shown \u2026\u00e9"},
      // The parts shown are escaped; an escaped character counts as one.
      {"\u202e123456789\u2003", 2, "<U+202E>\u2026 9 characters are not shown \u2026<U+2003>"},
      {"\u202e123456789\u2003", 2, "<U+202E>\u2026 9 characters are not shown \u2026\u2003",
       TEscaping::Hiding},
      {std::string("touch A").append(Repeated("\u2003", 3000)).append("; touch B"), 20,
       "touch A<U+2003><U+2003><U+2003>\u2026 2996 characters are not shown \u2026<U+2003>; touch "
       "B"},
      {"", 0, ""},
  };
  for (const TRow& Row : Rows)
    EXPECT_EQ(ElideMiddle(Row.Text, Row.Kept, Row.Escaping), Row.Shown)
        << Row.Text.substr(0, 20) << Row.Kept;
}

TEST(ShownText, NamesAndCommandsAreShownSafeAndWithinTheirRoom) {
  const std::string Long = std::string("/tmp/").append(45000, 'n').append("/last.znt");
  const std::string Names[] = {
      Long,
      "/home/u/notes\u202etxt.znt",
      "/tmp/\u2066\u2067\u2068\u2069isolates.znt",
      "/tmp/\u200e\u200fmarks.znt",
      std::string("/tmp/touch A").append(Repeated("\u2003", 3000)).append("; touch B.znt"),
      // A mix: long, reversed, blanks, line breaks and text of other scripts.
      std::string("/tmp/")
          .append(Repeated("\u05d0\u202e\u3000\u4e2d\n\u200b\u00e9x", 4000))
          .append("end.znt"),
  };
  const size_t Room = 160;
  for (const TEscaping Escaping : {TEscaping::Hiding, TEscaping::HidingAndBlank}) {
    for (const std::string& Name : Names) {
      SCOPED_TRACE(Name.substr(0, 40));
      const std::string Shown = ElideMiddleToFit(Name, Room, Escaping);
      EXPECT_LE(CharCount(Shown), Room);
      ExpectNothingHidden(Shown, Escaping);
      const std::string Whole = EscapeInvisibleCharacters(Name, Escaping);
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
      EXPECT_EQ(ElideMiddle(Name, CharCount(Name) - Parts.LeftOut, Escaping), Shown);
      EXPECT_GT(CharCount(ElideMiddle(Name, CharCount(Name) - Parts.LeftOut + 1, Escaping)), Room);
    }
    EXPECT_EQ(ElideMiddleToFit("/home/u/notes\u202etxt.znt", Room, Escaping),
              "/home/u/notes<U+202E>txt.znt");
    EXPECT_EQ(ElideMiddleToFit(Long, Room, Escaping).rfind("/tmp/nnn", 0), 0u);
  }
  // A run of blanks in a name shows as blanks; in a command, escaped.
  const std::string Spaced = "/tmp/\u4f1a\u8b70\u3000\u30e1\u30e2.znt";
  EXPECT_EQ(ElideMiddleToFit(Spaced, Room, TEscaping::Hiding), Spaced);
  EXPECT_EQ(ElideMiddleToFit(Spaced, Room, TEscaping::HidingAndBlank),
            "/tmp/\u4f1a\u8b70<U+3000>\u30e1\u30e2.znt");
}

TEST(ShownText, NothingFitsShowsTheCountAlone) {
  for (const TEscaping Escaping : {TEscaping::Hiding, TEscaping::HidingAndBlank}) {
    EXPECT_EQ(ElideMiddleToFit(
                  "abcdef", [](const std::string&) { return false; }, Escaping),
              "\u2026 6 characters are not shown \u2026");
    EXPECT_EQ(ElideMiddleToFit(
                  "abcdef", [](const std::string&) { return true; }, Escaping),
              "abcdef");
  }
}

TEST(ShownText, AMessageKeepsItsLineBreaksAndShortensItsLongLines) {
  const std::string Name = std::string("/tmp/").append(45000, 'n').append("\u202e.znt");
  const std::string Message = std::string("Cannot open: x\r\rThis database is in use.\r\n")
                                  .append("Lock file:\r")
                                  .append(Name)
                                  .append("\nNot a Lumivex file: ")
                                  .append(Name);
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

  // A message that fits is only escaped, as names are: its blanks stay.
  EXPECT_EQ(
      ElideLinesToFit("In use:\r\r#\u202e txt\u2003.znt\n\u4f1a\u8b70\u3000\u30e1\u30e2\u2029",
                      [](const std::string&) { return true; }),
      "In use:\r\r#<U+202E> txt\u2003.znt\n\u4f1a\u8b70\u3000\u30e1\u30e2<U+2029>");
}
