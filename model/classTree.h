#pragma once
// The node tree of a document: nodes with title, article and an ordered chain of
// children; numbering, adding, copying, navigation, paths, statistics and the
// structural edits (moves, deletion, sorting).
//
// Nodes are linked by raw pointers and owned by their tree; every walk over a
// subtree is a loop (never one recursion per level), so any depth is safe.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/NodeNumbers.h"
#include "model/classArticle.h"

class TTree;
class TZNTDatabase;
class TTreeNode; // the tree-view item of the toolkit; the model never follows it

class TNode {
public:
  // A node of Tree (numbered by the tree) or of no tree (number 0), linked nowhere.
  explicit TNode(TTree* Tree);
  TNode(const TNode&) = delete;
  TNode& operator=(const TNode&) = delete;
  // Frees the node object only, never its children or its article.
  ~TNode() = default;

  TTreeNode* ViewNode = nullptr;
  TNode* Parent = nullptr;
  TNode* FirstChild = nullptr;
  TNode* NextSibling = nullptr;
  // Unique within the tree when assigned by the tree. Change it with SetID,
  // which keeps the tree's record of the numbers in use.
  int32_t ID = 0;
  uint32_t Level = 0;
  TTree* Tree = nullptr;
  int32_t TitleEncoding = 0;
  bool Expanded = false;
  // One line of text: set it with SetTitle.
  std::string Title;
  TArticle* Article = nullptr; // owned by the document's TArticles

  // Gives the node another number.
  void SetID(int32_t NewID);

  // The one way titles are set: every CR and LF becomes a blank, because the
  // document file stores a title as one line.
  void SetTitle(std::string_view NewTitle);

  // Adding.
  TNode* AddChild();
  TNode* AddChildNode();
  TNode* AddChildWithArticle(std::string_view Title, std::string_view ArticleText);
  TNode* AddCopyOf(const TNode* Source);
  TNode* InsertSiblingBefore(); // throws Exception("inconsistent data 2") on a broken chain
  TNode* InsertSiblingAfter();
  void AttachChild(TNode* Child);
  void FreeChildren();

  // Links.
  TNode* GetLastChild() const;
  TNode* GetPrevSibling() const;
  bool IsFirstChild() const;
  TNode* GetParent() const { return Parent; }
  TNode* GetFirstChild() const { return FirstChild; }
  int32_t MaxIDInSubtree() const;

  // Expanded flags and keyboard navigation over the visible nodes.
  bool Expand();
  bool Collapse();
  bool ExpandSubtree();
  bool CollapseSubtree();
  TNode* GetPrevVisible() const;
  TNode* GetNextVisible() const;
  TNode* GetLastVisibleDescendant() const;
  TNode* NextSiblingOrAncestorSibling() const;

  // Node paths: "/" + titles from the root down, joined by "/".
  std::string GetAncestorPath() const;
  std::string GetPath() const;
  TNode* FindByPath(std::string_view RelativePath) const;
  TNode* FindChildByTitle(std::string_view Name) const;

  std::string GetTitleAsFileName() const;
  void GetSubtreeStatistics(int32_t& NodeCount, int64_t& CharCount) const;
  bool HasArticleText() const { return Article && Article->HasLines(); }

  // Structural edits; each reports whether anything changed.
  bool Detach();
  void SetLevelRecursive(uint32_t NewLevel);
  bool IsAncestorOf(const TNode* Node) const;
  bool CanMoveInto(const TNode* Target) const;
  bool MoveLeft();
  bool MoveRight();
  bool MoveUp();
  bool MoveDown();
  bool MoveInto(TNode* Target);
  void DeleteChild(TNode* Child);
  bool SortChildren();
  bool SortSubtree();
  bool TitleLessThan(const TNode* Other) const;

  // Linked below its tree's root (or the root itself): its number counts for
  // the numbering. A detached node and its subtree do not count.
  bool IsReachable() const { return Reachable; }

private:
  friend class TTree;
  bool Reachable = false;
  bool Unlink();
  void LinkLast(TNode* Child);
  void LinkAfter(TNode* Child, TNode* Previous);
  TNode* NewSibling();
  friend class TZNTDatabase;
};

// Visits Top and every descendant in pre-order (parent before children, children
// in chain order) as Visit(Node, Depth), Depth 0 for Top. A loop over the links,
// so any depth is safe; Visit must not change the links of nodes not yet visited.
template <typename NodeT, typename VisitT> void ForEachInSubtree(NodeT* Top, VisitT&& Visit) {
  NodeT* Node = Top;
  uint32_t Depth = 0;
  while (Node) {
    Visit(Node, Depth);
    if (Node->FirstChild) {
      Node = Node->FirstChild;
      ++Depth;
      continue;
    }
    while (Node != Top && !Node->NextSibling) {
      Node = Node->Parent;
      --Depth;
    }
    Node = Node == Top ? nullptr : Node->NextSibling;
  }
}

// UTF-8 characters of the article's text (every line followed by CR LF); 0 for none.
int64_t ArticleCharCount(const TArticle* Article);

class TTree {
public:
  TTree() = default;
  TTree(const TTree&) = delete;
  TTree& operator=(const TTree&) = delete;
  virtual ~TTree();

  // Frees every node; the root becomes none.
  virtual void Clear();
  // Clears the tree and gives it a new root numbered 1 (no title, no article).
  TNode* NewRoot();
  int32_t NewNodeID();
  int32_t MaxNodeID();
  TNode* FindNodeByPath(std::string_view Path) const;
  // Direction 0 up, 1 down, 2 left (parent), 3 right (first child).
  TNode* GetNodeInDirection(const TNode* Start, int Direction) const;
  void DeleteNode(TNode* Node);

  // The numbers of the nodes reachable from the root, kept by every operation
  // that links, unlinks, frees or renumbers nodes.
  const TNodeNumbers& Numbers() const { return FNumbers; }

  TNode* Root = nullptr;
  TArticles* Articles = nullptr;
  TZNTDatabase* Database = nullptr;

private:
  friend class TNode;
  // Node was linked below a parent: it and its subtree count when the parent does.
  void NoteLinked(TNode* Node);
  void NoteFreed(const TNode* Node);
  // Marks Top and its subtree reachable or not, counting their numbers in or out.
  void SetReachable(TNode* Top, bool Value);
  TNodeNumbers FNumbers;
  bool FClearing = false; // Clear forgets every number at once
};

// A list of nodes (not owned), used to sort a node's children.
class TNodeList {
public:
  void LoadChildren(const TNode* Node);
  void RelinkChildren(TNode* Node) const;
  bool SortByTitle();
  size_t Count() const { return Items.size(); }
  TNode* GetItem(size_t Index) const { return Items.at(Index); }
  void Clear() { Items.clear(); }

  std::vector<TNode*> Items;
};
