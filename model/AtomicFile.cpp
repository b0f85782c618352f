#include "model/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "model/Exceptions.h"
#include "model/FileNames.h"
#include "model/HeldFiles.h"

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

// A digest of Name that stays the same from run to run and is wide enough
// that two names never share it by chance: the first 128 bits of its
// SHA-256, as 32 hexadecimal digits.
std::string NameDigest(std::string_view Name) {
  constexpr size_t Digits = 32;
  gchar* Hex = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(Name.data()), Name.size());
  std::string Digest(Hex, Digits);
  g_free(Hex);
  return Digest;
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

// Takes the lock that tells RemoveLeftoverTempFiles the file is being
// written; false when the file was removed before it could be taken.
bool LockTempFile(int Handle) {
  int Result;
  do
    Result = flock(Handle, LOCK_EX);
  while (Result != 0 && errno == EINTR);
  // Its result aside: on a file system without such locks the write goes on.
  struct stat Info;
  return fstat(Handle, &Info) == 0 && Info.st_nlink > 0;
}

// Creates a new temporary file for Target, locked for as long as it is open,
// and gives its name in Name. Between its creation and the lock, another
// instance's clean-up may find it unlocked and remove it: then another is made.
int CreateTempFile(const std::string& Target, std::string& Name) {
  const std::string Template = TempFileTemplate(Target);
  for (int Try = 0; Try < 16; ++Try) {
    std::vector<char> Chosen(Template.begin(), Template.end());
    Chosen.push_back('\0');
    const int Handle = mkostemp(Chosen.data(), O_CLOEXEC);
    if (Handle < 0) RaiseInOutError(errno);
    if (LockTempFile(Handle)) {
      Name = Chosen.data();
      return Handle;
    }
    close(Handle);
  }
  RaiseInOutError(ENOENT);
}

// Removes the entry Name of Folder when it is a temporary file that a killed
// write left: a regular file of this user that no write holds locked.
void RemoveIfLeftOver(DIR* Folder, const char* Name) {
  struct stat AtName, Opened;
  // Nothing but a regular file of ours is opened (a device might act on it).
  if (fstatat(dirfd(Folder), Name, &AtName, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(AtName.st_mode) ||
      AtName.st_uid != geteuid())
    return;
  // Open for writing: some file systems (NFS) lock only such files.
  const int Handle = openat(dirfd(Folder), Name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (Handle < 0) return;
  if (fstat(Handle, &Opened) == 0 && Opened.st_dev == AtName.st_dev &&
      Opened.st_ino == AtName.st_ino && flock(Handle, LOCK_EX | LOCK_NB) == 0)
    unlinkat(dirfd(Folder), Name, 0);
  close(Handle); // which lets go of the lock, after the removal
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

  FHandle = CreateTempFile(FTarget, FTempName);
  // Reached by ReleaseHeldFiles too, when the program ends in the middle of the write.
  HoldFile(this, [this] { Discard(); });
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
  // Renamed while still open: the lock keeps another instance's clean-up
  // from removing the file until it has its final name.
  if (rename(FTempName.c_str(), FTarget.c_str()) != 0) {
    const int Err = errno;
    Discard();
    RaiseInOutError(Err);
  }
  ForgetTempFile();
  Discard(); // closes it; its data is synced, closing has nothing more to report
  // Make the rename itself durable; a folder that cannot be synced changes nothing.
  int Folder = open(ExtractFileFolder(FTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Folder >= 0) {
    (void)fsync(Folder);
    close(Folder);
  }
}

void TAtomicFile::Discard() {
  // Removed before it is closed, while it is still locked as ours.
  if (!FTempName.empty()) {
    unlink(FTempName.c_str());
    ForgetTempFile();
  }
  if (FHandle >= 0) {
    close(FHandle);
    FHandle = -1;
  }
}

void TAtomicFile::ForgetTempFile() {
  FTempName.clear();
  LetGoOfFile(this);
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
  while (const dirent* Entry = readdir(Folder))
    if (IsTempFileName(Entry->d_name, Prefix)) RemoveIfLeftOver(Folder, Entry->d_name);
  closedir(Folder);
}
