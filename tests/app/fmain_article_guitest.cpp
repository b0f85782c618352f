// The article commands of the real main window: case conversion of a
// selection and of a title with their one-level undo, blank removal, the edit
// commands, hyperlinks to chosen files, folders and commands, a text file
// imported at the caret, word wrap and zoom.

#include <sys/stat.h>

#include <functional>

#include "MainWindowTestSupport.h"
#include "text/classUndoFormatBuffer.h"
#include "toolkit/ActnList.h"
#include "toolkit/Clipbrd.h"
#include "toolkit/ListViews.h"
#include "toolkit/Menus.h"
#include "toolkit/TreeView.h"

namespace {

// Opens a freshly made doc.znt before each test; its root's children A and B hold "text of A" and
// "text of B".
class ArticleCommandsTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Document = MakeDocument("doc.znt");
    Form().OpenDocument(Document);
  }

  // Reaches the main form's editor through the global FormMain.
  static TMemo& Memo() { return *FormMain->MemoArticle; }

  // Shows Title's node (a child of the root) and selects Length characters
  // of its article from Start, with the editor focused.
  static void SelectInArticle(const std::string& Title, int Start, int Length) {
    // Pumping events between steps lets the view load the node's article before the editor is
    // focused and the selection set.
    VLumivex->SelectNode(Child(Root(), Title));
    PumpEvents();
    Memo().SetFocus();
    PumpEvents();
    // Start and Length count characters, which is why the tests measure UTF-8 text with
    // g_utf8_strlen.
    Memo().SetSelStart(Start);
    Memo().SetSelLength(Length);
  }

  static void SetArticle(const std::string& Text) { VLumivex->MainWindow->SetArticleText(Text); }

  static void ExpectSelection(int Start, int Length) {
    EXPECT_EQ(Memo().SelStart(), Start);
    EXPECT_EQ(Memo().SelLength(), Length);
  }

  // Opens the Format menu of the menu bar as the user does, and closes it.
  static bool UndoOfferedByFormatMenu() {
    // The Format menu is found by its name among the menu bar's top-level items.
    TMenuItem* Bar = Form().MainMenu->Items();
    TMenuItem* Format = nullptr;
    for (int I = 0; I < Bar->Count(); ++I)
      if (Bar->Items(I)->Name == "MenuFormat") Format = Bar->Items(I);
    EXPECT_NE(Format, nullptr);
    if (!Format) return false;
    GtkMenuShell* Shell = GTK_MENU_SHELL(Form().MainMenu->Handle());
    // Opening and closing the menu runs its update as a user's click would; the undo action's
    // enabled state is read afterwards.
    gtk_menu_shell_select_item(Shell, Format->Handle());
    PumpEvents();
    gtk_menu_shell_deactivate(Shell);
    PumpEvents();
    return Form().ActionUndoLastFormat->Enabled();
  }

  std::string WriteFile(const std::string& Name, const std::string& Bytes) {
    const std::string File = Path(Name);
    // g_file_set_contents writes the bytes exactly, NULs included; its error result is ignored.
    g_file_set_contents(File.c_str(), Bytes.data(), static_cast<gssize>(Bytes.size()), nullptr);
    return File;
  }

  std::string Document;
};

} // namespace

