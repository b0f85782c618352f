// The three search bars under the tool bar (article search, article replace,
// tree search) and the tree search's result list under the article. Their
// actions, menu items and tool buttons are in the tables of
// fmain_components.cpp.

#include <algorithm>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>

#include "app/classLumivex.h"
#include "app/fmain.h"
#include "model/UTF8Case.h"
#include "model/classZNTDatabase.h"
#include "text/classArticleSearch.h"
#include "text/classTreeSearch.h"
#include "text/classarticlesearchReplace.h"
#include "toolkit/ActnList.h"
#include "toolkit/Buttons.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/ListViews.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/ToolBar.h"
#include "views/classVLumivex.h"

namespace {

// ---- Designed values (pixels)
constexpr int CloseButtonSize = 25;
constexpr int BarButtonWidth = 50;
constexpr int BarButtonHeight = 25;
constexpr int BarButtonGap = 4;
constexpr int BarTop = 5; // of edits and buttons in a bar's first row
constexpr int BarLabelTop = 10;
constexpr int SecondRowTop = 37; // of the replace bar's second row
constexpr int CloseButtonLeft = 4;
constexpr int BarLabelLeft = 36;
constexpr int BarEditLeft = 130;
constexpr int BarLabelGap = 6; // at least, between a label's text and the edit after it
constexpr int SearchEditWidth = 218;
constexpr int SearchEditHeight = 25;
// The distance from one button's left edge to the next in a row. A width of 50 plus a gap of 4
// gives 54, so the tree bar's third button starts 108 pixels right of its first.
constexpr int ButtonStep = BarButtonWidth + BarButtonGap;
constexpr int ReplaceButtonsIndent = 8; // of the replace bar's button groups
constexpr int ReplaceLabelTop = 14;
// These positions chain from the close button. The options button is at 4+25+4 = 33, the tree
// label at 33+25+4 = 62, and the tree edit at 62+130 = 192 unless its label needs more room.
constexpr int OptionsButtonLeft = CloseButtonLeft + CloseButtonSize + BarButtonGap;
constexpr int TreeSearchLabelLeft = OptionsButtonLeft + CloseButtonSize + BarButtonGap;
constexpr int TreeSearchEditLeft = TreeSearchLabelLeft + 130;
constexpr int CloseResultsButtonInset = 3;

// ---- Texts
constexpr const char* HintSearchArticle = "Search article";
// Only the article search bar swaps its action's hint: showing the bar sets the hide text and
// hiding it sets the search text again.
constexpr const char* HintHideArticleSearch = "Hide article search";
// The tree label shows one of these three captions. Its edit is placed after the widest of them,
// so switching the option never makes the label run into the edit.
constexpr const char* LabelSearchTree = "Search tree:";
constexpr const char* LabelSubTree = "Search sub-tree:";
constexpr const char* LabelEntireTree = "Search entire tree:";
// These are the texts of the location column in the tree search results, chosen by LocationOf.
constexpr const char* LocationArticle = "Article";
constexpr const char* LocationNode = "Node";
constexpr const char* LocationBoth = "Article+Node";

// The left edge of the edit after Labels: the designed one, or further right
// where the widest of Captions (all that Labels show) needs more room in the
// theme's font.
int EditLeftAfter(int DesignedLeft, std::initializer_list<const TLabel*> Labels,
                  std::initializer_list<const char*> Captions) {
  // Each label is paired with each caption. Example: a label at 36 whose caption is 100 pixels
  // wide needs 36+100+6 = 142, which exceeds 130, so the edit moves to 142. Every label must be
  // non-null.
  int Left = DesignedLeft;
  for (const TLabel* Label : Labels)
    for (const char* Caption : Captions)
      Left = std::max(Left, Label->Left() + Label->TextWidth(Caption) + BarLabelGap);
  return Left;
}

const char* LocationOf(const TTreeSearchResult& Result) {
  // When both flags are set the result reads Article+Node. InArticle alone gives Article, and
  // every other case gives Node, including a result with neither flag set.
  if (Result.InArticle && Result.InTitle) return LocationBoth;
  return Result.InArticle ? LocationArticle : LocationNode;
}

// Whether the memo's selection is an occurrence of SearchText (lower-cased).
bool SelectionMatches(const TMemo& Memo, const std::string& SearchText) {
  return UTF8LowerCase(Memo.SelText()) == SearchText;
}

} // namespace

