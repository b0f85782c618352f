/*
 * Keeps nodes in a tree linked by Parent, FirstChild and NextSibling and edits it: adding,
 * copying, moving, sorting and freeing nodes, walking the visible nodes and finding nodes by a
 * slash-separated path of titles compared in lower case. TTree owns the root and FNumbers, into
 * which the ID of each node reachable from the root is added and from which it is removed again;
 * NewNodeID hands out one above its largest. Each node carries a Reachable flag: linking calls
 * NoteLinked to copy the parent's flag onto the new subtree, Detach clears it, and freeing goes
 * through NoteFreed. TNodeList sorts a node's children by title.
 */
#include "model/classTree.h"

#include <algorithm>
#include <utility>

#include "model/Exceptions.h"
#include "model/UTF8Case.h"

namespace {

// One above N, wrapping at the end of the 32-bit range instead of overflowing.
int32_t NextNumber(int32_t N) {
  // Example: 2147483647 is followed by -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(N) + 1u);
}

// Length of the UTF-8 character whose first byte is at S[I], counted as the
// article operator counts: a lead byte with all its continuation bytes is one
// character, every other byte is a character of its own.
size_t CharLength(std::string_view S, size_t I) {
  unsigned char B = static_cast<unsigned char>(S[I]);
  size_t Continuations = (B & 0xE0) == 0xC0   ? 1
                         : (B & 0xF0) == 0xE0 ? 2
                         : (B & 0xF8) == 0xF0 ? 3
                                              : 0;
  // Too few bytes left, or a following byte that is not a continuation, makes the lead byte a
  // character by itself: "é" as C3 A9 is one character of two bytes, while a lone C3 at the end is
  // one of one byte.
  if (Continuations == 0 || S.size() - I <= Continuations) return 1;
  for (size_t K = 1; K <= Continuations; ++K)
    if ((static_cast<unsigned char>(S[I + K]) & 0xC0) != 0x80) return 1;
  return Continuations + 1;
}

} // namespace

int64_t ArticleCharCount(const TArticle* Article) {
  if (!Article) return 0;
  std::string_view Text = Article->GetText();
  int64_t Count = 0;
  for (size_t I = 0; I < Text.size(); I += CharLength(Text, I))
    ++Count;
  return Count;
}

// ---------------------------------------------------------------- TNode

TNode::TNode(TTree* Tree) : ID(Tree ? Tree->NewNodeID() : 0), Tree(Tree) {}

void TNode::SetID(int32_t NewID) {
  // Only a reachable node's number is in FNumbers, so only then is it moved from the old ID to the
  // new one.
  if (Reachable && Tree) {
    Tree->FNumbers.Remove(ID);
    Tree->FNumbers.Add(NewID);
  }
  ID = NewID;
}

void TNode::LinkAfter(TNode* Child, TNode* Previous) {
  Child->Parent = this;
  Child->Level = Level + 1;
  // The child becomes the end of the chain, so Previous must be the parent's last child, or null
  // when the parent has none. Only the child's own Level is set, not its subtree's.
  Child->NextSibling = nullptr;
  if (Previous)
    Previous->NextSibling = Child;
  else
    FirstChild = Child;
  if (Tree) Tree->NoteLinked(Child);
}

void TNode::LinkLast(TNode* Child) {
  LinkAfter(Child, GetLastChild());
}

TNode* TNode::AddChild() {
  TNode* Child = new TNode(Tree);
  LinkLast(Child);
  return Child;
}

TNode* TNode::AddChildNode() {
  TNode* Child = AddChild();
  // Once the child is linked under a reachable parent its constructor ID counts, so NewNodeID
  // gives one more: with 7 as the highest reachable ID, the child is built as 8, linked, and
  // renumbered 9.
  if (Tree) Child->SetID(Tree->NewNodeID());
  return Child;
}

void TNode::SetTitle(std::string_view NewTitle) {
  Title.assign(NewTitle);
  for (size_t At = Title.find_first_of("\r\n"); At != std::string::npos;
       At = Title.find_first_of("\r\n", At + 1))
    Title[At] = ' ';
}

