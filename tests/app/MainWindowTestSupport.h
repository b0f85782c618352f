#pragma once
// The real main window for GUI tests: each test gets a fresh window (created
// as the program entry creates it, started as after its first show, without
// the start-up dialogs), a fresh folder for its files and a home folder of
// its own for the settings.

#include <gtest/gtest.h>
#include <glib/gstdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/classLumivex.h"
#include "app/dmmain.h"
#include "app/fmain.h"
#include "model/classZNTDatabase.h"
#include "settings/classLVSettings.h"
#include "toolkit/StatusBar.h"
#include "toolkit/StdCtrls.h"
#include "support/TestSupport.h"
#include "toolkit/Timer.h"
#include "views/classVLumivex.h"

// One node of a test document, in pre-order: its depth, title and article
// ("\n" separates the article's lines).
struct TTestNode {
  int Level;
  std::string Title;
  std::string Article;
};

// Writes a document file with the nodes given, through the document object.
// It is written as a subtree, which neither takes nor heeds a lock: tests
// rewrite the file that the window has open, before they open it again.
inline void WriteDocument(const std::string& Path, const std::vector<TTestNode>& Nodes) {
  TZNTDatabase Document;
  Document.New();
  std::vector<TNode*> Last;
  for (const TTestNode& Spec : Nodes) {
    TNode* Node;
    if (Spec.Level == 0) {
      Node = Document.Tree->Root;
      Node->Title = Spec.Title;
      Node->Article->Lines.SetText(Spec.Article);
    } else {
      Node = Last.at(Spec.Level - 1)->AddChildWithArticle(Spec.Title, Spec.Article);
    }
    Last.resize(Spec.Level);
    Last.push_back(Node);
  }
  Document.SaveToFile(TZNTDatabase::WithDocumentExtension(Path), Document.Tree->Root);
}

// Root (two article lines) with children A (with child A1) and B.
inline const std::vector<TTestNode>& SmallDocument() {
  static const std::vector<TTestNode> Nodes = {{0, "Root", "root line 1\nroot line 2"},
                                               {1, "A", "text of A"},
                                               {2, "A1", "text of A1"},
                                               {1, "B", "text of B"}};
  return Nodes;
}

inline std::string FileText(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  std::stringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

inline bool Exists(const std::string& Path) {
  return g_file_test(Path.c_str(), G_FILE_TEST_EXISTS);
}

// The modal windows answered since the last ClearModalRecords, by title.
inline std::vector<std::string> ModalTitles() {
  std::vector<std::string> Titles;
  for (const TModalRecord& Record : ModalRecords())
    Titles.push_back(Record.Title);
  return Titles;
}

class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    gchar* Made = g_dir_make_tmp("lv-main-XXXXXX", nullptr);
    ASSERT_NE(Made, nullptr);
    Folder = Made;
    g_free(Made);
    const std::string Home = Folder + "/home";
    g_mkdir(Home.c_str(), 0700);
    g_setenv("HOME", Home.c_str(), TRUE);
    // The file dialogs note recent files under the user's data folder.
    g_mkdir_with_parents(g_get_user_data_dir(), 0700);
    ClearModalRecords();
    CreateMainWindow();
  }

  void TearDown() override {
    EXPECT_EQ(PendingModalAnswers(), 0);
    delete DataModuleMain;
    delete FormMain;
    const gchar* Argv[] = {"rm", "-rf", Folder.c_str(), nullptr};
    g_spawn_sync(nullptr, const_cast<gchar**>(Argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr);
  }

  // As the program entry does, then the start-up sequence at once (its timer
  // ticks without waiting the 300 ms after the first show).
  void CreateMainWindow() {
    Application->CreateForm(FormMain);
    Application->CreateForm(DataModuleMain);
    FormMain->ConnectDataModule(*DataModuleMain);
    // Tests of the start-up dialogs switch them on again themselves.
    LumivexApp->Settings->ShowWarningScreen = false;
    LumivexApp->Settings->ShowStartupScreen = false;
    FormMain->Show();
    PumpEvents();
    ASSERT_TRUE(TickTimer(*FormMain->TimerStartup));
  }

  std::string Path(const std::string& Name) const { return Folder + "/" + Name; }

  // A document file in the test's folder.
  std::string MakeDocument(const std::string& Name,
                           const std::vector<TTestNode>& Nodes = SmallDocument()) {
    const std::string File = Path(Name);
    WriteDocument(File, Nodes);
    return File;
  }

  // Runs a command as an event handler would: an error ends in the error box.
  static void Run(const std::function<void()>& Command) { SafeCall(Command); }

  static TFormMain& Form() { return *FormMain; }
  static TZNTDatabase& Database() { return *LumivexApp->Database; }
  static TLVSettings& Settings() { return *LumivexApp->Settings; }
  static TNode* Root() { return Database().Tree->Root; }
  static std::string StatusText() { return FormMain->StatusBar->Panels(0)->Text(); }
  static std::string StatusFile() { return FormMain->StatusBar->Panels(1)->Text(); }
  static bool Modified() { return VLumivex->Modified; }
  static TNode* Shown() { return VLumivex->MainWindow->Node; }
  static TNode* Child(TNode* Parent, const std::string& Title) {
    return Parent->FindChildByTitle(Title);
  }

  // Types Text at the end of the article, as the user does.
  static void TypeIntoArticle(const std::string& Text) {
    TMemo& Memo = *FormMain->MemoArticle;
    Memo.SetFocus();
    PumpEvents();
    Memo.SetSelStart(Memo.TextLength());
    ASSERT_TRUE(TypeText(Text));
    PumpEvents();
  }

  std::string Folder;
};
