/*
 * Tests the GTK-backed tree view control: its item links and depth-first walk, selection and
 * expand/collapse events, the update mode that detaches the model, in-place editing, shortening of
 * long titles for display, hit testing, drag and drop, and moves and reorders of items. A fixture
 * builds a form holding one client-aligned tree whose OnChange, OnExpanded and OnCollapsed
 * handlers append the node to vectors that each test compares with what it expects. Most tests
 * fill the same seven-item sample, show the form, then drive the tree through its methods or
 * through synthetic keys, text and xdotool pointer chains, pumping GTK events before each check.
 * Helpers read back the view's own state (row expansion, selection, cell rectangles) so tests can
 * compare it with the items' flags.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "toolkit/Forms.h"
#include "toolkit/ImgList.h"
#include "toolkit/StdCtrls.h"
#include "support/TestSupport.h"
#include "toolkit/TreeView.h"

namespace {

class TreeViewTest : public ::testing::Test {
protected:
  // Runs before each test: the form gets fixed bounds so row positions on screen are predictable,
  // and the handlers record every change, expansion and collapse in order, so a test can check
  // both which nodes fired and how often.
  void SetUp() override {
    Form.SetBounds(40, 40, 320, 400);
    // The tree is created with the form as its owner and parent; the fixture keeps only this raw
    // pointer and never deletes it itself.
    Tree = new TTreeView(&Form);
    Tree->SetParent(&Form);
    Tree->SetAlign(alClient);
    Tree->OnChange = [this](TObject*, TTreeNode* Node) { Changes.push_back(Node); };
    Tree->OnExpanded = [this](TObject*, TTreeNode* Node) { Expanded.push_back(Node); };
    Tree->OnCollapsed = [this](TObject*, TTreeNode* Node) { Collapsed.push_back(Node); };
  }

  // Shows the form and gives the tree the keyboard; the second pump lets the focus change, and any
  // selection it brings, reach OnChange before the test inspects Changes.
  void ShowForm() {
    Form.Show();
    PumpEvents();
    Tree->SetFocus();
    PumpEvents();
  }

  // Asks the GTK view, not the node, whether the row is open; tests use this to show that a node's
  // Expanded flag and the view's row state can differ, as when the flag is set under a collapsed
  // ancestor. The path from PathOf is freed here.
  bool ShownExpanded(TTreeNode* Node) {
    GtkTreePath* Path = Tree->PathOf(Node);
    const bool Result = gtk_tree_view_row_expanded(Tree->View(), Path);
    gtk_tree_path_free(Path);
    return Result;
  }

  // Reads the selection from the view's GtkTreeSelection and maps the row back to its node,
  // returning nullptr when no row is selected, so tests can check that the view agrees with
  // Tree->Selected().
  TTreeNode* SelectedInView() {
    GtkTreeIter Iter;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(Tree->View()), nullptr, &Iter))
      return nullptr;
    return TTreeView::NodeOf(&Iter);
  }

  // The middle of an item's row in screen coordinates.
  void RowOnScreen(TTreeNode* Node, int& X, int& Y) {
    GtkTreePath* Path = Tree->PathOf(Node);
    GdkRectangle Cell{};
    // With no column given, GTK leaves x and width at 0 and fills only the row's y and height, so
    // the point below lies 30 pixels from the row's left edge, vertically centred: for a row at y
    // 24 with height 24 the bin-window point is (30, 36).
    gtk_tree_view_get_cell_area(Tree->View(), Path, nullptr, &Cell);
    gtk_tree_path_free(Path);
    gint WX = 0, WY = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(Tree->View(), Cell.x + 30,
                                                      Cell.y + Cell.height / 2, &WX, &WY);
    gint OX = 0, OY = 0;
    // Adding the origin of the inner widget's GDK window turns the widget coordinates into root
    // coordinates, which is what xdotool expects.
    gdk_window_get_origin(gtk_widget_get_window(Tree->InnerWidget()), &OX, &OY);
    X = OX + WX;
    Y = OY + WY;
  }

  // The form is a fixture member, so each test gets a fresh one that goes away with the fixture.
  TForm Form{Application};
  TTreeView* Tree = nullptr;
  // Filled by the SetUp handlers in event order; tests clear them after setup steps so that only
  // the events of the step under test remain.
  std::vector<TTreeNode*> Changes, Expanded, Collapsed;
};

// Root
//   A
//     A1
//     A2
//   B
//     B1
//   C
struct TSample {
  // Pointers to the items Fill creates; the nodes belong to the tree's items, so they go stale
  // after Clear or Delete, and tests that clear the tree fill a new sample.
  TTreeNode *Root, *A, *A1, *A2, *B, *B1, *C;
};

// Builds the sample tree drawn above. Add with an existing item puts the new one after that item's
// last sibling, so C becomes Root's third child, while AddChild appends under the given parent.
TSample Fill(TTreeView* Tree) {
  TSample S;
  TTreeNodes& Items = Tree->Items();
  S.Root = Items.Add(nullptr, "Root");
  S.A = Items.AddChild(S.Root, "A");
  S.A1 = Items.AddChild(S.A, "A1");
  S.A2 = Items.AddChild(S.A, "A2");
  S.B = Items.AddChildObject(S.Root, "B", &S);
  S.B1 = Items.AddChild(S.B, "B1");
  S.C = Items.Add(S.B, "C");
  return S;
}

// Runs a chain of xdotool commands against the virtual display while the
// event loop keeps running.
void RunXdotool(const std::vector<std::string>& Arguments) {
  // g_spawn_async takes a mutable, null-terminated argv; the entries point into Arguments, which
  // outlives the spawn call, and the cast only satisfies the signature.
  std::vector<gchar*> Argv{const_cast<gchar*>("xdotool")};
  for (const std::string& A : Arguments)
    Argv.push_back(const_cast<gchar*>(A.c_str()));
  Argv.push_back(nullptr);
  GPid Child = 0;
  // G_SPAWN_DO_NOT_REAP_CHILD keeps the child around for waitpid below, and G_SPAWN_SEARCH_PATH
  // finds xdotool on PATH. A failed spawn ends the helper through ASSERT_TRUE and fails the test.
  ASSERT_TRUE(g_spawn_async(nullptr, Argv.data(), nullptr,
                            GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                            nullptr, &Child, nullptr));
  int Status = 0;
  // Polls the child without blocking and meanwhile runs pending GTK events one at a time, sleeping
  // 2 ms when none are queued, so the tree handles each synthetic event while the chain is still
  // running, as it would under a real pointer.
  while (waitpid(Child, &Status, WNOHANG) == 0) {
    if (gtk_events_pending())
      gtk_main_iteration_do(FALSE);
    else
      g_usleep(2000);
  }
  // The child has been reaped by waitpid; the final pump runs whatever the last commands queued.
  g_spawn_close_pid(Child);
  PumpEvents();
}

// Presses at the start point, then moves 6 and 12 pixels straight down before heading for the
// target, so the press turns into a drag while still over the source row; the stop 2 pixels above
// the target and the last step onto it give the view motion over the target row before the
// release. Each sleep leaves the application time between steps. Example: from (100, 200) to (100,
// 260) the pointer visits y 200, 206, 212, 258 and 260.
void Drag(int FromX, int FromY, int ToX, int ToY) {
  auto S = [](int V) { return std::to_string(V); };
  RunXdotool({"mousemove",  "--sync",    S(FromX),    S(FromY),    "sleep",     "0.1",
              "mousedown",  "1",         "sleep",     "0.1",       "mousemove", S(FromX),
              S(FromY + 6), "sleep",     "0.1",       "mousemove", S(FromX),    S(FromY + 12),
              "sleep",      "0.1",       "mousemove", S(ToX),      S(ToY - 2),  "sleep",
              "0.1",        "mousemove", S(ToX),      S(ToY),      "sleep",     "0.2",
              "mouseup",    "1",         "sleep",     "0.2"});
}

// Count on the items counts all seven nodes at every depth, while a node's Count counts only its
// direct children; Level starts at 0 for the top item, and GetNext and GetPrev walk the same
// depth-first order in opposite directions, GetPrev from the last item ending at Root.
TEST_F(TreeViewTest, ItemsLinkAndWalkDepthFirst) {
  TSample S = Fill(Tree);
  EXPECT_EQ(Tree->Items().GetFirstNode(), S.Root);
  EXPECT_EQ(Tree->Items().Count(), 7);
  EXPECT_EQ(S.Root->Count(), 3);
  EXPECT_EQ(S.Root->Items(1), S.B);
  EXPECT_EQ(S.C->Index(), 2);
  EXPECT_EQ(S.A2->Level(), 2);
  EXPECT_EQ(S.Root->Parent(), nullptr);
  EXPECT_EQ(S.B1->Parent(), S.B);
  EXPECT_EQ(S.B->Data, &S);
  EXPECT_EQ(S.A->GetNextSibling(), S.B);
  EXPECT_EQ(S.B->GetPrevSibling(), S.A);
  std::vector<TTreeNode*> Forward, Backward;
  for (TTreeNode* N = S.Root; N; N = N->GetNext())
    Forward.push_back(N);
  for (TTreeNode* N = S.C; N; N = N->GetPrev())
    Backward.push_back(N);
  const std::vector<TTreeNode*> Order{S.Root, S.A, S.A1, S.A2, S.B, S.B1, S.C};
  EXPECT_EQ(Forward, Order);
  EXPECT_EQ(Backward, std::vector<TTreeNode*>(Order.rbegin(), Order.rend()));

  // DeleteChildren empties A but keeps A itself; deleting B then also takes B1, leaving Root with
  // A and C, now linked as siblings.
  S.A->DeleteChildren();
  EXPECT_FALSE(S.A->HasChildren());
  S.B->Delete();
  EXPECT_EQ(S.Root->Count(), 2);
  EXPECT_EQ(S.A->GetNextSibling(), S.C);
  Tree->Items().Clear();
  EXPECT_EQ(Tree->Items().GetFirstNode(), nullptr);
}

// OnChange fires once per real selection change, whether code or arrow keys make it, and selecting
// an item inside collapsed ones opens its ancestors top-down, firing OnExpanded for Root and then
// for A.
TEST_F(TreeViewTest, ProgramAndUserSelectionsFireOnChange) {
  TSample S = Fill(Tree);
  ShowForm();
  // Taking the focus with nothing selected selected the first item.
  EXPECT_EQ(Changes, std::vector<TTreeNode*>{S.Root});
  Changes.clear();
  Tree->SetSelected(S.A1); // expands its ancestors
  EXPECT_EQ(Changes, std::vector<TTreeNode*>{S.A1});
  EXPECT_EQ(Expanded, (std::vector<TTreeNode*>{S.Root, S.A}));
  EXPECT_TRUE(ShownExpanded(S.A));
  EXPECT_EQ(SelectedInView(), S.A1);
  EXPECT_TRUE(S.A1->IsSelected());
  // Selecting the item that is already selected must not fire OnChange again, so Changes still
  // holds one entry.
  Tree->SetSelected(S.A1);
  EXPECT_EQ(Changes.size(), 1u);

  ASSERT_TRUE(SendKey(VK_DOWN));
  PumpEvents();
  EXPECT_EQ(Tree->Selected(), S.A2);
  EXPECT_EQ(Changes.back(), S.A2);
  // Left goes to the parent, Right opens a closed item.
  ASSERT_TRUE(SendKey(VK_LEFT));
  PumpEvents();
  EXPECT_EQ(Tree->Selected(), S.A);
  // With A open, the three Downs go from A through A1 and A2 to B.
  ASSERT_TRUE(SendKey(VK_DOWN));
  ASSERT_TRUE(SendKey(VK_DOWN));
  ASSERT_TRUE(SendKey(VK_DOWN));
  PumpEvents();
  EXPECT_EQ(Tree->Selected(), S.B);
  ASSERT_TRUE(SendKey(VK_RIGHT));
  PumpEvents();
  EXPECT_TRUE(S.B->Expanded());
  EXPECT_EQ(Expanded.back(), S.B);
}

// Each node keeps its own Expanded flag whether or not the view can show it: collapsing an
// ancestor leaves the descendants' flags, and the view reopens those rows when the ancestor opens
// again. Collapse and Expand with true apply to the whole subtree, with false only to the node.
TEST_F(TreeViewTest, ExpandedStatesOutliveCollapsedAncestors) {
  TSample S = Fill(Tree);
  ShowForm();
  S.Root->SetExpanded(true);
  S.A->SetExpanded(true);
  Tree->SetSelected(S.A2);
  Changes.clear();
  // Collapsing an ancestor of the selection selects the collapsed item.
  S.Root->SetExpanded(false);
  EXPECT_EQ(Tree->Selected(), S.Root);
  EXPECT_EQ(Changes, std::vector<TTreeNode*>{S.Root});
  EXPECT_EQ(Collapsed, std::vector<TTreeNode*>{S.Root});
  EXPECT_TRUE(S.A->Expanded());
  // The user opens the root with the keypad plus: A shows its children again.
  ASSERT_TRUE(SendKey(VK_ADD));
  PumpEvents();
  EXPECT_TRUE(S.Root->Expanded());
  EXPECT_EQ(Expanded.back(), S.Root);
  EXPECT_TRUE(ShownExpanded(S.A));
  // A flag set under a collapsed item waits for it.
  S.B->SetExpanded(true);
  EXPECT_TRUE(ShownExpanded(S.B));
  // Collapse(false) changes only A; B keeps its open state.
  S.A->Collapse(false);
  S.A1->SetExpanded(true); // no children: the flag alone
  EXPECT_TRUE(S.A1->Expanded());
  // The recursive collapse clears the flag of every descendant, so B reports closed; the recursive
  // expand then sets them all again, and the view shows A and B open.
  S.Root->Collapse(true);
  EXPECT_FALSE(S.B->Expanded());
  S.Root->Expand(true);
  EXPECT_TRUE(ShownExpanded(S.A));
  EXPECT_TRUE(ShownExpanded(S.B));
}

// Deleting a subtree that holds the selected item clears the selection in both the control and the
// view without calling OnChange; Changes is cleared first so any such call would show.
TEST_F(TreeViewTest, DeletingTheSelectedItemLeavesNoSelectionSilently) {
  TSample S = Fill(Tree);
  ShowForm();
  Tree->SetSelected(S.B1);
  Changes.clear();
  S.B->Delete();
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(SelectedInView(), nullptr);
  EXPECT_TRUE(Changes.empty());
  EXPECT_EQ(S.A->GetNextSibling(), S.C);
}

// BeginUpdate nests: the view's model stays detached (nullptr) until as many EndUpdate calls as
// BeginUpdate calls have run, here two. The selection and expanded rows set while detached come
// back with the model.
TEST_F(TreeViewTest, UpdateModeFillsDetachedAndRestoresTheView) {
  TSample S = Fill(Tree);
  ShowForm();
  S.Root->SetExpanded(true);
  S.A->SetExpanded(true);
  Tree->SetSelected(S.A2);
  Changes.clear();

  TTreeNodes& Items = Tree->Items();
  Items.BeginUpdate();
  Items.BeginUpdate();
  EXPECT_EQ(gtk_tree_view_get_model(Tree->View()), nullptr);
  TTreeNode* Last = nullptr;
  // Adds 100000 children under C, plus one grandchild under items 0, 10, 20 and so on, 10000 in
  // all; none reach the view while it is detached.
  for (int I = 0; I < 100000; ++I) {
    Last = Items.AddChild(S.C, "Item " + std::to_string(I));
    if (I % 10 == 0) Items.AddChild(Last, "Sub");
  }
  EXPECT_EQ(gtk_tree_view_get_model(Tree->View()), nullptr); // no row reached the view
  S.C->SetExpanded(true);
  Tree->SetSelected(Last); // a selection while detached fires at once
  EXPECT_EQ(Changes, std::vector<TTreeNode*>{Last});
  // The inner EndUpdate only lowers the nesting count, so the model stays detached.
  Items.EndUpdate();
  EXPECT_EQ(gtk_tree_view_get_model(Tree->View()), nullptr);
  Items.EndUpdate();
  // The outer EndUpdate reattaches the tree's own model; the view then shows A and C open with
  // Last selected, and Changes keeps its single entry, so restoring the selection fires nothing.
  EXPECT_EQ(gtk_tree_view_get_model(Tree->View()), Tree->Model());
  PumpEvents();
  EXPECT_EQ(S.C->Count(), 100000);
  EXPECT_TRUE(ShownExpanded(S.A));
  EXPECT_TRUE(ShownExpanded(S.C));
  EXPECT_EQ(SelectedInView(), Last);
  EXPECT_EQ(Changes.size(), 1u);

  // A collapse while detached that hides the selection hands it up.
  Items.BeginUpdate();
  // The collapse hides the selected Last; when the update ends the selection moves up to C, firing
  // OnChange for C.
  S.C->SetExpanded(false);
  Items.EndUpdate();
  EXPECT_EQ(Tree->Selected(), S.C);
  EXPECT_EQ(Changes.back(), S.C);
  Items.BeginUpdate();
  // Clearing while detached leaves no selection once the update ends.
  Items.Clear();
  Items.EndUpdate();
  EXPECT_EQ(Tree->Selected(), nullptr);
}

// OnEditing decides through AllowEdit whether EditText may open the editor; OnEdited gets the
// typed text and may change it before it is stored; OnEditingEnd reports Cancel false after Return
// and true after Escape. A read-only view makes EditText fail.
TEST_F(TreeViewTest, InPlaceEditingCanBeRefusedAndAccepted) {
  TSample S = Fill(Tree);
  ShowForm();
  Tree->SetSelected(S.A);
  bool Allow = false;
  std::vector<std::string> Edited;
  std::vector<bool> Ends;
  Tree->OnEditing = [&](TObject*, TTreeNode* Node, bool& AllowEdit) {
    EXPECT_EQ(Node, S.A);
    AllowEdit = Allow;
  };
  Tree->OnEdited = [&](TObject*, TTreeNode*, std::string& Text) {
    Edited.push_back(Text);
    // Appending here shows that the stored title is the handler's altered text, not what was
    // typed.
    Text += "!";
  };
  Tree->OnEditingEnd = [&](TObject*, TTreeNode*, bool Cancel) { Ends.push_back(Cancel); };
  // Allow is still false, so the handler refuses and EditText returns false without opening an
  // editor.
  EXPECT_FALSE(S.A->EditText());
  EXPECT_FALSE(Tree->IsEditing());

  Allow = true;
  ASSERT_TRUE(S.A->EditText());
  EXPECT_TRUE(Tree->IsEditing());
  PumpEvents();
  ASSERT_TRUE(TypeText("Ideas \xC3\xA9"));
  ASSERT_TRUE(SendKey(VK_DELETE)); // reaches the editor, not the form's shortcuts
  ASSERT_TRUE(SendKey(VK_RETURN));
  PumpEvents();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Edited, std::vector<std::string>{"Ideas \xC3\xA9"});
  EXPECT_EQ(S.A->Text(), "Ideas \xC3\xA9!");
  EXPECT_EQ(Ends, std::vector<bool>{false});

  ASSERT_TRUE(S.A->EditText());
  PumpEvents();
  TypeText("Other");
  // Escape throws the typed text away: the title is unchanged and Ends gets true.
  ASSERT_TRUE(SendKey(VK_ESCAPE));
  PumpEvents();
  EXPECT_EQ(S.A->Text(), "Ideas \xC3\xA9!");
  EXPECT_EQ(Ends, (std::vector<bool>{false, true}));

  Tree->SetReadOnly(true);
  EXPECT_FALSE(S.A->EditText());
}

// Each row gives a line, a maximum count of characters, the expected displayed text and the
// expected cut position, where Whole (npos) means no cut. Max counts characters, while CutAt is a
// byte offset into Line, and a cut appends an ellipsis. Example: "abcd" with Max 3 is cut at byte
// 3 and shows "abc" plus the ellipsis, while "abc" with Max 3 fits and is not cut.
TEST(ShortenedForDisplay, CutsAfterMaxCharactersAtACharacterBoundary) {
  struct Row {
    std::string Line;
    size_t Max;
    std::string Shown;
    size_t CutAt;
  };
  const size_t Whole = std::string_view::npos;
  const Row Rows[] = {
      {"", 3, "", Whole},
      {"abc", 3, "abc", Whole},
      {"abcd", 3, "abc\u2026", 3},
      {"a\xC3\xA9\xC3\xA9", 3, "a\xC3\xA9\xC3\xA9", Whole}, // five bytes, three characters
      {"a\xC3\xA9\xC3\xA9x", 2, "a\xC3\xA9\u2026", 3},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80z", 1, "\xE2\x82\xAC\u2026", 3},
      {"\xFF\xFE\xFD", 2, "\xFF\xFE\u2026", 2}, // bytes that are not UTF-8 count alone
      {"a\x80\x80"
       "bc",
       1, "a\x80\x80\u2026", 3},        // stray continuation bytes stay with theirs
      {"abc\u2026", 3, "abc\u2026", 3}, // cut, yet equal to the line
  };
  // Streaming R.Line into the failure message names the row that failed.
  for (const Row& R : Rows) {
    EXPECT_EQ(ShortenedForDisplay(R.Line, R.Max), R.Shown) << R.Line;
    EXPECT_EQ(DisplayCutPosition(R.Line, R.Max), R.CutAt) << R.Line;
  }
}

// A title of about three million bytes, built from four-byte units, is rendered as its first 1000
// characters plus an ellipsis while the node keeps the whole text; an edit accepted unchanged
// leaves the whole title, and only a real change replaces it with the shown text plus that change.
TEST_F(TreeViewTest, ALongTextIsShownCutAndKeptWhole) {
  TSample S = Fill(Tree);
  std::string Long;
  while (Long.size() < 3'000'000)
    Long += "a\xC3\xA9 ";
  S.A->SetText(Long);
  ShowForm();
  Tree->SetSelected(S.A);
  PumpEvents();

  // What the text cell renders for the item.
  GtkTreeViewColumn* Column = gtk_tree_view_get_column(Tree->View(), 0);
  // Finds the column's text renderer among its cells; the list is freed right after, the renderers
  // themselves are not.
  GList* Cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(Column));
  GtkCellRenderer* TextCell = nullptr;
  for (GList* C = Cells; C; C = C->next)
    if (GTK_IS_CELL_RENDERER_TEXT(C->data)) TextCell = GTK_CELL_RENDERER(C->data);
  g_list_free(Cells);
  ASSERT_NE(TextCell, nullptr);
  GtkTreePath* Path = Tree->PathOf(S.A);
  GtkTreeModel* Model = gtk_tree_view_get_model(Tree->View());
  GtkTreeIter Iter;
  ASSERT_TRUE(gtk_tree_model_get_iter(Model, &Iter, Path));
  gtk_tree_path_free(Path);
  // Makes the column load the item's row into its renderers, as drawing would, so the renderer's
  // text property then holds exactly what the row displays.
  gtk_tree_view_column_cell_set_cell_data(Column, Model, &Iter, FALSE, FALSE);
  gchar* Rendered = nullptr;
  // g_object_get hands back a copy of the string, which is freed once it has been copied into
  // Shown.
  g_object_get(TextCell, "text", &Rendered, nullptr);
  ASSERT_NE(Rendered, nullptr);
  const std::string Shown = Rendered;
  g_free(Rendered);
  EXPECT_EQ(Shown, ShortenedForDisplay(Long, 1000));
  // The ellipsis takes three bytes in UTF-8, so it must fill the last three bytes of Shown.
  EXPECT_EQ(Shown.substr(Shown.size() - 3), "\u2026");
  EXPECT_EQ(S.A->Text(), Long);

  // An in-place edit accepted as shown leaves the text whole; a real edit replaces it.
  std::vector<std::string> Edited;
  Tree->OnEdited = [&](TObject*, TTreeNode*, std::string& Text) { Edited.push_back(Text); };
  ASSERT_TRUE(S.A->EditText());
  PumpEvents();
  ASSERT_TRUE(SendKey(VK_RETURN));
  PumpEvents();
  ASSERT_EQ(Edited.size(), 1u);
  // Comparing inside EXPECT_TRUE means a failure does not print the multi-megabyte strings.
  EXPECT_TRUE(Edited[0] == Long);
  EXPECT_TRUE(S.A->Text() == Long);
  ASSERT_TRUE(S.A->EditText());
  PumpEvents();
  // End moves the cursor past the ellipsis, so the accepted text is the shortened title with "!"
  // appended, and it replaces the whole one.
  ASSERT_TRUE(SendKey(VK_END));
  ASSERT_TRUE(TypeText("!"));
  ASSERT_TRUE(SendKey(VK_RETURN));
  PumpEvents();
  EXPECT_EQ(S.A->Text(), Shown + "!");
}

// Every item gets an icon from a stock image list before GetNodeAt maps client points to rows of
// DefaultItemHeight: y at half a height is Root, y at one and a half heights is A, and y at 20
// heights lies past the four rows shown with only Root open, so the result is nullptr.
TEST_F(TreeViewTest, ItemsAtPointsAndTheirHeight) {
  TSample S = Fill(Tree);
  TImageList Images(nullptr);
  Images.AddStock("gtk-file");
  Tree->SetImages(&Images);
  for (TTreeNode* N = S.Root; N; N = N->GetNext())
    N->SetImageIndex(0);
  ShowForm();
  S.Root->SetExpanded(true);
  PumpEvents();
  const int Height = Tree->DefaultItemHeight();
  EXPECT_GE(Height, 16);
  EXPECT_EQ(Tree->GetNodeAt(40, Height / 2), S.Root);
  EXPECT_EQ(Tree->GetNodeAt(40, Height + Height / 2), S.A);
  EXPECT_EQ(Tree->GetNodeAt(40, 20 * Height), nullptr);
  EXPECT_GT(Tree->ClientHeight(), 300);
}

// Drags B1's row onto A1's with real pointer events through xdotool. OnDragOver gets the tree as
// source, first in dsDragEnter state and then in dsDragMove, and accepts any item that is neither
// the selected one nor its parent; OnDragDrop runs only for an accepted target.
TEST_F(TreeViewTest, ItemsAreDraggedOntoOtherItems) {
  TSample S = Fill(Tree);
  ShowForm();
  S.Root->Expand(true);
  Tree->SetSelected(S.B1);
  PumpEvents();
  std::vector<std::pair<TTreeNode*, TDragState>> Overs;
  std::vector<TTreeNode*> Drops;
  Tree->OnDragOver = [&](TObject*, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    EXPECT_EQ(Source, Tree);
    TTreeNode* Target = Tree->GetNodeAt(X, Y);
    Overs.emplace_back(Target, State);
    // Both Selected() calls rely on a selection existing, which the SetSelected calls before each
    // drag provide.
    Accept = Target && Target != Tree->Selected() && Target != Tree->Selected()->Parent();
  };
  Tree->OnDragDrop = [&](TObject*, TObject* Source, int X, int Y) {
    EXPECT_EQ(Source, Tree);
    Drops.push_back(Tree->GetNodeAt(X, Y));
  };
  int FromX = 0, FromY = 0, ToX = 0, ToY = 0;
  RowOnScreen(S.B1, FromX, FromY);
  RowOnScreen(S.A1, ToX, ToY);
  Drag(FromX, FromY, ToX, ToY);
  ASSERT_FALSE(Overs.empty());
  EXPECT_EQ(Overs.front().second, dsDragEnter);
  EXPECT_EQ(Overs.back(), std::make_pair(S.A1, dsDragMove));
  EXPECT_EQ(Drops, std::vector<TTreeNode*>{S.A1});

  // A refused target gets no drop.
  Drops.clear();
  // A is A2's parent, so the handler refuses it: the last report is still over A, yet no drop
  // follows.
  Tree->SetSelected(S.A2);
  PumpEvents();
  RowOnScreen(S.A2, FromX, FromY);
  RowOnScreen(S.A, ToX, ToY);
  Drag(FromX, FromY, ToX, ToY);
  EXPECT_EQ(Overs.back().first, S.A);
  EXPECT_TRUE(Drops.empty());
}

// Runs the events until a click's edit would have opened. The view starts
// a timer of the double click time (and a little) when it handles a click's
// release. Every input event sent so far has been handled once the events
// that a round trip to the X server brought in have run (they come before
// its answer); a timer started after that, and not shorter, fires after the
// view's, however slow the machine.
void RunPastAClicksEdit() {
  gdk_display_sync(gdk_display_get_default());
  while (gtk_events_pending())
    gtk_main_iteration_do(FALSE);
  // 400 ms stays if the setting cannot be read; the timer waits the double-click time plus 500 ms,
  // 900 ms with that value, which is not shorter than the view's own timer.
  gint Delay = 400;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &Delay, nullptr);
  bool Passed = false;
  g_timeout_add(
      static_cast<guint>(Delay) + 500,
      [](gpointer Data) {
        *static_cast<bool*>(Data) = true;
        return G_SOURCE_REMOVE;
      },
      &Passed);
  RunEventsUntil([&] { return Passed; });
}

// A point of an item's title (its text cell reaches to the view's right
// edge), on the screen.
void TitleOnScreen(TTreeView* Tree, TTreeNode* Node, int& X, int& Y) {
  GtkTreePath* Path = Tree->PathOf(Node);
  GdkRectangle Cell{};
  // Unlike RowOnScreen this passes column 0, so x and width describe that column's cell; the point
  // is 20 pixels in from the cell's right end, vertically centred.
  gtk_tree_view_get_cell_area(Tree->View(), Path, gtk_tree_view_get_column(Tree->View(), 0), &Cell);
  gtk_tree_path_free(Path);
  gint WX = 0, WY = 0;
  gtk_tree_view_convert_bin_window_to_widget_coords(Tree->View(), Cell.x + Cell.width - 20,
                                                    Cell.y + Cell.height / 2, &WX, &WY);
  gint OX = 0, OY = 0;
  gdk_window_get_origin(gtk_widget_get_window(Tree->InnerWidget()), &OX, &OY);
  X = OX + WX;
  Y = OY + WY;
}

// A press on the selected item's title followed by motion makes a drag and no edit, even after the
// click-edit delay has passed; a single click on the same title opens the editor, and a double
// click on a selected open item closes it without editing.
TEST_F(TreeViewTest, APressOnTheSelectedItemDragsItAndOnlyAClickEditsIt) {
  TSample S = Fill(Tree);
  ShowForm();
  S.Root->Expand(true);
  Tree->SetSelected(S.B1);
  PumpEvents();
  std::vector<TTreeNode*> Drops;
  Tree->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
  Tree->OnDragDrop = [&](TObject*, TObject*, int X, int Y) {
    Drops.push_back(Tree->GetNodeAt(X, Y));
  };
  int FromX = 0, FromY = 0, ToX = 0, ToY = 0;
  TitleOnScreen(Tree, S.B1, FromX, FromY);
  RowOnScreen(S.A1, ToX, ToY);
  Drag(FromX, FromY, ToX, ToY);
  EXPECT_EQ(Drops, std::vector<TTreeNode*>{S.A1});
  RunPastAClicksEdit();
  EXPECT_FALSE(Tree->IsEditing()) << "after a drag";

  ClickOnScreen(FromX, FromY, 1);
  EXPECT_TRUE(RunEventsUntil([&] { return Tree->IsEditing(); })) << "after a click";
  // Drops the edit so the next part starts with no editor open.
  Tree->EndEditing(TEditEnd::Drop);
  PumpEvents();

  // A double click on the selected B closes it and edits nothing.
  Tree->SetSelected(S.B);
  PumpEvents();
  ASSERT_TRUE(ShownExpanded(S.B));
  int BX = 0, BY = 0;
  TitleOnScreen(Tree, S.B, BX, BY);
  ClickOnScreen(BX, BY, 2);
  RunPastAClicksEdit();
  EXPECT_FALSE(Tree->IsEditing()) << "after a double click";
  EXPECT_FALSE(ShownExpanded(S.B));
}

// ---- Rows of one height, moved and reordered items ------------------------------------

// The items in the view's row order that the view itself shows (every
// ancestor's row expanded in the view), one line each, indented by depth.
std::string ShownRows(TTreeView* Tree) {
  // True only when every ancestor's row is expanded in the view itself; the nodes' Expanded flags
  // play no part.
  auto ShownByView = [Tree](TTreeNode* N) {
    for (TTreeNode* A = N->Parent(); A; A = A->Parent()) {
      GtkTreePath* Path = Tree->PathOf(A);
      const bool Open = gtk_tree_view_row_expanded(Tree->View(), Path);
      gtk_tree_path_free(Path);
      if (!Open) return false;
    }
    return true;
  };
  std::string Rows;
  for (TTreeNode* N = Tree->Items().GetFirstNode(); N; N = N->GetNext())
    if (ShownByView(N)) Rows += std::string(2 * N->Level(), ' ') + N->Text() + "\n";
  return Rows;
}

// The view runs in fixed-height mode: every row's background area has the first row's height and
// the row at index i starts at y i times that height, even with B's title far wider than the view.
// Example: with height 24, C, the seventh row, starts at y 144.
TEST_F(TreeViewTest, RowsHaveOneHeightAndTheViewFindsEachByItsPlace) {
  TSample S = Fill(Tree);
  S.B->SetText(std::string(300, 'W')); // far wider than the view
  ShowForm();
  S.Root->Expand(true);
  PumpEvents();
  EXPECT_TRUE(gtk_tree_view_get_fixed_height_mode(Tree->View()));
  int Index = 0, Height = 0;
  for (TTreeNode* N = S.Root; N; N = N->GetNext(), ++Index) {
    SCOPED_TRACE(N->Text());
    GtkTreePath* Path = Tree->PathOf(N);
    GdkRectangle Row{};
    gtk_tree_view_get_background_area(Tree->View(), Path, nullptr, &Row);
    gtk_tree_path_free(Path);
    if (Index == 0) Height = Row.height;
    EXPECT_GT(Row.height, 10);
    EXPECT_EQ(Row.height, Height);
    EXPECT_EQ(Row.y, Index * Height);
    gint X = 0, Y = 0;
    // GetNodeAt takes widget coordinates, so the bin-window point in the middle of the row is
    // converted first.
    gtk_tree_view_convert_bin_window_to_widget_coords(Tree->View(), 40, Row.y + Height / 2, &X, &Y);
    EXPECT_EQ(Tree->GetNodeAt(X, Y), N);
  }
  EXPECT_EQ(Tree->DefaultItemHeight(), Height);
}

// Each case names the moved item, its new parent and the sibling it goes before as pointers to
// TSample members, so one table serves every freshly filled sample. MoveTo carries the item's
// subtree and expanded states, and a moved item that stays visible keeps the selection without
// OnChange.
TEST_F(TreeViewTest, AMovedItemTakesItsSubtreeAndExpandedStatesAndKeepsTheSelection) {
  struct TCase {
    const char* Name;
    TTreeNode* TSample::*Moved;
    TTreeNode* TSample::*NewParent;
    TTreeNode* TSample::*Before; // nullptr: last
    const char* Rows;
  } Cases[] = {
      {"up", &TSample::B, &TSample::Root, &TSample::A,
       "Root\n  B\n    B1\n  A\n    A1\n    A2\n  C\n"},
      {"last", &TSample::A, &TSample::Root, nullptr,
       "Root\n  B\n    B1\n  C\n  A\n    A1\n    A2\n"},
      {"into a leaf", &TSample::B, &TSample::C, nullptr,
       "Root\n  A\n    A1\n    A2\n  C\n    B\n      B1\n"},
      {"out of its parent", &TSample::A1, &TSample::Root, &TSample::C,
       "Root\n  A\n    A2\n  B\n    B1\n  A1\n  C\n"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Each case starts from an emptied tree and a new sample, since the previous case's move
    // changed the shape.
    Tree->Items().Clear();
    TSample S = Fill(Tree);
    ShowForm();
    for (TTreeNode* N : {S.Root, S.A, S.B, S.C})
      N->SetExpanded(true);
    TTreeNode* Moved = S.*Case.Moved;
    Tree->SetSelected(Moved);
    Changes.clear();
    Moved->MoveTo(S.*Case.NewParent, Case.Before ? S.*Case.Before : nullptr);
    PumpEvents();
    EXPECT_EQ(Moved->Parent(), S.*Case.NewParent);
    EXPECT_EQ(ShownRows(Tree), Case.Rows);
    EXPECT_EQ(Tree->Selected(), Moved);
    EXPECT_EQ(SelectedInView(), Moved);
    EXPECT_TRUE(Changes.empty());
    for (TTreeNode* N : {S.A, S.B})
      EXPECT_EQ(ShownExpanded(N), N->Expanded()) << N->Text();
  }
}

// Moving the selected C under B, whose row is closed, hides it; the selection passes to B with one
// OnChange, and the view lists B with no children shown.
TEST_F(TreeViewTest, AMovedSelectedItemBelowACollapsedOneGivesItTheSelection) {
  TSample S = Fill(Tree);
  ShowForm();
  S.Root->SetExpanded(true);
  Tree->SetSelected(S.C);
  Changes.clear();
  S.C->MoveTo(S.B, nullptr); // B is collapsed
  PumpEvents();
  EXPECT_EQ(Tree->Selected(), S.B);
  EXPECT_EQ(SelectedInView(), S.B);
  EXPECT_EQ(Changes, std::vector<TTreeNode*>{S.B});
  EXPECT_EQ(ShownRows(Tree), "Root\n  A\n  B\n");
}

// Runs once attached and once in update mode; both must give the same rows, the same selection and
// a closed B, with no OnChange. ReorderChildren takes a node's children in their new order.
TEST_F(TreeViewTest, ReorderedChildrenKeepTheirSubtreesAndExpandedStates) {
  for (bool Detached : {false, true}) {
    SCOPED_TRACE(Detached ? "in update mode" : "attached");
    Tree->Items().Clear();
    TSample S = Fill(Tree);
    ShowForm();
    for (TTreeNode* N : {S.Root, S.A})
      N->SetExpanded(true);
    Tree->SetSelected(S.A2);
    Changes.clear();
    if (Detached) Tree->Items().BeginUpdate();
    S.Root->ReorderChildren({S.C, S.A, S.B});
    S.A->ReorderChildren({S.A2, S.A1});
    if (Detached) Tree->Items().EndUpdate();
    PumpEvents();
    EXPECT_EQ(ShownRows(Tree), "Root\n  C\n  A\n    A2\n    A1\n  B\n");
    EXPECT_EQ(S.Root->GetFirstChild(), S.C);
    EXPECT_EQ(S.Root->GetLastChild(), S.B);
    EXPECT_EQ(S.B->GetFirstChild(), S.B1);
    EXPECT_EQ(S.A2->Index(), 0);
    EXPECT_EQ(Tree->Selected(), S.A2);
    EXPECT_EQ(SelectedInView(), S.A2);
    EXPECT_TRUE(Changes.empty());
    EXPECT_FALSE(ShownExpanded(S.B));
  }
}

// InsertObject puts the new item before the given sibling, at that sibling's index under the same
// parent, and stores the data pointer; inserting before the first child makes the new item the
// first.
TEST_F(TreeViewTest, AnItemInsertedBeforeASiblingTakesItsPlace) {
  TSample S = Fill(Tree);
  ShowForm();
  S.Root->SetExpanded(true);
  TTreeNode* New = Tree->Items().InsertObject(S.B, "New", &S);
  PumpEvents();
  EXPECT_EQ(New->Data, &S);
  EXPECT_EQ(New->Index(), 1);
  EXPECT_EQ(ShownRows(Tree), "Root\n  A\n  New\n  B\n  C\n");
  TTreeNode* First = Tree->Items().InsertObject(S.A, "First", nullptr);
  PumpEvents();
  EXPECT_EQ(S.Root->GetFirstChild(), First);
  EXPECT_EQ(ShownRows(Tree), "Root\n  First\n  A\n  New\n  B\n  C\n");
}

// The editor is reached as the form window's focus widget and its text is set directly; EndEditing
// with Take then stores it through OnEdited, which appends "!".
TEST_F(TreeViewTest, AcceptingAnEditThatChangesTheTextEndsItCleanly) {
  TSample S = Fill(Tree);
  Tree->OnEdited = [](TObject*, TTreeNode*, std::string& Text) { Text += "!"; };
  ShowForm();
  S.Root->SetExpanded(true);
  Tree->SetSelected(S.B);
  ASSERT_TRUE(Tree->StartEditing(S.B));
  GtkWidget* Editor = gtk_window_get_focus(Form.Window());
  ASSERT_TRUE(GTK_IS_ENTRY(Editor));
  gtk_entry_set_text(GTK_ENTRY(Editor), "Renamed");
  Tree->EndEditing(TEditEnd::Take); // a critical warning here fails the test
  PumpEvents();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(S.B->Text(), "Renamed!");
}

// The editor takes what was typed when it loses the focus, to another
// control of the form or to another window, as Return does; only Escape
// drops it.
TEST_F(TreeViewTest, TheEditorTakesItsTextWhenItLosesTheFocusAndOnlyEscapeDropsIt) {
  // A second focusable control along the bottom and a second form beside the main one give the two
  // ways for the editor to lose the focus.
  auto* Field = new TEdit(&Form);
  Field->SetParent(&Form);
  Field->SetAlign(alBottom);
  TForm Other(Application);
  Other.SetBounds(400, 40, 200, 200);
  TSample S = Fill(Tree);
  std::vector<bool> Ends;
  Tree->OnEditingEnd = [&](TObject*, TTreeNode*, bool Cancel) { Ends.push_back(Cancel); };
  ShowForm();
  S.Root->SetExpanded(true);
  struct TCase {
    const char* Name;
    std::function<void()> Leave;
    bool Takes;
  };
  const TCase Cases[] = {
      {"another control of the form takes the focus", [&] { Field->SetFocus(); }, true},
      {"another window takes the focus", [&] { Other.Show(); }, true},
      {"Escape", [] { SendKey(VK_ESCAPE); }, false},
  };
  // Each case first makes the form active again and restores B's title, since the earlier cases
  // moved the focus away and changed B.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form.BringToFront();
    ASSERT_TRUE(PumpUntil([&] { return Form.Active(); }));
    Tree->SetFocus();
    Tree->SetSelected(S.B);
    S.B->SetText("B");
    Ends.clear();
    ASSERT_TRUE(Tree->StartEditing(S.B));
    PumpEvents();
    ASSERT_TRUE(TypeText("Typed"));
    Case.Leave();
    EXPECT_TRUE(RunEventsUntil([&] { return !Tree->IsEditing(); }));
    EXPECT_EQ(S.B->Text(), Case.Takes ? "Typed" : "B");
    EXPECT_EQ(Ends, std::vector<bool>{!Case.Takes});
  }
}

// The view ends an open edit at most changes the program makes to its items
// or its selection: the typed text is taken first, as a click elsewhere
// takes it. Only the edited item's deletion and a read-only view drop it;
// other changes leave the edit open.
TEST_F(TreeViewTest, TheProgramsChangesTakeTheTypedTextUnlessTheEditedItemGoes) {
  ShowForm();
  struct TCase {
    const char* Name;
    std::function<void(const TSample& S)> Change;
    const char* Result; // "taken", "dropped" or "open"
  };
  const TCase Cases[] = {
      {"another item selected", [&](const TSample& S) { Tree->SetSelected(S.A); }, "taken"},
      {"the edited item selected again", [&](const TSample& S) { Tree->SetSelected(S.B); },
       "taken"},
      {"another item deleted", [](const TSample& S) { S.A->Delete(); }, "taken"},
      {"a child of the edited item deleted", [](const TSample& S) { S.B1->Delete(); }, "taken"},
      {"another item moved", [](const TSample& S) { S.C->MoveTo(S.A, nullptr); }, "taken"},
      {"the edited item moved", [](const TSample& S) { S.B->MoveTo(S.A, nullptr); }, "taken"},
      {"siblings reordered",
       [](const TSample& S) {
         S.Root->ReorderChildren({S.C, S.B, S.A});
       },
       "taken"},
      {"an ancestor collapsed", [](const TSample& S) { S.Root->SetExpanded(false); }, "taken"},
      {"the edited item's picture changed", [](const TSample& S) { S.B->SetImageIndex(1); },
       "taken"},
      {"an update begun", [&](const TSample&) { Tree->Items().BeginUpdate(); }, "taken"},
      {"the edited item deleted", [](const TSample& S) { S.B->Delete(); }, "dropped"},
      {"an ancestor deleted", [](const TSample& S) { S.Root->Delete(); }, "dropped"},
      {"the view made read-only", [&](const TSample&) { Tree->SetReadOnly(true); }, "dropped"},
      {"another item's text changed", [](const TSample& S) { S.A->SetText("AA"); }, "open"},
      {"another item collapsed", [](const TSample& S) { S.A->SetExpanded(false); }, "open"},
      {"a child added", [&](const TSample& S) { Tree->Items().AddChild(S.B, "New"); }, "open"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Every case refills the tree, so the deletions and moves of the previous case do not carry
    // over.
    Tree->Items().Clear();
    const TSample S = Fill(Tree);
    for (TTreeNode* Node : {S.Root, S.A, S.B})
      Node->SetExpanded(true);
    Tree->SetFocus();
    Tree->SetSelected(S.B);
    PumpEvents();
    std::vector<std::string> Taken;
    Tree->OnEdited = [&](TObject*, TTreeNode* Node, std::string& Text) {
      EXPECT_EQ(Node, S.B);
      Taken.push_back(Text);
    };
    ASSERT_TRUE(Tree->StartEditing(S.B));
    PumpEvents();
    ASSERT_TRUE(TypeText("Typed"));
    Case.Change(S);
    PumpEvents();
    // An edit still open counts as "open"; otherwise OnEdited having run means the text was taken,
    // and not having run means it was dropped.
    const std::string Result = Tree->IsEditing() ? "open" : Taken.empty() ? "dropped" : "taken";
    EXPECT_EQ(Result, Case.Result);
    if (Result == "taken") {
      EXPECT_EQ(Taken, std::vector<std::string>{"Typed"});
      EXPECT_EQ(S.B->Text(), "Typed");
    }
    // The handler captures this iteration's S and Taken by reference, so it is cleared before they
    // go out of scope; ending a begun update and clearing read-only return the view to the same
    // state for the next case.
    Tree->OnEdited = nullptr;
    Tree->EndEditing(TEditEnd::Drop);
    if (Tree->Items().Updating()) Tree->Items().EndUpdate();
    Tree->SetReadOnly(false);
  }
}

// The editor's own pop-up menu takes the keyboard while it is open: the edit
// goes on.
TEST_F(TreeViewTest, TheEditorsPopUpMenuLeavesTheEditOpen) {
  // While the entry's context menu is open it holds the keyboard, yet the edit stays open; once
  // the menu closes the focus returns and typing continues in the same edit.
  TSample S = Fill(Tree);
  ShowForm();
  S.Root->SetExpanded(true);
  Tree->SetSelected(S.B);
  ASSERT_TRUE(Tree->StartEditing(S.B));
  PumpEvents();
  ASSERT_TRUE(TypeText("Typed"));
  GtkWidget* Editor = gtk_window_get_focus(Form.Window());
  ASSERT_TRUE(GTK_IS_ENTRY(Editor));
  GtkWidget* Menu = nullptr;
  // The populate-popup handler records the menu the entry builds so the test can wait for it and
  // close it; the unary plus turns the capture-less lambda into a plain function pointer for
  // G_CALLBACK.
  g_signal_connect(Editor, "populate-popup",
                   G_CALLBACK(+[](GtkEntry*, GtkMenu* Popup, gpointer Data) {
                     *static_cast<GtkWidget**>(Data) = GTK_WIDGET(Popup);
                   }),
                   &Menu);
  ASSERT_TRUE(SendKey(VK_F1 + 9, ssShift)); // Shift+F10 opens it
  ASSERT_TRUE(RunEventsUntil([&] { return Menu && !gtk_widget_has_focus(Editor); }))
      << "the menu did not take the keyboard";
  EXPECT_TRUE(Tree->IsEditing());
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(Menu));
  ASSERT_TRUE(RunEventsUntil([&] { return gtk_widget_has_focus(Editor); }));
  ASSERT_TRUE(TypeText(" more"));
  ASSERT_TRUE(SendKey(VK_RETURN));
  EXPECT_TRUE(RunEventsUntil([&] { return !Tree->IsEditing(); }));
  EXPECT_EQ(S.B->Text(), "Typed more");
}

} // namespace

// Return is sent to the form's window rather than to a focused widget, and it still ends the edit
// and stores the typed title.
TEST_F(TreeViewTest, KeysTypedBeforeAnEditorLeftForLaterOpensGoIntoIt) {
  TSample S = Fill(Tree);
  ShowForm();
  S.Root->SetExpanded(true);
  Tree->SetSelected(S.B);
  PumpEvents();
  // The command that asks for the editor returns before it opens; the keys
  // typed next are the title.
  Tree->StartEditingSoon(S.B);
  EXPECT_FALSE(Tree->IsEditing());
  ASSERT_TRUE(TypeText("New"));
  EXPECT_TRUE(Tree->IsEditing());
  ASSERT_TRUE(SendKeyTo(Form.Window(), VK_RETURN));
  PumpEvents();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(S.B->Text(), "New");
}

// Starting and dropping an edit on each of three items in turn checks that a dropped edit leaves
// nothing behind that blocks the next StartEditing.
TEST_F(TreeViewTest, AnEditCanStartAgainAfterACancelledOne) {
  TSample S = Fill(Tree);
  ShowForm();
  S.Root->SetExpanded(true);
  for (TTreeNode* Node : {S.A, S.B, S.C}) {
    SCOPED_TRACE(Node->Text());
    Tree->SetSelected(Node);
    PumpEvents();
    ASSERT_TRUE(Tree->StartEditing(Node));
    Tree->EndEditing(TEditEnd::Drop);
    PumpEvents();
    EXPECT_FALSE(Tree->IsEditing());
  }
}
