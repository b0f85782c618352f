// Documents as files, worked by instances of the program side by side: the
// lock goes with the document to the name it is saved as, a file name with
// line breaks never reaches the settings, what is not a regular file is
// refused before any lock is made for it, and a file another instance opens
// while the overwrite question is open is not written.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "e2e/E2ETest.h"

namespace {

// The quit question's "Quit without saving changes" button (client coordinates).
constexpr int QuestionButtonX = 158, QuitWithoutSavingY = 116;
// A point well inside the article editor, below its text.
constexpr int ArticleX = 600, ArticleY = 400;

const std::vector<TNodeText> Sample = {{0, "Notes", {"Some text."}}};

std::string LockFileOf(const std::string& Document) {
  return Document + ".lck";
}

} // namespace

using DocumentJourney = TE2ETest;

// Instance A makes a new document and a second instance opens the file A
// saved it as: without a lock on it both would write it, and the one that
// saves first loses its work. The second instance is refused, and the file
// A leaves with Save As is free for others at once.
TEST_F(DocumentJourney, TheLockGoesWithTheDocumentThroughNewAndSaveAs) {
  WriteQuietSettings();
  Menus["Main/File/New"] = {"Database", "Lumivex Instance"};
  const std::string New = Path("new.znt"), Moved = Path("moved.znt");
  TProgram& A = Start();
  ChooseMenu(WaitForFocus(ProgramTitle, &A), {"File", "New", "Database"});
  SaveInDialog("Save new Lumivex file as", "new.znt");
  const TWindow MainA = WaitForFocus(MainTitle("new.znt"), &A);
  EXPECT_TRUE(FileExists(LockFileOf(New)));

  TProgram& B = Start({New});
  WaitForFocus("Error", &B);
  Answer("Error", 'o');
  ChooseMenu(WaitForFocus(ProgramTitle, &B), {"File", "Exit"});
  EXPECT_TRUE(B.WaitForExit());

  ClickAt(MainA, ArticleX, ArticleY);
  Screen->Type("Written by A.");
  ChooseMenu(MainA, {"File", "Save as"});
  SaveInDialog("Save as Lumivex file", "moved.znt");
  WaitForFocus(MainTitle("moved.znt"), &A);
  EXPECT_TRUE(FileExists(LockFileOf(Moved)));
  EXPECT_FALSE(FileExists(LockFileOf(New)));

  // The file A left opens writable in another instance; the one A holds does not.
  const TWindow C = StartOn(New);
  EXPECT_TRUE(FileExists(LockFileOf(New)));
  ChooseMenu(C, {"File", "Exit"});
  EXPECT_TRUE(Programs.back()->WaitForExit());
  EXPECT_FALSE(FileExists(LockFileOf(New)));
  TProgram& D = Start({Moved});
  WaitForFocus("Error", &D);
  Answer("Error", 'o');
  ChooseMenu(WaitForFocus(ProgramTitle, &D), {"File", "Exit"});
  EXPECT_TRUE(D.WaitForExit());

  ChooseMenu(WaitForFocus(MainTitle("moved.znt"), &A), {"File", "Exit"});
  EXPECT_TRUE(A.WaitForExit());
  EXPECT_FALSE(FileExists(LockFileOf(Moved)));
  EXPECT_NE(ReadFile(Moved).find("Written by A."), std::string::npos);
}

// The hostile name of a document: were it written into the settings as it
// stands, its lines would turn the question on exit into a silent save and
// add a relative recent file. The document opens, but is not remembered; the
// next start reads the settings as they were.
TEST_F(DocumentJourney, ANameWithLineBreaksIsOpenedButNeverReachesTheSettings) {
  WriteQuietSettings();
  const std::string Hostile =
      "evil\n[lumivex\\shutdown]\nsavefile=1\nasksavefile=0\n[recentfiles]\nz.znt";
  WriteFile(Path(Hostile), DocumentBytes(Sample));
  TProgram& First = Start({Path(Hostile)});
  // The caption shows the line breaks escaped.
  const std::string Shown =
      "evil<U+000A>[lumivex\\shutdown]<U+000A>savefile=1<U+000A>asksavefile=0<U+000A>"
      "[recentfiles]<U+000A>z.znt";
  ChooseMenu(WaitForFocus(MainTitle(Shown), &First), {"File", "Exit"});
  ASSERT_TRUE(First.WaitForExit());
  EXPECT_EQ(ReadFile(SettingsFile()), "[lumivex]\nlastopenedfile=\nbackupdir=\nshowtrayicon=0\n\n"
                                      "[lumivex\\startup]\nloadfile=0\naskloadfile=0\n"
                                      "showstartupscreen=0\nshowwarningscreen=0\n\n"
                                      "[lumivex\\shutdown]\nsavefile=0\nasksavefile=1\n\n"
                                      "[lumivex\\losefocus]\nsavefile=1\n\n"
                                      "[recentfiles]\n\n");

  // Read again by the next start: quitting with changes still asks.
  const std::string Plain = Path("plain.znt");
  WriteFile(Plain, DocumentBytes(Sample));
  const TWindow Main = StartOn(Plain);
  TProgram& Second = *Programs.back();
  ClickAt(Main, ArticleX, ArticleY);
  Screen->Type(" More.");
  ChooseMenu(Main, {"File", "Exit"});
  ClickAt(WaitForFocus("Confirmation", &Second), QuestionButtonX, QuitWithoutSavingY);
  ASSERT_TRUE(Second.WaitForExit());
  EXPECT_EQ(ReadFile(Plain), DocumentBytes(Sample));
  const std::string Settings = ReadFile(SettingsFile());
  EXPECT_NE(Settings.find("\nlastopenedfile=" + Plain + "\n"), std::string::npos) << Settings;
  EXPECT_NE(Settings.find("\n[recentfiles]\n" + Plain + "\n\n"), std::string::npos) << Settings;
}

