/*
 * Builds the options window in code and runs it as a modal dialog that edits a private copy of the
 * application's settings. A category list on the left picks one of five stacked detail panels.
 * Construction creates everything hidden, with the resize handlers blocked; the start-up timer's
 * first tick after the show then copies the application's settings into the copy, fills the
 * controls, lays them out and enables storing. Apply and OK move the controls into the copy, the
 * copy into the application's settings, and then write the file; Default only resets the copy.
 * ShowSettingsWindow wraps one modal run for the main window.
 */
#include "settings/fsettings.h"

#include <optional>
#include <typeinfo>

#include "model/classDebugLog.h"
#include "toolkit/Dialogs.h"

// Written by every ActivateTabsheet, out-of-range indices included, and read at each start-up
// tick; 0 opens the first category, Tray.
int LastSettingsCategory = 0;

namespace {

// The designed form.
constexpr const char* FormCaption = "Lumivex options";
constexpr int FormClientWidth = 692, FormClientHeight = 420;
constexpr int FormMinWidth = 690, FormMinHeight = 420;

constexpr int ListLeft = 8, ListTop = 11, ListWidth = 155, ListHeight = 349, ListItemHeight = 23;
// Index i of this list selects DetailPanels()[i], so both must keep the same order; the leading
// spaces only indent the sub-items under Lumivex.
constexpr const char* CategoryItems[] = {"Tray", "Lumivex", "  Settings", "  Startup",
                                         "  Shutdown"};

// Detail panels stand right of the list, 10 pixels from it and from the
// window's right edge; their titles and rows of controls inside them.
constexpr int DetailGap = 10;
// 173 = 8 + 155 + 10, so DetailWidth is 692 - 173 - 10 = 509 and RowWidth 509 - 26 - 10 = 473;
// ShowDetailPanel recomputes the same left edge from the list's actual bounds.
constexpr int DetailLeft = ListLeft + ListWidth + DetailGap;
constexpr int DetailWidth = FormClientWidth - DetailLeft - DetailGap;
constexpr int TitleLeft = 16, TitleTop = 20;
// Rows reach to the panel's margin (designed 460 pixels, which cut the longest
// choices in the theme's font).
constexpr int RowLeft = 26, RowTop = 66, RowStep = 30, RowHeight = 19;
constexpr int RowWidth = DetailWidth - RowLeft - DetailGap;
// 196: one row step plus 10 pixels below the last startup radio button at Row(3) = 156.
constexpr int WarningCheckTop = RowTop + 4 * RowStep + 10;
// The label starts 22 pixels right of the row, past the check box that is narrowed to its box; its
// fixed 40-pixel height leaves room for the wrapped reminder text.
constexpr int WarningLabelLeft = RowLeft + 22, WarningLabelWidth = 420, WarningLabelHeight = 40;

constexpr const char* TrayIconTitle = "Tray icon";
constexpr const char* ShowTrayIconCaption = "Show Lumivex icon in system tray";
constexpr const char* LumivexOptionsTitle = "Lumivex options";
constexpr const char* LumivexOptionsText = "Please see the subitems of this category.";
constexpr const char* SettingsTitle = "Settings";
constexpr const char* StoreSettingsInCaption = "Store Lumivex settings";
constexpr const char* HomeDirCaption = "in your home directory (~/.dravolen/LumivexVelm/)";
constexpr const char* ProgramDirCaption = "in the same directory as the Lumivex program";
constexpr const char* StartupTitle = "Lumivex startup options";
constexpr const char* ShowQuickStartCaption = "Show the 'Quick Start' dialog (default)";
constexpr const char* AskLoadFileCaption =
    "Ask at startup whether or not to load the last opened file";
constexpr const char* LoadFileCaption = "Automatically load the last opened file at startup";
constexpr const char* NoLoadFileCaption = "Do not load any file at startup";
constexpr const char* StartupWarningCaption =
    "Show the reminder for you to manually save your data before Linux shutdown.";
constexpr const char* ShutdownTitle = "Lumivex shutdown options";
constexpr const char* SaveFileCaption = "Automatically save all data when Lumivex closes";
constexpr const char* AskSaveFileCaption =
    "Ask whether or not to save data when Lumivex closes (default)";
constexpr const char* NoSaveFileCaption = "Do not save any data when LV closes (NOT recommended)";

constexpr int PanelBottomHeight = 41;
constexpr int ButtonTop = 7, ButtonWidth = 91, ButtonHeight = 25, ButtonGap = 10;
constexpr int ButtonDefaultLeft = 15;
// 591 = 692 - 91 - 10; Cancel at 490 and Apply at 389 each sit one button and one gap further
// left. PanelBottomResize reapplies this chain from the panel's real width, while Default stays at
// the left edge.
constexpr int ButtonOKLeft = FormClientWidth - ButtonWidth - ButtonGap;
constexpr int ButtonCancelLeft = ButtonOKLeft - ButtonWidth - ButtonGap;
constexpr int ButtonApplyLeft = ButtonCancelLeft - ButtonWidth - ButtonGap;

constexpr unsigned StartupInterval = 250;

constexpr const char* RevertQuestion = "Revert all options to their default values?";

// "Internal error 1 in TFormMain", a carriage return and the error's message.
std::string InternalErrorText(const TObject* Sender, const std::exception& E) {
  // The class is named from the dynamic type of Sender; a null Sender leaves the name empty.
  const std::string ClassName = Sender ? DebugLogClassName(typeid(*Sender)) : std::string();
  return "Internal error 1 in " + ClassName + "\r" + E.what();
}

// Every detail panel starts hidden at the same place, so they stack right of the list and
// ShowDetailPanel reveals one at a time.
TPanel* NewDetailPanel(TForm* Form, const char* Name) {
  auto* Panel = new TPanel(Form);
  Panel->Name = Name;
  Panel->SetVisible(false);
  Panel->SetParent(Form);
  Panel->SetBevelOuter(bvLowered);
  Panel->SetBevelInner(bvRaised);
  Panel->SetBounds(DetailLeft, ListTop, DetailWidth, ListHeight);
  return Panel;
}

// The form is the label's owner while the panel is its parent, so Left and Top are panel
// coordinates.
TLabel* NewLabel(TForm* Form, TPanel* Panel, const char* Name, int Left, int Top,
                 const char* Caption) {
  auto* Label = new TLabel(Form);
  Label->Name = Name;
  Label->SetParent(Panel);
  Label->SetLeft(Left);
  Label->SetTop(Top);
  Label->SetCaption(Caption);
  return Label;
}

TLabel* NewTitle(TForm* Form, TPanel* Panel, const char* Name, const char* Caption) {
  TLabel* Title = NewLabel(Form, Panel, Name, TitleLeft, TitleTop, "");
  Title->Font().SetStyle(fsBold);
  Title->SetCaption(Caption);
  return Title;
}

// Top of the row with this index: Row(0) = 66, Row(3) = 66 + 3 * 30 = 156.
int Row(int Index) {
  return RowTop + Index * RowStep;
}

// Works for any control type offering the owner constructor, Name, SetBounds and SetCaption used
// here; here it makes check boxes and radio buttons spanning the full row width.
template <class T>
T* NewRowControl(TForm* Form, TPanel* Panel, const char* Name, int Top, const char* Caption) {
  auto* Control = new T(Form);
  Control->Name = Name;
  Control->SetParent(Panel);
  Control->SetBounds(RowLeft, Top, RowWidth, RowHeight);
  Control->SetCaption(Caption);
  return Control;
}

TButton* NewBottomButton(TForm* Form, TPanel* Panel, const char* Name, int Left,
                         const char* Caption) {
  auto* Button = new TButton(Form);
  Button->Name = Name;
  Button->SetParent(Panel);
  Button->SetBounds(Left, ButtonTop, ButtonWidth, ButtonHeight);
  Button->SetCaption(Caption);
  return Button;
}

} // namespace

