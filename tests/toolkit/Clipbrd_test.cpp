#include <gtest/gtest.h>

#include "toolkit/Clipbrd.h"
#include "support/TestSupport.h"

namespace {

TEST(TClipboard, KeepsText) {
  Clipboard()->SetAsText("[node:/Notes/Ideas] \xC3\xA9t\xC3\xA9");
  EXPECT_TRUE(Clipboard()->HasText());
  EXPECT_EQ(Clipboard()->AsText(), "[node:/Notes/Ideas] \xC3\xA9t\xC3\xA9");
  Clipboard()->SetAsText("Latin-1 \xE9!");
  EXPECT_EQ(Clipboard()->AsText(), "Latin-1 \xEF\xBF\xBD!");
}

} // namespace
