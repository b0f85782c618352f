// The main window's key table as a user meets it: for each row (and for the
// places where another row or none applies) the focus is put where the row
// applies, the key goes to the window as a real key event, and the effect
// shows which command ran.

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "MainWindowTestSupport.h"
#include "toolkit/ActnList.h"
#include "toolkit/Clipbrd.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/ListViews.h"
#include "views/LVKeyBindings.h"
#include "views/classLVActionManagerMainForm.h"

namespace {

// Root's children are out of order for the sort; Gamma's article has blanks
// to trim.
const std::vector<TTestNode>& KeyDocument() {
  // The first field of each entry is its depth, so Beta, Alpha and Gamma are Root's children and
  // Alpha1 sits under Alpha. The checks below rely on that start: Root's children read
  // "Beta,Alpha,Gamma", Alpha's read "Alpha1", and Root's article is "one two one\nthree".
  static const std::vector<TTestNode> Nodes = {{0, "Root", "one two one\nthree"},
                                               {1, "Beta", "text of Beta"},
                                               {1, "Alpha", "text of Alpha"},
                                               {2, "Alpha1", "text of Alpha1"},
                                               {1, "Gamma", "  padded  \n  lines  "}};
  return Nodes;
}

// The main window seen as a plain form, for checks such as the minimize row that need only its
// visibility and window state.
TForm& MainForm() {
  return *FormMain;
}
// Looked up through FormMain on each call rather than kept, so it always names the editor of the
// current window.
TMemo& Memo() {
  return *FormMain->MemoArticle;
}

// Looks at Root, then at each of Root's children, and then asks each child's FindChildByTitle. The
// first match in that order wins, and nullptr means none matched. Callers such as ChildTitles and
// the link rows dereference the result, so the title they pass must exist in the open document.
TNode* NodeTitled(const std::string& Title) {
  TNode* Root = LumivexApp->Database->Tree->Root;
  if (Root->Title == Title) return Root;
  for (TNode* Node = Root->FirstChild; Node; Node = Node->NextSibling) {
    if (Node->Title == Title) return Node;
    if (TNode* Child = Node->FindChildByTitle(Title)) return Child;
  }
  return nullptr;
}

// Joins the children's titles with commas in sibling order, and gives "" for a node without
// children. For the start document, ChildTitles("Root") is "Beta,Alpha,Gamma".
std::string ChildTitles(const std::string& Parent) {
  std::string Titles;
  for (TNode* Node = NodeTitled(Parent)->FirstChild; Node; Node = Node->NextSibling)
    Titles += (Titles.empty() ? "" : ",") + Node->Title;
  return Titles;
}

// Gives "" with nothing selected, so a check that expects a title then fails with a message
// instead of dereferencing null.
std::string SelectedTitle() {
  TNode* Node = VLumivex->GetSelectedNode();
  return Node ? Node->Title : "";
}

// Events are pumped so that what the selection causes in the window is handled before the case
// moves the focus.
void Select(const std::string& Title) {
  VLumivex->SelectNode(NodeTitled(Title));
  PumpEvents();
}

// Puts the focus on Control; the display follows as the window's refresh
// timer would make it.
void FocusOn(TWinControl* Control) {
  Control->SetFocus();
  PumpEvents();
  // Open stops the refresh timer, so without this call the manager would keep the previous focus
  // context and the key would be matched against stale bindings.
  FormMain->RefreshShortcutDisplay();
}

// The selection is set after FocusOn, so it is the last change before the key is pressed.
void FocusEditorAt(int SelStart, int SelLength = 0) {
  FocusOn(&Memo());
  Memo().SetSelStart(SelStart);
  Memo().SetSelLength(SelLength);
}

// Shows a bar with its action (which focuses the bar's edit) and types Text
// into that edit.
void ShowBarWith(TAction* TFormMain::*ShowAction, const std::string& Text = "") {
  (FormMain->*ShowAction)->Execute();
  // The show action moves the focus into the bar's edit, and pumping lets that happen before
  // anything is typed.
  PumpEvents();
  // With no text nothing is typed, and the bar is left empty.
  if (!Text.empty()) {
    ASSERT_TRUE(TypeText(Text));
  }
  // Refreshed after typing because the timer is off, so the bindings follow the bar and its edit.
  FormMain->RefreshShortcutDisplay();
}

// Compares with the window's active control, which stays on the control even while a pop-up menu
// holds the keyboard.
bool Focused(TWinControl* Control) {
  return FormMain->ActiveControl() == Control;
}

// One key press of the table test: Open picks the document by ReadOnly, Arrange sets up the focus
// and state, Key and Shift are sent as a real key event, and Check judges the effect. A nonzero
// Row counts as covering that 1-based row of MainFormKeyRows.
struct TKeyCase {
  int Row; // the row of the table that must run; 0 = none applies
  // Text for the failure trace only.
  const char* Place;
  bool ReadOnly;
  // Runs after the document is open. A fatal assertion inside it stops the whole test.
  std::function<void()> Arrange;
  uint16_t Key;
  TShiftState Shift;
  std::function<void()> Check;
};

// Each case opens a fresh document and ends with Reset, so no case sees what an earlier case
// changed.
class KeyTableTest : public MainWindowTest {
protected:
  void Open(bool ReadOnly) {
    // Both documents are built from KeyDocument, so read-only cases start from the same tree and
    // articles.
    const std::string File = MakeDocument(ReadOnly ? "readonly.znt" : "doc.znt", KeyDocument());
    // Removing write permission makes the document open read-only, and the one dialog this open
    // shows is answered "OK". Since the loop checks that no queued answer is left over, the dialog
    // must really appear.
    if (ReadOnly) {
      chmod(File.c_str(), 0444);
      AnswerNextModal("OK");
    }
    Form().OpenDocument(File);
    PumpEvents();
    // Stopped after the open, because opening may restart it. From here on the display changes
    // only through the explicit refreshes in FocusOn and ShowBarWith.
    Form().StopShortcutTimer();
    ASSERT_EQ(Database().ReadOnly, ReadOnly);
    // Every case assumes both panes are shown at the start, and the view-mode rows change this.
    ASSERT_TRUE(Form().VTree->Visible());
    ASSERT_TRUE(Form().Panel_RightHandPane->Visible());
  }

