// Import and export commands of the real main window: text files and
// documents brought into the tree, articles and subtrees written as text,
// HTML or a new document, with the in-use and overwrite questions.

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>

#include "MainWindowTestSupport.h"
#include "model/Exceptions.h"
#include "model/classDRLockFile.h"
#include "model/classTree.h"
#include "text/classLVConverter_PlainText.h"
#include "text/classTreeExporter_HTML.h"
#include "text/classTreeExporter_Text.h"
#include "text/classlvconverter_html.h"
#include "toolkit/ActnList.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Menus.h"
#include "toolkit/TreeView.h"

namespace {

// A command that writes a file the user chooses, and its file dialog's title.
struct TChosenFileCommand {
  TAction* TFormMain::*Action;
  std::string Title;
  // The file written is a copy: the document stays the one open.
  bool WritesACopy = true;
};
const std::vector<TChosenFileCommand> Exports = {
    {&TFormMain::ActionExportArticleAsTextFile, "Export article as plain text file"},
    {&TFormMain::ActionExportArticleAsHTMLFile, "Export article as HTML file"},
    {&TFormMain::ActionExportSubtreeAsTextFile, "Export subtree as plain text file"},
    {&TFormMain::ActionExportSubtreeAsHTMLFile, "Export subtree as HTML file"},
    {&TFormMain::ActionExportSubtreeAsLumivexFile, "Export subtree as Lumivex file"},
};
const TChosenFileCommand Backup = {&TFormMain::ActionFileBackupTo, "Backup current file to..."};
const TChosenFileCommand SaveAs = {&TFormMain::ActionFileSaveAs, "Save as Lumivex file", false};
const TChosenFileCommand New = {&TFormMain::ActionFileNew, "Save new Lumivex file as", false};

// The commands whose dialog adds ".znt" to a name without it.
bool AddsDocumentExtension(const TChosenFileCommand& Command) {
  return Command.Action == Backup.Action || Command.Action == SaveAs.Action ||
         Command.Action == New.Action;
}

// What a folder holds, each entry's name with its inode number and type.
std::set<std::string> FolderEntries(const std::string& Folder) {
  std::set<std::string> Entries;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
    struct stat Info;
    lstat(Entry.path().c_str(), &Info);
    Entries.insert(Entry.path().filename().string() + " " + std::to_string(Info.st_ino) + " " +
                   std::to_string(Info.st_mode & S_IFMT));
  }
  return Entries;
}

std::vector<TChosenFileCommand> CopyCommands() {
  std::vector<TChosenFileCommand> Commands = Exports;
  Commands.push_back(Backup);
  return Commands;
}

// The entries of a folder created, renamed into it and removed, in the order
// they happened, as "created <name>", "moved in <name>", "removed <name>",
// read from the system's own record of them (inotify).
class TFolderWatch {
public:
  explicit TFolderWatch(const std::string& Folder)
      : FHandle(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(inotify_add_watch(FHandle, Folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_DELETE), 0);
  }
  ~TFolderWatch() { close(FHandle); }
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  // What happened to the entries Names since the last call.
  std::vector<std::string> Changes(const std::set<std::string>& Names) {
    std::vector<std::string> Found;
    alignas(inotify_event) char Buffer[4096];
    ssize_t Length;
    while ((Length = read(FHandle, Buffer, sizeof Buffer)) > 0)
      for (char* At = Buffer; At < Buffer + Length;) {
        const auto* Event = reinterpret_cast<const inotify_event*>(At);
        const std::string Name = Event->len ? Event->name : "";
        if (Names.contains(Name))
          Found.push_back((Event->mask & IN_CREATE     ? "created "
                           : Event->mask & IN_MOVED_TO ? "moved in "
                                                       : "removed ") +
                          Name);
        At += sizeof(inotify_event) + Event->len;
      }
    return Found;
  }

private:
  int FHandle;
};

class ImportExportTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Document = MakeDocument("doc.znt", {{0, "Root", "root line"},
                                        {1, "A", "\n  first of A\nsecond [http://x.org/]\n\n"},
                                        {2, "A1", "text of A1"},
                                        {1, "B", "text of B"}});
    Form().OpenDocument(Document);
    Select(Child(Root(), "A"));
  }

  static void Select(TNode* Node) {
    VLumivex->SelectNode(Node);
    PumpEvents();
  }

  std::string WriteFile(const std::string& Name, const std::string& Bytes) {
    const std::string File = Path(Name);
    g_file_set_contents(File.c_str(), Bytes.data(), static_cast<gssize>(Bytes.size()), nullptr);
    return File;
  }

  // The export's overwrite question is the only one for an existing name.
  static void AnswerFileDialogAndOverwriteQuestion(const std::string& File,
                                                   const std::string& Answer) {
    AnswerNextFileDialog({File});
    AnswerNextModal(Answer);
  }

  static std::vector<std::string> ChildTitles(const TNode* Node) {
    std::vector<std::string> Titles;
    for (TNode* C = Node->FirstChild; C; C = C->NextSibling)
      Titles.push_back(C->Title);
    return Titles;
  }

  std::string Document;
};

