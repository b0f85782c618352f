// The main window's layout rules with their pixel values: panes under the
// bars, both splitters, the three view modes, focus and centring.

#include <cmath>
#include <functional>

#include "MainWindowTestSupport.h"
#include "toolkit/ActnList.h"
#include "toolkit/Buttons.h"
#include "toolkit/Menus.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/ListViews.h"
#include "toolkit/ToolBar.h"
#include "toolkit/TreeView.h"

namespace {

// The tool bar's height in pixels. With no bar under the tool bar, the panes start at this top.
constexpr int ToolBarHeight = 26;
// Subtracted by PaneHeight, so the panes end where the status bar begins.
constexpr int StatusBarHeight = 21;
// The gap the vertical splitter leaves between the tree and the right-hand pane: 285 + 5 puts the
// pane at 290.
constexpr int SplitterWidth = 5;

// Holds one control's position and size so one EXPECT_EQ compares all four at once. The defaulted
// == compares every field, and the operator<< below lets gtest print a failing pair.
struct TBounds {
  int Left, Top, Width, Height;
  bool operator==(const TBounds&) const = default;
};

// The values are read when it is called, so bounds taken before a resize stay as they were and can
// be compared afterwards.
TBounds BoundsOf(const TControl* Control) {
  return {Control->Left(), Control->Top(), Control->Width(), Control->Height()};
}

std::ostream& operator<<(std::ostream& Out, const TBounds& B) {
  return Out << "(" << B.Left << ", " << B.Top << ", " << B.Width << ", " << B.Height << ")";
}

// The height between the tool bar (and a bar under it) and the status bar.
int PaneHeight(int Top) {
  // For example, with a client height of 600 and panes at top 26, the result is 600 - 26 - 21 =
  // 553.
  return FormMain->ClientHeight() - Top - StatusBarHeight;
}

// The first picture widget in W or below it, or null.
GtkWidget* FindImage(GtkWidget* W) {
  // The search is depth first. A picture is checked before a container, so the first picture found
  // ends the search.
  if (GTK_IS_IMAGE(W)) return W;
  if (!GTK_IS_CONTAINER(W)) return nullptr;
  // gtk_container_get_children returns a new list that the caller frees with g_list_free. The
  // widgets in it are not freed.
  GList* Children = gtk_container_get_children(GTK_CONTAINER(W));
  GtkWidget* Found = nullptr;
  // The loop stops at the first child whose subtree holds a picture.
  for (GList* L = Children; L && !Found; L = L->next)
    Found = FindImage(GTK_WIDGET(L->data));
  g_list_free(Children);
  return Found;
}

// Resizes the window as the user would and lets the layout follow.
void ResizeWindow(int Width, int Height) {
  // Only the size changes; PumpEvents lets the resize handlers run before the caller checks
  // anything.
  FormMain->SetBounds(FormMain->Left(), FormMain->Top(), Width, Height);
  PumpEvents();
}

} // namespace

// Each layout test starts from the window after the base set-up, with a document made by
// MakeDocument opened in it.
class LayoutTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Form().OpenDocument(MakeDocument("layout.znt"));
  }
};

TEST_F(LayoutTest, DesignedLayoutAfterStartUp) {
  // SplitterHRatio is the horizontal splitter's top divided by the right-hand pane's client
  // height, as a later test checks after a drag.
  EXPECT_EQ(Form().TreeWidth, 285);
  EXPECT_DOUBLE_EQ(Form().SplitterHRatio, 360.0 / 505.0);
  const int Height = PaneHeight(ToolBarHeight);
  EXPECT_EQ(BoundsOf(Form().VTree), (TBounds{0, ToolBarHeight, 285, Height}));
  EXPECT_EQ(BoundsOf(Form().SplitterV), (TBounds{285, ToolBarHeight, SplitterWidth, Height}));
  // The right-hand pane starts after the tree and the splitter, at 285 + 5 = 290, and takes the
  // rest of the client width.
  EXPECT_EQ(BoundsOf(Form().Panel_RightHandPane),
            (TBounds{290, ToolBarHeight, Form().ClientWidth() - 290, Height}));
  // The memo's bounds are relative to the right-hand pane, which it fills while the accessory list
  // is hidden.
  EXPECT_EQ(BoundsOf(Form().MemoArticle), (TBounds{0, 0, Form().ClientWidth() - 290, Height}));
  // The tool bar stays raised while no bar is shown under it; the next test expects esNone while a
  // search bar is shown.
  EXPECT_EQ(Form().ToolBarMain->EdgeOuter(), esRaised);
  EXPECT_FALSE(Form().PanelArticleSearch->Visible());
  EXPECT_FALSE(Form().ListViewAccessoryPane->Visible());
  EXPECT_TRUE(Form().ActionShowTreeAndArticle->Checked());
}

