// Writing files as a user meets it: a backup holds the lock of the file it
// replaces while it writes, so that another instance started on that file
// meanwhile finds it in use; and a save cut short by the file-size limit is
// reported, leaving the document as it was and nothing beside it.

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

#include "e2e/E2ETest.h"

namespace {

const TNodeText Root = {0, "Notes", {"Some text."}};
const TNodeText Child = {1, "Child", {}};

// The shutdown options that quit without asking and without saving.
const std::string QuitWithoutSaving = "[lumivex\\shutdown]\nsavefile=0\nasksavefile=0\n\n";

size_t FileSize(const std::string& Path) {
  struct stat Info;
  return stat(Path.c_str(), &Info) == 0 ? static_cast<size_t>(Info.st_size) : 0;
}

} // namespace

using WritingJourney = TE2ETest;

// Backup onto an existing file, Yes to the question; once the backup writes,
// the program is held where it stands and a second instance is started on
// that file. It shows the in-use message, as for an open document, instead
// of showing the older contents that it would later save over the backup.
// Let go on, the backup ends with its contents whole in the file, and its
// lock gone.
TEST_F(WritingJourney, ASecondInstanceFindsTheFileABackupWritesInUse) {
  // Enough nodes that the write goes on long after the test sees it start.
  constexpr int Nodes = 1'200'000;
  WriteQuietSettings();
  const std::string Large = Path("large.znt"), Target = Path("target.znt");
  const std::string Bytes = DocumentBytes({Root}) + RepeatedNodeBytes(Child, Nodes);
  WriteFile(Large, Bytes);
  WriteFile(Target, DocumentBytes({Root, Child}));
  const TWindow Main = StartOn(Large);
  TProgram& First = *Programs.back();

  ChooseMenu(Main, {"File", "Backup to"});
  SaveInDialog("Backup current file to...", "target.znt");
  WaitForFocus("Confirmation", &First);
  Screen->KeyWithoutSettling("alt+y"); // the program is busy until the backup is done
  // Its temporary file has begun to fill: what the backup takes before it
  // writes, it holds.
  ASSERT_TRUE(WaitUntil([&] { return FileSize(TemporaryFileIn(Home())) > 0; }));
  Screen->Stop(First.Pid());
  const std::string Temporary = TemporaryFileIn(Home());
  ASSERT_FALSE(Temporary.empty()) << "the backup was done before it could be held";
  ASSERT_LT(FileSize(Temporary), Bytes.size() / 2) << "the backup was nearly done";

  TProgram& Second = Start({Target});
  ASSERT_TRUE(WaitUntil([&] {
    return Screen->FindWindow("Error", Second.Pid()) ||
           Screen->FindWindow(MainTitle("target.znt"), Second.Pid());
  }));
  ASSERT_TRUE(Screen->FindWindow("Error", Second.Pid()))
      << "the second instance opened the file that the backup writes";
  Answer("Error", 'o');
  WaitForFocus(ProgramTitle, &Second);

  kill(First.Pid(), SIGCONT);
  EXPECT_TRUE(WaitUntil([&] { return TemporaryFileIn(Home()).empty(); }));
  EXPECT_TRUE(ReadFile(Target) == Bytes) << "the file holds " << FileSize(Target) << " bytes";
  EXPECT_FALSE(FileExists(Target + ".lck"));
  EXPECT_TRUE(FileExists(Large + ".lck")); // the first instance's own document stays open
  EXPECT_TRUE(First.Running());
}

// Started where files may not grow beyond 1,024,000 bytes ("ulimit -f
// 1000"), the program opens a larger document; Ctrl+S after a change cannot
// write it whole. The error box says so, the document stays as it was, no
// temporary file is left, and the document stays open with its lock, which
// goes when the program quits.
TEST_F(WritingJourney, ASaveCutShortByTheFileSizeLimitIsReportedAndLeavesNothingBehind) {
  constexpr rlim_t Limit = 1000 * 1024;
  WriteQuietSettings(QuitWithoutSaving);
  const std::string Document = Path("notes.znt");
  const std::string Bytes = DocumentBytes({Root}) + RepeatedNodeBytes(Child, 35'000);
  ASSERT_GT(Bytes.size(), 2 * Limit);
  WriteFile(Document, Bytes);
  TProgram& Program = Start({Document}, Limit);
  const TWindow Main = WaitForFocus(MainTitle("notes.znt"), &Program);
  Screen->Key("F12"); // to the article
  Screen->Type("More. ");

  Screen->KeyWithoutSettling("ctrl+s");
  ASSERT_TRUE(
      WaitUntil([&] { return Screen->FindWindow("Error", Program.Pid()) || !Program.Running(); }));
  ASSERT_TRUE(Program.Running()) << "the save ended the program: " << Program.ExitStatus();
  Answer("Error", 'o');
  EXPECT_TRUE(ReadFile(Document) == Bytes) << "the document holds " << FileSize(Document);
  EXPECT_EQ(TemporaryFileIn(Home()), "");
  EXPECT_TRUE(FileExists(Document + ".lck"));

  ChooseMenu(Main, {"File", "Exit"});
  ASSERT_TRUE(Program.WaitForExit());
  EXPECT_TRUE(WIFEXITED(Program.ExitStatus()) && WEXITSTATUS(Program.ExitStatus()) == 0)
      << Program.ExitStatus();
  EXPECT_FALSE(FileExists(Document + ".lck"));
  EXPECT_EQ(TemporaryFileIn(Home()), "");
  EXPECT_TRUE(ReadFile(Document) == Bytes);
}
