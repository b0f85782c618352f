// Where the main window's file dialogs open: in the open document's folder,
// never on GTK's list of recently used files, and an export's suggested name
// in that folder, so that pressing Save at once writes the file there.

#include "MainWindowTestSupport.h"
#include "app/dmmain.h"
#include "toolkit/ActnList.h"
#include "toolkit/Dialogs.h"

namespace {

// What a file dialog showed when it opened.
struct TOpening {
  std::string Folder;
  std::string Name; // the name field of a save dialog
};

class FileDialogsTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    DocumentFolder = Path("notes");
    Elsewhere = Path("elsewhere");
    g_mkdir(DocumentFolder.c_str(), 0700);
    g_mkdir(Elsewhere.c_str(), 0700);
    Form().OpenDocument(MakeDocument(
        "notes/doc.znt",
        {{0, "Root", "root line"}, {1, "Todo", "buy milk"}, {2, "Later", "text of Later"}}));
    VLumivex->SelectNode(Child(Root(), "Todo"));
    PumpEvents();
  }

  // Answers the next file dialog: records where it opened, then cancels it.
  static void RecordNextFileDialog(TOpening& Seen) {
    AnswerNextModal([&Seen](GtkWindow* Window) {
      Seen.Folder = FileDialogFolder(Window);
      Seen.Name = FileDialogNameField(Window);
      gtk_dialog_response(GTK_DIALOG(Window), GTK_RESPONSE_CANCEL);
    });
  }

  std::string DocumentFolder;
  std::string Elsewhere; // where each dialog's last name lies
};

} // namespace

// An export suggests the node's title in the document's folder: Save, pressed
// at once, writes the file there.
TEST_F(FileDialogsTest, AnExportSavedAtOnceWritesTheSuggestedFileInTheDocumentsFolder) {
  TOpening Seen;
  AnswerNextModal([&Seen](GtkWindow* Window) {
    Seen.Folder = FileDialogFolder(Window);
    Seen.Name = FileDialogNameField(Window);
    // Without a folder GTK would answer Save with a box of its own.
    if (Seen.Folder.empty())
      gtk_dialog_response(GTK_DIALOG(Window), GTK_RESPONSE_CANCEL);
    else
      ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(Window), GTK_RESPONSE_ACCEPT));
  });
  Run([] { Form().ActionExportArticleAsTextFile->Execute(); });
  EXPECT_EQ(Seen.Folder, DocumentFolder);
  EXPECT_EQ(Seen.Name, "Todo.txt");
  EXPECT_EQ(FileText(DocumentFolder + "/Todo.txt"), "buy milk\n");
}

// Every file dialog of the main window opens in the document's folder, also
// when the name it chose last lies elsewhere.
TEST_F(FileDialogsTest, EveryFileDialogOpensInTheDocumentsFolder) {
  TDataModuleMain& M = *DataModuleMain;
  for (TOpenDialog* Dialog : std::initializer_list<TOpenDialog*>{
           M.DialogHyperlinkDataFiles, M.OpenDialogText, M.OpenDialogLumivexFile, M.SaveDialogText,
           M.SaveDialogHTML, M.SaveDialogLumivexFile, M.DialogHyperlinkDirectories})
    Dialog->FileName = Elsewhere + "/chosen before.znt";
  struct TCase {
    const char* Action;
    std::string Name; // the name field of a save dialog
  };
  const TCase Cases[] = {
      {"ActionFileOpen", ""},
      {"ActionFileSaveAs", "chosen before.znt"},
      {"ActionFileBackupTo", "doc.znt"},
      {"ActionExportArticleAsHTMLFile", "Todo.html"},
      {"ActionExportSubtreeAsTextFile", "Todo.txt"},
      {"ActionExportSubtreeAsLumivexFile", "Todo.znt"},
      {"ActionImportTextFilesIntoTree", ""},
      {"ActionImportLumivexFileIntoTree", ""},
      {"ActionImportTextFileIntoArticle", ""},
      {"ActionInsertHyperlinksToDataFiles", ""},
      {"ActionInsertHyperlinksToDirectories", ""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Action);
    TAction* Action = Form().ActionListMain->FindAction(Case.Action);
    ASSERT_NE(Action, nullptr);
    TOpening Seen;
    RecordNextFileDialog(Seen);
    Run([Action] { Action->Execute(); });
    EXPECT_EQ(Seen.Folder, DocumentFolder);
    EXPECT_EQ(Seen.Name, Case.Name);
    EXPECT_EQ(PendingModalAnswers(), 0);
  }
}

// Without a document, the document dialogs open where a file dialog was
// accepted last, else in the home folder.
TEST_F(FileDialogsTest, WithoutADocumentTheDialogsOpenInTheLastFolderUsedElseAtHome) {
  AnswerNextFileDialog({Elsewhere + "/Todo.txt"});
  Run([] { Form().ActionExportArticleAsTextFile->Execute(); });
  ASSERT_TRUE(Exists(Elsewhere + "/Todo.txt"));
  Run([] { Form().ActionListMain->FindAction("ActionFileClose")->Execute(); });
  ASSERT_FALSE(Database().HasFileName());
  DataModuleMain->OpenDialogLumivexFile->FileName = "";
  DataModuleMain->SaveDialogLumivexFile->FileName = "";
  TOpening Seen;
  RecordNextFileDialog(Seen);
  Run([] { Form().ActionListMain->FindAction("ActionFileOpen")->Execute(); });
  EXPECT_EQ(Seen.Folder, Elsewhere);

  const std::string Gone = Elsewhere;
  const gchar* Argv[] = {"rm", "-rf", Gone.c_str(), nullptr};
  g_spawn_sync(nullptr, const_cast<gchar**>(Argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr);
  RecordNextFileDialog(Seen);
  Run([] { Form().ActionListMain->FindAction("ActionFileNew")->Execute(); });
  EXPECT_EQ(Seen.Folder, g_get_home_dir());
  EXPECT_EQ(Seen.Name, "");
}
