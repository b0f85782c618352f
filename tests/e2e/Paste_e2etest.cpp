// Pasting from a clipboard whose owner, another program, answers late: the
// keys typed while the answer is on its way act after the paste, in the
// order typed, whichever editor or command pastes (the name field of the
// Save As dialog too); a node deleted by those keys is deleted after its
// title was pasted, never before; a line of megabytes pasted is kept whole.
// What the mouse did meanwhile acts as done: a node dragged onto another
// moves, a menu item clicked runs. While the paste waits the busy cursor
// shows; Escape gives it up, and so does an owner that ends before it
// answers.

#include <functional>
#include <memory>

#include "e2e/E2ETest.h"
#include "support/SlowClipboardOwner.h"

namespace {

const std::vector<TNodeText> Sample = {{0, "Notes", {"Some text."}}, {1, "Child", {}}};

const std::vector<TNodeText> Tree = {
    {0, "Notes", {"Some text."}}, {1, "alpha", {}}, {1, "beta", {}}, {1, "gamma", {}}};

// The document with the root's article ended by Text.
std::vector<TNodeText> Pasted(const std::string& Text) {
  std::vector<TNodeText> Nodes = Tree;
  Nodes[0].Article = {"Some text." + Text};
  return Nodes;
}

// The centre of the highlighted row of the main window's tree, in the
// window's coordinates; none when no row, or more than one, is highlighted.
std::optional<int> HighlightedTreeRow(TScreen& Screen, const TWindow& Main) {
  constexpr int Left = 8, Right = 250, Highlight = 200;
  const TImage Shown = Screen.Capture(Main.Bounds);
  std::vector<bool> Rows(Shown.Height);
  for (int Y = 0; Y < Shown.Height; ++Y) {
    int Dark = 0;
    for (int X = Left; X < Right; ++X)
      Dark += Luminance(Shown.At(X, Y)) < Highlight;
    Rows[Y] = Dark > (Right - Left) * 6 / 10 && Dark < Right - Left;
  }
  TRuns Bands = Runs(Rows, 0);
  std::erase_if(Bands, [](const auto& Band) { return Band.second - Band.first < 8; });
  if (Bands.size() != 1) return std::nullopt;
  return (Bands[0].first + Bands[0].second) / 2;
}

} // namespace

class PasteJourney : public TE2ETest {
protected:
  TWindow Main;
};

TEST_F(PasteJourney, KeysTypedWhileTheClipboardAnswersActAfterThePaste) {
  struct TCase {
    const char* Name;
    std::function<void()> Prepare;
    std::function<void()> Paste;
    std::function<void()> TypeAhead;   // while the clipboard's owner has not answered
    std::function<void()> AfterAnswer; // then, before the document is saved
    std::vector<TNodeText> Expected;
  };
  const auto Keys = [this](std::vector<std::string> Chords) {
    return [this, Chords] {
      for (const std::string& Chord : Chords)
        Screen->Key(Chord);
    };
  };
  const auto Typed = [this](const std::string& Text) {
    return [this, Text] { Screen->Type(Text); };
  };
  auto With = [](std::function<void(std::vector<TNodeText>&)> Change) {
    std::vector<TNodeText> Nodes = Sample;
    Change(Nodes);
    return Nodes;
  };
  const TCase Cases[] = {
      {"Ctrl+V in the main editor, then letters", Keys({"F12", "ctrl+End"}), Keys({"ctrl+v"}),
       Typed("xyz"), nullptr, With([](auto& N) { N[0].Article = {"Some text.PASTEDxyz"}; })},
      {"Ctrl+V in the main editor, then the next node", Keys({"F12", "ctrl+End"}), Keys({"ctrl+v"}),
       Keys({"alt+Down"}), nullptr, With([](auto& N) { N[0].Article = {"Some text.PASTED"}; })},
      {"paste as hyperlink in the main editor, then letters", Keys({"F12", "ctrl+End"}),
       Keys({"shift+alt+h"}), Typed("xyz"), nullptr,
       With([](auto& N) { N[0].Article = {"Some text.[PASTED]xyz"}; })},
      {"Ctrl+V in an article window, then letters",
       [this] {
         Screen->Key("F11");
         Screen->Key("alt+Down");
         Screen->Key("shift+ctrl+w");
         WaitForFocus("Child", Programs.back().get());
       },
       Keys({"ctrl+v"}), Typed("xyz"), nullptr,
       With([](auto& N) { N[1].Article = {"PASTEDxyz"}; })},
      {"Ctrl+V in the title editor, then letters and Return", Keys({"F11", "F2", "End"}),
       Keys({"ctrl+v"}), Keys({"x", "y", "z", "Return"}), nullptr,
       With([](auto& N) { N[0].Title = "NotesPASTEDxyz"; })},
      {"the node title pasted from the menu, then the node deleted", Keys({"F11", "alt+Down"}),
       [this] {
         ChooseMenu(Main, {"Tree", "Paste", "Node title"});
       },
       Keys({"Delete"}), [this] { Answer("Confirmation", 'y'); },
       With([](auto& N) { N.pop_back(); })},
  };
  WriteQuietSettings();
  int Run = 0;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Document = Path("paste" + std::to_string(++Run) + ".znt");
    WriteFile(Document, DocumentBytes(Sample));
    Main = StartOn(Document);
    TProgram& Program = *Programs.back();
    TSlowClipboardOwner Owner("PASTED", Screen->Name());
    ASSERT_TRUE(Owner.Owns());
    Case.Prepare();

    Case.Paste();
    ASSERT_TRUE(WaitUntil([&] { return Owner.Waiting() > 0; })) << "the program asked for no text";
    Case.TypeAhead();
    Owner.Answer();
    if (Case.AfterAnswer) Case.AfterAnswer();
    Screen->Key("ctrl+s");
    WaitForFileBytes(Document, DocumentBytes(Case.Expected));
    EXPECT_TRUE(Program.Running());
    Program.Kill();
  }
}

