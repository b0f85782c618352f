/*
 * Writes a subtree in pre-order into Lines, each node as its title and article lines framed by
 * empty lines.
 */
#include "text/classTreeExporter_Text.h"

#include "model/Exceptions.h"
#include "model/classTree.h"

void TTreeExporter_Text::Convert() {
  if (!StartNode) throw Exception("Internal error: TTreeExporter_Text-1 Node not assigned");
  // Only Convert clears Lines; ExportNode alone appends to whatever Lines already holds.
  Lines.Clear();
  ExportNode(StartNode);
}

void TTreeExporter_Text::ExportNode(const TNode* Node) {
  if (!Node) return;
  ForEachInSubtree(Node, [this](const TNode* N, uint32_t) {
    Lines.Add("");
    Lines.Add(N->Title);
    Lines.Add("");
    if (N->Article) Lines.AddLines(N->Article->Lines);
    Lines.Add("");
  });
}
