// Start-up and shutdown of the real main window: the first document chosen
// by the command line or the settings, the tray icon, the close query, the
// desktop's session end and the About box.

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "MainWindowTestSupport.h"
#include "app/dmmain.h"
#include "model/classDRLockFile.h"
#include "settings/fQuickStart.h"
#include "settings/fsettings.h"
#include "settings/fstartupwarning.h"
#include "toolkit/Buttons.h"
#include "toolkit/ImgList.h"
#include "toolkit/Menus.h"
#include "toolkit/TrayIcon.h"
#include "toolkit/TreeView.h"
#include "views/ActionPictures.h"

namespace {

// Runs the start-up sequence again with the settings the test chose.
void StartUpAgain() {
  ASSERT_TRUE(TickTimer(*FormMain->TimerStartup));
}

} // namespace

TEST_F(MainWindowTest, StartUpLeavesTheTimersAsDesigned) {
  EXPECT_FALSE(Form().TimerStartup->Enabled());
  EXPECT_TRUE(Form().TimerShowHideKeyboardShortcuts->Enabled());
  EXPECT_FALSE(Form().FirstShow);
  EXPECT_FALSE(Form().TrayIcon1->Visible());
  EXPECT_FALSE(Database().HasFileName());
  EXPECT_EQ(Form().Caption(), "Lumivex Velm");
  EXPECT_EQ(StatusText(), "Read-only");
  EXPECT_TRUE(Form().MemoArticle->ReadOnly());
}

TEST_F(MainWindowTest, TheCommandLinesFileOpensWhateverTheSettingsSay) {
  Settings().ShowTrayIcon = true;
  Form().CommandLineFileName = Path("missing.znt");
  StartUpAgain();
  EXPECT_FALSE(Database().HasFileName());

  const std::string File = MakeDocument("argument.znt");
  Form().CommandLineFileName = File;
  StartUpAgain();
  EXPECT_EQ(Database().FileName, File);
  EXPECT_TRUE(Form().TrayIcon1->Visible());
}

TEST_F(MainWindowTest, WithoutQuickStartTheLastFileIsOfferedOrOpened) {
  const std::string File = MakeDocument("last.znt");
  Settings().ShowStartupScreen = false;
  Settings().AskLoadFileOnStartup = true;
  Settings().LastOpenedFile = File;
  AnswerNextModal("No");
  StartUpAgain();
  EXPECT_EQ(LastModal().Text, "Would you like to open: \r\r" + File);
  EXPECT_FALSE(Database().HasFileName());

  AnswerNextModal("Yes");
  StartUpAgain();
  EXPECT_EQ(Database().FileName, File);
  Form().CloseDocument();

  Settings().AskLoadFileOnStartup = false;
  Settings().LoadFileOnStartup = true;
  ClearModalRecords();
  StartUpAgain();
  EXPECT_EQ(Database().FileName, File);
  EXPECT_TRUE(ModalRecords().empty());
}

TEST_F(MainWindowTest, AMissingLastFileIsReportedOnlyWhenAsking) {
  Settings().ShowStartupScreen = false;
  Settings().LastOpenedFile = Path("deleted.znt");
  Settings().LoadFileOnStartup = true;
  StartUpAgain();
  EXPECT_TRUE(ModalRecords().empty());

  Settings().AskLoadFileOnStartup = true;
  AnswerNextModal("OK");
  StartUpAgain();
  EXPECT_EQ(LastModal().Text,
            "Cannot load file because it does not exist:\r\r" + Path("deleted.znt"));
  EXPECT_FALSE(Database().HasFileName());
}

TEST_F(MainWindowTest, TheReminderThenTheQuickStartDialogChooseTheFirstDocument) {
  const std::string File = MakeDocument("recent.znt");
  Settings().RecentFiles = {File};
  Settings().ShowWarningScreen = true;
  Settings().ShowStartupScreen = true;
  Settings().LoadFileOnStartup = true;
  Settings().LastOpenedFile = MakeDocument("last.znt");
  AnswerNextForm<TFormStartupWarning>(
      [](TFormStartupWarning& Reminder) { Click(Reminder.ButtonOK); });
  AnswerNextForm<TFormQuickStart>([](TFormQuickStart& QuickStart) { Click(QuickStart.ButtonOK); });
  StartUpAgain();

  ASSERT_EQ(ModalRecords().size(), 2u);
  EXPECT_EQ(ModalRecords()[0].Title, "Reminder");
  EXPECT_EQ(ModalRecords()[1].Title, "Lumivex quick start");
  EXPECT_EQ(Database().FileName, File);
  EXPECT_TRUE(Form().TimerShowHideKeyboardShortcuts->Enabled());
}

