#pragma once
// Lets GUI tests act as a user: run pending events, answer modal windows,
// press keys and click. Part of lv_test_support (GUI test programs only).
//
// Every modal window of the toolkit runs through RunModalLoop (Forms.h), which
// hands it to the answer queued here. A modal window that starts with no
// answer queued fails the test and is closed as by its close box.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/Forms.h"
#include "support/TestNotificationArea.h"

// Runs pending events, X server round trips included, until none are left.
void PumpEvents();
// Runs events as they come until Done holds. False when it still does not
// after CeilingSeconds: a generous ceiling that only a fault reaches, however
// loaded the machine; the test waits for the events, not for a time.
bool PumpUntil(const std::function<bool()>& Done, int CeilingSeconds = 60);

// What a modal window showed when it was answered.
struct TModalRecord {
  std::string Title;
  std::string Text;                 // the window's label texts (buttons left out), one per line
  std::vector<std::string> Buttons; // button captions, mnemonic marks removed
};

// Answers the next modal window by clicking its button with this caption
// ("&" and "_" mnemonic marks are ignored). A missing or disabled button fails
// the test and closes the window.
void AnswerNextModal(const std::string& ButtonCaption);
// Answers the next modal window with Action (which must end the modal loop,
// for example by clicking a button or setting the form's ModalResult).
void AnswerNextModal(std::function<void(GtkWindow*)> Action);
// Answers the next modal window, a form of type T, with User's clicks on it
// (which must end the modal loop); another window fails the test.
template <class T> void AnswerNextForm(std::function<void(T&)> User) {
  AnswerNextModal([User = std::move(User)](GtkWindow* Window) {
    auto* Form = dynamic_cast<T*>(TForm::FromWindow(Window));
    ASSERT_NE(Form, nullptr) << gtk_window_get_title(Window);
    PumpEvents();
    User(*Form);
  });
}
// Answers the next modal window, a file dialog, by choosing Paths (files or
// folders; several where the dialog allows it) and pressing Open or Save.
void AnswerNextFileDialog(const std::vector<std::string>& Paths);
// The text of a save dialog's name field (empty when it has none showing).
std::string FileDialogNameField(GtkWindow* Dialog);
// The folder a file dialog shows, once it shows one (GTK reads it in the
// background); empty when it shows none, such as GTK's list of recently used
// files.
std::string FileDialogFolder(GtkWindow* Dialog);

// Runs the event loop, waiting for events, until Done() holds; a generous
// ceiling (30 seconds) ends the wait when it never does. Returns Done().
bool RunEventsUntil(const std::function<bool()>& Done);
int PendingModalAnswers();
// Every modal window answered since the last ClearModalRecords, oldest first.
const std::vector<TModalRecord>& ModalRecords();
void ClearModalRecords();
// The record of the last modal window (empty when none).
TModalRecord LastModal();

// Reads a window the way a user sees it.
TModalRecord DescribeWindow(GtkWindow* Window);
// The button in Root (or below) with Caption, or null.
GtkWidget* FindButton(GtkWidget* Root, const std::string& Caption);

// The texts in Root (labels, and the captions of buttons, check boxes and
// radio buttons) that a user cannot read in full where they are shown: larger
// than the room their widget is given, reaching out of a parent, or under a
// control drawn over them, or shortened with an ellipsis. One line per text:
// the text and what hides it. The rows of lists are not texts of widgets and
// are left out.
std::vector<std::string> UnreadableTexts(GtkWidget* Root);

// What a window tells the window manager it may do with it, read from the X
// server (its _MOTIF_WM_HINTS functions; everything when it names none): the
// words "move", "resize", "minimize", "maximize" and "close", in this order,
// of those it may.
std::string WindowManagerFunctions(GtkWindow* Window);

// Sends a key press and release with modifiers to the window that has the
// keyboard focus (the application's active form when no window has it).
// Returns false when there is no such window.
bool SendKey(uint16_t Key, TShiftState Shift = 0);
bool SendKeyTo(GtkWindow* Window, uint16_t Key, TShiftState Shift = 0);
// Types Text character by character into the focused control.
bool TypeText(const std::string& Text);

// The clipboard's text, read while a nested loop runs until its owner
// answers (as ProcessMessages does: for tests, never for a handler).
std::string ClipboardText();
// Whether the clipboard holds text, asked as ClipboardText does.
bool ClipboardHasText();

// Clicks as a user would: nothing happens (and false is returned) when the
// widget or one of its parents is hidden or disabled. Buttons, check and radio
// buttons, tool buttons and menu items are activated; other widgets get a
// mouse press and release in their middle.
bool ClickWidget(GtkWidget* Widget);
bool Click(TControl* Control);
// A mouse press and release of Button on Widget at X, Y of Window (Widget's
// own GDK window or one of its inner windows, such as a tree view's rows).
bool ClickAt(GtkWidget* Widget, GdkWindow* Window, int X, int Y, unsigned Button = 1);
// A double click of the left button there, as GTK delivers it (two presses,
// the second followed by a double-press event).
bool DoubleClickAt(GtkWidget* Widget, GdkWindow* Window, int X, int Y);
// Clicks the left button Times times (2: a double click) at a point of the
// screen, through the X server as the mouse does, and runs the events. The
// presses reach the server together: they are as close as a user's double
// click however busy the machine.
void ClickOnScreen(int X, int Y, int Times);
// A double click on row Row of a list or tree view (a top-level row), or, for
// a Row below 0, on the empty room under the last row.
bool DoubleClickRow(GtkTreeView* View, int Row);
bool DoubleClickRow(class TListView& List, int Row);

// The shortcut text a menu item shows at its right (empty when it shows none).
std::string KeyTextOf(class TMenuItem* Item);
// Chooses the item with Caption of Menu, a pop-up menu that is showing, as
// the user's click on it does.
void ChoosePopupItem(class TPopupMenu& Menu, const std::string& Caption);

// Opens the in-place title editor on Node of Tree, types Text over the whole
// title and presses Return. False when the editor did not open.
bool EditTreeTitle(class TTreeView& Tree, class TTreeNode* Node, const std::string& Text);

// Drags the selected item of Tree to X, Y of the tree (widget coordinates)
// and, when Drop, drops it there. The drag is a real GTK drag from the tree;
// the tree gets the drag-motion (and drag-drop) GTK sends a drop target.
// Returns whether the tree accepted the item there.
bool DragSelectedTreeItem(class TTreeView& Tree, int X, int Y, bool Drop);

// Drags Splitter's middle by Delta pixels (across or down, as it moves) with
// the left button held, as the mouse does. False when the user cannot reach it.
bool DragSplitter(class TSplitter& Splitter, int Delta);

// Lets Timer tick once now, as its clock would (enabled, with a short
// interval), and runs the events until it did; then it keeps its interval
// again. False when it did not tick within 5 seconds.
bool TickTimer(class TTimer& Timer);

// Adds Count pictures of the list's size, each a picture of its own (for
// tests that need pictures at given indexes).
void AddBlankPictures(class TImageList& List, int Count);

// Lets the application run again after Terminate (a test that closed its main
// form) and forgets the main form.
void RestartApplication();

// Called by the test main: installs the modal-loop answering.
void InstallTestSupport();