TEST_F(LayoutTest, ASearchBarPushesThePanesDownAndFlattensTheToolBar) {
  Form().PanelArticleSearch->Show();
  // After each change of bars, ArrangeMainPanes reruns the layout before the checks.
  Form().ArrangeMainPanes();
  // The article search bar is 36 pixels high and sits right under the tool bar, so the panes start
  // 36 pixels lower.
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
  // The replace bar pushes the panes down by 72 pixels.
  EXPECT_EQ(Form().VTree->Top(), ToolBarHeight + 72);

  Form().PanelArticleReplace->Hide();
  Form().ArrangeMainPanes();
  // With both bars hidden, the panes return to the tool bar's bottom and the tool bar is raised
  // again.
  EXPECT_EQ(Form().VTree->Top(), ToolBarHeight);
  EXPECT_EQ(Form().VTree->Height(), PaneHeight(ToolBarHeight));
  EXPECT_EQ(Form().ToolBarMain->EdgeOuter(), esRaised);
}

TEST_F(LayoutTest, TheHorizontalSplitterKeepsItsShareOfThePane) {
  TPanel& Pane = *Form().Panel_RightHandPane;
  Form().ListViewAccessoryPane->Show();
  Form().SplitterH->Show();
  // This is integer arithmetic. For example, a client height of 400 gives 300, and the splitter is
  // dragged by the difference from its current top.
  const int ThreeQuarters = Pane.ClientHeight() * 3 / 4;
  PumpEvents();
  ASSERT_TRUE(DragSplitter(*Form().SplitterH, ThreeQuarters - Form().SplitterH->Top()));
  ASSERT_EQ(Form().SplitterH->Top(), ThreeQuarters);

  // The ratio is taken from the drag, for example 300 / 400 = 0.75.
  EXPECT_DOUBLE_EQ(Form().SplitterHRatio, static_cast<double>(ThreeQuarters) / Pane.ClientHeight());
  EXPECT_EQ(BoundsOf(Form().MemoArticle), (TBounds{0, 0, Pane.ClientWidth(), ThreeQuarters}));
  // The list starts below the splitter and fills the rest of the pane: 300 + 5 = 305, and 400 -
  // 300 - 5 = 95 high.
  EXPECT_EQ(BoundsOf(Form().ListViewAccessoryPane),
            (TBounds{0, ThreeQuarters + SplitterWidth, Pane.ClientWidth(),
                     Pane.ClientHeight() - ThreeQuarters - SplitterWidth}));

  const double Ratio = Form().SplitterHRatio;
  ResizeWindow(Form().Width() + 100, Form().Height() + 101);
  EXPECT_EQ(Pane.Height(), PaneHeight(ToolBarHeight));
  // After the resize, the splitter sits at the new client height times the kept ratio, rounded to
  // nearest. For example, 501 * 0.75 = 375.75 gives 376.
  EXPECT_EQ(Form().SplitterH->Top(), std::nearbyint(Pane.ClientHeight() * Ratio));
  // The memo ends where the splitter begins, and the list ends at the pane's bottom.
  EXPECT_EQ(Form().MemoArticle->Height(), Form().SplitterH->Top());
  EXPECT_EQ(Form().ListViewAccessoryPane->Top() + Form().ListViewAccessoryPane->Height(),
            Pane.ClientHeight());
  EXPECT_EQ(Form().SplitterH->Width(), Pane.ClientWidth());
}

