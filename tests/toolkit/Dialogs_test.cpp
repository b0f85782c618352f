#include <gtest/gtest.h>

#include <glib/gstdio.h>

#include <fstream>

#include "toolkit/Dialogs.h"
#include "support/SlowClipboardOwner.h"
#include "support/TestSupport.h"

namespace {

TEST(MessageDlg, ConfirmationsAreAnsweredByCaption) {
  ClearModalRecords();
  AnswerNextModal("No");
  EXPECT_EQ(MessageDlg("Revert all options to their default values?", mtConfirmation, mbYes | mbNo),
            mrNo);
  TModalRecord Shown = LastModal();
  EXPECT_EQ(Shown.Title, "Confirmation");
  EXPECT_EQ(Shown.Text, "Revert all options to their default values?");
  EXPECT_EQ(Shown.Buttons, (std::vector<std::string>{"No", "Yes"})); // as GTK orders them

  AnswerNextModal("Yes");
  EXPECT_EQ(MessageDlg("Close?", mtConfirmation, mbYes | mbNo), mrYes);
  AnswerNextModal("Cancel");
  EXPECT_EQ(MessageDlg("Save?", mtConfirmation, mbYes | mbNo | mbCancel), mrCancel);
  EXPECT_EQ(LastModal().Buttons, (std::vector<std::string>{"Cancel", "No", "Yes"}));
  // Closing the box counts as Cancel.
  AnswerNextModal(
      [](GtkWindow* W) { gtk_dialog_response(GTK_DIALOG(W), GTK_RESPONSE_DELETE_EVENT); });
  EXPECT_EQ(MessageDlg("Close?", mtConfirmation, mbYes | mbNo), mrCancel);
}

// The field's paste waits for the clipboard's owner, another program; the
// keys typed meanwhile, Return among them, act after it.
TEST(InputQuery, ThePasteComesBeforeTheKeysTypedWhileTheClipboardAnswers) {
  TSlowClipboardOwner Owner("PASTED");
  ASSERT_TRUE(Owner.Owns());
  std::string Value = "ab";
  AnswerNextModal([&](GtkWindow* Box) {
    ASSERT_TRUE(SendKeyTo(Box, VK_END));
    ASSERT_TRUE(SendKeyTo(Box, 'V', ssCtrl));
    ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
    ASSERT_TRUE(TypeText("xyz\n"));
    Owner.Answer();
  });
  EXPECT_TRUE(InputQuery("Title", "The title:", Value));
  EXPECT_EQ(Value, "abPASTEDxyz");
}

// What is typed into the box can be read while it is open; the program's
// end closing it keeps the text as OK does, while the close box drops it.
TEST(InputQuery, TheProgramsEndKeepsTheTypedText) {
  struct TCase {
    const char* Name;
    std::function<void(GtkWindow*)> Close;
    bool Kept;
  };
  const TCase Cases[] = {
      {"the program's end", [](GtkWindow*) { Application->Terminate(); }, true},
      {"the close box",
       [](GtkWindow* Box) { gtk_dialog_response(GTK_DIALOG(Box), GTK_RESPONSE_DELETE_EVENT); },
       false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::string Value = "old";
    std::string Read;
    AnswerNextModal([&](GtkWindow* Box) {
      EXPECT_TRUE(TypeText("typed"));
      EXPECT_TRUE(InputQueryText(Read));
      Case.Close(Box);
    });
    EXPECT_EQ(InputQuery("Title", "The title:", Value), Case.Kept);
    RestartApplication();
    EXPECT_EQ(Read, "typed");
    EXPECT_EQ(Value, Case.Kept ? "typed" : "old");
    EXPECT_FALSE(InputQueryText(Read));
  }
}

TEST(MessageDlg, TheErrorBoxHasAnErrorIconAndOneOkButton) {
  GtkMessageType Type = GTK_MESSAGE_OTHER;
  AnswerNextModal([&](GtkWindow* W) {
    g_object_get(W, "message-type", &Type, nullptr);
    ClickWidget(FindButton(GTK_WIDGET(W), "OK"));
  });
  EXPECT_EQ(MessageDlg("Error", "File does not exist\r\rmore", mtError, mbOK), mrOk);
  EXPECT_EQ(Type, GTK_MESSAGE_ERROR);
  EXPECT_EQ(LastModal().Title, "Error");
  EXPECT_EQ(LastModal().Text, "File does not exist\r\rmore");
  EXPECT_EQ(LastModal().Buttons, std::vector<std::string>{"OK"});

  Application->SetTitle("Lumivex Velm");
  AnswerNextModal("OK");
  ShowMessage("Lumivex Velm for Linux 32 bit\rVersion 4.6 beta \xE9");
  EXPECT_EQ(LastModal().Title, "Lumivex Velm");
  EXPECT_EQ(LastModal().Text, "Lumivex Velm for Linux 32 bit\rVersion 4.6 beta \xEF\xBF\xBD");
  Application->SetTitle("");
}

class FileDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    gchar* Dir = g_dir_make_tmp("lv-dialogs-XXXXXX", nullptr);
    Folder = Dir;
    g_free(Dir);
    // A name typed into a file dialog goes to GTK's recent files, kept under
    // the user's data folder.
    g_mkdir_with_parents(g_get_user_data_dir(), 0700);
  }
  void TearDown() override {
    // Once a location was typed, GTK's file chooser settings would open every
    // later dialog with its location field.
    gchar* Settings =
        g_build_filename(g_get_user_config_dir(), "gtk-2.0", "gtkfilechooser.ini", nullptr);
    g_remove(Settings);
    g_free(Settings);
    const gchar* Argv[] = {"rm", "-rf", Folder.c_str(), nullptr};
    g_spawn_sync(nullptr, const_cast<gchar**>(Argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr);
  }
  std::string Make(const std::string& Name) {
    const std::string Path = Folder + "/" + Name;
    std::ofstream(Path) << "x";
    return Path;
  }
  std::string Folder;
};

TEST_F(FileDialogTest, OpenDialogsChooseOneOrSeveralFiles) {
  const std::string A = Make("a.txt"), B = Make("b.txt");
  TOpenDialog Dialog(nullptr);
  Dialog.Title = "Import text file";
  Dialog.Filter = "text files|*|.txt files|*.txt";
  Dialog.FilterIndex = 2;
  Dialog.Options |= ofFileMustExist;
  std::string FilterShown;
  AnswerNextModal([&](GtkWindow* W) {
    FilterShown = gtk_file_filter_get_name(gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(W)));
    gtk_dialog_response(GTK_DIALOG(W), GTK_RESPONSE_CANCEL);
  });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(FilterShown, ".txt files");
  EXPECT_EQ(LastModal().Title, "Import text file");

