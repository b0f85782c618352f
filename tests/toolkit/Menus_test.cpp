/*
 * Tests menu items built on GTK menu widgets. Covered are captions with & turned into GTK
 * mnemonics, shortcut texts, separators, radio groups, run-time insertion and removal, enabling,
 * clicks, submenu opening, popups and building items from a table of rows. Helpers read the GTK
 * widgets behind the items back, so each test checks both the toolkit's state and what GTK holds.
 */
#include <gtest/gtest.h>

#include "toolkit/ActnList.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "support/TestSupport.h"

namespace {

// Reads an item's text from its GTK widget, whose child box holds the caption label first and the
// shortcut label second. The caption is read with gtk_label_get_label so the mnemonic underscores
// remain, and a hidden shortcut label counts as empty text.
std::string LabelOf(TMenuItem* Item, bool KeyText = false) {
  GtkWidget* Box = gtk_bin_get_child(GTK_BIN(Item->Handle()));
  GList* Children = gtk_container_get_children(GTK_CONTAINER(Box));
  GtkWidget* Label = GTK_WIDGET(g_list_nth_data(Children, KeyText ? 1 : 0));
  g_list_free(Children);
  if (KeyText && !gtk_widget_get_visible(Label)) return "";
  return KeyText ? gtk_label_get_text(GTK_LABEL(Label)) : gtk_label_get_label(GTK_LABEL(Label));
}

// Copies a menu shell's children in order and frees the GList GTK returns, so widget positions can
// be compared directly.
std::vector<GtkWidget*> ShellChildren(GtkWidget* Shell) {
  GList* Children = gtk_container_get_children(GTK_CONTAINER(Shell));
  std::vector<GtkWidget*> Result;
  for (GList* L = Children; L; L = L->next)
    Result.push_back(GTK_WIDGET(L->data));
  g_list_free(Children);
  return Result;
}

// Owner frees the item and Parent shows it; the two may differ, as when a form owns the items of
// its menus.
TMenuItem* NewItem(TComponent* Owner, TMenuItem* Parent, const std::string& Caption) {
  auto* Item = new TMenuItem(Owner);
  Item->SetCaption(Caption);
  Parent->Add(Item);
  return Item;
}

TEST(Menus, CaptionsBecomeGtkMnemonics) {
  // & marks the mnemonic and becomes _, && gives a literal &, and a literal _ is doubled so GTK
  // does not read it as a mnemonic. A trailing & with nothing after it is dropped.
  const std::pair<const char*, const char*> Cases[] = {{"&File", "_File"},
                                                       {"Save &as", "Save _as"},
                                                       {"Tom && Jerry", "Tom & Jerry"},
                                                       {"snake_case", "snake__case"},
                                                       {"End&", "End"},
                                                       {"Plain", "Plain"}};
  for (const auto& [Caption, Gtk] : Cases)
    EXPECT_EQ(ToGtkMnemonic(Caption), Gtk) << Caption;
}

TEST(Menus, ShortcutTexts) {
  // Modifiers are written Shift, Ctrl, Alt in that order whatever order the flags are given in. 0,
  // and 200 with Ctrl, both give empty text.
  const std::pair<TShortCut, const char*> Cases[] = {
      {ShortCut('V', ssCtrl), "Ctrl+V"},
      {ShortCut(VK_INSERT, ssCtrl | ssShift), "Shift+Ctrl+Ins"},
      {ShortCut((VK_F1 + 3), ssAlt), "Alt+F4"},
      {ShortCut(VK_DELETE, 0), "Del"},
      {ShortCut(VK_ADD, ssCtrl), "Ctrl+Num +"},
      {ShortCut((VK_NUMPAD0 + 5), 0), "Num 5"},
      {ShortCut((VK_F1 + 11), 0), "F12"},
      {0, ""},
      {ShortCut(200, ssCtrl), ""}};
  for (const auto& [Value, Text] : Cases)
    EXPECT_EQ(MenuShortCutText(Value), Text) << Value;
}

TEST(Menus, ItemsShowCaptionShortcutAndMarks) {
  TPopupMenu Menu(nullptr);
  TMenuItem* Exit = NewItem(&Menu, Menu.Items(), "E&xit");
  Exit->SetShortCut(ShortCut((VK_F1 + 3), ssAlt));
  EXPECT_EQ(LabelOf(Exit), "E_xit");
  EXPECT_EQ(LabelOf(Exit, true), "Alt+F4");
  TMenuItem* Line = NewItem(&Menu, Menu.Items(), "-");
  EXPECT_TRUE(Line->IsLine());
  EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(Line->Handle()));
  TMenuItem* A = NewItem(&Menu, Menu.Items(), "A");
  TMenuItem* B = NewItem(&Menu, Menu.Items(), "B");
  for (TMenuItem* I : {A, B}) {
    I->SetRadioItem(true);
    I->SetGroupIndex(3);
  }
  // A and B share GroupIndex 3 as radio items, so checking B unchecks A.
  A->SetChecked(true);
  B->SetChecked(true);
  EXPECT_FALSE(A->Checked());
  EXPECT_TRUE(B->Checked());
  // A radio item is a GTK check menu item drawn as a radio.
  ASSERT_TRUE(GTK_IS_CHECK_MENU_ITEM(B->Handle()));
  EXPECT_TRUE(gtk_check_menu_item_get_draw_as_radio(GTK_CHECK_MENU_ITEM(B->Handle())));
  // Rebuilt widgets keep their place in the menu.
  EXPECT_EQ(ShellChildren(Menu.Handle()),
            (std::vector<GtkWidget*>{Exit->Handle(), Line->Handle(), A->Handle(), B->Handle()}));
}

