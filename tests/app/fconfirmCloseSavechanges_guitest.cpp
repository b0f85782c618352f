/*
 * Tests the save-changes question. The process-wide DialogConfirmSaveChanges exists at start, and
 * each of its four Confirm methods shows one modal with a fixed title and text and three buttons
 * worded for that action. Each button sets exactly one of Save, Discard and Cancel. Closing the
 * question through the title bar shows it again. The form has a fixed layout and offers the window
 * manager only move and close. Answers are queued with AnswerNextModal before each call, the modal
 * records are cleared in SetUp, and TearDown requires every answer to have been used.
 */
#include "app/fconfirmCloseSavechanges.h"

#include <gtest/gtest.h>

#include "toolkit/Buttons.h"
#include "toolkit/StdCtrls.h"
#include "support/TestSupport.h"

namespace {

// Closes the question through its title bar, choosing nothing.
void CloseByTitleBar(GtkWindow* Window) {
  // Closing the form itself acts like the title bar's close button, pressing no button.
  TForm::FromWindow(Window)->Close();
}

struct TWording {
  // The Confirm method under test, called through the object.
  void (TDialogConfirmSaveChanges::*Confirm)();
  std::vector<std::string> Buttons; // top to bottom: save, without saving, do not
};

class ConfirmSaveChangesTest : public ::testing::Test {
protected:
  void SetUp() override { ClearModalRecords(); }
  void TearDown() override { EXPECT_EQ(PendingModalAnswers(), 0); }
};

TEST_F(ConfirmSaveChangesTest, TheProcessWideObjectExistsBeforeAnyWindow) {
  ASSERT_NE(DialogConfirmSaveChanges, nullptr);
}

TEST_F(ConfirmSaveChangesTest, EachQuestionHasItsOwnWordingAndOneAnswer) {
  const TWording Wordings[] = {
      {&TDialogConfirmSaveChanges::ConfirmQuit,
       {"Save changes and quit", "Quit without saving changes", "Do not quit"}},
      {&TDialogConfirmSaveChanges::ConfirmCloseFile,
       {"Save changes and close file", "Close file without saving changes", "Do not close file"}},
      {&TDialogConfirmSaveChanges::ConfirmOpenAnotherFile,
       {"Save changes and open another file", "Discard changes and open another file",
        "Do not open another file"}},
      {&TDialogConfirmSaveChanges::ConfirmNewFile,
       {"Save changes and create a new file", "Discard changes and create a new file",
        "Do not create a new file"}},
  };
  TDialogConfirmSaveChanges& Dialog = *DialogConfirmSaveChanges;
  for (const TWording& Wording : Wordings) {
    // Choice indexes Buttons: 0 saves, 1 goes on without saving, 2 stops; the flag checks below
    // expect exactly that flag.
    for (int Choice = 0; Choice < 3; ++Choice) {
      ClearModalRecords();
      // Every text of the question can be read in full ("?" included).
      std::vector<std::string> Unreadable;
      const std::string Button = Wording.Buttons[static_cast<size_t>(Choice)];
      AnswerNextModal([&](GtkWindow* Window) {
        // Collected before the click, while the dialog is shown with its final texts.
        Unreadable = UnreadableTexts(GTK_WIDGET(Window));
        ClickWidget(FindButton(GTK_WIDGET(Window), Button));
      });
      (Dialog.*Wording.Confirm)();
      EXPECT_EQ(Unreadable, std::vector<std::string>{}) << Wording.Buttons[0];
      // Each Confirm call must show exactly one modal.
      ASSERT_EQ(ModalRecords().size(), 1u);
      const TModalRecord Record = LastModal();
      EXPECT_EQ(Record.Title, "Confirmation");
      EXPECT_EQ(Record.Text, "What would you like to do?");
      // The buttons in tab order: save, do not, without saving.
      EXPECT_EQ(Record.Buttons, (std::vector<std::string>{Wording.Buttons[0], Wording.Buttons[2],
                                                          Wording.Buttons[1]}));
      EXPECT_EQ(Dialog.Save, Choice == 0) << Wording.Buttons[0];
      EXPECT_EQ(Dialog.Discard, Choice == 1);
      EXPECT_EQ(Dialog.Cancel, Choice == 2);
    }
  }
}

TEST_F(ConfirmSaveChangesTest, ClosingThroughTheTitleBarAsksAgainUntilAButtonIsPressed) {
  // Two title-bar closes and then a button: three modals are recorded, and only the last one's
  // answer counts.
  AnswerNextModal(CloseByTitleBar);
  AnswerNextModal(CloseByTitleBar);
  AnswerNextModal("Quit without saving changes");
  DialogConfirmSaveChanges->ConfirmQuit();
  EXPECT_EQ(ModalRecords().size(), 3u);
  EXPECT_FALSE(DialogConfirmSaveChanges->Save);
  EXPECT_TRUE(DialogConfirmSaveChanges->Discard);
  EXPECT_FALSE(DialogConfirmSaveChanges->Cancel);
}

// The question lays itself out from its controls and keeps that size; it
// offers the window manager neither resizing, nor minimize, nor maximize.
TEST_F(ConfirmSaveChangesTest, TheFormLaysItselfOutFromItsControlsAndKeepsItsSize) {
  // Built directly rather than through the process-wide dialog, so its controls can be inspected
  // while it shows.
  TFormConfirmCloseSaveChanges Form(Application);
  int ClientWidth = 0, ClientHeight = 0;
  std::vector<int> Tops;
  std::string Functions;
  AnswerNextModal([&](GtkWindow* Window) {
    Functions = WindowManagerFunctions(Window);
    ClientWidth = Form.ClientWidth();
    ClientHeight = Form.ClientHeight();
    Tops = {Form.ButtonSaveAndQuit->Top(), Form.ButtonQuitWithoutSaving->Top(),
            Form.ButtonDoNotQuit->Top()};
    CloseByTitleBar(Window);
  });
  Form.ShowForMode(7); // an unknown mode keeps the designed captions
  EXPECT_EQ(ClientWidth, 316);
  EXPECT_EQ(ClientHeight, 193);
  EXPECT_EQ(Functions, "move close");
  // The three buttons stand 40 pixels apart from 64 down.
  EXPECT_EQ(Tops, (std::vector<int>{64, 104, 144}));
  EXPECT_EQ(Form.ButtonSaveAndQuit->Caption(), "Save changes and quit");
  // A title-bar close leaves all three choice flags false.
  EXPECT_FALSE(Form.ChoiceSave || Form.ChoiceDiscard || Form.ChoiceCancel);
  EXPECT_EQ(Form.BorderIcons(), biSystemMenu);
  EXPECT_EQ(Form.Position(), poScreenCenter);
}

} // namespace
