/*
 * Tests RunStartupDialogs against settings loaded from an empty program folder, with two recent
 * files: one that exists and one that was never created. Each test queues answers for the reminder
 * and quick start forms before the call. It then checks the order of the modal windows, the
 * returned TStartupDialogsResult, the settings in memory, and whether the per-user file was
 * written. Each dialog is skipped when its show flag is off, and the reminder comes first. A
 * reminder change alone stays in memory; writing happens in the quick start step, and only when an
 * option changed at an OK press.
 */
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "settings/StartupDialogs.h"
#include "settings/classLVSettings.h"
#include "settings/fQuickStart.h"
#include "settings/fstartupwarning.h"

namespace {

class StartupDialogsTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // No settings file exists yet, so Load leaves the defaults, and both start-up screens are on.
    Settings = std::make_unique<TLVSettings>(ProgramDir);
    Settings->Load();
    Recent = Folder + "/recent.znt";
    // Only the first recent file exists; "gone.znt" is never written, so the second entry names a
    // missing file.
    WriteBytes(Recent, "");
    // Set after Load so that loading cannot replace the list.
    Settings->RecentFiles = {Recent, Folder + "/gone.znt"};
  }

  std::unique_ptr<TLVSettings> Settings;
  std::string Recent;
};

// Answers are consumed in the order the forms appear, so the reminder's answer is queued first.
TEST_F(StartupDialogsTest, ReminderThenQuickStartWithTheRecentFilesInOrder) {
  AnswerNextForm<TFormStartupWarning>(
      [](TFormStartupWarning& Reminder) { Click(Reminder.ButtonOK); });
  AnswerNextForm<TFormQuickStart>([this](TFormQuickStart& QuickStart) {
    // The quick start list gets the recent files unchanged and in order, the missing one included.
    EXPECT_EQ(QuickStart.RecentFiles->ToVector(), Settings->RecentFiles);
    Click(QuickStart.ButtonOK);
  });
  const TStartupDialogsResult Result = RunStartupDialogs(*Settings);
  ASSERT_EQ(ModalRecords().size(), 2u);
  EXPECT_EQ(ModalRecords()[0].Title, "Reminder");
  EXPECT_EQ(ModalRecords()[1].Title, "Lumivex quick start");
  EXPECT_TRUE(Result.QuickStartShown);
  EXPECT_TRUE(Result.OpenRecent);
  // OK with the preselected open-recent choice returns the first, existing recent file.
  EXPECT_EQ(Result.FileName, Recent);
  // No option changed: nothing is written.
  EXPECT_FALSE(Exists(Settings->UserFile));
}

// With the quick start off only the reminder runs; clearing its check box clears ShowWarningScreen
// in memory, and no file is written.
TEST_F(StartupDialogsTest, ClearedReminderWithoutQuickStartChangesOnlyMemory) {
  Settings->ShowStartupScreen = false;
  AnswerNextForm<TFormStartupWarning>([](TFormStartupWarning& Reminder) {
    Click(Reminder.CheckShowDialogNextTime);
    Click(Reminder.ButtonOK);
  });
  const TStartupDialogsResult Result = RunStartupDialogs(*Settings);
  EXPECT_FALSE(Result.QuickStartShown);
  EXPECT_FALSE(Settings->ShowWarningScreen);
  EXPECT_FALSE(Exists(Settings->UserFile));
}

// Turning the quick start off also switches LoadFileOnStartup on. The change is saved even though
// the choice was to create a new file.
TEST_F(StartupDialogsTest, ClearedQuickStartSwitchesToLoadingTheLastFileAndSaves) {
  Settings->ShowWarningScreen = false;
  AnswerNextForm<TFormQuickStart>([](TFormQuickStart& QuickStart) {
    Click(QuickStart.CheckShowDialogNextTime);
    Click(QuickStart.RadioCreateNewFile);
    Click(QuickStart.ButtonOK);
  });
  const TStartupDialogsResult Result = RunStartupDialogs(*Settings);
  EXPECT_EQ(ModalRecords().size(), 1u);
  EXPECT_TRUE(Result.CreateNew);
  EXPECT_FALSE(Result.OpenRecent || Result.OpenFromDisk);
  EXPECT_FALSE(Settings->ShowStartupScreen);
  EXPECT_TRUE(Settings->LoadFileOnStartup);
  // A fresh object on the same folder shows what Save put on disk.
  TLVSettings Reread(ProgramDir);
  ASSERT_TRUE(Reread.Load());
  EXPECT_FALSE(Reread.ShowStartupScreen);
  EXPECT_TRUE(Reread.LoadFileOnStartup);
}

