/*
 * GUI tests of the main data module: the titles, filters and options of its dialogs, and the count
 * and size of its image lists. They also check that cancelling any of its six file dialogs returns
 * false with the shortcut timer stopped while the dialog is open, and that a chosen document name
 * is preset next time. The fixture creates the module through the application and wires its stop
 * and start callbacks to a timer it owns. Dialogs are answered by handlers queued beforehand that
 * run once the modal window shows. TearDown checks that deleting the module resets the global
 * pointer and that every queued answer was used.
 */
#include "app/dmmain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "toolkit/Dialogs.h"
#include "toolkit/ImgList.h"
#include "support/TestSupport.h"
#include "views/ActionPictures.h"
#include "toolkit/Timer.h"

namespace {

namespace fs = std::filesystem;

// The data module with a shortcut timer standing in for the main window's.
class DataModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    // CreateForm assigns the global DataModuleMain that the tests and TearDown use.
    Application->CreateForm(DataModuleMain);
    Timer = new TTimer(Application);
    Timer->SetInterval(250);
    // The dialog methods are expected to call the stop callback before a dialog shows and the
    // start callback after it closes; the lambdas toggle the fixture's timer.
    DataModuleMain->OnStopShortcutTimer = [this] { Timer->SetEnabled(false); };
    DataModuleMain->OnStartShortcutTimer = [this] { Timer->SetEnabled(true); };
    // File names in these tests are built under the home directory.
    Folder = g_get_home_dir();
  }
  void TearDown() override {
    delete DataModuleMain;
    delete Timer;
    EXPECT_EQ(DataModuleMain, nullptr);
    // A leftover answer means a dialog the test expected never opened.
    EXPECT_EQ(PendingModalAnswers(), 0);
  }

  // Cancels the next dialog, noting whether the timer ran while it was open.
  void CancelNextDialog() {
    AnswerNextModal([this](GtkWindow* Window) {
      // Read while the dialog is visible, so it shows whether the timer was stopped for the
      // dialog's lifetime.
      TimerRanDuringDialog = Timer->Enabled();
      gtk_dialog_response(GTK_DIALOG(Window), GTK_RESPONSE_CANCEL);
    });
  }

  TTimer* Timer = nullptr;
  fs::path Folder;
  // Starts true, and is set true again before each dialog, so the check after a dialog fails if
  // the handler never ran.
  bool TimerRanDuringDialog = true;
};

TEST_F(DataModuleTest, DialogsAndImageListsAreBuiltAsDesigned) {
  TDataModuleMain& Module = *DataModuleMain;
  // Every dialog has these two options; some add more on top.
  const TOpenOptions Sizing = ofEnableSizing | ofViewDetail;
  EXPECT_EQ(Module.DialogHyperlinkDataFiles->Title, "Select one or more files");
  EXPECT_EQ(Module.DialogHyperlinkDataFiles->Options,
            ofAllowMultiSelect | ofPathMustExist | ofNoTestFileCreate | Sizing);
  EXPECT_EQ(Module.OpenDialogText->Title, "Import text file");
  EXPECT_EQ(Module.OpenDialogText->Filter, "text files|*|.txt files|*.txt");
  EXPECT_EQ(Module.OpenDialogText->Options, ofFileMustExist | Sizing);
  EXPECT_EQ(Module.OpenDialogLumivexFile->Title, "");
  EXPECT_EQ(Module.OpenDialogLumivexFile->Filter, "Lumivex Velm files|*.znt");
  EXPECT_EQ(Module.OpenDialogLumivexFile->Options, Sizing);
  EXPECT_EQ(Module.SaveDialogText->Title, "Export article as text file");
  EXPECT_EQ(Module.SaveDialogText->Filter, "text files|*|.txt files|*.txt");
  // The commands ask before a file is replaced, about the completed name.
  EXPECT_EQ(Module.SaveDialogText->Options, Sizing);
  EXPECT_EQ(Module.SaveDialogHTML->Title, "Export article as HTML file");
  EXPECT_EQ(Module.SaveDialogHTML->DefaultExt, ".html");
  EXPECT_EQ(Module.SaveDialogHTML->Filter, "html|*.html|htm|*.htm");
  EXPECT_EQ(Module.SaveDialogHTML->FilterIndex, 0);
  EXPECT_EQ(Module.SaveDialogHTML->Options, Sizing);
  EXPECT_EQ(Module.SaveDialogLumivexFile->Title, "");
  EXPECT_EQ(Module.SaveDialogLumivexFile->DefaultExt, "");
  EXPECT_EQ(Module.SaveDialogLumivexFile->Filter, "Lumivex Velm files|*.znt");
  EXPECT_EQ(Module.SaveDialogLumivexFile->Options, Sizing);
  EXPECT_EQ(Module.DialogHyperlinkDirectories->Title, "Select one or more directories");
  EXPECT_EQ(Module.DialogHyperlinkDirectories->Options, ofAllowMultiSelect | Sizing);

  // The menu list's count must equal apCount, tying the picture indexes used elsewhere to the
  // list's real content.
  EXPECT_EQ(Module.ImageListTree->Count(), 1);
  EXPECT_EQ(Module.ImageListMenu->Count(), 35);
  EXPECT_EQ(Module.ImageListMenu->Count(), apCount);
  for (int I = 0; I < apCount; ++I) {
    GdkPixbuf* Picture = Module.ImageListMenu->Pixbuf(I);
    ASSERT_NE(Picture, nullptr) << I;
    EXPECT_EQ(gdk_pixbuf_get_width(Picture), 16) << I;
    EXPECT_EQ(gdk_pixbuf_get_height(Picture), 16) << I;
  }
  EXPECT_EQ(Module.ImageListButtons->Count(), bpCount);
  for (TImageList* List : {Module.ImageListTree, Module.ImageListMenu, Module.ImageListButtons}) {
    EXPECT_EQ(List->Width(), 16);
    EXPECT_EQ(List->Height(), 16);
  }
  // The tray icon's picture, large: the notification area scales it down.
  EXPECT_EQ(Module.ImageListPrograms->Count(), ppCount);
  GdkPixbuf* Tray = Module.ImageListPrograms->Pixbuf(ppTrayIcon);
  ASSERT_NE(Tray, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(Tray), 48);
  EXPECT_EQ(gdk_pixbuf_get_height(Tray), 48);
}