// What each exporter writes for a node, produced apart from the main window.
std::string ArticleAsText(TNode* Node, const std::string& File) {
  TLVConverter_PlainText Converter;
  Converter.LoadArticle(Node);
  Converter.Convert();
  Converter.SaveToFile(File);
  return FileText(File);
}
std::string ArticleAsHTML(TNode* Node, const std::string& File) {
  TLVConverter_HTML Converter;
  Converter.Title = Node->Title;
  Converter.LoadArticle(Node);
  Converter.Convert();
  Converter.SaveToFile(File);
  return FileText(File);
}
std::string SubtreeAsText(TNode* Node, const std::string& File) {
  TTreeExporter_Text Exporter;
  Exporter.StartNode = Node;
  Exporter.Convert();
  Exporter.SaveToFile(File);
  return FileText(File);
}
std::string SubtreeAsHTML(TNode* Node, const std::string& File) {
  TTreeExporter_HTML Exporter;
  Exporter.Title = Node->Title;
  Exporter.StartNode = Node;
  Exporter.Convert();
  Exporter.SaveToFile(File);
  return FileText(File);
}

} // namespace

TEST_F(ImportExportTest, ExportsWriteWhatTheExportersProduce) {
  struct TCase {
    TAction* TFormMain::*Action;
    std::string (*Expected)(TNode*, const std::string&);
    TSaveDialog* TDataModuleMain::*Dialog;
    std::string Title;
    std::string SuggestedName;
    std::string Target;
  };
  const TCase Cases[] = {
      {&TFormMain::ActionExportArticleAsTextFile, ArticleAsText, &TDataModuleMain::SaveDialogText,
       "Export article as plain text file", "A.txt", "article.txt"},
      {&TFormMain::ActionExportArticleAsHTMLFile, ArticleAsHTML, &TDataModuleMain::SaveDialogHTML,
       "Export article as HTML file", "A.html", "article.html"},
      {&TFormMain::ActionExportSubtreeAsTextFile, SubtreeAsText, &TDataModuleMain::SaveDialogText,
       "Export subtree as plain text file", "A.txt", "subtree.txt"},
      {&TFormMain::ActionExportSubtreeAsHTMLFile, SubtreeAsHTML, &TDataModuleMain::SaveDialogHTML,
       "Export subtree as HTML file", "A.html", "subtree.html"},
  };
  // A change typed but not yet stored is part of the export.
  TypeIntoArticle("typed");
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Title);
    const std::string File = Path(Case.Target);
    AnswerNextModal("Cancel");
    (Form().*Case.Action)->Execute();
    EXPECT_EQ(LastModal().Title, Case.Title);
    EXPECT_EQ((DataModuleMain->*Case.Dialog)->FileName, Case.SuggestedName);
    EXPECT_FALSE(Exists(File));

    AnswerNextFileDialog({File});
    (Form().*Case.Action)->Execute();
    const std::string Written = FileText(File);
    EXPECT_EQ(Written, Case.Expected(Child(Root(), "A"), Path("expected")));
    EXPECT_NE(Written.find("typed"), std::string::npos);
  }
  EXPECT_EQ(Database().FileName, Document);
}

TEST_F(ImportExportTest, ExportOfAnArticleAsTextIsItsLinesEachEndedByLF) {
  const std::string File = Path("article.txt");
  AnswerNextFileDialog({File});
  Form().ActionExportArticleAsTextFile->Execute();
  EXPECT_EQ(FileText(File), "\n  first of A\nsecond [http://x.org/]\n");
}

TEST_F(ImportExportTest, SuggestedNameReplacesColonsAndStars) {
  TNode* B = Child(Root(), "B");
  B->Title = "a:b*c";
  Select(B);
  std::string NameField;
  AnswerNextModal([&](GtkWindow* W) {
    NameField = FileDialogNameField(W);
    ClickWidget(FindButton(GTK_WIDGET(W), "Cancel"));
  });
  Form().ActionExportSubtreeAsLumivexFile->Execute();
  EXPECT_EQ(LastModal().Title, "Export subtree as Lumivex file");
  EXPECT_EQ(DataModuleMain->SaveDialogLumivexFile->FileName, "a.b.c.znt");
  // The user sees the suggestion in the dialog's name field.
  EXPECT_EQ(NameField, "a.b.c.znt");
}

