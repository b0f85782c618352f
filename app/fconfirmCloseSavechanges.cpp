/*
 * Builds the three-button confirmation form in code and runs it through TDialogConfirmSaveChanges.
 * A file-scope object creates the global DialogConfirmSaveChanges during static initialization and
 * deletes it during static destruction. Execute creates a fresh form for each question and shows
 * it with the captions of the requested mode. It then copies the one choice the form recorded into
 * Save, Discard or Cancel. Each button click goes through Choose, which clears all three choices,
 * sets one and closes the form with mrOk.
 */
#include "app/fconfirmCloseSavechanges.h"

#include <memory>

#include "model/classDebugLog.h"
#include "toolkit/Buttons.h"
#include "toolkit/StdCtrls.h"

TDialogConfirmSaveChanges* DialogConfirmSaveChanges = nullptr;

namespace {

// The unit's start-up and closing steps: the confirmation object exists
// before the application object and until the process ends.
struct TConfirmUnitLifetime {
  // Creating the object needs no Application; Application is read only later, when Execute runs.
  TConfirmUnitLifetime() { DialogConfirmSaveChanges = new TDialogConfirmSaveChanges; }
  ~TConfirmUnitLifetime() {
    delete DialogConfirmSaveChanges;
    DialogConfirmSaveChanges = nullptr;
  }
} ConfirmUnitLifetime;

// The form as designed.
constexpr int FormWidth = 320, FormHeight = 210;
// Each button is 300 pixels wide at left 8, inside the 320-pixel designed form.
constexpr int ButtonLeft = 8, ButtonWidth = 300, ButtonHeight = 25;
// The label is as wide as the buttons (designed 180 pixels, which cut the
// question in the theme's font).
constexpr int LabelLeft = 8, LabelTop = 24, LabelWidth = ButtonWidth, LabelHeight = 18;
// Buttons are 25 pixels high and placed 40 pixels apart, which leaves a 15-pixel gap between them.
constexpr int SaveTop = 64, WithoutSavingTop = 104, DoNotTop = 144;

struct TModeCaptions {
  const char* Save;
  const char* WithoutSaving;
  const char* DoNot;
};

// Rows are indexed by TMode: row 0 is ModeQuit and row 3 is ModeNewFile.
constexpr TModeCaptions ModeCaptions[] = {
    {"Save changes and quit", "Quit without saving changes", "Do not quit"},
    {"Save changes and close file", "Close file without saving changes", "Do not close file"},
    {"Save changes and open another file", "Discard changes and open another file",
     "Do not open another file"},
    {"Save changes and create a new file", "Discard changes and create a new file",
     "Do not create a new file"},
};

TButton* NewButton(TForm* Form, const char* Caption, int Top, int TabOrder, TNotifyEvent OnClick) {
  auto* Button = new TButton(Form);
  Button->SetParent(Form);
  Button->SetBounds(ButtonLeft, Top, ButtonWidth, ButtonHeight);
  Button->SetCaption(Caption);
  Button->SetTabOrder(TabOrder);
  Button->OnClick = std::move(OnClick);
  return Button;
}

} // namespace

// ---- TFormConfirmCloseSaveChanges -------------------------------------------

TFormConfirmCloseSaveChanges::TFormConfirmCloseSaveChanges(TComponent* AOwner) : TForm(AOwner) {
  CreateComponents();
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
  DoCreate();
}

TFormConfirmCloseSaveChanges::~TFormConfirmCloseSaveChanges() {
  DoDestroy();
}

void TFormConfirmCloseSaveChanges::CreateComponents() {
  SetCaption("Confirmation");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, FormWidth, FormHeight);

  LabelTop = new TLabel(this);
  LabelTop->SetParent(this);
  LabelTop->SetAutoSize(false);
  LabelTop->SetBounds(LabelLeft, ::LabelTop, LabelWidth, LabelHeight);
  LabelTop->SetCaption("What would you like to do?");

  // The buttons start with the ModeQuit wording, and ShowForMode may replace it before each show.
  // The tab order is Save, Do not, Without saving, which differs from the top-to-bottom order
  // Save, Without saving, Do not.
  const TModeCaptions& Designed = ModeCaptions[ModeQuit];
  ButtonSaveAndQuit = NewButton(this, Designed.Save, SaveTop, 0,
                                [this](TObject* Sender) { ButtonSaveAndQuitClick(Sender); });
  ButtonDoNotQuit = NewButton(this, Designed.DoNot, DoNotTop, 1,
                              [this](TObject* Sender) { ButtonDoNotQuitClick(Sender); });
  ButtonQuitWithoutSaving =
      NewButton(this, Designed.WithoutSaving, WithoutSavingTop, 2,
                [this](TObject* Sender) { ButtonQuitWithoutSavingClick(Sender); });
}

