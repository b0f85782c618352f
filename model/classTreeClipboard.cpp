#include "model/classTreeClipboard.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/classTree.h"
#include "model/classZNTDatabase.h"

namespace {

TZNTDatabase* DatabaseOf(const TNode* Node) {
  return Node && Node->Tree ? Node->Tree->Database : nullptr;
}

bool IsOwnRegularFile(const struct stat& Info) {
  return S_ISREG(Info.st_mode) && Info.st_uid == geteuid();
}

// The clipboard file opened for reading when it is a regular file of our own;
// -1 otherwise. Opened once, neither through a link nor waiting on a pipe, and
// checked through the descriptor: a file swapped in at the name after the
// check is never read.
int OpenOwnClipboardFile() {
  int Handle =
      open(TTreeClipboard::GetFileName().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (Handle < 0) return -1;
  struct stat Info;
  if (fstat(Handle, &Info) == 0 && IsOwnRegularFile(Info)) return Handle;
  close(Handle);
  return -1;
}

} // namespace

std::string TTreeClipboard::GetTempFolder() {
  std::string Folder;
  for (const char* Name : {"TEMP", "TMP", "TMPDIR"}) {
    const char* Value = std::getenv(Name);
    if (Value && *Value) {
      Folder = Value;
      break;
    }
  }
  if (Folder.empty()) Folder = "/tmp/";
  if (Folder.back() != '/') Folder += '/';
  return Folder;
}

bool TTreeClipboard::HasData() {
  struct stat Info;
  return lstat(GetFileName().c_str(), &Info) == 0 && IsOwnRegularFile(Info);
}

void TTreeClipboard::CopySubtree(const TNode* Node) {
  TZNTDatabase* Database = DatabaseOf(Node);
  if (!Database) return;
  // Whatever else lies at the name (a pipe, another user's file) is removed
  // first: replacing it would keep its owner, and the copy would not count as ours.
  if (!HasData()) unlink(GetFileName().c_str());
  Database->SaveToFile(GetFileName(), Node, TLinkHandling::ReplacePrivate);
}

TNode* TTreeClipboard::PasteSubtree(TNode* Target) {
  TZNTDatabase* Database = DatabaseOf(Target);
  if (!Database) return nullptr;
  int Handle = OpenOwnClipboardFile();
  if (Handle < 0) return nullptr;
  return Database->ImportFile(GetFileName(), Target, Handle);
}