TEST(Menus, ItemsAreInsertedAndRemovedAtRunTime) {
  TForm Form(Application);
  auto* Main = new TMainMenu(&Form);
  TMenuItem* Window = NewItem(&Form, Main->Items(), "&Window");
  TMenuItem* NewWindow = NewItem(&Form, Window, "New Window");
  NewWindow->Tag = 1;
  Form.SetMenu(Main);
  // Adding a child gave Window's GTK item a submenu; the pointer is kept to watch that same
  // submenu as items come and go.
  GtkWidget* Submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(Window->Handle()));
  ASSERT_NE(Submenu, nullptr);

  std::vector<intptr_t> Clicked;
  for (int I = 0; I < 3; ++I) {
    TMenuItem* Item = NewItem(&Form, Window, "Note " + std::to_string(I));
    // Tags from 256 mark the notes, which the deletion loop below picks by Tag >= 16. NewWindow
    // (Tag 1) and First stay, leaving 2 items.
    Item->Tag = 256 + I;
    Item->OnClick = [&Clicked](TObject* Sender) {
      Clicked.push_back(static_cast<TMenuItem*>(Sender)->Tag);
    };
  }
  TMenuItem* First = new TMenuItem(&Form);
  First->SetCaption("First");
  // Inserting at 0 puts First before New Window and the three notes, giving 5 items, and puts its
  // widget first in the submenu as well.
  Window->Insert(0, First);
  ASSERT_EQ(Window->Count(), 5);
  EXPECT_EQ(Window->Items(0), First);
  EXPECT_EQ(ShellChildren(Submenu).front(), First->Handle());
  EXPECT_EQ(ShellChildren(Submenu).size(), 5u);

  Form.Show();
  PumpEvents();
  // Items(3) is Note 1 (after First, New Window and Note 0), whose tag is 257.
  EXPECT_TRUE(ClickWidget(Window->Items(3)->Handle()));
  EXPECT_EQ(Clicked, std::vector<intptr_t>{257});

  // Deleting from the last to the first, as a Window menu is rebuilt.
  for (int I = Window->Count() - 1; I >= 0; --I)
    if (Window->Items(I)->Tag >= 16) delete Window->Items(I);
  // Deleting an item takes it out of Window and its widget out of the submenu, so both counts drop
  // to 2.
  EXPECT_EQ(Window->Count(), 2);
  EXPECT_EQ(ShellChildren(Submenu).size(), 2u);
  // Taken out without being freed, the item can go elsewhere.
  Window->Delete(0);
  // Delete(0) detaches First without freeing it. It has no parent until it is added again, after
  // which it reports Main as its menu.
  EXPECT_EQ(First->Parent(), nullptr);
  Main->Items()->Add(First);
  EXPECT_EQ(First->Menu(), Main);
  // A menu whose last item went is a plain item again.
  Window->Remove(NewWindow);
  EXPECT_EQ(gtk_menu_item_get_submenu(GTK_MENU_ITEM(Window->Handle())), nullptr);
  // Remove also detaches without freeing, so the test deletes NewWindow itself.
  delete NewWindow;
}