  // Closes what a case left open: the title editor, bars, the result list,
  // article windows and the document.
  void Reset() {
    // Drops a title edit left open by the F2 and Ins rows.
    Form().VTree->EndEditing(TEditEnd::Drop);
    // Closes windows opened by the Shift+Ctrl+W row.
    VLumivex->CloseAllArticleWindows();
    // Raises the window again after the minimize row and after a file dialog.
    Form().BringToFront();
    PumpEvents();
    // The search-results action toggles the list, so it runs only when the list is showing.
    if (Form().ListViewAccessoryPane->Visible()) Form().ActionShowSearchResults->Execute();
    Form().HideTreeSearchBar();
    Form().HideArticleSearchBar();
    Form().HideArticleReplaceBar();
    // Restores both panes after the tree-only and article-only rows.
    Form().ActionShowTreeAndArticle->Execute();
    // Cleared before closing, so the close has no unsaved changes to ask about and needs no modal
    // answer.
    Form().SetModified(false);
    Form().CloseDocument();
    PumpEvents();
  }

  std::vector<TKeyCase> Cases();
};

// Short names for the modifier sets, so each case fits on a line of the table.
constexpr TShiftState None = 0, Shift = ssShift, Ctrl = ssCtrl, Alt = ssAlt,
                      ShiftCtrl = ssShift | ssCtrl, ShiftAlt = ssShift | ssAlt;
// These read as the value of the ReadOnly field, so Writable is false.
constexpr bool Writable = false, ReadOnly = true;
// Relies on the virtual-key codes for F1 and up being consecutive. F(1) is VK_F1, and F(12) is
// VK_F1 + 11.
constexpr uint16_t F(int N) {
  return static_cast<uint16_t>(VK_F1 + N - 1);
}

// Builds the cases anew on each call. The helper lambdas below make the Arrange and Check closures
// that the table entries store.
std::vector<TKeyCase> KeyTableTest::Cases() {
  using M = TFormMain;
  // Captures the title pointer, which points to a string literal and so outlives the closure.
  auto InTree = [](const char* Title) {
    return [Title] {
      Select(Title);
      FocusOn(FormMain->VTree);
    };
  };
  // A negative length selects the whole text.
  auto InEditor = [](const char* Title, int SelStart = 0, int SelLength = 0) {
    return [=] {
      Select(Title);
      // The length is taken when the case is arranged, from the text the selected node loaded. A
      // negative length therefore covers the whole article.
      FocusEditorAt(SelStart, SelLength < 0 ? Memo().TextLength() : SelLength);
    };
  };
  // The editor's font size before the key, for the zoom keys.
  auto SizeBefore = std::make_shared<int>(0);
  // Records the size after selecting and focusing, so only the key press can change it between
  // Arrange and Check.
  auto ZoomFrom = [SizeBefore](auto Control) {
    return [=] {
      Select("Beta");
      FocusOn(FormMain->*Control);
      *SizeBefore = VLumivex->MainWindow->GetFontSize();
    };
  };
  // A step of 0 checks that the key changed nothing, as in the Shift+Ctrl+Add case.
  auto SizeChangedBy = [SizeBefore](int Step) {
    return [=] { EXPECT_EQ(VLumivex->MainWindow->GetFontSize(), *SizeBefore + Step); };
  };
  auto SelectedIs = [](const char* Title) {
    return [Title] { EXPECT_EQ(SelectedTitle(), Title); };
  };
  // Takes a pointer to a member of the window and reads it at check time, when the control is sure
  // to exist.
  auto FocusIs = [](auto Control) {
    return [Control] { EXPECT_TRUE(Focused(FormMain->*Control)); };
  };
  // Like FocusIs, reads the control through the member pointer when the check runs.
  auto Visible = [](auto Control, bool Shown) {
    return [=] { EXPECT_EQ((FormMain->*Control)->Visible(), Shown); };
  };
  auto EditorText = [](const char* Text) { return [Text] { EXPECT_EQ(Memo().Text(), Text); }; };
  // Start and length are character positions in the article's text.
  auto EditorSelection = [](int Start, int Length) {
    return [=] {
      EXPECT_EQ(Memo().SelStart(), Start);
      EXPECT_EQ(Memo().SelLength(), Length);
    };
  };
  auto Children = [](const char* Parent, const char* Titles) {
    return [=] { EXPECT_EQ(ChildTitles(Parent), Titles); };
  };
  // The replace bar with "one" to find and "ONE" to put instead, the focus
  // then in the editor with a selection.
  auto ReplaceBarThenEditor = [](int SelStart, int SelLength) {
    // Used for rows that work from the editor while the replace bar is open.
    return [=] {
      Select("Root");
      ShowBarWith(&M::ActionShowArticleReplace, "one");
      // Set directly rather than typed, so the focus stays in the find edit until FocusEditorAt
      // moves it.
      FormMain->EditArticleReplace_ReplaceText->SetText("ONE");
      // For example, (0, 3) selects the first "one" of "one two one\nthree", which is the match
      // the replace rows work on.
      FocusEditorAt(SelStart, SelLength);
    };
  };
  auto InReplaceEdit = [](int SelStart, int SelLength) {
    return [=] {
      Select("Root");
      ShowBarWith(&M::ActionShowArticleReplace, "one");
      FormMain->EditArticleReplace_ReplaceText->SetText("ONE");
      // The focus ends in the find edit, the place where the replace bar's own keys apply.
      FocusOn(FormMain->EditArticleReplace_FindText);
      // After the focus: an edit taking the focus clears the editor's selection.
      Memo().SetSelStart(SelStart);
      Memo().SetSelLength(SelLength);
    };
  };

  return {
      // Tree navigation, from any focus.
      {1, "tree", Writable, InTree("Beta"), VK_DOWN, Alt, SelectedIs("Alpha")},
      {1, "editor", Writable, InEditor("Beta"), VK_DOWN, Alt, SelectedIs("Alpha")},
      {2, "tree", Writable, InTree("Alpha"), VK_UP, Alt, SelectedIs("Beta")},
      {3, "tree", Writable, InTree("Alpha"), VK_LEFT, Alt, SelectedIs("Root")},
      {4, "tree", Writable, InTree("Root"), VK_RIGHT, Alt, SelectedIs("Beta")},
      // Focus moves.
      {5, "tree", Writable, InTree("Beta"), F(12), None, FocusIs(&M::MemoArticle)},
      {6, "editor", Writable, InEditor("Beta"), F(11), None, FocusIs(&M::VTree)},
      {7, "tree", Writable, InTree("Beta"), VK_TAB, Ctrl, FocusIs(&M::MemoArticle)},
      {8, "article search edit", Writable, [] { ShowBarWith(&M::ActionShowArticleSearch); }, VK_TAB,
       Ctrl, FocusIs(&M::MemoArticle)},
      {9, "editor", Writable, InEditor("Beta"), VK_TAB, Ctrl, FocusIs(&M::VTree)},
      {0, "tree search edit", Writable, [] { ShowBarWith(&M::ActionShowTreeSearch); }, VK_TAB, Ctrl,
       [] { EXPECT_FALSE(Focused(FormMain->MemoArticle)); }},
      // View modes, the result list, word wrap and zoom.
      {10, "tree", Writable, InTree("Beta"), F(11), Ctrl,
       [] {
         // Ctrl+F11 from the tree leaves only the tree: the tree stays shown and the right-hand
         // pane is hidden.
         EXPECT_TRUE(FormMain->VTree->Visible());
         EXPECT_FALSE(FormMain->Panel_RightHandPane->Visible());
       }},
      {11, "tree", Writable, InTree("Beta"), F(12), Ctrl, Visible(&M::VTree, false)},
      {12, "tree only", Writable,
       [] {
         // Switches to tree only first, so that Ctrl+F10 has a hidden pane to bring back.
         FormMain->ActionShowTree->Execute();
         FocusOn(FormMain->VTree);
       },
       F(10), Ctrl,
       [] {
         EXPECT_TRUE(FormMain->VTree->Visible());
         EXPECT_TRUE(FormMain->Panel_RightHandPane->Visible());
       }},
      {13, "tree", Writable, InTree("Beta"), F(9), Ctrl, Visible(&M::ListViewAccessoryPane, true)},
      {14, "editor", Writable, InEditor("Beta"), 'W', Ctrl,
       [] { EXPECT_FALSE(FormMain->ActionToggleWordwrap->Checked()); }},
      {15, "editor", Writable, ZoomFrom(&M::MemoArticle), VK_SUBTRACT, Ctrl, SizeChangedBy(-1)},
      {16, "tree", Writable, ZoomFrom(&M::VTree), VK_ADD, Ctrl, SizeChangedBy(1)},
      {0, "tree", Writable, ZoomFrom(&M::VTree), VK_ADD, ShiftCtrl, SizeChangedBy(0)},
      // Format commands.
      {17, "editor", Writable, InEditor("Root", 0, 3), 'U', ShiftCtrl,
       EditorText("ONE two one\nthree")},
      {17, "tree", Writable, InTree("Beta"), 'U', ShiftCtrl, SelectedIs("BETA")},
      {18, "tree", Writable, InTree("Alpha"), 'L', ShiftCtrl, SelectedIs("alpha")},
      {19, "editor", Writable, InEditor("Gamma", 0, -1), '1', ShiftCtrl,
       [] { EXPECT_EQ(Memo().Text().substr(0, 12), "padded\nlines"); }},
      {20, "editor", Writable, InEditor("Gamma", 0, -1), '2', ShiftCtrl,
       [] { EXPECT_EQ(Memo().Text().find('\n'), std::string::npos); }},
      {21, "editor", Writable,
       [] {
         // Undo needs a change to undo, so the text is first uppercased with a real Shift+Ctrl+U.
         // The assertion stops the case if that did not happen.
         Select("Root");
         FocusEditorAt(0, 3);
         ASSERT_TRUE(SendKey('U', ssShift | ssCtrl));
         PumpEvents();
         ASSERT_EQ(Memo().Text(), "ONE two one\nthree");
       },
       'Z', ShiftCtrl, EditorText("one two one\nthree")},
      {0, "tree search edit", Writable, [] { ShowBarWith(&M::ActionShowTreeSearch, "x"); }, 'U',
       ShiftCtrl, [] { EXPECT_EQ(FormMain->EditTreeSearch->Text(), "x"); }},
      {0, "tree", ReadOnly, InTree("Beta"), 'U', ShiftCtrl, SelectedIs("Beta")},
      // Node commands.
      {22, "tree", Writable, InTree("Beta"), VK_DOWN, Shift, Children("Root", "Alpha,Beta,Gamma")},
      {23, "tree", Writable, InTree("Alpha"), VK_UP, Shift, Children("Root", "Alpha,Beta,Gamma")},
      {24, "tree", Writable, InTree("Alpha1"), VK_LEFT, Shift,
       Children("Root", "Beta,Alpha,Alpha1,Gamma")},
      {25, "tree", Writable, InTree("Alpha"), VK_RIGHT, Shift, Children("Root", "Beta,Gamma")},
      {0, "editor", Writable, InEditor("Alpha"), VK_RIGHT, Shift,
       Children("Root", "Beta,Alpha,Gamma")},
      {26, "tree", Writable, InTree("Alpha"), F(2), None,
       [] { EXPECT_TRUE(FormMain->VTree->IsEditing()); }},
      {27, "tree", Writable, InTree("Alpha"), VK_INSERT, None,
       [] {
         // The new node becomes Alpha's last child, and editing starts on its title.
         EXPECT_EQ(ChildTitles("Alpha"), "Alpha1,(New node)");
         EXPECT_TRUE(FormMain->VTree->IsEditing());
       }},
      {28, "tree", Writable, InTree("Alpha"), VK_INSERT, ShiftCtrl,
       Children("Root", "Beta,(New node),Alpha,Gamma")},
      {29, "tree", Writable, InTree("Alpha"), VK_INSERT, Shift,
       Children("Root", "Beta,Alpha,(New node),Gamma")},
      {0, "tree", ReadOnly, InTree("Alpha"), VK_INSERT, None,
       [] {
         // On a read-only document Ins adds nothing and shows no dialog: the key is consumed
         // without effect.
         EXPECT_EQ(ChildTitles("Alpha"), "Alpha1");
         EXPECT_TRUE(ModalRecords().empty());
       }},
      {30, "tree", Writable,
       [=] {
         // The InTree closure is made and called at once. Answering "No" declines the deletion, so
         // only the dialog's text shows that row 30 ran.
         InTree("Alpha")();
         AnswerNextModal("No");
       },
       VK_DELETE, None, [] { EXPECT_EQ(LastModal().Text, "Delete subtree: \r\"Alpha\" ?"); }},
      {31, "tree", Writable, InTree("Root"), 'S', ShiftCtrl, Children("Root", "Alpha,Beta,Gamma")},
      // The tree search bar.
      {33, "tree with the tree search bar", Writable,
       [] {
         // The bar is shown and then the focus goes back to the tree. Ctrl+F must then move into
         // the bar's edit (row 33) rather than show the bar again (row 34).
         ShowBarWith(&M::ActionShowTreeSearch);
         FocusOn(FormMain->VTree);
       },
       'F', Ctrl, FocusIs(&M::EditTreeSearch)},
      {34, "tree", Writable, InTree("Beta"), 'F', Ctrl, Visible(&M::PanelTreeSearch, true)},
      {35, "editor", Writable, InEditor("Beta"), F(11), Shift, Visible(&M::PanelTreeSearch, true)},
      {0, "article only", Writable,
       [] {
         // With the tree hidden, Shift+F11 must not show the tree search bar.
         FormMain->ActionShowArticle->Execute();
         FocusOn(FormMain->MemoArticle);
       },
       F(11), Shift, Visible(&M::PanelTreeSearch, false)},
      {36, "tree search edit", Writable, [] { ShowBarWith(&M::ActionShowTreeSearch); }, 'F', Ctrl,
       Visible(&M::PanelTreeSearch, false)},
      {37, "tree search edit", Writable, [] { ShowBarWith(&M::ActionShowTreeSearch); }, VK_ESCAPE,
       None,
       [] {
         // Esc hides the bar and gives the focus back to the tree.
         EXPECT_FALSE(FormMain->PanelTreeSearch->Visible());
         EXPECT_TRUE(Focused(FormMain->VTree));
       }},
      {47, "tree search edit", Writable, [] { ShowBarWith(&M::ActionShowTreeSearch, "one"); },
       VK_RETURN, None,
       [] {
         // Enter runs the search, and "one" occurs in Root's article, so the result list gets at
         // least one entry.
         EXPECT_TRUE(FormMain->ListViewAccessoryPane->Visible());
         EXPECT_GT(FormMain->ListViewAccessoryPane->Count(), 0);
       }},
      {50, "editor with the tree search bar", Writable,
       [] {
         // F3 searches forward from position 1 of "one two one\nthree". The next "one" starts at
         // 8, so the selection becomes (8, 3).
         Select("Root");
         ShowBarWith(&M::ActionShowTreeSearch, "one");
         FocusEditorAt(1);
       },
       F(3), None, EditorSelection(8, 3)},
      {52, "tree with the tree search bar", Writable,
       [] {
         Select("Root");
         ShowBarWith(&M::ActionShowTreeSearch, "one");
         // 17 is the end of the 17-character text, set before focusing the tree. Shift+F3 searches
         // backward and finds the "one" at 8.
         Memo().SetSelStart(17);
         FocusOn(FormMain->VTree);
       },
       F(3), Shift, EditorSelection(8, 3)},
      // The article search bar.
      {38, "editor with the article search bar", Writable,
       [] {
         // Focus goes back to the editor, so Ctrl+F moves into the open bar's edit instead of
         // hiding the bar.
         ShowBarWith(&M::ActionShowArticleSearch);
         FocusOn(FormMain->MemoArticle);
       },
       'F', Ctrl, FocusIs(&M::EditArticleSearch)},
      {39, "editor", Writable, InEditor("Beta"), 'F', Ctrl, Visible(&M::PanelArticleSearch, true)},
      {39, "replace edit", Writable, [] { ShowBarWith(&M::ActionShowArticleReplace); }, 'F', Ctrl,
       [] {
         // Ctrl+F in the replace edit swaps the replace bar for the search bar.
         EXPECT_TRUE(FormMain->PanelArticleSearch->Visible());
         EXPECT_FALSE(FormMain->PanelArticleReplace->Visible());
       }},
      {40, "tree", Writable, InTree("Beta"), F(12), Shift, Visible(&M::PanelArticleSearch, true)},
      {41, "article search edit", Writable, [] { ShowBarWith(&M::ActionShowArticleSearch); }, 'F',
       Ctrl, Visible(&M::PanelArticleSearch, false)},
      {42, "article search edit", Writable, [] { ShowBarWith(&M::ActionShowArticleSearch); },
       VK_ESCAPE, None,
       [] {
         // Esc hides the bar and gives the focus back to the editor.
         EXPECT_FALSE(FormMain->PanelArticleSearch->Visible());
         EXPECT_TRUE(Focused(FormMain->MemoArticle));
       }},
      {0, "editor", Writable, InEditor("Root", 1), VK_ESCAPE, None,
       [] {
         // Esc in the editor with no bar open keeps the focus and the text as they were.
         EXPECT_TRUE(Focused(FormMain->MemoArticle));
         EXPECT_EQ(Memo().Text(), "one two one\nthree");
       }},
      {48, "editor with the article search bar", Writable,
       [] {
         // Forward from position 1, the first match is the "one" at 8.
         Select("Root");
         ShowBarWith(&M::ActionShowArticleSearch, "one");
         FocusEditorAt(1);
       },
       F(3), None, EditorSelection(8, 3)},
      {49, "article search edit", Writable,
       [] {
         Select("Root");
         ShowBarWith(&M::ActionShowArticleSearch, "one");
         // The focus stays in the search edit that ShowBarWith focused, so only the editor's caret
         // is moved, to 1. Enter then finds the "one" at 8.
         Memo().SetSelStart(1);
       },
       VK_RETURN, None, EditorSelection(8, 3)},
      {51, "editor with the article search bar", Writable,
       [] {
         Select("Root");
         ShowBarWith(&M::ActionShowArticleSearch, "one");
         // Backward from the end at 17, the nearest "one" starts at 8.
         FocusEditorAt(17);
       },
       F(3), Shift, EditorSelection(8, 3)},
      {0, "editor without a bar", Writable, InEditor("Root", 1), F(3), None, EditorSelection(1, 0)},
      // The replace bar.
      {43, "editor with the replace bar", Writable, ReplaceBarThenEditor(0, 0), 'R', Ctrl,
       FocusIs(&M::EditArticleReplace_FindText)},
      {44, "editor", Writable, InEditor("Beta"), 'R', Ctrl, Visible(&M::PanelArticleReplace, true)},
      {44, "tree search edit", Writable, [] { ShowBarWith(&M::ActionShowTreeSearch); }, 'R', Ctrl,
       Visible(&M::PanelArticleReplace, true)},
      {0, "editor", ReadOnly, InEditor("Beta"), 'R', Ctrl, Visible(&M::PanelArticleReplace, false)},
      {45, "replace edit", Writable, [] { ShowBarWith(&M::ActionShowArticleReplace); }, 'R', Ctrl,
       Visible(&M::PanelArticleReplace, false)},
      {46, "replace edit", Writable, [] { ShowBarWith(&M::ActionShowArticleReplace); }, VK_ESCAPE,
       None,
       [] {
         // Esc closes the replace bar and gives the focus back to the editor.
         EXPECT_FALSE(FormMain->PanelArticleReplace->Visible());
         EXPECT_TRUE(Focused(FormMain->MemoArticle));
       }},
      {53, "editor with the replace bar", Writable, ReplaceBarThenEditor(0, 3), F(3), None,
       [] {
         // The selected first "one" becomes "ONE", and the selection moves on to the next match at
         // 8.
         EXPECT_EQ(Memo().Text(), "ONE two one\nthree");
         EXPECT_EQ(Memo().SelStart(), 8);
       }},
      {54, "replace edit", Writable, InReplaceEdit(8, 3), F(3), Shift,
       [] { EXPECT_EQ(Memo().Text(), "one two ONE\nthree"); }},
      {55, "editor with the replace bar", Writable, ReplaceBarThenEditor(0, 3), VK_RIGHT, ShiftCtrl,
       [] {
         // Skip leaves the text alone and only moves the selection from the match at 0 to the one
         // at 8.
         EXPECT_EQ(Memo().Text(), "one two one\nthree");
         EXPECT_EQ(Memo().SelStart(), 8);
       }},
      {56, "replace edit", Writable, InReplaceEdit(8, 3), VK_LEFT, ShiftCtrl,
       [] {
         // Skipping back from the match at 8 selects the one at 0, with the text unchanged.
         EXPECT_EQ(Memo().Text(), "one two one\nthree");
         EXPECT_EQ(Memo().SelStart(), 0);
       }},
      {57, "replace edit", Writable, InReplaceEdit(0, 3), VK_RETURN, None,
       EditorText("ONE two one\nthree")},
      {0, "replace edit", ReadOnly, InReplaceEdit(0, 3), VK_RETURN, None,
       [] {
         // On a read-only document Enter in the replace edit replaces nothing, and the selection
         // stays at 0.
         EXPECT_EQ(Memo().Text(), "one two one\nthree");
         EXPECT_EQ(Memo().SelStart(), 0);
       }},
      // Hyperlinks and the edit keys the editor serves itself.
      {58, "editor on a node link", Writable,
       [] {
         Select("Beta");
         FocusEditorAt(0);
         // The link is typed at the start of Beta's article and names Alpha1 by its path.
         ASSERT_TRUE(TypeText("[node:" + NodeTitled("Alpha1")->GetPath() + "] "));
         // Position 3 puts the caret inside the typed link text, where Ctrl+H follows it.
         Memo().SetSelStart(3);
       },
       'H', Ctrl, SelectedIs("Alpha1")},
      {59, "editor", Writable,
       [=] {
         // Set inside Arrange because the loop clears the clipboard just before Arrange runs.
         Clipboard()->SetAsText("https://example.org");
         InEditor("Beta")();
       },
       'H', ShiftAlt, EditorText("[https://example.org]text of Beta")},
      {60, "editor", Writable,
       [=] {
         // Set here for the same reason: an earlier clipboard text would be wiped before the key
         // is pressed.
         Clipboard()->SetAsText("pasted ");
         InEditor("Beta")();
       },
       'V', Ctrl, EditorText("pasted text of Beta")},
      {61, "editor", Writable, InEditor("Beta", 0, 5), 'X', Ctrl,
       [] {
         // Cut removes the five selected characters "text " from "text of Beta" and puts them on
         // the clipboard.
         EXPECT_EQ(Memo().Text(), "of Beta");
         EXPECT_EQ(ClipboardText(), "text ");
       }},
      {62, "editor", Writable, InEditor("Beta", 0, 4), 'C', Ctrl,
       [] { EXPECT_EQ(ClipboardText(), "text"); }},
      {63, "editor", Writable, InEditor("Beta", 0, 5), VK_DELETE, None,
       [] {
         // In the editor Del deletes the selected text, while the tree's delete-node binding does
         // not run and Root's children stay as they were.
         EXPECT_EQ(Memo().Text(), "of Beta");
         EXPECT_EQ(ChildTitles("Root"), "Beta,Alpha,Gamma");
       }},
      {64, "editor", Writable, InEditor("Beta"), 'A', Ctrl, EditorSelection(0, 12)},
      // Documents and windows.
      {68, "tree", Writable,
       [=, this] {
         InTree("Beta")();
         // Captures this for Path. The file dialog the key opens is answered with a new file's
         // path.
         AnswerNextFileDialog({Path("new.znt")});
       },
       'N', Ctrl,
       [this] {
         // The new document takes the chosen path, and its file exists on disk.
         EXPECT_EQ(Database().FileName, Path("new.znt"));
         EXPECT_TRUE(Exists(Path("new.znt")));
       }},
      {69, "editor", Writable,
       [=, this] {
         // The file is made before the dialog names it, so the open finds a real document.
         MakeDocument("other.znt");
         InEditor("Beta")();
         AnswerNextFileDialog({Path("other.znt")});
       },
       'O', Ctrl, [this] { EXPECT_EQ(Database().FileName, Path("other.znt")); }},
      {70, "tree", Writable, InTree("Beta"), 'M', Ctrl,
       [] {
         // Either hiding the window or minimizing it counts as the row's effect. Restoring
         // afterwards lets Reset and the next case work with a shown window.
         EXPECT_TRUE(!MainForm().Visible() || MainForm().WindowState() == wsMinimized);
         VLumivex->RestoreFromTray();
         PumpEvents();
       }},
      {71, "editor", Writable,
       [=] {
         InEditor("Beta")();
         // Typing makes the document modified, so Ctrl+S has changes to write.
         ASSERT_TRUE(TypeText("saved "));
       },
       'S', Ctrl,
       [this] {
         EXPECT_FALSE(Modified());
         // The text was typed at the start of Beta's article, so the saved file holds "saved text
         // of Beta".
         EXPECT_NE(FileText(Path("doc.znt")).find("saved text of Beta"), std::string::npos);
       }},
      {72, "tree", ReadOnly, InTree("Beta"), 'S', Ctrl,
       [] { EXPECT_FALSE(Database().HasFileName()); }},
      {76, "tree", Writable, InTree("Beta"), 'W', ShiftCtrl,
       [] { EXPECT_NE(VLumivex->WindowList->FindByNode(NodeTitled("Beta")), nullptr); }},
      // The form's own key for the node link.
      {0, "tree", Writable, InTree("Alpha"), 'H', ShiftCtrl,
       [] { EXPECT_EQ(ClipboardText(), "[node:" + NodeTitled("Alpha")->GetPath() + "]"); }},
      {0, "editor", Writable, InEditor("Beta"), F(2), None,
       [] { EXPECT_FALSE(FormMain->VTree->IsEditing()); }},
  };
}

// Walks every case in turn, then checks that each keyed row of the table was covered by at least
// one case.
TEST_F(KeyTableTest, EveryRowRunsItsCommandWhereItAppliesAndNothingElseRuns) {
  const std::vector<TKeyCase> All = Cases();
  // Row numbers that were pressed. Cases with Row 0 add 0, which matches no table row because rows
  // are numbered from 1.
  std::set<int> Covered;
  for (const TKeyCase& Case : All) {
    // For example "row 17, editor, Shift+Ctrl+U", or with ", read-only" added for read-only cases.
    const std::string Name = "row " + std::to_string(Case.Row) + ", " + Case.Place +
                             (Case.ReadOnly ? ", read-only" : "") + ", " +
                             ShortCutToText(ShortCut(Case.Key, Case.Shift));
    SCOPED_TRACE(Name);
    Open(Case.ReadOnly);
    // Cleared so the copy, cut and link checks see only what this key put on the clipboard.
    Clipboard()->SetAsText("");
    // Cleared so the dialog checks look only at dialogs from this case.
    ClearModalRecords();
    Case.Arrange();
    // A failed ASSERT inside Arrange leaves only the lambda, so the test stops here instead of
    // pressing the key in a half-built state.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(SendKey(Case.Key, Case.Shift));
    PumpEvents();
    Case.Check();
    // Any answer still queued means an expected dialog never appeared.
    EXPECT_EQ(PendingModalAnswers(), 0);
    Covered.insert(Case.Row);
    // Reset also closes the document, so the next Open starts clean.
    Reset();
  }
  // Every row with a key was pressed where it applies.
  const std::vector<TLVKeyRow<TFormMain>>& Rows = MainFormKeyRows();
  // Rows without a key are skipped. Every keyed row whose 1-based number is missing from Covered
  // fails.
  for (size_t I = 0; I < Rows.size(); ++I)
    if (Rows[I].Key && !Covered.count(static_cast<int>(I + 1)))
      ADD_FAILURE() << "row " << I + 1 << " was never pressed";
}

} // namespace