TEST_F(ArticleCommandsTest, CaseOfTheSelectionChangesAndComesBackWithItsSelection) {
  struct TCase {
    std::string Article;
    int Length;
    void (TFormMain::*Command)();
    std::string Converted;
  };
  // In the second case the 10 selected characters are "ÄÖÜ Straße", so "XYZ" stays upper case.
  const TCase Cases[] = {
      {"text of A", 4, &TFormMain::FormatToUppercase, "TEXT of A"},
      {"ÄÖÜ Straße XYZ", 10, &TFormMain::FormatToLowercase, "äöü straße XYZ"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Article);
    SelectInArticle("A", 0, 0);
    SetArticle(Case.Article);
    Memo().SetSelStart(0);
    Memo().SetSelLength(Case.Length);
    (Form().*Case.Command)();
    EXPECT_EQ(Memo().Text(), Case.Converted);
    ExpectSelection(0, Case.Length);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(StatusText(), "Changes are not saved");
    EXPECT_TRUE(UndoOfferedByFormatMenu());

    // The caret is moved before the undo to show that undo restores the recorded selection, not
    // the current one.
    Memo().SetSelStart(3);
    Form().UndoLastFormat();
    EXPECT_EQ(Memo().Text(), Case.Article);
    ExpectSelection(0, Case.Length);
    // Undo does not clear the modified state.
    EXPECT_TRUE(Modified());
    // Undo has one level: once used, it is no longer offered.
    EXPECT_FALSE(UndoOfferedByFormatMenu());

    SetArticle("changed");
    // With no entry left, undo leaves the changed text alone.
    Form().UndoLastFormat();
    EXPECT_EQ(Memo().Text(), "changed");
  }
}

TEST_F(ArticleCommandsTest, CaseOfTheTitleWhileTheTreeHasTheFocus) {
  // With the tree focused, the case command changes the selected node's title and leaves the
  // article and its selection as they were.
  SelectInArticle("B", 0, 4);
  TNode* B = Child(Root(), "B");
  Form().VTree->SetFocus();
  PumpEvents();
  ASSERT_TRUE(Form().VTree->Focused());

  Form().FormatToLowercase();
  EXPECT_EQ(B->Title, "b");
  // The tree item's text follows the title.
  EXPECT_EQ(B->ViewNode->Text(), "b");
  EXPECT_EQ(Memo().Text(), "text of B");
  ExpectSelection(0, 4);
  EXPECT_TRUE(Modified());

  Form().UndoLastFormat();
  EXPECT_EQ(B->Title, "B");
  EXPECT_EQ(B->ViewNode->Text(), "B");
  EXPECT_FALSE(UndoOfferedByFormatMenu());

  // Blank removal never works on a title: it takes the editor's selection.
  Form().RemoveSpacesAndReturns();
  EXPECT_EQ(B->Title, "B");
  // The selected "text" gets a leading blank, so the article reads " text of B".
  EXPECT_EQ(Memo().Text(), " text of B");
}

TEST_F(ArticleCommandsTest, AnEditDropsTheUndoEntry) {
  // Typing after a conversion drops the entry, so the undo afterwards keeps the typed "x".
  SelectInArticle("A", 0, 4);
  Form().FormatToUppercase();
  TypeIntoArticle("x");
  EXPECT_FALSE(UndoOfferedByFormatMenu());
  Form().UndoLastFormat();
  EXPECT_EQ(Memo().Text(), "TEXT of Ax");
}

TEST_F(ArticleCommandsTest, UndoIsOfferedOnlyForTheNodeItWasRecordedFor) {
  // The entry belongs to node A: while B shows, undo is not offered and does nothing, and back on
  // A it restores both text and selection.
  SelectInArticle("A", 0, 4);
  Form().FormatToUppercase();
  VLumivex->SelectNode(Child(Root(), "B"));
  PumpEvents();
  EXPECT_FALSE(UndoOfferedByFormatMenu());
  Form().UndoLastFormat();
  EXPECT_EQ(Memo().Text(), "text of B");

  VLumivex->SelectNode(Child(Root(), "A"));
  PumpEvents();
  EXPECT_EQ(Memo().Text(), "TEXT of A");
  EXPECT_TRUE(UndoOfferedByFormatMenu());
  Form().UndoLastFormat();
  EXPECT_EQ(Memo().Text(), "text of A");
  ExpectSelection(0, 4);
}

