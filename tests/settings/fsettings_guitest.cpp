/*
 * Exercises the settings window against a real settings object and real files in the fixture's
 * folders. Each test loads a TLVSettings, shows TFormSettings modally through RunWindow, acts in a
 * callback once the start-up timer has filled the controls, and then checks the object, the
 * written file and the modal result. Snapshot turns the object into one string so that two objects
 * compare in one step. The window's OnApply hook counts applies and notes whether the window was
 * still open. A second fixture calls ShowSettingsWindow through a host whose callbacks record
 * their order, and checks the order of the debug log's entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "DialogTestSupport.h"
#include "model/classDebugLog.h"
#include "model/Exceptions.h"
#include "settings/fsettings.h"

namespace {

// Every field of the settings object the window may change or must keep.
std::string Snapshot(const TLVSettings& S) {
  // Nine flags become nine digits in this fixed order, and the texts follow. In the Apply test
  // below, "100000010|/notes/last.znt||..." reads LoadFileOnStartup 1, ShowTrayIcon 1 (the eighth
  // digit), every other flag 0, and an empty BackupDir.
  std::string Text;
  for (bool Flag : {S.LoadFileOnStartup, S.AskLoadFileOnStartup, S.ShowStartupScreen,
                    S.ShowWarningScreen, S.SaveFileOnShutdown, S.AskSaveFileOnShutdown,
                    S.SaveFileOnLoseFocus, S.ShowTrayIcon, S.StoredInProgramDir})
    Text += Flag ? '1' : '0';
  // Each text keeps its own slot behind a "|" even when empty, so an empty BackupDir shows as
  // "||".
  Text += "|" + S.LastOpenedFile + "|" + S.BackupDir;
  for (const std::string& Name : S.RecentFiles)
    Text += "|" + Name;
  return Text;
}

// Gives each test a freshly loaded settings object and a way to run the window on it.
class SettingsWindowTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // LastSettingsCategory carries the chosen row from one window to the next, so it is reset here
    // to make every test open on the first category.
    LastSettingsCategory = 0;
    // Built on the fixture's program folder; Load reads the settings as the fixture's folders hold
    // them.
    App = std::make_unique<TLVSettings>(ProgramDir);
    App->Load();
  }

  // Shows the window modally; once its start-up timer has filled it, User
  // acts on it and must close it. Returns the modal result.
  TModalResult RunWindow(const std::function<void(TFormSettings&)>& User) {
    // Owned by Application; the unique_ptr frees the window when RunWindow returns.
    auto Form = std::make_unique<TFormSettings>(Application, *App);
    // The hook captures the unique_ptr by reference, which stays valid only while RunModal runs.
    // WindowOpenAtApply is true only when the apply happens while the window is showing and has no
    // modal result yet.
    Form->OnApply = [this, &Form] {
      ++Applied;
      WindowOpenAtApply = Form->Visible() && Form->ModalResult() == mrNone;
    };
    // The last callback is the readiness test: User runs only once Creating is false, after the
    // start-up timer has loaded the controls.
    return RunModal(
        *Form, [&] { User(*Form); }, [&] { return !Form->Creating; });
  }

  // The name is appended with no separator, so ProgramDir is taken to end in a slash. This is
  // where the settings go when they are kept in the program's folder, while App->UserFile is the
  // home copy.
  std::string ProgramFile() const { return ProgramDir + "lvsettings.ini"; }

  std::unique_ptr<TLVSettings> App;
  // OnApply calls in this test: OK and Apply each count one, Cancel and Close none.
  int Applied = 0;
  bool WindowOpenAtApply = false;
};

// Rows run tray icon, options, settings, start-up and shutdown at indexes 0 to 4. Selecting a row
// swaps DetailPanel and hides every other panel.
TEST_F(SettingsWindowTest, OpensOnTrayFirstAndThenOnTheCategoryShownLast) {
  RunWindow([](TFormSettings& Form) {
    EXPECT_EQ(Form.ListBoxCategory->ItemIndex(), 0);
    EXPECT_EQ(Form.DetailPanel, Form.PanelTrayIcon);
    EXPECT_TRUE(Form.PanelTrayIcon->Visible());
    UserSelectRow(Form.ListBoxCategory, 4);
    EXPECT_EQ(Form.DetailPanel, Form.PanelShutdown);
    for (TPanel* Panel :
         {Form.PanelTrayIcon, Form.PanelLumivexOptions, Form.PanelSettings, Form.PanelStartup})
      EXPECT_FALSE(Panel->Visible()) << Panel->Name;
    EXPECT_TRUE(Form.PanelShutdown->Visible());
    // Beside the list, as high as the list, 10 pixels from the right edge.
    EXPECT_EQ(Form.PanelShutdown->Left(), 8 + 155 + 10);
    EXPECT_EQ(Form.PanelShutdown->Top(), Form.ListBoxCategory->Top());
    EXPECT_EQ(Form.PanelShutdown->Height(), Form.ListBoxCategory->Height());
    // The panel's right edge keeps a 10-pixel margin to the client area.
    EXPECT_EQ(Form.PanelShutdown->BoundsRight(), Form.ClientWidth() - 10);
    Click(Form.ButtonCancel);
  });
  // Cancel still leaves the chosen row recorded, so the next window opens on it.
  EXPECT_EQ(LastSettingsCategory, 4);
  RunWindow([](TFormSettings& Form) {
    EXPECT_EQ(Form.ListBoxCategory->ItemIndex(), 4);
    EXPECT_EQ(Form.ListBoxCategory->Items()[4], "  Shutdown");
    EXPECT_EQ(Form.DetailPanel, Form.PanelShutdown);
    EXPECT_TRUE(Form.PanelShutdown->Visible());
    Click(Form.ButtonCancel);
  });
}

// At the designed size and in the theme's font, each category's texts can be
// read in full ("(default)" of the shutdown choice included). The window
// offers the window manager no minimize or maximize.
TEST_F(SettingsWindowTest, EveryTextOfEveryCategoryCanBeReadInFullAndItCannotBeMinimized) {
  RunWindow([](TFormSettings& Form) {
    EXPECT_EQ(WindowManagerFunctions(Form.Window()), "move resize close");
    // Five categories, indexes 0 to 4; the streamed row name tells which category failed.
    for (int Category = 0; Category < 5; ++Category) {
      UserSelectRow(Form.ListBoxCategory, Category);
      EXPECT_EQ(UnreadableTexts(Form.Widget()), std::vector<std::string>{})
          << Form.ListBoxCategory->Items()[static_cast<size_t>(Category)];
    }
    Click(Form.ButtonCancel);
  });
}

TEST_F(SettingsWindowTest, LumivexCategoryShowsOnlyItsTitleAndText) {
  RunWindow([](TFormSettings& Form) {
    UserSelectRow(Form.ListBoxCategory, 1);
    EXPECT_EQ(Form.DetailPanel, Form.PanelLumivexOptions);
    EXPECT_TRUE(Form.PanelLumivexOptions->IsShowing());
    // Exactly two child controls: the title label and the text label.
    EXPECT_EQ(Form.PanelLumivexOptions->ControlCount(), 2);
    EXPECT_EQ(Form.LabelLumivexOptions->Caption(), "Lumivex options");
    EXPECT_EQ(Form.LabelLumivexOptionsText->Caption(), "Please see the subitems of this category.");
    Click(Form.ButtonCancel);
  });
}

// The reminder's word-wrapped text beside its check box breaks its lines at
// the full width of its label.
TEST_F(SettingsWindowTest, TheReminderTextUsesTheFullWidthOfItsLabel) {
  RunWindow([](TFormSettings& Form) {
    UserSelectRow(Form.ListBoxCategory, 3);
    TLabel& Text = *Form.LabelStartupWarningScreen;
    EXPECT_EQ(WrapWidth(Text), Text.Width());
    EXPECT_EQ(Text.Width(), 420);
    EXPECT_LE(WidestLine(Text), 420);
    // Lines must fill more than three quarters of the width (315 of 420 pixels), which rules out
    // wrapping at a much narrower width than the label's.
    EXPECT_GT(WidestLine(Text), 420 * 3 / 4);
    Click(Form.ButtonCancel);
  });
}

// The start-up and shutdown choices shown for the options of the file: the
// first field that is on wins.
TEST_F(SettingsWindowTest, ControlsShowTheFirstMatchingChoice) {
  // One row per file state: the five start-up and shutdown flags, plus member pointers naming the
  // radio button expected checked in each group.
  struct TCase {
    bool ShowStartupScreen, AskLoad, Load, SaveOnShutdown, AskSave;
    TRadioButton* TFormSettings::*Startup;
    TRadioButton* TFormSettings::*Shutdown;
  };
  // Precedence traced: row two has AskLoad and Load on but ShowStartupScreen off, so the ask radio
  // wins over load. Row one has both shutdown flags on and shows save, not ask. Rows three and
  // four have both shutdown flags off and show no save.
  const TCase Cases[] = {
      {true, true, true, true, true, &TFormSettings::RadioShowQuickStartDialog,
       &TFormSettings::RadioSaveFileOnProgramClose},
      {false, true, true, false, true, &TFormSettings::RadioRadioAskLoadFileOnStartup,
       &TFormSettings::RadioAskSaveFileOnProgramClose},
      {false, false, true, false, false, &TFormSettings::RadioLoadFileOnStartup,
       &TFormSettings::RadioNoSaveFileOnProgramClose},
      {false, false, false, false, false, &TFormSettings::RadioNoLoadFileOnStartup,
       &TFormSettings::RadioNoSaveFileOnProgramClose},
  };
  for (const TCase& C : Cases) {
    App->ShowStartupScreen = C.ShowStartupScreen;
    App->AskLoadFileOnStartup = C.AskLoad;
    App->LoadFileOnStartup = C.Load;
    App->SaveFileOnShutdown = C.SaveOnShutdown;
    App->AskSaveFileOnShutdown = C.AskSave;
    // The other three options reuse the row's flags so each row also checks them with different
    // values: the tray icon follows Load, the warning screen follows its opposite, and the program
    // folder follows AskSave.
    App->ShowTrayIcon = C.Load;
    App->ShowWarningScreen = !C.Load;
    App->StoredInProgramDir = C.AskSave;
    RunWindow([&](TFormSettings& Form) {
      // Form.*C.Startup resolves the member pointer on this form, so only the expected radio of
      // each group may be checked and the rest must be clear.
      for (TRadioButton* Radio :
           {Form.RadioShowQuickStartDialog, Form.RadioRadioAskLoadFileOnStartup,
            Form.RadioLoadFileOnStartup, Form.RadioNoLoadFileOnStartup})
        EXPECT_EQ(Radio->Checked(), Radio == Form.*C.Startup) << Radio->Name;
      for (TRadioButton* Radio :
           {Form.RadioSaveFileOnProgramClose, Form.RadioAskSaveFileOnProgramClose,
            Form.RadioNoSaveFileOnProgramClose})
        EXPECT_EQ(Radio->Checked(), Radio == Form.*C.Shutdown) << Radio->Name;
      EXPECT_EQ(Form.CheckShowTrayIcon->Checked(), C.Load);
      EXPECT_EQ(Form.CheckStartupWarningScreen->Checked(), !C.Load);
      EXPECT_EQ(Form.RadioSaveSettingsInProgramDir->Checked(), C.AskSave);
      EXPECT_EQ(Form.RadioSaveSettingsInHomeDir->Checked(), !C.AskSave);
      Click(Form.ButtonCancel);
    });
  }
}

// Apply copies the controls into the settings object and writes the file while the window stays
// up; a later Cancel undoes nothing.
TEST_F(SettingsWindowTest, ApplyStoresTheCopyWritesTheFileAndKeepsTheWindowOpen) {
  App->LastOpenedFile = "/notes/last.znt";
  App->RecentFiles = {"/notes/last.znt", "/notes/older.znt"};
  App->SaveFileOnLoseFocus = false;
  const TModalResult Result = RunWindow([&](TFormSettings& Form) {
    EXPECT_TRUE(Click(Form.CheckShowTrayIcon));
    UserSelectRow(Form.ListBoxCategory, 3);
    EXPECT_TRUE(Click(Form.RadioLoadFileOnStartup));
    EXPECT_TRUE(Click(Form.CheckStartupWarningScreen));
    UserSelectRow(Form.ListBoxCategory, 4);
    EXPECT_TRUE(Click(Form.RadioNoSaveFileOnProgramClose));
    EXPECT_FALSE(App->ShowTrayIcon); // nothing is stored before Apply
    Click(Form.ButtonApply);
    EXPECT_EQ(Applied, 1);
    // Apply came while the window was still showing with no modal result.
    EXPECT_TRUE(WindowOpenAtApply);
    EXPECT_TRUE(App->ShowTrayIcon);
    // The settings are not kept in the program folder, so the home file is written.
    EXPECT_TRUE(Exists(App->UserFile));
    Click(Form.ButtonCancel); // what Apply stored stays stored
  });
  EXPECT_EQ(Result, mrCancel);
  // Load 1, tray 1 and the rest 0: the warning-screen box was cleared, both shutdown flags are off
  // and lose-focus saving stays off. Then come the last file, an empty backup folder and the two
  // recent files, which the window leaves alone.
  EXPECT_EQ(Snapshot(*App), "100000010|/notes/last.znt||/notes/last.znt|/notes/older.znt");
  // A second object read from disk must equal the first, so everything Apply stored also reached
  // the file.
  TLVSettings Reread(ProgramDir);
  ASSERT_TRUE(Reread.Load());
  EXPECT_EQ(Snapshot(Reread), Snapshot(*App));
}

// Choosing no file at start-up must clear all three flags, not only the one that decided the
// radio; OK applies once and closes with mrOk.
TEST_F(SettingsWindowTest, OKWithNoFileAtStartupClearsAllThreeStartupFields) {
  const TModalResult Result = RunWindow([](TFormSettings& Form) {
    UserSelectRow(Form.ListBoxCategory, 3);
    EXPECT_TRUE(Click(Form.RadioNoLoadFileOnStartup));
    Click(Form.ButtonOK);
  });
  EXPECT_EQ(Result, mrOk);
  EXPECT_EQ(Applied, 1);
  EXPECT_FALSE(App->ShowStartupScreen);
  EXPECT_FALSE(App->AskLoadFileOnStartup);
  EXPECT_FALSE(App->LoadFileOnStartup);
  const std::string Text = ReadBytes(App->UserFile);
  // Searching for the three lines as one text checks their values, their order in the file and
  // that nothing lies between them.
  EXPECT_NE(Text.find("loadfile=0\naskloadfile=0\nshowstartupscreen=0\n"), std::string::npos)
      << Text;
}

TEST_F(SettingsWindowTest, BothShutdownFieldsOnShowAutomaticSaveAndApplyKeepsOnlyIt) {
  // WriteBytes below needs this folder to exist; it is made under Home with owner-only access.
  g_mkdir_with_parents((Home + "/.dravolen/LumivexVelm").c_str(), 0700);
  // Both shutdown flags are on at once, which one radio group cannot show as is. The backslash is
  // escaped, so the section header reads lumivex\shutdown.
  WriteBytes(App->UserFile, "[lumivex\\shutdown]\nsavefile=1\nasksavefile=1\n\n");
  App->Load();
  ASSERT_TRUE(App->SaveFileOnShutdown && App->AskSaveFileOnShutdown);
  RunWindow([](TFormSettings& Form) {
    // Save wins over ask, and Apply writes back the radio's single choice, which turns ask off.
    EXPECT_TRUE(Form.RadioSaveFileOnProgramClose->Checked());
    EXPECT_FALSE(Form.RadioAskSaveFileOnProgramClose->Checked());
    Click(Form.ButtonApply);
    Click(Form.ButtonCancel);
  });
  EXPECT_TRUE(App->SaveFileOnShutdown);
  EXPECT_FALSE(App->AskSaveFileOnShutdown);
}

TEST_F(SettingsWindowTest, DefaultAfterYesRevertsTheOptionsButKeepsTheFiles) {
  // A program-folder file with non-default options, a last file, a backup folder and two recent
  // files; its presence makes Load keep the settings in the program folder.
  WriteBytes(ProgramFile(), "[lumivex]\nlastopenedfile=/n/a.znt\nbackupdir=/n/backup/\n"
                            "showtrayicon=1\n[lumivex\\startup]\nshowstartupscreen=0\n"
                            "showwarningscreen=0\n[lumivex\\shutdown]\nasksavefile=0\n"
                            "[recentfiles]\n/n/a.znt\n/n/b.znt\n");
  App->Load();
  ASSERT_TRUE(App->StoredInProgramDir);
  RunWindow([](TFormSettings& Form) {
    EXPECT_TRUE(Form.RadioSaveSettingsInProgramDir->Checked());
    // Queues the answer for the confirmation box that the Default button opens.
    AnswerNextModal("No");
    Click(Form.ButtonDefault);
    EXPECT_EQ(LastModal().Text, "Revert all options to their default values?");
    std::vector<std::string> Buttons = LastModal().Buttons;
    // Sorted so that only the set of buttons is checked, not their order.
    std::sort(Buttons.begin(), Buttons.end());
    EXPECT_EQ(Buttons, (std::vector<std::string>{"No", "Yes"}));
    // No leaves every control as loaded.
    EXPECT_TRUE(Form.CheckShowTrayIcon->Checked());
    EXPECT_TRUE(Form.RadioSaveSettingsInProgramDir->Checked());

    AnswerNextModal("Yes");
    Click(Form.ButtonDefault);
    // After Yes the controls show the defaults, including the home folder as the storage place.
    EXPECT_FALSE(Form.CheckShowTrayIcon->Checked());
    EXPECT_TRUE(Form.RadioSaveSettingsInHomeDir->Checked());
    EXPECT_TRUE(Form.RadioShowQuickStartDialog->Checked());
    EXPECT_TRUE(Form.CheckStartupWarningScreen->Checked());
    EXPECT_TRUE(Form.RadioAskSaveFileOnProgramClose->Checked());
    Click(Form.ButtonOK);
  });
  // A fresh object holds the defaults; the file fields are copied from what was loaded, since
  // Default keeps them.
  TLVSettings Defaults(ProgramDir);
  Defaults.LastOpenedFile = "/n/a.znt";
  Defaults.BackupDir = "/n/backup/";
  Defaults.RecentFiles = {"/n/a.znt", "/n/b.znt"};
  EXPECT_EQ(Snapshot(*App), Snapshot(Defaults));
  // Back in the home folder: written there, and gone from the program's folder.
  EXPECT_TRUE(Exists(App->UserFile));
  EXPECT_FALSE(Exists(ProgramFile()));
}

TEST_F(SettingsWindowTest, CancelAfterDefaultChangesNothing) {
  // Non-default values are saved to the home file, so any revert would show in both the object and
  // the file.
  App->ShowTrayIcon = true;
  App->ShowStartupScreen = false;
  App->AskSaveFileOnShutdown = false;
  App->RecentFiles = {"/n/a.znt"};
  App->Save();
  const std::string Before = Snapshot(*App);
  const std::string FileBefore = ReadBytes(App->UserFile);
  const TModalResult Result = RunWindow([](TFormSettings& Form) {
    AnswerNextModal("Yes");
    Click(Form.ButtonDefault);
    Click(Form.CheckShowTrayIcon);
    Click(Form.ButtonCancel);
  });
  EXPECT_EQ(Result, mrCancel);
  // Default with Yes and a further click changed only the controls: no apply ran, and the object
  // and the file stay byte for byte as before.
  EXPECT_EQ(Applied, 0);
  EXPECT_EQ(Snapshot(*App), Before);
  EXPECT_EQ(ReadBytes(App->UserFile), FileBefore);
}

TEST_F(SettingsWindowTest, ClosingTheWindowStoresNothing) {
  const std::string Before = Snapshot(*App);
  const TModalResult Result = RunWindow([](TFormSettings& Form) {
    Click(Form.CheckShowTrayIcon);
    Form.Close(); // as the window's close button does
  });
  // Closing yields mrCancel, as Cancel does.
  EXPECT_EQ(Result, mrCancel);
  EXPECT_EQ(Snapshot(*App), Before);
  // The home file is still absent, so closing wrote nothing.
  EXPECT_FALSE(Exists(App->UserFile));
}

TEST_F(SettingsWindowTest, ProgramFolderChoiceMovesTheFileOnApply) {
  // Starts with the home file on disk, so that the move can be seen.
  App->Save();
  ASSERT_TRUE(Exists(App->UserFile));
  RunWindow([&](TFormSettings& Form) {
    UserSelectRow(Form.ListBoxCategory, 2);
    EXPECT_TRUE(Form.RadioSaveSettingsInHomeDir->Checked());
    EXPECT_TRUE(Click(Form.RadioSaveSettingsInProgramDir));
    EXPECT_FALSE(Form.RadioSaveSettingsInHomeDir->Checked());
    // Apply writes the program-folder file and removes the home one.
    Click(Form.ButtonApply);
    EXPECT_TRUE(Exists(ProgramFile()));
    EXPECT_FALSE(Exists(App->UserFile));
    Click(Form.ButtonCancel);
  });
  // The choice stays applied after Cancel.
  EXPECT_TRUE(App->StoredInProgramDir);
}

TEST_F(SettingsWindowTest, UnwritableProgramFolderWritesAndDeletesNothing) {
  // The program's folder lies below a regular file: it cannot be created.
  WriteBytes(Folder + "/plain", "");
  // Replaces the fixture's object with one whose program folder lies under the plain file.
  App = std::make_unique<TLVSettings>(Folder + "/plain/program/");
  // Writes the home file, which must survive unchanged.
  App->Save();
  const std::string FileBefore = ReadBytes(App->UserFile);
  RunWindow([](TFormSettings& Form) {
    EXPECT_TRUE(Click(Form.CheckShowTrayIcon));
    UserSelectRow(Form.ListBoxCategory, 2);
    EXPECT_TRUE(Click(Form.RadioSaveSettingsInProgramDir));
    Click(Form.ButtonOK);
  });
  EXPECT_EQ(Applied, 1);
  // The settings object holds what was applied; the files stay as they were.
  EXPECT_TRUE(App->StoredInProgramDir);
  EXPECT_TRUE(App->ShowTrayIcon);
  // The home file was neither rewritten with the new tray option nor deleted, although the
  // program-folder copy could not be made.
  EXPECT_EQ(ReadBytes(App->UserFile), FileBefore);
}

TEST_F(SettingsWindowTest, NothingCanBeStoredBeforeTheStartupTimerFilledTheWindow) {
  App->ShowTrayIcon = true;
  // Built without being shown or running a loop, so the start-up timer has not fired yet.
  TFormSettings Form(nullptr, *App);
  EXPECT_TRUE(Form.Creating);
  // The controls are still empty although the object has the tray icon on.
  EXPECT_FALSE(Form.CheckShowTrayIcon->Checked());
  // Until the controls are filled, only Cancel works, so nothing half-loaded can be applied.
  for (TButton* Button : {Form.ButtonDefault, Form.ButtonApply, Form.ButtonOK})
    EXPECT_FALSE(Button->Enabled()) << Button->Name;
  EXPECT_TRUE(Form.ButtonCancel->Enabled());
  // Firing the timer by hand fills the controls and enables the buttons.
  ASSERT_TRUE(TickTimer(*Form.TimerStartup));
  EXPECT_FALSE(Form.Creating);
  EXPECT_TRUE(Form.CheckShowTrayIcon->Checked());
  for (TButton* Button : {Form.ButtonDefault, Form.ButtonApply, Form.ButtonOK})
    EXPECT_TRUE(Button->Enabled()) << Button->Name;
}

TEST_F(SettingsWindowTest, LayoutFollowsTheWindowSize) {
  RunWindow([](TFormSettings& Form) {
    EXPECT_EQ(Form.Caption(), "Lumivex options");
    EXPECT_EQ(Form.ClientWidth(), 692);
    EXPECT_EQ(Form.ClientHeight(), 420);
    auto CheckLayout = [&] {
      const int Width = Form.PanelBottom->Width();
      // Buttons line up from the bottom panel's right edge, each 91 + 10 left of the one to its
      // right; Default stays 15 from the left.
      EXPECT_EQ(Form.ButtonOK->Left(), Width - 91 - 10);
      EXPECT_EQ(Form.ButtonCancel->Left(), Form.ButtonOK->Left() - 91 - 10);
      EXPECT_EQ(Form.ButtonApply->Left(), Form.ButtonCancel->Left() - 91 - 10);
      EXPECT_EQ(Form.ButtonDefault->Left(), 15);
      // At the designed size this is 420 - 22 - 41 = 357; after the resize it is 600 - 22 - 41 =
      // 537.
      EXPECT_EQ(Form.ListBoxCategory->Height(), Form.ClientHeight() - 2 * 11 - 41);
      EXPECT_EQ(Form.DetailPanel->Height(), Form.ListBoxCategory->Height());
      EXPECT_EQ(Form.DetailPanel->BoundsRight(), Form.ClientWidth() - 10);
    };
    CheckLayout();
    Form.SetBounds(Form.Left(), Form.Top(), 900, 600);
    // The new size arrives through events: the test waits for the client size, then pumps so the
    // resize handlers run before the layout is checked.
    EXPECT_TRUE(PumpUntil([&] { return Form.ClientWidth() == 900 && Form.ClientHeight() == 600; }));
    PumpEvents();
    CheckLayout();
    Click(Form.ButtonCancel);
  });
}

// ---- The main window's "Preferences" command ----------------------------------------

class TFormMain : public TForm {
public:
  // An empty form used as the host's sender; the expected log entries and the error message carry
  // its class name.
  TFormMain() : TForm(nullptr) {}
};

class ShowSettingsWindowTest : public SettingsWindowTest {
protected:
  void TearDown() override {
    // Switches the debug log off, so a test that turned it on leaves no log running for the next
    // test.
    DebugLogInit("", false);
    SettingsWindowTest::TearDown();
  }

  // Every callback appends a word to Events, so the tests can check the order in which the host's
  // hooks ran.
  TSettingsWindowHost Host() {
    TSettingsWindowHost H;
    H.Sender = &Main;
    H.Settings = App.get();
    H.SettingsApplied = [this] { Events.push_back("applied"); };
    H.StopShortcutTimer = [this] { Events.push_back("stop"); };
    H.StartShortcutTimer = [this] { Events.push_back("start"); };
    return H;
  }

  static bool AnySettingsWindow() {
    // Screen->Forms lists the live forms; finding no TFormSettings among them shows that
    // ShowSettingsWindow destroyed its window.
    for (TForm* Form : Screen->Forms())
      if (dynamic_cast<TFormSettings*>(Form)) return true;
    return false;
  }

  TFormMain Main;
  std::vector<std::string> Events;
};

TEST_F(ShowSettingsWindowTest, PausesTheShortcutTimerAndForwardsApply) {
  // Turns the debug log on, written into the program folder.
  DebugLogInit(ProgramDir + "lumivex", true);
  // Runs when the settings window goes modal, and receives its GTK window.
  AnswerNextModal([this](GtkWindow* Window) {
    auto* Form = dynamic_cast<TFormSettings*>(TForm::FromWindow(Window));
    ASSERT_NE(Form, nullptr);
    EXPECT_EQ(Form->Owner(), Application);
    // The shortcut timer was stopped before the window was shown.
    EXPECT_EQ(Events, (std::vector<std::string>{"stop"}));
    // The start-up timer must fill the controls before clicks can store anything.
    EXPECT_TRUE(PumpUntil([&] { return !Form->Creating; }));
    Click(Form->CheckShowTrayIcon);
    Click(Form->ButtonApply);
    EXPECT_TRUE(App->ShowTrayIcon);
    Click(Form->ButtonOK);
  });
  ShowSettingsWindow(Host());
  // Apply and OK each forwarded one apply, and the timer started again only after the window
  // closed.
  EXPECT_EQ(Events, (std::vector<std::string>{"stop", "applied", "applied", "start"}));
  EXPECT_FALSE(AnySettingsWindow());
  const std::string Log = ReadBytes(ProgramDir + DebugLogFileName);
  size_t At = 0;
  for (const char* Line :
       {"TFormSettings:  FormCreate", "TFormMain:  Before FormSettings.ShowModal",
        "TFormSettings:  Formshow", "TFormSettings:  TimerStartupTimer", "TFormSettings:  LoadUI",
        "TFormSettings:  ActivateTabsheet", "TFormMain:  After FormSettings.ShowModal",
        "TFormSettings:  FormDestroy"}) {
    // Each search starts at the previous match, so the entries must appear in this order, with
    // other log lines allowed between them.
    At = Log.find(Line, At);
    EXPECT_NE(At, std::string::npos) << Line << " missing in order:\n" << Log;
  }
}

TEST_F(ShowSettingsWindowTest, AWindowThatCannotBeCreatedIsReported) {
  // With the log on, a log file below a regular file fails every entry.
  WriteBytes(Folder + "/plain", "");
  DebugLogInit(Folder + "/plain/lumivex", true);
  // Answers the message box that reports the failure.
  AnswerNextModal("OK");
  // The last log entry, after the message, fails like the others.
  EXPECT_THROW(ShowSettingsWindow(Host()), EInOutError);
  // rfind at position 0 matches only a prefix, so the message must begin with this text and its
  // carriage return.
  EXPECT_EQ(LastModal().Text.rfind("Internal error 1 in TFormMain\r", 0), 0u) << LastModal().Text;
  // No stop was recorded, yet the shortcut timer was started again.
  EXPECT_EQ(Events, (std::vector<std::string>{"start"}));
  EXPECT_FALSE(AnySettingsWindow());
}

} // namespace
