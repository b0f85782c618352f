// What a user types as a file name is the name the program works with:
// typed into an open dialog that shows a name already, it replaces that
// name; typed without ".znt", it is completed before anything is asked or
// checked about it; a document that an instance holds is never written over,
// by a save or an export. Every name that opens writable also saves. A
// settings file that is not a regular file does not keep the program from
// starting. (The journeys belong to the suites of their subjects, so those
// that meet dialogs run once more under openbox with them.)

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <dirent.h>

#include "e2e/E2ETest.h"

namespace {

const std::vector<TNodeText> Sample = {{0, "Notes", {"Some text."}}};

// A point well inside the article editor, below its text.
constexpr int ArticleX = 600, ArticleY = 400;

std::string LockFileOf(const std::string& Document) {
  return Document + ".lck";
}

// Whether the top of the dialog (its location field) shows selected text:
// a run of the selection's blue across a row.
bool ShowsSelectedText(TScreen& Screen, const TWindow& Dialog) {
  const TImage Top = Screen.Capture({Dialog.Bounds.X, Dialog.Bounds.Y, Dialog.Bounds.Width, 150});
  for (int Y = 0; Y < Top.Height; ++Y) {
    int Run = 0;
    for (int X = 0; X < Top.Width; ++X) {
      const uint32_t P = Top.At(X, Y);
      const int R = (P >> 16) & 0xFF, G = (P >> 8) & 0xFF, B = P & 0xFF;
      Run = B >= R + 40 && B >= G + 10 ? Run + 1 : 0;
      if (Run >= 20) return true;
    }
  }
  return false;
}

// The temporary files of saves in Folder (their names carry the tag).
std::vector<std::string> TemporaryFiles(const std::string& Folder) {
  std::vector<std::string> Names;
  if (DIR* D = opendir(Folder.c_str())) {
    while (const dirent* E = readdir(D))
      if (std::string(E->d_name).find(".lvsave-") != std::string::npos) Names.push_back(E->d_name);
    closedir(D);
  }
  return Names;
}

} // namespace

using DocumentJourney = TE2ETest;

// Once GTK remembers that the user types locations (its file chooser
// settings say so after the first typed path), the open dialog shows its
// location field from the start, holding the name of the first file listed.
// What the user types replaces that name.
TEST_F(DocumentJourney, ANameTypedIntoTheOpenDialogIsTheNameOpened) {
  WriteQuietSettings();
  g_mkdir_with_parents(Path(".config/gtk-2.0").c_str(), 0755);
  WriteFile(Path(".config/gtk-2.0/gtkfilechooser.ini"),
            "[Filechooser Settings]\nLocationMode=filename-entry\nShowHidden=false\n");
  WriteFile(Path("doc.znt"), DocumentBytes(Sample));
  WriteFile(Path("ro.znt"), DocumentBytes({{0, "Other", {"Other text."}}}));
  const TWindow Main = StartOn(Path("doc.znt"));
  TProgram& Program = *Programs.back();

  Screen->Key("ctrl+o");
  const TWindow Dialog = WaitForFocus("Open Lumivex file", &Program);
  // The folder is listed and the first file's name is in the field.
  EXPECT_TRUE(WaitUntil([&] { return ShowsSelectedText(*Screen, Dialog); }))
      << "the name in the location field is not selected";
  Screen->Type("ro.znt");
  Screen->Key("Return");
  WaitForFocus(MainTitle("ro.znt"), &Program);
  EXPECT_TRUE(FileExists(LockFileOf(Path("ro.znt"))));
  ChooseMenu(Main, {"File", "Exit"});
  EXPECT_TRUE(Program.WaitForExit());
}

