/*
 * Tests the article window form, both as built by its own constructor and as opened by the view
 * controller for a node. The fixture installs article windows with a save callback that counts its
 * calls, clears the controller's Modified flag and notifies every window. A status hook on the
 * main window records the Modified value each time it is told about a change. Most tests open
 * windows through Open, activate them with Activate, and then check the status panels, the menus,
 * the shortcut manager's key bindings, and the text stored back into the node's article.
 */
#include "views/farticle.h"

#include "model/Exceptions.h"
#include "toolkit/ActnList.h"
#include "toolkit/Clipbrd.h"
#include "toolkit/ImgList.h"
#include "toolkit/Menus.h"
#include "toolkit/StatusBar.h"
#include "support/TestSupport.h"
#include "toolkit/ToolBar.h"
#include "views/ActionPictures.h"
#include "views/ViewsTestSupport.h"

namespace {

// The view controller opens TFormArticle windows; the save command does what
// the main window's save does to the modified flag.
class FormArticleTest : public ViewsTest {
protected:
  // The image list is filled before it is passed to InstallArticleWindows, so every form built
  // later can take its pictures from it.
  void SetUp() override {
    ViewsTest::SetUp();
    Application->SetMainForm(MainForm);
    Images = new TImageList(MainForm);
    // Blank pictures fill the indices below apCount, so every picture index an action refers to
    // exists in the list.
    AddBlankPictures(*Images, apCount);
    // Mimics the main window's save: count the call, clear Modified, then refresh every window's
    // status.
    InstallArticleWindows(Images, [this] {
      ++Saves;
      VLumivex->Modified = false;
      VLumivex->NotifyAllWindows();
    });
    // Captures Modified at each status call, so the tests can check what the main window was last
    // told.
    Main->OnStatusChange = [this] {
      ++MainStatusCalls;
      MainModifiedShown = VLumivex->Modified;
    };
  }

  void TearDown() override {
    // Undoes the SetMainForm from SetUp before the base fixture's teardown runs.
    Application->SetMainForm(nullptr);
    ViewsTest::TearDown();
  }

  // Selects the node, opens it and pumps the event loop, then looks up the window by node; returns
  // null when no window was listed, which the tests check with ASSERT before going on.
  TFormArticle* Open(TNode* Node) {
    VLumivex->SelectNode(Node);
    VLumivex->OpenNodeInNewWindow();
    PumpEvents();
    TLumivexWindow* Window = VLumivex->WindowList->FindByNode(Node);
    // The cast relies on the windows installed in SetUp being TFormArticle forms.
    return Window ? static_cast<TFormArticle*>(Window->Form) : nullptr;
  }

  // Brings the form to the front, pumps, then focuses the editor and pumps again, so that typed
  // keys and the editor's key bindings go to this window.
  static void Activate(TFormArticle* Form) {
    Form->BringToFront();
    PumpEvents();
    Form->MemoArticle->SetFocus();
    PumpEvents();
  }

  // In these tests, panel 0 shows the unsaved-changes notice and panel 1 shows the node's path.
  static std::string Panel(TFormArticle* Form, int Index) {
    return Form->StatusBar->Panels(Index)->Text();
  }

  static std::vector<std::string> Captions(TMenuItem* Menu) {
    std::vector<std::string> Result;
    for (int I = 0; I < Menu->Count(); ++I)
      Result.push_back(Menu->Items(I)->Caption());
    return Result;
  }

