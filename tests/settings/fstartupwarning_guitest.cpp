/*
 * Checks the start-up reminder dialog: its designed properties, that every text can be read, that
 * only OK copies the check box into ShowNextTime, and that resizing keeps the controls at the
 * edges and wraps the message anew. The fixture makes a new dialog owned by Application for each
 * test. Run shows it modally while the callback plays the user.
 */
#include <gtest/gtest.h>

#include <memory>

#include "DialogTestSupport.h"
#include "settings/fstartupwarning.h"

namespace {

class StartupWarningTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    Dialog = std::make_unique<TFormStartupWarning>(Application);
  }

  TModalResult Run(const std::function<void()>& User) { return RunModal(*Dialog, User); }

  std::unique_ptr<TFormStartupWarning> Dialog;
};

TEST_F(StartupWarningTest, DesignedForm) {
  EXPECT_EQ(Dialog->Caption(), "Reminder");
  // Zero border icons: no title-bar button.
  EXPECT_EQ(Dialog->BorderIcons(), 0);
  EXPECT_EQ(Dialog->Color(), clInfoBk);
  EXPECT_EQ(Dialog->ClientWidth(), 549);
  EXPECT_EQ(Dialog->ClientHeight(), 253);
  EXPECT_EQ(Dialog->MinWidth(), 523);
  EXPECT_EQ(Dialog->MinHeight(), 240);
  EXPECT_EQ(Dialog->LabelMsg->Caption(),
            "Lumivex Velm - at this point - cannot automatically save your edits when Linux "
            "closes it (upon system shut down). \n\nSo, for the time being, when Lumivex is "
            "running (just before shutting down your computer), please make sure to save any "
            "edits manually.\n\nAlternatively, exit the program manually with the appropriate "
            "Lumivex 'shutdown option' enabled.");
  EXPECT_TRUE(Dialog->LabelMsg->WordWrap());
  EXPECT_EQ(Dialog->CheckShowDialogNextTime->Caption(),
            "Show this reminder the next time Lumivex starts");
  EXPECT_TRUE(Dialog->ShowNextTime);
}

// At the designed size and in the theme's font, each text can be read in full.
// The reminder offers the window manager no title-bar button, no minimize and
// no maximize.
TEST_F(StartupWarningTest, EveryTextCanBeReadInFullAndTheDialogCannotBeMinimized) {
  Run([&] {
    EXPECT_EQ(UnreadableTexts(Dialog->Widget()), std::vector<std::string>{});
    EXPECT_EQ(WindowManagerFunctions(Dialog->Window()), "move resize");
    Click(Dialog->ButtonOK);
  });
}

TEST_F(StartupWarningTest, OKTakesTheCheckBox) {
  for (bool Clear : {false, true}) {
    // A new dialog for each pass, since each pass shows and closes one.
    Dialog = std::make_unique<TFormStartupWarning>(Application);
    const TModalResult Result = Run([&] {
      EXPECT_TRUE(Dialog->CheckShowDialogNextTime->Checked());
      if (Clear) Click(Dialog->CheckShowDialogNextTime);
      Click(Dialog->ButtonOK);
    });
    EXPECT_EQ(Result, mrOk);
    // An untouched box keeps true; one click clears it and OK stores false.
    EXPECT_EQ(Dialog->ShowNextTime, !Clear);
  }
}

TEST_F(StartupWarningTest, CheckBoxStartsFromShowNextTimeAndOnlyOKStoresIt) {
  Dialog->ShowNextTime = false;
  const TModalResult Result = Run([&] {
    EXPECT_FALSE(Dialog->CheckShowDialogNextTime->Checked());
    Click(Dialog->CheckShowDialogNextTime);
    // The box is changed, but closing without OK stores nothing, and the result is not mrOk.
    Dialog->Close();
  });
  EXPECT_NE(Result, mrOk);
  EXPECT_FALSE(Dialog->ShowNextTime);
}

// The message breaks its lines at the full width of its label, at the
// designed size and in an enlarged window.
TEST_F(StartupWarningTest, EnlargedReminderKeepsItsControlsAtTheEdges) {
  Run([&] {
    TLabel& Message = *Dialog->LabelMsg;
    // At the designed size the message wraps at 528 pixels, and its widest line fills more than
    // 396 of them.
    EXPECT_EQ(WrapWidth(Message), 528);
    EXPECT_LE(WidestLine(Message), 528);
    EXPECT_GT(WidestLine(Message), 528 * 3 / 4);
    Dialog->SetBounds(Dialog->Left(), Dialog->Top(), 700, 400);
    EXPECT_TRUE(
        PumpUntil([&] { return Dialog->ClientWidth() == 700 && Dialog->ClientHeight() == 400; }));
    PumpEvents();
    // After the resize to 700 by 400, OK sits at left 615 and top 365, and the message is 668 wide
    // and 335 high (365 - 20 - 10).
    EXPECT_EQ(Dialog->ButtonOK->Left(), 700 - 75 - 10);
    EXPECT_EQ(Dialog->ButtonOK->Top(), 400 - 25 - 10);
    EXPECT_EQ(Dialog->CheckShowDialogNextTime->Top(), Dialog->ButtonOK->Top());
    EXPECT_EQ(Dialog->LabelMsg->Width(), 700 - 2 * 16);
    EXPECT_EQ(Dialog->LabelMsg->Height(), Dialog->ButtonOK->Top() - 20 - 10);
    EXPECT_EQ(WrapWidth(Message), 700 - 2 * 16);
    // A line now exceeds the old 528-pixel width, so the text was wrapped anew.
    EXPECT_GT(WidestLine(Message), 528);
    Click(Dialog->ButtonOK);
  });
}

} // namespace
