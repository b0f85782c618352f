#pragma once
// Atomic replacement of a file: the new contents go to a fresh file in the
// target's folder, which is flushed, synced and renamed over the target only
// when everything was written. Readers see the old file or the new one, never a
// mix; a failed or interrupted write leaves the old file byte for byte intact.
// The new file keeps the target's permission bits, extended attributes (access
// control lists among them) and owner, where allowed; a target that does not
// exist yet gets 0666 less the umask. Every failure throws EInOutError with the
// system's message.
//
// The temporary file is named "." + the target's name + ".lvsave-" + six
// letters or digits; for a name too long for that, its start, "~" and a digest
// of the whole name stand for it. It is locked (flock) for as long as it is
// written, and held where ReleaseHeldFiles reaches it. One left behind by a
// killed program is removed with RemoveLeftoverTempFiles.

#include <cstddef>
#include <string>
#include <string_view>

enum class TLinkHandling {
  WriteThrough, // a symbolic link is followed: the file it names is replaced
  ReplaceLink,  // a symbolic link is itself replaced by the new file
  // As ReplaceLink, and the new file is readable and writable by its owner
  // alone, whatever the old one allowed: for files in a folder others share.
  ReplacePrivate,
};

class TAtomicFile {
public:
  // Creates the temporary file beside the target. Throws when the target exists
  // but may not be written, or when the temporary file cannot be created.
  explicit TAtomicFile(const std::string& FileName,
                       TLinkHandling Links = TLinkHandling::WriteThrough);
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;
  // Discards whatever was not committed.
  ~TAtomicFile();

  void Write(std::string_view Data);
  // Syncs the new file and renames it over the target; the object is done after.
  void Commit();
  // Removes the temporary file; the target stays as it was.
  void Discard();

  // The file that Commit replaces (the end of a chain of links, when followed).
  const std::string& TargetName() const { return FTarget; }

private:
  // The temporary file has gone (renamed or removed): nothing more to discard.
  void ForgetTempFile();

  std::string FTarget;
  std::string FTempName;
  int FHandle = -1;
  unsigned FMode = 0;
  bool FKeepAttributes = false;
};

// Removes the temporary files a killed atomic write of FileName left beside it:
// regular files named exactly as above, owned by the current user and locked
// by no write under way, nothing else (another program's temporary file of the
// same document stays, and so does one that another instance is writing).
void RemoveLeftoverTempFiles(const std::string& FileName);

// Writes Data as the whole new contents of FileName, atomically (see above).
void AtomicWriteFile(const std::string& FileName, std::string_view Data,
                     TLinkHandling Links = TLinkHandling::WriteThrough);
