// The search bars of the main window: finding and replacing in the article,
// the tree search with its result list, and how the bars show, hide, take the
// focus and move the panes.

#include "MainWindowTestSupport.h"
#include "text/classTreeSearch.h"
#include "toolkit/ActnList.h"
#include "toolkit/Buttons.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/ListViews.h"
#include "toolkit/Menus.h"
#include "toolkit/ToolBar.h"
#include "toolkit/TreeView.h"

namespace {

// The tests expect the tree and the right-hand pane to sit this far below the top with no bar
// shown, and one search bar's height further down with the article or tree search bar shown.
constexpr int ToolBarHeight = 26;
constexpr int SearchBarHeight = 36;

// A memo selection in characters, not bytes; operator<< lets gtest print it when an expectation
// fails.
struct TSelection {
  int Start, Length;
  bool operator==(const TSelection&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TSelection& S) {
  return Out << "(" << S.Start << ", " << S.Length << ")";
}

TMemo& Memo() {
  return *FormMain->MemoArticle;
}

TSelection Selection() {
  // Read live from the memo, so each call reflects the latest find, replace or hand selection.
  return {Memo().SelStart(), Memo().SelLength()};
}

void Select(int Start, int Length) {
  // Start is set before Length, so the length counts from the new start.
  Memo().SetSelStart(Start);
  Memo().SetSelLength(Length);
}

// A row of the result list as the user reads it.
std::vector<std::string> Row(int Index) {
  // The caption comes first and the sub-items follow, so index 0 is the number column and index 1
  // the title, as the tree search tests read them.
  TListItem* Item = FormMain->ListViewAccessoryPane->Item(Index);
  std::vector<std::string> Texts = {Item->Caption()};
  for (const std::string& S : Item->SubItems().ToVector())
    Texts.push_back(S);
  return Texts;
}

} // namespace

class SearchBarTest : public MainWindowTest {
protected:
  // Opens a document whose root holds Article and shows the root.
  void OpenArticle(const std::string& Article) {
    // The one node is at level 0, so it is the root, and its article is the only text the memo can
    // show.
    Form().OpenDocument(MakeDocument("search.znt", {{0, "Root", Article}}));
    VLumivex->SelectNode(Root());
    PumpEvents();
    ASSERT_EQ(Memo().Text(), Article);
  }

  void OpenTree() {
    // Only "Title x" (by title), "Child" (by article) and "Both x" (by both) hold an x; "Root" and
    // "Other" hold none, so a whole-tree search for x gives three hits.
    Form().OpenDocument(MakeDocument("tree.znt", {{0, "Root", "nothing"},
                                                  {1, "Title x", "plain"},
                                                  {2, "Child", "has x"},
                                                  {1, "Both x", "x too"},
                                                  {1, "Other", "none"}}));
    PumpEvents();
  }

