// Ends that ask nothing: SIGTERM (a logout or shutdown), SIGHUP (a closed
// terminal), SIGINT and SIGQUIT (Ctrl+C and Ctrl+\ in the terminal) and the
// loss of the X server, whatever the program shows at that moment, a long
// save under way included. Each ends the program as a close without the
// question does: the edits are saved exactly when saving at shutdown is on,
// the settings are written, and the document's lock is gone, so the next
// start opens the document again; no lock or temporary file is left.

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>

#include "e2e/E2ETest.h"

namespace {

const std::vector<TNodeText> Sample = {{0, "Notes", {"Some text."}}, {1, "Child", {}}};

// The sample with a chain of nodes below Child, each titled with its level,
// down to a level deeper than the tree shows (256 levels), whose title is
// edited in a box of its own.
std::vector<TNodeText> DeepSample() {
  std::vector<TNodeText> Nodes = Sample;
  for (int Level = 2; Level <= 256; ++Level)
    Nodes.push_back({Level, std::to_string(Level), {}});
  return Nodes;
}

// A title being edited when the program ends: none, one in the tree's own
// editor (the root's), or one in the box of the deepest node of DeepSample.
enum TTitleEdit { NoTitle, TitleInPlace, TitleInBox };

// A point well inside the article editor, below its text.
constexpr int ArticleX = 600, ArticleY = 400;

// The shutdown options as the settings window writes them: save without
// asking, or ask (which, when nothing can be asked, saves nothing).
const std::string SaveOnShutdown = "[lumivex\\shutdown]\nsavefile=1\nasksavefile=0\n\n";
const std::string AskOnShutdown = "[lumivex\\shutdown]\nsavefile=0\nasksavefile=1\n\n";

std::string RealPath(const std::string& Path) {
  char* Real = realpath(Path.c_str(), nullptr);
  std::string Result = Real ? Real : Path;
  free(Real);
  return Result;
}

} // namespace

class EndingJourney : public TE2ETest {
protected:
  // Starts the program on a new document with the shutdown option given and
  // types an edit into the main window's article editor, or into an article
  // window opened on the child node; the editor keeps it in its buffer.
  TProgram& StartAndEdit(bool Save, bool InArticleWindow = false, bool Deep = false) {
    // A document of its own for each run: a lock left behind would refuse it.
    Document = Path("notes" + std::to_string(++Runs) + ".znt");
    WriteQuietSettings(Save ? SaveOnShutdown : AskOnShutdown);
    Nodes = Deep ? DeepSample() : Sample;
    WriteFile(Document, DocumentBytes(Nodes));
    Main = StartOn(Document);
    TProgram& Program = *Programs.back();
    if (InArticleWindow) {
      Screen->Key("F11");
      Screen->Key("alt+Down");
      Screen->Key("shift+ctrl+w");
      WaitForFocus("Child", &Program);
      Screen->Type("More.");
    } else {
      ClickAt(Main, ArticleX, ArticleY);
      Screen->Type(" More.");
    }
    EXPECT_TRUE(FileExists(Document + ".lck"));
    return Program;
  }

  // Then F2 on the root, or on the deepest node (of a Deep start), and a
  // title typed; the editor keeps it.
  void StartEditingTitle(TTitleEdit Title) {
    Screen->Key("F11");
    if (Title == TitleInBox) {
      // Down the chain, waiting while the program is busy.
      Screen->HoldInput(Programs.back()->Pid());
      for (size_t Level = 1; Level < Nodes.size(); ++Level)
        Screen->Key("alt+Right");
      Screen->ReleaseInput();
    }
    Screen->Key("F2");
    if (Title == TitleInBox) WaitForFocus("Edit Node Title", Programs.back().get());
    Screen->Type("Renamed");
  }

  // What every such end leaves: the edits saved exactly when Save, the
  // settings written on the way out (the last file is recorded only then),
  // no lock.
  void ExpectEndedAsAClose(bool Save, bool InArticleWindow = false, TTitleEdit Title = NoTitle) {
    std::vector<TNodeText> Expected = Nodes;
    if (Save && InArticleWindow)
      Expected[1].Article = {"More."};
    else if (Save)
      Expected[0].Article = {"Some text. More."};
    if (Save && Title == TitleInPlace) Expected[0].Title = "Renamed";
    if (Save && Title == TitleInBox) Expected.back().Title = "Renamed";
    EXPECT_EQ(ReadFile(Document), DocumentBytes(Expected));
    EXPECT_FALSE(FileExists(Document + ".lck"));
    EXPECT_NE(ReadFile(SettingsFile()).find("lastopenedfile=" + RealPath(Document) + "\n"),
              std::string::npos)
        << ReadFile(SettingsFile());
  }

