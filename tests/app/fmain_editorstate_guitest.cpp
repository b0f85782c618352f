// What the two editors refuse, worked with real keys, clicks and the real
// clipboard: nothing is cut out of a read-only document.

#include <sys/stat.h>

#include "MainWindowTestSupport.h"
#include "toolkit/ActnList.h"
#include "toolkit/Clipbrd.h"
#include "toolkit/Menus.h"
#include "views/farticle.h"

namespace {

TMenuItem* PopupItemOf(TPopupMenu& Menu, TAction* Action) {
  for (int I = 0; I < Menu.Items()->Count(); ++I)
    if (Menu.Items()->Items(I)->Action() == Action) return Menu.Items()->Items(I);
  return nullptr;
}

class EditorStateTest : public MainWindowTest {
protected:
  static TMemo& Memo() { return *FormMain->MemoArticle; }

  static void Select(TNode* Node) {
    VLumivex->SelectNode(Node);
    PumpEvents();
  }

  static void Focus(TForm& Window, TMemo& Memo) {
    Window.BringToFront();
    PumpEvents();
    Memo.SetFocus();
    PumpEvents();
    ASSERT_TRUE(Memo.Focused());
  }

  // Opens Node in an article window by the main window's key.
  static TFormArticle* OpenWindow(TNode* Node) {
    Select(Node);
    Form().VTree->SetFocus();
    PumpEvents();
    EXPECT_TRUE(SendKey('W', ssShift | ssCtrl));
    PumpEvents();
    TLumivexWindow* Window = VLumivex->WindowList->FindByNode(Node);
    return Window ? dynamic_cast<TFormArticle*>(Window->Form) : nullptr;
  }

  // Selects everything in Memo with Ctrl+A, then cuts with each of GTK's cut
  // keys and with the Cut item of the memo's pop-up; Text stays, and so does
  // the clipboard.
  static void ExpectNothingCut(TForm& Window, TMemo& Memo, TPopupMenu& Popup, TAction* Cut,
                               const std::string& Text) {
    for (auto [Key, Shift] :
         std::vector<std::pair<uint16_t, TShiftState>>{{'X', ssCtrl}, {VK_DELETE, ssShift}}) {
      SCOPED_TRACE(ShortCutToText(ShortCut(Key, Shift)));
      Clipboard()->SetAsText("before");
      Focus(Window, Memo);
      ASSERT_TRUE(SendKey('A', ssCtrl));
      PumpEvents();
      ASSERT_EQ(Memo.SelLength(), Memo.TextLength());
      ASSERT_TRUE(SendKey(Key, Shift));
      PumpEvents();
      EXPECT_EQ(Clipboard()->AsText(), "before");
      EXPECT_EQ(Memo.Text(), Text);
    }
    ASSERT_TRUE(ClickAt(Memo.InnerWidget(), gtk_widget_get_window(Memo.InnerWidget()), 10, 10, 3));
    PumpEvents();
    ASSERT_TRUE(gtk_widget_get_visible(Popup.Handle()));
    TMenuItem* Item = PopupItemOf(Popup, Cut);
    ASSERT_NE(Item, nullptr);
    EXPECT_FALSE(ClickWidget(Item->Handle()));
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(Popup.Handle()));
    PumpEvents();
    EXPECT_EQ(Clipboard()->AsText(), "before");
    EXPECT_EQ(Memo.Text(), Text);
    EXPECT_FALSE(Modified());
  }
};

TEST_F(EditorStateTest, CutTakesNothingOutOfAReadOnlyDocumentInEitherEditor) {
  const std::string File = MakeDocument("readonly.znt");
  chmod(File.c_str(), 0444);
  AnswerNextModal("OK");
  Form().OpenDocument(File);
  ASSERT_TRUE(Database().ReadOnly);
  TNode* A = Child(Root(), "A");
  Select(A);
  {
    SCOPED_TRACE("main window");
    ExpectNothingCut(Form(), Memo(), *Form().PopupArticle, Form().ActionEditCut, "text of A");
  }
  TFormArticle* Window = OpenWindow(A);
  ASSERT_NE(Window, nullptr);
  {
    SCOPED_TRACE("article window");
    ExpectNothingCut(*Window, *Window->MemoArticle, *Window->PopupArticle, Window->ActionEditCut,
                     "text of A");
  }
  // Copying still works.
  Focus(*Window, *Window->MemoArticle);
  ASSERT_TRUE(SendKey('A', ssCtrl));
  ASSERT_TRUE(SendKey('C', ssCtrl));
  PumpEvents();
  EXPECT_EQ(Clipboard()->AsText(), "text of A");
}

} // namespace