// Started on a pipe, or on a link to a device (the issue's /dev/zero), the
// program says so in its error box and makes no lock file beside either.
TEST_F(DocumentJourney, WhatIsNotARegularFileIsRefusedBeforeAnyLock) {
  WriteQuietSettings();
  const std::string Pipe = Path("pipe.znt"), Link = Path("zero.znt");
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
  // A device of the test's own where the system allows one: a lock beside it
  // is seen without touching /dev.
  std::string Device = Path("zero");
  if (mknod(Device.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) Device = "/dev/zero";
  ASSERT_EQ(symlink(Device.c_str(), Link.c_str()), 0);
  for (const std::string& Document : {Pipe, Link}) {
    SCOPED_TRACE(Document);
    TProgram& Program = Start({Document});
    WaitForFocus("Error", &Program);
    EXPECT_FALSE(FileExists(LockFileOf(Document)));
    EXPECT_FALSE(FileExists(LockFileOf(Device)));
    Answer("Error", 'o');
    ChooseMenu(WaitForFocus(ProgramTitle, &Program), {"File", "Exit"});
    EXPECT_TRUE(Program.WaitForExit());
  }
}

// The question before an existing file is replaced may stay open any length
// of time. A second instance that opens the file meanwhile holds it when Yes
// comes: the write is refused with the lock's message, the dialog shows
// again, and the file stays as the second instance has it. New refuses it
// before it closes the open document, which stays open.
TEST_F(DocumentJourney, AFileOpenedElsewhereWhileTheOverwriteQuestionIsOpenIsNotWritten) {
  WriteQuietSettings();
  Menus["Main/File/New"] = {"Database", "Lumivex Instance"};
  const std::string Document = Path("notes.znt"), Other = Path("other.znt");
  const std::string OtherBytes = DocumentBytes({{0, "Other", {"Kept."}}});
  WriteFile(Document, DocumentBytes(Sample));
  const TWindow Main = StartOn(Document);
  TProgram& First = *Programs.back();
  struct TCase {
    std::vector<std::string> Menu;
    std::string Dialog;
  };
  const TCase Cases[] = {
      {{"File", "Export", "Article", "As Text File"}, "Export article as plain text file"},
      {{"File", "Export", "Subtree", "As Lumivex File"}, "Export subtree as Lumivex file"},
      {{"File", "New", "Database"}, "Save new Lumivex file as"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Dialog);
    WriteFile(Other, OtherBytes);
    WaitForFocus(MainTitle("notes.znt"), &First);
    ChooseMenu(Main, Case.Menu);
    SaveInDialog(Case.Dialog, "other.znt");
    const TWindow Question = WaitForFocus("Confirmation", &First);

    const TWindow Second = StartOn(Other);
    TProgram& SecondProgram = *Programs.back();
    ASSERT_TRUE(FileExists(LockFileOf(Other)));
    Screen->Activate(Question);
    Answer("Confirmation", 'y');
    WaitForFocus("Error", &First);
    Answer("Error", 'o');
    WaitForFocus(Case.Dialog, &First);
    Screen->Key("Escape");
    EXPECT_TRUE(WaitForNoWindow(Case.Dialog));
    EXPECT_EQ(ReadFile(Other), OtherBytes);
    EXPECT_TRUE(Screen->FindWindow(MainTitle("notes.znt"), First.Pid()).has_value());
    EXPECT_TRUE(FileExists(LockFileOf(Document)));

    Screen->Activate(Second);
    ChooseMenu(WaitForFocus(MainTitle("other.znt"), &SecondProgram), {"File", "Exit"});
    EXPECT_TRUE(SecondProgram.WaitForExit());
    EXPECT_FALSE(FileExists(LockFileOf(Other)));
  }
  ChooseMenu(WaitForFocus(MainTitle("notes.znt"), &First), {"File", "Exit"});
  EXPECT_TRUE(First.WaitForExit());
  EXPECT_EQ(ReadFile(Document), DocumentBytes(Sample));
}
