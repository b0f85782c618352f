// The document commands of the real main window: open, type, save, the
// save-changes question in every mode, Save As, Backup, New, Close, the
// read-only notice, the reopen menu and the error box.

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "MainWindowTestSupport.h"
#include "model/classDRLockFile.h"
#include "toolkit/Menus.h"
#include "toolkit/TreeView.h"

namespace {

constexpr const char* ProgramCaption = "Lumivex Velm";

bool HasButton(const TModalRecord& Record, const std::string& Caption) {
  return std::find(Record.Buttons.begin(), Record.Buttons.end(), Caption) != Record.Buttons.end();
}

} // namespace

TEST_F(MainWindowTest, OpeningShowsCaptionTreeAndTheRootsArticle) {
  const std::string File = MakeDocument("fixture.znt");
  Form().OpenDocument(File);

  EXPECT_EQ(Form().Caption(), "fixture.znt - Lumivex Velm");
  EXPECT_EQ(Application->Title(), "fixture.znt - Lumivex Velm");
  EXPECT_EQ(StatusFile(), File);
  EXPECT_EQ(StatusText(), "");
  ASSERT_NE(Root(), nullptr);
  EXPECT_EQ(Form().VTree->Selected(), Root()->ViewNode);
  EXPECT_TRUE(Root()->ViewNode->Expanded());
  EXPECT_TRUE(Root()->Expanded);
  EXPECT_FALSE(Child(Root(), "A")->ViewNode->Expanded());
  EXPECT_EQ(Form().VTree->Items().Count(), 4);
  EXPECT_EQ(Form().MemoArticle->Text(), "root line 1\nroot line 2");
  EXPECT_EQ(Shown(), Root());
  EXPECT_FALSE(Form().MemoArticle->ReadOnly());
  EXPECT_TRUE(Exists(TDRLockFile::LockFileNameOf(File)));
  EXPECT_EQ(Settings().LastOpenedFile, File);
  ASSERT_FALSE(Settings().RecentFiles.empty());
  EXPECT_EQ(Settings().RecentFiles.front(), File);
  EXPECT_FALSE(Modified());
}

