#pragma once
// Messages that hold names from outside (files, the lines of a lock file) as
// the main window and the start-up dialogs show them in message boxes.

#include <string>

#include "toolkit/Dialogs.h"

// Msg as a message box of DlgType with Buttons shows it: its own line breaks
// kept, every other character that breaks a line, shows nothing or turns the
// text around escaped, and the middle of its long lines (a long file name)
// left out until the box fits on the screen.
std::string ShownMessage(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
