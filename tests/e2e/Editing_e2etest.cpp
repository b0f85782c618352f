// Editing a document with the keyboard only: inserting, naming, writing,
// renaming, moving, deleting and sorting nodes, each step saved with Ctrl+S
// and the file's bytes compared with the document expected.

#include "e2e/E2ETest.h"

using EditingJourney = TE2ETest;

TEST_F(EditingJourney, KeyboardOnlyEditingSavesTheExpectedDocument) {
  WriteQuietSettings();
  const std::string Document = Path("notes.znt");
  std::vector<TNodeText> Expected = {
      {0, "Notes", {"Root text."}}, {1, "Beta", {"b"}}, {1, "Alpha", {"a"}}};
  WriteFile(Document, DocumentBytes(Expected));
  StartOn(Document);

  // A new child of the root, named with letters beyond ASCII, with an article.
  Screen->Key("F11");
  Screen->Key("Insert");
  Screen->Type("Grüße Ωmega");
  Screen->Key("Return");
  Screen->Key("F12");
  Screen->Type("Zeile één\nsecond line");
  Expected.push_back({1, "Grüße Ωmega", {"Zeile één", "second line"}});
  SaveAndCompare(Document, Expected, "insert");

  Screen->Key("F11");
  Screen->Key("F2");
  Screen->Key("ctrl+a");
  Screen->Type("Gamma");
  Screen->Key("Return");
  Expected[3].Title = "Gamma";
  SaveAndCompare(Document, Expected, "rename");

  Screen->Key("shift+Up"); // before Alpha
  std::swap(Expected[2], Expected[3]);
  SaveAndCompare(Document, Expected, "move up");
  Screen->Key("shift+Right"); // into Beta, the sibling before it
  Expected[2].Level = 2;
  SaveAndCompare(Document, Expected, "move right");
  Screen->Key("shift+Left"); // out again, after Beta
  Expected[2].Level = 1;
  SaveAndCompare(Document, Expected, "move left");
  Screen->Key("shift+Down"); // after Alpha
  std::swap(Expected[2], Expected[3]);
  SaveAndCompare(Document, Expected, "move down");

  // Deleting asks first; No keeps the node, Yes removes it.
  Screen->Key("Delete");
  Answer("Confirmation", 'n');
  Screen->Key("Delete");
  Answer("Confirmation", 'y');
  WaitForFocus(MainTitle("notes.znt"));
  Expected.pop_back();
  SaveAndCompare(Document, Expected, "delete");

  // The root's children sorted by title.
  Screen->Key("alt+Left");
  Screen->Key("shift+ctrl+s");
  std::swap(Expected[1], Expected[2]);
  SaveAndCompare(Document, Expected, "sort");
}

// Keys typed faster than the program answers: a new node named, its article
// written, another named from the menu's command key, all queued while the
// program is busy; each key acts where the keys before it put the focus.
TEST_F(EditingJourney, KeysTypedAheadNameAndWriteNodesInOrder) {
  WriteQuietSettings();
  const std::string Document = Path("notes.znt");
  std::vector<TNodeText> Expected = {{0, "Notes", {"Root text."}}, {1, "Alpha", {"a"}}};
  WriteFile(Document, DocumentBytes(Expected));
  StartOn(Document);
  TProgram& Program = *Programs.back();

  Screen->HoldInput(Program.Pid());
  Screen->Key("F11");
  Screen->Key("Insert");
  Screen->Type("Beta");
  Screen->Key("Return");
  Screen->Key("F12");
  Screen->Type("text of beta");
  Screen->Key("F11");
  Screen->Key("F2");
  Screen->Key("ctrl+a");
  Screen->Type("Gamma");
  Screen->Key("Return");
  Screen->Key("ctrl+s");
  Screen->ReleaseInput();
  Expected.push_back({1, "Gamma", {"text of beta"}});
  WaitForFileBytes(Document, DocumentBytes(Expected));
}
