#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/Clipbrd.h"
#include "support/SlowClipboardOwner.h"
#include "support/TestSupport.h"

namespace {

// The clipboard's timeout, in milliseconds, while this object exists.
class TClipboardTimeout {
public:
  explicit TClipboardTimeout(guint Milliseconds) : FBefore(Clipboard()->Timeout()) {
    Clipboard()->SetTimeout(Milliseconds);
  }
  ~TClipboardTimeout() { Clipboard()->SetTimeout(FBefore); }
  TClipboardTimeout(const TClipboardTimeout&) = delete;
  TClipboardTimeout& operator=(const TClipboardTimeout&) = delete;

private:
  guint FBefore;
};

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

// However many answers a paste waits for (the kinds of text the owner
// offers, then the text), it waits for them all within one timeout: the
// paste has ended without text once it passed, and an owner that names its
// kinds of text only then is not asked for the text.
TEST(TClipboard, APasteWaitsForAllTheOwnersAnswersWithinOneTimeout) {
  constexpr guint Timeout = 200;
  const TClipboardTimeout Short(Timeout);
  TSlowClipboardOwner Owner("late", "", TSlowClipboardOwner::TargetsWhenTold);
  ASSERT_TRUE(Owner.Owns());
  PumpEvents(); // as the user's paste comes after the notice of the new owner
  std::vector<std::string> Answers;
  const TDeferredWork Paste =
      Clipboard()->RequestText([&](const std::string& Text) { Answers.push_back(Text); });
  // A clock as long as the paste's, started after it: once it has run out,
  // the paste's time has too.
  bool Passed = false;
  const guint Clock = g_timeout_add(
      Timeout,
      [](gpointer Data) -> gboolean {
        *static_cast<bool*>(Data) = true;
        return G_SOURCE_REMOVE;
      },
      &Passed);
  ASSERT_TRUE(PumpUntil([&] { return Passed && Owner.WaitingTargets() == 1; }));
  EXPECT_EQ(Answers, (std::vector<std::string>{""}));

  Owner.AnswerTargets();
  Owner.Sync();
  PumpEvents(); // the program has the answer, and has asked what it asks
  Owner.Sync();
  EXPECT_EQ(Owner.Waiting(), 0) << "the owner was asked for the text once the paste's time was up";
  EXPECT_EQ(Answers, (std::vector<std::string>{""}));
  if (!Passed) g_source_remove(Clock);
}

// An owner that ends before it answers is not waited for, however long the
// paste would wait: the paste ends without text before GTK gives up a
// request for the text that was made to the same owner before the paste's
// (GTK gives up after 30 s).
TEST(TClipboard, AnOwnerThatEndsBeforeItAnswersIsNotWaitedFor) {
  const TClipboardTimeout Long(24 * 60 * 60 * 1000);
  TSlowClipboardOwner Owner("never sent");
  ASSERT_TRUE(Owner.Owns());
  PumpEvents();
  // Ended by GTK alone, after the test maybe.
  auto GtkGaveUp = std::make_shared<bool>(false);
  gtk_clipboard_request_contents(
      gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), gdk_atom_intern_static_string("UTF8_STRING"),
      [](GtkClipboard*, GtkSelectionData*, gpointer Data) {
        const std::unique_ptr<std::shared_ptr<bool>> Flag(
            static_cast<std::shared_ptr<bool>*>(Data));
        **Flag = true;
      },
      new std::shared_ptr<bool>(GtkGaveUp));
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() == 1; }));
  std::vector<std::string> Answers;
  const TDeferredWork Paste =
      Clipboard()->RequestText([&](const std::string& Text) { Answers.push_back(Text); });
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() == 2; }));

  Owner.Die();
  ASSERT_TRUE(PumpUntil([&] { return !Answers.empty() || *GtkGaveUp; }));
  EXPECT_EQ(Answers, (std::vector<std::string>{""}));
  EXPECT_FALSE(*GtkGaveUp) << "the paste waited for the ended owner as long as GTK does";
}

// Escape gives up the paste that waits, and the pastes that the keys held
// before it start once they go on (Ctrl+V waiting, Ctrl+V held, Escape):
// none of them pastes, even once the owner answers, and the keys typed
// after Escape act in order.
TEST(TClipboard, EscapeGivesUpThePasteThatWaitsAndThoseTheKeysBeforeItStart) {
  const TClipboardTimeout Long(24 * 60 * 60 * 1000); // only Escape ends them
  TSlowClipboardOwner Owner("from another program");
  ASSERT_TRUE(Owner.Owns());
  PumpEvents();
  TForm Form(Application);
  Form.KeyPreview = true;
  std::vector<std::string> Order;
  std::vector<TDeferredWork> Pastes;
  const auto Paste = [&] {
    Pastes.push_back(Clipboard()->RequestText(
        [&](const std::string& Text) { Order.push_back("pasted " + Text); }));
  };
  Form.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) {
    const bool CtrlV = Key == 'V' && (Shift & ssCtrl);
    Order.push_back(CtrlV ? "Ctrl+V" : std::string(1, static_cast<char>(Key)));
    if (CtrlV) Paste();
  };
  Form.Show();
  PumpEvents();

  ASSERT_TRUE(SendKeyTo(Form.Window(), 'V', ssCtrl));
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() == 1; }));
  for (const uint16_t Key : {uint16_t('V'), uint16_t(VK_ESCAPE), uint16_t('A'), uint16_t('B')})
    ASSERT_TRUE(SendKeyTo(Form.Window(), Key, Key == 'V' ? ssCtrl : 0));
  EXPECT_TRUE(PumpUntil([&] { return Order.size() == 4; }));
  EXPECT_EQ(Order, (std::vector<std::string>{"Ctrl+V", "Ctrl+V", "A", "B"}));

  // The owner answers in order: once the next paste is done, the answers to
  // those given up came before it.
  Owner.Sync();
  while (Owner.Waiting() > 0)
    Owner.Answer();
  Paste();
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() == 1; }));
  Owner.Answer();
  EXPECT_TRUE(PumpUntil([&] { return Order.size() == 5; }));
  EXPECT_EQ(Order, (std::vector<std::string>{"Ctrl+V", "Ctrl+V", "A", "B",
                                             "pasted from another program"}));
}

} // namespace
