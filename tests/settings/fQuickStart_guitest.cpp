/*
 * GUI tests of TFormQuickStart. Each test gets a new dialog owned by Application and a test folder
 * holding one empty existing file and the name of one missing file. Run shows the dialog through
 * RunModal; the callback acts on the live dialog and must close it. After the modal loop returns,
 * the test reads the choice, file name and check box fields that the dialog filled in. The tests
 * cover the designed form, layout and readability, the message for a missing recent file, long or
 * unusual names, and when the check box state counts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "DialogTestSupport.h"
#include "settings/fQuickStart.h"

namespace {

class QuickStartTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    Existing = Folder + "/notes.znt";
    Missing = Folder + "/deleted.znt";
    // Existing is written empty; Missing is never created.
    WriteBytes(Existing, "");
    Dialog = std::make_unique<TFormQuickStart>(Application);
  }

  // Shows the dialog modally; User acts on it and must close it.
  TModalResult Run(const std::function<void()>& User) { return RunModal(*Dialog, User); }

  std::string Existing, Missing;
  std::unique_ptr<TFormQuickStart> Dialog;
};

TEST_F(QuickStartTest, DesignedFormAndDefaults) {
  EXPECT_EQ(Dialog->Caption(), "Lumivex quick start");
  EXPECT_EQ(Dialog->ClientWidth(), 576);
  EXPECT_EQ(Dialog->ClientHeight(), 344);
  EXPECT_EQ(Dialog->MinWidth(), 576);
  EXPECT_EQ(Dialog->MinHeight(), 344);
  EXPECT_EQ(Dialog->BorderIcons(), biSystemMenu);
  EXPECT_EQ(Dialog->ActiveControl(), Dialog->ButtonOK);
  EXPECT_EQ(Dialog->Label1->Caption(), "What would you like to do?");
  EXPECT_TRUE(Dialog->Label1->Font().Style() & fsBold);
  // RecentFiles is the combo's own item list, so assigning to it fills the combo.
  EXPECT_EQ(Dialog->RecentFiles, &Dialog->ComboRecentFiles->Items());
  EXPECT_TRUE(Dialog->OpenRecent);
  // Before the dialog is shown, OpenRecent is already true, even with an empty list.
  EXPECT_FALSE(Dialog->OpenFromDisk || Dialog->CreateNew || Dialog->Closing);
  EXPECT_TRUE(Dialog->ShowNextTime);
  EXPECT_EQ(Dialog->FileName, "");
}

// At the designed size and in the theme's font, each text can be read in full.
// The dialog offers the window manager no minimize or maximize.
TEST_F(QuickStartTest, EveryTextCanBeReadInFullAndTheDialogCannotBeMinimized) {
  // Readability and the window manager functions can only be checked while the dialog is mapped;
  // "Do nothing" then closes it without needing a file.
  Run([&] {
    EXPECT_EQ(UnreadableTexts(Dialog->Widget()), std::vector<std::string>{});
    EXPECT_EQ(WindowManagerFunctions(Dialog->Window()), "move resize close");
    Click(Dialog->RadioDoNothing);
    Click(Dialog->ButtonOK);
  });
}

// With no recent files the dialog preselects creating a new file and leaves the combo empty.
TEST_F(QuickStartTest, NoRecentFilesOffersANewFileAndRefusesToOpenNothing) {
  const TModalResult Result = Run([&] {
    EXPECT_TRUE(Dialog->RadioCreateNewFile->Checked());
    EXPECT_FALSE(Dialog->RadioOpenRecentFile->Checked());
    EXPECT_TRUE(Dialog->CheckShowDialogNextTime->Checked());
    EXPECT_EQ(Dialog->ComboRecentFiles->Text(), "");
    Click(Dialog->RadioOpenRecentFile);
    Click(Dialog->ButtonOK); // an empty name: no message, the dialog stays
    EXPECT_EQ(Dialog->ModalResult(), mrNone);
    // No message box was recorded for the empty name, only the dialog itself.
    EXPECT_TRUE(ModalRecords().size() == 1); // the dialog itself only
    Click(Dialog->RadioDoNothing);
    Click(Dialog->ButtonOK);
  });
  EXPECT_EQ(Result, mrOk);
  // "Do nothing" closes with mrOk but leaves all three choice fields false.
  EXPECT_FALSE(Dialog->OpenRecent || Dialog->OpenFromDisk || Dialog->CreateNew);
}

// The first entry exists, so open-recent is preselected with item 0.
TEST_F(QuickStartTest, FirstRecentFileIsOfferedAndOpened) {
  Dialog->RecentFiles->Assign({Existing, Missing});
  const TModalResult Result = Run([&] {
    EXPECT_TRUE(Dialog->RadioOpenRecentFile->Checked());
    EXPECT_EQ(Dialog->ComboRecentFiles->ItemIndex(), 0);
    Click(Dialog->ButtonOK);
  });
  EXPECT_EQ(Result, mrOk);
  EXPECT_TRUE(Dialog->OpenRecent);
  EXPECT_FALSE(Dialog->OpenFromDisk || Dialog->CreateNew);
  EXPECT_EQ(Dialog->FileName, Existing);
  EXPECT_TRUE(Dialog->ShowNextTime);
}

TEST_F(QuickStartTest, MissingRecentFileIsReportedAndAnotherChoiceCloses) {
  Dialog->RecentFiles->Assign({Existing, Missing});
  const TModalResult Result = Run([&] {
    Dialog->ComboRecentFiles->SetItemIndex(1);
    AnswerNextModal("OK");
    Click(Dialog->ButtonOK);
    // The message is the name, two carriage returns, then "File does not exist"; the dialog stays
    // open after it.
    EXPECT_EQ(LastModal().Text, Missing + "\r\rFile does not exist");
    EXPECT_EQ(Dialog->ModalResult(), mrNone);
    Click(Dialog->RadioOpenFileFromDisk);
    Click(Dialog->CheckShowDialogNextTime);
    Click(Dialog->ButtonOK);
  });
  EXPECT_EQ(Result, mrOk);
  EXPECT_FALSE(Dialog->OpenRecent);
  EXPECT_TRUE(Dialog->OpenFromDisk);
  EXPECT_FALSE(Dialog->CreateNew);
  // Clearing the check box before the closing OK makes ShowNextTime false.
  EXPECT_FALSE(Dialog->ShowNextTime);
}

namespace {

// True when the rectangle lies wholly inside the screen, from 0 to ScreenWidth and from 0 to
// ScreenHeight.
bool Within(const GdkRectangle& Inner, int ScreenWidth, int ScreenHeight) {
  return Inner.x >= 0 && Inner.y >= 0 && Inner.x + Inner.width <= ScreenWidth &&
         Inner.y + Inner.height <= ScreenHeight;
}

// Where Window is on the screen, its frame included.
GdkRectangle Frame(GtkWindow* Window) {
  GdkRectangle Frame{};
  // The frame extents include the window manager's decorations, not just the client area.
  gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(Window)), &Frame);
  return Frame;
}

// A pop-up window that shows, or null.
GtkWindow* ShownPopup() {
  // Walks all top-level windows and returns the last mapped pop-up. g_list_free frees only the
  // list, not the windows in it.
  GList* Windows = gtk_window_list_toplevels();
  GtkWindow* Found = nullptr;
  for (GList* W = Windows; W; W = W->next) {
    GtkWindow* Window = GTK_WINDOW(W->data);
    if (gtk_window_get_window_type(Window) == GTK_WINDOW_POPUP &&
        gtk_widget_get_mapped(GTK_WIDGET(Window)))
      Found = Window;
  }
  g_list_free(Windows);
  return Found;
}

} // namespace

TEST_F(QuickStartTest, LongAndReversedRecentFilesAreShownShortAndOpenWhole) {
  // The missing name is more than 45000 characters long, which tests that the dialog and the
  // message box still fit the screen.
  const std::string Huge = "/tmp/" + std::string(45000, 'n') + "/gone.znt";
  const std::string Reversed = Folder + "/notes\u202etxt.znt";
  WriteBytes(Reversed, "");
  Dialog->RecentFiles->Assign({Huge, Reversed});
  // The screen size is read before the dialog is shown.
  const int ScreenWidth = gdk_screen_width(), ScreenHeight = gdk_screen_height();
  const TModalResult Result = Run([&] {
    EXPECT_TRUE(Within(Frame(Dialog->Window()), ScreenWidth, ScreenHeight));
    // The list of recent files, opened, fits the screen.
    GtkComboBox* Combo = GTK_COMBO_BOX(Dialog->ComboRecentFiles->InnerWidget());
    gtk_combo_box_popup(Combo);
    // The pop-up is mapped asynchronously, so the test waits for it through the event loop.
    EXPECT_TRUE(PumpUntil([] { return ShownPopup() != nullptr; }));
    if (GtkWindow* Popup = ShownPopup()) {
      GtkAllocation Size;
      gtk_widget_get_allocation(GTK_WIDGET(Popup), &Size);
      EXPECT_LE(Size.width, ScreenWidth);
    }
    gtk_combo_box_popdown(Combo);
    PumpEvents();
    // The combo shows the control character as "<U+202E>", while FileName keeps the real name
    // (checked at the end).
    EXPECT_EQ(Dialog->ComboRecentFiles->ShownItem(Reversed), Folder + "/notes<U+202E>txt.znt");
    // Spaces show as spaces.
    const std::string Spaced = Folder + "/\u4f1a\u8b70\u3000\u30e1\u30e2\u00a0.znt";
    // Ideographic and no-break spaces are shown unchanged.
    EXPECT_EQ(Dialog->ComboRecentFiles->ShownItem(Spaced), Spaced);

    // The missing file is named in a box that fits the screen.
    AnswerNextModal([&](GtkWindow* Box) {
      PumpEvents();
      EXPECT_TRUE(Within(Frame(Box), ScreenWidth, ScreenHeight));
      EXPECT_TRUE(ClickWidget(FindButton(GTK_WIDGET(Box), "OK")));
    });
    Click(Dialog->ButtonOK);
    const std::string Said = LastModal().Text;
    // The message begins with the name's start and ends with its tail, so the whole name is in the
    // text.
    EXPECT_EQ(Said.rfind("/tmp/nnnn", 0), 0u) << Said.substr(0, 80);
    EXPECT_TRUE(Said.ends_with("nnn/gone.znt\r\rFile does not exist")) << Said;
    EXPECT_EQ(Dialog->ModalResult(), mrNone);

    // Item 1 is the existing file, so this OK closes the dialog.
    Dialog->ComboRecentFiles->SetItemIndex(1);
    Click(Dialog->ButtonOK);
  });
  EXPECT_EQ(Result, mrOk);
  EXPECT_TRUE(Dialog->OpenRecent);
  EXPECT_EQ(Dialog->FileName, Reversed);
}

TEST_F(QuickStartTest, EachChoiceSetsItsOwnField) {
  struct TCase {
    TRadioButton* TFormQuickStart::*Radio;
    bool OpenFromDisk, CreateNew;
  };
  // A pointer to member selects each radio button in turn.
  for (const TCase& C : {TCase{&TFormQuickStart::RadioOpenFileFromDisk, true, false},
                         TCase{&TFormQuickStart::RadioCreateNewFile, false, true},
                         TCase{&TFormQuickStart::RadioDoNothing, false, false}}) {
    // Replacing Dialog destroys the previous dialog, so each case starts fresh.
    Dialog = std::make_unique<TFormQuickStart>(Application);
    // Only the missing file is listed; the choices tested here close without a message, because
    // only open-recent checks that the file exists.
    Dialog->RecentFiles->Add(Missing);
    EXPECT_EQ(Run([&] {
                Click((*Dialog).*C.Radio);
                Click(Dialog->ButtonOK);
              }),
              mrOk);
    EXPECT_FALSE(Dialog->OpenRecent);
    EXPECT_EQ(Dialog->OpenFromDisk, C.OpenFromDisk);
    EXPECT_EQ(Dialog->CreateNew, C.CreateNew);
    EXPECT_EQ(Dialog->FileName, Missing); // the combo's text, whatever the choice
  }
}

// Closing through Close leaves the result other than mrOk, sets Closing, and ignores the check box
// change.
TEST_F(QuickStartTest, ClosedWithoutOKKeepsShowNextTime) {
  const TModalResult Result = Run([&] {
    Click(Dialog->CheckShowDialogNextTime);
    Dialog->Close(); // as the window's close button does
  });
  EXPECT_NE(Result, mrOk);
  EXPECT_TRUE(Dialog->ShowNextTime);
  EXPECT_TRUE(Dialog->Closing);
}

// ShowNextTime takes the check box state at an OK press, even an OK that left the dialog open
// because of the missing file; a later change without OK is ignored.
TEST_F(QuickStartTest, ShowNextTimeIsTheCheckBoxAtTheLastOKPress) {
  Dialog->RecentFiles->Add(Missing);
  const TModalResult Result = Run([&] {
    Click(Dialog->CheckShowDialogNextTime);
    AnswerNextModal("OK");
    Click(Dialog->ButtonOK);
    Click(Dialog->CheckShowDialogNextTime); // changed again, but OK is not pressed
    Dialog->Close();
  });
  EXPECT_NE(Result, mrOk);
  EXPECT_FALSE(Dialog->ShowNextTime);
}

// When shown, the check box starts from ShowNextTime.
TEST_F(QuickStartTest, CheckBoxStartsFromShowNextTime) {
  Dialog->ShowNextTime = false;
  Run([&] {
    EXPECT_FALSE(Dialog->CheckShowDialogNextTime->Checked());
    Click(Dialog->RadioDoNothing);
    Click(Dialog->ButtonOK);
  });
  EXPECT_FALSE(Dialog->ShowNextTime);
}

TEST_F(QuickStartTest, OKButtonAndComboFollowTheWindowWidth) {
  Run([&] {
    auto CheckLayout = [&] {
      // The OK button keeps its left edge 100 pixels from the bottom panel's right edge, and the
      // combo is 90 pixels narrower than the window's client area; at 800 pixels, that is 710.
      EXPECT_EQ(Dialog->ButtonOK->Left(), Dialog->PanelBottom->ClientWidth() - 90 - 10);
      EXPECT_EQ(Dialog->ComboRecentFiles->Width(), Dialog->ClientWidth() - 75 - 15);
    };
    Dialog->SetBounds(Dialog->Left(), Dialog->Top(), 800, 400);
    // Resizing is asynchronous, so the test waits for the new width; the extra PumpEvents lets the
    // layout follow.
    EXPECT_TRUE(PumpUntil([&] { return Dialog->ClientWidth() == 800; }));
    PumpEvents();
    CheckLayout();
    Click(Dialog->RadioDoNothing);
    Click(Dialog->ButtonOK);
  });
}

} // namespace
