/*
 * Tests TLumivexWindow, the article editor, through the ViewsTest fixture, which provides the main
 * window Main with its Memo, the tree VLumivex with nodes A, B and C, and OpenWindow for extra
 * article windows. Showing a node loads its article lines into the memo. A user edit sets Modified
 * and is stored as UTF-8 CRLF lines when the node is left or StoreCurrentArticle runs, and the
 * store reloads only other windows on the same node, keeping their carets. Other tests cover zoom
 * limits, the clipboard commands, the Window menus, node and shell hyperlinks (shell links need a
 * confirmation) and the window list, which does not own its windows.
 */
#include "views/classLumivexWindow.h"

#include <glib/gstdio.h>

#include <filesystem>

#include "model/Exceptions.h"
#include "toolkit/Clipbrd.h"
#include "views/ViewsTestSupport.h"

namespace {

using TLumivexWindowTest = ViewsTest;

// A user edit: replaces the selection as typing would, firing the memo's
// change handler without Updating.
void UserTypes(TMemo* Memo, const std::string& Text) {
  // The events are pumped so the memo's change handler runs and sets Modified before the caller
  // checks it.
  Memo->SetSelText(Text);
  PumpEvents();
}

TEST_F(TLumivexWindowTest, ShowingLoadsTheLinesAndStoringWithoutAnEditStoresNothing) {
  // Latin-1 bytes: the memo shows U+FFFD, the article keeps its own bytes.
  A->Article->SetText("caf\xE9\r\nline two\r\n");
  // With encoding 0 the memo shows U+FFFD in place of the undecodable byte, CRLF becomes LF and
  // the final break is dropped, while the article keeps its bytes and encoding unchanged.
  A->Article->Encoding = 0;
  VLumivex->SelectNode(A);
  PumpEvents();
  EXPECT_EQ(Main->Node, A);
  EXPECT_FALSE(Main->Modified);
  EXPECT_EQ(Memo->Text(), "caf\xEF\xBF\xBD\nline two");
  EXPECT_EQ(Memo->SelStart(), 0);

  // A store without an edit reloads no other window either: the program's own
  // write in the article window would be undone by a reload.
  TTestArticleForm* Other = OpenWindow(A);
  ASSERT_NE(Other, nullptr);
  Other->Window->SetArticleText("not reloaded");
  VLumivex->SelectNode(A);
  PumpEvents();
  // No edit was made, so the store leaves the bytes and encoding exactly as they were and does not
  // touch the other window's memo.
  Main->StoreCurrentArticle();
  EXPECT_EQ(A->Article->GetText(), "caf\xE9\r\nline two\r\n");
  EXPECT_EQ(A->Article->Encoding, 0);
  EXPECT_EQ(Other->Memo->Text(), "not reloaded");
  // Selecting another node stores nothing either.
  VLumivex->SelectNode(B);
  PumpEvents();
  EXPECT_EQ(A->Article->GetText(), "caf\xE9\r\nline two\r\n");
}

TEST_F(TLumivexWindowTest, AnEditIsStoredAsUTF8LinesWhenTheNodeIsLeft) {
  VLumivex->SelectNode(A);
  PumpEvents();
  // The caret goes to the end so the typed text becomes a third line; leaving for B writes CRLF
  // after every line, sets the UTF-8 encoding, clears Modified and loads B's "bravo".
  Memo->SetSelStart(Memo->TextLength());
  UserTypes(Memo, "\nthird \xC3\xA9");
  EXPECT_TRUE(Main->Modified);
  VLumivex->SelectNode(B);
  PumpEvents();
  EXPECT_EQ(A->Article->GetText(), "alpha\r\nsecond line\r\nthird \xC3\xA9\r\n");
  EXPECT_EQ(A->Article->Encoding, TLVTextEncodingIDs::UTF8ID);
  EXPECT_FALSE(Main->Modified);
  EXPECT_EQ(Memo->Text(), "bravo");
}

// The memo text is set into the article as any text is: a break at its very
// end adds no line. Lines shown and stored again without an edit come back
// as they were, unless the last of them was empty (which no document file
// holds: its reader drops blank last lines).
TEST_F(TLumivexWindowTest, MemoTextAndArticleLinesConvertBothWays) {
  struct TCase {
    std::string Memo;
    std::vector<std::string> Lines;
    std::string MemoAgain;
  };
  // Each case runs memo text to lines and lines back to memo text. Lines are joined with LF and a
  // trailing empty line is lost on the way back: "one\n\n" gives {"one", ""} and then "one\n".
  // Bare CR breaks a line just as CRLF does.
  const TCase Cases[] = {
      {"", {}, ""},
      {"one", {"one"}, "one"},
      {"one\ntwo", {"one", "two"}, "one\ntwo"},
      {"one\n", {"one"}, "one"},
      {"one\n\n", {"one", ""}, "one\n"},
      {"\n", {""}, ""},
      {"\n\n", {"", ""}, "\n"},
      {"a\n\nb", {"a", "", "b"}, "a\n\nb"},
      {"a\r\nb\rc", {"a", "b", "c"}, "a\nb\nc"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Memo);
    // A fresh article per case, so lines from one case cannot carry into the next.
    TArticle Article;
    TLumivexWindow::MemoTextToLines(Case.Memo, Article);
    EXPECT_EQ(Article.Lines.ToVector(), Case.Lines);
    EXPECT_EQ(TLumivexWindow::LinesToMemoText(Article), Case.MemoAgain);
  }
}

TEST_F(TLumivexWindowTest, MainStoreReloadsTheArticleWindowKeepingItsCaret) {
  TTestArticleForm* Other = OpenWindow(A);
  ASSERT_NE(Other, nullptr);
  // The other window's caret at 4 stays at offset 4 after the reload, even though "new " was
  // inserted in front of it, and the reload leaves that window unmodified.
  Other->Memo->SetSelStart(4);
  VLumivex->SelectNode(A);
  PumpEvents();
  Memo->SetSelStart(0);
  UserTypes(Memo, "new ");
  Main->StoreCurrentArticle();
  EXPECT_EQ(Other->Memo->Text(), "new alpha\nsecond line");
  EXPECT_EQ(Other->Memo->SelStart(), 4);
  EXPECT_FALSE(Other->Window->Modified);

  // And the other way round: the article window's store reloads the main memo.
  Memo->SetSelStart(6);
  Other->Memo->SetSelStart(0);
  UserTypes(Other->Memo, "x");
  Other->Window->StoreCurrentArticle();
  EXPECT_EQ(A->Article->GetText(), "xnew alpha\r\nsecond line\r\n");
  EXPECT_EQ(Memo->Text(), "xnew alpha\nsecond line");
  EXPECT_EQ(Memo->SelStart(), 6);
}

TEST_F(TLumivexWindowTest, AStoreReloadsOnlyAWindowShowingTheSameNode) {
  TTestArticleForm* Other = OpenWindow(B);
  ASSERT_NE(Other, nullptr);
  // The program's own write, not an edit: a reload would undo it.
  Other->Window->SetArticleText("unsaved view");
  VLumivex->SelectNode(A);
  PumpEvents();
  UserTypes(Memo, "edit ");
  Main->StoreCurrentArticle();
  EXPECT_EQ(Other->Memo->Text(), "unsaved view");
}

TEST_F(TLumivexWindowTest, StoringForNoNodeOnlyClearsModified) {
  Main->ShowNode(A);
  UserTypes(Memo, "changed ");
  // A null node clears Modified without writing the edit into A's article.
  Main->StoreArticle(nullptr);
  EXPECT_FALSE(Main->Modified);
  EXPECT_EQ(A->Article->GetText(), "alpha\r\nsecond line\r\n");
}

TEST_F(TLumivexWindowTest, ANodeWithoutArticleRaisesWhenLoadedOrStored) {
  Main->ShowNode(A);
  // With the article pointer null, loading raises the "(1)" message and leaves Updating false and
  // the memo as before; storing raises "(2)" and keeps Modified true. The pointer is put back
  // before ClearArticle.
  TArticle* Saved = A->Article;
  A->Article = nullptr;
  try {
    Main->ShowNode(A);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TLumivexWindow Article not assigned (1)");
  }
  EXPECT_FALSE(Main->Updating);
  EXPECT_EQ(Memo->Text(), "alpha\nsecond line");

  UserTypes(Memo, "x");
  try {
    Main->StoreCurrentArticle();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TLumivexWindow Article not assigned (2)");
  }
  EXPECT_TRUE(Main->Modified);
  A->Article = Saved;
  Main->ClearArticle();
}

TEST_F(TLumivexWindowTest, ClearArticleUnbindsAndEmptiesTheMemo) {
  Main->ShowNode(A);
  UserTypes(Memo, "x");
  Main->ClearArticle();
  EXPECT_EQ(Main->Node, nullptr);
  EXPECT_FALSE(Main->Modified);
  EXPECT_EQ(Memo->Text(), "");
}

TEST_F(TLumivexWindowTest, ZoomIsClampedToSixAndEightyFour) {
  struct TCase {
    int Start;
    bool In;
    int Expected;
  };
  // Zoom moves the size by one (10 becomes 11) and stops at 6 and 84; SetFontSize clamps as well,
  // 100 to 84 and 0 to 6.
  const TCase Cases[] = {
      {6, false, 6}, {7, false, 6}, {84, true, 84}, {83, true, 84}, {10, true, 11},
  };
  for (const TCase& Case : Cases) {
    Main->SetFontSize(Case.Start);
    if (Case.In)
      Main->ZoomIn();
    else
      Main->ZoomOut();
    EXPECT_EQ(Main->GetFontSize(), Case.Expected) << Case.Start;
  }
  Main->SetFontSize(100);
  EXPECT_EQ(Main->GetFontSize(), 84);
  Main->SetFontSize(0);
  EXPECT_EQ(Main->GetFontSize(), 6);
}

TEST_F(TLumivexWindowTest, PasteLeavesTheCaretAfterThePastedCharacters) {
  Main->ShowNode(A);
  Main->SetArticleText("0123456");
  Memo->SetSelStart(3);
  // The pasted text is five characters in six bytes, so the caret lands at 3 + 5 = 8: SelStart
  // counts characters, not bytes.
  Clipboard()->SetAsText("a\xC3\xA9"
                         "bcd");
  Main->PasteFromClipboard();
  EXPECT_EQ(Memo->Text(), "012a\xC3\xA9"
                          "bcd3456");
  EXPECT_EQ(Memo->SelStart(), 8);
  EXPECT_EQ(Memo->SelLength(), 0);
  EXPECT_TRUE(Main->Modified);

  // Over a selection: the selection is replaced.
  Memo->SetSelStart(0);
  Memo->SetSelLength(3);
  Clipboard()->SetAsText("xy");
  Main->PasteFromClipboard();
  EXPECT_EQ(Memo->Text(), "xya\xC3\xA9"
                          "bcd3456");
  EXPECT_EQ(Memo->SelStart(), 2);
}

TEST_F(TLumivexWindowTest, PasteAsHyperlinkBracketsTheTrimmedText) {
  struct TCase {
    std::string Clipboard;
    std::string Pasted;
  };
  // Blanks and tabs are trimmed, missing brackets are added and existing ones kept; blank or empty
  // text pastes nothing. The caret ends at 1 plus the pasted length, and the clipboard keeps the
  // original text.
  const TCase Cases[] = {
      {"  word \t", "[word]"},
      {"[word", "[word]"},
      {"word]", "[word]"},
      {"[word]", "[word]"},
      {"node:/Root/A", "[node:/Root/A]"},
      {"   ", ""},
      {"", ""},
  };
  Main->ShowNode(A);
  for (const TCase& Case : Cases) {
    Main->SetArticleText("<>");
    Memo->SetSelStart(1);
    Clipboard()->SetAsText(Case.Clipboard);
    Main->PasteAsHyperlink();
    EXPECT_EQ(Memo->Text(), "<" + Case.Pasted + ">") << Case.Clipboard;
    EXPECT_EQ(Memo->SelStart(), 1 + static_cast<int>(Case.Pasted.size()));
    EXPECT_EQ(ClipboardText(), Case.Clipboard);
  }
}

TEST_F(TLumivexWindowTest, EditCommandsOnAReadOnlyMemoOnlyCopyAndSelect) {
  Main->ShowNode(A);
  Memo->SetReadOnly(true);
  Clipboard()->SetAsText("clip");
  Memo->SetSelStart(0);
  Memo->SetSelLength(5);
  // On a read-only memo, cut, delete and both pastes change neither the memo nor the clipboard;
  // only copy and select-all act, and Modified stays false.
  Main->CutToClipboard();
  Main->DeleteSelection();
  Main->PasteFromClipboard();
  Main->PasteAsHyperlink();
  EXPECT_EQ(Memo->Text(), "alpha\nsecond line");
  EXPECT_EQ(ClipboardText(), "clip");
  Main->CopyToClipboard();
  EXPECT_EQ(ClipboardText(), "alpha");
  Main->SelectAll();
  EXPECT_EQ(Memo->SelLength(), Memo->TextLength());
  EXPECT_FALSE(Main->Modified);
}

TEST_F(TLumivexWindowTest, CutAndDeleteKeepTheCaretAtTheSelectionStart) {
  Main->ShowNode(A);
  Memo->SetSelStart(1);
  Memo->SetSelLength(3);
  // Cutting "lph" from offset 1 leaves "aa\nsecond line"; deleting four characters from 1 then
  // removes "a\nse" and gives "acond line", with the caret held at 1 both times.
  Main->CutToClipboard();
  EXPECT_EQ(ClipboardText(), "lph");
  EXPECT_EQ(Memo->Text(), "aa\nsecond line");
  EXPECT_EQ(Memo->SelStart(), 1);
  Memo->SetSelLength(4);
  Main->DeleteSelection();
  EXPECT_EQ(Memo->Text(), "acond line");
  EXPECT_EQ(Memo->SelStart(), 1);
  EXPECT_TRUE(Main->Modified);
}

TEST_F(TLumivexWindowTest, WindowMenusListTheOtherWindows) {
  TMenuItem* MainMenu = Main->WindowMenu;
  VLumivex->UpdateWindowMenus();
  // MenuEntries reports "caption:tag". The main menu starts with New Window (1), and an article
  // window with Close Window (2) and Main (16); when other windows exist a separator (255)
  // follows, then each other window with tags counted up from 256.
  EXPECT_EQ(MenuEntries(MainMenu), (std::vector<std::string>{"New Window:1"}));

  TTestArticleForm* First = OpenWindow(A);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(MenuEntries(MainMenu), (std::vector<std::string>{"New Window:1", "-:255", "A:256"}));
  EXPECT_EQ(MenuEntries(First->Window->WindowMenu),
            (std::vector<std::string>{"Close Window:2", "Main:16"}));

  TTestArticleForm* Second = OpenWindow(B);
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(MenuEntries(MainMenu),
            (std::vector<std::string>{"New Window:1", "-:255", "A:256", "B:257"}));
  EXPECT_EQ(MenuEntries(First->Window->WindowMenu),
            (std::vector<std::string>{"Close Window:2", "Main:16", "-:255", "B:257"}));
  EXPECT_EQ(MenuEntries(Second->Window->WindowMenu),
            (std::vector<std::string>{"Close Window:2", "Main:16", "-:255", "A:256"}));

  // The built items run the Window menu's own click handler with themselves
  // as sender; the separator runs nothing.
  TMenuItem* SecondMenu = Second->Window->WindowMenu;
  // Items(3) is "A:256" and Items(1) is "Main:16"; LastWindowMenuTag records the clicked item's
  // tag.
  SecondMenu->Items(3)->Click();
  EXPECT_EQ(TTestArticleForm::LastWindowMenuTag, 256);
  SecondMenu->Items(1)->Click();
  EXPECT_EQ(TTestArticleForm::LastWindowMenuTag, 16);

  // Closing the first window leaves the second one alone in the list.
  First->Close();
  PumpEvents();
  // Tags follow position, not the window: once A's window is closed, B's window takes tag 256.
  EXPECT_EQ(MenuEntries(MainMenu), (std::vector<std::string>{"New Window:1", "-:255", "B:256"}));
  EXPECT_EQ(MenuEntries(SecondMenu), (std::vector<std::string>{"Close Window:2", "Main:16"}));
}

// ---- Hyperlinks ---------------------------------------------------------

TEST_F(TLumivexWindowTest, FollowingANodeLinkSelectsItsNode) {
  VLumivex->SelectNode(A);
  PumpEvents();
  Main->SetArticleText("see [node:/Root/B/C] and \"node://root/a\"");
  // Offset 10 lies inside the bracketed link, so following it selects C and the main window shows
  // C as well.
  Memo->SetSelStart(10);
  Main->FollowHyperlinkAtCaret();
  PumpEvents();
  EXPECT_EQ(VLumivex->GetSelectedNode(), C);
  EXPECT_EQ(Main->Node, C);

  // A selection is the link itself; the path ignores letter case.
  Main->SetArticleText("node:/ROOT/b");
  Memo->SelectAll();
  Main->FollowHyperlinkAtCaret();
  EXPECT_EQ(VLumivex->GetSelectedNode(), B);
}

TEST_F(TLumivexWindowTest, ANodeLinkToAMissingPathRaisesAndOneFollowedWhileBusyDoesNothing) {
  VLumivex->SelectNode(A);
  PumpEvents();
  try {
    // Surrounding blanks are trimmed before the path is looked up; a missing path raises the
    // message checked below.
    Main->OpenHyperlink("  node:/Root/Nothing ");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Node not found: \r/Root/Nothing");
  }
  // While TreeOperation or RebuildingView is set, OpenHyperlink changes nothing and raises
  // nothing, even for a path that does not exist.
  VLumivex->TreeOperation = true;
  Main->OpenHyperlink("node:/Root/B");
  EXPECT_EQ(VLumivex->GetSelectedNode(), A);
  VLumivex->TreeOperation = false;
  VLumivex->RebuildingView = true;
  Main->OpenHyperlink("node:/Root/Nothing");
  EXPECT_EQ(VLumivex->GetSelectedNode(), A);
  VLumivex->RebuildingView = false;
}

TEST_F(TLumivexWindowTest, AShellLinkAsksFirstAndADeclinedOneRunsNothing) {
  const std::string Marker = std::string(g_get_home_dir()) + "/shell-link-ran";
  Main->ShowNode(A);
  Main->SetArticleText("run \"shell:touch " + Marker + "\" now");
  // Offset 8 lies inside the quoted shell link; the single question shows the command, and "No"
  // runs nothing.
  Memo->SetSelStart(8);
  ClearModalRecords();
  AnswerNextModal("No");
  Main->FollowHyperlinkAtCaret();
  PumpEvents();
  ASSERT_EQ(ModalRecords().size(), 1u);
  EXPECT_NE(LastModal().Text.find("Execute: shell:touch " + Marker), std::string::npos)
      << LastModal().Text;
  // A confirmed link after it: a command run by the first answer would have
  // been started before this one's.
  const std::string Later = std::string(g_get_home_dir()) + "/shell-link-confirmed-later";
  AnswerNextModal("Yes");
  Main->OpenHyperlink("shell:touch " + Later);
  // The later command is waited for first, so the declined one would have had time to run before
  // the check that its file is absent.
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(Later); }));
  EXPECT_FALSE(std::filesystem::exists(Marker));
}

