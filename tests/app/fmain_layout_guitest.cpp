// The main window's layout rules with their pixel values: panes under the
// bars, both splitters, the three view modes, focus and centring.

#include <cmath>

#include "MainWindowTestSupport.h"
#include "toolkit/ActnList.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/ListViews.h"
#include "toolkit/ToolBar.h"
#include "toolkit/TreeView.h"

namespace {

constexpr int ToolBarHeight = 26;
constexpr int StatusBarHeight = 21;
constexpr int SplitterWidth = 5;

struct TBounds {
  int Left, Top, Width, Height;
  bool operator==(const TBounds&) const = default;
};

TBounds BoundsOf(const TControl* Control) {
  return {Control->Left(), Control->Top(), Control->Width(), Control->Height()};
}

std::ostream& operator<<(std::ostream& Out, const TBounds& B) {
  return Out << "(" << B.Left << ", " << B.Top << ", " << B.Width << ", " << B.Height << ")";
}

// The height between the tool bar (and a bar under it) and the status bar.
int PaneHeight(int Top) {
  return FormMain->ClientHeight() - Top - StatusBarHeight;
}

// Resizes the window as the user would and lets the layout follow.
void ResizeWindow(int Width, int Height) {
  FormMain->SetBounds(FormMain->Left(), FormMain->Top(), Width, Height);
  PumpEvents();
}

} // namespace

class LayoutTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Form().OpenDocument(MakeDocument("layout.znt"));
  }
};

TEST_F(LayoutTest, DesignedLayoutAfterStartUp) {
  EXPECT_EQ(Form().TreeWidth, 285);
  EXPECT_DOUBLE_EQ(Form().SplitterHRatio, 360.0 / 505.0);
  const int Height = PaneHeight(ToolBarHeight);
  EXPECT_EQ(BoundsOf(Form().VTree), (TBounds{0, ToolBarHeight, 285, Height}));
  EXPECT_EQ(BoundsOf(Form().SplitterV), (TBounds{285, ToolBarHeight, SplitterWidth, Height}));
  EXPECT_EQ(BoundsOf(Form().Panel_RightHandPane),
            (TBounds{290, ToolBarHeight, Form().ClientWidth() - 290, Height}));
  EXPECT_EQ(BoundsOf(Form().MemoArticle), (TBounds{0, 0, Form().ClientWidth() - 290, Height}));
  EXPECT_EQ(Form().ToolBarMain->EdgeOuter(), esRaised);
  EXPECT_FALSE(Form().PanelArticleSearch->Visible());
  EXPECT_FALSE(Form().ListViewAccessoryPane->Visible());
  EXPECT_TRUE(Form().ActionShowTreeAndArticle->Checked());
}

TEST_F(LayoutTest, ASearchBarPushesThePanesDownAndFlattensTheToolBar) {
  Form().PanelArticleSearch->Show();
  Form().ArrangeMainPanes();
  const int Top = ToolBarHeight + 36;
  EXPECT_EQ(Form().PanelArticleSearch->Top(), ToolBarHeight);
  EXPECT_EQ(Form().VTree->Top(), Top);
  EXPECT_EQ(Form().SplitterV->Top(), Top);
  EXPECT_EQ(BoundsOf(Form().Panel_RightHandPane),
            (TBounds{290, Top, Form().ClientWidth() - 290, PaneHeight(Top)}));
  EXPECT_EQ(Form().ToolBarMain->EdgeOuter(), esNone);

  Form().PanelArticleSearch->Hide();
  Form().PanelArticleReplace->Show();
  Form().ArrangeMainPanes();
  EXPECT_EQ(Form().VTree->Top(), ToolBarHeight + 72);

  Form().PanelArticleReplace->Hide();
  Form().ArrangeMainPanes();
  EXPECT_EQ(Form().VTree->Top(), ToolBarHeight);
  EXPECT_EQ(Form().VTree->Height(), PaneHeight(ToolBarHeight));
  EXPECT_EQ(Form().ToolBarMain->EdgeOuter(), esRaised);
}

TEST_F(LayoutTest, TheHorizontalSplitterKeepsItsShareOfThePane) {
  TPanel& Pane = *Form().Panel_RightHandPane;
  Form().ListViewAccessoryPane->Show();
  Form().SplitterH->Show();
  const int ThreeQuarters = Pane.ClientHeight() * 3 / 4;
  Form().SplitterH->SetTop(ThreeQuarters);
  Form().SplitterHMoved(Form().SplitterH);

  EXPECT_DOUBLE_EQ(Form().SplitterHRatio, static_cast<double>(ThreeQuarters) / Pane.ClientHeight());
  EXPECT_EQ(BoundsOf(Form().MemoArticle), (TBounds{0, 0, Pane.ClientWidth(), ThreeQuarters}));
  EXPECT_EQ(BoundsOf(Form().ListViewAccessoryPane),
            (TBounds{0, ThreeQuarters + SplitterWidth, Pane.ClientWidth(),
                     Pane.ClientHeight() - ThreeQuarters - SplitterWidth}));

  const double Ratio = Form().SplitterHRatio;
  ResizeWindow(Form().Width() + 100, Form().Height() + 101);
  EXPECT_EQ(Pane.Height(), PaneHeight(ToolBarHeight));
  EXPECT_EQ(Form().SplitterH->Top(), std::nearbyint(Pane.ClientHeight() * Ratio));
  EXPECT_EQ(Form().MemoArticle->Height(), Form().SplitterH->Top());
  EXPECT_EQ(Form().ListViewAccessoryPane->Top() + Form().ListViewAccessoryPane->Height(),
            Pane.ClientHeight());
  EXPECT_EQ(Form().SplitterH->Width(), Pane.ClientWidth());
}