TNode* TNode::AddChildWithArticle(std::string_view NewTitle, std::string_view ArticleText) {
  TNode* Child = AddChildNode();
  Child->SetTitle(NewTitle);
  if (Tree && Tree->Articles) {
    Child->Article = Tree->Articles->Add();
    Child->Article->SetText(ArticleText);
  }
  return Child;
}

TNode* TNode::AddCopyOf(const TNode* Source) {
  if (!Source) return nullptr;
  // Take the source's shape first: the source may be this node or one of its
  // ancestors, whose subtree grows while the copies are added.
  std::vector<std::pair<const TNode*, uint32_t>> Order;
  ForEachInSubtree(Source, [&](const TNode* N, uint32_t Depth) { Order.emplace_back(N, Depth); });

  // Path[D] is the copy made last at depth D; copies are numbered in pre-order
  // exactly as adding them one by one with AddChildNode would number them.
  std::vector<TNode*> Path;
  TNode* CopyRoot = nullptr;
  for (const auto& [From, Depth] : Order) {
    TNode* Parent = Depth == 0 ? this : Path[Depth - 1];
    TNode* Previous = Depth == 0 ? GetLastChild() : nullptr;
    // Below a deeper copy, the last copy at this depth is the previous sibling only while it
    // shares that parent; otherwise the new copy is the parent's first child.
    if (Depth > 0 && Path.size() > Depth && Path[Depth]->Parent == Parent) Previous = Path[Depth];
    TNode* Copy = new TNode(Tree);
    Parent->LinkAfter(Copy, Previous);
    if (Tree) Copy->SetID(Tree->NewNodeID());
    Copy->SetTitle(From->Title);
    if (Tree && Tree->Articles) {
      Copy->Article = Tree->Articles->Add();
      // The copy gets an article of its own even when the source has none; only an existing
      // article's lines are copied.
      if (From->Article) Copy->Article->Lines.Assign(From->Article->Lines);
    }
    Path.resize(Depth + 1);
    Path[Depth] = Copy;
    if (Depth == 0) CopyRoot = Copy;
  }
  return CopyRoot;
}

TNode* TNode::NewSibling() {
  TNode* Sibling = new TNode(Tree);
  // The sibling gets parent and level but is in no chain yet; the caller links it and then calls
  // NoteLinked.
  Sibling->Parent = Parent;
  Sibling->Level = Level;
  return Sibling;
}

TNode* TNode::InsertSiblingBefore() {
  if (!Parent) return nullptr;
  TNode* Previous = nullptr;
  if (Parent->FirstChild != this) {
    Previous = GetPrevSibling();
    if (!Previous) throw Exception("inconsistent data 2"); // not in its parent's chain
  }
  TNode* Sibling = NewSibling();
  Sibling->NextSibling = this;
  if (Previous)
    Previous->NextSibling = Sibling;
  else
    Parent->FirstChild = Sibling;
  if (Tree) Tree->NoteLinked(Sibling);
  return Sibling;
}

TNode* TNode::InsertSiblingAfter() {
  if (!Parent) return nullptr;
  TNode* Sibling = NewSibling();
  Sibling->NextSibling = NextSibling;
  NextSibling = Sibling;
  if (Tree) Tree->NoteLinked(Sibling);
  return Sibling;
}

void TNode::AttachChild(TNode* Child) {
  LinkLast(Child);
}

void TNode::FreeChildren() {
  // Each node's children are spliced into the chain right after it before it is
  // freed, so the whole subtree is freed by one loop along NextSibling.
  TNode* Node = FirstChild;
  FirstChild = nullptr;
  while (Node) {
    // Example: children A, holding B and C, and D: the chain A D becomes A B C D, A is freed, then
    // B, C and D follow; this node itself stays.
    if (TNode* Child = Node->FirstChild) {
      TNode* Last = Child;
      while (Last->NextSibling)
        Last = Last->NextSibling;
      Last->NextSibling = Node->NextSibling;
      Node->NextSibling = Child;
    }
    TNode* Next = Node->NextSibling;
    // Freed nodes leave FNumbers through NoteFreed, except while the tree clears, which empties
    // FNumbers at once.
    if (Tree) Tree->NoteFreed(Node);
    delete Node;
    Node = Next;
  }
}