TEST_F(MainWindowTest, QuickStartWithNothingChosenOpensNothing) {
  Settings().ShowStartupScreen = true;
  Settings().LoadFileOnStartup = true;
  Settings().LastOpenedFile = MakeDocument("last.znt");
  AnswerNextForm<TFormQuickStart>([](TFormQuickStart& QuickStart) {
    Click(QuickStart.RadioDoNothing);
    Click(QuickStart.ButtonOK);
  });
  StartUpAgain();
  EXPECT_FALSE(Database().HasFileName());
}

TEST_F(MainWindowTest, QuickStartCanCreateANewDocument) {
  Settings().ShowStartupScreen = true;
  AnswerNextForm<TFormQuickStart>([](TFormQuickStart& QuickStart) {
    Click(QuickStart.RadioCreateNewFile);
    Click(QuickStart.ButtonOK);
  });
  AnswerNextFileDialog({Path("started.znt")});
  StartUpAgain();
  EXPECT_EQ(Database().FileName, Path("started.znt"));
  EXPECT_EQ(Form().Caption(), "started.znt - Lumivex Velm");
}

TEST_F(MainWindowTest, CloseIsRefusedWhileAnotherWindowIsActive) {
  Form().OpenDocument(MakeDocument("doc.znt"));
  TypeIntoArticle("!");
  TForm Other(Application);
  Other.Show();
  PumpEvents();
  ASSERT_EQ(Application->ActiveForm(), &Other);
  Form().Close();
  EXPECT_TRUE(ModalRecords().empty());
  EXPECT_FALSE(Application->Terminated());
  EXPECT_FALSE(Form().Closing);
}

TEST_F(MainWindowTest, QuittingAModifiedReadOnlyDocumentWithSavingKeepsTheWindow) {
  const std::string File = MakeDocument("readonly.znt");
  chmod(File.c_str(), 0444);
  AnswerNextModal("OK");
  Form().OpenDocument(File);
  Form().SetModified(true);
  PumpEvents();

  AnswerNextModal("Save changes and quit");
  AnswerNextModal("OK");
  Run([] { Form().Close(); });
  EXPECT_EQ(LastModal().Title, "Error");
  EXPECT_EQ(LastModal().Text, "Action cancelled: the database is readonly");
  EXPECT_FALSE(Application->Terminated());
  EXPECT_FALSE(Form().Closing);
  EXPECT_EQ(Database().FileName, File);
}

TEST_F(MainWindowTest, ExitClosesAnUnmodifiedDocumentAndSavesTheSettings) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  PumpEvents();
  Form().MenuExit->Click();
  const bool Terminated = Application->Terminated();
  RestartApplication();
  EXPECT_TRUE(Terminated);
  EXPECT_TRUE(ModalRecords().empty());
  EXPECT_FALSE(Exists(TDRLockFile::LockFileNameOf(File)));
  EXPECT_NE(FileText(Settings().UserFile).find(File), std::string::npos);
  EXPECT_FALSE(Form().TimerShowHideKeyboardShortcuts->Enabled());
}

TEST_F(MainWindowTest, TheSessionEndGoesOnOnlyAfterYes) {
  AnswerNextModal("No");
  EXPECT_FALSE(Application->QueryEndSession());
  EXPECT_EQ(LastModal().Text, "Close?");
  AnswerNextModal("Yes");
  EXPECT_TRUE(Application->QueryEndSession());
}

TEST_F(MainWindowTest, AboutShowsTheProductAndItsVersion) {
  AnswerNextModal("OK");
  Form().MenuAbout->Click();
  EXPECT_EQ(LastModal().Text, "Lumivex Velm for Linux 32 bit\rVersion 4.6 beta");
}

// The tray picture is the program's, named and mapped with the others.
TEST_F(MainWindowTest, TheTrayIconShowsTheDataModulesTrayPicture) {
  GtkStatusIcon* Icon = Form().TrayIcon1->Handle();
  ASSERT_EQ(gtk_status_icon_get_storage_type(Icon), GTK_IMAGE_PIXBUF);
  EXPECT_EQ(gtk_status_icon_get_pixbuf(Icon),
            DataModuleMain->ImageListPrograms->Pixbuf(ppTrayIcon));
}

// So is the picture of the tree search's options button.
TEST_F(MainWindowTest, TheTreeSearchOptionsButtonShowsTheDataModulesPicture) {
  EXPECT_EQ(Form().ButtonTreeSearchOptions->Glyph(),
            DataModuleMain->ImageListButtons->Pixbuf(bpTreeSearchOptions));
}

