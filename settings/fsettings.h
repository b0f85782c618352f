#pragma once
// The settings window: edits a copy of the application's settings; Apply and
// OK copy it back into the application's settings, write the settings file
// and call OnApply. ShowSettingsWindow is the main window's "Preferences"
// command.

#include <array>
#include <functional>
#include <memory>

#include "settings/classLVSettings.h"
#include "toolkit/Buttons.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Timer.h"

// The category shown last; the window opens on it again during the run.
extern int LastSettingsCategory;

class TFormSettings : public TForm {
public:
  // AppSettings is the application's settings object (not owned); the window
  // reads it when its start-up timer runs and writes it on Apply and OK.
  TFormSettings(TComponent* AOwner, TLVSettings& AppSettings);
  ~TFormSettings() override;

  TListBox* ListBoxCategory = nullptr;
  TPanel* PanelTrayIcon = nullptr;
  TLabel* LabelTrayIcon = nullptr;
  TCheckBox* CheckShowTrayIcon = nullptr;
  TPanel* PanelLumivexOptions = nullptr;
  TLabel* LabelLumivexOptions = nullptr;
  TLabel* LabelLumivexOptionsText = nullptr;
  TPanel* PanelSettings = nullptr;
  TLabel* LabelSettings = nullptr;
  TLabel* LabelStoreSettingsIn = nullptr;
  TRadioButton* RadioSaveSettingsInHomeDir = nullptr;
  TRadioButton* RadioSaveSettingsInProgramDir = nullptr;
  TPanel* PanelStartup = nullptr;
  TLabel* LabelStartup = nullptr;
  TRadioButton* RadioShowQuickStartDialog = nullptr;
  TRadioButton* RadioRadioAskLoadFileOnStartup = nullptr;
  TRadioButton* RadioLoadFileOnStartup = nullptr;
  TRadioButton* RadioNoLoadFileOnStartup = nullptr;
  TCheckBox* CheckStartupWarningScreen = nullptr;
  TLabel* LabelStartupWarningScreen = nullptr;
  TPanel* PanelShutdown = nullptr;
  TLabel* LabelShutdown = nullptr;
  TRadioButton* RadioSaveFileOnProgramClose = nullptr;
  TRadioButton* RadioAskSaveFileOnProgramClose = nullptr;
  TRadioButton* RadioNoSaveFileOnProgramClose = nullptr;
  TPanel* PanelBottom = nullptr;
  TButton* ButtonDefault = nullptr;
  TButton* ButtonApply = nullptr;
  TButton* ButtonCancel = nullptr;
  TButton* ButtonOK = nullptr;
  TTimer* TimerStartup = nullptr;

  TPanel* DetailPanel = nullptr;         // the detail panel shown, or none
  bool Closing = false;                  // set by the close query
  bool Creating = true;                  // until the start-up timer has run
  std::unique_ptr<TLVSettings> Settings; // the window's own copy
  std::function<void()> OnApply;         // after every Apply (and OK)

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void TimerStartupTimer(TObject* Sender);
  void FormResize(TObject* Sender);
  void PanelBottomResize(TObject* Sender);
  void ListBoxCategoryClick(TObject* Sender);
  void ButtonOKClick(TObject* Sender);
  void ButtonCancelClick(TObject* Sender);
  void ButtonApplyClick(TObject* Sender);
  void ButtonDefaultClick(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy(TObject* Sender);

  // Copy -> controls.
  void LoadUI();
  // Controls -> copy.
  void SaveUI();
  // SaveUI, then the copy into the application's settings, then the file.
  void StoreSettings();
  // Remembers the category, selects it in the list and shows its panel.
  void ActivateTabsheet(int Index);
  void ShowDetailPanel(int Index);

private:
  void CreateComponents();
  std::array<TPanel*, 5> DetailPanels() const;
  // Default, Apply and OK work only once the copy holds the settings.
  void EnableStoring(bool Value);

  TLVSettings& AppSettings;
};

// What the main window hands to its "Preferences" command.
struct TSettingsWindowHost {
  TObject* Sender = nullptr;       // the main window: debug-log sender, class named in errors
  TLVSettings* Settings = nullptr; // the application's settings
  std::function<void()> SettingsApplied;
  std::function<void()> StopShortcutTimer;
  std::function<void()> StartShortcutTimer;
};

// Shows the settings window modally with the application as owner, its
// OnApply calling SettingsApplied, and the shortcut timer off meanwhile (on
// again whatever happened). A window that cannot be created or shown is
// freed and reported in a plain message box.
void ShowSettingsWindow(const TSettingsWindowHost& Host);