// ---- The search bars ------------------------------------------------------------------

template <class T>
T* TFormMain::AddBarControl(TPanel* Bar, const char* Name, int Left, int Top, int Width,
                            int Height) {
  // The control is created with the form as its constructor argument and the bar as its parent.
  // Its hint is shown on hover.
  auto* Control = new T(this);
  Control->Name = Name;
  Control->SetParent(Bar);
  Control->SetBounds(Left, Top, Width, Height);
  Control->SetShowHint(true);
  return Control;
}

TButton* TFormMain::AddBarButton(TPanel* Bar, const char* Name, TAction* Action, int Left, int Top,
                                 int Width) {
  // Only the width varies per call: 25 for close buttons and 50 for the others. The height is
  // always BarButtonHeight.
  auto* Button = AddBarControl<TButton>(Bar, Name, Left, Top, Width, BarButtonHeight);
  Button->SetAction(Action);
  return Button;
}

TLabel* TFormMain::AddBarLabel(TPanel* Bar, const char* Name, const char* Caption, int Left,
                               int Top) {
  // Only the position is set here. The label gets no width, height or hint setting, unlike the
  // controls from AddBarControl.
  auto* Label = new TLabel(this);
  Label->Name = Name;
  Label->SetParent(Bar);
  Label->SetLeft(Left);
  Label->SetTop(Top);
  Label->SetCaption(Caption);
  return Label;
}

void TFormMain::CreateSearchBars() {
  // Each bar is filled only in its own panel and reads no other bar's controls, so the order of
  // these calls does not matter.
  CreateArticleSearchBar();
  CreateArticleReplaceBar();
  CreateTreeSearchBar();
}

void TFormMain::CreateArticleSearchBar() {
  TPanel* Bar = PanelArticleSearch;
  ButtonCloseArticleSearchToolbar =
      AddBarButton(Bar, "ButtonCloseArticleSearchToolbar", ActionHideArticleSearch, CloseButtonLeft,
                   BarTop, CloseButtonSize);
  Label1 = AddBarLabel(Bar, "Label1", "Search article:", BarLabelLeft, BarLabelTop);
  const int EditLeft = EditLeftAfter(BarEditLeft, {Label1}, {"Search article:"});
  EditArticleSearch = AddBarControl<TEdit>(Bar, "EditArticleSearch", EditLeft, BarTop,
                                           SearchEditWidth, SearchEditHeight);
  // With the designed edit left of 130, the edit ends at 130+218 = 348. Find-previous then starts
  // at 352 and find-next at 406.
  const int ButtonsLeft = EditArticleSearch->BoundsRight() + BarButtonGap;
  ButtonFindPrevious = AddBarButton(Bar, "ButtonFindPrevious", ActionArticleFindPrevious,
                                    ButtonsLeft, BarTop, BarButtonWidth);
  ButtonFindNext = AddBarButton(Bar, "ButtonFindNext", ActionArticleFindNext,
                                ButtonsLeft + ButtonStep, BarTop, BarButtonWidth);
}

