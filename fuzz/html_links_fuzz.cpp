// The HTML converter's bracket links and the tree exporter's node links on
// arbitrary lines and titles: always terminates (scripts/fuzz.sh runs it with a
// time limit), never crashes, and keeps one output line per article line.
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/classArticle.h"
#include "model/classTree.h"
#include "text/classTreeExporter_HTML.h"
#include "text/classlvconverter_html.h"

namespace {

std::vector<std::string> SplitAtLF(std::string_view S) {
  std::vector<std::string> Lines;
  size_t I = 0;
  while (I <= S.size()) {
    size_t End = S.find('\n', I);
    if (End == std::string_view::npos) End = S.size();
    Lines.emplace_back(S.substr(I, End - I));
    I = End + 1;
  }
  return Lines;
}

bool EndsWith(std::string_view S, std::string_view Tail) {
  return S.size() >= Tail.size() && S.substr(S.size() - Tail.size()) == Tail;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider Input(Data, Size);
  std::vector<std::string> Titles;
  for (int K = Input.ConsumeIntegralInRange<int>(0, 4); K > 0; --K) {
    std::string Title = Input.ConsumeRandomLengthString(24);
    for (char& C : Title) // a title is one line
      if (C == '\r' || C == '\n') C = ' ';
    Titles.push_back(Title);
  }
  std::vector<std::string> Lines = SplitAtLF(Input.ConsumeRemainingBytesAsString());

  // The article converter: header, one line per input line, footer.
  TLVConverter_HTML Converter;
  for (const std::string& Line : Lines)
    Converter.Lines.Add(Line); // a CR splits a line too
  size_t Count = Converter.Lines.Count();
  Converter.Title = Titles.empty() ? "" : Titles.front();
  Converter.Convert();
  size_t FrameLines = 11; // eight lines before the article, three after
  fuzz::Check(Converter.Output.Count() == FrameLines + Count, "one output line per input line");
  for (size_t I = 0; I < Count; ++I)
    fuzz::Check(EndsWith(Converter.Output[8 + I], "<br>"), "every article line ends in <br>");

  // The tree exporter: a root and a chain of children with the given titles,
  // each holding the lines as its article, so node links resolve to them.
  TTree Tree;
  TArticles Articles;
  Tree.Articles = &Articles;
  TNode* Node = Tree.NewRoot();
  Node->Title = "Root";
  Node->Article = Articles.Add();
  for (const std::string& Line : Lines)
    Node->Article->Lines.Add(Line);
  for (const std::string& Title : Titles) {
    TNode* Child = Node->AddChildWithArticle(Title, "");
    for (const std::string& Line : Lines)
      Child->Article->Lines.Add(Line);
    Node = Child;
  }
  TTreeExporter_HTML Exporter;
  Exporter.StartNode = Tree.Root;
  Exporter.Title = "Root";
  Exporter.Convert();
  fuzz::Check(Exporter.Output.Count() > FrameLines, "the tree page holds the nodes");
  return 0;
}