TEST_F(ImportExportTest, SubtreeAsDocumentTakesTheNameAsItStandsAndChangesNothingOpen) {
  const std::string File = Path("copy-without-extension");
  TypeIntoArticle("!");
  AnswerNextFileDialog({File});
  Form().ActionExportSubtreeAsLumivexFile->Execute();
  ASSERT_TRUE(Exists(File));
  EXPECT_FALSE(Exists(File + ".znt"));
  EXPECT_EQ(Database().FileName, Document);
  EXPECT_TRUE(Modified());

  TZNTDatabase Copy;
  EXPECT_THROW(Copy.LoadFromFile(File), Exception);
  const std::string Readable = WriteFile("readable.znt", FileText(File));
  Copy.LoadFromFile(Readable);
  EXPECT_EQ(Copy.Tree->Root->Title, "A");
  EXPECT_EQ(ChildTitles(Copy.Tree->Root), std::vector<std::string>{"A1"});
  EXPECT_NE(Copy.Tree->Root->Article->Lines.GetText().find("[http://x.org/]!"), std::string::npos);
}

TEST_F(ImportExportTest, TheOpenDocumentIsInUseAndTheDialogShowsAgain) {
  const std::string Other = Path("other.znt");
  const std::string Before = FileText(Document);
  AnswerNextFileDialog({Document});
  AnswerNextModal("OK");
  AnswerNextFileDialog({Other});
  ClearModalRecords();
  Form().ActionExportSubtreeAsLumivexFile->Execute();

  ASSERT_EQ(ModalRecords().size(), 3u);
  EXPECT_EQ(ModalRecords()[1].Title, "Error");
  EXPECT_EQ(ModalRecords()[1].Text, "This file is in use");
  EXPECT_EQ(ModalRecords()[2].Title, "Export subtree as Lumivex file");
  EXPECT_EQ(FileText(Document), Before);
  EXPECT_TRUE(Exists(Other));
}

TEST_F(ImportExportTest, OverwriteQuestionFollowsEachAnswer) {
  const std::string Existing = WriteFile("existing.txt", "old");
  const std::string Fresh = Path("fresh.txt");

  AnswerFileDialogAndOverwriteQuestion(Existing, "Cancel");
  ClearModalRecords();
  Form().ActionExportArticleAsTextFile->Execute();
  // Asked once, in the export's words.
  ASSERT_EQ(ModalRecords().size(), 2u);
  EXPECT_EQ(LastModal().Text, "File already exists, overwrite it?");
  std::vector<std::string> Buttons = LastModal().Buttons;
  std::sort(Buttons.begin(), Buttons.end());
  EXPECT_EQ(Buttons, (std::vector<std::string>{"Cancel", "No", "Yes"}));
  EXPECT_EQ(FileText(Existing), "old");

  AnswerFileDialogAndOverwriteQuestion(Existing, "No");
  AnswerNextFileDialog({Fresh});
  Form().ActionExportArticleAsTextFile->Execute();
  EXPECT_EQ(FileText(Existing), "old");
  EXPECT_TRUE(Exists(Fresh));

  AnswerFileDialogAndOverwriteQuestion(Existing, "Yes");
  Form().ActionExportArticleAsTextFile->Execute();
  EXPECT_EQ(FileText(Existing), FileText(Fresh));
}

// An export never writes over a document that an instance holds, this one's
// own included: the lock's message, then the dialog again. The document
// export refuses the open document's file as "in use" first.
TEST_F(ImportExportTest, ExportsRefuseAFileThatALockHolds) {
  const std::string Taken = WriteFile("taken.znt", "another instance's document");
  WriteFile("taken.znt.lck", "");
  const std::string Before = FileText(Document);
  for (const TChosenFileCommand& Case : Exports) {
    SCOPED_TRACE(Case.Title);
    const bool DocumentExport = Case.Action == &TFormMain::ActionExportSubtreeAsLumivexFile;
    for (const std::string& Target : {Taken, Document}) {
      ClearModalRecords();
      AnswerNextFileDialog({Target});
      AnswerNextModal("OK");
      AnswerNextModal("Cancel");
      (Form().*Case.Action)->Execute();
      ASSERT_EQ(ModalRecords().size(), 3u) << Target;
      EXPECT_EQ(ModalRecords()[1].Title, "Error");
      EXPECT_EQ(ModalRecords()[1].Text, DocumentExport && Target == Document
                                            ? "This file is in use"
                                            : TDRLockFile::LockedMessage(Target));
      EXPECT_EQ(ModalRecords()[2].Title, Case.Title);
    }
  }
  EXPECT_EQ(FileText(Taken), "another instance's document");
  EXPECT_EQ(FileText(Document), Before);
}

