#include <gtest/gtest.h>

#include "toolkit/Clipbrd.h"
#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"
#include "support/SlowClipboardOwner.h"
#include "support/TestSupport.h"

namespace {

// A shown form with one control of type T on it, focused.
template <class T> struct TOneControl {
  TForm Form{Application};
  T* Control;
  TOneControl() {
    Form.SetBounds(100, 100, 400, 300);
    Control = new T(&Form);
    Control->SetParent(&Form);
    Control->SetBounds(10, 10, 300, 200);
    Form.Show();
    PumpEvents();
    if constexpr (std::is_base_of_v<TWinControl, T>) {
      Control->SetFocus();
      PumpEvents();
    }
  }
};

TEST(TMemo, ChangeEventFromProgramAndUser) {
  TOneControl<TMemo> T;
  int Changes = 0;
  T.Control->OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, T.Control);
    ++Changes;
  };
  T.Control->SetText("one\ntwo");
  EXPECT_EQ(Changes, 1);
  T.Control->Lines().Add("three");
  EXPECT_EQ(Changes, 2);
  T.Control->SetSelStart(0);
  T.Control->SetSelLength(3);
  T.Control->SetSelText("ONE");
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(T.Control->Text(), "ONE\ntwo\nthree");

  Changes = 0;
  T.Control->SetSelStart(T.Control->TextLength());
  ASSERT_TRUE(TypeText("!"));
  PumpEvents();
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(T.Control->Text(), "ONE\ntwo\nthree!");
  ASSERT_TRUE(SendKey(VK_BACK));
  PumpEvents();
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(T.Control->Text(), "ONE\ntwo\nthree");
}

TEST(TMemo, SelectionCountsCharactersInNonAsciiText) {
  TOneControl<TMemo> T;
  TMemo& M = *T.Control;
  M.SetText("h\xC3\xA9llo w\xC3\xB6rld \xF0\x9F\x98\x80!"); // héllo wörld 😀!
  EXPECT_EQ(M.TextLength(), 14);
  M.SetSelStart(6);
  M.SetSelLength(5);
  EXPECT_EQ(M.SelStart(), 6);
  EXPECT_EQ(M.SelLength(), 5);
  EXPECT_EQ(M.SelText(), "w\xC3\xB6rld");
  M.SetSelStart(12);
  M.SetSelLength(1);
  EXPECT_EQ(M.SelText(), "\xF0\x9F\x98\x80");
  // Replacing keeps counting characters: the caret stands after the new text.
  M.SetSelStart(1);
  M.SetSelLength(1);
  M.SetSelText("\xC3\xA8\xC3\xA8"); // "èè"
  EXPECT_EQ(M.SelStart(), 3);
  EXPECT_EQ(M.SelLength(), 0);
  EXPECT_EQ(M.Text(), "h\xC3\xA8\xC3\xA8llo w\xC3\xB6rld \xF0\x9F\x98\x80!");
  M.SelectAll();
  EXPECT_EQ(M.SelStart(), 0);
  EXPECT_EQ(M.SelLength(), 15);
}

TEST(TMemo, UserSelectionWithShiftArrows) {
  TOneControl<TMemo> T;
  T.Control->SetText("\xC3\xA4\xC3\xB6\xC3\xBC xyz");
  T.Control->SetSelStart(1);
  ASSERT_TRUE(SendKey(VK_RIGHT, ssShift));
  ASSERT_TRUE(SendKey(VK_RIGHT, ssShift));
  PumpEvents();
  EXPECT_EQ(T.Control->SelStart(), 1);
  EXPECT_EQ(T.Control->SelLength(), 2);
  EXPECT_EQ(T.Control->SelText(), "\xC3\xB6\xC3\xBC");
}