  // Created with MainForm as its owner in SetUp.
  TImageList* Images = nullptr;
  // Number of times the installed save callback ran.
  int Saves = 0;
  // Modified as seen by the main window's last status change.
  bool MainModifiedShown = false;
};

TEST_F(FormArticleTest, AFreshFormHasItsDesignedComponents) {
  // Built directly rather than through the controller, so no node is shown; the test deletes it
  // itself.
  auto* Form = new TFormArticle(Application, Images, {});
  EXPECT_EQ(Form->Caption(), "Article");
  EXPECT_EQ(Form->Width(), 618);
  EXPECT_EQ(Form->Height(), 414);
  EXPECT_TRUE(Form->KeyPreview);
  EXPECT_EQ(Form->Menu(), Form->MenuMain);
  // A font height of -13 gives the character height in pixels rather than the cell height.
  EXPECT_EQ(Form->MemoArticle->Font().Height(), -13);
  EXPECT_EQ(Form->MemoArticle->PopupMenu, Form->PopupArticle);
  ASSERT_EQ(Form->StatusBar->PanelCount(), 2);
  EXPECT_EQ(Form->StatusBar->Panels(0)->Width(), 180);
  EXPECT_EQ(Form->StatusBar->Panels(1)->Width(), 50);
  EXPECT_EQ(Form->ToolBar1->Images(), Images);
  EXPECT_EQ(Form->ToolBar1->ControlCount(), 10);
  EXPECT_EQ(Form->ActionList->ActionCount(), 12);
  EXPECT_EQ(Form->ActionList->Images, Images);
  EXPECT_TRUE(Form->ActionToggleWordwrap->Checked());
  EXPECT_EQ(Form->ActionEditPasteAsHyperlink->Caption(), "Paste as Hyperlink");
  EXPECT_EQ(Form->ActionToggleWordwrap->Hint(), "Toggle Wordwrap");
  EXPECT_EQ(Form->ActionZoomIn->ImageIndex(), apZoomIn);
  EXPECT_EQ(Form->ActionEditSelectAll->ImageIndex(), -1);

  TMenuItem* Root = Form->MenuMain->Items();
  EXPECT_EQ(Captions(Root), (std::vector<std::string>{"File", "Edit", "View", "Window"}));
  EXPECT_EQ(Captions(Root->Items(0)), (std::vector<std::string>{"Minimize to tray", "Save"}));
  // A null entry marks a separator, which is checked through IsLine.
  const std::vector<TAction*> EditItems = {Form->ActionEditCut,
                                           Form->ActionEditCopy,
                                           Form->ActionEditDelete,
                                           nullptr,
                                           Form->ActionEditPaste,
                                           Form->ActionEditPasteAsHyperlink,
                                           nullptr,
                                           Form->ActionEditSelectAll};
  ASSERT_EQ(Root->Items(1)->Count(), 8);
  for (int I = 0; I < 8; ++I) {
    EXPECT_EQ(Root->Items(1)->Items(I)->Action(), EditItems[I]) << I;
    EXPECT_EQ(Root->Items(1)->Items(I)->IsLine(), !EditItems[I]) << I;
  }
  EXPECT_EQ(Root->Items(3), Form->MenuWindows);
  // The tag lets the Window menu recognise its Close Window item.
  EXPECT_EQ(Form->MenuCloseWindow->Tag, TLumivexWindow::TagCloseWindow);
  EXPECT_EQ(Form->MenuCloseWindow->Action(), Form->ActionCloseWindow);
  EXPECT_EQ(Captions(Form->PopupArticle->Items()).size(), 10u);
  EXPECT_EQ(Form->PopupArticle->Items()->Items(9)->Action(), Form->ActionCloseWindow);

  // Registration writes the keys at once.
  ASSERT_EQ(Form->ShortcutManager->Actions->Count(), 12);
  EXPECT_EQ(Form->ActionMinimizeToTray->ShortCut(), ShortCut('M', ssCtrl));
  EXPECT_EQ(Form->ActionFileSave->ShortCut(), ShortCut('S', ssCtrl));
  // Registration pads the caption to a fixed width before the key text (5 + 41 + 6 = 52
  // characters), while the hint appends the key in parentheses after two spaces.
  EXPECT_EQ(Form->ActionEditPaste->Caption(), "Paste" + std::string(41, ' ') + "Ctrl+V");
  EXPECT_EQ(Form->ActionEditPaste->Hint(), "Paste  (Ctrl+V)");
  delete Form;
}

// The tool bar as designed, left to right (null: a separator), each button
// bound to its action and showing its hint; the editor's actions with their
// names, categories and pictures.
TEST_F(FormArticleTest, TheToolBarAndTheEditorActionsAreAsDesigned) {
  // Ten tool bar controls, with separators at positions 1 and 6; each must be a TToolButton.
  auto* Form = new TFormArticle(Application, Images, {});
  const std::vector<TAction*> Buttons = {Form->ActionFileSave,
                                         nullptr,
                                         Form->ActionEditCut,
                                         Form->ActionEditCopy,
                                         Form->ActionEditPaste,
                                         Form->ActionEditDelete,
                                         nullptr,
                                         Form->ActionToggleWordwrap,
                                         Form->ActionZoomOut,
                                         Form->ActionZoomIn};
  ASSERT_EQ(Form->ToolBar1->ControlCount(), static_cast<int>(Buttons.size()));
  for (size_t I = 0; I < Buttons.size(); ++I) {
    auto* Button = dynamic_cast<TToolButton*>(Form->ToolBar1->Controls()[I]);
    ASSERT_NE(Button, nullptr) << I;
    EXPECT_EQ(Button->Action(), Buttons[I]) << I;
    EXPECT_EQ(Button->Style(), Buttons[I] ? tbsButton : tbsSeparator) << I;
    EXPECT_TRUE(Button->ShowHint()) << I;
  }

  // The captions and hints carry the keys once the bindings are registered
  // (tested with the key tables).
  struct TRow {
    TAction* Action;
    const char* Name;
    const char* Category;
    int Picture;
  } Rows[] = {
      {Form->ActionEditCut, "ActionEditCut", "Edit", apCut},
      {Form->ActionEditCopy, "ActionEditCopy", "Edit", apCopy},
      {Form->ActionEditDelete, "ActionEditDelete", "Edit", apDelete},
      {Form->ActionEditSelectAll, "ActionEditSelectAll", "Edit", apNone},
      {Form->ActionEditPaste, "ActionEditPaste", "Edit", apPaste},
      {Form->ActionEditPasteAsHyperlink, "ActionEditPasteAsHyperlink", "Edit", apNone},
      {Form->ActionToggleWordwrap, "ActionToggleWordwrap", "View", apWrapText},
      {Form->ActionZoomIn, "ActionZoomIn", "View", apZoomIn},
      {Form->ActionZoomOut, "ActionZoomOut", "View", apZoomOut},
  };
  for (const TRow& Row : Rows) {
    // Names the row in any failure message inside the loop.
    SCOPED_TRACE(Row.Name);
    ASSERT_NE(Row.Action, nullptr);
    EXPECT_EQ(Form->ActionList->FindAction(Row.Name), Row.Action);
    EXPECT_EQ(Row.Action->Category, Row.Category);
    EXPECT_EQ(Row.Action->ImageIndex(), Row.Picture);
  }
  // The caption differs from the hint "Toggle Wordwrap" checked in the previous test.
  EXPECT_EQ(Form->ActionToggleWordwrap->Caption(), "Wrap text");
  delete Form;
}

TEST_F(FormArticleTest, OpeningShowsTitlePathTextAndTheMainMemoFontSize) {
  // The size is set before opening, since the window copies it when it opens.
  Main->SetFontSize(15);
  TFormArticle* Form = Open(C);
  ASSERT_NE(Form, nullptr);
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(Form->Caption(), "C");
  EXPECT_EQ(Panel(Form, 1), C->GetPath());
  EXPECT_EQ(Panel(Form, 0), "");
  EXPECT_EQ(Form->MemoArticle->Text(), "charlie");
  EXPECT_EQ(Form->Window->GetFontSize(), 15);
  EXPECT_FALSE(Form->Window->Modified);
  EXPECT_FALSE(VLumivex->Modified);
  // Zoom stays in this window and stops at 84 and 6.
  for (int I = 0; I < 80; ++I)
    Form->ActionZoomIn->Execute();
  EXPECT_EQ(Form->Window->GetFontSize(), 84);
  for (int I = 0; I < 90; ++I)
    Form->ActionZoomOut->Execute();
  EXPECT_EQ(Form->Window->GetFontSize(), 6);
  EXPECT_EQ(Main->GetFontSize(), 15);
  // A node that is absent changes nothing.
  Form->ShowNode(nullptr);
  EXPECT_EQ(Form->Caption(), "C");
  EXPECT_EQ(Form->Window->Node, C);
}

// At the designed size and in the theme's font, each text of the window (its
// menu bar and status bar, "Changes are not saved" included) can be read in full.
TEST_F(FormArticleTest, EveryTextCanBeReadInFull) {
  TFormArticle* Form = Open(C);
  ASSERT_NE(Form, nullptr);
  Activate(Form);
  // Typing makes panel 0 show its longest text, so that text is measured as well.
  TypeText("x");
  EXPECT_EQ(Panel(Form, 0), "Changes are not saved");
  // UnreadableTexts lists every text that is clipped at this size; none may be.
  EXPECT_EQ(UnreadableTexts(Form->Widget()), std::vector<std::string>{});
}

// An edit in one window marks the status bars of every open window and the main window; Ctrl+S
// runs the save callback once, after the text has been stored into the article.
TEST_F(FormArticleTest, TypingMarksEveryStatusBarAndSavingClearsThem) {
  TFormArticle* First = Open(A);
  TFormArticle* Second = Open(B);
  ASSERT_TRUE(First && Second);
  Activate(First);
  First->MemoArticle->SetSelStart(0);
  ASSERT_TRUE(TypeText("new "));
  PumpEvents();
  EXPECT_TRUE(First->Window->Modified);
  EXPECT_TRUE(VLumivex->Modified);
  EXPECT_EQ(Panel(First, 0), "Changes are not saved");
  EXPECT_EQ(Panel(Second, 0), "Changes are not saved");
  EXPECT_TRUE(MainModifiedShown);

  ASSERT_TRUE(SendKey('S', ssCtrl));
  PumpEvents();
  EXPECT_EQ(Saves, 1);
  // The article keeps each line followed by CR LF, while the memo shows bare line breaks.
  EXPECT_EQ(A->Article->GetText(), "new alpha\r\nsecond line\r\n"); // stored before saving
  EXPECT_FALSE(First->Window->Modified);
  EXPECT_EQ(Panel(First, 0), "");
  EXPECT_EQ(Panel(Second, 0), "");
  EXPECT_FALSE(MainModifiedShown);
}

TEST_F(FormArticleTest, LeavingTheWindowStoresItsTextIntoTheMainMemo) {
  // The main memo shows A too; its caret is placed at 3 before the article window takes the focus.
  TFormArticle* Form = Open(A); // the main memo shows A as well
  ASSERT_NE(Form, nullptr);
  Memo->SetSelStart(3);
  Activate(Form);
  Form->MemoArticle->SetSelStart(0);
  ASSERT_TRUE(TypeText("x"));
  PumpEvents();
  MainForm->BringToFront();
  PumpEvents();
  ASSERT_TRUE(MainForm->Active());
  EXPECT_FALSE(Form->Window->Modified);
  // Deactivating the window stores its edit into A's article and clears its Modified flag, and the
  // main memo shows the new text while keeping its caret at 3.
  EXPECT_EQ(A->Article->GetText(), "xalpha\r\nsecond line\r\n");
  EXPECT_EQ(Memo->Text(), "xalpha\nsecond line");
  EXPECT_EQ(Memo->SelStart(), 3);
}

TEST_F(FormArticleTest, ClosingStoresAndLeavesTheListAndEveryWindowMenu) {
  TFormArticle* First = Open(A);
  TFormArticle* Second = Open(B);
  ASSERT_TRUE(First && Second);
  // A window's Window menu lists Close Window, Main, a separator and the other article windows,
  // but not itself.
  EXPECT_EQ(Captions(Second->MenuWindows),
            (std::vector<std::string>{"Close Window", "Main", "-", "A"}));
  // Both the form's flag and the window's flag are set, so the close sees an unsaved change to
  // store.
  First->SetArticleModified(true);
  First->MemoArticle->SetText("changed");
  First->Window->Modified = true;
  First->ActionCloseWindow->Execute();
  PumpEvents();
  EXPECT_EQ(A->Article->GetText(), "changed\r\n");
  ASSERT_EQ(VLumivex->WindowList->Count(), 1);
  EXPECT_EQ(VLumivex->WindowList->Items(0), Second->Window.get());
  EXPECT_EQ(Captions(Second->MenuWindows), (std::vector<std::string>{"Close Window", "Main"}));
  // The remaining window's menu loses the separator along with A, and the main menu lists only B.
  EXPECT_EQ(Captions(Main->WindowMenu), (std::vector<std::string>{"New Window", "-", "B"}));

  // The close key of the window closes it as well.
  Activate(Second);
  // Shift+Ctrl+W closes the active window in the same way as the action.
  ASSERT_TRUE(SendKey('W', ssShift | ssCtrl));
  PumpEvents();
  EXPECT_EQ(VLumivex->WindowList->Count(), 0);
  EXPECT_EQ(Captions(Main->WindowMenu), (std::vector<std::string>{"New Window"}));
}

TEST_F(FormArticleTest, TheWindowMenuActivatesTheMainFormAndTheOtherWindows) {
  TFormArticle* First = Open(A);
  TFormArticle* Second = Open(B);
  ASSERT_TRUE(First && Second);
  Activate(First);
  // Items 1, 2 and 3 are Main, the separator and B.
  First->MenuWindows->Items(1)->Click(); // "Main"
  PumpEvents();
  EXPECT_TRUE(MainForm->Active());
  First->MenuWindows->Items(3)->Click(); // "B"
  PumpEvents();
  EXPECT_TRUE(Second->Active());
  First->MenuWindows->Items(2)->Click(); // the separator does nothing
  // Clicking the menu itself or its Close Window item through MenuWindowsClick neither changes the
  // active window nor closes any window.
  First->MenuWindowsClick(First->MenuWindows);
  First->MenuWindowsClick(First->MenuCloseWindow);
  PumpEvents();
  EXPECT_TRUE(Second->Active());
  EXPECT_EQ(VLumivex->WindowList->Count(), 2);
}

TEST_F(FormArticleTest, ItsKeysWorkOnlyWhileItIsTheActiveWindow) {
  TFormArticle* Form = Open(A);
  ASSERT_NE(Form, nullptr);
  Activate(Form);
  // FocusContext 1 is the editor context set by Activate's focus on the memo.
  EXPECT_EQ(Form->ShortcutManager->FocusContext, 1);
  EXPECT_EQ(Form->ActionToggleWordwrap->ShortCut(), ShortCut('W', ssCtrl));
  EXPECT_EQ(Form->ActionZoomIn->ShortCut(), ShortCut(VK_ADD, ssCtrl));

  // Ctrl+W toggles wrapping only in this editor; the main memo keeps its own setting.
  ASSERT_TRUE(SendKey('W', ssCtrl));
  PumpEvents();
  EXPECT_FALSE(Form->ActionToggleWordwrap->Checked());
  EXPECT_FALSE(Form->MemoArticle->WordWrap());
  EXPECT_TRUE(Memo->WordWrap());
  const int Size = Form->Window->GetFontSize();
  ASSERT_TRUE(SendKey(VK_ADD, ssCtrl));
  PumpEvents();
  EXPECT_EQ(Form->Window->GetFontSize(), Size + 1);
  // One zoom step in and two out give Size - 1.
  ASSERT_TRUE(SendKey(VK_SUBTRACT, ssCtrl));
  ASSERT_TRUE(SendKey(VK_SUBTRACT, ssCtrl));
  PumpEvents();
  EXPECT_EQ(Form->Window->GetFontSize(), Size - 1);

  // The main window active: the article window's actions lose their keys,
  // except minimizing to the tray.
  MainForm->BringToFront();
  PumpEvents();
  // Once the window is inactive, its actions lose their keys and their captions drop the key text;
  // minimize to tray alone keeps Ctrl+M.
  EXPECT_FALSE(Form->ShortcutManager->FormActive);
  EXPECT_EQ(Form->ActionToggleWordwrap->ShortCut(), 0);
  EXPECT_EQ(Form->ActionFileSave->ShortCut(), 0);
  EXPECT_EQ(Form->ActionEditPaste->Caption(), "Paste");
  EXPECT_EQ(Form->ActionMinimizeToTray->ShortCut(), ShortCut('M', ssCtrl));
}

TEST_F(FormArticleTest, OnAReadOnlyDocumentOnlyCopyAndSelectAllWork) {
  TFormArticle* Form = Open(A);
  ASSERT_NE(Form, nullptr);
  // UpdateReadOnlyState applies the database's flag to the open windows before this window is
  // activated.
  Database->ReadOnly = true;
  VLumivex->WindowList->UpdateReadOnlyState(); // the main window's read-only refresh
  Activate(Form);
  EXPECT_TRUE(Form->MemoArticle->ReadOnly());
  EXPECT_FALSE(Form->ActionFileSave->Enabled());
  EXPECT_FALSE(Form->ActionEditPaste->Enabled());
  EXPECT_TRUE(Form->ActionEditCopy->Enabled());
  EXPECT_EQ(Form->ActionFileSave->ShortCut(), 0);

  Clipboard()->SetAsText("pasted");
  Form->MemoArticle->SetSelStart(0);
  // Paste, cut, delete, paste as hyperlink and save, both by key and by direct Execute, must leave
  // the text unchanged, run no save and set no Modified flag.
  for (auto [Key, Shift] : std::vector<std::pair<uint16_t, TShiftState>>{
           {'V', ssCtrl}, {'X', ssCtrl}, {VK_DELETE, 0}, {'H', ssShift | ssAlt}, {'S', ssCtrl}})
    ASSERT_TRUE(SendKey(Key, Shift));
  Form->ActionEditPaste->Execute();
  Form->ActionFileSave->Execute();
  PumpEvents();
  EXPECT_EQ(Form->MemoArticle->Text(), "alpha\nsecond line");
  EXPECT_EQ(Saves, 0);
  EXPECT_FALSE(VLumivex->Modified);

  // Select all and copy still work, and the copied text uses bare line breaks.
  ASSERT_TRUE(SendKey('A', ssCtrl));
  PumpEvents();
  EXPECT_EQ(Form->MemoArticle->SelLength(), Form->MemoArticle->TextLength());
  ASSERT_TRUE(SendKey('C', ssCtrl));
  PumpEvents();
  EXPECT_EQ(ClipboardText(), "alpha\nsecond line");

  // Writable again on the next activation.
  Database->ReadOnly = false;
  // Leaving the window and coming back shows that activation reads the read-only state again.
  MainForm->BringToFront();
  PumpEvents();
  Activate(Form);
  EXPECT_FALSE(Form->MemoArticle->ReadOnly());
  EXPECT_TRUE(Form->ActionFileSave->Enabled());
  EXPECT_EQ(Form->ActionFileSave->ShortCut(), ShortCut('S', ssCtrl));
}

// The window's manager with its own table: everything shown while the window
// is active, nothing otherwise; minimize to tray only by the full refresh.
TEST_F(FormArticleTest, ItsManagerShowsEverythingWhileActiveAndNothingOtherwise) {
  TFormArticle* Form = Open(B);
  ASSERT_NE(Form, nullptr);
  TLVActionManagerChildForm& Manager = *Form->ShortcutManager;
  // The manager is driven by hand here: active form, editor context, then a full refresh that
  // shows every key of its 12 actions.
  Manager.FormActive = true;
  Manager.FocusContext = fcEditor;
  Manager.RefreshAllShortcuts();
  EXPECT_EQ(Manager.Actions->Count(), 12);
  EXPECT_TRUE(Manager.Shown);
  EXPECT_FALSE(Manager.ForceAll);
  EXPECT_EQ(ShortCutToText(Form->ActionFileSave->ShortCut()), "Ctrl+S");
  EXPECT_EQ(ShortCutToText(Form->ActionCloseWindow->ShortCut()), "Shift+Ctrl+W");
  EXPECT_EQ(ShortCutToText(Form->ActionEditPasteAsHyperlink->ShortCut()), "Shift+Alt+H");
  // The zoom-out key is Ctrl combined with the numeric keypad minus key.
  EXPECT_EQ(Form->ActionZoomOut->ShortCut(), scCtrl | VK_SUBTRACT);
  EXPECT_EQ(Form->ActionEditCut->Hint(), "Cut  (Ctrl+X)");
  // ShowHideKBShortcuts returns false when nothing changes; it returns true only when the active
  // state hides or shows the keys, as the next two calls show.
  EXPECT_FALSE(Manager.ShowHideKBShortcuts());

  Manager.FormActive = false;
  EXPECT_TRUE(Manager.ShowHideKBShortcuts());
  EXPECT_EQ(Form->ActionFileSave->ShortCut(), 0);
  EXPECT_EQ(Form->ActionZoomOut->ShortCut(), 0);
  EXPECT_EQ(Form->ActionEditCut->Caption(), "Cut");
  EXPECT_EQ(Form->ActionEditCut->Hint(), "Cut");
  EXPECT_EQ(ShortCutToText(Form->ActionMinimizeToTray->ShortCut()), "Ctrl+M");
  EXPECT_FALSE(Manager.ShowHideKBShortcuts());

  Manager.FormActive = true;
  // With shortcuts disabled, a full refresh leaves the keys off and the captions bare, while the
  // hints still carry their keys.
  Manager.DisableShortcuts();
  Manager.RefreshAllShortcuts();
  EXPECT_EQ(Form->ActionFileSave->ShortCut(), 0);
  EXPECT_EQ(Form->ActionEditPaste->Caption(), "Paste");
  EXPECT_EQ(Form->ActionEditCopy->Hint(), "Copy  (Ctrl+C)");
  // Re-enabled before the form is deleted.
  Manager.EnableShortcuts();
  delete Form;
}

// Its pop-up menu, opened with a right click in the editor, shows the keys of
// its items: the window stays the active one while the menu holds the keyboard.
TEST_F(FormArticleTest, ItsOpenPopupMenuShowsTheKeys) {
  TFormArticle* Form = Open(B);
  ASSERT_NE(Form, nullptr);
  Activate(Form);
  ASSERT_EQ(ShortCutToText(Form->ActionFileSave->ShortCut()), "Ctrl+S");
  TMemo& Memo = *Form->MemoArticle;
  // Button 3 at (10, 10) inside the memo's inner widget opens the pop-up menu.
  ASSERT_TRUE(ClickAt(Memo.InnerWidget(), gtk_widget_get_window(Memo.InnerWidget()), 10, 10, 3));
  PumpEvents();
  ASSERT_TRUE(gtk_widget_get_visible(Form->PopupArticle->Handle()));
  // The open pop-up must not take activation from the form, so its items keep showing their keys.
  EXPECT_TRUE(Form->Active());
  EXPECT_EQ(Application->ActiveForm(), Form);
  EXPECT_EQ(ShortCutToText(Form->ActionCloseWindow->ShortCut()), "Shift+Ctrl+W");
  EXPECT_EQ(ShortCutToText(Form->ActionEditPasteAsHyperlink->ShortCut()), "Shift+Alt+H");
  EXPECT_EQ(Form->ActionEditCut->Hint(), "Cut  (Ctrl+X)");
  TMenuItem* Cut = Form->PopupArticle->Items()->Items(0);
  ASSERT_EQ(Cut->Action(), Form->ActionEditCut);
  EXPECT_EQ(Cut->Caption(), Form->ActionEditCut->Caption());
  EXPECT_NE(Cut->Caption().find("Ctrl+X"), std::string::npos);
  // The pop-up is closed and the event loop pumped before the form is deleted.
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(Form->PopupArticle->Handle()));
  PumpEvents();
  delete Form;
}

