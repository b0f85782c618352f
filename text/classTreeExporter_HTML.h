#pragma once
// A whole subtree as one HTML page: every node a titled block with a named
// anchor, the blocks of the children nested in their parent's block, and node
// links of the articles turned into links to those anchors.

#include "text/classlvconverter_html.h"

class TTreeExporter_HTML : public TLVConverter_HTML {
public:
  TNode* StartNode = nullptr; // not owned; set before every Convert

  void Convert() override;
  void SaveToFile(const std::string& FileName) override { SaveLines(Output, FileName); }
  void ConvertLinks(std::string& Line) override;

  // Appends the blocks of Node and its subtree to Output.
  void ExportNode(const TNode* Node);
  void ConvertNodeLinks(std::string& Line);

private:
  void ExportNodeBlock(const TNode* Node);
  void CloseChildrenBlock();
};