TEST(TMemo, LinesSplitAtLineFeeds) {
  TOneControl<TMemo> T;
  TMemoLines& L = T.Control->Lines();
  EXPECT_EQ(L.Count(), 0);
  L.Assign({"a", "", "c", ""});
  EXPECT_EQ(T.Control->Text(), "a\n\nc\n");
  EXPECT_EQ(L.Count(), 4);
  EXPECT_EQ(L.ToVector(), (std::vector<std::string>{"a", "", "c", ""}));
  EXPECT_EQ(L[2], "c");
  L.Put(1, "b");
  L.Delete(3);
  L.Insert(0, "start");
  EXPECT_EQ(T.Control->Text(), "start\na\nb\nc");
  L.Delete(3);
  EXPECT_EQ(T.Control->Text(), "start\na\nb");
  L.Delete(0);
  EXPECT_EQ(L.ToVector(), (std::vector<std::string>{"a", "b"}));
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  L.Add("only");
  EXPECT_EQ(T.Control->Text(), "only");
}

TEST(TMemo, InvalidUtf8ShowsReplacementCharacters) {
  TOneControl<TMemo> T;
  T.Control->SetText("caf\xE9 ok\xFF");
  EXPECT_EQ(T.Control->Text(), "caf\xEF\xBF\xBD ok\xEF\xBF\xBD");
  EXPECT_EQ(T.Control->TextLength(), 8);
}

TEST(TMemo, TabKeyTypesATab) {
  TOneControl<TMemo> T;
  auto* Other = new TEdit(&T.Form);
  Other->SetParent(&T.Form);
  Other->SetTop(250);
  T.Control->SetFocus();
  PumpEvents();
  ASSERT_TRUE(SendKey(VK_TAB));
  PumpEvents();
  EXPECT_EQ(T.Control->Text(), "\t");
  EXPECT_TRUE(T.Control->Focused());
}

