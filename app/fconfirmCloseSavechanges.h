#pragma once
// The three-way question asked before a modified document is left behind:
// save and go on, go on without saving, or stop. TDialogConfirmSaveChanges
// shows the form again and again until one of its buttons is pressed, so a
// caller always gets exactly one answer.

#include "toolkit/Forms.h"

class TButton;
class TLabel;

class TFormConfirmCloseSaveChanges : public TForm {
public:
  // The wordings of the buttons.
  enum TMode { ModeQuit = 0, ModeCloseFile = 1, ModeOpenAnotherFile = 2, ModeNewFile = 3 };

  explicit TFormConfirmCloseSaveChanges(TComponent* AOwner);
  ~TFormConfirmCloseSaveChanges() override;

  TLabel* LabelTop;
  TButton* ButtonSaveAndQuit;
  TButton* ButtonDoNotQuit;
  TButton* ButtonQuitWithoutSaving;
  bool ChoiceSave = false;
  bool ChoiceDiscard = false;
  bool ChoiceCancel = false;

  // Sets the button captions for Mode and shows the form modally.
  void ShowForMode(int Mode);
  void ClearChoice();

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void ButtonSaveAndQuitClick(TObject* Sender);
  void ButtonQuitWithoutSavingClick(TObject* Sender);
  void ButtonDoNotQuitClick(TObject* Sender);

private:
  void CreateComponents();
  // Records one choice and closes the form.
  void Choose(bool TFormConfirmCloseSaveChanges::*Choice);
};

class TDialogConfirmSaveChanges : public TObject {
public:
  bool Save = false;    // save, then go on
  bool Discard = false; // go on without saving
  bool Cancel = false;  // do not go on

  void ConfirmQuit() { Execute(TFormConfirmCloseSaveChanges::ModeQuit); }
  void ConfirmCloseFile() { Execute(TFormConfirmCloseSaveChanges::ModeCloseFile); }
  void ConfirmOpenAnotherFile() { Execute(TFormConfirmCloseSaveChanges::ModeOpenAnotherFile); }
  void ConfirmNewFile() { Execute(TFormConfirmCloseSaveChanges::ModeNewFile); }

  // Asks until a button is pressed; exactly one of the three flags is then set.
  void Execute(int Mode);
  void ClearResult();
};

// The one confirmation object of the process; exists for the whole run.
extern TDialogConfirmSaveChanges* DialogConfirmSaveChanges;