  std::string Document;
  std::vector<TNodeText> Nodes; // the document as it was started on
  TWindow Main;
  int Runs = 0;
};

TEST_F(EndingJourney, EndSignalsEndAsACloseWithoutTheQuestion) {
  struct TCase {
    const char* Name;
    int Signal;
    bool Save;
    bool InArticleWindow;
    bool QuestionShown; // the quit question is on the screen when the signal comes
    TTitleEdit Title;
  };
  const TCase Cases[] = {
      {"SIGTERM, saving on", SIGTERM, true, false, false, NoTitle},
      {"SIGTERM, asking", SIGTERM, false, false, false, NoTitle},
      {"SIGHUP, saving on", SIGHUP, true, false, false, NoTitle},
      {"SIGHUP, asking", SIGHUP, false, false, false, NoTitle},
      {"SIGHUP, saving on, an article window's editor", SIGHUP, true, true, false, NoTitle},
      {"SIGTERM, asking, the question shown", SIGTERM, false, false, true, NoTitle},
      {"SIGINT, saving on", SIGINT, true, false, false, NoTitle},
      {"SIGINT, asking", SIGINT, false, false, false, NoTitle},
      {"SIGQUIT, saving on, an article window's editor", SIGQUIT, true, true, false, NoTitle},
      {"SIGQUIT, asking, the question shown", SIGQUIT, false, false, true, NoTitle},
      {"SIGTERM, saving on, a title being edited", SIGTERM, true, false, false, TitleInPlace},
      {"SIGTERM, saving on, a deep node's title being edited", SIGTERM, true, false, false,
       TitleInBox},
      {"SIGHUP, asking, a title being edited", SIGHUP, false, false, false, TitleInPlace},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TProgram& Program = StartAndEdit(Case.Save, Case.InArticleWindow, Case.Title == TitleInBox);
    if (Case.Title != NoTitle) StartEditingTitle(Case.Title);
    if (Case.QuestionShown) {
      Screen->Key("alt+F4");
      WaitForFocus("Confirmation", &Program);
    }

    kill(Program.Pid(), Case.Signal);
    ASSERT_TRUE(Program.WaitForExit());
    // The program ended by itself, not by the signal.
    EXPECT_TRUE(WIFEXITED(Program.ExitStatus()) && WEXITSTATUS(Program.ExitStatus()) == 0)
        << Program.ExitStatus();
    ExpectEndedAsAClose(Case.Save, Case.InArticleWindow, Case.Title);
  }
}

TEST_F(EndingJourney, LosingTheXServerEndsAsFarAsItCanWithoutADisplay) {
  // What the program shows when the X server goes, after the edit was typed.
  enum TState {
    Editing,
    DeleteQuestion, // another node selected, its deletion asked
    TitleEditor,    // a title being edited, not yet taken
    TitleBox,       // a deep node's title being edited in its box
    FileChooser,
    SettingsWindow,
  };
  struct TCase {
    const char* Name;
    bool Save;
    bool InArticleWindow;
    TState State;
  };
  const TCase Cases[] = {
      {"saving on, the main window's editor", true, false, Editing},
      {"saving on, an article window's editor", true, true, Editing},
      {"asking, the main window's editor", false, false, Editing},
      {"saving on, the delete question open", true, false, DeleteQuestion},
      {"saving on, a title being edited", true, false, TitleEditor},
      {"saving on, a deep node's title being edited", true, false, TitleBox},
      {"asking, a title being edited", false, false, TitleEditor},
      {"saving on, the save-as file chooser open", true, false, FileChooser},
      {"saving on, the settings window open", true, false, SettingsWindow},
      {"asking, the delete question open", false, false, DeleteQuestion},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TProgram& Program = StartAndEdit(Case.Save, Case.InArticleWindow, Case.State == TitleBox);
    const TTitleEdit Title = Case.State == TitleEditor ? TitleInPlace
                             : Case.State == TitleBox  ? TitleInBox
                                                       : NoTitle;
    switch (Case.State) {
    case Editing:
      break;
    case DeleteQuestion:
      Screen->Key("F11");
      Screen->Key("alt+Down");
      Screen->Key("Delete");
      WaitForFocus("Confirmation", &Program);
      break;
    case TitleEditor:
    case TitleBox:
      StartEditingTitle(Title);
      break;
    case FileChooser:
      ChooseMenu(Main, {"File", "Save as"});
      WaitForFocus("Save as Lumivex file", &Program);
      break;
    case SettingsWindow:
      ChooseMenu(Main, {"Edit", "Preferences"});
      WaitForFocus("Lumivex options", &Program);
      break;
    }

    Screen.reset(); // ends the X server
    ASSERT_TRUE(Program.WaitForExit());
    EXPECT_TRUE(WIFEXITED(Program.ExitStatus()) && WEXITSTATUS(Program.ExitStatus()) == 1)
        << Program.ExitStatus();
    ExpectEndedAsAClose(Case.Save, Case.InArticleWindow, Title);
    EXPECT_NE(ErrorOutput().find("lost the connection to the display"), std::string::npos);
    Screen = std::make_unique<TScreen>();
  }
}