TEST_F(ArticleCommandsTest, BlankRemovalReplacesAndSelectsTheNewText) {
  struct TCase {
    std::string Article;
    void (TFormMain::*Command)();
    std::string Result;
    int SelectedLength;
  };
  // Examples: "  x" becomes the trimmed line "x\n", 2 characters, and "a\nb" becomes " a b", 4
  // characters, each result wholly selected.
  const TCase Cases[] = {
      {"  x", &TFormMain::RemoveLeadingAndTrailingSpaces, "x\n", 2},
      {" a  \n  b\nc", &TFormMain::RemoveLeadingAndTrailingSpaces, "a\nb\nc\n", 6},
      {"a\nb", &TFormMain::RemoveSpacesAndReturns, " a b", 4},
      {"  ä \n\n ö", &TFormMain::RemoveSpacesAndReturns, " ä  ö", 5},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Article);
    SelectInArticle("A", 0, 0);
    // The angle brackets around the article show that the replacement stays within the selection.
    SetArticle("<" + Case.Article + ">");
    Memo().SetSelStart(1);
    Memo().SetSelLength(g_utf8_strlen(Case.Article.c_str(), -1));
    (Form().*Case.Command)();
    EXPECT_EQ(Memo().Text(), "<" + Case.Result + ">");
    ExpectSelection(1, Case.SelectedLength);
    Form().UndoLastFormat();
    EXPECT_EQ(Memo().Text(), "<" + Case.Article + ">");
  }
}

TEST_F(ArticleCommandsTest, EmptySelectionOrNoSelectedNodeDoesNothing) {
  SelectInArticle("A", 2, 0);
  // With an empty selection none of the three commands changes the text, marks the document or
  // records undo.
  for (auto Command : {&TFormMain::FormatToUppercase, &TFormMain::RemoveSpacesAndReturns,
                       &TFormMain::RemoveLeadingAndTrailingSpaces})
    (Form().*Command)();
  EXPECT_EQ(Memo().Text(), "text of A");
  EXPECT_FALSE(Modified());
  EXPECT_FALSE(LumivexApp->UndoBuffer->HasData());
}

TEST_F(ArticleCommandsTest, EditCommandsOfTheMenusWorkOnTheEditor) {
  SelectInArticle("A", 0, 5);
  ASSERT_TRUE(Form().MenuEditDelete->Enabled());
  // Delete removes the selected "text ", leaving 4 characters for Select All.
  Form().MenuEditDelete->Click();
  EXPECT_EQ(Memo().Text(), "of A");
  EXPECT_TRUE(Modified());

  Form().ActionEditSelectAll->Execute();
  ExpectSelection(0, 4);
  Form().ActionEditCopy->Execute();
  PumpEvents();
  EXPECT_EQ(ClipboardText(), "of A");
  Form().ActionEditCut->Execute();
  EXPECT_EQ(Memo().Text(), "");
  Form().ActionEditPaste->Execute();
  PumpEvents();
  EXPECT_EQ(Memo().Text(), "of A");
}

TEST_F(ArticleCommandsTest, PasteAsHyperlinkBracketsTheClipboardText) {
  SelectInArticle("A", 0, 4);
  // Surrounding blanks and the newline are dropped and the inner space kept, and the bracketed
  // link replaces the selected "text".
  Clipboard()->SetAsText(" http://example.org/a b \n");
  PumpEvents();
  Form().ActionEditPasteAsHyperlink->Execute();
  PumpEvents();
  EXPECT_EQ(Memo().Text(), "[http://example.org/a b] of A");
  EXPECT_TRUE(Modified());
}

