#pragma once
// Compares the node sort with the exchange sort it must reproduce exactly
// (equal titles included), on one node's children built from the given titles.
// Returns a description of the first difference, or an empty string.

#include <string>
#include <vector>

#include "model/UTF8Case.h"
#include "model/classTree.h"

namespace sortcheck {

inline std::string CheckSort(const std::vector<std::string>& Titles) {
  TTree Tree;
  TNode* Root = Tree.NewRoot();
  std::vector<TNode*> Expected;
  for (const std::string& Title : Titles) {
    TNode* Child = Root->AddChild();
    Child->Title = Title;
    Expected.push_back(Child);
  }
  // The exchange sort, word for word.
  bool ExpectedChanged = false;
  for (size_t I = 0; I < Expected.size(); ++I)
    for (size_t J = 0; J < I; ++J)
      if (UTF8LowerCase(Expected[I]->Title) < UTF8LowerCase(Expected[J]->Title)) {
        std::swap(Expected[I], Expected[J]);
        ExpectedChanged = true;
      }
  bool Changed = Root->SortChildren();
  std::vector<TNode*> Got;
  for (TNode* C = Root->FirstChild; C; C = C->NextSibling)
    Got.push_back(C);
  std::string Input;
  for (const std::string& Title : Titles)
    Input += "'" + Title + "' ";
  if (Changed != ExpectedChanged) return "the changed flag differs for " + Input;
  if (Got != Expected) return "the order differs for " + Input;
  return {};
}

} // namespace sortcheck