TEST_F(MainWindowTest, TypingMarksTheDocumentModifiedAndSaveWritesIt) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  TypeIntoArticle("xyz");

  EXPECT_TRUE(Modified());
  EXPECT_EQ(StatusText(), "Changes are not saved");
  EXPECT_TRUE(Form().MenuFileSave->Enabled());

  Form().SaveDocument();
  EXPECT_FALSE(Modified());
  EXPECT_EQ(StatusText(), "");
  EXPECT_FALSE(Form().MenuFileSave->Enabled());
  EXPECT_NE(FileText(File).find("root line 2xyz\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, SaveOfAnUnmodifiedDocumentWritesNothing) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  g_file_set_contents(File.c_str(), "sentinel", -1, nullptr);
  Form().SaveDocument();
  EXPECT_EQ(FileText(File), "sentinel");
}

TEST_F(MainWindowTest, ReadOnlyFileGivesTheNoticeAndRefusesSaving) {
  const std::string File = MakeDocument("readonly.znt");
  chmod(File.c_str(), 0444);
  AnswerNextModal("OK");
  Form().OpenDocument(File);

  EXPECT_EQ(LastModal().Text, "This file is opened in \"read-only\" mode");
  EXPECT_TRUE(Database().ReadOnly);
  EXPECT_EQ(StatusText(), "Read-only");
  EXPECT_TRUE(Form().MemoArticle->ReadOnly());
  EXPECT_TRUE(Form().VTree->ReadOnly());
  EXPECT_FALSE(Exists(TDRLockFile::LockFileNameOf(File)));

  AnswerNextModal("OK");
  Run([] { Form().SaveDocument(); });
  EXPECT_EQ(LastModal().Title, "Error");
  EXPECT_EQ(LastModal().Text, "Action cancelled: the database is readonly");
}

TEST_F(MainWindowTest, CloseAsksInItsWordingAndFollowsEachAnswer) {
  struct TCase {
    const char* Answer;
    bool Closed;
    bool Saved;
    const char* Status;
  };
  const TCase Cases[] = {
      {"Save changes and close file", true, true, ""},
      {"Close file without saving changes", true, false, "Read-only"},
      {"Do not close file", false, false, "Changes are not saved"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Answer);
    const std::string File = MakeDocument("close.znt");
    Form().OpenDocument(File);
    TypeIntoArticle("!");
    AnswerNextModal(Case.Answer);
    Form().CloseDocumentCommand();

    const TModalRecord Question = LastModal();
    EXPECT_EQ(Question.Title, "Confirmation");
    EXPECT_TRUE(HasButton(Question, "Save changes and close file"));
    EXPECT_TRUE(HasButton(Question, "Close file without saving changes"));
    EXPECT_TRUE(HasButton(Question, "Do not close file"));
    EXPECT_EQ(Database().HasFileName(), !Case.Closed);
    EXPECT_EQ(FileText(File).find("root line 2!") != std::string::npos, Case.Saved);
    EXPECT_EQ(StatusText(), Case.Status);
    if (Case.Closed) {
      EXPECT_EQ(Form().Caption(), ProgramCaption);
      EXPECT_EQ(Form().VTree->Items().Count(), 0);
      EXPECT_EQ(Form().MemoArticle->Text(), "");
      EXPECT_FALSE(Exists(TDRLockFile::LockFileNameOf(File)));
    }
    Form().CloseDocument();
  }
}

TEST_F(MainWindowTest, ClosingAnUnmodifiedDocumentAsksNothingAndLeavesTheStatusEmpty) {
  Form().OpenDocument(MakeDocument("doc.znt"));
  Form().CloseDocumentCommand();
  EXPECT_TRUE(ModalRecords().empty());
  EXPECT_EQ(StatusText(), "");
  EXPECT_EQ(Form().Caption(), ProgramCaption);
  EXPECT_EQ(StatusFile(), "");
}

TEST_F(MainWindowTest, OpeningAnotherFileAsksInItsWording) {
  struct TCase {
    const char* Answer;
    bool Saved;
    bool OtherOpen;
  };
  const TCase Cases[] = {
      {"Save changes and open another file", true, true},
      {"Discard changes and open another file", false, true},
      {"Do not open another file", false, false},
  };
  const std::string Other = MakeDocument("other.znt");
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Answer);
    const std::string File = MakeDocument("first.znt");
    Form().OpenDocument(File);
    TypeIntoArticle("!");
    AnswerNextModal(Case.Answer);
    Form().OpenDocument(Other);

    EXPECT_TRUE(HasButton(LastModal(), "Do not open another file"));
    EXPECT_EQ(FileText(File).find("root line 2!") != std::string::npos, Case.Saved);
    EXPECT_EQ(Database().FileName, Case.OtherOpen ? Other : File);
    EXPECT_EQ(Modified(), !Case.OtherOpen);
    Form().CloseDocument();
  }
}

TEST_F(MainWindowTest, SavingInTheOpenQuestionThenCancellingTheDialogKeepsTheSavedDocument) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  TypeIntoArticle("!");
  AnswerNextModal("Save changes and open another file");
  AnswerNextModal("Cancel");
  Form().OpenDocumentDialog();

  EXPECT_EQ(ModalTitles().back(), "Open Lumivex file");
  EXPECT_EQ(Database().FileName, File);
  EXPECT_FALSE(Modified());
  EXPECT_NE(FileText(File).find("root line 2!"), std::string::npos);
  EXPECT_EQ(Form().VTree->Selected(), Root()->ViewNode);
}

TEST_F(MainWindowTest, NewAsksInItsWordingCreatesTheFileAndListsItAsRecentOnly) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  TypeIntoArticle("!");
  AnswerNextModal("Discard changes and create a new file");
  AnswerNextFileDialog({Path("fresh.txt")});
  Form().ActionFileNew->Execute();

  EXPECT_EQ(ModalTitles().back(), "Save new Lumivex file as");
  const std::string Fresh = Path("fresh.txt.znt");
  EXPECT_TRUE(Exists(Fresh));
  EXPECT_EQ(Database().FileName, Fresh);
  EXPECT_EQ(Form().Caption(), "fresh.txt.znt - Lumivex Velm");
  EXPECT_EQ(Root()->Title, "(New node)");
  EXPECT_EQ(Form().VTree->Selected(), Root()->ViewNode);
  EXPECT_FALSE(Database().ReadOnly);
  EXPECT_FALSE(Modified());
  EXPECT_EQ(Settings().RecentFiles.front(), Fresh);
  EXPECT_EQ(Settings().LastOpenedFile, File);
  EXPECT_EQ(FileText(File).find("root line 2!"), std::string::npos);
  // The new document holds its file's lock; the closed one's is gone.
  EXPECT_TRUE(Exists(TDRLockFile::LockFileNameOf(Fresh)));
  EXPECT_FALSE(Exists(TDRLockFile::LockFileNameOf(File)));
}

