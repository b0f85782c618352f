/*
 * Checks the path a key press takes on a form. With KeyPreview on, the form's OnKeyDown sees the
 * key first and ends it by setting Key to 0. Next, the components' IsShortCut is asked, and a true
 * answer ends the key there. Only then does the focused control get it. The last two tests check
 * that an exception thrown in a key handler reaches Application->OnException, and that SafeCall
 * prints it to stderr when there is no handler.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"
#include "support/TestSupport.h"

namespace {

constexpr uint16_t KeyS = 'S', KeyX = 'X';

// One key as a handler saw it; Who names the handler as "form", "shortcuts" or "memo". The
// defaulted equality lets whole sequences be compared in a single EXPECT_EQ.
struct TKeySeen {
  std::string Who;
  int Key;
  TShiftState Shift;
  bool operator==(const TKeySeen&) const = default;
};

// Takes one shortcut value, noting it was asked.
class TShortcutTaker : public TComponent {
public:
  TShortcutTaker(TComponent* AOwner, TShortCut AWanted, std::vector<TKeySeen>& ASeen)
      : TComponent(AOwner), Wanted(AWanted), Seen(ASeen) {}
  // Records every value it is asked about, including ones it declines, so the order of asking
  // relative to the form and the memo shows in Seen.
  bool IsShortCut(TShortCut Value) override {
    uint16_t Key;
    TShiftState Shift;
    ShortCutToKey(Value, Key, Shift);
    Seen.push_back({"shortcuts", Key, Shift});
    return Value == Wanted;
  }
  TShortCut Wanted;
  std::vector<TKeySeen>& Seen;
};

// A shown form with one focused memo that logs its keys into Seen. Events are pumped after Show
// and after SetFocus, so keys sent later land on the memo.
struct TKeyForm {
  TForm Form{Application};
  TMemo* Memo;
  std::vector<TKeySeen> Seen;
  TKeyForm() {
    Form.SetBounds(50, 50, 400, 300);
    Memo = new TMemo(&Form);
    Memo->SetParent(&Form);
    Memo->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) {
      Seen.push_back({"memo", Key, Shift});
    };
    Form.Show();
    PumpEvents();
    Memo->SetFocus();
    PumpEvents();
  }
};

TEST(Keys, VirtualKeyCodesAndShiftStates) {
  TKeyForm T;
  T.Form.KeyPreview = true;
  T.Form.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) {
    T.Seen.push_back({"form", Key, Shift});
    // Ending every key here is why no "memo" entries appear and the memo's text stays empty.
    Key = 0;
  };
  const std::vector<TKeySeen> Cases = {
      {"form", VK_A, 0},
      {"form", VK_A, ssShift},
      {"form", 49, ssShift},
      {"form", VK_ADD, ssCtrl},
      {"form", VK_SUBTRACT, ssCtrl},
      {"form", VK_NUMPAD0 + 5, ssCtrl},
      {"form", VK_F1 + 11, ssShift},
      {"form", VK_RETURN, 0},
      {"form", VK_ESCAPE, 0},
      {"form", VK_DELETE, ssShift | ssCtrl},
      {"form", VK_INSERT, 0},
      {"form", VK_TAB, ssCtrl},
      {"form", VK_DOWN, ssAlt},
      {"form", VK_PRIOR, 0},
      {"form", VK_BACK, 0},
      {"form", VK_SPACE, 0},
      {"form", 187, 0},
  };
  for (const TKeySeen& Case : Cases)
    ASSERT_TRUE(SendKey(static_cast<uint16_t>(Case.Key), Case.Shift));
  PumpEvents();
  EXPECT_EQ(T.Seen, Cases);
  EXPECT_EQ(T.Memo->Text(), "");
}

TEST(Keys, PreviewThenShortcutsThenFocusedControl) {
  TKeyForm T;
  new TShortcutTaker(&T.Form, ShortCut(VK_F1 + 2, ssCtrl), T.Seen);
  T.Form.KeyPreview = true;
  T.Form.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) {
    T.Seen.push_back({"form", Key, Shift});
    // Only F1 is stopped here. Ctrl+F3 goes on to the shortcut taker, which takes it, and X passes
    // both to reach the memo.
    if (Key == VK_F1) Key = 0;
  };
  SendKey(VK_F1);             // taken by the preview
  SendKey(VK_F1 + 2, ssCtrl); // taken by the shortcut
  SendKey(KeyX);              // reaches the memo
  PumpEvents();
  // Every key is logged by the form first. Ctrl+F3 stops at the shortcut, while X is asked of the
  // shortcut (which declines) before the memo types it.
  const std::vector<TKeySeen> Expected = {
      {"form", VK_F1, 0}, {"form", VK_F1 + 2, ssCtrl}, {"shortcuts", VK_F1 + 2, ssCtrl},
      {"form", KeyX, 0},  {"shortcuts", KeyX, 0},      {"memo", KeyX, 0},
  };
  EXPECT_EQ(T.Seen, Expected);
  EXPECT_EQ(T.Memo->Text(), "x");
}

TEST(Keys, WithoutPreviewShortcutsComeFirst) {
  TKeyForm T;
  new TShortcutTaker(&T.Form, ShortCut(KeyS, ssCtrl), T.Seen);
  T.Form.OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { T.Seen.push_back({"form", 0, 0}); };
  SendKey(KeyS, ssCtrl);
  PumpEvents();
  // No "form" entry appears, so without KeyPreview the shortcut took Ctrl+S before the form's
  // handler could run.
  EXPECT_EQ(T.Seen, (std::vector<TKeySeen>{{"shortcuts", KeyS, ssCtrl}}));
}

TEST(Keys, ControlMayTakeItsKey) {
  TKeyForm T;
  T.Memo->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) {
    // Only a plain Return is taken. Shift+Return still reaches the memo and breaks the line at the
    // caret between a and b.
    if (Key == VK_RETURN && Shift == 0) Key = 0;
  };
  T.Memo->SetText("ab");
  T.Memo->SetSelStart(1);
  SendKey(VK_RETURN);
  SendKey(VK_RETURN, ssShift);
  PumpEvents();
  EXPECT_EQ(T.Memo->Text(), "a\nb");
}

TEST(Keys, ExceptionInAKeyHandlerReachesTheApplication) {
  TKeyForm T;
  std::vector<std::string> Errors;
  Application->OnException = [&](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
  T.Form.KeyPreview = true;
  T.Form.OnKeyDown = [](TObject*, uint16_t&, TShiftState) {
    throw std::runtime_error("Please first select a node");
  };
  SendKey(VK_DELETE);
  PumpEvents();
  // Cleared before the checks, so later tests never call into this test's vector after it is gone.
  Application->OnException = nullptr;
  EXPECT_EQ(Errors, (std::vector<std::string>{"Please first select a node"}));
}

TEST(Keys, UnhandledExceptionsArePrintedWithoutAHandler) {
  testing::internal::CaptureStderr();
  // A std::exception prints its what() text, while a non-exception value such as 42 prints a
  // generic "Unknown exception" line.
  SafeCall([] { throw std::runtime_error("printed"); });
  SafeCall([] { throw 42; });
  const std::string Printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(Printed.find("printed\n"), std::string::npos);
  EXPECT_NE(Printed.find("Unknown exception\n"), std::string::npos);
}

} // namespace
