#pragma once
// Message boxes and the open, save and select-directory dialogs. Each runs
// modally through RunModalLoop, so tests answer them like any modal window.

#include "toolkit/Forms.h"

// ---- Message boxes ----------------------------------------------------------

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message box, a set of bits.
using TMsgDlgButtons = uint32_t;
constexpr TMsgDlgButtons mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8;

// Shows Msg with the picture of DlgType and Buttons (in the order Yes, No,
// OK, Cancel; the first is the default) and returns mrYes, mrNo, mrOk or
// mrCancel; closing the box returns mrCancel. The title is the type's name
// ("Warning", "Error", "Information", "Confirmation"; the application's title
// for mtCustom).
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx = 0);
// As above with a title of its own.
TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                        TMsgDlgButtons Buttons, int HelpCtx = 0);
// As the first MessageDlg, with DefaultButton (one of Buttons) as the default
// button: it has the focus when the box opens, and Return presses it.
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx, TMsgDlgButtons DefaultButton);
// A plain box with Msg and one OK button, titled with the application's title.
void ShowMessage(const std::string& Msg);
// Whether the box MessageDlg would show for Msg fits on the screen with room
// to spare for its title bar and the desktop's panels (three quarters of the
// screen's width and height at most). The box is measured, not shown.
bool MessageDlgFitsScreen(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);

// Asks for one line of text in a box titled Caption, with Prompt above the
// field and OK and Cancel below it. The field starts with Value, all of it
// selected, so that typing replaces it. OK or Return stores the field's text
// in Value and returns true; Cancel, Esc and closing the box return false.
// The program's end (Terminate) closing the box keeps the text as OK does.
bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value);
// The text typed so far into the innermost input box open now, read from
// memory only: for an end of the program that may make no display call.
// False when no box is open.
bool InputQueryText(std::string& Text);

// ---- File dialogs -------------------------------------------------------------

// The save dialogs' question before the file FileName (a full path) is
// replaced, asked with Yes and No. A program that completes a typed name
// itself (an extension added) asks it about the completed name.
std::string ReplaceFileQuestion(const std::string& FileName);

// Options of a file dialog, a set of bits.
using TOpenOptions = uint32_t;
constexpr TOpenOptions ofAllowMultiSelect = 1, ofFileMustExist = 2, ofPathMustExist = 8,
                       ofNoTestFileCreate = 16, ofEnableSizing = 32, ofViewDetail = 64;

class TOpenDialog : public TComponent {
public:
  explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

  std::string Title;
  // "Name|pattern;pattern|Name|pattern..."; FilterIndex counts the pairs
  // from 1 (0 means 1) and tells the pair chosen last.
  std::string Filter;
  int FilterIndex = 1;
  // Added (with a dot) to a chosen name without extension when saving.
  std::string DefaultExt;
  // The name chosen last (the first when several). A save dialog suggests its
  // last part in its name field, in the folder the dialog opens in; an open
  // dialog selects it when it lies there.
  std::string FileName;
  // Every name chosen last.
  std::vector<std::string> Files;
  // The folder the dialog opens in. The dialog always opens in a folder,
  // never on GTK's list of recently used files: InitialDir when it names a
  // folder, else the folder of FileName (a full path), else the folder of the
  // file dialog of the program accepted last, else the home folder.
  std::string InitialDir;
  TOpenOptions Options = ofEnableSizing | ofViewDetail;

  // Runs the dialog; true when the user chose, false when cancelled.
  bool Execute();

protected:
  TOpenDialog(TComponent* AOwner, GtkFileChooserAction AAction)
      : TComponent(AOwner), FAction(AAction) {}

private:
  GtkWidget* NewChooser() const;
  void AddFilters(GtkFileChooser* Chooser) const;
  void PlaceOnFileName(GtkFileChooser* Chooser) const;
  // Checks the names chosen: false makes the dialog run again.
  bool AcceptNames(std::vector<std::string>& Names) const;

  GtkFileChooserAction FAction = GTK_FILE_CHOOSER_ACTION_OPEN;
};

class TSaveDialog : public TOpenDialog {
public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner, GTK_FILE_CHOOSER_ACTION_SAVE) {}
};

class TSelectDirectoryDialog : public TOpenDialog {
public:
  explicit TSelectDirectoryDialog(TComponent* AOwner)
      : TOpenDialog(AOwner, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER) {}
};