// The open document's file is refused as in use, and a file that another
// instance holds with the lock's message, also when the name is typed
// without ".znt": the name is completed before it is checked, and before
// anything is asked about it. The dialog shows again.
TEST_F(MainWindowTest, SaveAsRefusesTheOpenFileAndALockedFileAndAsksAgain) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  TypeIntoArticle("!");
  const std::string Taken = MakeDocument("taken.znt");
  const std::string TakenBefore = FileText(Taken);
  g_file_set_contents(TDRLockFile::LockFileNameOf(Taken).c_str(), "", 0, nullptr);
  struct TCase {
    std::string Typed;
    std::string Refusal;
  };
  const TCase Cases[] = {{File, "This file is in use"},
                         {Path("doc"), "This file is in use"},
                         {Taken, TDRLockFile::LockedMessage(Taken)},
                         {Path("taken"), TDRLockFile::LockedMessage(Taken)}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Typed);
    ClearModalRecords();
    AnswerNextFileDialog({Case.Typed});
    AnswerNextModal("OK");
    AnswerNextModal("Cancel");
    Form().ActionFileSaveAs->Execute();

    ASSERT_EQ(ModalTitles(),
              (std::vector<std::string>{"Save as Lumivex file", "Error", "Save as Lumivex file"}));
    EXPECT_EQ(ModalRecords()[1].Text, Case.Refusal);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(FileText(File).find("root line 2!"), std::string::npos);
    EXPECT_EQ(FileText(Taken), TakenBefore);
  }
}

TEST_F(MainWindowTest, SaveAsWritesUnderTheNewNameWithoutTouchingTheRecentFiles) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  TypeIntoArticle("!");
  const std::string Copy = Path("copy.znt");
  AnswerNextFileDialog({Copy});
  Form().ActionFileSaveAs->Execute();

  EXPECT_EQ(Database().FileName, Copy);
  EXPECT_EQ(Form().Caption(), "copy.znt - Lumivex Velm");
  EXPECT_FALSE(Modified());
  EXPECT_NE(FileText(Copy).find("root line 2!"), std::string::npos);
  EXPECT_EQ(Settings().RecentFiles, std::vector<std::string>{File});
  EXPECT_FALSE(Form().MenuReopen->Items(0)->Enabled()); // still the old file's entry
  // The lock went with the document to its new name.
  EXPECT_TRUE(Exists(TDRLockFile::LockFileNameOf(Copy)));
  EXPECT_FALSE(Exists(TDRLockFile::LockFileNameOf(File)));
}

// Open and Save As paint the window before they read or write the file, under
// the busy cursor: the emptied window, and what the file dialog covered, show
// at once however long the file takes.
TEST_F(MainWindowTest, OpenAndSaveAsPaintTheWindowUnderTheBusyCursorFirst) {
  const std::string First = MakeDocument("first.znt"), Second = MakeDocument("second.znt");
  const std::string Copy = Path("copy.znt");
  struct TCase {
    const char* Name;
    std::string Chosen;
    std::function<void()> Command;
    // Whether the command has read or written the file chosen yet.
    std::function<bool()> FileDone;
    bool ArticleEmptied;
  } Cases[] = {
      {"open", Second, [] { Form().OpenDocumentDialog(); },
       [&] { return Exists(TDRLockFile::LockFileNameOf(Second)); }, true},
      {"save as", Copy, [] { Form().ActionFileSaveAs->Execute(); }, [&] { return Exists(Copy); },
       false},
  };
  // What each paint of the article found.
  struct TPaint {
    bool FileDone, ArticleEmpty, Busy;
  };
  std::vector<TPaint> Paints;
  const TCase* Current = nullptr;
  std::function<void()> Painted = [&] {
    GdkCursor* Cursor = gdk_window_get_cursor(gtk_widget_get_window(Form().Widget()));
    Paints.push_back({Current->FileDone(), Form().MemoArticle->Text().empty(),
                      Cursor && gdk_cursor_get_cursor_type(Cursor) == GDK_WATCH});
  };
  auto OnExpose = +[](GtkWidget*, GdkEventExpose*, gpointer Data) -> gboolean {
    (*static_cast<std::function<void()>*>(Data))();
    return FALSE;
  };
  Form().OpenDocument(First);
  PumpEvents();
  g_signal_connect(Form().MemoArticle->InnerWidget(), "expose-event", G_CALLBACK(OnExpose),
                   &Painted);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Current = &Case;
    Paints.clear();
    AnswerNextFileDialog({Case.Chosen});
    Case.Command();
    ASSERT_TRUE(Case.FileDone());
    EXPECT_TRUE(std::any_of(Paints.begin(), Paints.end(), [&](const TPaint& P) {
      return !P.FileDone && P.Busy && (P.ArticleEmpty || !Case.ArticleEmptied);
    })) << "no paint under the busy cursor before the file was done";
    PumpEvents();
    EXPECT_EQ(Screen->Cursor(), crDefault);
  }
  g_signal_handlers_disconnect_by_data(Form().MemoArticle->InnerWidget(), &Painted);
}