TEST_F(LayoutTest, TreeOnlyFillsTheWindowAndRunsNoPaneLayout) {
  // The bar is shown first so the test can check that tree-only mode hides it.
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

  // In tree-only mode the hidden right-hand pane keeps its bounds through a resize, while the tree
  // follows the new width.
  const TBounds Pane = BoundsOf(Form().Panel_RightHandPane);
  ResizeWindow(Form().Width() + 50, Form().Height() + 40);
  EXPECT_EQ(BoundsOf(Form().Panel_RightHandPane), Pane);
  EXPECT_EQ(Form().VTree->Width(), Form().ClientWidth());

  Form().FocusArticle();
  // With the article hidden, FocusArticle leaves the memo without focus.
  EXPECT_FALSE(Form().MemoArticle->Focused());
}

TEST_F(LayoutTest, BackToTreeAndArticleTheTreeTakesItsRememberedWidth) {
  // Moving the splitter stores its left as TreeWidth.
  Form().SplitterV->SetLeft(200);
  EXPECT_EQ(Form().TreeWidth, 200);
  Form().ActionShowTree->Execute();
  Form().ActionShowTreeAndArticle->Execute();

  // After the round trip the tree comes back at 201, and TreeWidth takes that value. The
  // right-hand pane starts at 201 + 5 = 206.
  EXPECT_EQ(Form().SplitterV->Left(), 201);
  EXPECT_EQ(Form().VTree->Width(), 201);
  EXPECT_EQ(Form().TreeWidth, 201);
  EXPECT_EQ(Form().Panel_RightHandPane->Left(), 206);
  EXPECT_EQ(Form().Panel_RightHandPane->Width(), Form().ClientWidth() - 206);
  EXPECT_TRUE(Form().ActionShowTreeAndArticle->Checked());
  EXPECT_FALSE(Form().ActionShowTree->Checked());
}

TEST_F(LayoutTest, ArticleOnlySpansTheWholeWidth) {
  // In article-only mode the right-hand pane starts at the left edge and spans the client width.
  Form().ActionShowArticle->Execute();
  EXPECT_FALSE(Form().VTree->Visible());
  EXPECT_FALSE(Form().SplitterV->Visible());
  EXPECT_EQ(BoundsOf(Form().Panel_RightHandPane),
            (TBounds{0, ToolBarHeight, Form().ClientWidth(), PaneHeight(ToolBarHeight)}));
  EXPECT_EQ(Form().MemoArticle->Width(), Form().ClientWidth());
  Form().FocusTree();
  // FocusTree gives no focus to the hidden tree, while FocusArticle still focuses the memo.
  EXPECT_FALSE(Form().VTree->Focused());
  Form().FocusArticle();
  EXPECT_TRUE(Form().MemoArticle->Focused());
}

TEST_F(LayoutTest, ChoosingTheShownModeOnlyChecksItsAction) {
  const TBounds Tree = BoundsOf(Form().VTree);
  // The mode is already shown, so executing the unchecked action checks it again and leaves the
  // tree's bounds unchanged.
  Form().ActionShowTreeAndArticle->SetChecked(false);
  Form().ActionShowTreeAndArticle->Execute();
  EXPECT_EQ(BoundsOf(Form().VTree), Tree);
  EXPECT_TRUE(Form().ActionShowTreeAndArticle->Checked());
}

TEST_F(LayoutTest, APaneThatWouldNotFitKeepsItsWidth) {
  const int Width = Form().Panel_RightHandPane->Width();
  Form().SplitterV->SetLeft(Form().ClientWidth() - 2);
  // A splitter 2 pixels from the right edge puts the pane's left at ClientWidth - 2 + 5 =
  // ClientWidth + 3. The width a fit would need is -3, so the pane keeps its old width instead.
  EXPECT_EQ(Form().Panel_RightHandPane->Left(), Form().ClientWidth() + 3);
  EXPECT_EQ(Form().Panel_RightHandPane->Width(), Width);
}

TEST_F(LayoutTest, FocusCommandsMoveTheFocus) {
  Form().FocusArticle();
  EXPECT_TRUE(Form().MemoArticle->Focused());
  Form().ActionFocusTree->Execute();
  EXPECT_TRUE(Form().VTree->Focused());
}

