/*
 * Checks that a memo reports its font's own point size, turns a pixel height into points, and
 * falls back to the theme's size once the size is zero.
 */
#include <gtest/gtest.h>

#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"

namespace {

TEST(FontPointSize, IsTheFontsOwnSizeOrTheThemes) {
  TForm Form(nullptr);
  auto* Memo = new TMemo(&Form);
  Memo->SetParent(&Form);
  const int ThemeSize = Memo->FontPointSize();
  EXPECT_GT(ThemeSize, 0);
  Memo->Font().SetSize(17);
  EXPECT_EQ(Memo->FontPointSize(), 17);
  Memo->Font().SetHeight(-13); // 13 pixels at 96 pixels per inch
  // 13 pixels × 72 / 96 = 9.75 points, reported rounded to 10.
  EXPECT_EQ(Memo->FontPointSize(), 10);
  Memo->Font().SetSize(0);
  EXPECT_EQ(Memo->FontPointSize(), ThemeSize);
}

} // namespace
