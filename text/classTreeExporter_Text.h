#pragma once
// A whole subtree as plain text: for every node in pre-order an empty line,
// its title, an empty line, its article lines and an empty line.

#include "text/classLVConverter.h"

class TTreeExporter_Text : public TLVConverter {
public:
  TNode* StartNode = nullptr; // not owned; set before every Convert

  void Convert() override;
  void SaveToFile(const std::string& FileName) override { SaveLines(Lines, FileName); }
  // Appends the export of Node and its subtree to Lines.
  void ExportNode(const TNode* Node);
};