TEST_F(LayoutTest, TreeOnlyFillsTheWindowAndRunsNoPaneLayout) {
  Form().PanelArticleSearch->Show();
  Form().ActionShowTree->Execute();
  PumpEvents();

  EXPECT_TRUE(Form().ActionShowTree->Checked());
  EXPECT_FALSE(Form().ActionShowTreeAndArticle->Checked());
  EXPECT_FALSE(Form().PanelArticleSearch->Visible());
  EXPECT_FALSE(Form().Panel_RightHandPane->Visible());
  EXPECT_FALSE(Form().SplitterV->Visible());
  EXPECT_EQ(BoundsOf(Form().VTree),
            (TBounds{0, ToolBarHeight, Form().ClientWidth(), PaneHeight(ToolBarHeight)}));

  const TBounds Pane = BoundsOf(Form().Panel_RightHandPane);
  ResizeWindow(Form().Width() + 50, Form().Height() + 40);
  EXPECT_EQ(BoundsOf(Form().Panel_RightHandPane), Pane);
  EXPECT_EQ(Form().VTree->Width(), Form().ClientWidth());

  Form().FocusArticle();
  EXPECT_FALSE(Form().MemoArticle->Focused());
}

TEST_F(LayoutTest, BackToTreeAndArticleTheTreeTakesItsRememberedWidth) {
  Form().SplitterV->SetLeft(200);
  EXPECT_EQ(Form().TreeWidth, 200);
  Form().ActionShowTree->Execute();
  Form().ActionShowTreeAndArticle->Execute();

  EXPECT_EQ(Form().SplitterV->Left(), 201);
  EXPECT_EQ(Form().VTree->Width(), 201);
  EXPECT_EQ(Form().TreeWidth, 201);
  EXPECT_EQ(Form().Panel_RightHandPane->Left(), 206);
  EXPECT_EQ(Form().Panel_RightHandPane->Width(), Form().ClientWidth() - 206);
  EXPECT_TRUE(Form().ActionShowTreeAndArticle->Checked());
  EXPECT_FALSE(Form().ActionShowTree->Checked());
}

TEST_F(LayoutTest, ArticleOnlySpansTheWholeWidth) {
  Form().ActionShowArticle->Execute();
  EXPECT_FALSE(Form().VTree->Visible());
  EXPECT_FALSE(Form().SplitterV->Visible());
  EXPECT_EQ(BoundsOf(Form().Panel_RightHandPane),
            (TBounds{0, ToolBarHeight, Form().ClientWidth(), PaneHeight(ToolBarHeight)}));
  EXPECT_EQ(Form().MemoArticle->Width(), Form().ClientWidth());
  Form().FocusTree();
  EXPECT_FALSE(Form().VTree->Focused());
  Form().FocusArticle();
  EXPECT_TRUE(Form().MemoArticle->Focused());
}

TEST_F(LayoutTest, ChoosingTheShownModeOnlyChecksItsAction) {
  const TBounds Tree = BoundsOf(Form().VTree);
  Form().ActionShowTreeAndArticle->SetChecked(false);
  Form().ActionShowTreeAndArticle->Execute();
  EXPECT_EQ(BoundsOf(Form().VTree), Tree);
  EXPECT_TRUE(Form().ActionShowTreeAndArticle->Checked());
}

TEST_F(LayoutTest, APaneThatWouldNotFitKeepsItsWidth) {
  const int Width = Form().Panel_RightHandPane->Width();
  Form().SplitterV->SetLeft(Form().ClientWidth() - 2);
  EXPECT_EQ(Form().Panel_RightHandPane->Left(), Form().ClientWidth() + 3);
  EXPECT_EQ(Form().Panel_RightHandPane->Width(), Width);
}

TEST_F(LayoutTest, FocusCommandsMoveTheFocus) {
  Form().FocusArticle();
  EXPECT_TRUE(Form().MemoArticle->Focused());
  Form().ActionFocusTree->Execute();
  EXPECT_TRUE(Form().VTree->Focused());
}

TEST_F(LayoutTest, CentredPositionTruncatesTowardZero) {
  EXPECT_EQ(Form().CentredLeft(), (Screen->Width() - Form().Width()) / 2);
  EXPECT_EQ(Form().CentredTop(), (Screen->Height() - Form().Height()) / 2);
  Form().SetBounds(0, 0, Screen->Width() + 1, Form().Height());
  EXPECT_EQ(Form().CentredLeft(), 0);
}