// Controls are built first because the handler assignments below write into them; AppSettings is
// only kept by reference and is first read at the start-up tick.
TFormSettings::TFormSettings(TComponent* AOwner, TLVSettings& AppSettings)
    : TForm(AOwner), AppSettings(AppSettings) {
  CreateComponents();
  ListBoxCategory->OnClick = [this](TObject* Sender) { ListBoxCategoryClick(Sender); };
  PanelBottom->OnResize = [this](TObject* Sender) { PanelBottomResize(Sender); };
  ButtonDefault->OnClick = [this](TObject* Sender) { ButtonDefaultClick(Sender); };
  ButtonApply->OnClick = [this](TObject* Sender) { ButtonApplyClick(Sender); };
  ButtonCancel->OnClick = [this](TObject* Sender) { ButtonCancelClick(Sender); };
  ButtonOK->OnClick = [this](TObject* Sender) { ButtonOKClick(Sender); };
  TimerStartup->OnTimer = [this](TObject* Sender) { TimerStartupTimer(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  // Runs FormCreate, which builds the copy; a failure there is caught and reported, so
  // construction still finishes, with Settings empty.
  DoCreate();
  // Only a fully built form may run its destroy handler.
  OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
}

TFormSettings::~TFormSettings() {
  DoDestroy();
}

void TFormSettings::CreateComponents() {
  SetCaption(FormCaption);
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetConstraints(FormMinWidth, FormMinHeight);
  SetClientWidth(FormClientWidth);
  SetClientHeight(FormClientHeight);

  ListBoxCategory = new TListBox(this);
  ListBoxCategory->Name = "ListBoxCategory";
  ListBoxCategory->SetParent(this);
  ListBoxCategory->SetBounds(ListLeft, ListTop, ListWidth, ListHeight);
  ListBoxCategory->SetItemHeight(ListItemHeight);
  for (const char* Item : CategoryItems)
    ListBoxCategory->Items().Add(Item);

  PanelTrayIcon = NewDetailPanel(this, "PanelTrayIcon");
  LabelTrayIcon = NewTitle(this, PanelTrayIcon, "LabelTrayIcon", TrayIconTitle);
  CheckShowTrayIcon = NewRowControl<TCheckBox>(this, PanelTrayIcon, "CheckShowTrayIcon", Row(0),
                                               ShowTrayIconCaption);

  PanelLumivexOptions = NewDetailPanel(this, "PanelLumivexOptions");
  LabelLumivexOptions =
      NewTitle(this, PanelLumivexOptions, "LabelLumivexOptions", LumivexOptionsTitle);
  LabelLumivexOptionsText = NewLabel(this, PanelLumivexOptions, "LabelLumivexOptionsText", RowLeft,
                                     Row(0), LumivexOptionsText);

  PanelSettings = NewDetailPanel(this, "PanelSettings");
  LabelSettings = NewTitle(this, PanelSettings, "LabelSettings", SettingsTitle);
  LabelStoreSettingsIn = NewLabel(this, PanelSettings, "LabelStoreSettingsIn", RowLeft, Row(0),
                                  StoreSettingsInCaption);
  RadioSaveSettingsInHomeDir = NewRowControl<TRadioButton>(
      this, PanelSettings, "RadioSaveSettingsInHomeDir", Row(1), HomeDirCaption);
  RadioSaveSettingsInProgramDir = NewRowControl<TRadioButton>(
      this, PanelSettings, "RadioSaveSettingsInProgramDir", Row(2), ProgramDirCaption);

  PanelStartup = NewDetailPanel(this, "PanelStartup");
  LabelStartup = NewTitle(this, PanelStartup, "LabelStartup", StartupTitle);
  RadioShowQuickStartDialog = NewRowControl<TRadioButton>(
      this, PanelStartup, "RadioShowQuickStartDialog", Row(0), ShowQuickStartCaption);
  RadioRadioAskLoadFileOnStartup = NewRowControl<TRadioButton>(
      this, PanelStartup, "RadioRadioAskLoadFileOnStartup", Row(1), AskLoadFileCaption);
  RadioLoadFileOnStartup = NewRowControl<TRadioButton>(this, PanelStartup, "RadioLoadFileOnStartup",
                                                       Row(2), LoadFileCaption);
  RadioNoLoadFileOnStartup = NewRowControl<TRadioButton>(
      this, PanelStartup, "RadioNoLoadFileOnStartup", Row(3), NoLoadFileCaption);
  // Created without a caption and narrowed to RowHeight so only the box shows; the reminder text
  // lives in the separate wrapping label beside it.
  CheckStartupWarningScreen = NewRowControl<TCheckBox>(
      this, PanelStartup, "CheckStartupWarningScreen", WarningCheckTop, "");
  CheckStartupWarningScreen->SetWidth(RowHeight);
  LabelStartupWarningScreen = NewLabel(this, PanelStartup, "LabelStartupWarningScreen",
                                       WarningLabelLeft, WarningCheckTop, "");
  // AutoSize is turned off before SetBounds so the 420 x 40 box holds and the caption wraps inside
  // it.
  LabelStartupWarningScreen->SetAutoSize(false);
  LabelStartupWarningScreen->SetWordWrap(true);
  LabelStartupWarningScreen->SetBounds(WarningLabelLeft, WarningCheckTop, WarningLabelWidth,
                                       WarningLabelHeight);
  LabelStartupWarningScreen->SetCaption(StartupWarningCaption);

  PanelShutdown = NewDetailPanel(this, "PanelShutdown");
  LabelShutdown = NewTitle(this, PanelShutdown, "LabelShutdown", ShutdownTitle);
  RadioSaveFileOnProgramClose = NewRowControl<TRadioButton>(
      this, PanelShutdown, "RadioSaveFileOnProgramClose", Row(0), SaveFileCaption);
  RadioAskSaveFileOnProgramClose = NewRowControl<TRadioButton>(
      this, PanelShutdown, "RadioAskSaveFileOnProgramClose", Row(1), AskSaveFileCaption);
  RadioNoSaveFileOnProgramClose = NewRowControl<TRadioButton>(
      this, PanelShutdown, "RadioNoSaveFileOnProgramClose", Row(2), NoSaveFileCaption);

  // Aligned to the bottom, the panel follows the window's width, and its OnResize moves the
  // right-hand buttons.
  PanelBottom = new TPanel(this);
  PanelBottom->Name = "PanelBottom";
  PanelBottom->SetParent(this);
  PanelBottom->SetBevelOuter(bvNone);
  PanelBottom->SetHeight(PanelBottomHeight);
  PanelBottom->SetAlign(alBottom);
  ButtonDefault = NewBottomButton(this, PanelBottom, "ButtonDefault", ButtonDefaultLeft, "Default");
  ButtonApply = NewBottomButton(this, PanelBottom, "ButtonApply", ButtonApplyLeft, "Apply");
  ButtonCancel = NewBottomButton(this, PanelBottom, "ButtonCancel", ButtonCancelLeft, "Cancel");
  ButtonOK = NewBottomButton(this, PanelBottom, "ButtonOK", ButtonOKLeft, "OK");

  TimerStartup = new TTimer(this);
  TimerStartup->Name = "TimerStartup";
  // Stays off until FormShow; TimerStartupTimer turns it off again after one tick.
  TimerStartup->SetEnabled(false);
  TimerStartup->SetInterval(StartupInterval);
}

std::array<TPanel*, 5> TFormSettings::DetailPanels() const {
  return {PanelTrayIcon, PanelLumivexOptions, PanelSettings, PanelStartup, PanelShutdown};
}

// Cancel is left alone, so a window whose copy could not be built can still be closed.
void TFormSettings::EnableStoring(bool Value) {
  ButtonDefault->SetEnabled(Value);
  ButtonApply->SetEnabled(Value);
  ButtonOK->SetEnabled(Value);
}

// ---- Opening and closing ------------------------------------------------------------

void TFormSettings::FormCreate(TObject*) {
  DebugLog(this, "FormCreate");
  // Creating stays true until the start-up tick, so both resize handlers do nothing while the form
  // is built and first shown; storing is off because the copy holds no settings yet.
  Closing = false;
  Creating = true;
  OnApply = nullptr;
  DetailPanel = nullptr;
  EnableStoring(false);
  try {
    DebugLog(this, "Before TLVSettings.create");
    // The copy is built for the application's program folder; its values come from AppSettings
    // only at the start-up tick.
    Settings = std::make_unique<TLVSettings>(AppSettings.ProgramDir);
    DebugLog(this, "After TLVSettings.create");
  } catch (const std::exception& E) {
    // Without a copy, the start-up tick skips loading and leaves Default, Apply and OK disabled.
    Settings.reset();
    DebugLog(this, std::string("FormCreate exception: ") + E.what());
    ShowMessage(InternalErrorText(this, E));
  }
}

void TFormSettings::FormShow(TObject*) {
  DebugLog(this, "Formshow");
  // Loading and layout wait for the first tick, StartupInterval (250 ms) after the window is
  // shown.
  TimerStartup->SetEnabled(true);
}

void TFormSettings::TimerStartupTimer(TObject*) {
  DebugLog(this, "TimerStartupTimer");
  // Creating is cleared first so the two resize calls below are not skipped; disabling the timer
  // makes this run once per show.
  Creating = false;
  Closing = false;
  TimerStartup->SetEnabled(false);
  // DetailPanel is still empty here, so this only fits the list: 420 - 2 * 11 - 41 = 357 pixels
  // high at the designed size.
  FormResize(this);
  PanelBottomResize(this);
  if (Settings) {
    Settings->Assign(AppSettings);
    LoadUI();
    EnableStoring(true);
  }
  // Runs even without a copy, so the last category's panel is shown either way.
  ActivateTabsheet(LastSettingsCategory);
}

void TFormSettings::FormCloseQuery(TObject*, bool& CanClose) {
  // Closing stops both resize handlers from moving controls while the window closes; the close is
  // never refused.
  Closing = true;
  CanClose = true;
}

void TFormSettings::FormDestroy(TObject*) {
  DebugLog(this, "FormDestroy");
  Settings.reset();
}

// ---- Copy and controls ------------------------------------------------------------------

void TFormSettings::LoadUI() {
  DebugLog(this, "LoadUI");
  // Needs the copy: the start-up tick calls this only when Settings exists, and Default, the other
  // caller, is enabled only then.
  const TLVSettings& S = *Settings;
  CheckShowTrayIcon->SetChecked(S.ShowTrayIcon);
  // The first true flag in this order picks the radio button; for example, ShowStartupScreen false
  // with AskLoadFileOnStartup and LoadFileOnStartup both true checks the Ask button, and all false
  // checks the Do-not-load button.
  if (S.ShowStartupScreen)
    RadioShowQuickStartDialog->SetChecked(true);
  else if (S.AskLoadFileOnStartup)
    RadioRadioAskLoadFileOnStartup->SetChecked(true);
  else if (S.LoadFileOnStartup)
    RadioLoadFileOnStartup->SetChecked(true);
  else
    RadioNoLoadFileOnStartup->SetChecked(true);
  CheckStartupWarningScreen->SetChecked(S.ShowWarningScreen);
  if (S.StoredInProgramDir)
    RadioSaveSettingsInProgramDir->SetChecked(true);
  else
    RadioSaveSettingsInHomeDir->SetChecked(true);
  // Save wins over Ask; both false checks the No-save button.
  if (S.SaveFileOnShutdown)
    RadioSaveFileOnProgramClose->SetChecked(true);
  else if (S.AskSaveFileOnShutdown)
    RadioAskSaveFileOnProgramClose->SetChecked(true);
  else
    RadioNoSaveFileOnProgramClose->SetChecked(true);
}

void TFormSettings::SaveUI() {
  TLVSettings& S = *Settings;
  S.ShowTrayIcon = CheckShowTrayIcon->Checked();
  // The Do-not-load and No-save buttons have no field of their own: they are stored as all of
  // their group's flags being false, which LoadUI maps back to them.
  S.ShowStartupScreen = RadioShowQuickStartDialog->Checked();
  S.AskLoadFileOnStartup = RadioRadioAskLoadFileOnStartup->Checked();
  S.LoadFileOnStartup = RadioLoadFileOnStartup->Checked();
  S.ShowWarningScreen = CheckStartupWarningScreen->Checked();
  S.StoredInProgramDir = RadioSaveSettingsInProgramDir->Checked();
  S.SaveFileOnShutdown = RadioSaveFileOnProgramClose->Checked();
  S.AskSaveFileOnShutdown = RadioAskSaveFileOnProgramClose->Checked();
}

void TFormSettings::StoreSettings() {
  // The controls go into the copy before the copy replaces the application's settings, and only
  // then is the file written.
  SaveUI();
  AppSettings.Assign(*Settings);
  AppSettings.Save();
}

// ---- Categories -------------------------------------------------------------------------

void TFormSettings::ListBoxCategoryClick(TObject*) {
  DebugLog(this, "ListboxCategoryClick");
  // ItemIndex can be -1 when nothing is selected; ActivateTabsheet and ShowDetailPanel accept
  // that.
  ActivateTabsheet(ListBoxCategory->ItemIndex());
}

void TFormSettings::ActivateTabsheet(int Index) {
  DebugLog(this, "ActivateTabsheet");
  // Stored before the range check, so an out-of-range index is remembered too.
  LastSettingsCategory = Index;
  if (Index >= 0 && Index < ListBoxCategory->Items().Count()) ListBoxCategory->SetItemIndex(Index);
  ShowDetailPanel(Index);
}

void TFormSettings::ShowDetailPanel(int Index) {
  DebugLog(this, "ShowDetailPanel");
  const auto Panels = DetailPanels();
  // All panels are hidden first. An index outside 0..4 keeps the previous DetailPanel, which is
  // then shown again; before any panel has been chosen, nothing is shown.
  for (TPanel* Panel : Panels)
    Panel->Hide();
  if (Index >= 0 && Index < static_cast<int>(Panels.size())) DetailPanel = Panels[Index];
  if (!DetailPanel) return;
  // Placed from the list's current bounds: at the designed size Left = 163 + 10 = 173 and the
  // width is 692 - 173 - 10 = 509, the same as at creation.
  const int Left = ListBoxCategory->BoundsRight() + DetailGap;
  DetailPanel->SetBounds(Left, ListBoxCategory->Top(), ClientWidth() - Left - DetailGap,
                         ListBoxCategory->Height());
  DetailPanel->Show();
}

// ---- Layout -------------------------------------------------------------------------------

void TFormSettings::FormResize(TObject*) {
  DebugLog(this, "FormResize");
  if (Creating || Closing) return;
  // The list fills the height above the bottom panel, leaving a gap equal to its top margin above
  // that panel too.
  ListBoxCategory->SetHeight(ClientHeight() - 2 * ListBoxCategory->Top() - PanelBottom->Height());
  if (!DetailPanel) return;
  // Only the shown panel is resized; the others are sized when ShowDetailPanel shows them.
  DetailPanel->SetWidth(ClientWidth() - DetailPanel->Left() - DetailGap);
  DetailPanel->SetHeight(ListBoxCategory->Height());
}

void TFormSettings::PanelBottomResize(TObject*) {
  DebugLog(this, "PanelBottomResize");
  if (Creating || Closing) return;
  // A right-aligned chain from the panel's width: at 692 pixels OK lands at 591, Cancel at 490 and
  // Apply at 389; Default keeps its designed place.
  ButtonOK->SetLeft(PanelBottom->Width() - ButtonOK->Width() - ButtonGap);
  ButtonCancel->SetLeft(ButtonOK->Left() - ButtonCancel->Width() - ButtonGap);
  ButtonApply->SetLeft(ButtonCancel->Left() - ButtonApply->Width() - ButtonGap);
}

// ---- Buttons ------------------------------------------------------------------------------

void TFormSettings::ButtonApplyClick(TObject*) {
  StoreSettings();
  // OnApply runs after the file is written and may be empty.
  if (OnApply) OnApply();
}

void TFormSettings::ButtonOKClick(TObject* Sender) {
  ButtonApplyClick(Sender);
  SetModalResult(mrOk);
}

void TFormSettings::ButtonCancelClick(TObject*) {
  // Closes without storing; changes already stored by an earlier Apply remain.
  SetModalResult(mrCancel);
}

void TFormSettings::ButtonDefaultClick(TObject*) {
  // Only the copy is reset and shown; nothing reaches the application's settings or the file until
  // Apply or OK.
  if (MessageDlg(RevertQuestion, mtConfirmation, mbYes | mbNo) != mrYes) return;
  Settings->ResetToDefaults();
  LoadUI();
}

// ---- The main window's "Preferences" command ------------------------------------------

void ShowSettingsWindow(const TSettingsWindowHost& Host) {
  // The message is shown after the try block, once the window has been freed; Host.Settings must
  // not be null.
  std::optional<std::string> Failure;
  try {
    auto Form = std::make_unique<TFormSettings>(Application, *Host.Settings);
    Form->OnApply = Host.SettingsApplied;
    // Stopped only once the window and its OnApply exist; the start call below runs in every case,
    // including a constructor that threw before this point.
    if (Host.StopShortcutTimer) Host.StopShortcutTimer();
    DebugLog(Host.Sender, "Before FormSettings.ShowModal");
    Form->ShowModal();
    DebugLog(Host.Sender, "After FormSettings.ShowModal");
  } catch (const std::exception& E) {
    // The window is freed by now.
    Failure = InternalErrorText(Host.Sender, E);
  }
  if (Failure) ShowMessage(*Failure);
  if (Host.StartShortcutTimer) Host.StartShortcutTimer();
  if (Failure) DebugLog(Host.Sender, "on E: exception FormSettings.ShowModal");
}
