// Long work seen from the screen: Save shows the busy cursor, also where the
// pointer rests on the article's text; another program's windows coming and
// going over the main window do not stall a save, nor an end signal that
// comes meanwhile; and a node inserted below the levels the tree shows takes
// the title typed after Insert, however far ahead of the program it was
// typed.

#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>

#include "e2e/E2ETest.h"
#include "support/WindowFlood.h"

namespace {

const std::vector<TNodeText> Small = {{0, "Notes", {"notes 1"}}, {1, "alpha", {"alpha 1"}}};

} // namespace

class LongWorkJourney : public TE2ETest {};

// The busy cursor's name differs between cursor themes: it shows as another
// cursor than the article's I-beam, which comes back after the work.
TEST_F(LongWorkJourney, SaveShowsTheBusyCursorOverTheArticle) {
  WriteQuietSettings();
  const std::string Document = Path("notes.znt");
  WriteFile(Document, DocumentBytes(Small));
  const TWindow Main = StartOn(Document);
  Screen->Key("F12");
  Screen->Type("Zq");
  // The pointer comes to rest on the article: the I-beam shows (typing hid it).
  RestPointerOnArticle(Main);
  TCursorRecorder Cursors(Screen->Name());
  Screen->Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Document).find("Zq") != std::string::npos; }))
      << "Ctrl+S wrote nothing";
  Screen->Settle();
  // The busy cursor may be set more than once (over the article and over the
  // whole window); it ends with the I-beam.
  const std::vector<std::string> Shown = Cursors.Shown();
  ASSERT_GE(Shown.size(), 2u) << "saving showed:" << Listed(Shown);
  EXPECT_NE(Shown.front(), "xterm") << "saving showed:" << Listed(Shown);
  EXPECT_EQ(Shown.back(), "xterm") << "saving showed:" << Listed(Shown);
}

TEST_F(LongWorkJourney, ANodeBelowTheShownLevelsTakesTheTitleTypedAfterInsert) {
  WriteQuietSettings();
  // One chain of 300 levels; the tree shows the first 256.
  std::vector<TNodeText> Chain;
  for (int Level = 0; Level < 300; ++Level)
    Chain.push_back({Level, "L" + std::to_string(Level), {"article of L" + std::to_string(Level)}});
  const std::string Document = Path("deep.znt");
  WriteFile(Document, DocumentBytes(Chain));
  StartOn(Document);

  // Down the chain to the last level shown, L255.
  for (int Level = 0; Level < 255; ++Level)
    Screen->Key("alt+Right");
  Screen->Key("F11");
  Screen->Settle();
  // Insert and the title typed at once, all waiting while the program is busy.
  Screen->HoldInput(Programs.back()->Pid());
  Screen->Key("Insert");
  Screen->Type("Typed deep");
  Screen->Key("Return");
  Screen->ReleaseInput();
  Screen->Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] {
    return ReadFile(Document).find("\r\nTyped deep\r\n256\r\n") != std::string::npos;
  })) << "the node at level 256 did not get the title typed";
}

// Another program shows small windows over the main window, where the
// pointer rests, and destroys each at once, as fast as the X server lets it,
// while a large document is saved. The program is held in the middle of the
// write while the other program shows 20,000 windows, and let go: the save
// ends, whole, while the other program's windows still come and go, without
// end (the paint at each step of the write takes what came since the step
// before, instead of searching the whole queue again for each exposure,
// which never ends while exposures keep coming). A SIGTERM sent meanwhile
// ends the program once the write is done, leaving neither lock nor
// temporary file.
TEST_F(LongWorkJourney, AnotherProgramsWindowsComingAndGoingDoNotStallASave) {
  constexpr int Nodes = 1'500'000;
  constexpr long HeldWindows = 20'000;
  const TNodeText Root = {0, "Notes", {"Some text."}}, Edited = {0, "Notes", {"ZqSome text."}};
  const std::string Children = RepeatedNodeBytes({1, "Child", {}}, Nodes);
  struct TCase {
    const char* Name;
    bool EndSignal;
  };
  const TCase Cases[] = {{"Ctrl+S", false}, {"Ctrl+S, then SIGTERM", true}};
  int Run = 0;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    WriteQuietSettings();
    const std::string Document = Path("large" + std::to_string(++Run) + ".znt");
    WriteFile(Document, DocumentBytes({Root}) + Children);
    const TWindow Main = StartOn(Document);
    TProgram& Program = *Programs.back();
    Screen->Key("F12");
    Screen->Type("Zq");
    RestPointerOnArticle(Main);
    Screen->KeyWithoutSettling("ctrl+s");
    ASSERT_TRUE(WaitUntil([&] { return !TemporaryFileIn(Home()).empty(); }));
    Screen->Stop(Program.Pid());
    struct stat Written;
    ASSERT_EQ(stat(TemporaryFileIn(Home()).c_str(), &Written), 0);
    ASSERT_LT(static_cast<size_t>(Written.st_size), Children.size() / 2)
        << "the write was nearly done";

    TWindowFlood Flood(Main.Bounds.X, Main.Bounds.Y, Main.Bounds.Width, Main.Bounds.Height,
                       std::numeric_limits<long>::max(), Screen->Name());
    ASSERT_TRUE(WaitUntil([&] { return Flood.Shown() >= HeldWindows; }));
    if (Case.EndSignal) kill(Program.Pid(), SIGTERM);
    kill(Program.Pid(), SIGCONT);
    // The write is done once its temporary file is gone.
    auto Done = [&] {
      return Case.EndSignal ? !Program.Running() : TemporaryFileIn(Home()).empty();
    };
    ASSERT_TRUE(WaitUntil(Done)) << "the write did not end while the other program showed "
                                 << Flood.Shown() << " windows";
    Flood.Stop();

    EXPECT_EQ(TemporaryFileIn(Home()), "");
    const std::string Held = ReadFile(Document);
    EXPECT_TRUE(Held == DocumentBytes({Edited}) + Children)
        << "the document holds " << Held.size() << " bytes, starting " << Held.substr(0, 100);
    if (Case.EndSignal) {
      ASSERT_TRUE(Program.WaitForExit());
      EXPECT_TRUE(WIFEXITED(Program.ExitStatus()) && WEXITSTATUS(Program.ExitStatus()) == 0)
          << Program.ExitStatus();
      EXPECT_FALSE(FileExists(Document + ".lck"));
    } else {
      EXPECT_TRUE(Program.Running());
    }
  }
}
