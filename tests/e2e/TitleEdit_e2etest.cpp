// A title being typed into the tree's editor stays the user's until Escape
// drops it: the close button, the window manager's Alt+F4 and a turn to
// another program's window take it, as a click elsewhere does, and a close
// then saves it or asks for it. A command started while it is typed, from
// the tool bar or a menu (which a window manager may open without taking
// the keyboard from the editor), works on the typed title. The box of a
// node too deep for the tree keeps its text while another window has the
// focus.

#include "e2e/E2ETest.h"

namespace {

const std::vector<TNodeText> Sample = {{0, "Notes", {"Some text."}}, {1, "Child", {}}};
const std::vector<TNodeText> Renamed = {{0, "Renamed", {"Some text."}}, {1, "Child", {}}};

// The quit question's "Save changes and quit" button (client coordinates).
constexpr int QuestionButtonX = 158, SaveAndQuitY = 76;
// The middle of the tool bar's Save and Insert Child buttons (client
// coordinates of the main window).
constexpr int ToolButtonY = 40, SaveButtonX = 57, InsertChildButtonX = 241;

const std::string SaveOnShutdown = "[lumivex\\shutdown]\nsavefile=1\nasksavefile=0\n\n";
const std::string AskOnShutdown = "[lumivex\\shutdown]\nsavefile=0\nasksavefile=1\n\n";

const std::string BoxTitle = "Edit Node Title";

} // namespace

class TitleEditJourney : public TE2ETest {
protected:
  // Starts the program on a fresh title.znt holding Nodes, with the shutdown
  // options Shutdown; its main window, which has the focus.
  TWindow StartOnSample(const std::vector<TNodeText>& Nodes, const std::string& Shutdown = "") {
    WriteQuietSettings(Shutdown);
    Document = Path("title.znt");
    WriteFile(Document, DocumentBytes(Nodes));
    return StartOn(Document);
  }

  // The same, with another program's window shown once the program's is
  // (a window manager may give it the focus: the main window gets it back).
  TWindow StartBesideAnotherWindow(const std::vector<TNodeText>& Nodes) {
    const TWindow Main = StartOnSample(Nodes);
    Other = Screen->ShowOtherWindow("Another program");
    Screen->Activate(Main);
    WaitForFocus(MainTitle("title.znt"), Programs.back().get());
    return Main;
  }

  // F2 on the selected node of the tree, and Title typed into its editor.
  void TypeTitle(const std::string& Title) {
    Screen->Key("F11");
    Screen->Key("F2");
    Screen->Type(Title);
  }

  // The user turns to the other window in the middle of typing, then back
  // to Main; Back (a title of the program's) has the focus again.
  void TurnAwayAndBack(const TWindow& Main, const std::string& Back) {
    Screen->Activate(Other);
    EXPECT_TRUE(WaitUntil([&] { return Screen->FocusedWindow() == Other.Id; }))
        << "the other window did not get the focus";
    Screen->Activate(Main);
    WaitForFocus(Back, Programs.back().get());
  }

  std::string Document;
  TWindow Other;
};

// The window closed while a title is being edited, by its close button or
// by the window manager's Alt+F4 (whose grab of the key takes the focus from
// the editor first): the title is taken, saved at once when saving at
// shutdown is on, and the quit question asks for it when asking is on.
TEST_F(TitleEditJourney, TheCloseButtonAndAltF4KeepATitleBeingEdited) {
  struct TWay {
    const char* Name;
    bool NeedsWindowManager;
    std::function<void(const TWindow& Main)> Close;
  };
  const TWay Ways[] = {
      {"the close button", false, [&](const TWindow& Main) { Screen->Close(Main); }},
      {"Alt+F4", true, [&](const TWindow&) { Screen->Key("alt+F4"); }}};
  struct TShutdown {
    const char* Name;
    const std::string& Settings;
    bool Asks;
  };
  const TShutdown Shutdowns[] = {{"saving on", SaveOnShutdown, false},
                                 {"asking", AskOnShutdown, true}};
  for (const TWay& Way : Ways)
    for (const TShutdown& Shutdown : Shutdowns) {
      if (Way.NeedsWindowManager && !Screen->HasWindowManager()) continue;
      SCOPED_TRACE(std::string(Way.Name) + ", " + Shutdown.Name);
      const TWindow Main = StartOnSample(Sample, Shutdown.Settings);
      TProgram& Program = *Programs.back();
      TypeTitle("Renamed");

      Way.Close(Main);
      if (Shutdown.Asks) {
        ASSERT_TRUE(WaitUntil([&] {
          return Screen->FindWindow("Confirmation", Program.Pid()) || !Program.Running();
        }));
        ASSERT_TRUE(Program.Running()) << "the program quit without asking";
        ClickAt(WaitForFocus("Confirmation", &Program), QuestionButtonX, SaveAndQuitY);
      }
      ASSERT_TRUE(Program.WaitForExit());
      EXPECT_EQ(ReadFile(Document), DocumentBytes(Renamed));
      EXPECT_FALSE(FileExists(Document + ".lck"));
    }
}