void TFormMain::CreateArticleReplaceBar() {
  TPanel* Bar = PanelArticleReplace;
  ButtonCloseArticleReplaceToolbar =
      AddBarButton(Bar, "ButtonCloseArticleReplaceToolbar", ActionHideArticleReplace,
                   CloseButtonLeft, BarTop, CloseButtonSize);
  Label2 = AddBarLabel(Bar, "Label2", "Find text", BarLabelLeft, BarLabelTop);
  // The top is 37+10-5 = 42, so the second label sits as far below its edit as the first label
  // does in row one.
  Label3 =
      AddBarLabel(Bar, "Label3", "Replace with", BarLabelLeft, SecondRowTop + BarLabelTop - BarTop);
  // Both labels and both captions count, so the find and replace edits line up in one column
  // however wide either caption is.
  const int EditLeft = EditLeftAfter(BarEditLeft, {Label2, Label3}, {"Find text", "Replace with"});
  EditArticleReplace_FindText = AddBarControl<TEdit>(Bar, "EditArticleReplace_FindText", EditLeft,
                                                     BarTop, SearchEditWidth, SearchEditHeight);
  EditArticleReplace_ReplaceText =
      AddBarControl<TEdit>(Bar, "EditArticleReplace_ReplaceText", EditLeft, SecondRowTop,
                           SearchEditWidth, SearchEditHeight);
  // Example with the edit at 130: the edit ends at 348, ReplaceLeft is 348+4+8 = 360, and SkipLeft
  // is 360+108+8 = 476.
  const int ReplaceLeft =
      EditArticleReplace_FindText->BoundsRight() + BarButtonGap + ReplaceButtonsIndent;
  const int SkipLeft = ReplaceLeft + 2 * ButtonStep + ReplaceButtonsIndent;
  // The group labels sit at 14 in the first row, above their buttons, which share the second row
  // with the replace edit.
  Label5 = AddBarLabel(Bar, "Label5", "Replace:", ReplaceLeft, ReplaceLabelTop);
  ButtonReplacePrevious = AddBarButton(Bar, "ButtonReplacePrevious", ActionArticleReplace_Previous,
                                       ReplaceLeft, SecondRowTop, BarButtonWidth);
  ButtonReplaceNext = AddBarButton(Bar, "ButtonReplaceNext", ActionArticleReplace_Next,
                                   ReplaceLeft + ButtonStep, SecondRowTop, BarButtonWidth);
  Label4 = AddBarLabel(Bar, "Label4", "Skip:", SkipLeft, ReplaceLabelTop);
  ButtonArticleSearchReplace_Prev =
      AddBarButton(Bar, "ButtonArticleSearchReplace_Prev", ActionArticleReplace_SkipPrevious,
                   SkipLeft, SecondRowTop, BarButtonWidth);
  ButtonArticleSearchReplace_Next =
      AddBarButton(Bar, "ButtonArticleSearchReplace_Next", ActionArticleReplace_SkipNext,
                   SkipLeft + ButtonStep, SecondRowTop, BarButtonWidth);
}

void TFormMain::CreateTreeSearchBar() {
  TPanel* Bar = PanelTreeSearch;
  ButtonCloseTreeSearchToolbar =
      AddBarButton(Bar, "ButtonCloseTreeSearchToolbar", ActionHideTreeSearch, CloseButtonLeft,
                   BarTop, CloseButtonSize);
  // The options button is a square 25 pixel button with no action. Its click handler is bound here
  // directly.
  ButtonTreeSearchOptions = AddBarControl<TBitBtn>(
      Bar, "ButtonTreeSearchOptions", OptionsButtonLeft, BarTop, CloseButtonSize, CloseButtonSize);
  ButtonTreeSearchOptions->SetHint("Options");
  ButtonTreeSearchOptions->OnClick =
      std::bind_front(&TFormMain::ButtonTreeSearchOptionsClick, this);

  // The label is a second way to open the options popup. Hovering over it underlines it, and a
  // click pops up the same menu as the options button.
  LabelToolbarSearchTree =
      AddBarLabel(Bar, "LabelToolbarSearchTree", LabelSearchTree, TreeSearchLabelLeft, BarLabelTop);
  LabelToolbarSearchTree->OnClick = std::bind_front(&TFormMain::LabelToolbarSearchTreeClick, this);
  LabelToolbarSearchTree->OnMouseEnter =
      std::bind_front(&TFormMain::LabelToolbarSearchTreeMouseEnter, this);
  LabelToolbarSearchTree->OnMouseLeave =
      std::bind_front(&TFormMain::LabelToolbarSearchTreeMouseLeave, this);

  // All three captions the label can show are measured, so the edit's place stays fixed when an
  // option click changes the caption.
  const int EditLeft = EditLeftAfter(TreeSearchEditLeft, {LabelToolbarSearchTree},
                                     {LabelSearchTree, LabelEntireTree, LabelSubTree});
  EditTreeSearch = AddBarControl<TEdit>(Bar, "EditTreeSearch", EditLeft, BarTop, SearchEditWidth,
                                        SearchEditHeight);
  const int ButtonsLeft = EditTreeSearch->BoundsRight() + BarButtonGap;
  ButtonSearchTree =
      AddBarButton(Bar, "ButtonSearchTree", ActionTreeSearch, ButtonsLeft, BarTop, BarButtonWidth);
  ButtonSearchTree_ArticleFindPrevious = AddBarButton(
      Bar, "ButtonSearchTree_ArticleFindPrevious", ActionSearchTree_ArticleFindPrevious,
      ButtonsLeft + ButtonStep, BarTop, BarButtonWidth);
  ButtonSearchTree_ArticleFindNext =
      AddBarButton(Bar, "ButtonSearchTree_ArticleFindNext", ActionSearchTree_ArticleFindNext,
                   ButtonsLeft + 2 * ButtonStep, BarTop, BarButtonWidth);
}

