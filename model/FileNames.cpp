#include "model/FileNames.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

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