TEST(TMemo, ClipboardCutCopyPaste) {
  TOneControl<TMemo> T;
  TMemo& M = *T.Control;
  M.SetText("\xC3\xA9t\xC3\xA9 hiver");
  M.SetSelStart(0);
  M.SetSelLength(3);
  M.CopyToClipboard();
  M.SetSelStart(M.TextLength());
  M.PasteFromClipboard();
  EXPECT_EQ(M.Text(), "\xC3\xA9t\xC3\xA9 hiver\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(M.SelStart(), 12);

  M.SetSelStart(4);
  M.SetSelLength(5);
  M.CutToClipboard();
  EXPECT_EQ(M.Text(), "\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9");
  M.SetReadOnly(true);
  M.SetSelStart(0);
  M.PasteFromClipboard();
  M.SetSelLength(2);
  M.CutToClipboard();
  EXPECT_EQ(M.Text(), "\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9");
  M.SetReadOnly(false);
  M.SetSelStart(0);
  M.PasteFromClipboard();
  EXPECT_EQ(M.Text(), "hiver\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(M.SelStart(), 5);
}

// GTK's text view has keys of its own for cut (Ctrl+X, Shift+Delete) and a
// pop-up with a Cut item; on a memo that takes no edits they must leave both
// the text and the clipboard alone, as the memo's own cut does.
TEST(TMemo, CutDoesNothingOnAMemoThatTakesNoEdits) {
  struct TCase {
    const char* Name;
    bool ReadOnly;
    bool TextCut;
  };
  const std::string Long(TMemo::MaxShownLineLength + 1, 'x');
  for (const TCase& Case : {TCase{"writable", false, false}, TCase{"read-only", true, false},
                            TCase{"shown cut", false, true}}) {
    SCOPED_TRACE(Case.Name);
    TOneControl<TMemo> T;
    TMemo& M = *T.Control;
    M.SetReadOnly(Case.ReadOnly);
    const std::string Text = Case.TextCut ? "first\n" + Long : std::string("first\nsecond");
    M.SetText(Text);
    ASSERT_EQ(M.TextCut(), Case.TextCut);
    const std::string Shown = M.Text();
    const bool TakesEdits = !Case.ReadOnly && !Case.TextCut;
    for (auto [Key, Shift] :
         std::vector<std::pair<uint16_t, TShiftState>>{{'X', ssCtrl}, {VK_DELETE, ssShift}}) {
      Clipboard()->SetAsText("before");
      M.SetText(Text);
      M.SetFocus();
      M.SelectAll();
      PumpEvents();
      ASSERT_TRUE(SendKey(Key, Shift));
      PumpEvents();
      // Compared whole: a shown cut line is too long to print.
      EXPECT_TRUE(ClipboardText() == (TakesEdits ? Shown : "before")) << Key;
      EXPECT_TRUE(M.Text() == (TakesEdits ? "" : Shown)) << Key;
    }

    // The Cut item of GTK's own pop-up, opened by its key.
    Clipboard()->SetAsText("before");
    M.SetText(Text);
    M.SelectAll();
    PumpEvents();
    ASSERT_TRUE(SendKey(VK_F1 + 9, ssShift));
    PumpEvents();
    GList* Menus = gtk_menu_get_for_attach_widget(M.InnerWidget());
    ASSERT_NE(Menus, nullptr);
    GtkWidget* Menu = GTK_WIDGET(Menus->data);
    GtkWidget* Cut = nullptr;
    GList* Items = gtk_container_get_children(GTK_CONTAINER(Menu));
    for (GList* I = Items; I; I = I->next) {
      GtkWidget* Child = gtk_bin_get_child(GTK_BIN(I->data));
      if (Child && GTK_IS_LABEL(Child) &&
          std::string(gtk_label_get_text(GTK_LABEL(Child))) == "Cut")
        Cut = GTK_WIDGET(I->data);
    }
    g_list_free(Items);
    ASSERT_NE(Cut, nullptr);
    if (TakesEdits) {
      EXPECT_TRUE(ClickWidget(Cut));
    }
    // A disabled item does not react to the click; an enabled one must cut nothing.
    if (!TakesEdits && gtk_widget_is_sensitive(Cut)) gtk_menu_item_activate(GTK_MENU_ITEM(Cut));
    gtk_menu_popdown(GTK_MENU(Menu));
    PumpEvents();
    EXPECT_TRUE(ClipboardText() == (TakesEdits ? Shown : "before"));
    EXPECT_TRUE(M.Text() == (TakesEdits ? "" : Shown));
  }
}

// The keys of a control's own paste (Ctrl+V, Shift+Insert) ask the
// clipboard's owner, another program, for its text; the keys typed before it
// answers act after the paste, and a text set meanwhile drops the memo's.
template <class T> void ExpectPasteBeforeTheKeysTypedMeanwhile() {
  for (auto [Key, Shift] :
       std::vector<std::pair<uint16_t, TShiftState>>{{'V', ssCtrl}, {VK_INSERT, ssShift}}) {
    SCOPED_TRACE(Key);
    TSlowClipboardOwner Owner("PASTED");
    ASSERT_TRUE(Owner.Owns());
    TOneControl<T> One;
    T& Control = *One.Control;
    Control.SetText("ab");
    Control.SetSelStart(1);
    ASSERT_TRUE(SendKey(Key, Shift));
    ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
    ASSERT_TRUE(TypeText("xyz"));
    PumpEvents();
    EXPECT_EQ(Control.Text(), "ab");
    Owner.Answer();
    EXPECT_TRUE(PumpUntil([&] { return Control.Text() == "aPASTEDxyzb"; })) << Control.Text();
    EXPECT_EQ(Control.SelStart(), 10);
  }
}

TEST(TMemo, PasteComesBeforeTheKeysTypedWhileTheClipboardAnswers) {
  ExpectPasteBeforeTheKeysTypedMeanwhile<TMemo>();

  TSlowClipboardOwner Owner("PASTED");
  ASSERT_TRUE(Owner.Owns());
  TOneControl<TMemo> One;
  TMemo& M = *One.Control;
  M.SetText("old");
  ASSERT_TRUE(SendKey('V', ssCtrl));
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
  M.SetText("new");
  ASSERT_TRUE(TypeText("x"));
  EXPECT_TRUE(PumpUntil([&] { return M.Text() == "xnew"; })) << M.Text();
  Owner.Answer();
  // The next paste's answer comes after the dropped one: only it is pasted.
  ASSERT_TRUE(SendKey('V', ssCtrl));
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
  Owner.Answer();
  EXPECT_TRUE(PumpUntil([&] { return M.Text() == "xPASTEDnew"; })) << M.Text();
}

TEST(TEdit, PasteComesBeforeTheKeysTypedWhileTheClipboardAnswers) {
  ExpectPasteBeforeTheKeysTypedMeanwhile<TEdit>();
}

TEST(TMemo, ReadOnlyIgnoresTyping) {
  TOneControl<TMemo> T;
  T.Control->SetText("x");
  T.Control->SetReadOnly(true);
  int Changes = 0;
  T.Control->OnChange = [&](TObject*) { ++Changes; };
  TypeText("abc");
  PumpEvents();
  EXPECT_EQ(T.Control->Text(), "x");
  EXPECT_EQ(Changes, 0);
}

TEST(TMemo, ALineTooLongToLayOutIsShownCutAndTheMemoTakesNoEdits) {
  TOneControl<TMemo> T;
  TMemo& M = *T.Control;
  const size_t Max = TMemo::MaxShownLineLength;
  // Two-byte characters: the cut falls between characters, not inside one.
  std::string Long;
  for (size_t I = 0; I < Max / 2 + 5; ++I)
    Long += "a\xC3\xA9";
  const std::string Shown = Long.substr(0, Max / 2 * 3) + "\u2026";
  M.SetText("first\n" + Long + "\nlast");
  PumpEvents();
  EXPECT_TRUE(M.TextCut());
  EXPECT_TRUE(M.ReadOnly());
  EXPECT_FALSE(gtk_text_view_get_editable(GTK_TEXT_VIEW(M.InnerWidget())));
  EXPECT_EQ(M.Text(), "first\n" + Shown + "\nlast");

  // Neither the user nor the program edits the shown text.
  M.SetSelStart(2);
  TypeText("xyz");
  M.SetSelText("xyz");
  M.SetReadOnly(false);
  EXPECT_TRUE(M.ReadOnly());
  TypeText("xyz");
  PumpEvents();
  EXPECT_EQ(M.Text(), "first\n" + Shown + "\nlast");
  // The shown text set again is still cut.
  M.SetText(M.Text());
  EXPECT_TRUE(M.TextCut());

  // A line of exactly the limit is shown whole; the read-only state is the memo's own again.
  M.SetText(Long.substr(0, Max / 2 * 3));
  EXPECT_FALSE(M.TextCut());
  EXPECT_FALSE(M.ReadOnly());
  EXPECT_EQ(M.Text(), Long.substr(0, Max / 2 * 3));
  M.SetReadOnly(true);
  M.SetText("short");
  EXPECT_TRUE(M.ReadOnly());
}

// The program's own inserts, and the user's pastes: a line that grows too
// long to lay out shows the whole text cut, as SetText shows it, and keeps
// the whole text made.
TEST(TMemo, AnInsertThatMakesALineTooLongShowsTheWholeTextCut) {
  const size_t Max = TMemo::MaxShownLineLength;
  // Two-byte characters, the lengths counted in characters; blanks keep the
  // lines quick to lay out.
  std::string Long; // Max characters
  for (size_t I = 0; I < Max / 2; ++I)
    Long += "\xC3\xA9 ";
  const std::string Short = Long.substr(3); // two characters fewer
  const auto Shown = [](const std::string& Line) {
    return ShortenedForDisplay(Line, TMemo::MaxShownLineLength);
  };
  const int AfterCut = static_cast<int>(Max) + 1; // the characters of a line shown cut
  struct TCase {
    const char* Name;
    std::string Text;
    int SelStart, SelLength;
    std::string Inserted;
    std::string Whole; // the text made
    std::string Shown;
    int Caret; // after the text inserted, or at the end of its line as shown
  };
  const TCase Cases[] = {
      {"a long line at the caret", "first\nab\nlast", 7, 0, Long, "first\na" + Long + "b\nlast",
       "first\n" + Shown("a" + Long + "b") + "\nlast", 6 + AfterCut},
      {"a selection replaced", "first\naXYb\nlast", 7, 2, Long, "first\na" + Long + "b\nlast",
       "first\n" + Shown("a" + Long + "b") + "\nlast", 6 + AfterCut},
      {"a line that the inserted text joins past the limit", "a" + Short + "\nlast",
       static_cast<int>(Max) - 1, 0, "bc\nnext", "a" + Short + "bc\nnext\nlast",
       Shown("a" + Short + "bc") + "\nnext\nlast", AfterCut + 1 + 4},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TOneControl<TMemo> T;
    TMemo& M = *T.Control;
    M.SetText(Case.Text);
    ASSERT_FALSE(M.TextCut());
    M.SetSelStart(Case.SelStart);
    M.SetSelLength(Case.SelLength);
    int Changes = 0;
    M.OnChange = [&](TObject*) { ++Changes; };
    M.SetSelText(Case.Inserted);
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(M.TextCut());
    EXPECT_TRUE(M.ReadOnly());
    // Compared whole: a line too long to print.
    EXPECT_TRUE(M.UncutText() == Case.Whole);
    EXPECT_TRUE(M.Text() == Case.Shown);
    EXPECT_EQ(M.SelStart(), Case.Caret);
    EXPECT_EQ(M.SelLength(), 0);
  }

  // A line of exactly the limit is shown whole, and the memo takes edits.
  TOneControl<TMemo> T;
  TMemo& M = *T.Control;
  M.SetText("ab");
  M.SetSelStart(1);
  M.SetSelText(Short);
  EXPECT_FALSE(M.TextCut());
  EXPECT_FALSE(M.ReadOnly());
  EXPECT_TRUE(M.Text() == "a" + Short + "b");
  EXPECT_TRUE(M.UncutText() == M.Text());
}

// A paste of a long line from another program: the keys typed while it
// waited find the memo taking no edits.
TEST(TMemo, APastedLineTooLongToLayOutIsShownCutAndKeptWhole) {
  std::string Line; // with blanks, quick to lay out
  while (Line.size() < 3 * TMemo::MaxShownLineLength)
    Line += "word ";
  TSlowClipboardOwner Owner(Line);
  ASSERT_TRUE(Owner.Owns());
  TOneControl<TMemo> One;
  TMemo& M = *One.Control;
  M.SetText("first\nab");
  M.SetSelStart(7);
  ASSERT_TRUE(SendKey('V', ssCtrl));
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
  ASSERT_TRUE(TypeText("yz"));
  Owner.Answer();
  ASSERT_TRUE(PumpUntil([&] { return M.TextCut(); }));
  PumpEvents();
  EXPECT_TRUE(M.UncutText() == "first\na" + Line + "b");
  EXPECT_TRUE(M.Text() ==
              "first\n" + ShortenedForDisplay("a" + Line + "b", TMemo::MaxShownLineLength));
}

// GTK lays out the lines out of sight after a change, however long that
// takes; the keys typed while a paste waited do not wait for it.
TEST(TMemo, TheKeysTypedWhileAPasteWaitedActBeforeTheTextOutOfSightIsLaidOut) {
  std::string Lines;
  for (int I = 0; I < 20000; ++I)
    Lines.append(79, static_cast<char>('a' + I % 26)).append(1, '\n');
  TSlowClipboardOwner Owner(Lines);
  ASSERT_TRUE(Owner.Owns());
  TOneControl<TMemo> One;
  TMemo& M = *One.Control;
  std::vector<bool> LaidOut; // at each key typed
  M.OnKeyDown = [&](TObject*, uint16_t&, TShiftState) {
    LaidOut.push_back(GTK_TEXT_VIEW(M.InnerWidget())->incremental_validate_idle == 0);
  };
  ASSERT_TRUE(SendKey('V', ssCtrl));
  ASSERT_TRUE(PumpUntil([&] { return Owner.Waiting() > 0; }));
  LaidOut.clear();
  ASSERT_TRUE(TypeText("yz"));
  Owner.Answer();
  // A cheap condition: one that takes longer than the pump's wake-up (10 ms)
  // leaves no turn to the idle that lets the held keys go on.
  ASSERT_TRUE(PumpUntil([&] { return LaidOut.size() == 2; }));
  PumpEvents();
  EXPECT_TRUE(M.Text() == Lines + "yz");
  EXPECT_EQ(LaidOut, (std::vector<bool>{false, false}));
}

TEST(TMemo, FontSizeWordWrapAndScrollBars) {
  TOneControl<TMemo> T;
  TMemo& M = *T.Control;
  M.Font().SetHeight(-13);
  EXPECT_EQ(M.Font().Size(), 10);
  M.Font().SetSize(84);
  const PangoFontDescription* Font = gtk_widget_get_style(M.InnerWidget())->font_desc;
  EXPECT_TRUE(pango_font_description_get_size_is_absolute(Font));
  EXPECT_EQ(pango_font_description_get_size(Font) / PANGO_SCALE, 112);
  M.SetScrollBars(ssAutoBoth);
  GtkPolicyType H, V;
  M.SetWordWrap(false);
  gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(M.Widget()), &H, &V);
  EXPECT_EQ(gtk_text_view_get_wrap_mode(GTK_TEXT_VIEW(M.InnerWidget())), GTK_WRAP_NONE);
  EXPECT_EQ(H, GTK_POLICY_AUTOMATIC);
  EXPECT_EQ(V, GTK_POLICY_AUTOMATIC);
  M.SetWordWrap(true);
  gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(M.Widget()), &H, &V);
  EXPECT_NE(gtk_text_view_get_wrap_mode(GTK_TEXT_VIEW(M.InnerWidget())), GTK_WRAP_NONE);
  EXPECT_EQ(H, GTK_POLICY_NEVER);
}

