/*
 * Tests for panels, splitters, list views and the align pass. A panel's bevels and border width
 * shrink the area its aligned children fill, while a child with explicit bounds keeps them.
 * OnResize and OnChangeBounds fire from the align pass. A dragged splitter moves within its
 * parent, and list rows carry captions, sub-items and Data pointers.
 */
#include <gtest/gtest.h>

#include "toolkit/ExtCtrls.h"
#include "toolkit/Forms.h"
#include "toolkit/ListViews.h"
#include "support/TestSupport.h"

namespace {

TEST(TPanel, AlignedChildrenStayInsideTheBevels) {
  TForm Form(Application);
  Form.SetBounds(0, 0, 400, 300);
  auto* Panel = new TPanel(&Form);
  Panel->SetParent(&Form);
  Panel->SetAlign(alBottom);
  Panel->SetHeight(50);
  Panel->SetBevelOuter(bvLowered);
  Panel->SetBevelInner(bvRaised);
  Panel->SetBorderWidth(2);
  auto* Inside = new TPanel(&Form);
  Inside->SetParent(Panel);
  Inside->SetAlign(alClient);
  auto* Free = new TPanel(&Form);
  Free->SetParent(Panel);
  Free->SetBounds(5, 6, 20, 10);
  // alBottom with height 50 in a form 300 high puts the top at 300 - 50 = 250.
  EXPECT_EQ(Panel->Top(), 250);
  EXPECT_EQ(Panel->Width(), 400);
  // Each bevel takes one pixel here. The inset is 1 + 2 + 1 = 4, so the width is 400 - 8 = 392 and
  // the height is 50 - 8 = 42.
  EXPECT_EQ(Inside->Left(), 4);
  EXPECT_EQ(Inside->Top(), 4);
  EXPECT_EQ(Inside->Width(), 392);
  EXPECT_EQ(Inside->Height(), 42);
  Panel->SetBevelOuter(bvNone);
  Panel->SetBevelInner(bvNone);
  // With both bevels gone, only the border of 2 remains: Left is 2 and the width is 400 - 4 = 396.
  EXPECT_EQ(Inside->Left(), 2);
  EXPECT_EQ(Inside->Width(), 396);
  // A child without alignment keeps its own bounds and is not shifted by the border or the bevels.
  EXPECT_EQ(Free->Left(), 5);
  Form.Show();
  PumpEvents();
  GtkAllocation A;
  gtk_widget_get_allocation(Free->Widget(), &A);
  EXPECT_EQ(A.x, 5);
  EXPECT_EQ(A.y, 6);
  int X = 0, Y = 0;
  // Free's client origin and the panel's point (5, 6) must map to the same screen point.
  Free->ClientToScreen(X, Y);
  int PX = 5, PY = 6;
  Panel->ClientToScreen(PX, PY);
  EXPECT_EQ(X, PX);
  EXPECT_EQ(Y, PY);
}

TEST(TControl, ResizeAndBoundsEventsFollowTheAlignPass) {
  TForm Form(Application);
  Form.SetBounds(0, 0, 300, 200);
  auto* Panel = new TPanel(&Form);
  Panel->SetParent(&Form);
  int Resizes = 0, Moves = 0;
  Panel->OnResize = [&](TObject*) { ++Resizes; };
  Panel->OnChangeBounds = [&](TObject*) { ++Moves; };
  Panel->SetAlign(alClient);
  // Aligning to alClient resizes the panel once, and the form's new height resizes it again to
  // 250.
  EXPECT_EQ(Resizes, 1);
  Form.SetBounds(0, 0, 300, 250);
  EXPECT_EQ(Resizes, 2);
  EXPECT_EQ(Panel->Height(), 250);
  Panel->SetLeft(0);
  EXPECT_EQ(Moves, 2);
}

TEST(TSplitter, DraggingMovesItWithinTheParent) {
  TForm Form(Application);
  Form.SetBounds(0, 0, 400, 300);
  auto* V = new TSplitter(&Form);
  V->SetParent(&Form);
  V->SetBounds(100, 0, 5, 300);
  auto* H = new TSplitter(&Form);
  H->SetParent(&Form);
  H->SetResizeAnchor(akBottom);
  H->SetBounds(200, 150, 200, 5);
  std::vector<int> Lefts;
  int Moved = 0;
  V->OnChangeBounds = [&](TObject*) { Lefts.push_back(V->Left()); };
  V->OnMoved = [&](TObject*) { ++Moved; };
  Form.Show();
  PumpEvents();
  // The drag from 100 by 40 reports bounds twice, at 120 and 140, but OnMoved only once.
  DragSplitter(*V, 40);
  EXPECT_EQ(Lefts, (std::vector<int>{120, 140}));
  EXPECT_EQ(Moved, 1);
  // A drag past the parent's left edge stops at 0.
  DragSplitter(*V, -500);
  EXPECT_EQ(V->Left(), 0);
  // The splitter 5 high stops at 300 - 5 = 295, the parent's bottom, and its Left stays 200.
  DragSplitter(*H, 500);
  EXPECT_EQ(H->Top(), 295);
  EXPECT_EQ(H->Left(), 200);
  // A splitter moved up and down shows the vertical double-arrow cursor.
  GdkCursor* Cursor = gdk_window_get_cursor(gtk_widget_get_window(H->Widget()));
  ASSERT_NE(Cursor, nullptr);
  EXPECT_EQ(gdk_cursor_get_cursor_type(Cursor), GDK_SB_V_DOUBLE_ARROW);
}

TEST(TListView, RowsWithDataAndDoubleClick) {
  TForm Form(Application);
  auto* List = new TListView(&Form);
  List->SetParent(&Form);
  List->SetAlign(alClient);
  List->AddColumn("", 35);
  List->AddColumn("Node", 180);
  List->AddColumn("Location", 110);
  int Data[3] = {};
  for (int I = 0; I < 3; ++I) {
    TListItem* Item = List->Add();
    Item->SetCaption(std::to_string(I + 1));
    Item->SubItems().Add("title " + std::to_string(I));
    Item->SubItems().Add(I == 1 ? "Article+Node" : "Node");
    Item->Data = &Data[I];
  }
  EXPECT_EQ(List->Count(), 3);
  EXPECT_EQ(List->Selected(), nullptr);
  int DoubleClicks = 0;
  List->OnDblClick = [&](TObject*) {
    ++DoubleClicks;
    ASSERT_NE(List->Selected(), nullptr);
    // The double click is expected to select row 1 before OnDblClick runs, so Data points at
    // Data[1].
    EXPECT_EQ(List->Selected()->Data, &Data[1]);
  };
  Form.Show();
  PumpEvents();
  List->Item(1)->SetSelected(true);
  EXPECT_TRUE(List->Item(1)->Selected());
  EXPECT_EQ(List->Item(1)->SubItems()[1], "Article+Node");
  ASSERT_TRUE(DoubleClickRow(*List, 1));
  EXPECT_EQ(DoubleClicks, 1);
  // Clearing and refilling between BeginUpdate and EndUpdate leaves one row and no selection.
  List->BeginUpdate();
  List->Clear();
  List->Add()->SetCaption("1");
  List->EndUpdate();
  EXPECT_EQ(List->Count(), 1);
  EXPECT_EQ(List->Selected(), nullptr);
  List->Font().SetSize(14);
  List->Clear();
  EXPECT_EQ(List->Count(), 0);
}

} // namespace
