/*
 * Builds the quick-start dialog in code and reports the user's choice through public fields. The
 * layout is a bottom panel holding the check box and OK, and a main panel holding a bold question,
 * four radio buttons and the recent-files combo box. The constructor wires the handlers, then
 * calls DoCreate with OnCreate set to FormCreate, which resets the result fields; the caller fills
 * RecentFiles afterwards, and FormShow preselects a choice from what the list then holds. OK
 * copies the radio states, the check box and the combo text into the fields and closes with mrOk,
 * except when an empty or missing recent file is chosen.
 */
#include "settings/fQuickStart.h"

#include <sys/stat.h>

#include <algorithm>

#include "model/ShownText.h"
#include "model/classDebugLog.h"
#include "settings/ShownMessage.h"
#include "toolkit/Dialogs.h"

namespace {

// The designed form.
constexpr const char* FormCaption = "Lumivex quick start";
// The designed client size is also handed to SetConstraints.
constexpr int FormClientWidth = 576, FormClientHeight = 344;

constexpr int PanelBottomHeight = 50;
constexpr int CheckLeft = 20, CheckTop = 13, CheckWidth = 292, CheckHeight = 19;
constexpr int CheckIndicatorRoom = 24; // the box and its gap left of the caption
constexpr const char* CheckCaption = "Show this dialog the next time Lumivex starts";
constexpr int ButtonOKLeft = 472, ButtonOKTop = 10, ButtonOKWidth = 90, ButtonOKHeight = 25;
constexpr const char* ButtonOKCaption = "OK";

constexpr int Label1Left = 24, Label1Top = 29;
constexpr const char* Label1Caption = "What would you like to do?";

constexpr int RadioLeft = 52, RadioWidth = 300, RadioHeight = 19;
constexpr int RadioOpenRecentFileTop = 78;
constexpr const char* RadioOpenRecentFileCaption = "Open a recent file:";
constexpr int ComboLeft = 75, ComboTop = 104, ComboWidth = 468, ComboHeight = 27;
constexpr int RadioOpenFileFromDiskTop = 149;
constexpr const char* RadioOpenFileFromDiskCaption = "Open a file from disk";
constexpr int RadioCreateNewFileTop = 178;
constexpr const char* RadioCreateNewFileCaption = "Create a new file";
constexpr int RadioDoNothingTop = 210;
constexpr const char* RadioDoNothingCaption = "Do none of the above";

// Layout when the window is resized.
constexpr int ButtonRightGap = 10;
constexpr int ComboRightGap = 15;
constexpr int ComboMinRoom = 145; // the combo box grows only while it has this much room

// Shown on a line of its own below the name of a chosen recent file that FileExists rejects.
constexpr const char* FileMissingText = "File does not exist";
// At most as many characters of a recent file's name are shown in the list,
// the middle of a longer name left out, so that its pop-up fits the screen.
constexpr size_t ShownRecentFileCharacters = 100;

// True for anything stat finds that is not a folder, such as a pipe or a device; false for a
// broken link or a name that cannot be reached.
bool FileExists(const std::string& FileName) {
  struct stat Info;
  return stat(FileName.c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

// Every radio button shares the same left, width and height and is owned by the form; only its top
// and caption differ.
TRadioButton* NewRadioButton(TForm* Form, TWinControl* Parent, const char* Name, int Top,
                             const char* Caption) {
  auto* Radio = new TRadioButton(Form);
  Radio->Name = Name;
  Radio->SetParent(Parent);
  Radio->SetBounds(RadioLeft, Top, RadioWidth, RadioHeight);
  Radio->SetCaption(Caption);
  return Radio;
}

} // namespace

// OnDestroy is set only after DoCreate has returned.
TFormQuickStart::TFormQuickStart(TComponent* AOwner) : TForm(AOwner) {
  CreateComponents();
  PanelBottom->OnResize = [this](TObject* Sender) { PanelBottomResize(Sender); };
  PanelMain->OnResize = [this](TObject* Sender) { PanelMainResize(Sender); };
  ButtonOK->OnClick = [this](TObject* Sender) { ButtonOKClick(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  DoCreate();
  // Only a fully built form may run its destroy handler.
  OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
}

// FormDestroy runs here only when the constructor reached its last line.
TFormQuickStart::~TFormQuickStart() {
  DoDestroy();
}

void TFormQuickStart::CreateComponents() {
  SetCaption(FormCaption);
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetConstraints(FormClientWidth, FormClientHeight);
  SetClientWidth(FormClientWidth);
  SetClientHeight(FormClientHeight);

  PanelBottom = new TPanel(this);
  PanelBottom->Name = "PanelBottom";
  PanelBottom->SetParent(this);
  PanelBottom->SetHeight(PanelBottomHeight);
  PanelBottom->SetAlign(alBottom);

  CheckShowDialogNextTime = new TCheckBox(this);
  CheckShowDialogNextTime->Name = "CheckShowDialogNextTime";
  CheckShowDialogNextTime->SetParent(PanelBottom);
  CheckShowDialogNextTime->SetBounds(CheckLeft, CheckTop, CheckWidth, CheckHeight);
  CheckShowDialogNextTime->SetCaption(CheckCaption);
  // The theme's font may be wider than the designed one.
  CheckShowDialogNextTime->SetWidth(
      std::max(CheckWidth, CheckShowDialogNextTime->TextWidth(CheckCaption) + CheckIndicatorRoom));

  ButtonOK = new TButton(this);
  ButtonOK->Name = "ButtonOK";
  ButtonOK->SetParent(PanelBottom);
  ButtonOK->SetBounds(ButtonOKLeft, ButtonOKTop, ButtonOKWidth, ButtonOKHeight);
  ButtonOK->SetCaption(ButtonOKCaption);
  // Keyboard focus starts on OK.
  SetActiveControl(ButtonOK);

  PanelMain = new TPanel(this);
  PanelMain->Name = "PanelMain";
  PanelMain->SetParent(this);
  PanelMain->SetAlign(alClient);

  Label1 = new TLabel(this);
  Label1->Name = "Label1";
  Label1->SetParent(PanelMain);
  Label1->SetLeft(Label1Left);
  Label1->SetTop(Label1Top);
  Label1->Font().SetStyle(fsBold);
  Label1->SetCaption(Label1Caption);

  RadioOpenRecentFile = NewRadioButton(this, PanelMain, "RadioOpenRecentFile",
                                       RadioOpenRecentFileTop, RadioOpenRecentFileCaption);

  ComboRecentFiles = new TComboBox(this);
  ComboRecentFiles->Name = "ComboRecentFiles";
  ComboRecentFiles->SetParent(PanelMain);
  ComboRecentFiles->SetBounds(ComboLeft, ComboTop, ComboWidth, ComboHeight);
  // The caller's Assign into RecentFiles fills the combo box's list directly.
  RecentFiles = &ComboRecentFiles->Items();
  // Only the displayed text is shortened: a 150-character name shows at most 100 characters with
  // its middle left out, while the list keeps the full name.
  ComboRecentFiles->ShownItem = [](const std::string& Name) {
    return ElideMiddleToFit(Name, ShownRecentFileCharacters, TEscaping::Hiding);
  };

  RadioOpenFileFromDisk = NewRadioButton(this, PanelMain, "RadioOpenFileFromDisk",
                                         RadioOpenFileFromDiskTop, RadioOpenFileFromDiskCaption);
  RadioCreateNewFile = NewRadioButton(this, PanelMain, "RadioCreateNewFile", RadioCreateNewFileTop,
                                      RadioCreateNewFileCaption);
  RadioDoNothing =
      NewRadioButton(this, PanelMain, "RadioDoNothing", RadioDoNothingTop, RadioDoNothingCaption);
}

// Defaults: a recent file is the choice, and the dialog shows again next time.
void TFormQuickStart::FormCreate(TObject*) {
  Closing = false;
  OpenRecent = true;
  OpenFromDisk = false;
  CreateNew = false;
  ShowNextTime = true;
  FileName.clear();
  RecentFiles = &ComboRecentFiles->Items();
}

// The check box mirrors ShowNextTime. With recent files present, the newest (item 0) is selected
// along with its radio button; with none, "Create a new file" is preselected instead.
void TFormQuickStart::FormShow(TObject*) {
  CheckShowDialogNextTime->SetChecked(ShowNextTime);
  if (ComboRecentFiles->Items().Count() > 0) {
    RadioOpenRecentFile->SetChecked(true);
    ComboRecentFiles->SetItemIndex(0);
  } else {
    RadioCreateNewFile->SetChecked(true);
  }
}

// Every press overwrites all result fields, so after several presses only the last one counts.
// FileName is taken from the combo text whatever the choice.
void TFormQuickStart::ButtonOKClick(TObject*) {
  OpenRecent = RadioOpenRecentFile->Checked();
  OpenFromDisk = RadioOpenFileFromDisk->Checked();
  CreateNew = RadioCreateNewFile->Checked();
  ShowNextTime = CheckShowDialogNextTime->Checked();
  FileName = ComboRecentFiles->Text();
  if (!OpenRecent) {
    SetModalResult(mrOk);
    return;
  }
  // An empty name keeps the dialog open without a message.
  if (FileName.empty()) return;
  // A missing file is reported and the dialog stays open so another choice can be made.
  if (FileExists(FileName))
    SetModalResult(mrOk);
  else
    ShowMessage(ShownMessage(FileName + "\r\r" + FileMissingText, mtCustom, mbOK));
}

// From here on, the resize handlers leave the controls alone.
void TFormQuickStart::FormCloseQuery(TObject*, bool& CanClose) {
  Closing = true;
  CanClose = true;
}

// Measured from the form's client width: at the designed 576 with the combo at left 75, the room
// is 501, above 145, so the width becomes 501 - 15 = 486.
void TFormQuickStart::PanelMainResize(TObject*) {
  if (Closing) return;
  const int Room = ClientWidth() - ComboRecentFiles->Left();
  if (Room > ComboMinRoom) ComboRecentFiles->SetWidth(Room - ComboRightGap);
}

// Keeps OK 10 pixels from the right edge: a panel 576 wide puts it at 576 - 90 - 10 = 476.
void TFormQuickStart::PanelBottomResize(TObject*) {
  if (Closing) return;
  ButtonOK->SetLeft(PanelBottom->ClientWidth() - ButtonOK->Width() - ButtonRightGap);
}

// Only logs that the form is being destroyed.
void TFormQuickStart::FormDestroy(TObject*) {
  DebugLog(this, "FormDestroy");
}
