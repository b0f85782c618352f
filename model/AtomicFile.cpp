#include "model/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "model/Exceptions.h"
#include "model/FileNames.h"

namespace {

// Follows symbolic links from Path to the name of the file they end at (which
// need not exist yet). Gives up after as many steps as the system allows.
std::string FollowLinks(std::string Path) {
  for (int Step = 0; Step < 40; ++Step) {
    struct stat Info;
    if (lstat(Path.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) return Path;
    std::vector<char> Target(static_cast<size_t>(Info.st_size > 0 ? Info.st_size : PATH_MAX) + 1);
    ssize_t Length = readlink(Path.c_str(), Target.data(), Target.size());
    if (Length < 0) RaiseInOutError(errno);
    std::string Next(Target.data(), static_cast<size_t>(Length));
    Path = Next.starts_with('/') ? Next : ExtractFileFolder(Path) + "/" + Next;
  }
  RaiseInOutError(ELOOP);
}

unsigned CurrentUmask() {
  mode_t Mask = umask(0);
  umask(Mask);
  return Mask;
}

void WriteAll(int Handle, std::string_view Data) {
  while (!Data.empty()) {
    ssize_t Written = write(Handle, Data.data(), Data.size());
    if (Written < 0) {
      if (errno == EINTR) continue;
      RaiseInOutError(errno);
    }
    Data.remove_prefix(static_cast<size_t>(Written));
  }
}

} // namespace

TAtomicFile::TAtomicFile(const std::string& FileName, TLinkHandling Links)
    : FTarget(Links == TLinkHandling::WriteThrough ? FollowLinks(FileName) : FileName) {
  struct stat Info;
  bool Exists = lstat(FTarget.c_str(), &Info) == 0;
  if (Exists && !S_ISLNK(Info.st_mode) && access(FTarget.c_str(), W_OK) != 0)
    RaiseInOutError(errno);
  FMode = Exists && !S_ISLNK(Info.st_mode) ? (Info.st_mode & 07777) : (0666 & ~CurrentUmask());

  std::string Template = ExtractFileFolder(FTarget) + "/." + ExtractFileName(FTarget) + ".XXXXXX";
  std::vector<char> Name(Template.begin(), Template.end());
  Name.push_back('\0');
  FHandle = mkostemp(Name.data(), O_CLOEXEC);
  if (FHandle < 0) RaiseInOutError(errno);
  FTempName = Name.data();
  // Keep the owner of a file written by someone allowed to (root); others cannot.
  if (Exists && !S_ISLNK(Info.st_mode) && (Info.st_uid != geteuid() || Info.st_gid != getegid()))
    (void)!fchown(FHandle, Info.st_uid, Info.st_gid);
}

TAtomicFile::~TAtomicFile() {
  Discard();
}

void TAtomicFile::Write(std::string_view Data) {
  if (FHandle < 0) RaiseInOutError(EBADF);
  WriteAll(FHandle, Data);
}

void TAtomicFile::Commit() {
  if (FHandle < 0) RaiseInOutError(EBADF);
  if (fchmod(FHandle, FMode) != 0 || fsync(FHandle) != 0) RaiseInOutError(errno);
  int Handle = FHandle;
  FHandle = -1;
  if (close(Handle) != 0 || rename(FTempName.c_str(), FTarget.c_str()) != 0) {
    int Err = errno;
    unlink(FTempName.c_str());
    FTempName.clear();
    RaiseInOutError(Err);
  }
  FTempName.clear();
  // Make the rename itself durable; a folder that cannot be synced changes nothing.
  int Folder = open(ExtractFileFolder(FTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Folder >= 0) {
    (void)fsync(Folder);
    close(Folder);
  }
}

void TAtomicFile::Discard() {
  if (FHandle >= 0) {
    close(FHandle);
    FHandle = -1;
  }
  if (!FTempName.empty()) {
    unlink(FTempName.c_str());
    FTempName.clear();
  }
}

void AtomicWriteFile(const std::string& FileName, std::string_view Data, TLinkHandling Links) {
  TAtomicFile File(FileName, Links);
  File.Write(Data);
  File.Commit();
}