// A line of megabytes is too long to edit: the article shows it cut, as it
// shows such an article loaded, and keeps it whole; the keys typed while it
// came act after it, the letter refused by the article shown cut.
TEST_F(PasteJourney, ALineOfMegabytesIsKeptWholeAndTheKeysTypedMeanwhileActAfterIt) {
  std::string Line;
  while (Line.size() < 4'000'000)
    Line += "lorem ipsum ";
  WriteQuietSettings();
  const std::string Document = Path("long.znt");
  WriteFile(Document, DocumentBytes(Sample));
  Main = StartOn(Document);
  TSlowClipboardOwner Owner(Line, Screen->Name());
  ASSERT_TRUE(Owner.Owns());
  Screen->Key("F12");
  Screen->Key("ctrl+End");
  Screen->Key("ctrl+v");
  ASSERT_TRUE(WaitUntil([&] { return Owner.Waiting() > 0; })) << "the program asked for no text";
  Screen->Type("x");
  Screen->Key("alt+Down");
  Screen->Type("y");
  Screen->Key("ctrl+s");
  Owner.Answer();
  std::vector<TNodeText> Expected = Sample;
  Expected[0].Article = {"Some text." + Line};
  Expected[1].Article = {"y"};
  EXPECT_TRUE(WaitForFileBytes(Document, DocumentBytes(Expected)))
      << "the document was not saved with the line pasted and the keys typed after it";
}

// The user acts while a paste into the root's article waits for the owner.
class PasteWaitJourney : public TE2ETest {
protected:
  // Starts the program on a document of Tree with the caret at the end of
  // the root's article.
  void StartOnTree() {
    WriteQuietSettings();
    Document = Path("tree.znt");
    WriteFile(Document, DocumentBytes(Tree));
    Main = StartOn(Document);
    Screen->Key("F12");
    Screen->Key("ctrl+End");
  }
  // The centre of the tree's root row and the rows' pitch, in the main
  // window's coordinates, seen from the rows selected; the caret is put back
  // at the end of the root's article.
  std::pair<int, int> TreeRows() {
    std::optional<int> Root, Alpha;
    EXPECT_TRUE(WaitUntil([&] { return (Root = HighlightedTreeRow(*Screen, Main)).has_value(); }));
    Screen->Key("alt+Down");
    EXPECT_TRUE(WaitUntil([&] {
      Alpha = HighlightedTreeRow(*Screen, Main);
      return Alpha && Root && *Alpha > *Root;
    }));
    Screen->Key("alt+Up");
    Screen->Key("F12");
    Screen->Key("ctrl+End");
    return {Root.value_or(0), Alpha.value_or(0) - Root.value_or(0)};
  }
  // Ctrl+V, and waits for the owner to be asked.
  void Paste(TSlowClipboardOwner& Owner) {
    ASSERT_TRUE(Owner.Owns());
    const int Asked = Owner.Waiting();
    Screen->Key("ctrl+v");
    ASSERT_TRUE(WaitUntil([&] { return Owner.Waiting() > Asked; }))
        << "the program asked for no text";
  }

