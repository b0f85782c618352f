/*
 * Builds the start-up reminder dialog in code: a wrapped message, an OK button and a check box
 * choosing whether the reminder appears again. FormCreate sets ShowNextTime to true, FormShow
 * copies it into the check box, and OK copies the box back before closing with mrOk, so a caller
 * may set ShowNextTime between creation and show. FormResize keeps OK in the bottom-right corner,
 * the check box level with it and the message filling the space above, until the close query sets
 * Closing.
 */
#include "settings/fstartupwarning.h"

#include <algorithm>

#include "model/classDebugLog.h"

namespace {

// The designed form.
constexpr const char* FormCaption = "Reminder";
constexpr int FormClientWidth = 549, FormClientHeight = 253;
constexpr int FormMinWidth = 523, FormMinHeight = 240;

constexpr int LabelMsgLeft = 16, LabelMsgTop = 20, LabelMsgWidth = 528, LabelMsgHeight = 180;
constexpr const char* Message =
    "Lumivex Velm - at this point - cannot automatically save your edits when Linux closes it "
    "(upon system shut down). "
    "\n\n"
    "So, for the time being, when Lumivex is running (just before shutting down your computer), "
    "please make sure to save any edits manually."
    "\n\n"
    "Alternatively, exit the program manually with the appropriate Lumivex 'shutdown option' "
    "enabled.";

// Designed 5 pixels from the right edge; the first FormResize moves it to EdgeGap, for example
// left 549 - 75 - 10 = 464 and top 253 - 25 - 10 = 218.
constexpr int ButtonOKLeft = 469, ButtonOKTop = 216, ButtonOKWidth = 75, ButtonOKHeight = 25;
constexpr const char* ButtonOKCaption = "OK";

constexpr int CheckLeft = 16, CheckTop = 221, CheckWidth = 311, CheckHeight = 19;
// Added to the caption's measured text width; the box keeps at least its designed 311 pixels.
constexpr int CheckIndicatorRoom = 24; // the box and its gap left of the caption
constexpr const char* CheckCaption = "Show this reminder the next time Lumivex starts";

// Gap kept between the controls and the window's edges when it is resized.
constexpr int EdgeGap = 10;
// The message is never made narrower or lower than this.
constexpr int MinMessageExtent = 40;

} // namespace

TFormStartupWarning::TFormStartupWarning(TComponent* AOwner) : TForm(AOwner) {
  CreateComponents();
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  DoCreate();
  // Only a fully built form may run its destroy handler.
  OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
}

TFormStartupWarning::~TFormStartupWarning() {
  DoDestroy();
}

void TFormStartupWarning::CreateComponents() {
  SetCaption(FormCaption);
  // No border icons are set, so OK is the dialog's one button for closing.
  SetBorderIcons(0);
  SetColor(clInfoBk);
  SetPosition(poScreenCenter);
  SetConstraints(FormMinWidth, FormMinHeight);
  SetClientWidth(FormClientWidth);
  SetClientHeight(FormClientHeight);

  LabelMsg = new TLabel(this);
  LabelMsg->Name = "LabelMsg";
  LabelMsg->SetParent(this);
  LabelMsg->SetAutoSize(false);
  LabelMsg->SetWordWrap(true);
  LabelMsg->SetBounds(LabelMsgLeft, LabelMsgTop, LabelMsgWidth, LabelMsgHeight);
  LabelMsg->SetCaption(Message);

  ButtonOK = new TButton(this);
  ButtonOK->Name = "ButtonOK";
  ButtonOK->SetParent(this);
  ButtonOK->SetBounds(ButtonOKLeft, ButtonOKTop, ButtonOKWidth, ButtonOKHeight);
  ButtonOK->SetCaption(ButtonOKCaption);
  ButtonOK->OnClick = [this](TObject* Sender) { ButtonOKClick(Sender); };

  CheckShowDialogNextTime = new TCheckBox(this);
  CheckShowDialogNextTime->Name = "CheckShowDialogNextTime";
  CheckShowDialogNextTime->SetParent(this);
  CheckShowDialogNextTime->SetBounds(CheckLeft, CheckTop, CheckWidth, CheckHeight);
  CheckShowDialogNextTime->SetCaption(CheckCaption);
  // The theme's font may be wider than the designed one.
  CheckShowDialogNextTime->SetWidth(
      std::max(CheckWidth, CheckShowDialogNextTime->TextWidth(CheckCaption) + CheckIndicatorRoom));
}

void TFormStartupWarning::FormCreate(TObject*) {
  Closing = false;
  ShowNextTime = true;
}

void TFormStartupWarning::FormShow(TObject*) {
  CheckShowDialogNextTime->SetChecked(ShowNextTime);
}

void TFormStartupWarning::ButtonOKClick(TObject*) {
  // After FormShow, only this line changes ShowNextTime, so a dialog closed without OK keeps the
  // value it was shown with.
  ShowNextTime = CheckShowDialogNextTime->Checked();
  SetModalResult(mrOk);
}

void TFormStartupWarning::FormCloseQuery(TObject*, bool& CanClose) {
  Closing = true;
  CanClose = true;
}

void TFormStartupWarning::FormResize(TObject*) {
  if (Closing) return;
  ButtonOK->SetLeft(ClientWidth() - ButtonOK->Width() - EdgeGap);
  // Margins equal to the label's left offset on both sides: 549 - 2 * 16 = 517; widths of 40 or
  // less are not applied.
  const int MessageWidth = ClientWidth() - 2 * LabelMsg->Left();
  if (MessageWidth > MinMessageExtent) LabelMsg->SetWidth(MessageWidth);
  ButtonOK->SetTop(ClientHeight() - ButtonOK->Height() - EdgeGap);
  CheckShowDialogNextTime->SetTop(ButtonOK->Top());
  // Measured from OK's new top, so the button must be placed first: 218 - 20 - 10 = 188 at the
  // designed size.
  const int MessageHeight = ButtonOK->Top() - LabelMsg->Top() - EdgeGap;
  if (MessageHeight > MinMessageExtent) LabelMsg->SetHeight(MessageHeight);
}

void TFormStartupWarning::FormDestroy(TObject*) {
  DebugLog(this, "FormDestroy");
}