TEST(Menus, DisabledItemsAndTheirParentsDoNotRun) {
  TPopupMenu Menu(nullptr);
  TMenuItem* Item = NewItem(&Menu, Menu.Items(), "Go");
  int Runs = 0;
  Item->OnClick = [&](TObject*) { ++Runs; };
  // The first Click runs the handler. Once the item is disabled, neither Click() nor a GTK click
  // runs it, and ClickWidget returns false, so Runs stays 1.
  Item->Click();
  Item->SetEnabled(false);
  Item->Click();
  EXPECT_FALSE(ClickWidget(Item->Handle()));
  EXPECT_EQ(Runs, 1);
}

TEST(Menus, ChoosingACheckItemLeavesItsMarkToTheProgram) {
  TPopupMenu Menu(nullptr);
  TMenuItem* Item = NewItem(&Menu, Menu.Items(), "Wrap");
  Item->SetChecked(true);
  int Runs = 0;
  Item->OnClick = [&](TObject*) { ++Runs; };
  // After the click, both the item and its GTK widget are still checked, so the mark changes only
  // if OnClick changes it.
  EXPECT_TRUE(ClickWidget(Item->Handle()));
  EXPECT_EQ(Runs, 1);
  EXPECT_TRUE(Item->Checked());
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(Item->Handle())));
}

TEST(Menus, ItemShortcutsRunThroughTheForm) {
  TForm Form(Application);
  auto* Main = new TMainMenu(&Form);
  TMenuItem* File = NewItem(&Form, Main->Items(), "&File");
  TMenuItem* Exit = NewItem(&Form, File, "Exit");
  Exit->SetShortCut(ShortCut((VK_F1 + 3), ssAlt));
  int Exits = 0;
  Exit->OnClick = [&](TObject*) { ++Exits; };
  Form.SetMenu(Main);
  Form.Show();
  PumpEvents();
  // Alt+F4 sent to the form finds Exit's shortcut through the form's main menu and runs its
  // OnClick once.
  ASSERT_TRUE(SendKey((VK_F1 + 3), ssAlt));
  PumpEvents();
  EXPECT_EQ(Exits, 1);
  File->SetEnabled(false); // a disabled menu hides its items' shortcuts
  // False even though Exit itself is still enabled; only its parent File was disabled.
  EXPECT_FALSE(Main->IsShortCut(ShortCut((VK_F1 + 3), ssAlt)));
}

TEST(Menus, OpeningASubmenuRunsItsItemsClickHandler) {
  TForm Form(Application);
  auto* Main = new TMainMenu(&Form);
  TMenuItem* Format = NewItem(&Form, Main->Items(), "Format");
  TMenuItem* Undo = NewItem(&Form, Format, "Undo last format");
  // Undo's state afterwards shows whether selecting Format in the bar ran Format's OnClick.
  Format->OnClick = [&](TObject*) { Undo->SetEnabled(false); };
  Form.SetMenu(Main);
  Form.Show();
  PumpEvents();
  gtk_menu_shell_select_item(GTK_MENU_SHELL(Main->Handle()), Format->Handle());
  PumpEvents();
  EXPECT_FALSE(Undo->Enabled());
  // Ends the bar's selection and pumps, so no menu is left open when the test ends.
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(Main->Handle()));
  PumpEvents();
}

