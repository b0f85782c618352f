#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/Clipbrd.h"
#include "support/SlowClipboardOwner.h"
#include "support/TestSupport.h"

namespace {

TEST(TClipboard, KeepsText) {
  Clipboard()->SetAsText("[node:/Notes/Ideas] \xC3\xA9t\xC3\xA9");
  EXPECT_TRUE(ClipboardHasText());
  EXPECT_EQ(ClipboardText(), "[node:/Notes/Ideas] \xC3\xA9t\xC3\xA9");
  Clipboard()->SetAsText("Latin-1 \xE9!");
  EXPECT_EQ(ClipboardText(), "Latin-1 \xEF\xBF\xBD!");
}

// The owner is another program that answers late: nothing runs a loop of
// its own meanwhile, the keys typed wait for the answer, and an answer whose
// request was dropped is never used.
TEST(TClipboard, TheTextOfASlowOwnerComesBeforeTheKeysTypedMeanwhile) {
  TSlowClipboardOwner Owner("from another program");
  ASSERT_TRUE(Owner.Owns());
  TForm Form(Application);
  Form.KeyPreview = true;
  std::vector<std::string> Order;
  Form.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
    Order.push_back(std::string(1, static_cast<char>(Key)));
  };
  Form.Show();
  PumpEvents();

  std::string Text;
  TDeferredWork Request = Clipboard()->RequestText([&](const std::string& Answer) {
    Text = Answer;
    Order.push_back("answer");
  });
  EXPECT_TRUE(Order.empty()); // the request returns at once
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
  ASSERT_TRUE(SendKeyTo(Form.Window(), 'K'));
  PumpEvents();
  EXPECT_TRUE(Order.empty());
  Owner.Answer();
  EXPECT_TRUE(PumpUntil([&] { return Order.size() == 2; }));
  EXPECT_EQ(Order, (std::vector<std::string>{"answer", "K"}));
  EXPECT_EQ(Text, "from another program");

  // Dropped: the keys go on at once, and the late answer is not used.
  Request = Clipboard()->RequestText([&](const std::string&) { Order.push_back("dropped"); });
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
  ASSERT_TRUE(SendKeyTo(Form.Window(), 'L'));
  Request = TDeferredWork();
  EXPECT_TRUE(PumpUntil([&] { return Order.size() == 3; }));
  Owner.Answer();
  // Answers come in order: once the next one is used, the dropped one came.
  bool Used = false;
  const TDeferredWork Next = Clipboard()->RequestText([&](const std::string&) { Used = true; });
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
  Owner.Answer();
  EXPECT_TRUE(PumpUntil([&] { return Used; }));
  EXPECT_EQ(Order, (std::vector<std::string>{"answer", "K", "L"}));
}

// Another program that takes the clipboard while a paste waits ends the
// wait: the request ends without text as soon as the notice of the change
// comes, and the next one asks the new owner (GTK would ask it for the first
// request's text too, once it gave up waiting for the first owner).
TEST(TClipboard, AnOwnerThatLosesTheClipboardIsNotWaitedFor) {
  TSlowClipboardOwner First("from the first owner");
  ASSERT_TRUE(First.Owns());
  PumpEvents(); // as the user's paste comes after the notice of the new owner
  std::vector<std::string> Answers;
  const auto Use = [&](const std::string& Answer) { Answers.push_back(Answer); };
  const TDeferredWork Lost = Clipboard()->RequestText(Use);
  ASSERT_TRUE(PumpUntil([&] { return First.Waiting() > 0; }));
  TSlowClipboardOwner Next("from the next owner");
  ASSERT_TRUE(Next.Owns());
  PumpEvents(); // the notice that the owner changed comes
  EXPECT_EQ(Answers, (std::vector<std::string>{""}));
  const TDeferredWork Asked = Clipboard()->RequestText(Use);
  ASSERT_TRUE(PumpUntil([&] { return Next.Waiting() > 0; }));
  Next.Answer();
  EXPECT_TRUE(PumpUntil([&] { return Answers.size() == 2; }));
  EXPECT_EQ(Answers, (std::vector<std::string>{"", "from the next owner"}));
}

} // namespace
