/*
 * Appends a numbered, time-stamped trace to a text file whose path DebugLogInit derives from the
 * program's path. Each entry opens the file for appending, writes all its bytes and closes it
 * again, so no handle is held between entries. The first numbered entry after DebugLogInit is
 * preceded by a BEGIN banner with the time, and nothing is written while the log is off.
 */
#include "model/classDebugLog.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cxxabi.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "model/Exceptions.h"

std::string DebugLogFileName = "debug.txt";

namespace {

bool DebugLogEnabled = false;
int32_t DebugLogCounter = 0; // entries since DebugLogInit; 0 = the next one opens a run
std::string DebugLogProgramPath;
std::string DebugLogPath;

std::string TimeStamp() {
  time_t Now = time(nullptr);
  struct tm Local;
  localtime_r(&Now, &Local);
  char Text[32];
  strftime(Text, sizeof Text, "%Y-%m-%d %H:%M:%S", &Local);
  return Text;
}

// Appends Text to the log file, creating it when missing, and closes it again.
void AppendToLog(const std::string& Text) {
  int Handle = open(DebugLogPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (Handle < 0) RaiseInOutError(errno);
  size_t Done = 0;
  // write may take fewer bytes than offered, so the loop goes on from Done until the whole text is
  // out; a call interrupted by a signal is simply repeated.
  while (Done < Text.size()) {
    ssize_t Put = write(Handle, Text.data() + Done, Text.size() - Done);
    if (Put < 0 && errno == EINTR) continue;
    if (Put < 0) {
      // errno is saved first because close may overwrite it.
      int Err = errno;
      close(Handle);
      RaiseInOutError(Err);
    }
    Done += static_cast<size_t>(Put);
  }
  if (close(Handle) != 0) RaiseInOutError(errno);
}

} // namespace

void DebugLogInit(const std::string& ProgramPath, bool Enabled) {
  DebugLogEnabled = Enabled;
  DebugLogCounter = 0;
  DebugLogProgramPath = ProgramPath;
  size_t Slash = ProgramPath.rfind('/');
  // The folder keeps its trailing slash: "/opt/app/prog" gives "/opt/app/debug.txt" with the
  // default name, while a path without a slash leaves a bare name, opened relative to the working
  // directory.
  std::string Folder = Slash == std::string::npos ? "" : ProgramPath.substr(0, Slash + 1);
  DebugLogPath = Folder + DebugLogFileName;
}

bool DebugLogIsEnabled() {
  return DebugLogEnabled;
}

std::string DebugLogClassName(const std::type_info& Type) {
  int Status = 0;
  std::unique_ptr<char, void (*)(void*)> Demangled(
      abi::__cxa_demangle(Type.name(), nullptr, nullptr, &Status), std::free);
  // Falls back to the raw name when demangling fails and keeps only what follows the last "::", so
  // "app::TFormMain" becomes "TFormMain".
  std::string Name = Status == 0 && Demangled ? Demangled.get() : Type.name();
  size_t Scope = Name.rfind("::");
  return Scope == std::string::npos ? Name : Name.substr(Scope + 2);
}

void DebugLogWrite(std::string_view SenderClass, std::string_view Text) {
  if (!DebugLogEnabled) return;
  // An empty line gets no number, no time and no banner, and does not advance the counter.
  if (Text.empty()) {
    AppendToLog("\n");
    return;
  }
  const std::string Stamp = TimeStamp();
  std::string Lines;
  if (DebugLogCounter == 0) Lines = "\n\n*** BEGIN ***\n" + Stamp + "\n\n";
  char Number[16];
  // Numbers start at 1 and are padded to four digits: the third entry after DebugLogInit shows
  // "0003".
  snprintf(Number, sizeof Number, "%04d", static_cast<int>(DebugLogCounter + 1));
  Lines += std::string(Number) + " " + Stamp + "  ";
  if (!SenderClass.empty()) Lines += std::string(SenderClass) + ":  ";
  Lines += std::string(Text) + "\n";
  AppendToLog(Lines);
  ++DebugLogCounter;
}

void DebugLogNewLine() {
  DebugLogWrite({}, {});
}
