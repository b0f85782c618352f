// The main window places its panes itself: tree, vertical splitter and the
// right-hand pane (article, horizontal splitter, result list) between the
// bars at the top and the status bar, in one of three view modes.

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/fmain.h"
#include "toolkit/ActnList.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/ListViews.h"
#include "toolkit/StatusBar.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/ToolBar.h"

// ---- Panes ----------------------------------------------------------------------------

void TFormMain::ArrangeMainPanes() {
  // In tree-only mode the right-hand pane is hidden and SetPaneVisibility gives the tree alClient,
  // so the toolkit's alignment sizes it and this method returns here.
  if (Closing || !Panel_RightHandPane->Visible()) return;
  // The panes start under the visible search bar (at most one is shown), or
  // else under the tool bar, which loses its raised edge above a bar.
  int Top = 0;
  TPanel* Bar = nullptr;
  // The first visible bar in this order wins: replace bar, then article search bar, then tree
  // search bar.
  for (TPanel* Candidate : {PanelArticleReplace, PanelArticleSearch, PanelTreeSearch})
    if (!Bar && Candidate->Visible()) Bar = Candidate;
  if (Bar) {
    Top = Bar->Top() + Bar->Height();
    ToolBarMain->SetEdgeOuter(esNone);
  } else if (ToolBarMain->Visible()) {
    Top = ToolBarMain->Height();
    ToolBarMain->SetEdgeOuter(esRaised);
  }
  // The height is what remains between Top and the status bar. For example, a client height of 600
  // with Top 40 and a 20-pixel status bar gives 540.
  const int Height = ClientHeight() - Top - (StatusBar->Visible() ? StatusBar->Height() : 0);

  if (VTree->Visible()) {
    SplitterV->SetBounds(SplitterV->Left(), Top, SplitterV->Width(), Height);
    // The tree's width is the splitter's Left, so the tree ends exactly where the splitter begins.
    VTree->SetBounds(VTree->Left(), Top, SplitterV->Left(), Height);
  }
  int Left = 0;
  // The right-hand pane starts just after the splitter, never at a negative x.
  if (SplitterV->Visible()) Left = std::max(SplitterV->Left() + SplitterV->Width(), 0);
  const int Width = ClientWidth() - Left;
  // A width of zero or less keeps the pane's current width. For example, a client width of 300
  // with the splitter at 296 and 4 pixels wide gives Width 0, and the old width stays.
  Panel_RightHandPane->SetBounds(Left, Top, Width > 0 ? Width : Panel_RightHandPane->Width(),
                                 Height);
}

void TFormMain::ArrangeRightPane() {
  if (Closing) return;
  const int ClientW = Panel_RightHandPane->ClientWidth();
  const int ClientH = Panel_RightHandPane->ClientHeight();
  const int MemoLeft = MemoArticle->Left();
  const int MemoTop = MemoArticle->Top();
  if (ListViewAccessoryPane->Visible()) {
    SplitterH->SetWidth(ClientW);
    // The memo ends at the splitter's Top, and the list starts just below the splitter and runs to
    // the bottom.
    MemoArticle->SetBounds(MemoLeft, MemoTop, ClientW - MemoLeft, SplitterH->Top() - MemoTop);
    const int ListTop = SplitterH->Top() + SplitterH->Height();
    ListViewAccessoryPane->SetBounds(ListViewAccessoryPane->Left(), ListTop, ClientW,
                                     ClientH - ListTop);
    ShowCloseResultsButton();
  } else {
    MemoArticle->SetBounds(MemoLeft, MemoTop, ClientW - MemoLeft, ClientH - MemoTop);
    HideCloseResultsButton();
  }
}

bool TFormMain::IsArticlePaneVisible() const {
  return Panel_RightHandPane->Visible();
}

void TFormMain::ShowArticlePane() {
  Panel_RightHandPane->Show();
}

void TFormMain::HideArticlePane() {
  Panel_RightHandPane->Hide();
}

// ---- Splitters and resizing -----------------------------------------------------------

void TFormMain::FormResize(TObject*) {
  ArrangeMainPanes();
}