namespace {

// Minimize to tray as the user reaches it: the File menu's command, which
// hides every window, and Ctrl+M, which hides the main window only.
struct TMinimizeToTrayWay {
  const char* Name;
  std::function<void()> Command;
};

std::vector<TMinimizeToTrayWay> MinimizeToTrayWays() {
  return {{"the File menu's command", [] { FormMain->ActionMinimizeToTray->Execute(); }},
          {"Ctrl+M", [] { SendKeyTo(FormMain->Window(), 'M', ssCtrl); }}};
}

// Records whether a key press put in the event queue has been handed to GTK.
void RecordQueuedKey(GdkEvent* Event, gpointer Seen) {
  if (Event->type == GDK_KEY_PRESS && Event->key.keyval == GDK_KEY_Shift_L)
    *static_cast<bool*>(Seen) = true;
  TApplication::DispatchEvent(Event);
}

// A press of the left Shift key on Window, waiting in the event queue as one
// the user typed just before the command.
void QueueShiftPress(GdkWindow* Window) {
  GdkEvent* Event = gdk_event_new(GDK_KEY_PRESS);
  Event->key.window = GDK_WINDOW(g_object_ref(Window));
  Event->key.send_event = TRUE;
  Event->key.time = GDK_CURRENT_TIME;
  Event->key.keyval = GDK_KEY_Shift_L;
  Event->key.string = g_strdup("");
  gdk_event_put(Event);
  gdk_event_free(Event);
}

} // namespace

// The window is hidden once the desktop's notification area shows the icon,
// which it answers through the event loop: the command itself runs no event
// (a key typed before it is handled after it) and returns before the area
// has answered.
TEST_F(MainWindowTest, MinimizingToTheTrayHidesTheWindowOnceTheIconShows) {
  TTestNotificationArea Area;
  for (const TMinimizeToTrayWay& Way : MinimizeToTrayWays()) {
    SCOPED_TRACE(Way.Name);
    ASSERT_FALSE(Form().TrayIcon1->Visible()); // the setting is off
    bool KeySeen = false;
    gdk_event_handler_set(RecordQueuedKey, &KeySeen, nullptr);
    QueueShiftPress(gtk_widget_get_window(Form().Widget()));
    Way.Command();
    EXPECT_FALSE(KeySeen);
    EXPECT_TRUE(Form().TrayIcon1->Visible());
    EXPECT_FALSE(Form().TrayIcon1->Embedded());
    EXPECT_TRUE(Form().Visible());
    EXPECT_EQ(Form().WindowState(), wsMinimized);

    EXPECT_TRUE(PumpUntil([] { return !Form().Visible(); }));
    EXPECT_TRUE(KeySeen);
    gdk_event_handler_set(TApplication::DispatchEvent, nullptr, nullptr);
    EXPECT_TRUE(Form().TrayIcon1->Embedded());
    EXPECT_FALSE(Form().TimerShowHideKeyboardShortcuts->Enabled());

    Form().MenuTrayRestore->Click();
    PumpEvents();
    EXPECT_TRUE(Form().Visible());
    EXPECT_EQ(Form().WindowState(), wsNormal);
    EXPECT_FALSE(Form().TrayIcon1->Visible()); // the setting is off
  }
}

// Hidden, the window could only come back through the tray icon.
TEST_F(MainWindowTest, WithoutANotificationAreaMinimizingToTheTrayOnlyMinimizes) {
  for (const TMinimizeToTrayWay& Way : MinimizeToTrayWays()) {
    SCOPED_TRACE(Way.Name);
    Way.Command();
    PumpEvents();
    EXPECT_TRUE(Form().Visible());
    EXPECT_EQ(Form().WindowState(), wsMinimized);
    Form().MenuTrayRestore->Click();
    Application->Restore();
    PumpEvents();
  }
}

TEST_F(MainWindowTest, PreferencesApplyMakesTheTrayIconFollowAtOnce) {
  AnswerNextModal([](GtkWindow* Window) {
    auto* Settings = dynamic_cast<TFormSettings*>(TForm::FromWindow(Window));
    ASSERT_NE(Settings, nullptr);
    EXPECT_FALSE(FormMain->TimerShowHideKeyboardShortcuts->Enabled());
    EXPECT_TRUE(PumpUntil([&] { return !Settings->Creating; }));
    Click(Settings->CheckShowTrayIcon);
    Click(Settings->ButtonApply);
    EXPECT_TRUE(FormMain->TrayIcon1->Visible());
    Click(Settings->ButtonCancel);
  });
  Form().ActionShowSettings->Execute();
  EXPECT_TRUE(Settings().ShowTrayIcon);
  EXPECT_TRUE(Form().TrayIcon1->Visible());
  EXPECT_TRUE(Form().TimerShowHideKeyboardShortcuts->Enabled());
}

