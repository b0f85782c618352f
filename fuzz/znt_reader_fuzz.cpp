// The document reader on arbitrary files: never crashes; the tree it builds
// obeys the tree's rules (parent links, levels, an article for every node);
// writing it and reading the result gives the same tree, and writing that
// again gives the same bytes.
#include <set>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/Exceptions.h"
#include "model/classZNTDatabase.h"

namespace {

struct TShape {
  std::vector<std::string> Titles;
  std::vector<std::string> Articles;
  std::vector<uint32_t> Depths;
  std::vector<int32_t> Encodings;
  bool operator==(const TShape&) const = default;
};

// Walks the tree in pre-order without recursion, checking its links.
TShape Walk(const TZNTDatabase& Doc) {
  TShape Shape;
  TNode* Root = Doc.Tree->Root;
  fuzz::Check(Root && !Root->Parent && !Root->NextSibling, "one root without parent or sibling");
  std::set<const TNode*> Seen;
  std::vector<std::pair<TNode*, uint32_t>> Stack{{Root, 0}};
  while (!Stack.empty()) {
    auto [N, Depth] = Stack.back();
    Stack.pop_back();
    fuzz::Check(Seen.insert(N).second, "every node is reached once");
    fuzz::Check(N->Article != nullptr, "every node has an article");
    fuzz::Check(N->Tree == Doc.Tree.get() || N->Tree == &*Doc.Tree, "every node is of the tree");
    Shape.Titles.push_back(N->Title);
    Shape.Articles.push_back(N->Article->GetText());
    Shape.Depths.push_back(Depth);
    Shape.Encodings.push_back(N->TitleEncoding);
    Shape.Encodings.push_back(N->Article->Encoding);
    std::vector<std::pair<TNode*, uint32_t>> Children;
    for (TNode* C = N->FirstChild; C; C = C->NextSibling) {
      fuzz::Check(C->Parent == N, "a child's parent link");
      fuzz::Check(C->Level == N->Level + 1, "a child's level is its parent's plus one");
      Children.emplace_back(C, Depth + 1);
    }
    Stack.insert(Stack.end(), Children.rbegin(), Children.rend());
  }
  return Shape;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  std::string Input = fuzz::PathOf("input.znt");
  std::string First = fuzz::PathOf("first.znt");
  std::string Second = fuzz::PathOf("second.znt");
  fuzz::WriteFile(Input, Bytes);

  TShape Read, Again;
  {
    TZNTDatabase Doc;
    Doc.LoadFromFile(Input);
    Read = Walk(Doc);
    Doc.SaveToFile(First, Doc.Tree->Root);
    Doc.Close();
  }
  {
    TZNTDatabase Doc;
    Doc.LoadFromFile(First);
    Again = Walk(Doc);
    Doc.SaveToFile(Second, Doc.Tree->Root);
    Doc.Close();
  }
  fuzz::Check(Read == Again, "a written document reads back as the same tree");
  fuzz::Check(fuzz::ReadFile(First) == fuzz::ReadFile(Second), "writing is stable");
  return 0;
}