// While a large document is read, its tree view filled, or the document
// written, what a window of another program uncovers of the main window is
// painted at once, before the work ends; keys pressed meanwhile act
// afterwards, in the order pressed.
TEST_F(MainWindowTest, WhatIsUncoveredDuringOpenAndSaveIsPaintedBeforeTheWorkEnds) {
  // More nodes than one step of the work, fewer than two.
  std::vector<TTestNode> Nodes = {{0, "Root", "root"}};
  for (uint32_t I = 0; I < TZNTDatabase::NodesPerWorkStep * 3 / 2; ++I)
    Nodes.push_back({1, "node " + std::to_string(I), ""});
  const std::string Large = MakeDocument("large.znt", Nodes);
  Form().OpenDocument(MakeDocument("small.znt"));
  // The part of the work going on, named by what shows it.
  auto SaveUnderWay = [&] {
    bool Found = false;
    GDir* Dir = g_dir_open(Folder.c_str(), 0, nullptr);
    while (const gchar* Name = Dir ? g_dir_read_name(Dir) : nullptr)
      Found = Found || std::string_view(Name).find(".lvsave-") != std::string_view::npos;
    if (Dir) g_dir_close(Dir);
    return Found;
  };
  auto Part = [&]() -> std::string {
    if (SaveUnderWay()) return "writing";
    if (Form().VTree->Items().Updating()) return "filling";
    if (Exists(TDRLockFile::LockFileNameOf(Large)) && Form().VTree->Items().Count() == 0)
      return "reading";
    return "";
  };
  // Small windows over the article, taken away one at a time: the first
  // before the command, the next at the first paint under the busy cursor in
  // each part of the work.
  GtkWidget* Article = Form().MemoArticle->InnerWidget();
  GdkWindow* Window = gtk_widget_get_window(Form().Widget());
  gint X = 0, Y = 0;
  gdk_window_get_origin(gtk_widget_get_window(Article), &X, &Y);
  std::vector<GtkWidget*> Covers;
  for (int I = 0; I < 3; ++I) {
    Covers.push_back(gtk_window_new(GTK_WINDOW_POPUP));
    gtk_widget_set_size_request(Covers.back(), 30, 30);
    gtk_window_move(GTK_WINDOW(Covers.back()), X + 10 + 40 * I, Y + 10);
  }
  struct TCase {
    const char* Name;
    std::function<void()> Prepare, Command;
    std::string Typed; // at the first paint of the work
    std::vector<std::string> PaintedParts;
  } Cases[] = {
      {"open", [] {}, [&] { Form().OpenDocument(Large); }, "", {"reading", "filling"}},
      {"save",
       [] { TypeIntoArticle("x"); },
       [] { Form().ActionFileSave->Execute(); },
       "kl",
       {"writing"}},
  };
  const TCase* Current = nullptr;
  std::vector<std::string> Parts; // painted under the busy cursor, in order
  size_t Uncovered = 0;
  std::function<void()> Painted = [&] {
    GdkCursor* Cursor = gdk_window_get_cursor(Window);
    if (!Cursor || gdk_cursor_get_cursor_type(Cursor) != GDK_WATCH) return;
    const std::string Now = Part();
    if (!Parts.empty() && Parts.back() == Now) return;
    Parts.push_back(Now);
    if (Parts.size() == 1)
      for (const char C : Current->Typed)
        for (const GdkEventType Type : {GDK_KEY_PRESS, GDK_KEY_RELEASE})
          gdk_test_simulate_key(Window, -1, -1, gdk_unicode_to_keyval(C), GdkModifierType(0), Type);
    if (Uncovered < Covers.size()) gtk_widget_hide(Covers[Uncovered++]);
    // Gone from the screen before the work goes on.
    gdk_display_sync(gdk_display_get_default());
  };
  // The article's text, not its border.
  auto OnExpose = +[](GtkWidget* Widget, GdkEventExpose* Event, gpointer Data) -> gboolean {
    if (Event->window == gtk_text_view_get_window(GTK_TEXT_VIEW(Widget), GTK_TEXT_WINDOW_TEXT))
      (*static_cast<std::function<void()>*>(Data))();
    return FALSE;
  };
  g_signal_connect(Article, "expose-event", G_CALLBACK(OnExpose), &Painted);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Case.Prepare();
    for (GtkWidget* Cover : Covers)
      gtk_widget_show(Cover);
    PumpEvents();
    Current = &Case;
    Parts.clear();
    Uncovered = 0;
    gtk_widget_hide(Covers[Uncovered++]);
    Case.Command();
    PumpEvents();
    for (const std::string& Wanted : Case.PaintedParts)
      EXPECT_NE(std::find(Parts.begin(), Parts.end(), Wanted), Parts.end())
          << "what was uncovered was not painted while " << Wanted << ", only in "
          << ::testing::PrintToString(Parts);
  }
  // The keys pressed while the file was written acted after it.
  EXPECT_EQ(Form().MemoArticle->Text(), "rootxkl");
  EXPECT_NE(FileText(Large).find("\r\nrootx\r\n"), std::string::npos);
  EXPECT_TRUE(Modified());
  g_signal_handlers_disconnect_by_data(Article, &Painted);
  for (GtkWidget* Cover : Covers)
    gtk_widget_destroy(Cover);
}