// ---- Showing and hiding the bars ----------------------------------------------------

void TFormMain::HideArticleSearchBar() {
  // The active control is read before the panel hides, while it may still be one of the bar's
  // edits, and is handed to KeepFocusShown after the focus has moved.
  TWinControl* const HadFocus = ActiveControl();
  // The action's checked state follows the bar's visibility. The toggle methods test it to decide
  // between showing and hiding.
  ActionShowArticleSearch->SetChecked(false);
  PanelArticleSearch->Hide();
  ArrangeMainPanes();
  ActionShowArticleSearch->SetHint(HintSearchArticle);
  FocusArticle();
  KeepFocusShown(HadFocus);
}

void TFormMain::HideArticleReplaceBar() {
  TWinControl* const HadFocus = ActiveControl();
  ActionShowArticleReplace->SetChecked(false);
  PanelArticleReplace->Hide();
  ArrangeMainPanes();
  FocusArticle();
  KeepFocusShown(HadFocus);
}

void TFormMain::HideTreeSearchBar() {
  TWinControl* const HadFocus = ActiveControl();
  ActionShowTreeSearch->SetChecked(false);
  PanelTreeSearch->Hide();
  ArrangeMainPanes();
  FocusTree();
  KeepFocusShown(HadFocus);
}

void TFormMain::ShowArticleSearchBar() {
  // Both other bars are hidden first, which also moves the focus as they hide. The focus is set to
  // this bar's edit only at the end.
  HideTreeSearchBar();
  HideArticleReplaceBar();
  ActionShowArticleSearch->SetChecked(true);
  PanelArticleSearch->Show();
  ArrangeMainPanes();
  ActionShowArticleSearch->SetHint(HintHideArticleSearch);
  FocusArticleSearchEdit();
}

void TFormMain::ShowArticleReplaceBar() {
  HideTreeSearchBar();
  HideArticleSearchBar();
  ActionShowArticleReplace->SetChecked(true);
  PanelArticleReplace->Show();
  ArrangeMainPanes();
  FocusArticleReplaceEdit();
}

// When ArrangeMainPanes fails the message ends in 2, and when FocusTreeSearchEdit fails it ends in
// 4. The exception is shown in a message and not passed on, and only std::exception is caught.
void TFormMain::ShowTreeSearchBar() {
  // The step reached is part of the message should anything fail; 0 means
  // before the bar itself was touched.
  int Step = 0;
  try {
    HideArticleSearchBar();
    HideArticleReplaceBar();
    ActionShowTreeSearch->SetChecked(true);
    Step = 1;
    PanelTreeSearch->Show();
    Step = 2;
    ArrangeMainPanes();
    Step = 4;
    FocusTreeSearchEdit();
    Step = 5;
  } catch (const std::exception& E) {
    ShowMessage(std::string(E.what()) + "\r" + std::to_string(Step));
  }
}

void TFormMain::ToggleArticleSearchBar() {
  // The bar is shown only while the article pane is visible and the bar is unchecked. With the
  // article pane hidden, every toggle hides the bar.
  if (IsArticlePaneVisible() && !ActionShowArticleSearch->Checked())
    ShowArticleSearchBar();
  else
    HideArticleSearchBar();
}

void TFormMain::ToggleArticleReplaceBar() {
  if (IsArticlePaneVisible() && !ActionShowArticleReplace->Checked())
    ShowArticleReplaceBar();
  else
    HideArticleReplaceBar();
}

void TFormMain::ToggleTreeSearchBar() {
  // The tree search bar depends on the tree view being visible instead of the article pane.
  if (VTree->Visible() && !ActionShowTreeSearch->Checked())
    ShowTreeSearchBar();
  else
    HideTreeSearchBar();
}

void TFormMain::FocusBarEdit(TPanel* Bar, TEdit* Edit) {
  // The edit is left alone while its bar is hidden.
  if (!Bar->Visible()) return;
  Edit->SetFocus();
}

void TFormMain::FocusArticleSearchEdit() {
  FocusBarEdit(PanelArticleSearch, EditArticleSearch);
}

void TFormMain::FocusArticleReplaceEdit() {
  FocusBarEdit(PanelArticleReplace, EditArticleReplace_FindText);
}

