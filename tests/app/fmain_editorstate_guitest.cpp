// What the two editors refuse, worked with real keys, clicks and the real
// clipboard: nothing is cut out of a read-only document, and an article with
// a line too long to edit says so, offers no edit command and leaves the
// document as it was.

#include <sys/stat.h>

#include "MainWindowTestSupport.h"
#include "model/classTree.h"
#include "text/classUndoFormatBuffer.h"
#include "toolkit/ActnList.h"
#include "toolkit/Clipbrd.h"
#include "toolkit/Menus.h"
#include "toolkit/ToolBar.h"
#include "views/farticle.h"

namespace {

constexpr const char* LongLineNotice = "Line too long to edit";

// Whether Action and every menu item and tool button of Form that shows it
// are on; a control that disagrees with its action fails the test.
bool EnabledEverywhere(TForm& Form, TAction* Action) {
  const bool Enabled = Action->Enabled();
  for (TComponent* Component : Form.Components()) {
    GtkWidget* Widget = nullptr;
    if (auto* Item = dynamic_cast<TMenuItem*>(Component); Item && Item->Action() == Action)
      Widget = Item->Handle();
    if (auto* Button = dynamic_cast<TToolButton*>(Component); Button && Button->Action() == Action)
      Widget = Button->Widget();
    if (Widget && gtk_widget_get_sensitive(Widget) != Enabled) ADD_FAILURE() << Action->Name;
  }
  return Enabled;
}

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
      EXPECT_EQ(ClipboardText(), "before");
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
    EXPECT_EQ(ClipboardText(), "before");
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
  EXPECT_EQ(ClipboardText(), "text of A");
}

TEST_F(EditorStateTest, AnArticleWithALineTooLongToEditSaysSoAndChangesNothing) {
  const std::string LongLine(TMemo::MaxShownLineLength + 1, 'x');
  const std::string LongArticle = "first\n" + LongLine + "\nlast";
  const std::string File = MakeDocument(
      "long.znt", {{0, "Root", "root"}, {1, "long", LongArticle}, {1, "short", "short text"}});
  const std::string Saved = FileText(File);
  Form().OpenDocument(File);
  TNode* Long = Child(Root(), "long");
  TNode* Short = Child(Root(), "short");
  Select(Short);
  ASSERT_EQ(StatusText(), "");

  TFormMain& M = Form();
  TAction* EditCommands[] = {M.ActionEditCut,
                             M.ActionEditPaste,
                             M.ActionEditDelete,
                             M.ActionEditPasteAsHyperlink,
                             M.ActionFormatRemoveLeadingAndTrailingSpaces,
                             M.ActionFormatRemoveSpacesAndReturns,
                             M.ActionInsertHyperlinksToDataFiles,
                             M.ActionInsertHyperlinksToDirectories,
                             M.ActionInsertHyperlinksToCommands,
                             M.ActionImportTextFileIntoArticle,
                             M.ActionShowArticleReplace,
                             M.ActionArticleReplace_Next};
  for (TAction* Action : EditCommands)
    EXPECT_TRUE(EnabledEverywhere(M, Action)) << Action->Name;

  // Shown as the user selects it: the status says why it takes no edits, and
  // the commands that edit it are off.
  Form().VTree->SetFocus();
  PumpEvents();
  ASSERT_TRUE(SendKey(VK_UP));
  PumpEvents();
  ASSERT_EQ(VLumivex->MainWindow->Node, Long);
  ASSERT_TRUE(Memo().TextCut());
  EXPECT_EQ(StatusText(), LongLineNotice);
  EXPECT_EQ(UnreadableTexts(M.StatusBar->Widget()), std::vector<std::string>{});
  for (TAction* Action : EditCommands)
    EXPECT_FALSE(EnabledEverywhere(M, Action)) << Action->Name;
  for (TAction* Action :
       {M.ActionEditCopy, M.ActionEditSelectAll, M.ActionFormatToUppercase, M.ActionNewWindow})
    EXPECT_TRUE(EnabledEverywhere(M, Action)) << Action->Name;
  EXPECT_TRUE(M.ActionFileSave->Enabled());

  // The user tries anyway, with the keys of the editor.
  const std::string Shown = Memo().Text();
  Clipboard()->SetAsText("pasted");
  Focus(Form(), Memo());
  Form().RefreshShortcutDisplay();
  const std::vector<std::pair<uint16_t, TShiftState>> Keys = {
      {'A', ssCtrl},           {'U', ssShift | ssCtrl}, {'L', ssShift | ssCtrl},
      {'1', ssShift | ssCtrl}, {'2', ssShift | ssCtrl}, {'X', ssCtrl},
      {VK_DELETE, 0},          {'V', ssCtrl},           {'H', ssShift | ssAlt},
      {'Z', ssShift | ssCtrl}, {VK_DELETE, ssShift}};
  for (auto [Key, Shift] : Keys)
    ASSERT_TRUE(SendKey(Key, Shift));
  ASSERT_TRUE(TypeText("typed"));
  PumpEvents();
  EXPECT_EQ(Memo().Text(), Shown);
  EXPECT_EQ(ClipboardText(), "pasted");
  EXPECT_FALSE(Modified());
  EXPECT_FALSE(LumivexApp->UndoBuffer->HasData());
  EXPECT_EQ(StatusText(), LongLineNotice);

  // An article window on it says the same and offers no edit command either;
  // saving stays on.
  TFormArticle* Window = OpenWindow(Long);
  ASSERT_NE(Window, nullptr);
  Focus(*Window, *Window->MemoArticle);
  EXPECT_EQ(Window->StatusBar->Panels(0)->Text(), LongLineNotice);
  EXPECT_EQ(UnreadableTexts(Window->StatusBar->Widget()), std::vector<std::string>{});
  for (TAction* Action : {Window->ActionEditCut, Window->ActionEditPaste, Window->ActionEditDelete,
                          Window->ActionEditPasteAsHyperlink})
    EXPECT_FALSE(EnabledEverywhere(*Window, Action)) << Action->Name;
  for (TAction* Action :
       {Window->ActionEditCopy, Window->ActionEditSelectAll, Window->ActionFileSave})
    EXPECT_TRUE(EnabledEverywhere(*Window, Action)) << Action->Name;
  ASSERT_TRUE(SendKey('V', ssCtrl));
  ASSERT_TRUE(TypeText("typed"));
  PumpEvents();
  EXPECT_EQ(Window->MemoArticle->Text(), Shown);
  EXPECT_FALSE(Modified());
  Window->ActionCloseWindow->Execute();
  PumpEvents();

  // The title still converts with the tree focused; the status keeps the
  // notice while the article is shown and says the rest once it is left.
  Focus(Form(), Memo());
  Form().VTree->SetFocus();
  PumpEvents();
  ASSERT_TRUE(SendKey('U', ssShift | ssCtrl));
  PumpEvents();
  EXPECT_EQ(Long->Title, "LONG");
  EXPECT_TRUE(Modified());
  EXPECT_EQ(StatusText(), LongLineNotice);
  ASSERT_TRUE(SendKey(VK_DOWN));
  PumpEvents();
  ASSERT_EQ(VLumivex->MainWindow->Node, Short);
  EXPECT_EQ(StatusText(), "Changes are not saved");
  for (TAction* Action : EditCommands)
    EXPECT_TRUE(EnabledEverywhere(M, Action)) << Action->Name;

  // Saved and read again, the article is whole.
  ASSERT_TRUE(SendKey('S', ssCtrl));
  PumpEvents();
  EXPECT_FALSE(Modified());
  Form().CloseDocument();
  Form().OpenDocument(File);
  Long = Child(Root(), "LONG");
  ASSERT_NE(Long, nullptr);
  EXPECT_TRUE(Long->Article->Lines.ToVector() ==
              (std::vector<std::string>{"first", LongLine, "last"}));
  EXPECT_NE(FileText(File), Saved); // the title
}

} // namespace