  // Shows the replace bar with its two texts.
  void ReplaceBar(const std::string& Find, const std::string& Replace) {
    // The bar is shown before its edits are filled, since showing it moves the focus into the find
    // edit.
    Form().ShowArticleReplaceBar();
    Form().EditArticleReplace_FindText->SetText(Find);
    Form().EditArticleReplace_ReplaceText->SetText(Replace);
  }
};

TEST_F(SearchBarTest, FindNextAndPreviousWrapAndSelectCharactersInNonASCIIText) {
  // "€" takes characters 0, the space 1, so the three words start at 2, 8 and 14 and are 5
  // characters each; the search ignores case, so "äRGER" matches all three.
  OpenArticle("€ Ärger ärger ÄRGER");
  Form().ShowArticleSearchBar();
  Form().EditArticleSearch->SetText("äRGER");
  Select(0, 0);
  Form().FocusTree(); // the finds start outside the bar
  for (int Start : {2, 8, 14, 2}) {
    ASSERT_TRUE(Click(Form().ButtonFindNext));
    PumpEvents();
    EXPECT_EQ(Selection(), (TSelection{Start, 5}));
    // The selection is 5 characters but 6 bytes, because "Ä" or "ä" takes two bytes in UTF-8.
    EXPECT_EQ(Memo().SelText().size(), 6u); // one two-byte letter
  }
  // From the last occurrence at 14, a find backwards lands on the middle one at 8.
  Select(14, 5);
  Form().ArticleFindPrevious();
  EXPECT_EQ(Selection(), (TSelection{8, 5}));
  Select(2, 5);
  Form().ArticleFindPrevious();
  EXPECT_EQ(Selection(), (TSelection{14, 5})) << "wraps around the start";
  EXPECT_TRUE(Memo().Focused());
}

// From the selection (0, 2) in "aaa", the next find starts one character after the selection's
// start, not after its end, so it finds the "aa" at 1.
TEST_F(SearchBarTest, OverlappingOccurrencesAreFoundOneCharacterOn) {
  OpenArticle("aaa");
  Form().ShowArticleSearchBar();
  Form().EditArticleSearch->SetText("aa");
  Select(0, 2);
  Form().ArticleFindNext();
  EXPECT_EQ(Selection(), (TSelection{1, 2}));
}

TEST_F(SearchBarTest, NotFoundCollapsesForwardAndKeepsBackward) {
  OpenArticle("one two three");
  Form().ShowArticleSearchBar();
  Form().EditArticleSearch->SetText("four");
  // With nothing found, finding backwards leaves (4, 3) as it is, while finding forwards collapses
  // it to a caret at its start, (4, 0).
  Select(4, 3);
  Form().ArticleFindPrevious();
  EXPECT_EQ(Selection(), (TSelection{4, 3}));
  Form().ArticleFindNext();
  EXPECT_EQ(Selection(), (TSelection{4, 0}));
}

TEST_F(SearchBarTest, AnEmptySearchTextFindsNothingAndOnlyFocusesTheArticle) {
  OpenArticle("some text");
  Form().ShowArticleSearchBar();
  ASSERT_TRUE(Form().EditArticleSearch->Focused());
  Form().FocusTree(); // the finds start outside the bar
  Select(2, 3);
  Form().ArticleFindNext();
  Form().ArticleFindPrevious();
  // An empty search text changes no selection; the memo still takes the focus.
  EXPECT_EQ(Selection(), (TSelection{2, 3}));
  EXPECT_TRUE(Memo().Focused());
}

// A find started by a key in a bar's edit leaves the keyboard there, so that
// Enter after Enter goes on finding (and replacing) instead of typing over
// the text found.
TEST_F(SearchBarTest, AFindStartedInABarsEditKeepsTheKeyboardThere) {
  // One case per bar: how to show it, which edit gets the keyboard, the key pressed there, and
  // what each press must select.
  struct TCase {
    const char* Name;
    void (TFormMain::*ShowBar)();
    TEdit* TFormMain::*Edit;
    uint16_t Key;
    std::vector<TSelection> Found; // after each press of Key
    const char* Text;              // the article after the last
  };
  // In the replace case the first Enter only finds "cat" at 4, the second replaces it and finds
  // the one at 12, and the third replaces that and, finding no more, leaves a caret at 12. VK_F1 +
  // 2 is F3.
  const TCase Cases[] = {
      {"article search, Enter",
       &TFormMain::ShowArticleSearchBar,
       &TFormMain::EditArticleSearch,
       VK_RETURN,
       {{4, 3}, {12, 3}, {4, 3}},
       "one cat two cat"},
      {"replace, Enter in the replacement",
       &TFormMain::ShowArticleReplaceBar,
       &TFormMain::EditArticleReplace_ReplaceText,
       VK_RETURN,
       {{4, 3}, {12, 3}, {12, 0}},
       "one dog two dog"},
      {"tree search, F3",
       &TFormMain::ShowTreeSearchBar,
       &TFormMain::EditTreeSearch,
       VK_F1 + 2,
       {{4, 3}, {12, 3}},
       "one cat two cat"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    OpenArticle("one cat two cat");
    (Form().*Case.ShowBar)();
    TEdit& Edit = *(Form().*Case.Edit);
    // All three bars' texts are set in every case, so whichever bar is shown searches for "cat".
    Form().EditArticleSearch->SetText("cat");
    Form().EditArticleReplace_FindText->SetText("cat");
    Form().EditArticleReplace_ReplaceText->SetText("dog");
    Form().EditTreeSearch->SetText("cat");
    Edit.SetFocus();
    PumpEvents();
    ASSERT_TRUE(Edit.Focused());
    for (const TSelection& Found : Case.Found) {
      ASSERT_TRUE(SendKey(Case.Key));
      PumpEvents();
      EXPECT_EQ(Selection(), Found);
      EXPECT_TRUE(Edit.Focused());
    }
    // Only the replace case changes the text; the finds leave it as it was opened.
    EXPECT_EQ(Memo().Text(), Case.Text);
    Form().SaveDocument();
    // Every bar is hidden after each case, so the next case shows its bar with none of the others
    // left open.
    Form().HideArticleSearchBar();
    Form().HideArticleReplaceBar();
    Form().HideTreeSearchBar();
  }
}

TEST_F(SearchBarTest, FindCommandsDoNothingWhileTheirBarIsHidden) {
  OpenArticle("cat");
  // The search text is filled while its bar stays hidden; none of the three find commands moves
  // the caret from (0, 0).
  Form().EditArticleSearch->SetText("cat");
  Select(0, 0);
  Form().ArticleFindNext();
  Form().TreeSearchFindNextInArticle();
  Form().SkipAndFindNext();
  EXPECT_EQ(Selection(), (TSelection{0, 0}));
}

// One replace-bar case: the article, the bar's two texts, the selection at
// the start, then the buttons clicked (or, with no button, a selection made
// by hand) with the text and the selection after each.
struct TReplaceStep {
  // Null means the step is a selection made by hand, and then Text is not read.
  TButton* TFormMain::*Button;
  TSelection Selection;       // after the click, or the one made by hand
  const char* Text = nullptr; // after the click
};
struct TReplaceCase {
  const char* Name;
  const char* Article;
  const char* Find;
  const char* Replace;
  TSelection Start;
  std::vector<TReplaceStep> Steps;
};

TEST_F(SearchBarTest, ReplaceFindsReplacesAndMovesOnAsTheCasesSay) {
  // Next replaces a selected occurrence and finds the following one; SkipNext only finds.
  constexpr auto Next = &TFormMain::ButtonReplaceNext;
  constexpr auto Previous = &TFormMain::ButtonReplacePrevious;
  constexpr auto SkipNext = &TFormMain::ButtonArticleSearchReplace_Next;
  // In the characters case "café" is 4 characters, so the second "tea" starts at 4 + 1 + 3 + 1 =
  // 9. In the hand case, SkipNext selects the first "cat", the hand moves to the third at 8, and
  // Next replaces it, then wraps to the first at (0, 3).
  const TReplaceCase Cases[] = {
      // Without a selected occurrence the first click only finds; then each
      // replaces, keeping the rest of the text.
      {"finds first, then replaces keeping the rest",
       "Cat and CAT",
       "cat",
       "dog",
       {0, 0},
       {{Next, {0, 3}, "Cat and CAT"},
        {Next, {8, 3}, "dog and CAT"},
        {Next, {8, 0}, "dog and dog"}}},
      // The replacement is counted in characters.
      {"counts the replacement in characters",
       "tea for tea",
       "TEA",
       "café",
       {0, 3},
       {{Next, {9, 3}, "café for tea"}}},
      // Alone in the article the replacement stays selected: the search after
      // it finds no other occurrence and keeps the caret at its start.
      {"keeps a lone replacement selected",
       "tea",
       "tea",
       "café",
       {0, 3},
       {{Previous, {0, 4}, "café"}}},
      {"changes the occurrence selected by hand",
       "cat cat cat",
       "cat",
       "dog",
       {0, 0},
       {{SkipNext, {0, 3}, "cat cat cat"}, {nullptr, {8, 3}}, {Next, {0, 3}, "cat cat dog"}}},
      {"searches a replacement holding the find text next",
       "cat",
       "cat",
       "cats",
       {0, 3},
       {{Next, {0, 3}, "cats"}}},
  };
  for (const TReplaceCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    OpenArticle(Case.Article);
    ReplaceBar(Case.Find, Case.Replace);
    Select(Case.Start.Start, Case.Start.Length);
    for (const TReplaceStep& Step : Case.Steps) {
      // A hand selection clicks nothing and checks nothing; it only sets where the next click
      // starts.
      if (!Step.Button) {
        Select(Step.Selection.Start, Step.Selection.Length);
        continue;
      }
      ASSERT_TRUE(Click(Form().*Step.Button));
      EXPECT_EQ(Memo().Text(), Step.Text);
      EXPECT_EQ(Selection(), Step.Selection);
      // The document counts as modified exactly when the text differs from the article opened, so
      // clicks that only find leave it unmodified.
      EXPECT_EQ(Modified(), Memo().Text() != Case.Article);
    }
    Form().SaveDocument();
    // Saving writes the memo text back as the root article's first line.
    EXPECT_EQ(Root()->Article->Lines.Get(0), Memo().Text());
  }
}

TEST_F(SearchBarTest, SkipMovesBetweenOccurrencesWithoutChangingTheText) {
  OpenArticle("cat cat");
  ReplaceBar("cat", "dog");
  Select(0, 0);
  // From a caret at 0, the first skip finds the occurrence that starts there.
  ASSERT_TRUE(Click(Form().ButtonArticleSearchReplace_Next));
  EXPECT_EQ(Selection(), (TSelection{0, 3}));
  ASSERT_TRUE(Click(Form().ButtonArticleSearchReplace_Next));
  EXPECT_EQ(Selection(), (TSelection{4, 3}));
  ASSERT_TRUE(Click(Form().ButtonArticleSearchReplace_Prev));
  EXPECT_EQ(Selection(), (TSelection{0, 3}));
  EXPECT_EQ(Memo().Text(), "cat cat");
  EXPECT_FALSE(Modified());
}

TEST_F(SearchBarTest, AReadOnlyArticleIsOnlySearched) {
  OpenArticle("cat cat");
  Memo().SetReadOnly(true);
  ReplaceBar("cat", "dog");
  Select(0, 3);
  // With the memo read-only, the replace step is skipped but the find still moves on from (0, 3)
  // to (4, 3).
  Form().ReplaceAndFindNext();
  EXPECT_EQ(Memo().Text(), "cat cat");
  EXPECT_EQ(Selection(), (TSelection{4, 3}));
}

TEST_F(SearchBarTest, TreeSearchOverTheWholeTreeListsEveryHitOnce) {
  OpenTree();
  Form().ShowTreeSearchBar();
  // An upper-case "X" still matches the lower-case x in titles and articles.
  Form().EditTreeSearch->SetText("X");
  ASSERT_TRUE(Click(Form().ButtonSearchTree));
  PumpEvents();
  ASSERT_EQ(Form().ListViewAccessoryPane->Count(), 3);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"1", "Title x", "Node", "/Root/Title x"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "Child", "Article", "/Root/Title x/Child"}));
  // "Both x" matches in its title and its article yet makes one row, its kind naming both; the
  // last column is the node's path from the root.
  EXPECT_EQ(Row(2), (std::vector<std::string>{"3", "Both x", "Article+Node", "/Root/Both x"}));
  EXPECT_TRUE(Form().ListViewAccessoryPane->Visible());
  EXPECT_TRUE(Form().SplitterH->Visible());
  EXPECT_TRUE(Form().ActionShowSearchResults->Checked());
}