  AnswerNextFileDialog({A});
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.FileName, A);
  EXPECT_EQ(Dialog.Files, std::vector<std::string>{A});
  EXPECT_EQ(Dialog.FilterIndex, 2);

  Dialog.Options |= ofAllowMultiSelect;
  AnswerNextFileDialog({A, B});
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.Files, (std::vector<std::string>{A, B}));
  EXPECT_EQ(Dialog.FileName, A);
}

TEST_F(FileDialogTest, SaveDialogsAddTheExtensionAndOpenOnTheNameChosenLast) {
  const std::string Existing = Make("page.html");
  TSaveDialog Dialog(nullptr);
  Dialog.DefaultExt = ".html";
  Dialog.Filter = "html|*.html|htm|*.htm";
  Dialog.FilterIndex = 0;
  AnswerNextFileDialog({Folder + "/new"});
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.FileName, Folder + "/new.html");
  EXPECT_EQ(Dialog.FilterIndex, 1);

  // An existing file is returned without a question: the program asks its own.
  ClearModalRecords();
  AnswerNextFileDialog({Folder + "/page"});
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.FileName, Existing);
  EXPECT_EQ(ModalRecords().size(), 1u);
  AnswerNextFileDialog({Folder + "/other.htm"});
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.FileName, Folder + "/other.htm");

  // The name chosen last is where the dialog opens next time.
  std::string Preset;
  AnswerNextModal([&](GtkWindow* W) {
    gchar* Name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(W));
    Preset = Name ? Name : "";
    g_free(Name);
    gtk_dialog_response(GTK_DIALOG(W), GTK_RESPONSE_CANCEL);
  });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Preset, Folder + "/other.htm");
  EXPECT_EQ(Dialog.FileName, Folder + "/other.htm");
}

// What a save dialog opens on for a preset FileName: an export presets the
// node's title with the extension, with no folder; Backup presets a full path.
TEST_F(FileDialogTest, SaveDialogsSuggestThePresetNameInTheNameField) {
  struct TCase {
    std::string FileName;
    std::string NameField;
    std::string OpensIn; // empty: not checked
  };
  const std::vector<TCase> Cases = {
      {"My notes.txt", "My notes.txt", Folder},
      {"Chapter 1.html", "Chapter 1.html", Folder},
      {Folder + "/backup.znt", "backup.znt", Folder},
      {"/no/such/folder/kept.znt", "kept.znt", Folder},
      {"", "", Folder},
  };
  for (const TCase& Case : Cases) {
    TSaveDialog Dialog(nullptr);
    Dialog.InitialDir = Folder;
    Dialog.FileName = Case.FileName;
    std::string NameField, OpensIn;
    AnswerNextModal([&](GtkWindow* W) {
      NameField = FileDialogNameField(W);
      OpensIn = FileDialogFolder(W);
      gtk_dialog_response(GTK_DIALOG(W), GTK_RESPONSE_CANCEL);
    });
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(NameField, Case.NameField) << Case.FileName;
    EXPECT_EQ(OpensIn, Case.OpensIn) << Case.FileName;
  }

  // Accepting the suggestion saves under it in the folder shown.
  TSaveDialog Dialog(nullptr);
  Dialog.InitialDir = Folder;
  Dialog.FileName = "Node title.txt";
  AnswerNextModal([](GtkWindow* W) {
    ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(W), GTK_RESPONSE_ACCEPT));
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.FileName, Folder + "/Node title.txt");
}