// New, Save As and Backup add ".znt" to a name typed without it, and then
// ask about the file they would write, or refuse it when another instance
// holds it. The exports refuse a document that an instance holds, another's
// or this instance's own. The dialog comes back each time, and nothing is
// written. An export onto another existing file asks once.
TEST_F(DocumentJourney, TypedNamesAreCompletedAndCheckedBeforeAnythingIsWritten) {
  WriteQuietSettings();
  Menus["Main/File/New"] = {"Database", "Lumivex Instance"};
  const std::string Diary = DocumentBytes({{0, "Diary", {"Dear diary."}}});
  const std::string Notes = DocumentBytes({{0, "Notes", {"Kept notes."}}});
  const std::string Held = DocumentBytes({{0, "Held", {"Held elsewhere."}}});
  WriteFile(Path("diary.znt"), Diary);
  WriteFile(Path("notes.znt"), Notes);
  WriteFile(Path("c.znt"), Held);
  WriteFile(Path("doc.znt"), DocumentBytes(Sample));
  WriteFile(Path("old.txt"), "old text\n");
  const TWindow Other = StartOn(Path("c.znt"));
  TProgram& Holder = *Programs.back();
  const TWindow Main = StartOn(Path("doc.znt"));
  TProgram& Program = *Programs.back();

  struct TCase {
    std::vector<std::string> Menu;
    std::string Dialog;
    std::string Typed;
    std::string Box; // the box that comes
    char Letter;     // and its answer
  };
  const TCase Cases[] = {
      {{"File", "New", "Database"}, "Save new Lumivex file as", "diary", "Confirmation", 'n'},
      {{"File", "Save as"}, "Save as Lumivex file", "notes", "Confirmation", 'n'},
      {{"File", "Backup to"}, "Backup current file to...", "c", "Error", 'o'},
      {{"File", "Export", "Subtree", "As Lumivex File"},
       "Export subtree as Lumivex file",
       "c.znt",
       "Error",
       'o'},
      {{"File", "Export", "Article", "As Text File"},
       "Export article as plain text file",
       "doc.znt",
       "Error",
       'o'},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Dialog);
    ChooseMenu(WaitForFocus(MainTitle("doc.znt"), &Program), Case.Menu);
    SaveInDialog(Case.Dialog, Case.Typed);
    Answer(Case.Box, Case.Letter);
    WaitForFocus(Case.Dialog, &Program);
    Screen->Key("Escape");
  }
  EXPECT_EQ(ReadFile(Path("diary.znt")), Diary);
  EXPECT_EQ(ReadFile(Path("notes.znt")), Notes);
  EXPECT_EQ(ReadFile(Path("c.znt")), Held);
  EXPECT_EQ(ReadFile(Path("doc.znt")), DocumentBytes(Sample));
  EXPECT_FALSE(FileExists(Path("diary")));

  ChooseMenu(WaitForFocus(MainTitle("doc.znt"), &Program),
             {"File", "Export", "Article", "As Text File"});
  SaveInDialog("Export article as plain text file", "old.txt");
  Answer("Confirmation", 'y');
  WaitForFocus(MainTitle("doc.znt"), &Program);
  EXPECT_TRUE(WaitForFileBytes(Path("old.txt"), "Some text.\n"));
  EXPECT_FALSE(Screen->FindWindow("Confirmation").has_value());

  ChooseMenu(Main, {"File", "Exit"});
  EXPECT_TRUE(Program.WaitForExit());
  ChooseMenu(Other, {"File", "Exit"});
  EXPECT_TRUE(Holder.WaitForExit());
}

// On a machine too busy to take each key before the next, the answer to the
// overwrite question, Escape for the file dialog that comes back and Ctrl+O
// for the main window are all typed while the question shows: the answer acts
// on the question, Escape on the dialog, which closes, and Ctrl+O on the main
// window, which opens the open dialog. Nothing is written.
TEST_F(DocumentJourney, KeysTypedBeforeTheQuestionClosesActWhereTheInputGoesInTurn) {
  WriteQuietSettings();
  Menus["Main/File/New"] = {"Database", "Lumivex Instance"};
  const std::string Diary = DocumentBytes({{0, "Diary", {"Dear diary."}}});
  WriteFile(Path("diary.znt"), Diary);
  WriteFile(Path("doc.znt"), DocumentBytes(Sample));
  const TWindow Main = StartOn(Path("doc.znt"));
  TProgram& Program = *Programs.back();
  const std::string Dialog = "Save new Lumivex file as", Opened = "Open Lumivex file";

  ChooseMenu(Main, {"File", "New", "Database"});
  SaveInDialog(Dialog, "diary");
  WaitForFocus("Confirmation", &Program);
  Screen->HoldInput(Program.Pid());
  Screen->Key("alt+n");
  Screen->Key("Escape");
  Screen->Key("ctrl+o");
  Screen->ReleaseInput();
  // The dialog that comes back may have the focus for a moment before it
  // takes its Escape; once it has settled (as WaitForFocus leaves it), it is
  // gone unless the keys were lost.
  TWindow Focused = WaitForFocus({Opened, Dialog}, &Program);
  if (Focused.Title == Dialog && !Screen->FindWindow(Dialog, Program.Pid()))
    Focused = WaitForFocus({Opened, Dialog}, &Program);
  ASSERT_EQ(Focused.Title, Opened)
      << "the file dialog that came back stayed open: Escape and Ctrl+O were lost";
  Screen->Key("Escape");
  ChooseMenu(WaitForFocus(MainTitle("doc.znt"), &Program), {"File", "Exit"});
  EXPECT_TRUE(Program.WaitForExit());
  EXPECT_EQ(ReadFile(Path("diary.znt")), Diary);
}