TEST(TEdit, ChangeEventFromProgramAndUser) {
  TOneControl<TEdit> T;
  int Changes = 0;
  T.Control->OnChange = [&](TObject*) { ++Changes; };
  T.Control->SetText("abc");
  EXPECT_EQ(Changes, 1);
  T.Control->SetSelStart(3);
  TypeText("d\xC3\xA9");
  PumpEvents();
  EXPECT_EQ(T.Control->Text(), "abcd\xC3\xA9");
  EXPECT_EQ(Changes, 3);
  T.Control->SetSelStart(1);
  T.Control->SetSelLength(3);
  EXPECT_EQ(T.Control->SelText(), "bcd");
  T.Control->SelectAll();
  EXPECT_EQ(T.Control->SelLength(), 5);
}

TEST(TCheckBox, ClickRunsForUserAndProgram) {
  TOneControl<TCheckBox> T;
  T.Control->SetCaption("Check");
  int Clicks = 0;
  T.Control->OnClick = [&](TObject*) { ++Clicks; };
  T.Control->SetChecked(true);
  EXPECT_TRUE(T.Control->Checked());
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(Click(T.Control));
  EXPECT_FALSE(T.Control->Checked());
  EXPECT_EQ(Clicks, 2);
  T.Control->SetEnabled(false);
  EXPECT_FALSE(Click(T.Control));
  EXPECT_FALSE(T.Control->Checked());
}

