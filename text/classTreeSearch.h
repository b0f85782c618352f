#pragma once
// Searches the titles and articles of a subtree for a text, ignoring letter
// case, into a list with one result per matching node in tree order.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TNode;
class TTreeSearch;
class TTreeSearchResults;

class TTreeSearchResult {
public:
  explicit TTreeSearchResult(TTreeSearchResults* Owner) : Owner(Owner) {}

  TTreeSearchResults* Owner;
  bool InTitle = false;
  bool InArticle = false;
  TNode* Node = nullptr; // not owned
};

class TTreeSearchResults {
public:
  explicit TTreeSearchResults(TTreeSearch* Owner) : Owner(Owner) {}

  void Clear() { List.clear(); }
  TTreeSearchResult* Add(TNode* Node);
  int32_t Count() const { return static_cast<int32_t>(List.size()); }
  TTreeSearchResult* GetItem(int32_t Index) { return &List.at(static_cast<size_t>(Index)); }

  TTreeSearch* Owner;
  std::deque<TTreeSearchResult> List; // owns the results; they never move
};

class TTreeSearch {
public:
  TTreeSearch();

  std::string SearchText; // lower-cased
  std::unique_ptr<TTreeSearchResults> Results;

  void Clear();
  void SetSearchText(std::string_view NewSearchText);
  // Replaces the results with those of StartNode's subtree.
  void Search(TNode* StartNode);

private:
  void SearchNode(TNode* Node);
  bool Occurs(std::string_view Text);
  bool OccursAroundASCIIRun(std::string_view Text) const;

  std::string LongestASCIIRun; // of SearchText: the quick test before lower-casing
  size_t RunStart = 0;         // its place in SearchText
  std::string Scratch;         // reused by the quick test
  // For a search text without ASCII: every form of its first character.
  std::vector<std::string> FirstCharForms;
};