// A view mode, or a search bar closed, that hides the control with the
// keyboard focus leaves it in the pane that stays; a control that stays
// shown keeps it.
TEST_F(LayoutTest, HidingTheFocusedControlLeavesTheFocusInThePaneThatStays) {
  TFormMain& F = Form();
  struct TCase {
    const char* Name;
    std::function<void()> Prepare; // shows what the case needs and focuses a control
    std::function<void()> Hide;
    TWinControl* Expected;
  };
  // These helpers turn an action or a key into a callable that asserts the action ran or the key
  // was sent.
  auto Execute = [](TAction* Action) { return [Action] { ASSERT_TRUE(Action->Execute()); }; };
  auto Key = [](uint16_t Key) { return [Key] { ASSERT_TRUE(SendKey(Key)); }; };
  const TCase Cases[] = {
      {"tree only, the article focused", [&] { F.FocusArticle(); }, Execute(F.ActionShowTree),
       F.VTree},
      {"tree only, the article search edit focused", [&] { F.ShowArticleSearchBar(); },
       Execute(F.ActionShowTree), F.VTree},
      {"tree only, the result list focused",
       [&] {
         ASSERT_TRUE(F.ActionShowSearchResults->Execute());
         F.ListViewAccessoryPane->SetFocus();
       },
       Execute(F.ActionShowTree), F.VTree},
      {"tree only, the replace bar closed", [&] { F.ShowArticleReplaceBar(); },
       [&] {
         // Here the replace bar is closed with Escape from its find edit, after tree-only mode has
         // been chosen.
         ASSERT_TRUE(F.ActionShowTree->Execute());
         F.EditArticleReplace_FindText->SetFocus();
         PumpEvents();
         ASSERT_TRUE(SendKey(VK_ESCAPE));
       },
       F.VTree},
      {"article only, the tree focused", [&] { F.FocusTree(); }, Execute(F.ActionShowArticle),
       F.MemoArticle},
      {"article only, the tree search edit keeps it", [&] { F.ShowTreeSearchBar(); },
       Execute(F.ActionShowArticle), F.EditTreeSearch},
      {"article only, the tree search bar closed",
       [&] {
         F.ShowTreeSearchBar();
         ASSERT_TRUE(F.ActionShowArticle->Execute());
       },
       Key(VK_ESCAPE), F.MemoArticle},
      {"article only, the article keeps it", [&] { F.FocusArticle(); },
       Execute(F.ActionShowArticle), F.MemoArticle},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Case.Prepare();
    PumpEvents();
    // Prepare must leave some control focused, so each case starts from a focus that the hiding
    // can move.
    ASSERT_NE(F.ActiveControl(), nullptr);
    Case.Hide();
    PumpEvents();
    EXPECT_EQ(F.ActiveControl(), Case.Expected);
    EXPECT_TRUE(Case.Expected->Focused());
    // The window goes back to tree and article with every bar closed, so the next case starts from
    // the same layout.
    ASSERT_TRUE(F.ActionShowTreeAndArticle->Execute());
    F.HideArticleSearchBar();
    F.HideArticleReplaceBar();
    F.HideTreeSearchBar();
    // The same action shows and hides the result list, so it runs only while the list is shown.
    if (F.ActionShowSearchResults->Checked()) {
      ASSERT_TRUE(F.ActionShowSearchResults->Execute());
    }
  }
}

TEST_F(LayoutTest, CentredPositionTruncatesTowardZero) {
  // The centre uses integer division, which truncates toward zero.
  EXPECT_EQ(Form().CentredLeft(), (Screen->Width() - Form().Width()) / 2);
  EXPECT_EQ(Form().CentredTop(), (Screen->Height() - Form().Height()) / 2);
  Form().SetBounds(0, 0, Screen->Width() + 1, Form().Height());
  // A window one pixel wider than the screen gives (-1) / 2, which C++ truncates to 0, not -1.
  EXPECT_EQ(Form().CentredLeft(), 0);
}