// Leaving the window takes its keys off its menus, and its menu bar stays in
// place, window and all, for the click that brings the user back to it.
TEST_F(FormArticleTest, LeavingTheWindowLeavesItsMenuBarInPlace) {
  TFormArticle* Form = Open(B);
  ASSERT_NE(Form, nullptr);
  Activate(Form);
  ASSERT_EQ(ShortCutToText(Form->ActionFileSave->ShortCut()), "Ctrl+S");
  GtkWidget* Bar = Form->MenuMain->Handle();
  // Counts unrealize signals on the menu bar while the window loses activation.
  int Unrealized = 0;
  const gulong Watch = g_signal_connect(
      Bar, "unrealize",
      G_CALLBACK(+[](GtkWidget*, gpointer Count) { ++*static_cast<int*>(Count); }), &Unrealized);
  MainForm->BringToFront();
  // Waits at most 20 rounds for the form to stop being active.
  ASSERT_TRUE(PumpUntil([&] { return !Form->Active(); }, 20));
  EXPECT_EQ(Form->ActionFileSave->ShortCut(), 0);
  EXPECT_EQ(Unrealized, 0);
  EXPECT_EQ(gtk_widget_get_toplevel(Bar), Form->Widget());
  // Disconnected before the form is deleted, so the deletion adds nothing to the count.
  g_signal_handler_disconnect(Bar, Watch);
  delete Form;
}