void TFormMain::FocusTreeSearchEdit() {
  FocusBarEdit(PanelTreeSearch, EditTreeSearch);
}

// ---- Finding in the article ---------------------------------------------------------

void TFormMain::FindInArticleForward(TArticleSearch& Searcher, const std::string& SearchText) {
  // An empty search text leaves the searcher and the selection untouched.
  if (SearchText.empty()) return;
  Searcher.SetText(MemoArticle->Text());
  Searcher.SetSearchText(SearchText);
  // On a selected occurrence the search starts one character into it, so
  // that overlapping occurrences are found too.
  const int SelStart = MemoArticle->SelStart();
  // Cursor is 1-based, while SelStart is 0-based. Example: a matching selection at SelStart 10
  // starts at position 11, so the cursor is 12. Without a match the cursor is 11, the caret
  // itself.
  Searcher.Cursor = SelStart + (SelectionMatches(*MemoArticle, Searcher.SearchText) ? 2 : 1);
  if (Searcher.FindNext()) {
    // The found position is turned back into a 0-based SelStart. The selection's length is the
    // search text's length.
    MemoArticle->SetSelStart(Searcher.FoundCharPos - 1);
    MemoArticle->SetSelLength(Searcher.SearchTextLength());
  } else {
    // When nothing is found, SelStart is set back to its value from before the search.
    MemoArticle->SetSelStart(SelStart);
  }
}

void TFormMain::FindInArticleBackward(TArticleSearch& Searcher, const std::string& SearchText) {
  if (SearchText.empty()) return;
  Searcher.SetText(MemoArticle->Text());
  Searcher.SetSearchText(SearchText);
  const int SelStart = MemoArticle->SelStart();
  // On a matching selection the cursor is SelStart, the 1-based position just before the
  // selection's first character. Otherwise it is SelStart+1, the caret itself.
  Searcher.Cursor = SelStart + (SelectionMatches(*MemoArticle, Searcher.SearchText) ? 0 : 1);
  // When no earlier occurrence exists, the selection stays as it was.
  if (!Searcher.FindPrevious()) return;
  MemoArticle->SetSelStart(Searcher.FoundCharPos - 1);
  MemoArticle->SetSelLength(Searcher.SearchTextLength());
}

bool TFormMain::CanSearchWith(TPanel* Bar) const {
  return IsArticlePaneVisible() && Bar->Visible();
}

bool TFormMain::BarEditHasFocus(const TPanel* Bar) const {
  const TWinControl* Focused = ActiveControl();
  // Only an edit placed directly on this bar counts. Any other focused control, even one on the
  // bar, does not.
  return dynamic_cast<const TEdit*>(Focused) && Focused->Parent() == Bar;
}

void TFormMain::FindWithBar(TPanel* Bar, TEdit* Edit, TArticleSearch& Searcher, bool Forward) {
  // A hidden bar or a hidden article pane makes each find a no-op. This includes the skip buttons
  // of the replace bar.
  if (!CanSearchWith(Bar)) return;
  // A find started in the bar's edit leaves the keyboard there, so that the
  // next Enter finds again instead of typing over the found text; the
  // article shows its selection without the focus.
  const bool StartedInBar = BarEditHasFocus(Bar);
  if (Forward)
    FindInArticleForward(Searcher, Edit->Text());
  else
    FindInArticleBackward(Searcher, Edit->Text());
  if (!StartedInBar) FocusArticle();
}

void TFormMain::ArticleFindNext() {
  // The article bar and the tree bar's article finds share one ArticleSearch object. The replace
  // bar uses ArticleSearchReplace, passed here as a TArticleSearch.
  FindWithBar(PanelArticleSearch, EditArticleSearch, *LumivexApp->ArticleSearch, true);
}

void TFormMain::ArticleFindPrevious() {
  FindWithBar(PanelArticleSearch, EditArticleSearch, *LumivexApp->ArticleSearch, false);
}

// A skip only finds the next occurrence and does not change the article.
void TFormMain::SkipAndFindNext() {
  FindWithBar(PanelArticleReplace, EditArticleReplace_FindText, *LumivexApp->ArticleSearchReplace,
              true);
}

void TFormMain::SkipAndFindPrevious() {
  FindWithBar(PanelArticleReplace, EditArticleReplace_FindText, *LumivexApp->ArticleSearchReplace,
              false);
}