using StartupJourney = TE2ETest;

// A pipe made where the settings file belongs would keep the program waiting
// for a writer before any window shows. It starts with the default settings,
// says so on standard error, and leaves the pipe as it is.
TEST_F(StartupJourney, ASettingsFileThatIsAPipeGivesTheDefaultsAndStaysAsItIs) {
  g_mkdir_with_parents(Path(".dravolen/LumivexVelm").c_str(), 0755);
  ASSERT_EQ(mkfifo(SettingsFile().c_str(), 0600), 0);
  WriteFile(Path("doc.znt"), DocumentBytes(Sample));
  const TWindow Main = StartOn(Path("doc.znt"));
  TProgram& Program = *Programs.back();
  EXPECT_NE(ErrorOutput().find(SettingsFile() + " is not a regular file: the settings are not "
                                                "read, the defaults are used."),
            std::string::npos)
      << ErrorOutput();
  ChooseMenu(Main, {"File", "Exit"});
  EXPECT_TRUE(Program.WaitForExit());
  struct stat Info;
  EXPECT_TRUE(stat(SettingsFile().c_str(), &Info) == 0 && S_ISFIFO(Info.st_mode));
}

using LongNameJourney = TE2ETest;

// A document whose name leaves room for its lock file (".lck") within the
// longest file name the file system takes opens writable, saves with Ctrl+S
// and is saved when the system ends the program; a longer name is refused
// at opening, as its lock cannot be made. The temporary file's name is kept
// short enough, and no temporary file is left behind.
TEST_F(LongNameJourney, EveryNameThatOpensWritableAlsoSaves) {
  WriteQuietSettings("[lumivex\\shutdown]\nsavefile=1\nasksavefile=0\n\n");
  const long Longest = pathconf(Home().c_str(), _PC_NAME_MAX);
  ASSERT_GE(Longest, 32);
  // The longest name a temporary file could carry whole, the first one
  // longer, the longest that opens writable, and two that cannot.
  for (const long Length : {Longest - 15, Longest - 14, Longest - 4, Longest - 3, Longest}) {
    SCOPED_TRACE(Length);
    // Two-byte characters: the caption shows such a name whole, and a
    // temporary name cut short must not end inside one.
    std::string Name = Length % 2 ? "n" : "";
    while (static_cast<long>(Name.size()) + 4 < Length)
      Name += "\xC3\xA9"; // é
    Name += ".znt";
    const std::string Document = Path(Name);
    WriteFile(Document, DocumentBytes(Sample));
    if (Length + 4 > Longest) {
      TProgram& Program = Start({Document});
      Answer("Error", 'o');
      ChooseMenu(WaitForFocus(ProgramTitle, &Program), {"File", "Exit"});
      EXPECT_TRUE(Program.WaitForExit());
      EXPECT_EQ(ReadFile(Document), DocumentBytes(Sample));
      continue;
    }
    const TWindow Main = StartOn(Document);
    TProgram& Program = *Programs.back();
    ClickAt(Main, ArticleX, ArticleY);
    Screen->Type(" More.");
    Screen->Key("ctrl+s");
    EXPECT_TRUE(WaitForFileBytes(Document, DocumentBytes({{0, "Notes", {"Some text. More."}}})));
    Screen->Type(" Again.");
    Screen->Settle();
    kill(Program.Pid(), SIGTERM);
    ASSERT_TRUE(Program.WaitForExit());
    EXPECT_EQ(ReadFile(Document), DocumentBytes({{0, "Notes", {"Some text. More. Again."}}}));
    EXPECT_FALSE(FileExists(LockFileOf(Document)));
    EXPECT_EQ(TemporaryFiles(Home()), std::vector<std::string>());
  }
  EXPECT_EQ(ErrorOutput().find("File not open"), std::string::npos) << ErrorOutput();
}