TNode* TNode::GetLastChild() const {
  TNode* Node = FirstChild;
  while (Node && Node->NextSibling)
    Node = Node->NextSibling;
  return Node;
}

TNode* TNode::GetPrevSibling() const {
  // A linear search from the first child, so inserting or moving before a node costs the length of
  // its sibling chain.
  if (!Parent || Parent->FirstChild == this) return nullptr;
  for (TNode* Node = Parent->FirstChild; Node; Node = Node->NextSibling)
    if (Node->NextSibling == this) return Node;
  return nullptr;
}

bool TNode::IsFirstChild() const {
  return Parent && Parent->FirstChild == this;
}

int32_t TNode::MaxIDInSubtree() const {
  int32_t Max = ID;
  ForEachInSubtree(this, [&](const TNode* N, uint32_t) {
    if (N->ID > Max) Max = N->ID;
  });
  return Max;
}

// ---------------------------------------------------------------- expanded flags, navigation

bool TNode::Expand() {
  bool Changed = !Expanded;
  Expanded = true;
  return Changed;
}

bool TNode::Collapse() {
  bool Changed = Expanded;
  Expanded = false;
  return Changed;
}

bool TNode::ExpandSubtree() {
  bool Changed = false;
  ForEachInSubtree(this, [&](TNode* N, uint32_t) { Changed = N->Expand() || Changed; });
  return Changed;
}

bool TNode::CollapseSubtree() {
  bool Changed = false;
  ForEachInSubtree(this, [&](TNode* N, uint32_t) { Changed = N->Collapse() || Changed; });
  return Changed;
}

TNode* TNode::GetPrevVisible() const {
  // The node shown just above is the deepest visible last descendant of the previous sibling, else
  // that sibling; a first child has its parent above it, and the root has nothing.
  if (TNode* Previous = GetPrevSibling()) {
    TNode* Last = Previous->GetLastVisibleDescendant();
    return Last ? Last : Previous;
  }
  return Parent;
}

TNode* TNode::GetLastVisibleDescendant() const {
  TNode* Last = nullptr;
  // Follows last children down while each node is expanded; null when this node is collapsed or
  // has no children.
  for (const TNode* Node = this; Node->Expanded && Node->FirstChild;) {
    Last = Node->GetLastChild();
    Node = Last;
  }
  return Last;
}

TNode* TNode::GetNextVisible() const {
  if (Expanded && FirstChild) return FirstChild;
  return NextSiblingOrAncestorSibling();
}

TNode* TNode::NextSiblingOrAncestorSibling() const {
  // Climbs until some ancestor has a next sibling, which is the node shown after the subtree's
  // last visible node.
  for (const TNode* Node = this; Node; Node = Node->Parent)
    if (Node->NextSibling) return Node->NextSibling;
  return nullptr;
}

// ---------------------------------------------------------------- paths

std::string TNode::GetAncestorPath() const {
  std::vector<const TNode*> Ancestors;
  for (const TNode* Node = Parent; Node; Node = Node->Parent)
    Ancestors.push_back(Node);
  // Root first, each title followed by "/": a node under "B" under the root "A" gives "/A/B/", and
  // GetPath then appends its own title.
  std::string Path = "/";
  for (auto It = Ancestors.rbegin(); It != Ancestors.rend(); ++It)
    Path += (*It)->Title + "/";
  return Path;
}

std::string TNode::GetPath() const {
  return GetAncestorPath() + Title;
}

TNode* TNode::FindByPath(std::string_view RelativePath) const {
  std::string Lower = UTF8LowerCase(RelativePath);
  std::string_view Rest = Lower;
  const TNode* Node = this;
  while (Node) {
    // An empty path, or an empty rest after a trailing "/", finds nothing.
    if (Rest.empty()) return nullptr;
    size_t Slash = Rest.find('/');
    // The last part is looked up among the current node's children, and a missing part on the way
    // ends the loop with null: "b/c" finds child b of this node, then its child c.
    if (Slash == std::string_view::npos) return Node->FindChildByTitle(Rest);
    Node = Node->FindChildByTitle(Rest.substr(0, Slash));
    Rest.remove_prefix(Slash + 1);
  }
  return nullptr;
}