// New writes its file at once; a file that another instance holds is refused
// with the lock's message before the open document is closed, and left as it
// is; the dialog shows again.
TEST_F(MainWindowTest, NewOntoAFileAnotherInstanceHoldsIsRefused) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  const std::string Target = MakeDocument("taken.znt");
  const std::string Before = FileText(Target);
  g_file_set_contents(TDRLockFile::LockFileNameOf(Target).c_str(), "", 0, nullptr);
  AnswerNextFileDialog({Path("taken")});
  AnswerNextModal("OK");
  AnswerNextModal("Cancel");
  ClearModalRecords();
  Form().ActionFileNew->Execute();

  ASSERT_EQ(ModalTitles(), (std::vector<std::string>{"Save new Lumivex file as", "Error",
                                                     "Save new Lumivex file as"}));
  EXPECT_EQ(ModalRecords()[1].Text, TDRLockFile::LockedMessage(Target));
  EXPECT_EQ(FileText(Target), Before);
  EXPECT_EQ(Database().FileName, File);
  EXPECT_EQ(Form().Caption(), "doc.znt - Lumivex Velm");
}

// New closes the open document before it writes: the document's own file,
// typed without ".znt", is not refused by the document's own lock; it is
// asked about like any existing file, and replaced on Yes.
TEST_F(MainWindowTest, NewOntoTheOpenDocumentsOwnFileAsksAndReplacesIt) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  AnswerNextFileDialog({Path("doc")});
  AnswerNextModal("Yes");
  ClearModalRecords();
  Form().ActionFileNew->Execute();

  EXPECT_EQ(ModalTitles(), (std::vector<std::string>{"Save new Lumivex file as", "Confirmation"}));
  EXPECT_EQ(Database().FileName, File);
  EXPECT_EQ(Root()->Title, "(New node)");
  EXPECT_EQ(FileText(File).find("root line"), std::string::npos);
  EXPECT_TRUE(Exists(TDRLockFile::LockFileNameOf(File)));
}

