#include <gtest/gtest.h>

#include <stdexcept>

#include "toolkit/Forms.h"
#include "toolkit/TestSupport.h"

namespace {

// A plain container control: a GtkFixed holding children.
class TBox : public TWinControl {
public:
  explicit TBox(TComponent* AOwner) : TWinControl(AOwner) {
    GtkWidget* Fixed = gtk_fixed_new();
    gtk_fixed_set_has_window(GTK_FIXED(Fixed), TRUE);
    SetClientFixed(GTK_FIXED(Fixed));
    SetWidget(Fixed);
  }
};

TEST(TForm, ShowsAndClosesWithCloseQueryAndAction) {
  TForm Form(Application);
  Form.SetCaption("Hello");
  Form.SetBounds(10, 20, 300, 200);
  int Queries = 0, Closes = 0;
  bool Allow = false;
  Form.OnCloseQuery = [&](TObject*, bool& CanClose) {
    ++Queries;
    CanClose = Allow;
  };
  Form.OnClose = [&](TObject*, TCloseAction& Action) {
    ++Closes;
    EXPECT_EQ(Action, caHide);
  };
  Form.Show();
  PumpEvents();
  EXPECT_TRUE(Form.Visible());
  EXPECT_TRUE(gtk_widget_get_visible(Form.Widget()));
  EXPECT_STREQ(gtk_window_get_title(Form.Window()), "Hello");
  EXPECT_EQ(Application->ActiveForm(), &Form);
  EXPECT_TRUE(Form.Active());

  Form.Close();
  EXPECT_EQ(Queries, 1);
  EXPECT_EQ(Closes, 0);
  EXPECT_TRUE(Form.Visible());

  Allow = true;
  Form.Close();
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(Form.Visible());
  EXPECT_FALSE(gtk_widget_get_visible(Form.Widget()));
}

TEST(TForm, AlignPassPlacesChildrenInOrder) {
  TForm Form(Application);
  Form.SetBounds(0, 0, 400, 300);
  auto* Top = new TBox(&Form);
  Top->SetHeight(30);
  Top->SetAlign(alTop);
  Top->SetParent(&Form);
  auto* Bottom = new TBox(&Form);
  Bottom->SetHeight(20);
  Bottom->SetAlign(alBottom);
  Bottom->SetParent(&Form);
  auto* Left = new TBox(&Form);
  Left->SetWidth(100);
  Left->SetAlign(alLeft);
  Left->SetParent(&Form);
  auto* Client = new TBox(&Form);
  Client->SetAlign(alClient);
  Client->SetParent(&Form);
  auto* Inner = new TBox(&Form);
  Inner->SetHeight(10);
  Inner->SetAlign(alBottom);
  Inner->SetParent(Client);

  EXPECT_EQ(Top->Top(), 0);
  EXPECT_EQ(Top->Width(), 400);
  EXPECT_EQ(Bottom->Top(), 280);
  EXPECT_EQ(Left->Top(), 30);
  EXPECT_EQ(Left->Height(), 250);
  EXPECT_EQ(Client->Left(), 100);
  EXPECT_EQ(Client->Width(), 300);
  EXPECT_EQ(Client->Height(), 250);
  EXPECT_EQ(Inner->Top(), 240);
  EXPECT_EQ(Inner->Width(), 300);

  Form.SetBounds(0, 0, 500, 400);
  EXPECT_EQ(Client->Width(), 400);
  EXPECT_EQ(Inner->Top(), 340);

  Left->Hide();
  EXPECT_EQ(Client->Left(), 0);

  Form.Show();
  PumpEvents();
  GtkAllocation A;
  gtk_widget_get_allocation(Client->Widget(), &A);
  EXPECT_EQ(A.width, 500);
  EXPECT_EQ(A.height, 350);
  EXPECT_EQ(A.y, 30);
}

TEST(TApplication, ExceptionsFromHandlersReachTheHandler) {
  std::string Seen;
  Application->OnException = [&](TObject*, const std::exception& E) { Seen = E.what(); };
  TForm Form(Application);
  Form.OnShow = [](TObject*) {};
  Form.OnActivate = [](TObject*) { throw std::runtime_error("boom"); };
  Form.Show();
  PumpEvents();
  EXPECT_EQ(Seen, "boom");
  Application->OnException = nullptr;
}

TEST(TForm, ShowModalAnsweredByTestSupport) {
  TForm Form(Application);
  Form.SetCaption("Question");
  AnswerNextModal([&Form](GtkWindow* Window) {
    EXPECT_EQ(Window, Form.Window());
    Form.SetModalResult(mrYes);
  });
  EXPECT_EQ(Form.ShowModal(), mrYes);
  EXPECT_FALSE(Form.Visible());
  EXPECT_EQ(LastModal().Title, "Question");
}

} // namespace