TEST_F(ArticleCommandsTest, InsertedHyperlinksComeOneALineWithTheCaretAfterThem) {
  const std::string First = WriteFile("one.txt", "1");
  const std::string Accented = WriteFile("été ü.txt", "2");
  const std::string Folder2 = Path("home");
  struct TCase {
    TAction* TFormMain::*Action;
    std::vector<std::string> Chosen;
    std::string Inserted;
    std::string Title;
  };
  const TCase Cases[] = {
      {&TFormMain::ActionInsertHyperlinksToDataFiles,
       {First, Accented},
       "[file://" + First + "]\n[file://" + Accented + "]\n",
       "Select one or more files"},
      {&TFormMain::ActionInsertHyperlinksToDirectories,
       {Folder2},
       "[file://" + Folder2 + "]\n",
       "Select one or more directories"},
      {&TFormMain::ActionInsertHyperlinksToCommands,
       {First},
       "[shell://" + First + "]\n",
       "Select one or more commands"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Inserted);
    SelectInArticle("A", 5, 3);
    // An undo entry is planted so the check below shows that inserting links drops it.
    LumivexApp->UndoBuffer->NodeID = Child(Root(), "A")->ID;
    LumivexApp->UndoBuffer->SetKindArticle();
    AnswerNextFileDialog(Case.Chosen);
    (Form().*Case.Action)->Execute();
    EXPECT_EQ(LastModal().Title, Case.Title);
    EXPECT_EQ(Memo().Text(), "text " + Case.Inserted + "A");
    EXPECT_EQ(Memo().SelStart(), 5 + g_utf8_strlen(Case.Inserted.c_str(), -1));
    EXPECT_EQ(Memo().SelLength(), 0);
    EXPECT_TRUE(Modified());
    EXPECT_FALSE(LumivexApp->UndoBuffer->HasData());
    SetArticle("text of A");
  }
}

TEST_F(ArticleCommandsTest, HyperlinksAreNotInsertedWhileTheArticleIsHidden) {
  SelectInArticle("A", 0, 0);
  // With only the tree shown, inserting links is skipped without a dialog.
  Form().ActionShowTree->Execute();
  PumpEvents();
  Form().ActionInsertHyperlinksToDataFiles->Execute(); // no dialog shows
  EXPECT_EQ(Memo().Text(), "text of A");
  EXPECT_FALSE(Modified());
}