// A name typed without ".znt" is completed before anything is asked: when
// the completed name exists, New, Save As and Backup ask the save dialogs'
// question about it, once; No shows the dialog again and writes nothing, Yes
// replaces the file.
TEST_F(MainWindowTest, ANameTypedWithoutItsExtensionIsAskedAboutBeforeItIsReplaced) {
  struct TCase {
    const char* Title;
    TAction* TFormMain::*Action;
  };
  const TCase Cases[] = {{"Save new Lumivex file as", &TFormMain::ActionFileNew},
                         {"Save as Lumivex file", &TFormMain::ActionFileSaveAs},
                         {"Backup current file to...", &TFormMain::ActionFileBackupTo}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Title);
    Form().OpenDocument(MakeDocument("doc.znt"));
    const std::string Existing = MakeDocument("diary.znt", {{0, "Diary", "kept entry"}});
    ClearModalRecords();
    AnswerNextFileDialog({Path("diary")});
    AnswerNextModal("No");
    AnswerNextModal("Cancel");
    (Form().*Case.Action)->Execute();
    EXPECT_EQ(ModalTitles(), (std::vector<std::string>{Case.Title, "Confirmation", Case.Title}));
    EXPECT_EQ(ModalRecords()[1].Text, Existing + " already exists.\rDo you want to replace it?");
    EXPECT_NE(FileText(Existing).find("kept entry"), std::string::npos);

    ClearModalRecords();
    AnswerNextFileDialog({Path("diary")});
    AnswerNextModal("Yes");
    (Form().*Case.Action)->Execute();
    EXPECT_EQ(ModalTitles(), (std::vector<std::string>{Case.Title, "Confirmation"}));
    EXPECT_EQ(FileText(Existing).find("kept entry"), std::string::npos);
    EXPECT_NE(FileText(Existing).find(Case.Action == &TFormMain::ActionFileNew ? "(New node)"
                                                                               : "root line 2"),
              std::string::npos);
    Form().CloseDocument();
  }
}

TEST_F(MainWindowTest, BackupWritesACopyAndChangesNothingElse) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  TypeIntoArticle("!");
  g_mkdir(Path("backups").c_str(), 0700);
  const std::string Backup = Path("backups/saved.znt");
  AnswerNextFileDialog({Backup});
  Form().BackupDocumentTo();

  EXPECT_EQ(ModalRecords().front().Title, "Backup current file to...");
  EXPECT_NE(FileText(Backup).find("root line 2!"), std::string::npos);
  EXPECT_EQ(FileText(File).find("root line 2!"), std::string::npos);
  EXPECT_EQ(Database().FileName, File);
  EXPECT_EQ(Form().Caption(), "doc.znt - Lumivex Velm");
  EXPECT_TRUE(Modified());
  EXPECT_EQ(StatusText(), "Changes are not saved");
  EXPECT_EQ(Settings().BackupDir, Path("backups"));
}

TEST_F(MainWindowTest, FailedSaveKeepsTheDocumentModifiedAndTheOldFile) {
  const std::string File = MakeDocument("doc.znt");
  const std::string Before = FileText(File);
  Form().OpenDocument(File);
  TypeIntoArticle("w");
  Form().MemoArticle->SetSelText(std::string(2000, 'w')); // as pasted

  // Writing stops at the file size limit: the new file cannot be written.
  struct rlimit Saved;
  getrlimit(RLIMIT_FSIZE, &Saved);
  struct rlimit Small = Saved;
  Small.rlim_cur = Before.size() + 100;
  auto* OldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &Small);
  AnswerNextModal("OK");
  Run([] { Form().SaveDocument(); });
  setrlimit(RLIMIT_FSIZE, &Saved);
  signal(SIGXFSZ, OldHandler);

  EXPECT_EQ(LastModal().Title, "Error");
  EXPECT_NE(LastModal().Text.find(g_strerror(EFBIG)), std::string::npos) << LastModal().Text;
  EXPECT_EQ(FileText(File), Before);
  EXPECT_TRUE(Modified());
  EXPECT_EQ(StatusText(), "Changes are not saved");
  EXPECT_EQ(Form().Caption(), "doc.znt - Lumivex Velm");
}

