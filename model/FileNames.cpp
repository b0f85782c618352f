#include "model/FileNames.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Exceptions.h"

namespace {

// The real path of an existing file or folder; empty when it cannot be resolved.
std::string RealPath(const std::string& Path) {
  char* Resolved = realpath(Path.c_str(), nullptr);
  if (!Resolved) return std::string();
  std::string Result = Resolved;
  free(Resolved);
  return Result;
}

std::string CurrentFolder() {
  char Buffer[PATH_MAX];
  return getcwd(Buffer, sizeof Buffer) ? std::string(Buffer) : std::string();
}

// What a file that is not a regular file is, in the words of the refusal;
// empty for a regular file.
std::string KindOfOtherFile(const struct stat& Info) {
  if (S_ISREG(Info.st_mode)) return "";
  if (S_ISDIR(Info.st_mode)) return "a folder";
  if (S_ISCHR(Info.st_mode) || S_ISBLK(Info.st_mode)) return "a device";
  if (S_ISFIFO(Info.st_mode)) return "a pipe";
  if (S_ISSOCK(Info.st_mode)) return "a socket";
  return "not a regular file";
}

} // namespace

std::string ResolveFileName(const std::string& FileName) {
  if (FileName.empty()) return FileName;
  if (std::string Real = RealPath(FileName); !Real.empty()) return Real;
  // Not there (yet): resolve its folder and keep the name.
  const std::string Name = ExtractFileName(FileName);
  if (std::string Folder = RealPath(ExtractFileFolder(FileName)); !Folder.empty() && !Name.empty())
    return (Folder == "/" ? Folder : Folder + "/") + Name;
  if (FileName.front() == '/') return FileName;
  return CurrentFolder() + "/" + FileName;
}

void RequireRegularFile(const std::string& Name, std::string_view Rule, int Handle) {
  struct stat Info;
  if ((Handle >= 0 ? fstat(Handle, &Info) : stat(Name.c_str(), &Info)) != 0) return;
  const std::string Kind = KindOfOtherFile(Info);
  if (Kind.empty()) return;
  throw Exception("Not a regular file: " + Name + "\n\nIt is " + Kind + "; " + std::string(Rule));
}
