// The main window opens its article windows as TFormArticle, and their save
// command saves the document through the main window.

#include "MainWindowTestSupport.h"
#include "toolkit/ActnList.h"
#include "toolkit/ImgList.h"
#include "toolkit/ToolBar.h"
#include "views/farticle.h"

namespace {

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