TEST_F(TLumivexWindowTest, AConfirmedShellLinkRunsItsCommand) {
  const std::string Marker = std::string(g_get_home_dir()) + "/shell-link-confirmed";
  AnswerNextModal("Yes");
  Main->OpenHyperlink("shell:touch " + Marker);
  EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(Marker); }));
}

TEST_F(TLumivexWindowTest, TheShellLinkQuestionShowsDirectionalCharactersEscaped) {
  // Displayed raw, the right-to-left override makes the name read "#hello.txt".
  const std::string Name = "#\u202e txt.olleh";
  const std::string Marker = std::string(g_get_home_dir()) + "/" + Name;
  Main->ShowNode(A);
  Main->SetArticleText("run [shell:touch '" + Marker + "'] now");
  Memo->SetSelStart(8);
  for (const char* Answer : {"No", "Yes"}) {
    ClearModalRecords();
    AnswerNextModal(Answer);
    Main->FollowHyperlinkAtCaret();
    PumpEvents();
    ASSERT_EQ(ModalRecords().size(), 1u);
    const std::string Shown = LastModal().Text;
    // Both after "No" and after "Yes", the question shows the override character as "<U+202E>" and
    // never raw.
    EXPECT_NE(Shown.find("Execute: shell:touch '" + std::string(g_get_home_dir()) +
                         "/#<U+202E> txt.olleh'"),
              std::string::npos)
        << Shown;
    EXPECT_EQ(Shown.find("\u202e"), std::string::npos) << Shown;
  }
  // The command that ran is the link's own, override included.
  EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(Marker); }));
}

