#pragma once
// A trace of handler entries, appended to a text file in the program's folder
// while the log is switched on. The main window switches it off at start-up.
//
//   DebugLogFileName = "lumivexvelmlx_debug.txt";
//   DebugLogInit(ProgramPath, false);
//   DebugLog(this, "FormCreate");   // "0001 2013-05-01 10:00:00  TFormMain:  FormCreate"
//
// With the log on, a file that cannot be written raises EInOutError.

#include <string>
#include <string_view>
#include <typeinfo>

// Name of the log file without folder; read by DebugLogInit.
extern std::string DebugLogFileName;

// Switches the log on or off, restarts the numbering and puts the log file
// into the folder of ProgramPath (the program's own file).
void DebugLogInit(const std::string& ProgramPath, bool Enabled);
bool DebugLogIsEnabled();

// One entry; SenderClass is empty for an entry without sender. An empty Text
// writes an empty line.
void DebugLogWrite(std::string_view SenderClass, std::string_view Text);
std::string DebugLogClassName(const std::type_info& Type);

// One entry with the sender's class name, or none without a sender.
template <class T> void DebugLog(const T* Sender, std::string_view Text) {
  if (!DebugLogIsEnabled()) return;
  DebugLogWrite(Sender ? DebugLogClassName(typeid(*Sender)) : std::string(), Text);
}
inline void DebugLog(std::nullptr_t, std::string_view Text) {
  DebugLogWrite({}, Text);
}

// One empty line.
void DebugLogNewLine();