TNode* TNode::FindChildByTitle(std::string_view Name) const {
  std::string Lower = UTF8LowerCase(Name);
  for (TNode* Child = FirstChild; Child; Child = Child->NextSibling)
    if (UTF8LowerCase(Child->Title) == Lower) return Child;
  return nullptr;
}

std::string TNode::GetTitleAsFileName() const {
  std::string Name = Title;
  for (char& C : Name)
    if (static_cast<unsigned char>(C) < 32 || C == '*' || C == ':') C = '.';
  return Name;
}

void TNode::GetSubtreeStatistics(int32_t& NodeCount, int64_t& CharCount) const {
  NodeCount = 0;
  CharCount = 0;
  ForEachInSubtree(this, [&](const TNode* N, uint32_t) {
    NodeCount = NextNumber(NodeCount);
    // The subtree includes this node; titles count in bytes, articles in characters as
    // ArticleCharCount counts them.
    CharCount += static_cast<int64_t>(N->Title.size()) + ArticleCharCount(N->Article);
  });
}

// ---------------------------------------------------------------- structural edits

bool TNode::Unlink() {
  if (!Parent) return false;
  if (Parent->FirstChild == this) {
    Parent->FirstChild = NextSibling;
  } else {
    TNode* Previous = GetPrevSibling();
    // A node missing from its parent's chain is left as it is and reported as not unlinked.
    if (!Previous) return false;
    Previous->NextSibling = NextSibling;
  }
  NextSibling = nullptr;
  Parent = nullptr;
  // Only links and Level change; Reachable and FNumbers stay, which suits the moves below, where
  // the node remains in the tree, while Detach clears them.
  Level = 0;
  return true;
}

bool TNode::Detach() {
  if (!Unlink()) return false;
  if (Tree && Reachable) Tree->SetReachable(this, false);
  return true;
}

void TNode::SetLevelRecursive(uint32_t NewLevel) {
  ForEachInSubtree(this, [&](TNode* N, uint32_t Depth) { N->Level = NewLevel + Depth; });
}

bool TNode::IsAncestorOf(const TNode* Node) const {
  if (!Node) return false;
  for (const TNode* Up = Node->Parent; Up; Up = Up->Parent)
    if (Up == this) return true;
  return false;
}

bool TNode::CanMoveInto(const TNode* Target) const {
  // Refuses the root, a missing target, the node itself and any node inside its own subtree, which
  // would make the subtree its own ancestor.
  return Parent && Target && Target != this && !IsAncestorOf(Target);
}

bool TNode::MoveLeft() {
  if (!Parent || !Parent->Parent) return false;
  TNode* OldParent = Parent;
  TNode* GrandParent = OldParent->Parent;
  if (!Unlink()) return false;
  // The node is put right after its old parent, one level up, with its whole subtree's Level
  // lowered.
  NextSibling = OldParent->NextSibling;
  OldParent->NextSibling = this;
  Parent = GrandParent;
  SetLevelRecursive(GrandParent->Level + 1);
  return true;
}

bool TNode::MoveRight() {
  if (!Parent || IsFirstChild()) return false;
  TNode* Previous = GetPrevSibling();
  if (!Previous || !Unlink()) return false;
  Previous->LinkLast(this);
  SetLevelRecursive(Previous->Level + 1);
  return true;
}

bool TNode::MoveUp() {
  if (!Parent || IsFirstChild()) return false;
  TNode* Previous = GetPrevSibling();
  if (!Previous) return false;
  // Swaps with the previous sibling: children A B C with B moved up become B A C.
  if (Previous == Parent->FirstChild) {
    Parent->FirstChild = this;
  } else {
    TNode* BeforePrevious = Previous->GetPrevSibling();
    if (!BeforePrevious) return false;
    BeforePrevious->NextSibling = this;
  }
  Previous->NextSibling = NextSibling;
  NextSibling = Previous;
  return true;
}

