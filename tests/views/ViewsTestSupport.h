#pragma once
// A small stand-in of the program's windows for the view tests: a main form
// with tree view, article memo and Window menu wired to the view controller
// as the main window wires them, and plain article forms (a memo with its own
// binding and Window menu) that behave as the article windows do when they
// open, store, close and leave the window list.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/classLVTextEncodingIDs.h"
#include "model/classTree.h"
#include "model/classZNTDatabase.h"
#include "text/classarticlehyperlinkoperator.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"
#include "support/TestSupport.h"
#include "toolkit/TreeView.h"
#include "views/classLumivexWindow.h"
#include "views/classVLumivex.h"

// Marks the binding modified on the user's edits, as the forms' memo change
// handlers do.
inline void WireMemoChange(TMemo* Memo, TLumivexWindow* Window) {
  Memo->OnChange = [Memo, Window](TObject*) {
    if (!Window->Updating && !Memo->ReadOnly()) Window->Modified = true;
  };
}

// A Window menu in a main menu of Form, holding one fixed item.
inline TMenuItem* AddWindowMenu(TForm* Form, const std::string& FixedCaption, intptr_t FixedTag,
                                TNotifyEvent OnClick) {
  auto* Menu = new TMainMenu(Form);
  auto* Windows = new TMenuItem(Form);
  Windows->SetCaption("Window");
  Windows->OnClick = std::move(OnClick);
  Menu->Items()->Add(Windows);
  auto* Fixed = new TMenuItem(Form);
  Fixed->SetCaption(FixedCaption);
  Fixed->Tag = FixedTag;
  Windows->Add(Fixed);
  Form->SetMenu(Menu);
  return Windows;
}

// An article window: a form with a memo and its own binding.
class TTestArticleForm : public TForm {
public:
  explicit TTestArticleForm(TComponent* AOwner) : TForm(AOwner) {
    SetBounds(100, 100, 400, 300);
    Memo = new TMemo(this);
    Memo->SetParent(this);
    Memo->SetAlign(alClient);
    Window = std::make_unique<TLumivexWindow>(false);
    Window->Form = this;
    Window->Memo = Memo;
    Window->WindowMenu = AddWindowMenu(this, "Close Window", TLumivexWindow::TagCloseWindow,
                                       [](TObject* Sender) { LastWindowMenuTag = Tag(Sender); });
    Window->OnStatusChange = [this] { ++StatusCalls; };
    WireMemoChange(Memo, Window.get());
    OnCloseQuery = [this](TObject*, bool&) {
      Window->StoreCurrentArticle();
      Window->RemoveFromList();
      VLumivex->UpdateWindowMenus();
    };
    OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
  }
  ~TTestArticleForm() override {
    DoDestroy();
    --Alive;
  }

  static intptr_t Tag(TObject* Sender) { return static_cast<TComponent*>(Sender)->Tag; }

  TMemo* Memo;
  std::unique_ptr<TLumivexWindow> Window;
  int StatusCalls = 0;
  static inline int Alive = 0;
  static inline intptr_t LastWindowMenuTag = -1;
};

// The main window's part: tree view, memo and Window menu, with a small
// document "Root" > "A", "B" (B > "C").
class ViewsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Database = std::make_unique<TZNTDatabase>();
    Database->New();
    Database->ReadOnly = false;
    Root = Database->Tree->Root;
    Root->Title = "Root";
    Root->Article->SetText("root text\r\n");
    A = Root->AddChildWithArticle("A", "alpha\r\nsecond line\r\n");
    B = Root->AddChildWithArticle("B", "bravo\r\n");
    C = B->AddChildWithArticle("C", "charlie\r\n");

    VLumivex = new TVLumivex;
    VLumivex->Services = {Database.get(), &ShowTrayIcon, &EncodingIDs, &HyperlinkOperator};
    VLumivex->OnCreateArticleWindow = [] {
      auto* Form = new TTestArticleForm(Application);
      ++TTestArticleForm::Alive;
      return Form->Window.get();
    };

    MainForm = new TForm(Application);
    MainForm->SetBounds(50, 50, 700, 500);
    Tree = new TTreeView(MainForm);
    Tree->SetParent(MainForm);
    Tree->SetBounds(0, 0, 200, 400);
    Memo = new TMemo(MainForm);
    Memo->SetParent(MainForm);
    Memo->SetBounds(210, 0, 480, 400);
    Main = VLumivex->MainWindow.get();
    Main->Form = MainForm;
    Main->Memo = Memo;
    Main->WindowMenu = AddWindowMenu(MainForm, "New Window", TLumivexWindow::TagNewWindow, {});
    Main->OnStatusChange = [this] { ++MainStatusCalls; };
    WireMemoChange(Memo, Main);
    VLumivex->TreeView = Tree;
    // The tree view binding: store the shown article, show the selected one.
    Tree->OnChange = [this](TObject*, TTreeNode* Item) {
      Main->StoreCurrentArticle();
      Main->ShowViewNode(Item);
    };
    FillTree();
    MainForm->Show();
    PumpEvents();
  }

  void TearDown() override {
    VLumivex->CloseAllArticleWindows();
    PumpEvents();
    EXPECT_EQ(TTestArticleForm::Alive, 0);
    Main->ClearArticle();
    Tree->Items().Clear();
    delete MainForm;
    delete VLumivex;
    VLumivex = nullptr;
    Database.reset();
    PumpEvents();
  }

  void FillTree() {
    Tree->Items().BeginUpdate();
    ForEachInSubtree(Root, [&](TNode* Node, uint32_t) {
      TTreeNode* Parent = Node->Parent ? Node->Parent->ViewNode : nullptr;
      Node->ViewNode = Tree->Items().AddChildObject(Parent, Node->Title, Node);
    });
    Tree->Items().EndUpdate();
  }

  // Opens Node in a new article window and returns that window's form.
  TTestArticleForm* OpenWindow(TNode* Node) {
    VLumivex->SelectNode(Node);
    VLumivex->OpenNodeInNewWindow();
    PumpEvents();
    TLumivexWindow* Window = VLumivex->WindowList->FindByNode(Node);
    return Window ? static_cast<TTestArticleForm*>(Window->Form) : nullptr;
  }

  // Captions and tags of a Window menu, as "caption:tag".
  static std::vector<std::string> MenuEntries(TMenuItem* Menu) {
    std::vector<std::string> Entries;
    for (int I = 0; I < Menu->Count(); ++I)
      Entries.push_back(Menu->Items(I)->Caption() + ":" + std::to_string(Menu->Items(I)->Tag));
    return Entries;
  }

  std::unique_ptr<TZNTDatabase> Database;
  bool ShowTrayIcon = false; // stands for the settings' ShowTrayIcon
  TLVTextEncodingIDs EncodingIDs;
  TArticleHyperlinkOperator HyperlinkOperator;
  TNode *Root = nullptr, *A = nullptr, *B = nullptr, *C = nullptr;
  TForm* MainForm = nullptr;
  TTreeView* Tree = nullptr;
  TMemo* Memo = nullptr;
  TLumivexWindow* Main = nullptr;
  int MainStatusCalls = 0;
};