TEST_F(MainWindowTest, ADocumentNamedRelativeToTheStartFolderIsStoredByItsFullPath) {
  const std::string File = MakeDocument("doc.znt");
  char StartFolder[PATH_MAX];
  ASSERT_NE(getcwd(StartFolder, sizeof StartFolder), nullptr);
  ASSERT_EQ(chdir(Folder.c_str()), 0);
  Form().CommandLineFileName = "doc.znt";
  StartUpAgain();
  ASSERT_EQ(chdir(StartFolder), 0);
  EXPECT_EQ(Database().FileName, File);
  Form().MenuExit->Click();
  RestartApplication();
  const std::string Text = FileText(Settings().UserFile);
  EXPECT_NE(Text.find("lastopenedfile=" + File + "\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("[recentfiles]\n" + File + "\n"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("=doc.znt"), std::string::npos) << Text;
}

namespace {

// What the start-up sequence of a new main window meets: the settings it
// reads and its command line.
struct TStartupChoice {
  const char* Name;
  std::function<void(TLVSettings&, std::string& CommandLine)> Choose;
  bool Opens; // the document opens
  // A dialog shows first: the typed Return answers it (its default button),
  // and only then does the sequence go on.
  bool Dialog;
};

// A main window made anew as the program entry makes it, with Choice's
// settings, and shown for the first time; its start-up timer is stopped
// before it could tick, however long the machine leaves the test waiting:
// the test ticks it (StartUpAgain).
void ShowNewMainWindow(const TStartupChoice& Choice) {
  delete DataModuleMain;
  delete FormMain;
  Application->CreateForm(FormMain);
  Application->CreateForm(DataModuleMain);
  FormMain->ConnectDataModule(*DataModuleMain);
  Choice.Choose(*LumivexApp->Settings, FormMain->CommandLineFileName);
  FormMain->Show();
  FormMain->TimerStartup->SetEnabled(false);
  PumpEvents();
}

} // namespace

// Keys typed into the window before its start-up sequence has run act
// afterwards, in the order typed: on the first document once it is open, or
// in the dialog the sequence shows first. Nothing waits when nothing opens.
TEST_F(MainWindowTest, KeysTypedBeforeTheStartUpSequenceActAfterIt) {
  const std::string File = MakeDocument("first.znt", {{0, "Root", ""}, {1, "Child", ""}});
  const std::string Missing = Path("missing.znt");
  auto Quiet = [](TLVSettings& S) {
    S.ShowWarningScreen = false;
    S.ShowStartupScreen = false;
    S.AskLoadFileOnStartup = false;
    S.LoadFileOnStartup = false;
  };
  const TStartupChoice Choices[] = {
      {"the command line's document",
       [&](TLVSettings& S, std::string& CommandLine) {
         Quiet(S);
         CommandLine = File;
       },
       true, false},
      {"the quick-start dialog's recent document",
       [&](TLVSettings& S, std::string&) {
         Quiet(S);
         S.ShowStartupScreen = true;
         S.RecentFiles = {File};
       },
       true, true},
      {"the question to open the last document",
       [&](TLVSettings& S, std::string&) {
         Quiet(S);
         S.AskLoadFileOnStartup = true;
         S.LastOpenedFile = File;
       },
       true, true},
      {"the message that the last document is missing",
       [&](TLVSettings& S, std::string&) {
         Quiet(S);
         S.AskLoadFileOnStartup = true;
         S.LastOpenedFile = Missing;
       },
       false, true},
      {"no document and no dialog", [&](TLVSettings& S, std::string&) { Quiet(S); }, false, false},
  };
  for (const TStartupChoice& Choice : Choices) {
    SCOPED_TRACE(Choice.Name);
    ShowNewMainWindow(Choice);
    if (Choice.Dialog) {
      ASSERT_TRUE(SendKey(VK_RETURN));
    }
    ASSERT_TRUE(SendKey(VK_F1 + 11)); // F12: to the article
    ASSERT_TRUE(TypeText("Early"));
    ASSERT_TRUE(SendKey(VK_F1 + 10)); // F11: back to the tree
    PumpEvents();
    EXPECT_TRUE(Form().MemoArticle->Text().empty());

    StartUpAgain();
    EXPECT_TRUE(PumpUntil([] { return Form().VTree->Focused(); }));
    if (Choice.Opens) {
      EXPECT_EQ(Database().FileName, File);
      EXPECT_EQ(Form().MemoArticle->Text(), "Early");
    } else {
      EXPECT_FALSE(Database().HasFileName());
      EXPECT_TRUE(Form().MemoArticle->Text().empty());
    }
    Form().CloseDocument();
  }
}