void TFormMain::SplitterVChangeBounds(TObject*) {
  if (Closing) return;
  ArrangeMainPanes();
  TreeWidth = VTree->Width();
}

void TFormMain::SplitterVMoved(TObject* Sender) {
  SplitterVChangeBounds(Sender);
}

void TFormMain::SplitterHChangeBounds(TObject*) {
  ArrangeRightPane();
}

void TFormMain::SplitterHMoved(TObject*) {
  if (Closing) return;
  const int ClientH = Panel_RightHandPane->ClientHeight();
  // The ratio is stored only for a positive height, which avoids dividing by zero. For example, a
  // splitter Top of 300 in a height of 600 stores 0.5.
  if (ClientH > 0) SplitterHRatio = static_cast<double>(SplitterH->Top()) / ClientH;
  ArrangeRightPane();
}

void TFormMain::Panel_RightHandPaneResize(TObject*) {
  if (Closing) return;
  // Rounded to the nearest whole pixel, halves to even.
  const double Top = std::nearbyint(Panel_RightHandPane->ClientHeight() * SplitterHRatio);
  // Clamped to the int range before the cast, so the conversion from double always has a value in
  // range.
  SplitterH->SetTop(static_cast<int>(std::clamp(Top, 0.0, static_cast<double>(INT_MAX))));
  ArrangeRightPane();
}

// ---- View modes -----------------------------------------------------------------------

void TFormMain::SetPaneVisibility(bool ShowArticle, bool ShowTree) {
  // Returns early when the panes already match. The callers still set their action's Checked
  // state.
  if (IsArticlePaneVisible() == ShowArticle && VTree->Visible() == ShowTree) return;
  TWinControl* const HadFocus = ActiveControl();
  if (ShowArticle && !ShowTree) {
    ShowArticlePane();
    VTree->SetAlign(alLeft);
    VTree->Hide();
    SplitterV->Hide();
    ArrangeMainPanes();
  } else if (!ShowArticle && ShowTree) {
    HideArticleSearchBar();
    HideArticlePane();
    VTree->SetAlign(alClient);
    VTree->Show();
    SplitterV->Hide();
  } else {
    VTree->SetAlign(alLeft);
    VTree->SetWidth(TreeWidth);
    ShowArticlePane();
    VTree->Show();
    SplitterV->Show();
    // Places the splitter one pixel past the tree's restored width.
    SplitterV->SetLeft(VTree->Width() + 1);
    ArrangeMainPanes();
  }
  KeepFocusShown(HadFocus);
}

void TFormMain::ActionShowTreeAndArticleExecute() {
  SetPaneVisibility(true, true);
  ActionShowTreeAndArticle->SetChecked(true);
}

void TFormMain::ActionShowTreeExecute() {
  SetPaneVisibility(false, true);
  ActionShowTree->SetChecked(true);
}

void TFormMain::ActionShowArticleExecute() {
  SetPaneVisibility(true, false);
  ActionShowArticle->SetChecked(true);
}

// ---- Focus and centring ---------------------------------------------------------------

void TFormMain::FocusArticle() {
  if (!IsArticlePaneVisible() || !MemoArticle->CanFocus()) return;
  MemoArticle->SetFocus();
}

void TFormMain::FocusTree() {
  if (!VTree->Visible() || !VTree->CanFocus()) return;
  VTree->SetFocus();
}

void TFormMain::KeepFocusShown(const TWinControl* HadFocus) {
  const TWinControl* Focused = ActiveControl();
  // Returns when nothing had focus before the change, or when the focused control is still
  // showing.
  if (!HadFocus || (Focused && Focused->IsShowing())) return;
  if (IsArticlePaneVisible())
    FocusArticle();
  else
    FocusTree();
}

int TFormMain::CentredTop() const {
  // Integer halves. A 1080-pixel screen and a 600-pixel window give 240. A window taller than the
  // screen gives a negative Top.
  return (Screen->Height() - Height()) / 2;
}

int TFormMain::CentredLeft() const {
  return (Screen->Width() - Width()) / 2;
}