void TFormConfirmCloseSaveChanges::ShowForMode(int Mode) {
  // A Mode outside the table, such as 4 or -1, keeps the captions already set and still shows the
  // form.
  if (Mode >= 0 && Mode < static_cast<int>(std::size(ModeCaptions))) {
    const TModeCaptions& Captions = ModeCaptions[Mode];
    ButtonSaveAndQuit->SetCaption(Captions.Save);
    ButtonQuitWithoutSaving->SetCaption(Captions.WithoutSaving);
    ButtonDoNotQuit->SetCaption(Captions.DoNot);
  }
  ShowModal();
}

void TFormConfirmCloseSaveChanges::ClearChoice() {
  ChoiceSave = false;
  ChoiceDiscard = false;
  ChoiceCancel = false;
}

void TFormConfirmCloseSaveChanges::FormCreate(TObject*) {
  ClearChoice();
}

void TFormConfirmCloseSaveChanges::FormShow(TObject*) {
  // The margins right of and under the buttons repeat those left of them and
  // above the label.
  const int Width = 2 * ButtonSaveAndQuit->Left() + ButtonSaveAndQuit->Width();
  // For example, Width = 2·8 + 300 = 316 and Height = 144 + 25 + 24 = 193, so the client area
  // becomes 316 by 193 pixels instead of the designed 320 by 210.
  const int Height = ButtonDoNotQuit->Top() + ButtonDoNotQuit->Height() + LabelTop->Top();
  // The question keeps this size: the user cannot resize it.
  SetConstraints(Width, Height, Width, Height);
  SetClientWidth(Width);
  SetClientHeight(Height);
}

void TFormConfirmCloseSaveChanges::FormDestroy(TObject*) {
  DebugLog(this, "FormDestroy");
}

void TFormConfirmCloseSaveChanges::Choose(bool TFormConfirmCloseSaveChanges::*Choice) {
  ClearChoice();
  // The member pointer selects which flag to set. The three click handlers share the same clear,
  // set and close steps, so at most one choice is ever true.
  this->*Choice = true;
  SetModalResult(mrOk);
}

void TFormConfirmCloseSaveChanges::ButtonSaveAndQuitClick(TObject*) {
  Choose(&TFormConfirmCloseSaveChanges::ChoiceSave);
}

void TFormConfirmCloseSaveChanges::ButtonQuitWithoutSavingClick(TObject*) {
  Choose(&TFormConfirmCloseSaveChanges::ChoiceDiscard);
}

void TFormConfirmCloseSaveChanges::ButtonDoNotQuitClick(TObject*) {
  Choose(&TFormConfirmCloseSaveChanges::ChoiceCancel);
}

// ---- TDialogConfirmSaveChanges ----------------------------------------------

void TDialogConfirmSaveChanges::ClearResult() {
  Save = false;
  Discard = false;
  Cancel = false;
}

void TDialogConfirmSaveChanges::Execute(int Mode) {
  // The flags are cleared first so that an answer left over from an earlier question cannot end
  // the loop before the form is shown.
  ClearResult();
  // Each call builds a new form, whose FormCreate clears its choices. The unique_ptr deletes the
  // form when Execute returns or throws.
  std::unique_ptr<TFormConfirmCloseSaveChanges> Form(new TFormConfirmCloseSaveChanges(Application));
  // Closing the form through its title bar chooses nothing: ask again. Once
  // the application is ending no form can be shown any more; that counts as
  // not going on.
  while (!Save && !Discard && !Cancel) {
    // This check runs before every show, not only the first, because the loop comes back here
    // after the form is closed through its title bar.
    if (!Application || Application->Terminated()) {
      Cancel = true;
      break;
    }
    Form->ShowForMode(Mode);
    // A title-bar close leaves all three choices false, so no flag is set and the loop shows the
    // form again.
    if (Form->ChoiceSave)
      Save = true;
    else if (Form->ChoiceDiscard)
      Discard = true;
    else if (Form->ChoiceCancel)
      Cancel = true;
  }
}