TEST(TRadioButton, GroupedByParent) {
  TForm Form(Application);
  auto* A = new TRadioButton(&Form);
  auto* B = new TRadioButton(&Form);
  auto* C = new TRadioButton(&Form);
  auto* Other = new TRadioButton(&Form);
  A->SetParent(&Form);
  B->SetParent(&Form);
  C->SetParent(&Form);
  TForm Second(Application);
  Other->SetParent(&Second);
  for (TRadioButton* R : {A, B, C, Other})
    EXPECT_FALSE(R->Checked());
  int BClicks = 0;
  B->OnClick = [&](TObject*) { ++BClicks; };
  A->SetChecked(true);
  Other->SetChecked(true);
  EXPECT_TRUE(A->Checked());
  B->SetChecked(true);
  EXPECT_EQ(BClicks, 1);
  EXPECT_FALSE(A->Checked());
  EXPECT_TRUE(B->Checked());
  EXPECT_TRUE(Other->Checked());
  B->SetChecked(false);
  for (TRadioButton* R : {A, B, C})
    EXPECT_FALSE(R->Checked());
  Form.Show();
  PumpEvents();
  EXPECT_TRUE(Click(C));
  EXPECT_TRUE(C->Checked());
  EXPECT_TRUE(Click(C)); // clicking a checked radio button keeps it checked
  EXPECT_TRUE(C->Checked());
}