TEST_F(MainWindowTest, AnArticleLineTheFileCannotHoldStopsTheSaveUntilChanged) {
  const std::string File = MakeDocument("doc.znt");
  const std::string Before = FileText(File);
  Form().OpenDocument(File);
  const std::string Marker = "<end node> 5P9i0s8y19Z";
  TypeIntoArticle("\n" + Marker + "\nafter");
  AnswerNextModal("OK");
  Run([] { Form().ActionFileSave->Execute(); });

  EXPECT_EQ(LastModal().Title, "Error");
  EXPECT_EQ(LastModal().Text,
            "The article of the node \"/Root\" has a line \"" + Marker +
                "\", which a document file cannot store.\n\n"
                "Please change that line and save again. The file was not saved.");
  EXPECT_EQ(FileText(File), Before);
  EXPECT_TRUE(Modified());
  EXPECT_EQ(StatusText(), "Changes are not saved");

  // The user adds a word to that line and saves again.
  TMemo& Memo = *Form().MemoArticle;
  Memo.SetSelStart(static_cast<int>(Memo.Text().find(Marker) + Marker.size()));
  ASSERT_TRUE(TypeText(" changed"));
  PumpEvents();
  Form().ActionFileSave->Execute();
  EXPECT_FALSE(Modified());
  EXPECT_NE(FileText(File).find(Marker + " changed\r\nafter\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, ErrorsOfCommandsReachTheErrorBox) {
  const std::string Text = Path("notes.txt");
  g_file_set_contents(Text.c_str(), "plain", -1, nullptr);
  AnswerNextModal("OK");
  Run([&] { Form().OpenDocument(Text); });

  EXPECT_EQ(LastModal().Title, "Error");
  EXPECT_EQ(LastModal().Text, "Not a Lumivex file: " + Text);
  EXPECT_EQ(Form().Caption(), ProgramCaption);
  EXPECT_EQ(Form().VTree->Items().Count(), 0);
}

// Open refuses a name that is not a regular file (a pipe would block, a
// device never ends) with a clear message, and takes no lock for it.
TEST_F(MainWindowTest, OpenRefusesWhatIsNotARegularFile) {
  const std::string Pipe = Path("pipe.znt"), Zero = Path("zero.znt");
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", Zero.c_str()), 0);
  const std::pair<std::string, std::string> Cases[] = {{Pipe, "a pipe"}, {Zero, "a device"}};
  for (const auto& [Name, Kind] : Cases) {
    SCOPED_TRACE(Name);
    Form().OpenDocument(MakeDocument("doc.znt"));
    AnswerNextFileDialog({Name});
    AnswerNextModal("OK");
    Run([] { Form().ActionFileOpen->Execute(); });

    EXPECT_EQ(LastModal().Title, "Error");
    EXPECT_EQ(LastModal().Text, "Not a regular file: " + Name + "\n\nIt is " + Kind +
                                    "; only a regular file can be opened as a document.");
    EXPECT_FALSE(Database().LockFile->Held);
    EXPECT_FALSE(Exists(TDRLockFile::LockFileNameOf(Name)));
    EXPECT_FALSE(Database().HasFileName());
    EXPECT_EQ(Form().Caption(), ProgramCaption);
  }
  EXPECT_EQ(Settings().RecentFiles, std::vector<std::string>{Path("doc.znt")});
}

// A save whose file cannot be made says why, after the words "File not open".
TEST_F(MainWindowTest, ASaveIntoAFolderThatIsGoneSaysWhy) {
  g_mkdir(Path("sub").c_str(), 0700);
  const std::string File = MakeDocument("sub/doc.znt");
  Form().OpenDocument(File);
  TypeIntoArticle("!");
  const std::string Folder = Path("sub");
  const gchar* Remove[] = {"rm", "-rf", Folder.c_str(), nullptr};
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(Remove), nullptr, G_SPAWN_SEARCH_PATH,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  AnswerNextModal("OK");
  Run([] { Form().ActionFileSave->Execute(); });

  EXPECT_EQ(LastModal().Title, "Error");
  EXPECT_EQ(LastModal().Text, std::string("File not open: ") + g_strerror(ENOENT));
  EXPECT_TRUE(Modified());
  EXPECT_EQ(StatusText(), "Changes are not saved");
}

// A document whose name holds a line break is opened, but not remembered:
// the settings file keeps one value per line. (The file chooser offers no
// such name; the program gets it on its command line, which start-up opens.)
TEST_F(MainWindowTest, ANameWithALineBreakIsOpenedButNotRemembered) {
  const std::string Plain = MakeDocument("plain.znt");
  Form().OpenDocument(Plain);
  for (const char* Break : {"\n", "\r"}) {
    const std::string Name = std::string("evil") + Break + "[recentfiles]" + Break + "z.znt";
    const std::string File = MakeDocument(Name);
    Run([&] { Form().OpenDocument(File); });

    EXPECT_EQ(Database().FileName, File);
    // The caption shows the line break escaped.
    const std::string Shown = Break == std::string("\n") ? "<U+000A>" : "<U+000D>";
    EXPECT_EQ(Form().Caption(),
              "evil" + Shown + "[recentfiles]" + Shown + "z.znt - " + ProgramCaption);
    EXPECT_EQ(Settings().LastOpenedFile, Plain);
    EXPECT_EQ(Settings().RecentFiles, std::vector<std::string>{Plain});
  }
}

TEST_F(MainWindowTest, ReopenMenuListsTheRecentFilesTwice) {
  const std::string Open = MakeDocument("open.znt");
  Form().OpenDocument(Open);
  const std::string Ampersand = Path("a&b.znt");
  Settings().RecentFiles = {Open, Ampersand, Path("gone.znt")};
  Form().RebuildReopenMenu();

  TMenuItem& Reopen = *Form().MenuReopen;
  ASSERT_EQ(Reopen.Count(), 5);
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Reopen.Items(I)->Name, "MenuReopen_" + std::to_string(I));
    EXPECT_EQ(Reopen.Items(I)->Tag, I);
  }
  EXPECT_EQ(Reopen.Items(0)->Caption(), Open);
  EXPECT_FALSE(Reopen.Items(0)->Enabled());
  EXPECT_EQ(Reopen.Items(1)->Caption(), Path("a.b.znt"));
  EXPECT_TRUE(Reopen.Items(1)->Enabled());
  EXPECT_TRUE(Reopen.Items(3)->IsLine());
  EXPECT_EQ(Reopen.Items(3)->Name, "MenuReopen_3");
  EXPECT_EQ(Reopen.Items(3)->Tag, -1);
  TMenuItem& Submenu = *Reopen.Items(4);
  EXPECT_EQ(Submenu.Caption(), "In New Lumivex Instance");
  EXPECT_EQ(Submenu.Name, "MenuReopen_4");
  ASSERT_EQ(Submenu.Count(), 3);
  EXPECT_EQ(Submenu.Items(2)->Name, "MenuReopen_7");
  EXPECT_FALSE(Submenu.Items(0)->Enabled());

  // A missing file offers its removal: No keeps it, Yes removes it.
  AnswerNextModal("No");
  Reopen.Items(2)->Click();
  EXPECT_EQ(LastModal().Text, "File does not exist. Remove it from the 'reopen' menu?");
  EXPECT_EQ(Settings().RecentFiles.size(), 3u);
  AnswerNextModal("Yes");
  Form().MenuReopen->Items(2)->Click();
  EXPECT_EQ(Settings().RecentFiles, (std::vector<std::string>{Open, Ampersand}));
  EXPECT_EQ(Form().MenuReopen->Count(), 4);
}

