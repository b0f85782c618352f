#pragma once
// The start-up dialogs as the main window's start-up sequence runs them: the
// reminder when ShowWarningScreen is on, then the quick-start dialog when
// ShowStartupScreen is on. Options the user switched off in them are taken
// into the settings; the settings file is written at once only when the
// quick-start dialog ran and an option changed (a changed reminder option
// alone waits for the next save).

#include <string>

class TLVSettings;

struct TStartupDialogsResult {
  // The quick-start dialog ran: it alone decides the first document, so the
  // ask and load-last-file steps of the start-up do not run.
  bool QuickStartShown = false;
  // The quick-start choice after OK; all false when it was closed otherwise,
  // for "Do none of the above" and when it did not run.
  bool OpenRecent = false;
  bool OpenFromDisk = false;
  bool CreateNew = false;
  std::string FileName; // the recent file to open
};

TStartupDialogsResult RunStartupDialogs(TLVSettings& Settings);