bool TNode::MoveDown() {
  if (!Parent || !NextSibling) return false;
  TNode* Next = NextSibling;
  if (IsFirstChild()) {
    Parent->FirstChild = Next;
  } else {
    TNode* Previous = GetPrevSibling();
    if (!Previous) return false;
    Previous->NextSibling = Next;
  }
  // Swaps with the next sibling: children A B C with A moved down become B A C.
  NextSibling = Next->NextSibling;
  Next->NextSibling = this;
  return true;
}

bool TNode::MoveInto(TNode* Target) {
  if (!CanMoveInto(Target) || !Unlink()) return false;
  Target->LinkLast(this);
  SetLevelRecursive(Target->Level + 1);
  return true;
}

void TNode::DeleteChild(TNode* Child) {
  if (!FirstChild || !Child) return;
  if (FirstChild == Child) {
    FirstChild = Child->NextSibling;
  } else {
    TNode* Previous = FirstChild;
    while (Previous && Previous->NextSibling != Child)
      Previous = Previous->NextSibling;
    if (!Previous) return;
    Previous->NextSibling = Child->NextSibling;
  }
  // The child is unlinked first, then its subtree and the child itself are freed; a node not among
  // the children is left alone.
  Child->FreeChildren();
  if (Tree) Tree->NoteFreed(Child);
  delete Child;
}

bool TNode::SortChildren() {
  if (!FirstChild || !FirstChild->NextSibling) return false;
  TNodeList List;
  List.LoadChildren(this);
  bool Changed = List.SortByTitle();
  List.RelinkChildren(this);
  return Changed;
}

bool TNode::SortSubtree() {
  std::vector<TNode*> Nodes;
  // All nodes are collected before sorting, so the relinking done by SortChildren cannot change
  // which nodes are visited.
  ForEachInSubtree(this, [&](TNode* N, uint32_t) { Nodes.push_back(N); });
  bool Changed = false;
  for (TNode* N : Nodes)
    Changed = N->SortChildren() || Changed;
  return Changed;
}

bool TNode::TitleLessThan(const TNode* Other) const {
  return Other && UTF8LowerCase(Title) < UTF8LowerCase(Other->Title);
}

// ---------------------------------------------------------------- TTree

TTree::~TTree() {
  TTree::Clear();
}

void TTree::Clear() {
  FNumbers.Clear();
  if (Root) {
    // FNumbers is already empty, so FClearing keeps NoteFreed from removing the IDs one by one.
    FClearing = true;
    Root->FreeChildren();
    FClearing = false;
    delete Root;
    Root = nullptr;
  }
}

TNode* TTree::NewRoot() {
  Clear();
  Root = new TNode(this);
  // A new root gets ID 1, which SetReachable puts into FNumbers.
  Root->ID = 1;
  SetReachable(Root, true);
  return Root;
}

int32_t TTree::MaxNodeID() {
  return Root && !FNumbers.Empty() ? FNumbers.Max() : 0;
}

int32_t TTree::NewNodeID() {
  return NextNumber(MaxNodeID());
}

void TTree::NoteLinked(TNode* Node) {
  // Node->Parent must already be set; linking a detached subtree under a reachable node adds every
  // ID in it.
  if (Node->Reachable != Node->Parent->Reachable) SetReachable(Node, Node->Parent->Reachable);
}

void TTree::NoteFreed(const TNode* Node) {
  if (Node->Reachable && !FClearing) FNumbers.Remove(Node->ID);
}

void TTree::SetReachable(TNode* Top, bool Value) {
  ForEachInSubtree(Top, [&](TNode* Node, uint32_t) {
    // Nodes already in the wanted state are skipped, so an ID is added or removed only when its
    // node's flag changes.
    if (Node->Reachable == Value) return;
    Node->Reachable = Value;
    if (Value)
      FNumbers.Add(Node->ID);
    else
      FNumbers.Remove(Node->ID);
  });
}

TNode* TTree::FindNodeByPath(std::string_view Path) const {
  if (!Root) return nullptr;
  std::string Lower = UTF8LowerCase(Path);
  std::string_view P = Lower;
  if (!P.empty() && P.front() == '/') P.remove_prefix(1);
  if (P.empty()) return nullptr;
  std::string RootTitle = UTF8LowerCase(Root->Title);
  size_t Slash = P.find('/');
  if (Slash == std::string_view::npos) return P == RootTitle ? Root : nullptr;
  if (P.substr(0, Slash) != RootTitle) return nullptr;
  return Root->FindByPath(P.substr(Slash + 1));
}