// A lock file is never written: not another instance's (taken.znt), not
// this instance's own, and no lock is made for a document that no instance
// holds (free.znt), whose file would then be refused as in use. The lock's
// message comes before any question, and the dialog again. Save As, Backup
// and New, which add ".znt" to a name, reach a lock file through a link.
TEST_F(ImportExportTest, NoCommandWritesALockFile) {
  const std::string Taken = WriteFile("taken.znt", "another instance's document");
  const std::string TakenLock = WriteFile("taken.znt.lck", "\xA0\x15\x39\x7C");
  const std::string Free = WriteFile("free.znt", "a document no instance holds");
  const std::string OwnLock = TDRLockFile::LockFileNameOf(Document);
  ASSERT_EQ(symlink(TakenLock.c_str(), Path("to-taken.znt").c_str()), 0);
  ASSERT_EQ(symlink(OwnLock.c_str(), Path("to-own.znt").c_str()), 0);
  const std::string Before = FileText(Document);
  const std::set<std::string> Entries = FolderEntries(Folder);
  const struct {
    std::string Chosen;
    std::string Locked; // the document whose lock it is
  } Targets[] = {{TakenLock, Taken},
                 {OwnLock, Document},
                 {Path("free.znt.lck"), Free},
                 {Path("to-taken.znt"), Taken},
                 {Path("to-own.znt"), Document}};
  std::vector<TChosenFileCommand> Cases = Exports;
  Cases.insert(Cases.end(), {SaveAs, Backup, New});
  for (const TChosenFileCommand& Case : Cases)
    for (const auto& Target : Targets) {
      if (AddsDocumentExtension(Case) && !Target.Chosen.ends_with(".znt")) continue;
      SCOPED_TRACE(Case.Title + " to " + Target.Chosen);
      ClearModalRecords();
      AnswerNextFileDialog({Target.Chosen});
      // Were the file asked about, the answer would be Yes.
      AnswerNextModal([](GtkWindow* Shown) {
        if (GtkWidget* OK = FindButton(GTK_WIDGET(Shown), "OK")) {
          AnswerNextModal("Cancel"); // the dialog shown again
          ClickWidget(OK);
        } else {
          GtkWidget* Yes = FindButton(GTK_WIDGET(Shown), "Yes");
          ClickWidget(Yes ? Yes : FindButton(GTK_WIDGET(Shown), "Cancel"));
        }
      });
      Run([&] { (Form().*Case.Action)->Execute(); });

      EXPECT_EQ(ModalTitles(), (std::vector<std::string>{Case.Title, "Error", Case.Title}));
      if (ModalRecords().size() > 1) {
        EXPECT_EQ(ModalRecords()[1].Text, TDRLockFile::LockedMessage(Target.Locked));
      }
    }
  EXPECT_EQ(FolderEntries(Folder), Entries);
  EXPECT_EQ(FileText(TakenLock), "\xA0\x15\x39\x7C");
  EXPECT_EQ(FileText(Document), Before);
  EXPECT_EQ(Database().FileName, Document);
  // The lock is still the one this instance made: it goes with the document.
  Form().CloseDocument();
  EXPECT_FALSE(Exists(OwnLock));
}