TEST(Menus, PopupMenusOpenAtAScreenPoint) {
  TForm Form(Application);
  Form.Show();
  PumpEvents();
  auto* Popup = new TPopupMenu(&Form);
  NewItem(&Form, Popup->Items(), "Restore");
  int Popups = 0;
  Popup->OnPopup = [&](TObject*) { ++Popups; };
  // Screen coordinates: the popup's top-level window is expected exactly at 120,140, and OnPopup
  // is expected to run once.
  Popup->Popup(120, 140);
  PumpEvents();
  GtkWidget* Top = gtk_widget_get_toplevel(Popup->Handle());
  EXPECT_TRUE(gtk_widget_get_visible(Popup->Handle()));
  gint X = 0, Y = 0;
  gtk_window_get_position(GTK_WINDOW(Top), &X, &Y);
  EXPECT_EQ(X, 120);
  EXPECT_EQ(Y, 140);
  EXPECT_EQ(Popups, 1);
  gtk_menu_popdown(GTK_MENU(Popup->Handle()));
  PumpEvents();
}

// A form with the fields and commands a menu table names.
class TTableForm : public TForm {
public:
  TTableForm() : TForm(Application) {}
  // Members are initialised in declaration order, so List exists before Save is created in it.
  TActionList* List = new TActionList(this);
  TAction* Save = new TAction(List);
  // Stays null until a table row names this member; CreateMenuItems stores the item made for that
  // row here.
  TMenuItem* File = nullptr;
  TMenuItem* Exit = nullptr;
  int Exits = 0;
  // The Exit row names this method as its click handler, called on the form passed to
  // CreateMenuItems.
  void ExitClick(TObject*) { ++Exits; }
};

TEST(Menus, ATableBuildsItsItemsByLevelInOrder) {
  using F = TTableForm;
  // Each row gives a level, a name and a caption, then optionally an action, a member to receive
  // the item and a click method. A row at level n+1 goes under the nearest earlier row at level n.
  // File therefore gets Save, Recent (with a.znt under it), a line and Exit, and Help becomes the
  // second top item. The empty caption on the Save row is filled from the action's caption.
  static const TMenuRow<F> Rows[] = {
      {0, "MenuFile", "File", nullptr, &F::File},
      {1, "", "", &F::Save},
      {1, "", "Recent"},
      {2, "", "a.znt"},
      {1, "", "-"},
      {1, "MenuExit", "Exit", nullptr, &F::Exit, &F::ExitClick},
      {0, "", "Help"},
  };
  auto* Form = new TTableForm;
  Form->Save->SetCaption("Save");
  auto& Menu = *new TMainMenu(Form);
  CreateMenuItems<F>(*Menu.Items(), *Form, Rows);
  ASSERT_EQ(Menu.Items()->Count(), 2);
  TMenuItem* File = Menu.Items()->Items(0);
  EXPECT_EQ(Form->File, File);
  EXPECT_EQ(File->Name, "MenuFile");
  // Items belong to the form passed in, not to the menu they are shown in.
  EXPECT_EQ(File->Owner(), Form);
  ASSERT_EQ(File->Count(), 4);
  EXPECT_EQ(File->Items(0)->Action(), Form->Save);
  EXPECT_EQ(File->Items(0)->Caption(), "Save");
  EXPECT_EQ(File->Items(1)->Caption(), "Recent");
  ASSERT_EQ(File->Items(1)->Count(), 1);
  EXPECT_EQ(File->Items(1)->Items(0)->Caption(), "a.znt");
  EXPECT_TRUE(File->Items(2)->IsLine());
  EXPECT_EQ(File->Items(3), Form->Exit);
  EXPECT_EQ(Menu.Items()->Items(1)->Caption(), "Help");
  // Clicking Exit's widget runs ExitClick on Form through the member pointer taken from the table.
  EXPECT_TRUE(ClickWidget(Form->Exit->Handle()));
  EXPECT_EQ(Form->Exits, 1);

  // A first row at level 1 has no level-0 row above it to go under, so CreateMenuItems throws
  // std::logic_error.
  static const TMenuRow<F> BadRows[] = {{1, "", "below nothing"}};
  auto& Popup = *new TPopupMenu(Form);
  EXPECT_THROW(CreateMenuItems<F>(*Popup.Items(), *Form, BadRows), std::logic_error);
  delete Form;
}

} // namespace