TEST_F(TLumivexWindowTest, NoLinkAroundTheCaretGivesAPlainMessage) {
  // No delimiter within reach of the caret on either side.
  Main->ShowNode(A);
  // With 300 letters and the caret at 150, no link delimiter is within reach, so one error message
  // is shown; an empty article shows none.
  Main->SetArticleText(std::string(300, 'x'));
  Memo->SetSelStart(150);
  ClearModalRecords();
  AnswerNextModal("OK");
  Main->FollowHyperlinkAtCaret();
  ASSERT_EQ(ModalRecords().size(), 1u);
  EXPECT_NE(LastModal().Text.find("Error, incorrectly formed hyperlink"), std::string::npos);

  // An empty article gives nothing at all.
  Main->SetArticleText("");
  Main->FollowHyperlinkAtCaret();
  EXPECT_EQ(ModalRecords().size(), 1u);
}

TEST_F(TLumivexWindowTest, ASelectionOfBlanksCountsAsNoSelection) {
  VLumivex->SelectNode(A);
  PumpEvents();
  Main->SetArticleText("[node:/Root/B   ]");
  // The three selected blanks are ignored, so the link around the caret, "[node:/Root/B   ]", is
  // followed to B.
  Memo->SetSelStart(13);
  Memo->SetSelLength(3);
  Main->FollowHyperlinkAtCaret();
  EXPECT_EQ(VLumivex->GetSelectedNode(), B);
}

// ---- The window list ----------------------------------------------------

TEST_F(TLumivexWindowTest, TheListAddsRemovesAndFindsWithoutOwningItsBindings) {
  TLumivexWindow First(false), Second(false);
  First.Node = A;
  Second.Node = A;
  {
    TLumivexWindowList List;
    // Add sets Owner, and FindByNode gives the first window added for a node.
    List.Add(&First);
    List.Add(&Second);
    EXPECT_EQ(First.Owner, &List);
    EXPECT_EQ(List.Count(), 2);
    EXPECT_EQ(List.FindByNode(A), &First);
    EXPECT_EQ(List.FindByNode(B), nullptr);
    List.Remove(&First);
    // Removing a window that is no longer in the list changes nothing.
    List.Remove(&First);
    EXPECT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Items(0), &Second);
    // RemoveFromList takes a window out through its Owner.
    Second.RemoveFromList();
    EXPECT_EQ(List.Count(), 0);
    List.Add(&First);
  } // the list is freed; the bindings live on
  // The list was destroyed with First still in it, and First is still intact afterwards.
  EXPECT_EQ(First.Node, A);
}

} // namespace
