#pragma once
// Support of the settings window and start-up dialog tests: a fresh folder per
// test holding the home folder and the program's folder, waiting for the event
// loop, and acting on a modal form.

#include <gtest/gtest.h>
#include <glib/gstdio.h>
#include <glib.h>

#include <functional>
#include <string>

#include "model/ModelTestSupport.h"
#include "toolkit/StdCtrls.h"
#include "support/TestSupport.h"

inline bool Exists(const std::string& Path) {
  return g_file_test(Path.c_str(), G_FILE_TEST_EXISTS);
}

// Shows Form modally; once Ready() holds, User acts on it as a user would and
// must close it. Returns the modal result.
inline TModalResult RunModal(
    TForm& Form, const std::function<void()>& User,
    const std::function<bool()>& Ready = [] { return true; }) {
  AnswerNextModal([&](GtkWindow*) {
    PumpEvents();
    EXPECT_TRUE(PumpUntil(Ready));
    User();
    if (Form.ModalResult() == mrNone) {
      ADD_FAILURE() << "\"" << Form.Caption() << "\" was left open";
      Form.SetModalResult(mrCancel);
    }
  });
  return Form.ShowModal();
}

// The width in pixels at which GTK breaks the lines of a word-wrapped label
// (-1: it does not break them), and that of its widest line as laid out.
inline int WrapWidth(TLabel& Label) {
  const int Width = pango_layout_get_width(gtk_label_get_layout(GTK_LABEL(Label.InnerWidget())));
  return Width < 0 ? -1 : Width / PANGO_SCALE;
}
inline int WidestLine(TLabel& Label) {
  PangoRectangle Logical{};
  pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(Label.InnerWidget())), nullptr,
                                 &Logical);
  return Logical.width;
}

// Selects a row of a list box as the user does with the keyboard.
inline void UserSelectRow(TListBox* List, int Index) {
  GtkTreePath* Path = gtk_tree_path_new_from_indices(Index, -1);
  gtk_tree_view_set_cursor(GTK_TREE_VIEW(List->InnerWidget()), Path, nullptr, FALSE);
  gtk_tree_path_free(Path);
  PumpEvents();
}

class DialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = Temp.Folder;
    Home = Temp.Path("home");
    ProgramDir = Temp.Path("program/");
    g_mkdir(Home.c_str(), 0700);
    g_mkdir(ProgramDir.c_str(), 0700);
    g_setenv("HOME", Home.c_str(), TRUE);
    ClearModalRecords();
  }

  void TearDown() override { EXPECT_EQ(PendingModalAnswers(), 0); }

  TTempFolder Temp;
  std::string Folder;     // everything of the test
  std::string Home;       // HOME
  std::string ProgramDir; // the program's folder, with a trailing "/"
};
