/*
 * Implements the lock file protocol: a document is refused while its ".lck" file exists, and
 * taking the lock creates that file exclusively and keeps it open until Release. Create registers
 * the object with HoldFile so the held lock can be released from there, and Release unregisters it
 * first. The messages use CR as their line break.
 */
#include "model/classDRLockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Exceptions.h"
#include "model/FileNames.h"
#include "model/HeldFiles.h"

namespace {

const std::string InUseSentence = "This database appears to be in use by another Lumivex instance.";

bool EntryExists(const std::string& Path) {
  struct stat Info;
  return lstat(Path.c_str(), &Info) == 0;
}

} // namespace

std::string TDRLockFile::LockedMessage(const std::string& DocumentPath) {
  return "Cannot open: " + ExtractFileName(DocumentPath) + "\r\r" + InUseSentence + "\r\r" +
         "Lumivex detected the lock file: " + "\r" + LockFileNameOf(DocumentPath);
}

std::string TDRLockFile::InUseMessage(const std::string& DocumentPath) {
  return DocumentPath + "\r\r" + InUseSentence;
}

std::string TDRLockFile::CannotCreateMessage(const std::string& DocumentPath) {
  return "Unable to create lock file:\r\r" + LockFileNameOf(DocumentPath);
}

void TDRLockFile::CheckNotLocked(const std::string& DocumentPath) {
  // The lock lies beside the file itself, whatever name reaches it.
  const std::string Path = ResolveFileName(DocumentPath);
  // An empty path is checked no further.
  if (Path.empty()) return;
  if (EntryExists(LockFileNameOf(Path))) throw EFileInUse(LockedMessage(Path));
  // Refuses opening a lock file itself as a document, naming the document it belongs to.
  if (const std::string Document = DocumentLockedBy(Path); !Document.empty())
    throw EFileInUse(LockedMessage(Document));
}

std::string TDRLockFile::DocumentLockedBy(const std::string& Path) {
  if (!Path.ends_with(LockSuffix)) return "";
  std::string Document = Path.substr(0, Path.size() - LockSuffix.size());
  // lstat counts a link whose target is missing as existing.
  return EntryExists(Path) || EntryExists(Document) ? Document : "";
}

bool TDRLockFile::LockFileExists() const {
  return EntryExists(GetLockFileName());
}

void TDRLockFile::Acquire() {
  if (const int Error = Create()) Refuse(Error);
}

void TDRLockFile::AcquireToWrite(const std::string& Target) {
  FileName = ResolveFileName(Target);
  // ENAMETOOLONG means no lock name fits, so the write goes on with Held false; every other
  // failure throws.
  if (const int Error = Create(); Error != 0 && Error != ENAMETOOLONG) Refuse(Error);
}

int TDRLockFile::Create() {
  // The check gives EEXIST without an open; O_EXCL still catches a file created in between.
  if (LockFileExists()) return EEXIST;
  // Exclusive creation: of two instances racing for the same document, one loses here.
  int NewHandle = open(GetLockFileName().c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (NewHandle < 0) return errno;
  (void)!write(NewHandle, LockBytes, sizeof LockBytes);
  Handle = NewHandle;
  Held = true;
  // Handle and Held are set before registering, so a Release run through the hold sees the open
  // file.
  HoldFile(this, [this] { Release(); });
  return 0;
}

void TDRLockFile::Refuse(int Error) const {
  // EEXIST means another lock is present; any other errno means the file could not be made.
  if (Error == EEXIST) throw EFileInUse(InUseMessage(FileName));
  throw Exception(CannotCreateMessage(FileName));
}

void TDRLockFile::Release() {
  if (!Held) return;
  LetGoOfFile(this);
  // Remove the lock file only while it is still the one this object made: a
  // file of that name that someone else created after ours was removed stays.
  struct stat Ours, AtPath;
  // fstat is needed before close, since the device and inode of the open handle identify our file.
  bool Known = fstat(Handle, &Ours) == 0;
  close(Handle);
  Handle = -1;
  Held = false;
  std::string Name = GetLockFileName();
  // Same device and inode at the name means it is still the file this object created.
  if (Known && lstat(Name.c_str(), &AtPath) == 0 && AtPath.st_dev == Ours.st_dev &&
      AtPath.st_ino == Ours.st_ino)
    unlink(Name.c_str());
}