TEST_F(SearchBarTest, TreeSearchOverTheSelectedSubtree) {
  OpenTree();
  Form().ShowTreeSearchBar();
  Form().EditTreeSearch->SetText("x");
  // Choosing the sub-tree option checks it, unchecks the whole-tree option and changes the bar's
  // label.
  Form().MenuTreeSearch_OptionSubTree->Click();
  EXPECT_EQ(Form().LabelToolbarSearchTree->Caption(), "Search sub-tree:");
  EXPECT_TRUE(Form().MenuTreeSearch_OptionSubTree->Checked());
  EXPECT_FALSE(Form().MenuTreeSearch_OptionTotalTree->Checked());

  // The sub-tree of "Title x" includes the node itself, so it and "Child" are the hits.
  VLumivex->SelectNode(Child(Root(), "Title x"));
  PumpEvents();
  Form().RunTreeSearch();
  ASSERT_EQ(Form().ListViewAccessoryPane->Count(), 2);
  EXPECT_EQ(Row(0)[1], "Title x");
  EXPECT_EQ(Row(1)[1], "Child");

  Form().MenuTreeSearch_OptionTotalTree->Click();
  EXPECT_EQ(Form().LabelToolbarSearchTree->Caption(), "Search entire tree:");
  Form().RunTreeSearch();
  EXPECT_EQ(Form().ListViewAccessoryPane->Count(), 3);
}

