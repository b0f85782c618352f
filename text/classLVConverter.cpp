/*
 * Copies a node's article lines into Lines and writes a line list to a file, either as stored with
 * CR LF or, when UseLF is set, with every CR removed. Writing goes through a lock and a
 * TAtomicFile that replaces the target only on Commit.
 */
#include "text/classLVConverter.h"

#include <cstring>

#include "model/AtomicFile.h"
#include "model/FileNames.h"
#include "model/classDRLockFile.h"
#include "model/classTree.h"
#include "text/classarticleoperator.h"

TLVConverter::TLVConverter() {
  SetUnixLineBreaks();
}

void TLVConverter::Clear() {
  Lines.Clear();
}

void TLVConverter::LoadArticle(const TNode* Node) {
  // A null node or a node without an article leaves Lines empty.
  if (Node && Node->Article)
    Lines.Assign(Node->Article->Lines);
  else
    Lines.Clear();
}

void TLVConverter::SaveLines(const TLineList& List, const std::string& FileName) const {
  // The list keeps every line followed by CR LF, and its lines hold no CR.
  std::string_view Text = List.GetText();
  RequireRegularFile(FileName, "an export can only be saved as a regular file.");
  TDRLockFile Lock; // released after the new file is renamed or removed
  TAtomicFile File(FileName);
  Lock.AcquireToWrite(File.TargetName());
  if (!UseLF) {
    File.Write(Text);
  } else {
    // Writes in chunks of about 1 MiB: each run up to a CR is appended and the CR itself is
    // skipped, so "a\r\nb\r\n" is written as "a\nb\n".
    constexpr size_t ChunkSize = 1 << 20;
    std::string Chunk;
    Chunk.reserve(ChunkSize + 64);
    size_t Pos = 0;
    while (Pos < Text.size()) {
      const void* CR = memchr(Text.data() + Pos, '\r', Text.size() - Pos);
      size_t End =
          CR ? static_cast<size_t>(static_cast<const char*>(CR) - Text.data()) : Text.size();
      Chunk.append(Text, Pos, End - Pos);
      Pos = End + 1;
      if (Chunk.size() >= ChunkSize) {
        File.Write(Chunk);
        Chunk.clear();
      }
    }
    File.Write(Chunk);
  }
  File.Commit();
}

void TLVConverter::RemoveEmptyBorderLines(TLineList& List) {
  List.DeleteTrailingBlankLines();
  // A line counts as blank when nothing is left after TrimControls.
  auto IsBlank = [](std::string_view Line) { return TrimControls(Line).empty(); };
  for (std::string_view Line : List) {
    if (IsBlank(Line)) continue;
    size_t Start = static_cast<size_t>(Line.data() - List.GetText().data());
    // Leading blank lines are cut by keeping the text from the first non-blank line's byte offset
    // onward; if every line is blank, nothing changes here.
    if (Start > 0) List.SetText(std::string(List.GetText().substr(Start)));
    return;
  }
}
