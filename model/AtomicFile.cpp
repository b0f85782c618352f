#include "model/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// The temporary file's name beside Target is "." + its name + TempTag + six
// letters or digits. The tag marks the file as ours: other programs (rsync, for
// one) leave files named "." + name + "." + six letters of their own.
constexpr std::string_view TempTag = ".lvsave-";
constexpr std::string_view TempRandom = "XXXXXX";

// The longest file name the folder's file system takes, in bytes.
size_t LongestNameIn(const std::string& Folder) {
  const long Longest = pathconf(Folder.c_str(), _PC_NAME_MAX);
  return Longest > 0 ? static_cast<size_t>(Longest) : NAME_MAX;
}

// A digest of Name that stays the same from run to run (32-bit FNV-1a), as
// eight hexadecimal digits.
std::string NameDigest(std::string_view Name) {
  uint32_t Hash = 2166136261u;
  for (unsigned char C : Name)
    Hash = (Hash ^ C) * 16777619u;
  char Digits[9];
  snprintf(Digits, sizeof Digits, "%08x", static_cast<unsigned>(Hash));
  return Digits;
}

// What stands for the target's name in its temporary file's name: the name
// itself, or, when the temporary name would be longer than the file system
// takes, as much of the name's start as fits (whole UTF-8 characters), "~"
// and a digest of the whole name, so that documents whose names start alike
// still have temporary files of their own.
std::string TempNamePart(const std::string& Target) {
  const std::string Name = ExtractFileName(Target);
  constexpr size_t Around = 1 + TempTag.size() + TempRandom.size(); // "." before, tag and X's after
  const size_t Longest = LongestNameIn(ExtractFileFolder(Target));
  if (Name.size() + Around <= Longest) return Name;
  std::string Digest = "~";
  Digest.append(NameDigest(Name)); // appended for the same reason as in TempFilePrefix
  size_t Keep = Longest > Around + Digest.size() ? Longest - Around - Digest.size() : 0;
  while (Keep > 0 && (static_cast<unsigned char>(Name[Keep]) & 0xC0) == 0x80)
    --Keep; // not inside a character
  return Name.substr(0, Keep) + Digest;
}

// "." + the target's name (or what stands for it) + the tag: what every
// temporary file of Target starts with.
std::string TempFilePrefix(const std::string& Target) {
  std::string Prefix = ".";
  // Appended, not "." + ...: g++ 12 at -O3 warns falsely (-Wrestrict) on that.
  Prefix.append(TempNamePart(Target)).append(TempTag);
  return Prefix;
}

// The temporary file's path before mkostemp fills in the X's.
std::string TempFileTemplate(const std::string& Target) {
  return ExtractFileFolder(Target) + "/" + TempFilePrefix(Target) + std::string(TempRandom);
}

// A name mkostemp made from TempFileTemplate: the prefix followed by six
// ASCII letters or digits.
bool IsTempFileName(std::string_view Name, std::string_view Prefix) {
  if (Name.size() != Prefix.size() + TempRandom.size() || !Name.starts_with(Prefix)) return false;
  for (char C : Name.substr(Prefix.size()))
    if (!(C >= 'a' && C <= 'z') && !(C >= 'A' && C <= 'Z') && !(C >= '0' && C <= '9')) return false;
  return true;
}

bool IsAccessControlList(std::string_view Name) {
  return Name.starts_with("system.posix_acl_");
}

// Gives the file open as To the extended attributes of the file From. An
// attribute the system does not let us set is left out, except an access
// control list: without it the new file could grant what the old one denied.
void CopyExtendedAttributes(const std::string& From, int To) {
  ssize_t Size = llistxattr(From.c_str(), nullptr, 0);
  if (Size <= 0) return;
  std::vector<char> Names(static_cast<size_t>(Size));
  Size = llistxattr(From.c_str(), Names.data(), Names.size());
  for (ssize_t At = 0; At < Size;) {
    const char* Name = Names.data() + At;
    At += static_cast<ssize_t>(std::string_view(Name).size()) + 1;
    ssize_t Length = lgetxattr(From.c_str(), Name, nullptr, 0);
    if (Length < 0) continue;
    std::vector<char> Value(static_cast<size_t>(Length));
    Length = lgetxattr(From.c_str(), Name, Value.data(), Value.size());
    if (Length < 0) continue;
    if (fsetxattr(To, Name, Value.data(), static_cast<size_t>(Length), 0) != 0 &&
        IsAccessControlList(Name))
      RaiseInOutError(errno);
  }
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
  bool ReplacesFile = Exists && !S_ISLNK(Info.st_mode);
  if (ReplacesFile && access(FTarget.c_str(), W_OK) != 0) RaiseInOutError(errno);
  FKeepAttributes = ReplacesFile && Links != TLinkHandling::ReplacePrivate;
  FMode = Links == TLinkHandling::ReplacePrivate ? 0600
          : ReplacesFile                         ? (Info.st_mode & 07777)
                                                 : (0666 & ~CurrentUmask());

  std::string Template = TempFileTemplate(FTarget);
  std::vector<char> Name(Template.begin(), Template.end());
  Name.push_back('\0');
  FHandle = mkostemp(Name.data(), O_CLOEXEC);
  if (FHandle < 0) RaiseInOutError(errno);
  FTempName = Name.data();
  // Keep the owner of a file written by someone allowed to (root); others cannot.
  if (FKeepAttributes && (Info.st_uid != geteuid() || Info.st_gid != getegid()))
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
  // The attributes first: setting an access control list changes the mode bits.
  if (FKeepAttributes) CopyExtendedAttributes(FTarget, FHandle);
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

void RemoveLeftoverTempFiles(const std::string& FileName) {
  DIR* Folder = opendir(ExtractFileFolder(FileName).c_str());
  if (!Folder) return;
  const std::string Prefix = TempFilePrefix(FileName);
  while (const dirent* Entry = readdir(Folder)) {
    struct stat Info;
    // Only a file of ours: made by this program (the tag), and by this user.
    if (IsTempFileName(Entry->d_name, Prefix) &&
        fstatat(dirfd(Folder), Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(Info.st_mode) && Info.st_uid == geteuid())
      unlinkat(dirfd(Folder), Entry->d_name, 0);
  }
  closedir(Folder);
}
