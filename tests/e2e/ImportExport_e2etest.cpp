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