TEST_F(SearchBarTest, AnEmptyTreeSearchShowsAnEmptyList) {
  OpenTree();
  Form().ShowTreeSearchBar();
  // With an empty search text the list is still shown, but it has no rows.
  Form().RunTreeSearch();
  EXPECT_EQ(Form().ListViewAccessoryPane->Count(), 0);
  EXPECT_TRUE(Form().ListViewAccessoryPane->Visible());
}

TEST_F(SearchBarTest, DoubleClickSelectsTheNodeAndTheBarFindsInItsArticle) {
  OpenTree();
  Form().ShowTreeSearchBar();
  Form().EditTreeSearch->SetText("x");
  Form().RunTreeSearch();
  // Row 1 is the "Child" hit; a double click selects that node, so the memo shows its article.
  ASSERT_TRUE(DoubleClickRow(*Form().ListViewAccessoryPane, 1));
  PumpEvents();
  ASSERT_EQ(Shown()->Title, "Child");
  ASSERT_EQ(Memo().Text(), "has x");
  Select(0, 0);
  ASSERT_TRUE(Click(Form().ButtonSearchTree_ArticleFindNext));
  // The bar's find buttons search the article shown, using the tree search text "x", which is at 4
  // in "has x".
  EXPECT_EQ(Selection(), (TSelection{4, 1}));
  ASSERT_TRUE(Click(Form().ButtonSearchTree_ArticleFindPrevious));
  EXPECT_EQ(Selection(), (TSelection{4, 1})) << "the only occurrence";
}