namespace {

// A paste, or a command, that makes a line too long to edit: the editor shows
// the article cut and says so, as it shows one loaded so, and the document
// keeps the whole text made.
TEST_F(EditorStateTest, AnEditThatMakesALineTooLongToEditIsShownCutAndSavedWhole) {
  std::string Line; // with blanks, quick to lay out
  while (Line.size() <= 2 * TMemo::MaxShownLineLength)
    Line += "word ";
  std::string Lines; // short lines whose join is too long
  for (int I = 0; I < 5000; ++I)
    Lines += "\nword";
  std::string Joined;
  for (int I = 0; I < 5000; ++I)
    Joined += " word";
  struct TCase {
    const char* Name;
    std::string Article;
    std::function<void()> Edit; // with the caret after the article's seventh character
    std::string Edited;
  };
  const TCase Cases[] = {
      {"Ctrl+V", "first\nab",
       [&] {
         Clipboard()->SetAsText(Line);
         ASSERT_TRUE(SendKey('V', ssCtrl));
       },
       "first\na" + Line + "b"},
      {"remove spaces and returns", "first\na" + Lines,
       [&] {
         Memo().SetSelStart(8);
         Memo().SetSelLength(Memo().TextLength());
         Form().ActionFormatRemoveSpacesAndReturns->Execute();
       },
       "first\na\n" + Joined},
  };
  // An article's text as stored: every line ended by CR LF.
  const auto Stored = [](const std::string& Text) {
    std::string Result;
    for (const char C : Text + "\n")
      C == '\n' ? Result += "\r\n" : Result += C;
    return Result;
  };
  int Run = 0;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string File =
        MakeDocument("edit" + std::to_string(++Run) + ".znt",
                     {{0, "Root", "root"}, {1, "long", Case.Article}, {1, "short", "short text"}});
    Form().OpenDocument(File);
    TNode* Long = Child(Root(), "long");
    TFormArticle* Window = OpenWindow(Long);
    ASSERT_NE(Window, nullptr);
    Focus(Form(), Memo());
    Memo().SetSelStart(7);
    Case.Edit();
    PumpEvents();

    ASSERT_TRUE(Memo().TextCut());
    EXPECT_EQ(StatusText(), LongLineNotice);
    EXPECT_TRUE(Modified());
    for (TAction* Action : {Form().ActionEditCut, Form().ActionEditPaste})
      EXPECT_FALSE(EnabledEverywhere(Form(), Action)) << Action->Name;
    const std::string Shown = Memo().Text();
    ASSERT_TRUE(TypeText("typed"));
    PumpEvents();
    EXPECT_EQ(Memo().Text(), Shown);

    // Saved whole; the article window shows the text stored, cut too.
    ASSERT_TRUE(SendKey('S', ssCtrl));
    PumpEvents();
    EXPECT_FALSE(Modified());
    EXPECT_TRUE(Long->Article->GetText() == Stored(Case.Edited));
    EXPECT_TRUE(Window->MemoArticle->TextCut());
    EXPECT_EQ(Window->StatusBar->Panels(0)->Text(), LongLineNotice);
    Window->ActionCloseWindow->Execute();
    PumpEvents();
    Form().CloseDocument();
    Form().OpenDocument(File);
    EXPECT_TRUE(Child(Root(), "long")->Article->GetText() == Stored(Case.Edited));
    Form().CloseDocument();
  }
}

} // namespace