TEST_F(MainWindowTest, ReopeningTheOpenFileReloadsItAfterTheQuestion) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  TypeIntoArticle("!");
  AnswerNextModal("Discard changes and open another file");
  Form().OpenDocument(File);

  EXPECT_EQ(Database().FileName, File);
  EXPECT_FALSE(Modified());
  EXPECT_EQ(Form().MemoArticle->Text(), "root line 1\nroot line 2");
}

TEST_F(MainWindowTest, QuitAsksUnlessTheAnswerKeepsTheWindow) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  TypeIntoArticle("!");
  ASSERT_EQ(Application->ActiveForm(), FormMain);

  AnswerNextModal("Do not quit");
  Form().Close();
  EXPECT_TRUE(HasButton(LastModal(), "Save changes and quit"));
  EXPECT_FALSE(Application->Terminated());
  EXPECT_FALSE(Form().Closing);
  EXPECT_TRUE(Modified());

  PumpEvents(); // the main window is active again
  AnswerNextModal("Quit without saving changes");
  Form().Close();
  const bool Terminated = Application->Terminated();
  RestartApplication();
  EXPECT_TRUE(Terminated);
  EXPECT_TRUE(Form().Closing);
  EXPECT_FALSE(Database().HasFileName());
  EXPECT_FALSE(Exists(TDRLockFile::LockFileNameOf(File)));
  EXPECT_EQ(FileText(File).find("root line 2!"), std::string::npos);
  EXPECT_TRUE(Exists(Settings().UserFile));
}