// The name field's paste waits for the clipboard's owner, another program;
// the keys typed meanwhile, Return among them, act after it.
TEST_F(FileDialogTest, TheNameFieldPastesBeforeTheKeysTypedWhileTheClipboardAnswers) {
  TSlowClipboardOwner Owner("PASTED");
  ASSERT_TRUE(Owner.Owns());
  TSaveDialog Dialog(nullptr);
  Dialog.InitialDir = Folder;
  Dialog.FileName = "suggested.txt";
  AnswerNextModal([&](GtkWindow* W) {
    ASSERT_TRUE(SendKeyTo(W, 'A', ssCtrl)); // the whole suggested name
    ASSERT_TRUE(SendKeyTo(W, 'V', ssCtrl));
    ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
    ASSERT_TRUE(TypeText("xyz\n"));
    Owner.Answer();
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.FileName, Folder + "/PASTEDxyz");
}

// GTK lists the files that match the name field below it a moment after the
// field changed, or after the folder was read while the field had the focus.
// The list comes once the user types there, never by itself for the name
// the program suggests: a folder read slowly would otherwise bring it after
// the dialog showed, where it takes the user's first Escape.
TEST_F(FileDialogTest, TheNameFieldListsMatchingFilesOnceTheUserTypes) {
  Make("diary.znt");
  Make("diary.txt");
  TSaveDialog Dialog(nullptr);
  Dialog.FileName = Folder + "/diary.znt";
  bool ListsBefore = true, ListsAfter = false, ListShown = false;
  AnswerNextModal([&](GtkWindow* W) {
    GtkEntry* Field = nullptr;
    ASSERT_TRUE(RunEventsUntil([&] {
      GtkWidget* Focus = gtk_window_get_focus(W);
      Field = Focus && GTK_IS_ENTRY(Focus) ? GTK_ENTRY(Focus) : nullptr;
      return Field && FileDialogFolder(W) == Folder;
    }));
    GtkEntryCompletion* Completion = gtk_entry_get_completion(Field);
    ASSERT_NE(Completion, nullptr);
    ListsBefore = gtk_entry_completion_get_popup_completion(Completion);
    ASSERT_TRUE(SendKeyTo(W, 'A', ssCtrl));
    ASSERT_TRUE(TypeText("di"));
    ListsAfter = gtk_entry_completion_get_popup_completion(Completion);
    // The list holds the keyboard while it shows.
    ListShown = RunEventsUntil([&] {
      GtkWidget* Grab = gtk_grab_get_current();
      return Grab && gtk_widget_get_toplevel(Grab) != GTK_WIDGET(W);
    });
    gtk_dialog_response(GTK_DIALOG(W), GTK_RESPONSE_CANCEL);
  });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_FALSE(ListsBefore);
  EXPECT_TRUE(ListsAfter);
  EXPECT_TRUE(ListShown);
}

// GTK's file chooser reads the folders of its path one by one in the
// background, from the one it shows up to the root. The home folder's button
// is made once the home folder has been read, and asks for its picture at
// once, while the folders above are still read. A chooser that closes then,
// as by a key typed ahead, gets that answer later all the same and must still
// be there to take it: drawn onto a destroyed chooser, the picture brings
// GTK's critical warnings, which end the test program.
TEST_F(FileDialogTest, AChooserClosedWhileItReadsItsPathTakesTheLateAnswers) {
  // The home folder's button holds its picture and its name. The chooser
  // closes as soon as the button is made, before it handles anything more.
  auto NoteHomePicture =
      +[](GSignalInvocationHint*, guint, const GValue* Values, gpointer Data) -> gboolean {
    auto& Picture = *static_cast<GtkImage**>(Data);
    GtkWidget* Child = GTK_WIDGET(g_value_get_object(&Values[0]));
    GList* Parts = GTK_IS_HBOX(Child) && GTK_IS_TOGGLE_BUTTON(gtk_widget_get_parent(Child))
                       ? gtk_container_get_children(GTK_CONTAINER(Child))
                       : nullptr;
    if (!Picture && Parts && GTK_IS_IMAGE(Parts->data))
      Picture = GTK_IMAGE(g_object_ref(Parts->data));
    g_list_free(Parts);
    return TRUE;
  };
  GtkImage* HomePicture = nullptr;
  TOpenDialog Dialog(nullptr);
  Dialog.InitialDir = Folder; // outside the home folder
  AnswerNextModal([&](GtkWindow* W) {
    const guint ParentSet = g_signal_lookup("parent-set", GTK_TYPE_WIDGET);
    const gulong Hook =
        g_signal_add_emission_hook(ParentSet, 0, NoteHomePicture, &HomePicture, nullptr);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(W), g_get_home_dir());
    EXPECT_TRUE(RunEventsUntil([&] { return HomePicture != nullptr; }));
    g_signal_remove_emission_hook(ParentSet, Hook);
    gtk_dialog_response(GTK_DIALOG(W), GTK_RESPONSE_CANCEL);
  });
  EXPECT_FALSE(Dialog.Execute());
  ASSERT_NE(HomePicture, nullptr);
  auto Shown = [&] { return gtk_image_get_storage_type(HomePicture) != GTK_IMAGE_EMPTY; };
  // Without its button, the picture would never come.
  auto InItsButton = [&] { return gtk_widget_get_parent(GTK_WIDGET(HomePicture)) != nullptr; };
  EXPECT_FALSE(Shown()) << "the picture came before the chooser closed";
  EXPECT_TRUE(PumpUntil([&] { return Shown() || !InItsButton(); }));
  EXPECT_TRUE(InItsButton()) << "the chooser was destroyed before GTK's answer came";
  EXPECT_TRUE(Shown());
  g_object_unref(HomePicture);
}