// A close without OK still counts as shown, but yields no choice and drops the check box change.
TEST_F(StartupDialogsTest, QuickStartClosedWithoutOKChoosesNothingAndChangesNothing) {
  Settings->ShowWarningScreen = false;
  AnswerNextForm<TFormQuickStart>([](TFormQuickStart& QuickStart) {
    Click(QuickStart.CheckShowDialogNextTime);
    QuickStart.Close();
  });
  const TStartupDialogsResult Result = RunStartupDialogs(*Settings);
  EXPECT_TRUE(Result.QuickStartShown);
  EXPECT_FALSE(Result.OpenRecent || Result.OpenFromDisk || Result.CreateNew);
  EXPECT_EQ(Result.FileName, "");
  EXPECT_TRUE(Settings->ShowStartupScreen);
  EXPECT_FALSE(Exists(Settings->UserFile));
}

// Item 1 is the missing file, so OK shows a message and the dialog stays open. The check box state
// at that OK press is kept even though the dialog is then closed without OK, and it is written.
TEST_F(StartupDialogsTest, CheckBoxAtAnOKOnAMissingFileCountsAfterTheCloseButton) {
  Settings->ShowWarningScreen = false;
  AnswerNextForm<TFormQuickStart>([](TFormQuickStart& QuickStart) {
    QuickStart.ComboRecentFiles->SetItemIndex(1);
    Click(QuickStart.CheckShowDialogNextTime);
    // Queued before the click, because the message runs modally inside Click.
    AnswerNextModal("OK");
    Click(QuickStart.ButtonOK);
    QuickStart.Close();
  });
  const TStartupDialogsResult Result = RunStartupDialogs(*Settings);
  EXPECT_FALSE(Result.OpenRecent || Result.OpenFromDisk || Result.CreateNew);
  EXPECT_FALSE(Settings->ShowStartupScreen);
  EXPECT_TRUE(Settings->LoadFileOnStartup);
  EXPECT_TRUE(Exists(Settings->UserFile));
}

// The reminder change is not saved by itself (as in the test above) but is written along with the
// quick start's OK.
TEST_F(StartupDialogsTest, ReminderChangeIsSavedWithTheQuickStartStep) {
  AnswerNextForm<TFormStartupWarning>([](TFormStartupWarning& Reminder) {
    Click(Reminder.CheckShowDialogNextTime);
    Click(Reminder.ButtonOK);
  });
  AnswerNextForm<TFormQuickStart>([](TFormQuickStart& QuickStart) {
    Click(QuickStart.RadioDoNothing);
    Click(QuickStart.ButtonOK);
  });
  const TStartupDialogsResult Result = RunStartupDialogs(*Settings);
  EXPECT_FALSE(Result.OpenRecent || Result.OpenFromDisk || Result.CreateNew);
  TLVSettings Reread(ProgramDir);
  ASSERT_TRUE(Reread.Load());
  EXPECT_FALSE(Reread.ShowWarningScreen);
  EXPECT_TRUE(Reread.ShowStartupScreen);
}

// With both flags off, RunStartupDialogs shows no modal window at all.
TEST_F(StartupDialogsTest, NeitherDialogWhenBothAreOff) {
  Settings->ShowWarningScreen = false;
  Settings->ShowStartupScreen = false;
  const TStartupDialogsResult Result = RunStartupDialogs(*Settings);
  EXPECT_TRUE(ModalRecords().empty());
  EXPECT_FALSE(Result.QuickStartShown);
}

} // namespace
