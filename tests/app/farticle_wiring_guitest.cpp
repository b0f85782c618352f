// The main window opens its article windows as TFormArticle, and their save
// command saves the document through the main window.

#include "MainWindowTestSupport.h"

#include <functional>
#include "toolkit/ActnList.h"
#include "toolkit/ImgList.h"
#include "toolkit/ToolBar.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"
#include "views/farticle.h"

namespace {

// New Window opens the selected node in an article window, from the Window
// menu, from the article pop-up menu and by its key; an edit there and Ctrl+S
// in that window save the document.
TEST_F(MainWindowTest, NewWindowOpensTheSelectedNodeFromItsMenuItsPopupAndItsKey) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  TNode* B = Child(Root(), "B");
  ASSERT_TRUE(Form().MenuWindows->Visible());
  ASSERT_EQ(Form().MenuWindows->Items(0), Form().MenuNewWindow);
  EXPECT_EQ(Form().MenuNewWindow->Caption(), "New Window");
  struct TCase {
    const char* Way;
    std::function<void()> Run;
  } Cases[] = {
      {"Window menu", [] { Form().MenuNewWindow->Click(); }},
      {"article pop-up",
       [] {
         TMemo& Memo = *Form().MemoArticle;
         ASSERT_TRUE(
             ClickAt(Memo.InnerWidget(), gtk_widget_get_window(Memo.InnerWidget()), 10, 10, 3));
         PumpEvents();
         ChoosePopupItem(*Form().PopupArticle, "New Window");
       }},
      {"Shift+Ctrl+W", [] { ASSERT_TRUE(SendKey('W', ssShift | ssCtrl)); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    VLumivex->SelectNode(B);
    Form().VTree->SetFocus();
    PumpEvents();
    Case.Run();
    PumpEvents();
    TLumivexWindow* Window = VLumivex->WindowList->FindByNode(B);
    ASSERT_NE(Window, nullptr);
    auto* Article = dynamic_cast<TFormArticle*>(Window->Form);
    ASSERT_NE(Article, nullptr);
    EXPECT_TRUE(Article->Visible());
    EXPECT_EQ(Article->MemoArticle->Text(), "text of B");
    // The main window's Window menu lists the new window below New Window.
    TMenuItem& Windows = *Form().MenuWindows;
    ASSERT_EQ(Windows.Count(), 3);
    EXPECT_EQ(Windows.Items(1)->Caption(), "-");
    EXPECT_EQ(Windows.Items(2)->Caption(), "B");

    Article->BringToFront();
    PumpEvents();
    Article->MemoArticle->SetFocus();
    PumpEvents();
    Article->MemoArticle->SetSelStart(0);
    ASSERT_TRUE(TypeText("new "));
    ASSERT_TRUE(SendKey('S', ssCtrl));
    PumpEvents();
    EXPECT_FALSE(Modified());
    EXPECT_NE(FileText(File).find("new text of B\r\n"), std::string::npos);
    Article->MemoArticle->SetText("text of B");
    Article->ActionFileSave->Execute();
    VLumivex->CloseAllArticleWindows();
    PumpEvents();
    Form().BringToFront();
    PumpEvents();
  }
}

TEST_F(MainWindowTest, AnArticleWindowSavesTheDocumentThroughTheMainWindow) {
  const std::string File = MakeDocument("doc.znt");
  Form().OpenDocument(File);
  TNode* B = Child(Root(), "B");
  VLumivex->SelectNode(B);
  PumpEvents();
  VLumivex->OpenNodeInNewWindow();
  PumpEvents();
  TLumivexWindow* Window = VLumivex->WindowList->FindByNode(B);
  ASSERT_NE(Window, nullptr);
  auto* Article = dynamic_cast<TFormArticle*>(Window->Form);
  ASSERT_NE(Article, nullptr);
  EXPECT_EQ(Article->ToolBar1->Images(), DataModuleMain->ImageListMenu);
  EXPECT_EQ(Article->MemoArticle->Text(), "text of B");

  Article->MemoArticle->SetSelStart(0);
  Article->MemoArticle->SetSelText("new ");
  PumpEvents();
  EXPECT_TRUE(Modified());
  EXPECT_EQ(StatusText(), "Changes are not saved");
  Article->ActionFileSave->Execute();
  PumpEvents();
  EXPECT_FALSE(Modified());
  EXPECT_EQ(StatusText(), "");
  EXPECT_NE(FileText(File).find("new text of B\r\n"), std::string::npos);

  VLumivex->CloseAllArticleWindows();
  PumpEvents();
  EXPECT_EQ(VLumivex->WindowList->Count(), 0);
}

} // namespace
