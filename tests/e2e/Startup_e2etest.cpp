// Starting the program as a new user does, and a second instance on a
// document that is already open.

#include "e2e/E2ETest.h"

namespace {

// Points inside the designed controls of the start-up dialogs (client
// coordinates; the buttons stay there after the dialogs lay themselves out).
constexpr int ReminderOKX = 500, ReminderOKY = 229;
constexpr int QuickStartCreateNewX = 62, QuickStartCreateNewY = 187;
constexpr int QuickStartOKX = 520, QuickStartOKY = 316;

std::string LockFileOf(const std::string& Document) {
  return Document + ".lck";
}

} // namespace

using StartupJourney = TE2ETest;

TEST_F(StartupJourney, FirstStartShowsTheReminderAndTheQuickStartAndCreatesANewDocument) {
  TProgram& Program = Start();
  const TWindow Reminder = WaitForFocus("Reminder", &Program);
  ClickAt(Reminder, ReminderOKX, ReminderOKY);

  const TWindow QuickStart = WaitForFocus("Lumivex quick start", &Program);
  ClickAt(QuickStart, QuickStartCreateNewX, QuickStartCreateNewY);
  ClickAt(QuickStart, QuickStartOKX, QuickStartOKY);

  SaveInDialog("Save new Lumivex file as", "first.znt");
  const std::string Document = Path("first.znt");

  const TWindow Main = WaitForFocus(MainTitle("first.znt"), &Program);
  EXPECT_EQ(ReadFile(Document), DocumentBytes({{0, "(New node)", {}, 0, 0}}));

  ChooseMenu(Main, {"File", "Exit"});
  ASSERT_TRUE(Program.WaitForExit()) << "File > Exit did not end the program";
  EXPECT_NE(ReadFile(SettingsFile()).find("[recentfiles]\n" + Document + "\n"), std::string::npos)
      << ReadFile(SettingsFile());

  // The next start offers the new document as the recent file, and opening
  // it takes its lock until the program ends.
  TProgram& Again = Start();
  ClickAt(WaitForFocus("Reminder", &Again), ReminderOKX, ReminderOKY);
  ClickAt(WaitForFocus("Lumivex quick start", &Again), QuickStartOKX, QuickStartOKY);
  const TWindow Reopened = WaitForFocus(MainTitle("first.znt"), &Again);
  EXPECT_TRUE(FileExists(LockFileOf(Document)));
  ChooseMenu(Reopened, {"File", "Exit"});
  ASSERT_TRUE(Again.WaitForExit()) << "File > Exit did not end the program";
  EXPECT_FALSE(FileExists(LockFileOf(Document)));
  EXPECT_EQ(ReadFile(Document), DocumentBytes({{0, "(New node)", {}, 0, 0}}));
}

// Keys typed as soon as the window shows, while the start-up waits for its
// timer and then reads a large document, go into that document once it is
// open, in the order typed; none is lost in the empty window it replaces.
TEST_F(StartupJourney, KeysTypedWhileTheFirstDocumentOpensGoIntoIt) {
  WriteQuietSettings();
  std::vector<TNodeText> Nodes = {{0, "Big", {}}};
  for (int Number = 1; Number <= 500000; ++Number)
    Nodes.push_back({1 + (Number - 1) % 3, "Node " + std::to_string(Number), {"Text"}});
  const std::string Document = Path("big.znt");
  const std::string Bytes = DocumentBytes(Nodes);
  WriteFile(Document, Bytes);

  // The program is stopped the moment its empty window shows with the focus,
  // before the start-up opens the document 300 ms later; a start that a busy
  // machine let open it first is ended and tried again. Typed while it is
  // stopped, every key waits in its queue before it has opened anything.
  TProgram* Stopped = nullptr;
  for (int Attempt = 1; !Stopped; ++Attempt) {
    ASSERT_LE(Attempt, 5) << "the document was open before every stop";
    TProgram& Program = Start({Document});
    ASSERT_TRUE(WaitUntil([&] {
      return Screen->FindWindow(ProgramTitle, Program.Pid()) ||
             Screen->FindWindow(MainTitle("big.znt"), Program.Pid());
    })) << "the program showed no window";
    Screen->HoldInput(Program.Pid());
    if (Screen->FindWindow(ProgramTitle, Program.Pid())) {
      WaitForFocus(ProgramTitle, &Program); // asks nothing of a stopped program
      Stopped = &Program;
    } else {
      Screen->ReleaseInput();
      Program.Kill();
    }
  }
  TProgram& Program = *Stopped;
  Screen->Key("F12"); // to the article
  Screen->Type("Typed early");
  Screen->ReleaseInput();

  WaitForFocus(MainTitle("big.znt"), &Program);
  Screen->Key("ctrl+s");
  const std::string Typed = DocumentBytes({{0, "Big", {"Typed early"}}});
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Document).size() > Bytes.size(); }))
      << "Ctrl+S wrote nothing";
  const std::string Saved = ReadFile(Document);
  EXPECT_EQ(Saved.substr(0, Typed.size()), Typed);
  EXPECT_EQ(Saved.substr(Typed.size()), Bytes.substr(DocumentBytes({Nodes[0]}).size()));
}

TEST_F(StartupJourney, ASecondInstanceOnTheSameDocumentShowsItInUse) {
  WriteQuietSettings();
  const std::string Document = Path("shared.znt");
  WriteFile(Document, DocumentBytes({{0, "Shared", {"text"}}}));
  const TWindow First = StartOn(Document);
  const std::string Lock = ReadFile(LockFileOf(Document));

  TProgram& Second = Start({Document});
  WaitForFocus("Error", &Second);
  Answer("Error", 'o');
  WaitForFocus(ProgramTitle, &Second);
  EXPECT_TRUE(Second.Running());
  // The first instance keeps the document and its lock.
  EXPECT_TRUE(Screen->FindWindow(MainTitle("shared.znt"), First.Pid).has_value());
  EXPECT_EQ(ReadFile(LockFileOf(Document)), Lock);
  EXPECT_EQ(ReadFile(Document), DocumentBytes({{0, "Shared", {"text"}}}));
}
