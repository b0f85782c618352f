#include "settings/StartupDialogs.h"

#include "settings/classLVSettings.h"
#include "settings/fQuickStart.h"
#include "settings/fstartupwarning.h"

namespace {

// Shows the reminder; true when it changed ShowWarningScreen.
bool RunReminder(TLVSettings& Settings) {
  TFormStartupWarning Reminder(Application);
  if (Reminder.ShowModal() != mrOk || Reminder.ShowNextTime == Settings.ShowWarningScreen)
    return false;
  Settings.ShowWarningScreen = Reminder.ShowNextTime;
  return true;
}

// Shows the quick-start dialog and takes its choice into Result; true when it
// changed an option.
bool RunQuickStart(TLVSettings& Settings, TStartupDialogsResult& Result) {
  TFormQuickStart QuickStart(Application);
  QuickStart.RecentFiles->Assign(Settings.RecentFiles);
  if (QuickStart.ShowModal() == mrOk) {
    Result.OpenRecent = QuickStart.OpenRecent;
    Result.OpenFromDisk = QuickStart.OpenFromDisk;
    Result.CreateNew = QuickStart.CreateNew;
    Result.FileName = QuickStart.FileName;
  }
  // Whatever the result: the check box at the last press of OK counts.
  if (QuickStart.ShowNextTime == Settings.ShowStartupScreen) return false;
  Settings.ShowStartupScreen = QuickStart.ShowNextTime;
  // Without the quick-start dialog the next start offers or opens the last file.
  if (!Settings.ShowStartupScreen) Settings.LoadFileOnStartup = true;
  return true;
}

} // namespace

TStartupDialogsResult RunStartupDialogs(TLVSettings& Settings) {
  TStartupDialogsResult Result;
  bool Changed = false;
  if (Settings.ShowWarningScreen) Changed = RunReminder(Settings);
  if (!Settings.ShowStartupScreen) return Result;
  Result.QuickStartShown = true;
  if (RunQuickStart(Settings, Result)) Changed = true;
  if (Changed) Settings.Save();
  return Result;
}
