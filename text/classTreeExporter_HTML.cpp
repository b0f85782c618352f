#include "text/classTreeExporter_HTML.h"

#include "model/Exceptions.h"
#include "model/classTree.h"

void TTreeExporter_HTML::Convert() {
  if (!StartNode) throw Exception("Internal error: TTreeExporter_HTML-1 Node not assigned");
  ClearOutput();
  for (const char* Line :
       {"<style>", ".lvnodecaption {font-weight:bold;font-size:12;margin-top:25;margin-bottom:15}",
        ".lvarticle {font-size:12;margin-left:25}", ".lvchildren {margin-left:25}", "</style>"})
    HeadLines.Add(Line);
  WriteHeader();
  ExportNode(StartNode);
  WriteFooter();
}

void TTreeExporter_HTML::ExportNode(const TNode* Node) {
  if (!Node) return;
  // Every node below Node lies inside the children blocks of its ancestors up
  // to Node: at depth D exactly D blocks are open.
  uint32_t OpenBlocks = 0;
  ForEachInSubtree(Node, [&](const TNode* N, uint32_t Depth) {
    for (; OpenBlocks > Depth; --OpenBlocks)
      CloseChildrenBlock();
    ExportNodeBlock(N);
    if (N->FirstChild) {
      Output.Add("");
      Output.Add("<div class=\"lvchildren\">");
      ++OpenBlocks;
    }
  });
  for (; OpenBlocks > 0; --OpenBlocks)
    CloseChildrenBlock();
}

void TTreeExporter_HTML::CloseChildrenBlock() {
  Output.Add("");
  Output.Add("</div>");
}

void TTreeExporter_HTML::ExportNodeBlock(const TNode* Node) {
  LoadArticle(Node);
  RemoveEmptyBorderLines(Lines);
  Output.Add("");
  Output.Add("<a name=\"n" + std::to_string(Node->ID) +
             "\"></a> <!-- depth=" + std::to_string(Node->Level) + " -->");
  Output.Add("<div class=\"lvnodecaption\">" + Node->Title + "</div>");
  Output.Add("<div class=\"lvarticle\">");
  ConvertLines(Lines);
  Output.Add("</div>");
}

void TTreeExporter_HTML::ConvertLinks(std::string& Line) {
  TLVConverter_HTML::ConvertLinks(Line);
  ConvertNodeLinks(Line);
}

void TTreeExporter_HTML::ConvertNodeLinks(std::string& Line) {
  const TTree* Tree = StartNode ? StartNode->Tree : nullptr;
  auto MakeNodeAnchor = [Tree](size_t PrefixLength) {
    return [Tree, PrefixLength](std::string_view Inner) {
      // Inner begins with the prefix less its "["; the rest is the path.
      const TNode* Target = Tree ? Tree->FindNodeByPath(Inner.substr(PrefixLength - 1)) : nullptr;
      return Target ? Anchor("#n" + std::to_string(Target->ID), Target->Title)
                    : Anchor("#n0", "Node not found");
    };
  };
  // Links written "[node://" go first; when one of them lacks its closing
  // bracket, the conversion ends there.
  if (ReplaceBracketedLinks(Line, "[node://", MakeNodeAnchor(8)))
    ReplaceBracketedLinks(Line, "[node:/", MakeNodeAnchor(7));
}