TEST_F(FormArticleTest, ABindingErrorLeavesTheWindowOpen) {
  TFormArticle* Form = Open(B);
  ASSERT_NE(Form, nullptr);
  Form->MemoArticle->SetText("edit");
  Form->Window->Modified = true;
  TArticle* Saved = B->Article;
  // With B's article removed, storing the edit fails: SaveDocument throws before the save callback
  // runs, and Close throws and leaves the window listed.
  B->Article = nullptr;
  EXPECT_THROW(Form->SaveDocument(), Exception);
  EXPECT_EQ(Saves, 0);
  EXPECT_THROW(Form->Close(), Exception);
  PumpEvents();
  EXPECT_EQ(VLumivex->WindowList->Count(), 1);
  B->Article = Saved;
}

TEST_F(FormArticleTest, ClosingTheWindowsOfASubtreeLeavesTheOthers) {
  TFormArticle* WindowA = Open(A);
  TFormArticle* WindowB = Open(B);
  TFormArticle* WindowC = Open(C);
  ASSERT_TRUE(WindowA && WindowB && WindowC);
  WindowC->MemoArticle->SetText("kept");
  WindowC->Window->Modified = true;
  // Closes the windows of B and of C, which lies under B, storing C's unsaved text; A's window
  // stays, and both menus drop the closed entries.
  VLumivex->CloseArticleWindowsInSubtree(B);
  PumpEvents();
  EXPECT_EQ(C->Article->GetText(), "kept\r\n");
  ASSERT_EQ(VLumivex->WindowList->Count(), 1);
  EXPECT_EQ(VLumivex->WindowList->Items(0), WindowA->Window.get());
  EXPECT_EQ(Captions(WindowA->MenuWindows), (std::vector<std::string>{"Close Window", "Main"}));
  EXPECT_EQ(Captions(Main->WindowMenu), (std::vector<std::string>{"New Window", "-", "A"}));
  // C's subtree has no open window left, and a null node closes nothing; A's window stays listed.
  VLumivex->CloseArticleWindowsInSubtree(C); // none left there
  VLumivex->CloseArticleWindowsInSubtree(nullptr);
  EXPECT_EQ(VLumivex->WindowList->Count(), 1);
}

} // namespace