TNode* TTree::GetNodeInDirection(const TNode* Start, int Direction) const {
  if (!Start) return nullptr;
  // 0 and 1 step up and down through the visible order, 2 goes to the parent and 3 to the first
  // child.
  switch (Direction) {
  case 0:
    return Start->GetPrevVisible();
  case 1:
    return Start->GetNextVisible();
  case 2:
    return Start->Parent;
  case 3:
    return Start->FirstChild;
  default:
    return nullptr;
  }
}

void TTree::DeleteNode(TNode* Node) {
  // The root, or any node at level 0 or without a parent, is never deleted here.
  if (!Node || Node->Level == 0 || !Node->Parent) return;
  Node->FreeChildren();
  Node->Parent->DeleteChild(Node);
}

// ---------------------------------------------------------------- TNodeList

void TNodeList::LoadChildren(const TNode* Node) {
  Items.clear();
  for (TNode* Child = Node->FirstChild; Child; Child = Child->NextSibling)
    Items.push_back(Child);
}

void TNodeList::RelinkChildren(TNode* Node) const {
  Node->FirstChild = Items.empty() ? nullptr : Items.front();
  for (size_t I = 0; I < Items.size(); ++I)
    Items[I]->NextSibling = I + 1 < Items.size() ? Items[I + 1] : nullptr;
}

namespace {

// Counts over positions 0..Size-1 (a Fenwick tree).
class TCounter {
public:
  explicit TCounter(size_t Size) : FCounts(Size + 1, 0) {}
  void Add(size_t Index, int Delta) {
    // Position Index is kept in slot Index + 1; I & (~I + 1) is I's lowest set bit, which steps
    // through every slot covering that position.
    for (size_t I = Index + 1; I < FCounts.size(); I += I & (~I + 1))
      FCounts[I] += Delta;
  }
  // Sum over positions below Index.
  int64_t Before(size_t Index) const {
    int64_t Sum = 0;
    for (size_t I = Index; I > 0; I -= I & (~I + 1))
      Sum += FCounts[I];
    return Sum;
  }
  // The position of the (Rank+1)-th position whose count is 1.
  size_t Find(int64_t Rank) const {
    // Binary lifting finds the longest prefix whose sum stays at or below Rank, and its length is
    // the wanted position: with counts 1 0 1 1, Find(1) gives 2.
    size_t Position = 0, Step = 1;
    while (Step * 2 < FCounts.size())
      Step *= 2;
    for (; Step > 0; Step /= 2)
      if (Position + Step < FCounts.size() && FCounts[Position + Step] <= Rank) {
        Position += Step;
        Rank -= FCounts[Position];
      }
    return Position;
  }

private:
  std::vector<int64_t> FCounts;
};

// The order of one group of equal keys after the exchange sort. Each member is
// appended to the group's end when it is reached; every later item with a
// smaller key turns the group by one (its first member moves to its end).
// Members: the positions of the group's items in input order; Turns[A]: how
// many smaller items come after member A and before the next member (or the end).
std::vector<size_t> OrderOfGroup(const std::vector<size_t>& Members,
                                 const std::vector<int64_t>& Turns) {
  // Kept as a ring with a head: appending inserts right before the head.
  size_t Count = Members.size();
  // Replays the ring: InsertAt[A] is where member A goes among the A members before it, counted
  // from the list's start, and Head tracks the ring's first member.
  std::vector<size_t> InsertAt(Count);
  size_t Head = 0;
  for (size_t A = 0; A < Count; ++A) {
    InsertAt[A] = Head;
    size_t Size = A + 1;
    // Inserting before the head moves the old head one place right, then the turns move the head
    // on. Example: two members with one smaller item after both end with Head 0, and the second
    // member comes first.
    Head = (Head + 1) % Size;
    Head =
        static_cast<size_t>((static_cast<int64_t>(Head) + Turns[A]) % static_cast<int64_t>(Size));
  }
  // Later inserts push earlier members right: place them from the last insert back.
  TCounter Free(Count);
  for (size_t I = 0; I < Count; ++I)
    Free.Add(I, 1);
  std::vector<size_t> Ring(Count);
  // Going backwards, each member takes the (InsertAt+1)-th slot still free, since no later member
  // is left to push it right.
  for (size_t A = Count; A-- > 0;) {
    size_t Slot = Free.Find(static_cast<int64_t>(InsertAt[A]));
    Ring[Slot] = Members[A];
    Free.Add(Slot, -1);
  }
  std::vector<size_t> Order;
  Order.reserve(Count);
  for (size_t I = 0; I < Count; ++I)
    Order.push_back(Ring[(Head + I) % Count]);
  return Order;
}

} // namespace

