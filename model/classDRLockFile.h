#pragma once
// The lock file of an open writable document: the document's path followed by
// ".lck", holding four bytes nobody reads. Its existence is the whole protocol.

#include <string>
#include <string_view>

#include "model/Exceptions.h"

// Another instance holds the file: its lock file exists.
class EFileInUse : public Exception {
public:
  using Exception::Exception;
};

class TDRLockFile {
public:
  TDRLockFile() = default;
  TDRLockFile(const TDRLockFile&) = delete;
  TDRLockFile& operator=(const TDRLockFile&) = delete;
  // Releases a lock this object holds.
  ~TDRLockFile() { Release(); }

  // Throws EFileInUse with the locked message when the lock file of
  // DocumentPath (resolved to the file it names) exists, or when that file is
  // itself the lock file of a document (DocumentLockedBy), with that
  // document's locked message; nothing for an empty path.
  static void CheckNotLocked(const std::string& DocumentPath);
  static std::string LockFileNameOf(const std::string& DocumentPath) {
    return DocumentPath + std::string(LockSuffix);
  }
  static std::string LockedMessage(const std::string& DocumentPath);
  static std::string InUseMessage(const std::string& DocumentPath);
  static std::string CannotCreateMessage(const std::string& DocumentPath);

  // Creates the lock file of FileName exclusively and keeps it open, held
  // where ReleaseHeldFiles reaches it. Throws EFileInUse with the in-use
  // message when it exists, the cannot-create message when it cannot be made.
  void Acquire();
  // Takes the lock of Target, a file about to be replaced by a copy (an
  // export, a backup), as Acquire does, for the file itself at the end of
  // any links; held until released (or destroyed) once the write is done. A
  // file whose name leaves no room for a lock file beside it is one that no
  // instance can open writable: it is written without a lock.
  void AcquireToWrite(const std::string& Target);
  // Closes and removes the lock file this object created; nothing otherwise.
  void Release();
  std::string GetLockFileName() const { return LockFileNameOf(FileName); }
  bool LockFileExists() const;

  int Handle = -1;
  bool Held = false;
  std::string FileName;

  static constexpr unsigned char LockBytes[4] = {0xA0, 0x15, 0x39, 0x7C};
  static constexpr std::string_view LockSuffix = ".lck";

private:
  // The document whose lock file Path is: Path without ".lck" when it ends
  // with that and either of the two exists, else empty. A lock is the
  // existence of its file, whoever wrote it: one written over is left behind
  // by the instance that made it (no longer its own), and one made anew locks
  // its document; either way the document is refused as in use until the
  // file is removed by hand.
  static std::string DocumentLockedBy(const std::string& Path);
  // Creates the lock file and holds it; the errno of a failure, 0 when held.
  int Create();
  [[noreturn]] void Refuse(int Error) const;
};