TEST_F(SearchBarTest, TheResultListClosesAndReopensWithItsRows) {
  OpenTree();
  Form().ShowTreeSearchBar();
  Form().EditTreeSearch->SetText("x");
  Form().RunTreeSearch();
  TButton* Close = Form().CloseResultsButton;
  ASSERT_NE(Close, nullptr);
  EXPECT_TRUE(Close->Visible());
  // The close button sits 3 pixels in from the result list's top-left corner.
  EXPECT_EQ(Close->Top(), Form().ListViewAccessoryPane->Top() + 3);
  EXPECT_EQ(Close->Left(), Form().ListViewAccessoryPane->Left() + 3);
  EXPECT_EQ(Close->Caption(), "x");

  ASSERT_TRUE(Click(Close));
  PumpEvents();
  EXPECT_FALSE(Form().ListViewAccessoryPane->Visible());
  EXPECT_FALSE(Close->Visible());
  EXPECT_FALSE(Form().ActionShowSearchResults->Checked());

  // Showing the list again brings back the same rows and the same close button object, not a new
  // one.
  Form().ActionShowSearchResults->Execute();
  EXPECT_TRUE(Form().ListViewAccessoryPane->Visible());
  EXPECT_EQ(Form().ListViewAccessoryPane->Count(), 3);
  EXPECT_EQ(Form().CloseResultsButton, Close);
}

TEST_F(SearchBarTest, ClosingTheDocumentClearsTheResults) {
  OpenTree();
  Form().ShowTreeSearchBar();
  Form().EditTreeSearch->SetText("x");
  Form().RunTreeSearch();
  Form().CloseDocument();
  EXPECT_EQ(Form().ListViewAccessoryPane->Count(), 0);
  // Closing clears the shared search's results as well as the list, so showing the list again
  // cannot bring back hits from the closed document.
  EXPECT_EQ(LumivexApp->TreeSearch->Results->Count(), 0);
  Form().RunTreeSearch();
  EXPECT_EQ(Form().ListViewAccessoryPane->Count(), 0) << "no document: nothing searched";
}

