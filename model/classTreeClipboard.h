#pragma once
// The subtree clipboard: a copied subtree is written as a document file,
// "clipboard.znt" in the user's temporary folder, and pasted by importing that
// file. All instances of one user share it.
//
// The file lies in a folder other users can write, so it is read only when it is
// a regular file owned by the current user (never through a link), and a copy
// replaces whatever is at that name, instead of writing through it, with a file
// only the user can read.

#include <string>

class TNode;

class TTreeClipboard {
public:
  // "TEMP", else "TMP", else "TMPDIR", else "/tmp/"; always ending in "/".
  static std::string GetTempFolder();
  static std::string GetFileName() { return GetTempFolder() + "clipboard.znt"; }
  static bool HasData();

  // Writes Node and its descendants to the clipboard file through Node's document.
  void CopySubtree(const TNode* Node);
  // Imports the clipboard file as the last child of Target; none without data.
  TNode* PasteSubtree(TNode* Target);
};