TEST_F(DataModuleTest, CancellingAnyDialogReturnsFalseAndRestartsTheTimer) {
  TDataModuleMain& Module = *DataModuleMain;
  // Member function pointers let one loop drive all six dialogs, and each name labels its
  // failures.
  const std::vector<std::pair<const char*, bool (TDataModuleMain::*)()>> Operations = {
      {"data files", &TDataModuleMain::ExecuteHyperlinkDataFilesDialog},
      {"open document", &TDataModuleMain::ExecuteOpenLumivexFileDialog},
      {"save text", &TDataModuleMain::ExecuteSaveTextDialog},
      {"save html", &TDataModuleMain::ExecuteSaveHTMLDialog},
      {"save document", &TDataModuleMain::ExecuteSaveLumivexFileDialog},
      {"directories", &TDataModuleMain::ExecuteHyperlinkDirectoriesDialog},
  };
  for (const auto& [Name, Execute] : Operations) {
    TimerRanDuringDialog = true;
    CancelNextDialog();
    EXPECT_FALSE((Module.*Execute)()) << Name;
    EXPECT_FALSE(TimerRanDuringDialog) << Name;
    // After a cancel the timer must be running again, so the start callback runs on the false path
    // too.
    EXPECT_TRUE(Timer->Enabled()) << Name;
  }
}

TEST_F(DataModuleTest, AChosenDocumentNameIsPresetTheNextTime) {
  const fs::path Chosen = Folder / "chosen.znt";
  // The queued answer chooses this path in the next file dialog.
  AnswerNextFileDialog({Chosen.string()});
  ASSERT_TRUE(DataModuleMain->ExecuteSaveLumivexFileDialog());
  EXPECT_EQ(DataModuleMain->SaveDialogLumivexFile->FileName, Chosen.string());
  EXPECT_TRUE(Timer->Enabled());

  std::string OpenedIn, OpenedOn;
  // The second dialog reports its current folder and preset file name before being cancelled.
  AnswerNextModal([&](GtkWindow* Window) {
    gchar* Current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(Window));
    OpenedIn = Current ? Current : "";
    g_free(Current);
    gchar* Name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(Window));
    OpenedOn = Name ? Name : "";
    g_free(Name);
    gtk_dialog_response(GTK_DIALOG(Window), GTK_RESPONSE_CANCEL);
  });
  // Cancelling returns false but keeps the name chosen before.
  EXPECT_FALSE(DataModuleMain->ExecuteSaveLumivexFileDialog());
  EXPECT_EQ(OpenedIn, Folder.string());
  EXPECT_EQ(OpenedOn, Chosen.string());
  EXPECT_EQ(DataModuleMain->SaveDialogLumivexFile->FileName, Chosen.string());
}

TEST_F(DataModuleTest, AnOpenedDocumentIsChosenFromTheDialog) {
  const fs::path Existing = Folder / "existing.znt";
  // The file is written first so the chosen name refers to an existing document.
  std::ofstream(Existing) << "<Lumivex Velm version 5.0>\r\n";
  AnswerNextFileDialog({Existing.string()});
  EXPECT_TRUE(DataModuleMain->ExecuteOpenLumivexFileDialog());
  EXPECT_EQ(DataModuleMain->OpenDialogLumivexFile->FileName, Existing.string());
}

} // namespace