// Message boxes and file dialogs belong to the window that opened them (the
// box that says a name typed into a file dialog names no file to the file
// dialog) and offer neither minimize nor maximize.
TEST_F(FileDialogTest, MessageBoxesAndFileDialogsAreDialogsOfTheWindowThatOpenedThem) {
  TForm Owner(Application);
  Owner.Show();
  PumpEvents();
  struct TSeen {
    std::string Functions;
    GtkWindow* Parent = nullptr;
  };
  auto Record = [](TSeen& Seen, GtkWindow* Window) {
    Seen.Functions = WindowManagerFunctions(Window);
    Seen.Parent = gtk_window_get_transient_for(Window);
  };
  TSeen Box, Chooser, Missing;
  AnswerNextModal([&](GtkWindow* W) {
    Record(Box, W);
    ClickWidget(FindButton(GTK_WIDGET(W), "No"));
  });
  EXPECT_EQ(MessageDlg("Revert all options?", mtConfirmation, mbYes | mbNo), mrNo);
  EXPECT_EQ(Box.Functions, "move close");
  EXPECT_EQ(Box.Parent, Owner.Window());

  // A name typed into the open dialog's location field that names no file.
  TOpenDialog Dialog(nullptr);
  Dialog.InitialDir = Folder;
  Dialog.Options |= ofFileMustExist;
  GtkWindow* Shown = nullptr;
  AnswerNextModal([&](GtkWindow* W) {
    Shown = GTK_IS_FILE_CHOOSER(W) ? W : nullptr;
    Record(Chooser, W);
    ASSERT_TRUE(SendKeyTo(W, 'L', ssCtrl));
    ASSERT_TRUE(TypeText("missing.txt\n"));
  });
  AnswerNextModal([&](GtkWindow* W) {
    Record(Missing, W);
    ClickWidget(FindButton(GTK_WIDGET(W), "OK"));
  });
  // The file dialog again.
  AnswerNextModal([](GtkWindow* W) { gtk_dialog_response(GTK_DIALOG(W), GTK_RESPONSE_CANCEL); });
  ClearModalRecords();
  EXPECT_FALSE(Dialog.Execute());
  ASSERT_EQ(ModalRecords().size(), 3u);
  EXPECT_EQ(ModalRecords()[1].Text, "File does not exist:\r" + Folder + "/missing.txt");
  EXPECT_EQ(Chooser.Functions, "move resize close");
  EXPECT_EQ(Chooser.Parent, Owner.Window());
  EXPECT_EQ(Missing.Functions, "move close");
  ASSERT_NE(Shown, nullptr);
  EXPECT_EQ(Missing.Parent, Shown);
}

TEST_F(FileDialogTest, DirectoryDialogsChooseFolders) {
  const std::string One = Folder + "/one", Two = Folder + "/two";
  g_mkdir(One.c_str(), 0700);
  g_mkdir(Two.c_str(), 0700);
  TSelectDirectoryDialog Dialog(nullptr);
  Dialog.Title = "Select one or more directories";
  Dialog.Options |= ofAllowMultiSelect;
  AnswerNextFileDialog({One, Two});
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.Files, (std::vector<std::string>{One, Two}));
}

} // namespace
