#pragma once
// Base of the article converters and tree exporters: the input lines and the
// line ends used when the result is saved.

#include <string>
#include <string_view>

#include "model/classArticle.h"

class TNode;

// A list of lines kept in one buffer: compact even for the export of a whole
// large document.
using TLineList = TArticleLines;

class TLVConverter {
public:
  TLVConverter();
  virtual ~TLVConverter() = default;

  TLineList Lines;   // the input; for the plain-text classes also the output
  bool UseLF = true; // line ends when saving: LF, else CR LF

  virtual void Convert() = 0;
  virtual void Clear();
  // Writes the output as the whole new content of the file, holding its lock
  // while it writes as TZNTDatabase::SaveSubtreeCopy does (the in-use error
  // when another instance holds it); file errors raise EInOutError and leave
  // an existing file as it was. A name that leads to something other than a
  // regular file (a pipe, a device, a folder) is refused, untouched.
  virtual void SaveToFile(const std::string& FileName) = 0;

  // Lines becomes a copy of the node's article lines.
  void LoadArticle(const TNode* Node);
  void SetUnixLineBreaks() { UseLF = true; }
  // Deletes the blank lines (nothing but bytes up to 32) at the end of List,
  // then those at its start.
  static void RemoveEmptyBorderLines(TLineList& List);

protected:
  // Writes every line of List followed by the chosen line end, the last line
  // included; an empty list gives an empty file.
  void SaveLines(const TLineList& List, const std::string& FileName) const;
};
