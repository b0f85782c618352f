#pragma once
// The lock file of an open writable document: the document's path followed by
// ".lck", holding four bytes nobody reads. Its existence is the whole protocol.

#include <string>

class TDRLockFile {
public:
  TDRLockFile() = default;
  TDRLockFile(const TDRLockFile&) = delete;
  TDRLockFile& operator=(const TDRLockFile&) = delete;
  // Releases a lock this object holds.
  ~TDRLockFile() { Release(); }

  // Throws the locked message when the lock file of DocumentPath (resolved to
  // the file it names) exists; nothing for an empty path.
  static void CheckNotLocked(const std::string& DocumentPath);
  static std::string LockFileNameOf(const std::string& DocumentPath) {
    return DocumentPath + ".lck";
  }
  static std::string LockedMessage(const std::string& DocumentPath);
  static std::string InUseMessage(const std::string& DocumentPath);
  static std::string CannotCreateMessage(const std::string& DocumentPath);

  // Creates the lock file of FileName exclusively and keeps it open, held
  // where ReleaseHeldFiles reaches it. Throws the in-use message when it
  // exists, the cannot-create message when it cannot be made.
  void Acquire();
  // Closes and removes the lock file this object created; nothing otherwise.
  void Release();
  std::string GetLockFileName() const { return LockFileNameOf(FileName); }
  bool LockFileExists() const;

  int Handle = -1;
  bool Held = false;
  std::string FileName;

  static constexpr unsigned char LockBytes[4] = {0xA0, 0x15, 0x39, 0x7C};
};