// The X server lost in the middle of a long write: the program ends at the
// next display call, while the write is still under way. Nothing that it took
// outlives it: neither the lock of the name a Save As writes, nor the lock of
// its document, nor the temporary file of the write cut short. Save As leaves
// nothing under the new name; a Save, with saving at shutdown on, saves the
// document whole on the way out.
TEST_F(EndingJourney, LosingTheXServerInTheMiddleOfALongSaveLeavesNoLockAndNoTemporaryFile) {
  // Enough nodes that the write goes on long after the test sees it start.
  constexpr int Nodes = 1'500'000;
  const TNodeText Root = {0, "Notes", {"Some text."}}, Edited = {0, "Notes", {"Some text. More."}};
  const std::string Children = RepeatedNodeBytes({1, "Child", {}}, Nodes);
  struct TCase {
    const char* Name;
    bool SaveAs; // else Ctrl+S of an edited document
  };
  const TCase Cases[] = {{"save, saving at shutdown on", false}, {"save as", true}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Document = Path(Case.SaveAs ? "large.znt" : "edited.znt");
    const std::string Copy = Path("copy.znt");
    WriteQuietSettings(SaveOnShutdown);
    WriteFile(Document, DocumentBytes({Root}) + Children);
    Main = StartOn(Document);
    TProgram& Program = *Programs.back();
    if (Case.SaveAs) {
      ChooseMenu(Main, {"File", "Save as"});
      SaveInDialog("Save as Lumivex file", "copy.znt");
    } else {
      ClickAt(Main, ArticleX, ArticleY);
      Screen->Type(" More.");
      Screen->KeyWithoutSettling("ctrl+s");
    }
    // Stopped once the write holds what it takes: the new name's lock, a temporary file.
    ASSERT_TRUE(WaitUntil([&] {
      return Case.SaveAs ? FileExists(Copy + ".lck") : !TemporaryFileIn(Home()).empty();
    }));
    Screen->Stop(Program.Pid());
    const std::string Temporary = TemporaryFileIn(Home());
    ASSERT_FALSE(Temporary.empty());
    struct stat Written;
    ASSERT_EQ(stat(Temporary.c_str(), &Written), 0);
    ASSERT_LT(static_cast<size_t>(Written.st_size), Children.size() / 2)
        << "the write was nearly done";

    Screen.reset(); // ends the X server
    kill(Program.Pid(), SIGCONT);
    ASSERT_TRUE(Program.WaitForExit());
    EXPECT_TRUE(WIFEXITED(Program.ExitStatus()) && WEXITSTATUS(Program.ExitStatus()) == 1)
        << Program.ExitStatus();
    EXPECT_FALSE(FileExists(Copy));
    EXPECT_FALSE(FileExists(Copy + ".lck"));
    EXPECT_FALSE(FileExists(Document + ".lck"));
    EXPECT_EQ(TemporaryFileIn(Home()), "");
    const std::string Saved = ReadFile(Document);
    EXPECT_TRUE(Saved == DocumentBytes({Case.SaveAs ? Root : Edited}) + Children)
        << "the document holds " << Saved.size() << " bytes, starting " << Saved.substr(0, 200);
    Screen = std::make_unique<TScreen>();
  }
}