TEST(TListBox, ClickOnlyForTheUsersChoice) {
  TOneControl<TListBox> T;
  TListBox& L = *T.Control;
  L.Items().Assign({"Tray", "Lumivex", "  Settings"});
  L.SetItemHeight(23);
  int Clicks = 0;
  L.OnClick = [&](TObject*) { ++Clicks; };
  L.SetItemIndex(1);
  EXPECT_EQ(L.ItemIndex(), 1);
  EXPECT_EQ(Clicks, 0);
  ASSERT_TRUE(SendKey(VK_DOWN));
  PumpEvents();
  EXPECT_EQ(L.ItemIndex(), 2);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(L.Items()[2], "  Settings");
  L.SetItemIndex(-1);
  EXPECT_EQ(L.ItemIndex(), -1);
  GdkRectangle Cell;
  GtkTreePath* Path = gtk_tree_path_new_from_indices(0, -1);
  gtk_tree_view_get_background_area(GTK_TREE_VIEW(L.InnerWidget()), Path, nullptr, &Cell);
  gtk_tree_path_free(Path);
  EXPECT_EQ(Cell.height, 23);
}

TEST(TComboBox, PickOnly) {
  TOneControl<TComboBox> T;
  TComboBox& C = *T.Control;
  EXPECT_EQ(C.Text(), "");
  C.Items().Add("/a/one.znt");
  C.Items().Add("/b/two.znt");
  int Changes = 0;
  C.OnChange = [&](TObject*) { ++Changes; };
  C.SetItemIndex(0);
  EXPECT_EQ(C.Text(), "/a/one.znt");
  EXPECT_EQ(Changes, 0);
  gtk_combo_box_set_active(GTK_COMBO_BOX(C.InnerWidget()), 1); // as the user's choice does
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(C.ItemIndex(), 1);
  EXPECT_EQ(C.Text(), "/b/two.znt");
}

