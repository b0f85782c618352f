#pragma once
// Helpers for the model tests: a fresh temporary folder that also becomes HOME,
// TEMP, TMP and TMPDIR; the message of an exception; whole-file reads and
// writes; running code in a child process.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "model/Exceptions.h"

class TTempFolder {
public:
  TTempFolder() {
    char Template[] = "/tmp/lvmodel.XXXXXX";
    Folder = mkdtemp(Template);
    for (const char* Name : {"HOME", "TEMP", "TMP", "TMPDIR"})
      setenv(Name, Folder.c_str(), 1);
  }
  ~TTempFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
  }
  std::string Path(const std::string& Name) const { return Folder + "/" + Name; }
  std::string Folder;
};

// The message of the exception Action raises ("no error" when it raises none).
inline std::string MessageOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "no error";
}

inline std::string ReadBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Out;
  Out << In.rdbuf();
  return Out.str();
}

inline void WriteBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary | std::ios::trunc) << Bytes;
}

// Runs Body in a forked child; the text it returns (or "exception: " and the
// message of what it threw) comes back. Returns "exit <status>" when the child
// ended without reporting, e.g. killed by a signal.
inline std::string RunInChild(const std::function<std::string()>& Body) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return "pipe failed";
  pid_t Child = fork();
  if (Child == 0) {
    close(Pipe[0]);
    std::string Result;
    try {
      Result = Body();
    } catch (const std::exception& E) {
      Result = std::string("exception: ") + E.what();
    }
    Result.insert(0, "|");
    (void)!write(Pipe[1], Result.data(), Result.size());
    _exit(0);
  }
  close(Pipe[1]);
  std::string Result;
  char Buffer[4096];
  ssize_t Got;
  while ((Got = read(Pipe[0], Buffer, sizeof Buffer)) > 0)
    Result.append(Buffer, static_cast<size_t>(Got));
  close(Pipe[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  if (Result.empty()) return "exit " + std::to_string(Status);
  return Result.substr(1);
}

// Drops the child to the unprivileged user "nobody" (tests run as root).
inline void BecomeNobody() {
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
}
