/*
 * Tests the view controller through the shared ViewsTest fixture, which supplies the nodes A, B
 * and C (C lies under B), the main memo and window menu, and the OpenWindow helper. The tests
 * cover node selection, the idle flags, window notification, the list of article windows, the
 * window menus, closing every window, and the tray. They drive the controller through its public
 * calls and flags, then pump the event loop so that queued UI work runs before the results are
 * read.
 */
#include "views/classVLumivex.h"

#include "model/Exceptions.h"
#include "toolkit/TrayIcon.h"
#include "views/ViewsTestSupport.h"

namespace {

using TVLumivexTest = ViewsTest;

// With nothing selected, the three getters report null or zero, and both CheckNodeSelected and
// OpenNodeInNewWindow throw the same message; the failed open must not add an entry to the window
// list.
TEST_F(TVLumivexTest, WithoutSelectionThereIsNoNodeAndCheckingRaises) {
  VLumivex->SelectNode(nullptr);
  EXPECT_EQ(VLumivex->GetSelectedViewNode(), nullptr);
  EXPECT_EQ(VLumivex->GetSelectedNode(), nullptr);
  EXPECT_EQ(VLumivex->GetSelectedNodeID(), 0);
  // If the call returns normally, ADD_FAILURE fails the test; the exception text is compared
  // exactly.
  try {
    VLumivex->CheckNodeSelected();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Please first select a node");
  }
  try {
    VLumivex->OpenNodeInNewWindow();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Please first select a node");
  }
  EXPECT_EQ(VLumivex->WindowList->Count(), 0);
}

TEST_F(TVLumivexTest, SelectingANodeShowsItsItemAndArticle) {
  // B starts collapsed, so the later Expanded check proves that selecting C expanded its ancestor
  // B.
  ASSERT_FALSE(B->ViewNode->Expanded());
  VLumivex->SelectNode(C);
  PumpEvents();
  EXPECT_EQ(VLumivex->GetSelectedViewNode(), C->ViewNode);
  EXPECT_EQ(VLumivex->GetSelectedNode(), C);
  EXPECT_EQ(VLumivex->GetSelectedNodeID(), C->ID);
  EXPECT_TRUE(B->ViewNode->Expanded()); // made visible
  EXPECT_EQ(Memo->Text(), "charlie");
  // Must not throw now that a node is selected.
  VLumivex->CheckNodeSelected();
}

// IsIdle is true only while TreeOperation and RebuildingView are both false; either flag alone
// makes it false.
TEST_F(TVLumivexTest, IdleOnlyWithoutTreeOperationAndRebuild) {
  EXPECT_TRUE(VLumivex->IsIdle());
  VLumivex->TreeOperation = true;
  EXPECT_FALSE(VLumivex->IsIdle());
  VLumivex->TreeOperation = false;
  VLumivex->RebuildingView = true;
  EXPECT_FALSE(VLumivex->IsIdle());
  VLumivex->RebuildingView = false;
  EXPECT_TRUE(VLumivex->IsIdle());
}

TEST_F(TVLumivexTest, NotifyAllWindowsCallsTheMainWindowAndEveryArticleWindow) {
  TTestArticleForm* First = OpenWindow(A);
  TTestArticleForm* Second = OpenWindow(B);
  ASSERT_TRUE(First && Second);
  // The counters are reset after opening the windows, so each count reflects only the single
  // NotifyAllWindows call below.
  MainStatusCalls = First->StatusCalls = Second->StatusCalls = 0;
  VLumivex->NotifyAllWindows();
  EXPECT_EQ(MainStatusCalls, 1);
  EXPECT_EQ(First->StatusCalls, 1);
  EXPECT_EQ(Second->StatusCalls, 1);
}

// Opening A a second time must return and activate the same form, with no second list entry, no
// second live form and no change to the main Window menu.
TEST_F(TVLumivexTest, ANodeShownInAWindowIsBroughtToFrontNotOpenedTwice) {
  TTestArticleForm* First = OpenWindow(A);
  ASSERT_NE(First, nullptr);
  EXPECT_TRUE(First->Visible());
  EXPECT_EQ(First->Memo->Text(), "alpha\nsecond line");
  const auto MenuBefore = MenuEntries(Main->WindowMenu);
  // The main form is put in front first, so the final Active check shows that the second open
  // activated First.
  MainForm->BringToFront();
  PumpEvents();
  TTestArticleForm* Again = OpenWindow(A);
  EXPECT_EQ(Again, First);
  EXPECT_EQ(VLumivex->WindowList->Count(), 1);
  EXPECT_EQ(TTestArticleForm::Alive, 1);
  EXPECT_EQ(MenuEntries(Main->WindowMenu), MenuBefore);
  EXPECT_TRUE(First->Active());
}

TEST_F(TVLumivexTest, ANewWindowTakesTheMainMemoFontSize) {
  // The font size is copied into the window when it opens; zooming the window later does not feed
  // back into the main memo.
  Main->SetFontSize(17);
  TTestArticleForm* Window = OpenWindow(A);
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(Window->Window->GetFontSize(), 17);
  // Zooming the article window leaves the main memo alone.
  Window->Window->ZoomIn();
  EXPECT_EQ(Main->GetFontSize(), 17);
}

// With B's article removed, the window is created and listed before showing it fails: the
// exception propagates, the window stays in the list but hidden, and the menus hold New Window, a
// separator and its entry.
TEST_F(TVLumivexTest, AWindowThatCannotShowItsNodeStaysListedButHidden) {
  VLumivex->SelectNode(B);
  PumpEvents();
  TArticle* Saved = B->Article;
  B->Article = nullptr;
  try {
    VLumivex->OpenNodeInNewWindow();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TLumivexWindow Article not assigned (1)");
  }
  ASSERT_EQ(VLumivex->WindowList->Count(), 1);
  TLumivexWindow* Window = VLumivex->WindowList->Items(0);
  EXPECT_FALSE(Window->Form->Visible());
  EXPECT_EQ(MenuEntries(Main->WindowMenu).size(), 3u); // the menus were rebuilt
  // Detaches the window from B and puts B's article back for the rest of the test.
  Window->Node = nullptr;
  B->Article = Saved;
}

// With one window, both -1 and 1 lie outside the list and leave the main form active; 0 activates
// First.
TEST_F(TVLumivexTest, ActivateWindowIgnoresIndexesOutsideTheList) {
  TTestArticleForm* First = OpenWindow(A);
  ASSERT_NE(First, nullptr);
  MainForm->BringToFront();
  PumpEvents();
  ASSERT_TRUE(MainForm->Active());
  VLumivex->ActivateWindow(-1);
  VLumivex->ActivateWindow(1);
  PumpEvents();
  EXPECT_TRUE(MainForm->Active());
  VLumivex->ActivateWindow(0);
  PumpEvents();
  EXPECT_TRUE(First->Active());
}

// Even with no windows, close-all rebuilds the main Window menu to its single entry (MenuEntries
// yields caption:tag pairs).
TEST_F(TVLumivexTest, CloseAllStoresEveryWindowAndLeavesOnlyTheMainMenu) {
  VLumivex->CloseAllArticleWindows();
  EXPECT_EQ(MenuEntries(Main->WindowMenu), (std::vector<std::string>{"New Window:1"}));

  TTestArticleForm* First = OpenWindow(A);
  TTestArticleForm* Second = OpenWindow(B);
  ASSERT_TRUE(First && Second);
  Second->Memo->SetSelStart(0);
  Second->Memo->SetSelText("edited ");
  // Closing stores Second's unsaved edit into B's article as "edited bravo\r\n", empties the list,
  // hides both forms and clears ClosingWindows.
  VLumivex->CloseAllArticleWindows();
  EXPECT_FALSE(VLumivex->ClosingWindows);
  EXPECT_EQ(VLumivex->WindowList->Count(), 0);
  EXPECT_FALSE(First->Visible() || Second->Visible());
  EXPECT_EQ(B->Article->GetText(), "edited bravo\r\n");
  EXPECT_EQ(MenuEntries(Main->WindowMenu), (std::vector<std::string>{"New Window:1"}));
  // The closed forms are freed once the command is over.
  PumpEvents();
  // The forms are still alive until the event loop runs.
  EXPECT_EQ(TTestArticleForm::Alive, 0);
}

// A's article is removed while the window holds an unsaved edit, so storing fails and close-all
// throws; ClosingWindows must still be cleared.
TEST_F(TVLumivexTest, ACloseAllThatFailsStillClearsItsFlag) {
  TTestArticleForm* Window = OpenWindow(A);
  ASSERT_NE(Window, nullptr);
  Window->Memo->SetSelText("x");
  TArticle* Saved = A->Article;
  A->Article = nullptr;
  EXPECT_THROW(VLumivex->CloseAllArticleWindows(), Exception);
  EXPECT_FALSE(VLumivex->ClosingWindows);
  A->Article = Saved;
}

// While ClosingWindows is set, the window's close does not rebuild the menus, so the main menu
// still lists A (tags 255 and 256) until UpdateWindowMenus is called with the flag cleared.
TEST_F(TVLumivexTest, MenusAreNotRebuiltWhileWindowsClose) {
  TTestArticleForm* Window = OpenWindow(A);
  ASSERT_NE(Window, nullptr);
  VLumivex->ClosingWindows = true;
  Window->Close(); // its close query asks for a rebuild of every menu
  PumpEvents();
  EXPECT_EQ(MenuEntries(Main->WindowMenu),
            (std::vector<std::string>{"New Window:1", "-:255", "A:256"}));
  VLumivex->ClosingWindows = false;
  VLumivex->UpdateWindowMenus();
  EXPECT_EQ(MenuEntries(Main->WindowMenu), (std::vector<std::string>{"New Window:1"}));
}

TEST_F(TVLumivexTest, TheTrayHidesEveryWindowAndRestoringFollowsTheOption) {
  TTestNotificationArea Area;
  TTrayIcon Icon(nullptr);
  VLumivex->TrayIcon = &Icon;
  // With ShowTrayIcon off, the icon is shown only while the windows are in the tray.
  ShowTrayIcon = false;
  TTestArticleForm* Window = OpenWindow(A);
  ASSERT_NE(Window, nullptr);
  VLumivex->MinimizeToTray();
  // Hidden once the area, another program, has embedded the icon: it answers
  // through the event loop, after the command.
  EXPECT_FALSE(Icon.Embedded());
  EXPECT_TRUE(Window->Visible());
  EXPECT_TRUE(PumpUntil([&] { return !Window->Visible(); }));
  EXPECT_TRUE(Icon.Embedded());
  EXPECT_TRUE(Icon.Visible());
  EXPECT_FALSE(MainForm->Visible());
  EXPECT_FALSE(Window->Visible());

  VLumivex->RestoreFromTray();
  PumpEvents();
  // Restoring hides the icon again, because ShowTrayIcon is false.
  EXPECT_FALSE(Icon.Visible());
  EXPECT_TRUE(MainForm->Visible());
  EXPECT_TRUE(Window->Visible());

  ShowTrayIcon = true;
  VLumivex->UpdateTrayIcon();
  EXPECT_TRUE(Icon.Visible());
  // Icon is a local object, so the controller's pointer to it is cleared before the test ends.
  VLumivex->TrayIcon = nullptr;
}

// The user may bring the windows back before the icon shows (a task bar):
// they are not hidden after that.
TEST_F(TVLumivexTest, WindowsBroughtBackBeforeTheIconShowsStayShown) {
  TTestNotificationArea Area;
  TTrayIcon Icon(nullptr);
  VLumivex->TrayIcon = &Icon;
  TTestArticleForm* Window = OpenWindow(A);
  ASSERT_NE(Window, nullptr);
  VLumivex->MinimizeToTray();
  ASSERT_FALSE(Icon.Embedded());
  // The restore happens before the icon is embedded; once the embedding arrives, the windows must
  // not be hidden.
  Application->Restore();
  EXPECT_TRUE(PumpUntil([&] { return Icon.Embedded(); }));
  PumpEvents();
  EXPECT_TRUE(MainForm->Visible());
  EXPECT_TRUE(Window->Visible());
  VLumivex->TrayIcon = nullptr;
}

// Hidden windows could only come back through the tray icon.
TEST_F(TVLumivexTest, WithoutANotificationAreaMinimizingToTheTrayOnlyMinimizes) {
  // No TTestNotificationArea exists here, so the icon is never embedded and the windows are only
  // minimized.
  TTrayIcon Icon(nullptr);
  VLumivex->TrayIcon = &Icon;
  TTestArticleForm* Window = OpenWindow(A);
  ASSERT_NE(Window, nullptr);
  VLumivex->MinimizeToTray();
  PumpEvents();
  EXPECT_TRUE(MainForm->Visible());
  EXPECT_TRUE(Window->Visible());
  EXPECT_EQ(MainForm->WindowState(), wsMinimized);
  EXPECT_EQ(Window->WindowState(), wsMinimized);
  Application->Restore();
  VLumivex->TrayIcon = nullptr;
}

} // namespace