TEST(TLabel, AutoSizeClickAndMouseCrossing) {
  TOneControl<TLabel> T;
  TLabel& L = *T.Control;
  L.SetCaption("Search tree:");
  EXPECT_GT(L.Width(), 20);
  EXPECT_GT(L.Height(), 5);
  const int Plain = L.Width();
  L.Font().SetStyle(fsBold);
  EXPECT_GE(L.Width(), Plain);
  int Clicks = 0, Enters = 0, Leaves = 0;
  L.OnClick = [&](TObject*) { ++Clicks; };
  L.OnMouseEnter = [&](TObject*) { ++Enters; };
  L.OnMouseLeave = [&](TObject*) { ++Leaves; };
  PumpEvents();
  EXPECT_TRUE(Click(&L));
  EXPECT_EQ(Clicks, 1);
  GdkEvent* Crossing = gdk_event_new(GDK_ENTER_NOTIFY);
  Crossing->crossing.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(L.Widget())));
  Crossing->crossing.detail = GDK_NOTIFY_ANCESTOR;
  gtk_widget_event(L.Widget(), Crossing);
  Crossing->type = GDK_LEAVE_NOTIFY;
  gtk_widget_event(L.Widget(), Crossing);
  gdk_event_free(Crossing);
  EXPECT_EQ(Enters, 1);
  EXPECT_EQ(Leaves, 1);

  L.SetAutoSize(false);
  L.SetWordWrap(true);
  L.SetBounds(0, 0, 60, 200);
  L.SetCaption("a long text that needs several lines at this width");
  EXPECT_EQ(L.Width(), 60);
  EXPECT_EQ(L.Height(), 200);
}

} // namespace