TEST_F(SearchBarTest, ShowingOneBarHidesTheOthersAndMovesThePanes) {
  OpenArticle("text");
  Form().ToggleArticleReplaceBar();
  EXPECT_TRUE(Form().PanelArticleReplace->Visible());
  EXPECT_TRUE(Form().EditArticleReplace_FindText->Focused());
  // The replace bar puts the tree 72 below the tool bar, twice one search bar's height.
  EXPECT_EQ(Form().VTree->Top(), ToolBarHeight + 72);

  // Showing the search bar hides the replace bar and unchecks its action, so at most one of these
  // bars shows.
  Form().ActionShowArticleSearch->Execute();
  EXPECT_FALSE(Form().PanelArticleReplace->Visible());
  EXPECT_FALSE(Form().ActionShowArticleReplace->Checked());
  EXPECT_TRUE(Form().PanelArticleSearch->Visible());
  EXPECT_TRUE(Form().ActionShowArticleSearch->Checked());
  EXPECT_TRUE(Form().EditArticleSearch->Focused());
  EXPECT_EQ(Form().ActionShowArticleSearch->Hint(), "Hide article search");
  EXPECT_EQ(Form().VTree->Top(), ToolBarHeight + SearchBarHeight);
  EXPECT_EQ(Form().Panel_RightHandPane->Top(), ToolBarHeight + SearchBarHeight);
  // With a bar below it the tool bar has no outer edge; with none it is raised again.
  EXPECT_EQ(Form().ToolBarMain->EdgeOuter(), esNone);

  Form().ActionShowArticleSearch->Execute();
  EXPECT_FALSE(Form().PanelArticleSearch->Visible());
  EXPECT_EQ(Form().ActionShowArticleSearch->Hint(), "Search article");
  EXPECT_EQ(Form().VTree->Top(), ToolBarHeight);
  EXPECT_EQ(Form().ToolBarMain->EdgeOuter(), esRaised);
  // Hiding the article search hands the keyboard to the article.
  EXPECT_TRUE(Memo().Focused());

  Form().ToggleTreeSearchBar();
  EXPECT_TRUE(Form().PanelTreeSearch->Visible());
  EXPECT_TRUE(Form().EditTreeSearch->Focused());
  ASSERT_TRUE(Click(Form().ButtonCloseTreeSearchToolbar));
  EXPECT_FALSE(Form().PanelTreeSearch->Visible());
  EXPECT_FALSE(Form().ActionShowTreeSearch->Checked());
  // Closing the tree search hands the keyboard to the tree.
  EXPECT_TRUE(Form().VTree->Focused());
}

TEST_F(SearchBarTest, ViewModesLimitWhichBarsMayShow) {
  OpenArticle("text");
  Form().ShowArticleSearchBar();
  // Tree-only view hides the article search bar, and toggling it cannot bring it back while there
  // is no article pane.
  Form().ActionShowTree->Execute();
  EXPECT_FALSE(Form().PanelArticleSearch->Visible());
  EXPECT_FALSE(Form().ActionShowArticleSearch->Checked());
  Form().ToggleArticleSearchBar();
  EXPECT_FALSE(Form().PanelArticleSearch->Visible()) << "no article pane";

  Form().ActionShowArticle->Execute();
  Form().ToggleTreeSearchBar();
  EXPECT_FALSE(Form().PanelTreeSearch->Visible()) << "no tree";
  // With no tree shown, asking to focus the tree search edit does nothing.
  Form().FocusTreeSearchEdit();
  EXPECT_FALSE(Form().EditTreeSearch->Focused());
}

TEST_F(SearchBarTest, MenusAndToolBarOfferTheBars) {
  std::vector<std::string> Captions;
  for (int I = 0; I < Form().MenuSearch->Count(); ++I)
    Captions.push_back(Form().MenuSearch->Items(I)->Caption());
  // "-" is the menu's separator item.
  EXPECT_EQ(Captions, (std::vector<std::string>{"Tree", "Article", "-", "Article replace"}));
  Form().OpenDocument(MakeDocument("menu.znt"));
  Form().MenuShowArticleSearchReplace->Click();
  EXPECT_TRUE(Form().PanelArticleReplace->Visible());
  // The hint is compared exactly, trailing space included.
  EXPECT_EQ(Form().ButtonSearchTree->Hint(), "Search tree ");
  EXPECT_EQ(Form().ButtonTreeSearchOptions->Hint(), "Options");
}