// Another program's window taking the focus in the middle of typing: the
// title typed so far is taken. Escape still drops what was typed, as the
// next title typed shows.
TEST_F(TitleEditJourney, AnotherWindowTakingTheFocusKeepsATitleBeingEditedAndEscapeDropsIt) {
  const TWindow Main = StartBesideAnotherWindow(Sample);
  TypeTitle("Renamed");
  TurnAwayAndBack(Main, MainTitle("title.znt"));
  SaveAndCompare(Document, Renamed, "the title typed before the other window took the focus");

  TypeTitle("Dropped");
  Screen->Key("Escape");
  Screen->Key("alt+Down");
  TypeTitle("Kid");
  Screen->Key("Return");
  SaveAndCompare(Document, {Renamed[0], {1, "Kid", {}}}, "after Escape and the child's title");
}

// The tool bar's buttons leave the keyboard in the editor, yet a title
// being typed is taken before their command runs: Save writes it, and
// Insert Child inserts below the renamed node.
TEST_F(TitleEditJourney, TheToolBarsCommandsWorkOnATitleBeingTyped) {
  const TWindow Main = StartOnSample(Sample);
  TypeTitle("Renamed");
  ClickAt(Main, SaveButtonX, ToolButtonY);
  EXPECT_TRUE(WaitForFileBytes(Document, DocumentBytes(Renamed)))
      << "the tool bar's Save did not write the typed title";

  TypeTitle("Parent");
  ClickAt(Main, InsertChildButtonX, ToolButtonY);
  Screen->Type("Kid");
  Screen->Key("Return");
  // The new node's article was never typed: its encoding is unknown.
  SaveAndCompare(Document, {{0, "Parent", {"Some text."}}, {1, "Child", {}}, {1, "Kid", {}, 1, 0}},
                 "the child inserted below the parent typed");
}

// A menu command chosen with the mouse works on the title being typed,
// whether the menu took the keyboard from the editor or not.
TEST_F(TitleEditJourney, AMenuCommandChosenWithTheMouseWorksOnATitleBeingTyped) {
  const TWindow Main = StartOnSample({Sample[0], Sample[1], {1, "Another", {}}});
  Screen->Key("alt+Down");
  TypeTitle("Zebra");
  ChooseMenu(Main, {"Tree", "Move", "Down"});
  SaveAndCompare(Document, {Sample[0], {1, "Another", {}}, {1, "Zebra", {}}},
                 "the typed title moved down");
}

// A node below the levels the tree shows has its title typed into a box:
// the text stays there while another window has the focus, and Return
// takes it.
TEST_F(TitleEditJourney, TheBoxOfADeepNodeKeepsItsTextWhileAnotherWindowHasTheFocus) {
  std::vector<TNodeText> Chain = Sample;
  for (int Level = 2; Level <= 256; ++Level)
    Chain.push_back({Level, std::to_string(Level), {}});
  const TWindow Main = StartBesideAnotherWindow(Chain);
  // Down the chain to its deepest node, waiting while the program is busy.
  Screen->HoldInput(Programs.back()->Pid());
  for (size_t Level = 1; Level < Chain.size(); ++Level)
    Screen->Key("alt+Right");
  Screen->ReleaseInput();
  Screen->Key("F2");
  WaitForFocus(BoxTitle, Programs.back().get());
  Screen->Type("Renamed");

  // The main window, which the box blocks, hands the focus back to the box.
  TurnAwayAndBack(Main, BoxTitle);
  Screen->Key("Return");
  WaitForFocus(MainTitle("title.znt"), Programs.back().get());
  Chain.back().Title = "Renamed";
  SaveAndCompare(Document, Chain, "the title typed into the box");
}