void TFormMain::TreeSearchFindNextInArticle() {
  FindWithBar(PanelTreeSearch, EditTreeSearch, *LumivexApp->ArticleSearch, true);
}

void TFormMain::TreeSearchFindPreviousInArticle() {
  FindWithBar(PanelTreeSearch, EditTreeSearch, *LumivexApp->ArticleSearch, false);
}

// ---- Replacing ----------------------------------------------------------------------

void TFormMain::ReplaceSelectedOccurrence() {
  // The search, replace and article texts are handed to the replacer before the checks. A
  // read-only article or a selection that does not match ends the call there.
  TArticleSearchReplace& Replacer = *LumivexApp->ArticleSearchReplace;
  Replacer.SetSearchText(EditArticleReplace_FindText->Text());
  Replacer.SetReplaceText(EditArticleReplace_ReplaceText->Text());
  Replacer.SetText(MemoArticle->Text());
  // A read-only article is only searched: a change the memo would show could
  // never be stored.
  if (MemoArticle->ReadOnly() || !SelectionMatches(*MemoArticle, Replacer.SearchText)) return;
  // Finds the selected occurrence itself: it starts at the selection's first
  // character.
  Replacer.Cursor = MemoArticle->SelStart() + 1;
  // The article changes only when an occurrence is found at the cursor and ReplaceFound succeeds.
  // Otherwise the memo is left as it was.
  if (!Replacer.FindNext() || !Replacer.ReplaceFound()) return;
  // The whole memo text is replaced with the replacer's text. The selection then covers the
  // replacement, its length counted in UTF-8 characters.
  MemoArticle->SetText(Replacer.Text);
  MemoArticle->SetSelStart(Replacer.FoundCharPos - 1);
  MemoArticle->SetSelLength(UTF8CharCount(Replacer.ReplaceText));
}

void TFormMain::ReplaceAndFindNext() {
  // The check comes before the replacement, so a hidden pane or bar replaces nothing. The find
  // that follows starts from the new selection, which now holds the replacement text.
  if (!CanSearchWith(PanelArticleReplace)) return;
  ReplaceSelectedOccurrence();
  SkipAndFindNext();
}

void TFormMain::ReplaceAndFindPrevious() {
  if (!CanSearchWith(PanelArticleReplace)) return;
  ReplaceSelectedOccurrence();
  SkipAndFindPrevious();
}

// ---- Tree search and the result list ------------------------------------------------

void TFormMain::RunTreeSearch() {
  // The old results are cleared even when the database has no file name. In that case the list is
  // left empty and no search runs.
  ClearSearchResults();
  if (!LumivexApp->Database->HasFileName()) return;
  TNode* Start = LumivexApp->Database->Tree->Root;
  // With the sub-tree option checked, the search starts at the selected node, after
  // CheckNodeSelected. Otherwise it starts at the tree's root.
  if (MenuTreeSearch_OptionSubTree->Checked()) {
    VLumivex->CheckNodeSelected();
    Start = VLumivex->GetSelectedNode();
  }
  // The busy cursor is held for the rest of the call, covering the search and the filling of the
  // list.
  TBusyCursor Busy;
  TTreeSearch& Searcher = *LumivexApp->TreeSearch;
  Searcher.SetSearchText(EditTreeSearch->Text());
  Searcher.Search(Start);
  FillSearchResults();
  ShowSearchResults();
}

void TFormMain::FillSearchResults() {
  TTreeSearchResults& Results = *LumivexApp->TreeSearch->Results;
  ListViewAccessoryPane->BeginUpdate();
  ListViewAccessoryPane->Clear();
  // Rows are numbered from 1. The columns after the number are title, location and path, and each
  // row's Data points at its result.
  for (int32_t I = 0; I < Results.Count(); ++I) {
    TTreeSearchResult* Result = Results.GetItem(I);
    TListItem* Row = ListViewAccessoryPane->Add();
    Row->SetCaption(std::to_string(I + 1));
    Row->SubItems().Add(Result->Node->Title);
    Row->SubItems().Add(LocationOf(*Result));
    Row->SubItems().Add(Result->Node->GetPath());
    Row->Data = Result;
  }
  ListViewAccessoryPane->EndUpdate();
}

