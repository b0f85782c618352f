/*
 * Checks that UTF8LowerCase and UTF8UpperCase map one character to one character, with no special
 * rules and with invalid bytes kept, and that ASCIILowerCase changes ASCII letters only.
 */
#include "model/UTF8Case.h"

#include <gtest/gtest.h>

struct CaseRow {
  const char* Input;
  const char* Lower;
  const char* Upper;
};

TEST(UTF8Case, MapsCharacterByCharacter) {
  const CaseRow Rows[] = {
      {"Hello World", "hello world", "HELLO WORLD"},
      {"ÄÖÜ äöü ß", "äöü äöü ß", "ÄÖÜ ÄÖÜ ß"}, // ß stays one character
      {"ΣΊΣΥΦΟΣ", "σίσυφοσ", "ΣΊΣΥΦΟΣ"},       // no final-sigma rule
      {"Привет", "привет", "ПРИВЕТ"},
      {"", "", ""},
      {"a\xff"
       "B\xc3",
       "a\xff"
       "b\xc3",
       "A\xff"
       "B\xc3"}, // invalid bytes kept
  };
  for (const CaseRow& R : Rows) {
    // Each row is checked both ways, and the input is streamed as the failure message so a failing
    // row names itself.
    EXPECT_EQ(UTF8LowerCase(R.Input), R.Lower) << R.Input;
    EXPECT_EQ(UTF8UpperCase(R.Input), R.Upper) << R.Input;
  }
}

TEST(UTF8Case, AsciiLowerCaseLeavesOtherBytes) {
  EXPECT_EQ(ASCIILowerCase("FILE.ZNT Ä"), "file.znt Ä");
}
