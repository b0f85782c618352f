// Export and import through the menus and the file dialogs, as a user does
// them with the mouse and the dialogs' name fields.

#include "e2e/E2ETest.h"

namespace {

const std::vector<TNodeText> Sample = {{0, "Notes", {"Some text."}},
                                       {1, "Child", {"Child text.", "", "Last line."}}};

bool Contains(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

} // namespace

using ImportExportJourney = TE2ETest;

TEST_F(ImportExportJourney, ATextFileImportedIntoTheTreeAndTheSubtreeExportedAsTextAndAsHtml) {
  WriteQuietSettings();
  const std::string Document = Path("notes.znt");
  WriteFile(Document, DocumentBytes(Sample));
  const TWindow Main = StartOn(Document);

  // A text file becomes the last child of the selected node, the root.
  WriteFile(Path("chapter.txt"), "First line\nSecond line\n");
  ChooseMenu(Main, {"File", "Import", "Into Tree", "Text File(s)"});
  OpenInDialog("Import text file(s) into the tree", "chapter.txt");
  WaitForFocus(MainTitle("notes.znt"));
  ChooseMenu(Main, {"File", "Save"});
  std::vector<TNodeText> Expected = Sample;
  Expected.push_back({1, "chapter.txt", {"First line", "Second line"}, 0, 0});
  EXPECT_TRUE(WaitForFileBytes(Document, DocumentBytes(Expected)));

  ChooseMenu(Main, {"File", "Export", "Subtree", "As Text File"});
  SaveInDialog("Export subtree as plain text file", "subtree.txt");
  EXPECT_TRUE(WaitForFileBytes(Path("subtree.txt"),
                               "\nNotes\n\nSome text.\n\n"
                               "\nChild\n\nChild text.\n\nLast line.\n\n"
                               "\nchapter.txt\n\nFirst line\nSecond line\n\n"));

  WaitForFocus(MainTitle("notes.znt"));
  ChooseMenu(Main, {"File", "Export", "Subtree", "As HTML File"});
  SaveInDialog("Export subtree as HTML file", "subtree.html");
  ASSERT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path("subtree.html")), "</html>"); }));
  const std::string Page = ReadFile(Path("subtree.html"));
  for (const char* Part :
       {"<title>Notes</title>", "<div class=\"lvnodecaption\">Notes</div>", "Some text.<br>",
        "<div class=\"lvnodecaption\">Child</div>", "Child text.<br>", "Last line.<br>",
        "<!-- depth=1 -->", "<div class=\"lvnodecaption\">chapter.txt</div>", "Second line<br>"})
    EXPECT_TRUE(Contains(Page, Part)) << Part << " missing in\n" << Page;
}

// A second instance holds b.znt. An export to its lock file, or to this
// instance's own, is refused with the lock's message and the dialog shows
// again: each lock stays the one its instance made, and goes when that
// instance ends, so both documents open again afterwards.
TEST_F(ImportExportJourney, AnExportNeverWritesOverALockFile) {
  WriteQuietSettings();
  const std::string Own = Path("a.znt"), Held = Path("b.znt");
  WriteFile(Own, DocumentBytes(Sample));
  WriteFile(Held, DocumentBytes({{0, "Other", {"Kept."}}}));
  const TWindow Main = StartOn(Own);
  TProgram& First = *Programs.back();
  const TWindow Second = StartOn(Held);
  TProgram& SecondProgram = *Programs.back();
  ASSERT_TRUE(FileExists(Held + ".lck"));
  const std::string HeldLock = ReadFile(Held + ".lck"), OwnLock = ReadFile(Own + ".lck");
  struct TCase {
    std::vector<std::string> Menu;
    std::string Dialog;
    std::string Target;
  };
  const TCase Cases[] = {
      {{"File", "Export", "Article", "As Text File"},
       "Export article as plain text file",
       "b.znt.lck"},
      {{"File", "Export", "Subtree", "As HTML File"}, "Export subtree as HTML file", "b.znt.lck"},
      {{"File", "Export", "Subtree", "As Lumivex File"},
       "Export subtree as Lumivex file",
       "b.znt.lck"},
      {{"File", "Export", "Article", "As HTML File"}, "Export article as HTML file", "a.znt.lck"},
  };
  Screen->Activate(Main);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Dialog + " to " + Case.Target);
    ChooseMenu(WaitForFocus(MainTitle("a.znt"), &First), Case.Menu);
    SaveInDialog(Case.Dialog, Case.Target);
    WaitForFocus("Error", &First);
    Answer("Error", 'o');
    WaitForFocus(Case.Dialog, &First);
    Screen->Key("Escape");
    EXPECT_TRUE(WaitForNoWindow(Case.Dialog));
  }
  EXPECT_EQ(ReadFile(Held + ".lck"), HeldLock);
  EXPECT_EQ(ReadFile(Own + ".lck"), OwnLock);

  Screen->Activate(Second);
  ChooseMenu(WaitForFocus(MainTitle("b.znt"), &SecondProgram), {"File", "Exit"});
  EXPECT_TRUE(SecondProgram.WaitForExit());
  EXPECT_FALSE(FileExists(Held + ".lck"));
  ChooseMenu(WaitForFocus(MainTitle("a.znt"), &First), {"File", "Exit"});
  EXPECT_TRUE(First.WaitForExit());
  EXPECT_FALSE(FileExists(Own + ".lck"));
}