void TFormMain::ShowSearchResults() {
  // Unlike ToggleSearchResults, this shows the list even when the article pane is hidden.
  // RunTreeSearch calls it after every search.
  ActionShowSearchResults->SetChecked(true);
  ListViewAccessoryPane->Show();
  SplitterH->Show();
  ArrangeRightPane();
}

void TFormMain::HideSearchResults() {
  ActionShowSearchResults->SetChecked(false);
  ListViewAccessoryPane->Hide();
  SplitterH->Hide();
  ArrangeRightPane();
}

void TFormMain::ToggleSearchResults() {
  if (IsArticlePaneVisible() && !ActionShowSearchResults->Checked())
    ShowSearchResults();
  else
    HideSearchResults();
}

// The same two steps run at the start of each tree search.
void TFormMain::ClearSearchResults() {
  // The rows point at the results: they go first.
  ListViewAccessoryPane->Clear();
  LumivexApp->TreeSearch->Clear();
}

void TFormMain::ShowCloseResultsButton() {
  // The button is made only on the first call and kept afterwards. Later calls only move, show and
  // raise it.
  if (!CloseResultsButton) {
    CloseResultsButton = new TButton(Panel_RightHandPane);
    CloseResultsButton->Name = "CloseResultsButton";
    CloseResultsButton->SetParent(Panel_RightHandPane);
    CloseResultsButton->SetCaption("x");
    CloseResultsButton->SetHint("Close search results");
    CloseResultsButton->SetShowHint(true);
    CloseResultsButton->SetTabStop(false);
    CloseResultsButton->SetSmall();
    // The button is square, one pixel taller than the text height of "x".
    const int Size = TextHeight("x") + 1;
    CloseResultsButton->SetBounds(0, 0, Size, Size);
    CloseResultsButton->OnClick = std::bind_front(&TFormMain::CloseResultsButtonClick, this);
  }
  // The button is placed again on each call because the list may have moved. It sits 3 pixels in
  // from the list's top-left corner and is raised above it.
  CloseResultsButton->SetTop(ListViewAccessoryPane->Top() + CloseResultsButtonInset);
  CloseResultsButton->SetLeft(ListViewAccessoryPane->Left() + CloseResultsButtonInset);
  CloseResultsButton->Show();
  CloseResultsButton->BringToFront();
}

void TFormMain::HideCloseResultsButton() {
  if (CloseResultsButton) CloseResultsButton->Hide();
}

void TFormMain::CloseResultsButtonClick(TObject*) {
  // The button toggles: with the results showing and the article pane visible, it hides them.
  ToggleSearchResults();
}

// ---- Tree search options ------------------------------------------------------------

void TFormMain::MenuTreeSearch_OptionSubTreeClick(TObject*) {
  // The two menu items are kept exclusive here. RunTreeSearch reads only the sub-tree item's
  // checked state.
  MenuTreeSearch_OptionSubTree->SetChecked(true);
  MenuTreeSearch_OptionTotalTree->SetChecked(false);
  LabelToolbarSearchTree->SetCaption(LabelSubTree);
}

void TFormMain::MenuTreeSearch_OptionTotalTreeClick(TObject*) {
  MenuTreeSearch_OptionTotalTree->SetChecked(true);
  MenuTreeSearch_OptionSubTree->SetChecked(false);
  LabelToolbarSearchTree->SetCaption(LabelEntireTree);
}

void TFormMain::PopupTreeSearchOptionsBelow(TControl* Control) {
  // The popup opens at the control's bottom-left corner, turned from its parent's client
  // coordinates into screen coordinates.
  int X = Control->Left();
  int Y = Control->Top() + Control->Height();
  Control->Parent()->ClientToScreen(X, Y);
  PopupOptionsTreeSearch->Popup(X, Y);
}

void TFormMain::ButtonTreeSearchOptionsClick(TObject*) {
  PopupTreeSearchOptionsBelow(ButtonTreeSearchOptions);
}

void TFormMain::LabelToolbarSearchTreeClick(TObject*) {
  PopupTreeSearchOptionsBelow(LabelToolbarSearchTree);
}

void TFormMain::LabelToolbarSearchTreeMouseEnter(TObject*) {
  // The underline marks the label as clickable while the mouse is over it.
  LabelToolbarSearchTree->Font().SetStyle(fsUnderline);
}

void TFormMain::LabelToolbarSearchTreeMouseLeave(TObject*) {
  // Style 0 clears every font style, not only the underline.
  LabelToolbarSearchTree->Font().SetStyle(0);
}