// The exchange sort: for every item I, for every J < I, items I and J change
// places when item I sorts before item J. Its result (including the order it
// gives equal titles) is computed here in O(n log n) instead of O(n^2).
bool TNodeList::SortByTitle() {
  size_t Count = Items.size();
  std::vector<std::string> Keys;
  Keys.reserve(Count);
  for (TNode* Node : Items)
    Keys.push_back(UTF8LowerCase(Node->Title));
  bool Changed = false;
  // Already in order by lower-cased title: nothing moves and false is returned.
  for (size_t I = 1; I < Count && !Changed; ++I)
    Changed = Keys[I] < Keys[I - 1];
  if (!Changed) return false;

  // Items by key, equal keys in input order; Rank numbers the distinct keys.
  std::vector<size_t> ByKey(Count);
  for (size_t I = 0; I < Count; ++I)
    ByKey[I] = I;
  std::stable_sort(ByKey.begin(), ByKey.end(),
                   [&](size_t A, size_t B) { return Keys[A] < Keys[B]; });
  std::vector<size_t> Rank(Count);
  size_t Ranks = 0;
  for (size_t K = 0; K < Count; ++K) {
    // Equal keys share a rank: keys b, a, b get ranks 1, 0, 1.
    if (K > 0 && Keys[ByKey[K]] != Keys[ByKey[K - 1]]) ++Ranks;
    Rank[ByKey[K]] = Ranks;
  }
  ++Ranks;

  // Smaller[I]: items before I with a smaller key; SmallerInAll[R]: items with a
  // key below rank R.
  std::vector<int64_t> Smaller(Count);
  TCounter Seen(Ranks);
  for (size_t I = 0; I < Count; ++I) {
    // Seen counts the ranks met so far; once the loop ends it holds every item, so Before then
    // gives SmallerInAll.
    Smaller[I] = Seen.Before(Rank[I]);
    Seen.Add(Rank[I], 1);
  }

  std::vector<TNode*> Sorted;
  Sorted.reserve(Count);
  std::vector<size_t> Members;
  std::vector<int64_t> Turns;
  for (size_t K = 0; K < Count;) {
    size_t End = K + 1;
    while (End < Count && Rank[ByKey[End]] == Rank[ByKey[K]])
      ++End;
    // A key held by one item needs no group order; groups and single items come out in key order.
    if (End - K == 1) {
      Sorted.push_back(Items[ByKey[K]]);
    } else {
      int64_t SmallerInAll = Seen.Before(Rank[ByKey[K]]);
      Members.assign(ByKey.begin() + static_cast<std::ptrdiff_t>(K),
                     ByKey.begin() + static_cast<std::ptrdiff_t>(End));
      Turns.resize(Members.size());
      for (size_t A = 0; A < Members.size(); ++A) {
        // Worked example for b, a, b: group b has members 0 and 2, Smaller is 0, 0, 1 and
        // SmallerInAll is 1, so Turns is 1, 0; the group stays 0, 2 and the result is a, b, b, as
        // the exchange sort gives it.
        int64_t Until = A + 1 < Members.size() ? Smaller[Members[A + 1]] : SmallerInAll;
        Turns[A] = Until - Smaller[Members[A]];
      }
      for (size_t Index : OrderOfGroup(Members, Turns))
        Sorted.push_back(Items[Index]);
    }
    K = End;
  }
  Items = std::move(Sorted);
  return true;
}
