#include "model/classTreeClipboard.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "model/classTree.h"
#include "model/classZNTDatabase.h"

namespace {

TZNTDatabase* DatabaseOf(const TNode* Node) {
  return Node && Node->Tree ? Node->Tree->Database : nullptr;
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
  return lstat(GetFileName().c_str(), &Info) == 0 && S_ISREG(Info.st_mode) &&
         Info.st_uid == geteuid();
}

void TTreeClipboard::CopySubtree(const TNode* Node) {
  TZNTDatabase* Database = DatabaseOf(Node);
  if (!Database) return;
  // Whatever else lies at the name (a pipe, another user's file) is removed
  // first: replacing it would keep its owner, and the copy would not count as ours.
  if (!HasData()) unlink(GetFileName().c_str());
  Database->SaveToFile(GetFileName(), Node, TLinkHandling::ReplaceLink);
}

TNode* TTreeClipboard::PasteSubtree(TNode* Target) {
  TZNTDatabase* Database = DatabaseOf(Target);
  if (!Database || !HasData()) return nullptr;
  return Database->ImportFile(GetFileName(), Target);
}
