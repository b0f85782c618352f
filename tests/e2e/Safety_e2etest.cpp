// Safety as a user meets it: a read-only document refuses edits and Ctrl+S
// closes it, and quitting with unsaved changes asks, each answer doing what
// it says.

#include <sys/stat.h>

#include "e2e/E2ETest.h"

namespace {

// The quit question's buttons (client coordinates inside the designed
// buttons, top to bottom).
constexpr int QuestionButtonX = 158;
constexpr int SaveAndQuitY = 76, QuitWithoutSavingY = 116, DoNotQuitY = 156;

const std::vector<TNodeText> Sample = {{0, "Notes", {"Some text."}}, {1, "Child", {}}};

// A point well inside the article editor, below its text.
constexpr int ArticleX = 600, ArticleY = 400;

} // namespace

class SafetyJourney : public TE2ETest {
protected:
  // Starts the program on a fresh quit.znt, adds " More." to its article
  // and asks to quit; the main window, with the question on its way.
  TWindow StartEditingAndQuit(const std::string& Document) {
    WriteFile(Document, DocumentBytes(Sample));
    const TWindow Main = StartOn(Document);
    ClickAt(Main, ArticleX, ArticleY);
    Screen->Type(" More.");
    ChooseMenu(Main, {"File", "Exit"});
    return Main;
  }
};

TEST_F(SafetyJourney, QuittingWithUnsavedChangesAsksAndEachAnswerDoesWhatItSays) {
  struct TCase {
    const char* Answer;
    int ButtonY;
    bool Quits;
    bool Saves;
  };
  const TCase Cases[] = {{"Save changes and quit", SaveAndQuitY, true, true},
                         {"Quit without saving changes", QuitWithoutSavingY, true, false},
                         {"Do not quit", DoNotQuitY, false, false}};
  WriteQuietSettings();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Answer);
    const std::string Document = Path("quit.znt");
    StartEditingAndQuit(Document);
    TProgram& Program = *Programs.back();
    ClickAt(WaitForFocus("Confirmation", &Program), QuestionButtonX, Case.ButtonY);
    if (Case.Quits) {
      EXPECT_TRUE(Program.WaitForExit());
    } else {
      // The main window has the focus again once the program has handled
      // the answer, and would be gone had it quit.
      WaitForFocus(MainTitle("quit.znt"), &Program);
      EXPECT_TRUE(Program.Running());
    }
    std::vector<TNodeText> Expected = Sample;
    if (Case.Saves) Expected[0].Article = {"Some text. More."};
    EXPECT_EQ(ReadFile(Document), DocumentBytes(Expected));
    if (Case.Quits) {
      EXPECT_FALSE(FileExists(Document + ".lck"));
    } else {
      Program.Kill();
      unlink((Document + ".lck").c_str());
    }
  }
}

// Under a window manager the quit question keeps its size: it offers no
// maximize and no resize. The window manager may still minimize it (openbox
// keeps that for every window): it takes the main window along, so no window
// is left on the screen that takes no input, and bringing the main window
// back brings the question back with the focus.
TEST_F(SafetyJourney, TheQuitQuestionKeepsItsSizeAndAMinimizedOneTakesTheMainWindowAlong) {
  if (!Screen->HasWindowManager()) GTEST_SKIP() << "only a window manager minimizes";
  WriteQuietSettings();
  const std::string Document = Path("quit.znt");
  const TWindow Main = StartEditingAndQuit(Document);
  TProgram& Program = *Programs.back();

  const TWindow Question = WaitForFocus("Confirmation", &Program);
  for (const std::string& Action : Screen->AllowedActions(Question))
    EXPECT_TRUE(Action.find("MAXIMIZE") == std::string::npos && Action != "RESIZE") << Action;
  Screen->Minimize(Question);
  EXPECT_TRUE(WaitForNoWindow("Confirmation"));
  EXPECT_TRUE(WaitForNoWindow(MainTitle("quit.znt")));
  Screen->Activate(Main);
  WaitForFocus("Confirmation", &Program);
  // The window manager shows the way back first: the question is clicked
  // once it stands where it stood.
  EXPECT_TRUE(WaitUntil([&] {
    const auto Shown = Screen->FindWindow("Confirmation", Program.Pid());
    return Shown && Shown->Bounds.X == Question.Bounds.X && Shown->Bounds.Y == Question.Bounds.Y;
  }));
  ClickAt(Question, QuestionButtonX, SaveAndQuitY);
  EXPECT_TRUE(Program.WaitForExit());
  EXPECT_EQ(ReadFile(Document),
            DocumentBytes({{0, "Notes", {"Some text. More."}}, {1, "Child", {}}}));
}

TEST_F(SafetyJourney, AReadOnlyDocumentRefusesEditsAndCtrlSClosesIt) {
  WriteQuietSettings();
  const std::string Document = Path("ro.znt");
  WriteFile(Document, DocumentBytes(Sample));
  chmod(Document.c_str(), 0444);
  TProgram& Program = Start({Document});
  // First the notice that the document is read-only, titled like the
  // window, then the document.
  ASSERT_TRUE(WaitUntil([&] {
    const auto Shown = Screen->Windows();
    return std::count_if(Shown.begin(), Shown.end(),
                         [](const TWindow& W) { return W.Title == MainTitle("ro.znt"); }) == 2;
  }));
  Answer(MainTitle("ro.znt"), 'o');
  const TWindow Main = WaitForFocus(MainTitle("ro.znt"), &Program);
  EXPECT_FALSE(FileExists(Document + ".lck"));
  ClickAt(Main, ArticleX, ArticleY);
  Screen->Type(" More.");

  // Ctrl+S cannot save it: it closes the document, which nothing changed,
  // so nothing is asked, on the way out either.
  Screen->Key("ctrl+s");
  WaitForFocus(ProgramTitle, &Program);
  ChooseMenu(Main, {"File", "Exit"});
  EXPECT_TRUE(Program.WaitForExit());
  EXPECT_EQ(ReadFile(Document), DocumentBytes(Sample));
}