// At the designed window size and in the theme's font, each text of the
// window can be read in full, whichever bar is shown, with the result list and
// its close button, and with either range of the tree search.
TEST_F(LayoutTest, EveryTextOfTheWindowCanBeReadInFull) {
  const std::vector<std::string> None;
  // The check expects an empty list of texts that cannot be read in full. Each later check streams
  // the name of the state it tests, to tell which one failed.
  EXPECT_EQ(UnreadableTexts(Form().Widget()), None);
  Form().ActionShowArticleSearch->Execute();
  EXPECT_EQ(UnreadableTexts(Form().Widget()), None) << "article search bar";
  Form().ActionShowArticleReplace->Execute();
  EXPECT_EQ(UnreadableTexts(Form().Widget()), None) << "replace bar";
  Form().ActionShowTreeSearch->Execute();
  Form().ActionTreeSearch->Execute(); // shows the (empty) result list
  ASSERT_TRUE(Form().ListViewAccessoryPane->IsShowing());
  EXPECT_EQ(UnreadableTexts(Form().Widget()), None) << "tree search bar and results";
  // Each tree search range is chosen through its menu item, and the search label's caption names
  // the range in a failure message.
  for (TMenuItem* Range :
       {Form().MenuTreeSearch_OptionSubTree, Form().MenuTreeSearch_OptionTotalTree}) {
    Range->Click();
    EXPECT_EQ(UnreadableTexts(Form().Widget()), None) << Form().LabelToolbarSearchTree->Caption();
  }
}

// The result list's close button lies over the list's header, in front of it.
TEST_F(LayoutTest, TheResultListsCloseButtonIsInFrontOfTheList) {
  Form().ActionShowSearchResults->Execute();
  TButton* Close = Form().CloseResultsButton;
  ASSERT_NE(Close, nullptr);
  EXPECT_TRUE(gtk_widget_get_mapped(Close->InnerWidget()));
  // The close button sits 3 pixels below the list's top, over its header.
  EXPECT_EQ(Close->Top(), Form().ListViewAccessoryPane->Top() + 3);
  EXPECT_EQ(UnreadableTexts(Close->Widget()), std::vector<std::string>{});
  // A click on the close button hides the list again.
  ASSERT_TRUE(Click(Close));
  EXPECT_FALSE(Form().ListViewAccessoryPane->Visible());
}

TEST_F(LayoutTest, TheTreeSearchOptionsButtonShowsAPicture) {
  Form().ActionShowTreeSearch->Execute();
  TBitBtn* Options = Form().ButtonTreeSearchOptions;
  // The button has a glyph, and a GtkImage found inside its widget must be mapped and hold a
  // pixbuf.
  ASSERT_NE(Options->Glyph(), nullptr);
  GtkWidget* Image = FindImage(Options->InnerWidget());
  ASSERT_NE(Image, nullptr);
  EXPECT_TRUE(gtk_widget_get_mapped(Image));
  EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(Image)), GTK_IMAGE_PIXBUF);
}

// Every tool button, Zoom In and Zoom Out last, is shown within the bar at the
// designed width.
TEST_F(LayoutTest, TheToolBarHoldsAllItsButtonsAtTheDesignedWidth) {
  GtkWidget* Bar = Form().ToolBarMain->InnerWidget();
  GtkAllocation BarRoom;
  gtk_widget_get_allocation(Bar, &BarRoom);
  // The tool bar's allocation is at most 760 pixels wide.
  EXPECT_LE(BarRoom.width, 760);
  int Buttons = 0;
  for (TControl* Item : Form().ToolBarMain->Controls()) {
    GtkWidget* W = Item->Widget();
    GtkAllocation Room;
    gtk_widget_get_allocation(W, &Room);
    int X = 0, Y = 0;
    // Each item's origin is translated into the bar's coordinates, and its right and bottom edges
    // must fall within the bar's allocation. Its hint names it in a failure message.
    gtk_widget_translate_coordinates(W, Bar, 0, 0, &X, &Y);
    EXPECT_TRUE(gtk_widget_get_mapped(W)) << Item->Hint();
    EXPECT_LE(X + Room.width, BarRoom.width) << Item->Hint();
    EXPECT_LE(Y + Room.height, BarRoom.height) << Item->Hint();
    // Only items of button style are counted, and the bar must hold at least one.
    if (dynamic_cast<TToolButton*>(Item)->Style() == tbsButton) ++Buttons;
  }
  EXPECT_EQ(Form().ToolBarMain->Controls().back()->Hint(), "Zoom out");
  EXPECT_GT(Buttons, 0);
}