// What is not a regular file is never written over, by a command that
// writes a copy or one that adopts the file: after Yes to the question, the
// error box says what the file is and the command ends. The device is the
// test's own (as root a write would rename over /dev/null itself).
TEST_F(ImportExportTest, NoCommandWritesOverWhatIsNotARegularFile) {
  const std::string Pipe = Path("pipe.znt"), Device = Path("device.znt");
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
  std::vector<std::pair<std::string, std::string>> Targets = {{Pipe, "a pipe"}};
  if (mknod(Device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    Targets.emplace_back(Device, "a device");
  else
    ADD_FAILURE() << "no device of the test's own: " << g_strerror(errno);
  const std::string Before = FileText(Document);
  const std::set<std::string> Entries = FolderEntries(Folder);
  std::vector<TChosenFileCommand> Cases = CopyCommands();
  Cases.push_back(SaveAs);
  for (const TChosenFileCommand& Case : Cases)
    for (const auto& [Target, Kind] : Targets) {
      SCOPED_TRACE(Case.Title + " to " + Target);
      const bool WritesDocument = AddsDocumentExtension(Case) ||
                                  Case.Action == &TFormMain::ActionExportSubtreeAsLumivexFile;
      ClearModalRecords();
      AnswerNextFileDialog({Target});
      AnswerNextModal("Yes");
      AnswerNextModal("OK");
      Run([&] { (Form().*Case.Action)->Execute(); });

      EXPECT_EQ(ModalTitles(), (std::vector<std::string>{Case.Title, "Confirmation", "Error"}));
      EXPECT_EQ(LastModal().Text,
                "Not a regular file: " + Target + "\n\nIt is " + Kind + "; " +
                    (WritesDocument ? "a document can only be saved as a regular file."
                                    : "an export can only be saved as a regular file."));
    }
  EXPECT_EQ(FolderEntries(Folder), Entries);
  EXPECT_EQ(FileText(Document), Before);
  EXPECT_EQ(Database().FileName, Document);
}

// The overwrite question may stay open any length of time: a file that
// another instance opened meanwhile is refused when Yes comes, with the
// lock's message and the dialog again, and nothing is written. New refuses
// it before it closes the open document. The same for every command that
// writes a chosen file. Once the other instance has let go of it, a copy
// (an export, a backup) holds the file's lock while it writes: from before
// the new file is renamed into place until after, so that no instance opens
// it in between.
TEST_F(ImportExportTest, AFileLockedWhileTheOverwriteQuestionIsOpenIsNotWritten) {
  const std::string Others = "another instance's document";
  const std::string Target = WriteFile("taken.znt", Others);
  const std::string Lock = TDRLockFile::LockFileNameOf(Target);
  const std::string Before = FileText(Document);
  TFolderWatch Watch(Folder);
  const std::set<std::string> Watched = {"taken.znt", "taken.znt.lck"};
  std::vector<TChosenFileCommand> Cases = CopyCommands();
  Cases.insert(Cases.end(), {SaveAs, New});
  for (const TChosenFileCommand& Case : Cases) {
    SCOPED_TRACE(Case.Title);
    ClearModalRecords();
    AnswerNextFileDialog({Target});
    AnswerNextModal([&](GtkWindow* Question) {
      WriteFile("taken.znt.lck", ""); // another instance opens the file
      ClickWidget(FindButton(GTK_WIDGET(Question), "Yes"));
    });
    AnswerNextModal([&](GtkWindow* Error) {
      if (Case.WritesACopy) {
        std::remove(Lock.c_str()); // and closes it again
        Watch.Changes(Watched);
      }
      ClickWidget(FindButton(GTK_WIDGET(Error), "OK"));
    });
    if (Case.WritesACopy) {
      AnswerNextFileDialog({Target});
      AnswerNextModal("Yes");
    } else {
      AnswerNextModal("Cancel");
    }
    (Form().*Case.Action)->Execute();

    std::vector<std::string> Expected = {Case.Title, "Confirmation", "Error", Case.Title};
    if (Case.WritesACopy) Expected.push_back("Confirmation");
    EXPECT_EQ(ModalTitles(), Expected);
    if (ModalRecords().size() > 2) {
      EXPECT_EQ(ModalRecords()[2].Text, TDRLockFile::LockedMessage(Target));
    }
    if (Case.WritesACopy) {
      EXPECT_EQ(Watch.Changes(Watched),
                (std::vector<std::string>{"created taken.znt.lck", "moved in taken.znt",
                                          "removed taken.znt.lck"}));
      EXPECT_NE(FileText(Target), Others);
      WriteFile("taken.znt", Others);
    } else {
      EXPECT_EQ(FileText(Target), Others);
      std::remove(Lock.c_str());
    }
    EXPECT_EQ(Database().FileName, Document);
    EXPECT_EQ(Form().Caption(), "doc.znt - Lumivex Velm");
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(Root()->Title, "Root");
  }
  EXPECT_EQ(FileText(Document), Before);
}

// Another instance may open the file after the last check and before the
// write takes its lock: here, as the main window paints what was uncovered
// as the question closed, under the busy cursor of the write. The write is
// refused with the lock's message, nothing is written, and the dialog shows
// again.
TEST_F(ImportExportTest, AFileOpenedElsewhereJustBeforeItIsWrittenIsRefusedAndTheDialogComesBack) {
  const std::string Others = "another instance's document";
  const std::string Target = WriteFile("taken.znt", Others);
  const std::string Lock = TDRLockFile::LockFileNameOf(Target);
  const std::string Before = FileText(Document);
  // A window over the article, taken away as the question is answered.
  GtkWidget* Article = Form().MemoArticle->InnerWidget();
  gint X = 0, Y = 0;
  gdk_window_get_origin(gtk_widget_get_window(Article), &X, &Y);
  GtkWidget* Cover = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_widget_set_size_request(Cover, 30, 30);
  gtk_window_move(GTK_WINDOW(Cover), X + 10, Y + 10);
  // Whether the other instance took the lock file, created exclusively at
  // the first paint under the busy cursor.
  bool Taken = false;
  std::function<void()> Painted = [&] {
    GdkCursor* Cursor = gdk_window_get_cursor(gtk_widget_get_window(Form().Widget()));
    if (Taken || !Cursor || gdk_cursor_get_cursor_type(Cursor) != GDK_WATCH) return;
    const int Handle = open(Lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(Handle, 0) << "the lock file existed at the first paint of the write";
    close(Handle);
    Taken = true;
  };
  auto OnExpose = +[](GtkWidget*, GdkEventExpose*, gpointer Data) -> gboolean {
    (*static_cast<std::function<void()>*>(Data))();
    return FALSE;
  };
  g_signal_connect(Article, "expose-event", G_CALLBACK(OnExpose), &Painted);
  const struct {
    TChosenFileCommand Command;
    std::string Refusal; // the backup checks the lock first, Save As takes it
  } Cases[] = {
      {Backup, TDRLockFile::LockedMessage(Target)},
      {SaveAs, TDRLockFile::InUseMessage(Target)},
  };
  for (const auto& [Case, Refusal] : Cases) {
    SCOPED_TRACE(Case.Title);
    ClearModalRecords();
    Taken = false;
    gtk_widget_show(Cover);
    PumpEvents();
    AnswerNextFileDialog({Target});
    AnswerNextModal([&](GtkWindow* Question) {
      gtk_widget_hide(Cover);
      gdk_display_sync(gdk_display_get_default());
      ClickWidget(FindButton(GTK_WIDGET(Question), "Yes"));
    });
    AnswerNextModal("OK");
    AnswerNextModal("Cancel");
    (Form().*Case.Action)->Execute();

    EXPECT_TRUE(Taken);
    EXPECT_EQ(ModalTitles(),
              (std::vector<std::string>{Case.Title, "Confirmation", "Error", Case.Title}));
    if (ModalRecords().size() > 2) {
      EXPECT_EQ(ModalRecords()[2].Text, Refusal);
    }
    EXPECT_EQ(FileText(Target), Others);
    EXPECT_EQ(Database().FileName, Document);
    EXPECT_TRUE(Exists(TDRLockFile::LockFileNameOf(Document)));
    std::remove(Lock.c_str());
  }
  g_signal_handlers_disconnect_by_data(Article, &Painted);
  gtk_widget_destroy(Cover);
  EXPECT_EQ(FileText(Document), Before);
}

// A copy cut short by the file-size limit (as by a full disk) is reported in
// the error box in the system's words, and leaves the file as it was, with
// no temporary file and no lock beside it.
TEST_F(ImportExportTest, ACopyCutShortByTheFileSizeLimitIsReported) {
  constexpr rlim_t Limit = 65536;
  Form().CloseDocument();
  std::string Article;
  while (Article.size() < 2 * Limit)
    Article += "A line of the article, again.\n";
  Document = MakeDocument("large.znt", {{0, "Root", ""}, {1, "A", Article}});
  Form().OpenDocument(Document);
  Select(Child(Root(), "A"));
  const std::string Target = WriteFile("old.znt", "old contents");
  struct rlimit Unlimited;
  getrlimit(RLIMIT_FSIZE, &Unlimited);
  struct rlimit Limited = Unlimited;
  Limited.rlim_cur = Limit;
  auto* Handler = signal(SIGXFSZ, SIG_IGN);
  for (const TChosenFileCommand& Case : CopyCommands()) {
    SCOPED_TRACE(Case.Title);
    ClearModalRecords();
    AnswerNextFileDialog({Target});
    AnswerNextModal("Yes");
    AnswerNextModal("OK");
    setrlimit(RLIMIT_FSIZE, &Limited);
    Run([&] { (Form().*Case.Action)->Execute(); });
    setrlimit(RLIMIT_FSIZE, &Unlimited);

    EXPECT_EQ(ModalTitles(), (std::vector<std::string>{Case.Title, "Confirmation", "Error"}));
    EXPECT_NE(LastModal().Text.find(g_strerror(EFBIG)), std::string::npos) << LastModal().Text;
    EXPECT_EQ(FileText(Target), "old contents");
    EXPECT_FALSE(Exists(TDRLockFile::LockFileNameOf(Target)));
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
      EXPECT_EQ(Entry.path().filename().string().find(".lvsave-"), std::string::npos)
          << Entry.path();
  }
  signal(SIGXFSZ, Handler);
}

TEST_F(ImportExportTest, ExportFromAReadOnlyDocumentLeavesItReadOnly) {
  Form().CloseDocument();
  chmod(Document.c_str(), 0444);
  AnswerNextModal("OK");
  Form().OpenDocument(Document);
  ASSERT_TRUE(Database().ReadOnly);
  Select(Child(Root(), "A"));
  const std::string File = Path("copy.znt");
  AnswerNextFileDialog({File});
  Form().ActionExportSubtreeAsLumivexFile->Execute();
  EXPECT_TRUE(Exists(File));
  EXPECT_TRUE(Database().ReadOnly);
  EXPECT_EQ(Database().FileName, Document);
  EXPECT_EQ(StatusText(), "Read-only");
}

TEST_F(ImportExportTest, ExportsNeedADocumentAndASelectedNode) {
  Form().CloseDocument();
  PumpEvents();
  Form().ActionExportSubtreeAsHTMLFile->Execute(); // no document: nothing at all
  EXPECT_TRUE(ModalRecords().empty());

  LumivexApp->Database->FileName = Document; // a document without a selection
  AnswerNextModal("OK");
  Run([] { Form().ActionExportArticleAsTextFile->Execute(); });
  EXPECT_EQ(LastModal().Text, "Please first select a node");
  LumivexApp->Database->FileName.clear();
}

TEST_F(ImportExportTest, TextFilesBecomeLastChildrenAndRefusalsAreReportedTogether) {
  TNode* A = Child(Root(), "A");
  ASSERT_FALSE(A->Expanded);
  const std::string First = WriteFile("first.txt", "\xEF\xBB\xBFone\ntwo");
  const std::string Document2 = WriteFile("other.ZNT", "x");
  const std::string Wide = WriteFile("wide.txt", "\xFE\xFF\0h");
  const std::string Second = WriteFile("second", "plain");
  // The dialog gives them in the order of its list.
  AnswerNextFileDialog({First, Document2, Second, Wide});
  AnswerNextModal("OK");
  ClearModalRecords();
  Form().ActionImportTextFilesIntoTree->Execute();

  EXPECT_EQ(ModalRecords().front().Title, "Import text file(s) into the tree");
  EXPECT_EQ(ChildTitles(A), (std::vector<std::string>{"A1", "first.txt", "second"}));
  EXPECT_EQ(Child(A, "first.txt")->Article->Lines.ToVector(),
            (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Child(A, "second")->Article->Lines.ToVector(), std::vector<std::string>{"plain"});
  EXPECT_TRUE(A->Expanded);
  EXPECT_TRUE(A->ViewNode->Expanded());
  ASSERT_NE(Child(A, "second")->ViewNode, nullptr);
  EXPECT_EQ(Form().VTree->Selected(), A->ViewNode);
  EXPECT_TRUE(Modified());
  EXPECT_EQ(LastModal().Text, "The following files could not be imported: \n\n" + Document2 +
                                  "\nNot a regular text file\n\n" + Wide +
                                  "\nCharacter encoding not supported: UTF-16 BE\n\n");
}

TEST_F(ImportExportTest, ImportWhereEveryFileFailsChangesNothing) {
  const std::string Wide = WriteFile("wide.txt", "\xFF\xFEh\0");
  AnswerNextFileDialog({Wide});
  AnswerNextModal("OK");
  Form().ActionImportTextFilesIntoTree->Execute();
  EXPECT_EQ(ChildTitles(Child(Root(), "A")), std::vector<std::string>{"A1"});
  EXPECT_FALSE(Modified());

  AnswerNextModal("Cancel");
  Form().ActionImportTextFilesIntoTree->Execute();
  EXPECT_FALSE(Modified());
}

// A text file whose last line ends with a line break has as many lines as
// it shows, however it came in and however the editor stored it: imported
// into the tree, imported over an article's text, or ended with Return by
// the user. The export and the saved document agree with the article.
TEST_F(ImportExportTest, AFinalLineBreakAddsNoEmptyLineThroughTheEditor) {
  const std::string Text = WriteFile("bom.txt", "\xEF\xBB\xBFline1\nline2\n");
  TNode* A = Child(Root(), "A");
  TNode* B = Child(Root(), "B");
  AnswerNextFileDialog({Text});
  Form().ActionImportTextFilesIntoTree->Execute();
  TNode* Imported = Child(A, "bom.txt");
  ASSERT_NE(Imported, nullptr);
  TMemo& Memo = *Form().MemoArticle;

  // Into B's article over its whole text, as the user imports at the caret.
  Select(B);
  Memo.SetFocus();
  PumpEvents();
  ASSERT_TRUE(SendKey('A', ssCtrl));
  AnswerNextFileDialog({Text});
  Form().ActionImportTextFileIntoArticle->Execute();
  ASSERT_EQ(Memo.Text(), "line1\nline2\n");
  // The imported node shown, and a line break typed after its last line.
  Select(Imported);
  ASSERT_EQ(Memo.Text(), "line1\nline2");
  Memo.SetFocus();
  PumpEvents();
  Memo.SetSelStart(Memo.TextLength());
  ASSERT_TRUE(SendKey(VK_RETURN));
  PumpEvents();
  ASSERT_EQ(Memo.Text(), "line1\nline2\n");
  // Away and back: both are stored.
  Select(A);
  Select(Imported);
  Select(B);
  Select(A);

  const std::vector<std::string> Lines = {"line1", "line2"};
  for (TNode* Node : {Imported, B}) {
    SCOPED_TRACE(Node->Title);
    EXPECT_EQ(Node->Article->Lines.ToVector(), Lines);
    Select(Node);
    const std::string Export = Path(Node->Title + ".txt");
    AnswerNextFileDialog({Export});
    Form().ActionExportArticleAsTextFile->Execute();
    EXPECT_EQ(FileText(Export), "line1\nline2\n");
  }

  ASSERT_TRUE(SendKey('S', ssCtrl));
  PumpEvents();
  EXPECT_FALSE(Modified());
  Form().CloseDocument();
  Form().OpenDocument(Document);
  EXPECT_EQ(Child(Child(Root(), "A"), "bom.txt")->Article->Lines.ToVector(), Lines);
  EXPECT_EQ(Child(Root(), "B")->Article->Lines.ToVector(), Lines);
}

// What a document file holds goes through the editor unchanged: every article
// edited and put back as it was, then saved, gives the same file but for the
// articles' encoding, which an edit makes UTF-8.
TEST_F(ImportExportTest, SavedArticlesGoThroughTheEditorUnchanged) {
  const std::string File =
      MakeDocument("kept.znt", {{0, "Root", ""},
                                {1, "empty lines inside", "\n\nfirst\n\n  \nlast"},
                                {1, "one line", "only"},
                                {1, "blank inside", "a\n \t \nb"},
                                {1, "empty", ""},
                                {1, "unicode", "caf\xC3\xA9\n\xE2\x82\xAC"}});
  std::string Saved = FileText(File);
  for (size_t At = 0; (At = Saved.find("\r\neca=0\r\n", At)) != std::string::npos; ++At)
    Saved[At + 6] = '1';
  Form().OpenDocument(File);
  TMemo& Memo = *Form().MemoArticle;
  for (TNode* Node = Root(); Node; Node = Node == Root() ? Node->FirstChild : Node->NextSibling) {
    SCOPED_TRACE(Node->Title);
    Select(Node);
    Memo.SetFocus();
    PumpEvents();
    Memo.SetSelStart(Memo.TextLength());
    ASSERT_TRUE(TypeText("x"));
    ASSERT_TRUE(SendKey(VK_BACK));
    PumpEvents();
    EXPECT_TRUE(VLumivex->MainWindow->Modified);
  }
  Select(Root());
  ASSERT_TRUE(SendKey('S', ssCtrl));
  PumpEvents();
  EXPECT_FALSE(Modified());
  EXPECT_EQ(FileText(File), Saved);
}

TEST_F(ImportExportTest, ADocumentIsImportedAsAnExpandedLastChild) {
  const std::string Other = MakeDocument("other.znt");
  TNode* B = Child(Root(), "B");
  Select(B);
  AnswerNextFileDialog({Other});
  ClearModalRecords();
  Form().ActionImportLumivexFileIntoTree->Execute();
  EXPECT_EQ(LastModal().Title, "Import Lumivex file");
  ASSERT_EQ(ChildTitles(B), std::vector<std::string>{"Root"});
  TNode* Copy = B->FirstChild;
  EXPECT_EQ(ChildTitles(Copy), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(B->ViewNode->Expanded());
  EXPECT_TRUE(Copy->ViewNode->Expanded());
  EXPECT_TRUE(Modified());
}

TEST_F(ImportExportTest, TheOpenDocumentCannotBeImportedIntoItself) {
  AnswerNextFileDialog({Document});
  AnswerNextModal("OK");
  Run([] { Form().ActionImportLumivexFileIntoTree->Execute(); });
  EXPECT_EQ(LastModal().Text, "Cannot import this file into itself");
  EXPECT_EQ(ChildTitles(Child(Root(), "A")), std::vector<std::string>{"A1"});
  EXPECT_FALSE(Modified());
}

TEST_F(ImportExportTest, ImportsIntoAReadOnlyDocumentDoNothing) {
  Form().CloseDocument();
  chmod(Document.c_str(), 0444);
  AnswerNextModal("OK");
  Form().OpenDocument(Document);
  Select(Child(Root(), "A"));
  Form().ActionImportTextFilesIntoTree->Execute();   // no dialog shows
  Form().ActionImportLumivexFileIntoTree->Execute(); // no dialog shows
  EXPECT_EQ(ChildTitles(Child(Root(), "A")), std::vector<std::string>{"A1"});
  EXPECT_FALSE(Modified());
}

TEST_F(ImportExportTest, TreePopUpAndFileMenuOfferTheSameCommands) {
  ASSERT_NE(Form().PopupTree, nullptr);
  TMenuItem* Items = Form().PopupTree->Items();
  TMenuItem* Export = Items->Items(Items->Count() - 1);
  TMenuItem* Import = Items->Items(Items->Count() - 2);
  EXPECT_EQ(Export->Caption(), "Export");
  EXPECT_EQ(Import->Caption(), "Import");
  ASSERT_EQ(Export->Count(), 3);
  EXPECT_EQ(Export->Items(0)->Action(), Form().ActionExportSubtreeAsTextFile);
  EXPECT_EQ(Export->Items(1)->Action(), Form().ActionExportSubtreeAsLumivexFile);
  EXPECT_EQ(Export->Items(2)->Action(), Form().ActionExportSubtreeAsHTMLFile);
  EXPECT_EQ(Export->Items(2)->Caption(), "As HTML File");
  EXPECT_EQ(Form().MenuExportSubtree->Items(2)->Action(), Form().ActionExportSubtreeAsHTMLFile);
  EXPECT_EQ(Form().MenuExportArticle->Count(), 2);

  const std::string File = Path("popup.html");
  AnswerNextFileDialog({File});
  Export->Items(2)->Click();
  EXPECT_EQ(FileText(File), SubtreeAsHTML(Child(Root(), "A"), Path("expected.html")));
}

TEST_F(ImportExportTest, AFileNameWithLineBreaksBecomesATitleOnOneLine) {
  TNode* A = Child(Root(), "A");
  const std::string Odd = WriteFile("two\nlines\r.txt", "text");
  AnswerNextFileDialog({Odd});
  Form().ActionImportTextFilesIntoTree->Execute();
  EXPECT_EQ(ChildTitles(A), (std::vector<std::string>{"A1", "two lines .txt"}));
  EXPECT_EQ(Child(A, "two lines .txt")->ViewNode->Text(), "two lines .txt");
}