  std::string Document;
  TWindow Main;
};

TEST_F(PasteWaitJourney, ANodeDraggedWhileThePasteWaitsIsMovedOnceItIsDone) {
  StartOnTree();
  const auto [Root, Pitch] = TreeRows();
  ASSERT_FALSE(HasFailure());

  TSlowClipboardOwner Owner("PASTED", Screen->Name());
  Paste(Owner);
  // alpha dragged onto gamma.
  const int X = Main.Bounds.X + 90;
  Screen->Drag(X, Main.Bounds.Y + Root + Pitch, X, Main.Bounds.Y + Root + 3 * Pitch);
  Owner.Answer();
  Screen->Key("ctrl+s");
  std::vector<TNodeText> Expected = Pasted("PASTED");
  Expected.push_back({2, "alpha", {}});
  Expected.erase(Expected.begin() + 1);
  WaitForFileBytes(Document, DocumentBytes(Expected));
}

TEST_F(PasteWaitJourney, AMenuItemClickedWhileThePasteWaitsRunsOnceItIsDone) {
  StartOnTree();
  // Where File and its item Save show, as the user knows them.
  const std::optional<TRect> File = MenuBarCaption(Main, "File");
  ASSERT_TRUE(File);
  const std::vector<TWindow> Before = OpenMenus();
  Screen->Click(File->CenterX(), File->CenterY());
  const std::optional<TWindow> Menu = WaitForNewMenu(Before);
  ASSERT_TRUE(Menu) << "the File menu did not open";
  const std::optional<TRect> Save = MenuItem(*Menu, "Main/File", "Save");
  ASSERT_TRUE(Save);
  Screen->Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return OpenMenus().size() == Before.size(); }));
  Screen->Key("ctrl+End");

  TSlowClipboardOwner Owner("PASTED", Screen->Name());
  Paste(Owner);
  Screen->Click(File->CenterX(), File->CenterY());
  Screen->Click(Save->X + Save->Width / 3, Save->CenterY());
  Owner.Answer();
  EXPECT_TRUE(WaitForFileBytes(Document, DocumentBytes(Pasted("PASTED"))))
      << "File, Save clicked during the paste did not save after it";
}

// The tree's pop-up menu opens with the time of the right click that opens
// it, which came before the click on its item.
TEST_F(PasteWaitJourney, AnItemOfAPopUpMenuClickedWhileThePasteWaitsRunsOnceItIsDone) {
  StartOnTree();
  const auto [Root, Pitch] = TreeRows();
  ASSERT_FALSE(HasFailure());
  // Where the pop-up menu of gamma's row shows its item Delete Node, as the
  // user knows it.
  const int X = Main.Bounds.X + 90, Y = Main.Bounds.Y + Root + 3 * Pitch;
  const std::vector<TWindow> Before = OpenMenus();
  Screen->Click(X, Y, 3);
  const std::optional<TWindow> Menu = WaitForNewMenu(Before);
  ASSERT_TRUE(Menu) << "the tree's pop-up menu did not open";
  Menus["Tree"] = {"Insert Node", "Delete Node", "Search Tree", "Edit Node Title",
                   "Copy",        "Paste",       "Move",        "Sort",
                   "Collapse",    "Expand",      "Import",      "Export"};
  const std::optional<TRect> Delete = MenuItem(*Menu, "Tree", "Delete Node");
  ASSERT_TRUE(Delete);
  Screen->Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return OpenMenus().size() == Before.size(); }));
  for (int Row = 3; Row > 0; --Row) // the root again
    Screen->Key("alt+Up");
  Screen->Key("F12");
  Screen->Key("ctrl+End");

  TSlowClipboardOwner Owner("PASTED", Screen->Name());
  Paste(Owner);
  Screen->Click(X, Y, 3);
  Screen->Click(Delete->X + Delete->Width / 3, Delete->CenterY());
  Owner.Answer();
  Answer("Confirmation", 'y');
  Screen->Key("ctrl+s");
  std::vector<TNodeText> Expected = Pasted("PASTED");
  Expected.pop_back();
  EXPECT_TRUE(WaitForFileBytes(Document, DocumentBytes(Expected)))
      << "Delete Node clicked during the paste did not delete gamma after it";
}