namespace {

// The tool tips of the program that are shown.
int ShownToolTips() {
  // Counts visible top-level windows of tool tip type; the list from gtk_window_list_toplevels is
  // freed with g_list_free.
  int Count = 0;
  GList* Toplevels = gtk_window_list_toplevels();
  for (GList* L = Toplevels; L; L = L->next)
    if (gtk_window_get_type_hint(GTK_WINDOW(L->data)) == GDK_WINDOW_TYPE_HINT_TOOLTIP &&
        gtk_widget_get_visible(GTK_WIDGET(L->data)))
      ++Count;
  g_list_free(Toplevels);
  return Count;
}

// The pop-up menu that is open, or null.
GtkWidget* OpenPopupMenu() {
  // Each GTK pop-up menu is the child of its own top-level window; the first visible one found is
  // returned.
  GtkWidget* Found = nullptr;
  GList* Toplevels = gtk_window_list_toplevels();
  for (GList* L = Toplevels; L && !Found; L = L->next) {
    GtkWidget* Child = gtk_bin_get_child(GTK_BIN(L->data));
    if (Child && GTK_IS_MENU(Child) && gtk_widget_get_visible(GTK_WIDGET(L->data))) Found = Child;
  }
  g_list_free(Toplevels);
  return Found;
}

// Runs the event loop until Done holds; a generous ceiling for a loaded machine.
bool RunUntil(const std::function<bool()>& Done) {
  // gtk_main_iteration_do(TRUE) blocks until an event arrives, so Done is checked after each event
  // until it holds or 30 seconds have passed; the return value is Done's last answer.
  const gint64 Ceiling = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (!Done() && g_get_monotonic_time() < Ceiling)
    gtk_main_iteration_do(TRUE);
  return Done();
}

} // namespace

// The options button's tool tip goes when its menu opens, and does not come
// back while the menu is open: it would stand over the menu's first item.
TEST_F(SearchBarTest, TheOptionsToolTipGoesWhenItsMenuOpens) {
  OpenTree();
  Form().ToggleTreeSearchBar();
  PumpEvents();
  // Tool tips show as soon as the pointer rests, so that a pointer move is
  // answered within the events it causes.
  GtkSettings* Settings = gtk_settings_get_default();
  // The old delays are read first so that they can be put back once the checks are done.
  gint Delay = 0, BrowseDelay = 0;
  g_object_get(Settings, "gtk-tooltip-timeout", &Delay, "gtk-tooltip-browse-timeout", &BrowseDelay,
               nullptr);
  g_object_set(Settings, "gtk-tooltip-timeout", 0, "gtk-tooltip-browse-timeout", 0, nullptr);
  GdkDisplay* Display = gdk_display_get_default();
  auto MovePointer = [Display](int X, int Y) {
    // Warping moves the real pointer, and pumping lets the window answer the move before the next
    // check.
    gdk_display_warp_pointer(Display, gdk_screen_get_default(), X, Y);
    PumpEvents();
  };
  // The pointer comes to rest on the button: its tool tip shows.
  GtkWidget* Button = Form().ButtonTreeSearchOptions->Widget();
  GtkAllocation A;
  gtk_widget_get_allocation(Button, &A);
  int X = 0, Y = 0;
  // The button's centre on the screen, from its window's origin plus half its size.
  gdk_window_get_origin(gtk_widget_get_window(Button), &X, &Y);
  X += A.width / 2;
  Y += A.height / 2;
  // Starting at (0, 0) makes the move onto the button an entry, which starts its tool tip.
  MovePointer(0, 0);
  MovePointer(X, Y);
  EXPECT_TRUE(RunUntil([] { return ShownToolTips() == 1; }));
  // A click opens the menu below the button.
  ASSERT_TRUE(Click(Form().ButtonTreeSearchOptions));
  PumpEvents();
  GtkWidget* Menu = OpenPopupMenu();
  ASSERT_NE(Menu, nullptr);
  // Opening the menu removed the tool tip, and moving one pixel over the button while the menu is
  // open does not bring it back.
  EXPECT_EQ(ShownToolTips(), 0);
  MovePointer(X + 1, Y);
  EXPECT_EQ(ShownToolTips(), 0);
  // Deactivating the menu shell closes the menu without choosing an item.
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(Menu));
  PumpEvents();
  // Closed, the menu lets tool tips show again.
  MovePointer(X, Y);
  EXPECT_TRUE(RunUntil([] { return ShownToolTips() == 1; }));
  // Restores the delays read at the start and moves the pointer off the button.
  g_object_set(Settings, "gtk-tooltip-timeout", Delay, "gtk-tooltip-browse-timeout", BrowseDelay,
               nullptr);
  MovePointer(0, 0);
}