TEST_F(ArticleCommandsTest, ImportOfATextFileAtTheCaret) {
  struct TCase {
    std::string Name;
    std::string Bytes;
    std::string Inserted;
    std::string Error;
  };
  // Plain text goes in as it is, bom.txt loses its leading mark, the content ends at the first
  // NUL, the UTF-16 file is refused, and a document name is refused whatever the case of its
  // extension.
  const TCase Cases[] = {
      {"plain.txt", "line 1\nzwei ä\n", "line 1\nzwei ä\n", ""},
      {"bom.txt", "\xEF\xBB\xBFwith mark", "with mark", ""},
      {"nul.txt", std::string("before\0after", 12), "before", ""},
      {"utf16.txt", "\xFF\xFEh\0i\0", "",
       "Cannot import file into article: \rCharacter encoding not supported: UTF-16 LE"},
      {"doc.ZNT", "x", "", "Cannot import Lumivex file into article"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form().SetModified(false);
    // The imported text replaces the selected "of" at position 5.
    SelectInArticle("A", 5, 2);
    const std::string File = WriteFile(Case.Name, Case.Bytes);
    AnswerNextFileDialog({File});
    // The error box's OK is queued after the file dialog's answer, in the order the two appear.
    if (!Case.Error.empty()) AnswerNextModal("OK");
    ClearModalRecords();
    Run([] { Form().ActionImportTextFileIntoArticle->Execute(); });
    // The first modal is always the file dialog, with this title.
    EXPECT_EQ(ModalRecords().front().Title, "Import text file into article");
    if (!Case.Error.empty()) {
      EXPECT_EQ(LastModal().Title, "Error");
      EXPECT_EQ(LastModal().Text, Case.Error);
      EXPECT_EQ(Memo().Text(), "text of A");
    } else {
      EXPECT_EQ(Memo().Text(), "text " + Case.Inserted + " A");
      EXPECT_EQ(Memo().SelStart(), 5 + g_utf8_strlen(Case.Inserted.c_str(), -1));
    }
    // A refused file changes nothing.
    EXPECT_EQ(Modified(), Case.Error.empty());
    SetArticle("text of A");
  }
}

// A command that changes nothing leaves the document as it was: not marked
// modified, and no format undo entry.
TEST_F(ArticleCommandsTest, CommandsThatChangeNothingLeaveTheDocumentUnmodified) {
  struct TCase {
    const char* Name;
    std::string Article;
    int Start, Length;
    std::function<void()> Run;
  };
  // Turns a member action into a case's Run.
  auto Execute = [](TAction* TFormMain::*Action) {
    return [Action] { (Form().*Action)->Execute(); };
  };
  // The file is written when the case runs, and an OK is queued for the error box when one is
  // expected.
  auto ImportFile = [this](const std::string& Name, const std::string& Bytes, bool Error) {
    return [=, this] {
      AnswerNextFileDialog({WriteFile(Name, Bytes)});
      if (Error) AnswerNextModal("OK");
      Form().ActionImportTextFileIntoArticle->Execute();
    };
  };
  // Each case has nothing to change: "ABC" is already upper case, "def" lower case, the title "A"
  // upper case, the selected "a\nb\n" trimmed, and " a b" joined.
  const TCase Cases[] = {
      {"upper case of upper-case text", "ABC def", 0, 3,
       Execute(&TFormMain::ActionFormatToUppercase)},
      {"lower case of lower-case text", "ABC def", 4, 3,
       Execute(&TFormMain::ActionFormatToLowercase)},
      {"upper case of an upper-case title", "text of A", 0, 0,
       [] {
         Form().VTree->SetFocus();
         PumpEvents();
         Form().ActionFormatToUppercase->Execute();
       }},
      {"leading spaces of trimmed lines", "a\nb\nrest", 0, 4,
       Execute(&TFormMain::ActionFormatRemoveLeadingAndTrailingSpaces)},
      {"spaces and returns of joined words", " a b", 0, 4,
       Execute(&TFormMain::ActionFormatRemoveSpacesAndReturns)},
      {"paste of an empty clipboard", "text of A", 2, 0,
       [] {
         Clipboard()->SetAsText("");
         Form().ActionEditPaste->Execute();
       }},
      {"paste as hyperlink of blanks", "text of A", 2, 0,
       [] {
         Clipboard()->SetAsText("  ");
         Form().ActionEditPasteAsHyperlink->Execute();
       }},
      {"delete of no selection", "text of A", 2, 0, Execute(&TFormMain::ActionEditDelete)},
      {"cut of no selection", "text of A", 2, 0, Execute(&TFormMain::ActionEditCut)},
      {"cancelled import", "text of A", 2, 0,
       [] {
         // Cancels the file dialog itself.
         AnswerNextModal("Cancel");
         Form().ActionImportTextFileIntoArticle->Execute();
       }},
      {"import of an empty file", "text of A", 2, 0, ImportFile("empty.txt", "", false)},
      {"import of a refused file", "text of A", 2, 0, ImportFile("wide.txt", "\xFF\xFEh\0", true)},
      {"import of a document", "text of A", 2, 0, ImportFile("other.znt", "x", true)},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    SelectInArticle("A", 0, 0);
    SetArticle(Case.Article);
    Form().SetModified(false);
    // Reset per case so HasData reflects only this command.
    LumivexApp->UndoBuffer->Reset();
    Memo().SetSelStart(Case.Start);
    Memo().SetSelLength(Case.Length);
    Case.Run();
    PumpEvents();
    EXPECT_EQ(Memo().Text(), Case.Article);
    EXPECT_EQ(Child(Root(), "A")->Title, "A");
    EXPECT_FALSE(Modified());
    EXPECT_EQ(StatusText(), "");
    EXPECT_FALSE(LumivexApp->UndoBuffer->HasData());
  }
}

TEST_F(ArticleCommandsTest, ImportWithoutASelectedNodeShowsTheError) {
  // A writable document whose tree has no selection, as for a moment inside
  // a rebuild of the view (the window otherwise selects a node again at
  // once; with no document open the import is disabled, as every switchable
  // command is).
  VLumivex->RebuildingView = true;
  Form().VTree->SetSelected(nullptr);
  VLumivex->RebuildingView = false;
  // The import stays enabled without a selection and reports the missing node instead.
  ASSERT_TRUE(Form().ActionImportTextFileIntoArticle->Enabled());
  AnswerNextModal("OK");
  Run([] { Form().ActionImportTextFileIntoArticle->Execute(); });
  EXPECT_EQ(LastModal().Text, "Please first select a node");
}

TEST_F(ArticleCommandsTest, ReadOnlyDocumentRefusesEveryChange) {
  Form().CloseDocument();
  // With the file read-only, opening shows a message, answered with OK, and opens the document
  // read-only.
  chmod(Document.c_str(), 0444);
  AnswerNextModal("OK");
  Form().OpenDocument(Document);
  ASSERT_TRUE(Database().ReadOnly);
  SelectInArticle("A", 0, 4);

  Form().FormatToUppercase();
  Form().RemoveSpacesAndReturns();
  Form().ActionEditDelete->Execute();
  Form().ActionEditCut->Execute();
  Form().ActionInsertHyperlinksToDataFiles->Execute(); // no dialog shows
  Form().ActionImportTextFileIntoArticle->Execute();   // no dialog shows
  Form().VTree->SetFocus();
  PumpEvents();
  Form().FormatToLowercase();

  EXPECT_EQ(Memo().Text(), "text of A");
  EXPECT_EQ(Child(Root(), "A")->Title, "A");
  EXPECT_FALSE(Modified());
  EXPECT_FALSE(LumivexApp->UndoBuffer->HasData());

  // What only reads the article stays available.
  Form().ActionEditSelectAll->Execute();
  // Select All still selects the 9 characters of "text of A".
  ExpectSelection(0, 9);
}

TEST_F(ArticleCommandsTest, ZoomMovesTreeEditorAndResultListTogetherWithinLimits) {
  SelectInArticle("A", 0, 0);
  // From 83, three zoom-ins end at 84, and from 7, three zoom-outs end at 6; the editor, tree and
  // result list always share one size.
  VLumivex->MainWindow->SetFontSize(83);
  for (int I = 0; I < 3; ++I)
    Form().ActionZoomIn->Execute();
  EXPECT_EQ(Memo().FontPointSize(), 84);
  EXPECT_EQ(Form().VTree->FontPointSize(), 84);
  EXPECT_EQ(Form().ListViewAccessoryPane->FontPointSize(), 84);

  VLumivex->MainWindow->SetFontSize(7);
  for (int I = 0; I < 3; ++I)
    Form().ActionZoomOut->Execute();
  EXPECT_EQ(Memo().FontPointSize(), 6);
  EXPECT_EQ(Form().VTree->FontPointSize(), 6);
  EXPECT_EQ(Form().ListViewAccessoryPane->FontPointSize(), 6);
}

TEST_F(ArticleCommandsTest, WordWrapToggledTwiceIsOnAgain) {
  // Word wrap starts on; the action, its menu item and the editor follow each toggle.
  EXPECT_TRUE(Form().ActionToggleWordwrap->Checked());
  EXPECT_TRUE(Memo().WordWrap());
  Form().ActionToggleWordwrap->Execute();
  EXPECT_FALSE(Form().ActionToggleWordwrap->Checked());
  EXPECT_FALSE(Form().MenuWrapArticle->Checked());
  EXPECT_FALSE(Memo().WordWrap());
  Form().ActionToggleWordwrap->Execute();
  EXPECT_TRUE(Form().ActionToggleWordwrap->Checked());
  EXPECT_TRUE(Memo().WordWrap());
}