// The busy cursor's name differs between cursor themes: it shows as another
// cursor than the article's I-beam, which comes back when the wait ends.
TEST_F(PasteWaitJourney, ThePasteShowsTheBusyCursorAndEscapeGivesItUp) {
  StartOnTree();
  // The pointer comes to rest on the article: the I-beam shows.
  RestPointerOnArticle(Main);
  TCursorRecorder Cursors(Screen->Name());
  std::vector<std::string> Shown;
  const auto Showing = [&](bool IBeam) {
    return WaitUntil([&] {
      for (const std::string& Name : Cursors.Shown())
        Shown.push_back(Name);
      return !Shown.empty() && (Shown.back() == "xterm") == IBeam;
    });
  };
  TSlowClipboardOwner Owner("PASTED", Screen->Name());
  Paste(Owner);
  EXPECT_TRUE(Showing(false)) << "while the paste waited the screen showed:" << Listed(Shown);
  // It stays when the pointer moves over the tree and back onto the text.
  Screen->MoveMouse(Main.Bounds.X + 100, Main.Bounds.Y + Main.Bounds.Height / 2);
  RestPointerOnArticle(Main);
  EXPECT_TRUE(Showing(false)) << "the pointer moved, the screen showed:" << Listed(Shown);
  Screen->Key("Escape");
  EXPECT_TRUE(Showing(true)) << "after Escape the screen showed:" << Listed(Shown);

  // The keys typed while a paste waits act once Escape gave it up.
  Paste(Owner);
  Screen->Type("xyz");
  Screen->Key("Escape");
  Screen->Key("ctrl+s");
  WaitForFileBytes(Document, DocumentBytes(Pasted("xyz")));

  // The answers that come late are not pasted: the owner answers in order,
  // so once the next paste is done, they came before it.
  Owner.Answer();
  Owner.Answer();
  Paste(Owner);
  Owner.Answer();
  Screen->Key("ctrl+s");
  WaitForFileBytes(Document, DocumentBytes(Pasted("xyzPASTED")));
}

// The owner ends before it answers: the paste ends with nothing, what was
// typed behind it acts, and the next owner is asked after it. (That the
// paste does not wait as long as GTK would shows in the toolkit's tests: a
// journey has no clock to tell that wait from none.)
TEST_F(PasteWaitJourney, AnOwnerThatEndsBeforeItAnswersPastesNothingAndTheKeysTypedAct) {
  StartOnTree();
  auto Owner = std::make_unique<TSlowClipboardOwner>("PASTED", Screen->Name());
  Paste(*Owner);
  Screen->Type("xyz");
  Owner->Die();
  Screen->Key("ctrl+s");
  EXPECT_TRUE(WaitForFileBytes(Document, DocumentBytes(Pasted("xyz"))));
  Owner = std::make_unique<TSlowClipboardOwner>("NEXT", Screen->Name());
  Paste(*Owner);
  Owner->Answer();
  Screen->Key("ctrl+s");
  EXPECT_TRUE(WaitForFileBytes(Document, DocumentBytes(Pasted("xyzNEXT"))));
}

TEST_F(PasteWaitJourney, TheNameFieldOfTheSaveAsDialogPastesBeforeTheKeysTypedAfter) {
  StartOnTree();
  TProgram& Program = *Programs.back();
  ChooseMenu(Main, {"File", "Save as"});
  WaitForFocus("Save as Lumivex file", &Program);
  Screen->Key("ctrl+a"); // the whole suggested name
  TSlowClipboardOwner Owner("PASTED", Screen->Name());
  Paste(Owner);
  Screen->Type("abc");
  Screen->Key("Return");
  Owner.Answer();
  WaitForFocus(MainTitle("PASTEDabc.znt"), &Program);
  EXPECT_TRUE(FileExists(Path("PASTEDabc.znt")));
  EXPECT_FALSE(FileExists(Path("abc.znt")));
}
