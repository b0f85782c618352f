#pragma once
// A model-based check of the node tree: random editing steps are applied both
// to a real document and to a small reference tree that follows the editing
// rules in the plainest way; after every step the real tree must have the same
// shape, titles and article lines as the reference, and its links, levels and
// node numbers must obey the tree's rules. Save and reload must give the same
// document again. The tree's record of the numbers in use (from which new
// nodes are numbered) must equal a walk of the tree after every step, also
// after loading a document that gives its nodes numbers of its own. The
// choices come from a TChoices source, so the same steps
// run from a seeded generator (the unit test) and from fuzz input.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <fstream>
#include <iterator>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/UTF8Case.h"
#include "model/classTree.h"
#include "model/classTreeClipboard.h"
#include "model/classZNTDatabase.h"

namespace treemodel {

// Where the random choices come from: Pick(N) is a number in 0..N-1 (N > 0).
struct TChoices {
  std::function<uint32_t(uint32_t)> Pick;
  std::function<bool()> Exhausted;
};

// The reference: a node with its title, its article lines and its children.
struct TRefNode {
  std::string Title;
  std::vector<std::string> Lines;
  std::vector<TRefNode*> Children;
  TRefNode* Parent = nullptr;
};

inline bool IsBlankLine(const std::string& Line) {
  for (char C : Line)
    if (static_cast<unsigned char>(C) > 32) return false;
  return true;
}

// What the document file keeps of an article: the lines without the blank ones at the end.
inline std::vector<std::string> AsStored(std::vector<std::string> Lines) {
  while (!Lines.empty() && IsBlankLine(Lines.back()))
    Lines.pop_back();
  return Lines;
}

class TTreeModelCheck {
public:
  // Documents are written into Folder (which must exist).
  TTreeModelCheck(TChoices Choices, std::string Folder)
      : Choices(std::move(Choices)), Folder(std::move(Folder)) {}

  // Runs up to Steps steps on a new document; returns a description of the
  // first broken rule, or an empty string when every step held.
  std::string Run(int Steps) {
    try {
      Start();
      for (int Step = 0; Step < Steps && !Choices.Exhausted(); ++Step) {
        std::string Done = DoStep();
        Log << Step << ": " << Done << "\n";
        Verify(Doc.Tree->Root, RefRoot, false, "after " + Done);
      }
      SaveAndReload();
    } catch (const TBroken& Broken) {
      Doc.Close();
      return Broken.What + "\nsteps:\n" + Log.str();
    }
    Doc.Close();
    return {};
  }

private:
  struct TBroken {
    std::string What;
  };

  [[noreturn]] void Broken(const std::string& What) { throw TBroken{What}; }
  void Expect(bool Holds, const std::string& What) {
    if (!Holds) Broken(What);
  }

  uint32_t Pick(uint32_t N) { return Choices.Pick(N); }

  // ------------------------------------------------------------ random content

  std::string RandomTitle() {
    // Few distinct pieces, so equal titles and titles equal but for letter case are common.
    static const char* Pieces[] = {"a", "A", "b", "B",   "é",   "É", "ß",
                                   "Σ", "z", " ", "x/y", "[n]", "\t"};
    std::string Title;
    for (uint32_t K = Pick(4); K > 0; --K)
      Title += Pieces[Pick(std::size(Pieces))];
    return Title;
  }

  std::vector<std::string> RandomLines() {
    static const char* Pieces[] = {"line", "Zeile", " ", "", "\t", "ü", "<node>", "dt=Text", "0"};
    std::vector<std::string> Lines(Pick(4));
    for (std::string& Line : Lines)
      for (uint32_t K = Pick(3); K > 0; --K)
        Line += Pieces[Pick(std::size(Pieces))];
    return Lines;
  }

  // The lines as one text with one kind of line break, as an editor would store it.
  std::string JoinLines(const std::vector<std::string>& Lines) {
    static const char* Breaks[] = {"\r\n", "\n", "\r"};
    const char* Break = Breaks[Pick(3)];
    std::string Text;
    for (size_t I = 0; I < Lines.size(); ++I) {
      if (I > 0) Text += Break;
      Text += Lines[I];
    }
    if (!Lines.empty() && (Lines.back().empty() || Pick(2))) Text += Break;
    return Text;
  }

  // ------------------------------------------------------------ the two trees

  void Start() {
    Doc.New();
    RefPool.clear();
    RefRoot = NewRef(nullptr, "(New node)", {});
    Verify(Doc.Tree->Root, RefRoot, false, "a new document");
  }

  TRefNode* NewRef(TRefNode* Parent, std::string Title, std::vector<std::string> Lines) {
    TRefNode& Node = RefPool.emplace_back();
    Node.Title = std::move(Title);
    Node.Lines = std::move(Lines);
    Node.Parent = Parent;
    return &Node;
  }

  // Nodes of both trees in pre-order (the trees have the same shape here).
  std::vector<TNode*> RealNodes() const {
    std::vector<TNode*> Nodes;
    std::vector<TNode*> Stack{Doc.Tree->Root};
    while (!Stack.empty()) {
      TNode* N = Stack.back();
      Stack.pop_back();
      Nodes.push_back(N);
      const size_t First = Stack.size();
      for (TNode* C = N->FirstChild; C; C = C->NextSibling)
        Stack.push_back(C);
      std::reverse(Stack.begin() + static_cast<long>(First), Stack.end());
    }
    return Nodes;
  }

  static std::vector<TRefNode*> RefNodes(TRefNode* Root) {
    std::vector<TRefNode*> Nodes;
    std::vector<TRefNode*> Stack{Root};
    while (!Stack.empty()) {
      TRefNode* N = Stack.back();
      Stack.pop_back();
      Nodes.push_back(N);
      Stack.insert(Stack.end(), N->Children.rbegin(), N->Children.rend());
    }
    return Nodes;
  }

  static size_t IndexIn(const std::vector<TRefNode*>& Siblings, const TRefNode* Node) {
    for (size_t I = 0; I < Siblings.size(); ++I)
      if (Siblings[I] == Node) return I;
    return Siblings.size();
  }

  static bool RefIsAncestorOf(const TRefNode* A, const TRefNode* Node) {
    for (const TRefNode* Up = Node->Parent; Up; Up = Up->Parent)
      if (Up == A) return true;
    return false;
  }

  void RefUnlink(TRefNode* Node) {
    auto& Siblings = Node->Parent->Children;
    Siblings.erase(Siblings.begin() + static_cast<long>(IndexIn(Siblings, Node)));
    Node->Parent = nullptr;
  }

  void RefAppend(TRefNode* Parent, TRefNode* Node) {
    Parent->Children.push_back(Node);
    Node->Parent = Parent;
  }

  TRefNode* RefCopy(TRefNode* Parent, const TRefNode* Source, bool ThroughFile) {
    // Take the shape first: the copy may land inside its own source.
    std::vector<std::pair<const TRefNode*, TRefNode*>> Work{{Source, Parent}};
    std::vector<std::pair<const TRefNode*, TRefNode*>> Order;
    while (!Work.empty()) {
      auto Item = Work.back();
      Work.pop_back();
      Order.push_back(Item);
      for (auto It = Item.first->Children.rbegin(); It != Item.first->Children.rend(); ++It)
        Work.emplace_back(*It, nullptr);
    }
    std::vector<std::pair<const TRefNode*, TRefNode*>> Made; // source -> copy
    TRefNode* Top = nullptr;
    for (auto& [From, GivenParent] : Order) {
      TRefNode* CopyParent = GivenParent;
      if (!CopyParent)
        for (auto& [S, C] : Made)
          if (S == From->Parent) CopyParent = C;
      TRefNode* Copy =
          NewRef(CopyParent, From->Title, ThroughFile ? AsStored(From->Lines) : From->Lines);
      CopyParent->Children.push_back(Copy);
      Made.emplace_back(From, Copy);
      if (!Top) Top = Copy;
    }
    return Top;
  }

  // The exchange sort of the tree's rules, on the reference.
  static bool RefSortChildren(TRefNode* Node) {
    auto& Items = Node->Children;
    if (Items.size() < 2) return false;
    bool Changed = false;
    for (size_t I = 0; I < Items.size(); ++I)
      for (size_t J = 0; J < I; ++J)
        if (UTF8LowerCase(Items[I]->Title) < UTF8LowerCase(Items[J]->Title)) {
          std::swap(Items[I], Items[J]);
          Changed = true;
        }
    return Changed;
  }

  // ------------------------------------------------------------ one step

  static int32_t MaxID(const std::vector<TNode*>& Nodes) {
    int32_t Max = Nodes.front()->ID; // numbers from a file may all be negative
    for (TNode* N : Nodes)
      Max = std::max(Max, N->ID);
    return Max;
  }
  int32_t MaxID() const { return MaxID(RealNodes()); }

  void GiveContent(TNode* Node, TRefNode* Ref) {
    Node->Title = Ref->Title;
    Node->Article = Doc.Articles->Add();
    Node->Article->SetText(JoinLines(Ref->Lines));
  }

  std::string DoStep() {
    std::vector<TNode*> Real = RealNodes();
    std::vector<TRefNode*> Ref = RefNodes(RefRoot);
    uint32_t Index = Pick(static_cast<uint32_t>(Real.size()));
    TNode* N = Real[Index];
    TRefNode* R = Ref[Index];
    uint32_t OtherIndex = Pick(static_cast<uint32_t>(Real.size()));
    TNode* Other = Real[OtherIndex];
    TRefNode* OtherRef = Ref[OtherIndex];
    std::string Where = " node " + std::to_string(Index);
    int32_t Max = MaxID(Real);

    uint32_t Operation = Pick(18);
    // Copies double subtrees: past a few hundred nodes they give way to deletions.
    if ((Operation == 12 || Operation == 13 || Operation == 15) && Real.size() > MaxNodes)
      Operation = 9;
    switch (Operation) {
    case 0: { // add a child (the node commands' "add child")
      TRefNode* Made = NewRef(R, RandomTitle(), RandomLines());
      RefAppend(R, Made);
      TNode* Child = N->AddChild();
      GiveContent(Child, Made);
      Expect(Child->ID == Max + 1, "a new child is numbered one above the largest number");
      return "AddChild" + Where;
    }
    case 1: {
      std::string Title = RandomTitle();
      std::vector<std::string> Lines = RandomLines();
      TNode* Child = N->AddChildWithArticle(Title, JoinLines(Lines));
      RefAppend(R, NewRef(R, Title, Lines));
      Expect(Child->ID == Max + 2, "a child added with its article is numbered two above");
      return "AddChildWithArticle" + Where;
    }
    case 2:
    case 3: {
      bool Before = Pick(2);
      TNode* Sibling = Before ? N->InsertSiblingBefore() : N->InsertSiblingAfter();
      std::string Done = (Before ? "InsertSiblingBefore" : "InsertSiblingAfter") + Where;
      if (!R->Parent) {
        Expect(!Sibling, "the root gets no sibling");
        return Done;
      }
      Expect(Sibling != nullptr, "a sibling is inserted");
      TRefNode* Made = NewRef(R->Parent, RandomTitle(), RandomLines());
      auto& Siblings = R->Parent->Children;
      Siblings.insert(Siblings.begin() + static_cast<long>(IndexIn(Siblings, R) + (Before ? 0 : 1)),
                      Made);
      GiveContent(Sibling, Made);
      Expect(Sibling->ID == Max + 1, "an inserted sibling is numbered one above");
      return Done;
    }
    case 4: {
      bool Expected = R->Parent && R->Parent->Parent;
      if (Expected) {
        TRefNode* P = R->Parent;
        TRefNode* G = P->Parent;
        RefUnlink(R);
        G->Children.insert(G->Children.begin() + static_cast<long>(IndexIn(G->Children, P) + 1), R);
        R->Parent = G;
      }
      Expect(N->MoveLeft() == Expected, "move left reports whether it moved");
      return "MoveLeft" + Where;
    }
    case 5: {
      bool Expected = R->Parent && IndexIn(R->Parent->Children, R) > 0;
      if (Expected) {
        TRefNode* Previous = R->Parent->Children[IndexIn(R->Parent->Children, R) - 1];
        RefUnlink(R);
        RefAppend(Previous, R);
      }
      Expect(N->MoveRight() == Expected, "move right reports whether it moved");
      return "MoveRight" + Where;
    }
    case 6: {
      bool Expected = R->Parent && IndexIn(R->Parent->Children, R) > 0;
      if (Expected) {
        auto& Siblings = R->Parent->Children;
        size_t I = IndexIn(Siblings, R);
        std::swap(Siblings[I], Siblings[I - 1]);
      }
      Expect(N->MoveUp() == Expected, "move up reports whether it moved");
      return "MoveUp" + Where;
    }
    case 7: {
      bool Expected = R->Parent && IndexIn(R->Parent->Children, R) + 1 < R->Parent->Children.size();
      if (Expected) {
        auto& Siblings = R->Parent->Children;
        size_t I = IndexIn(Siblings, R);
        std::swap(Siblings[I], Siblings[I + 1]);
      }
      Expect(N->MoveDown() == Expected, "move down reports whether it moved");
      return "MoveDown" + Where;
    }
    case 8: {
      bool Expected = R->Parent && OtherRef != R && !RefIsAncestorOf(R, OtherRef);
      Expect(N->CanMoveInto(Other) == Expected, "can-move-into follows the rules");
      if (Expected) {
        RefUnlink(R);
        RefAppend(OtherRef, R);
      }
      Expect(N->MoveInto(Other) == Expected, "move into reports whether it moved");
      return "MoveInto" + Where + " into " + std::to_string(OtherIndex);
    }
    case 9: {
      size_t ArticlesBefore = Doc.Articles->Count();
      if (R->Parent) RefUnlink(R);
      Doc.Tree->DeleteNode(N);
      Expect(Doc.Articles->Count() == ArticlesBefore, "deleting keeps the articles in the list");
      return "DeleteNode" + Where;
    }
    case 10: {
      bool Expected = RefSortChildren(R);
      Expect(N->SortChildren() == Expected, "sorting one level reports whether the order changed");
      return "SortChildren" + Where;
    }
    case 11: {
      bool Expected = false;
      for (TRefNode* Node : RefNodes(R))
        Expected = RefSortChildren(Node) || Expected;
      Expect(N->SortSubtree() == Expected, "sorting all levels reports whether any order changed");
      return "SortSubtree" + Where;
    }
    case 12: {
      size_t Count = RefNodes(OtherRef).size();
      RefCopy(R, OtherRef, false);
      TNode* Copy = N->AddCopyOf(Other);
      Expect(Copy != nullptr && Copy->Parent == N, "a copy becomes the last child");
      Expect(Copy->ID == Max + 2, "the copy's top is numbered two above");
      Expect(MaxID() == Max + 2 * static_cast<int32_t>(Count), "copies are numbered two apart");
      return "AddCopyOf" + Where + " from " + std::to_string(OtherIndex);
    }
    case 13: {
      // Copy and paste through the tree clipboard file.
      TTreeClipboard Clipboard;
      Clipboard.CopySubtree(Other);
      Expect(TTreeClipboard::HasData(), "a copied subtree is on the tree clipboard");
      RefCopy(R, OtherRef, true);
      TNode* Pasted = Clipboard.PasteSubtree(N);
      Expect(Pasted != nullptr && Pasted->Parent == N, "a pasted subtree becomes the last child");
      return "CopySubtree " + std::to_string(OtherIndex) + " PasteSubtree" + Where;
    }
    case 14: {
      // Detach a node; then attach it below another node, or free it.
      std::string Done = "Detach" + Where;
      if (!R->Parent) {
        Expect(!N->Detach(), "the root is not detached");
        return Done;
      }
      Expect(N->Detach(), "a node with a parent is detached");
      Expect(!N->IsReachable() && N->Parent == nullptr, "a detached node is out of the tree");
      RefUnlink(R);
      if (OtherRef == R || RefIsAncestorOf(R, OtherRef)) {
        N->FreeChildren();
        delete N;
        return Done + ", freed";
      }
      RefAppend(OtherRef, R);
      Other->AttachChild(N);
      N->SetLevelRecursive(Other->Level + 1);
      Expect(N->IsReachable(), "an attached node is in the tree");
      return Done + ", attached to " + std::to_string(OtherIndex);
    }
    case 15: {
      // Import the whole document, as saved, below a node.
      std::string Name = Folder + "/import.znt";
      Doc.SaveToFile(Name, Doc.Tree->Root);
      RefCopy(R, RefRoot, true);
      TNode* Copy = Doc.ImportFile(Name, N);
      Expect(Copy != nullptr && Copy->Parent == N, "an imported tree becomes the last child");
      Expect(Copy->ID == Max + 2, "the imported top is numbered two above");
      return "ImportFile" + Where;
    }
    case 16: {
      ReloadWithNumbers();
      return "ReloadWithNumbers";
    }
    default: {
      SaveAndReload();
      return "SaveAndReload";
    }
    }
  }

  // ------------------------------------------------------------ the rules

  // Compares the real tree below Root with the reference and checks its links,
  // levels and numbers; Stored compares the article lines as the file keeps them.
  void Verify(TNode* Root, TRefNode* RefTop, bool Stored, const std::string& When) {
    if (!Root) Broken("the tree has no root " + When);
    if (Root->Parent || Root->NextSibling || Root->Level != 0)
      Broken("the root has a parent, a sibling or a level " + When);
    // The walk follows the reference, so it ends even on a cycle of links;
    // a node reached twice is found once it is done.
    std::vector<const TNode*> Seen;
    std::vector<int32_t> IDs;
    std::vector<std::pair<TNode*, TRefNode*>> Stack{{Root, RefTop}};
    while (!Stack.empty()) {
      TNode* N = Stack.back().first;
      TRefNode* R = Stack.back().second;
      Stack.pop_back();
      auto Fail = [&](const std::string& What) {
        Broken(What + " (node titled '" + R->Title + "', now '" + N->Title + "') " + When);
      };
      Seen.push_back(N);
      IDs.push_back(N->ID);
      if (N->Tree != Root->Tree) Fail("a node of another tree");
      if (N->Title != R->Title) Fail("the title differs");
      if (!N->Article) Fail("a node without article");
      const std::vector<std::string>& Lines = Stored ? AsStored(R->Lines) : R->Lines;
      if (!std::equal(N->Article->Lines.begin(), N->Article->Lines.end(), Lines.begin(),
                      Lines.end()))
        Fail("the article lines differ");
      size_t First = Stack.size();
      size_t I = 0;
      for (TNode* C = N->FirstChild; C; C = C->NextSibling, ++I) {
        if (I >= R->Children.size()) Fail("an extra child");
        if (C->Parent != N) Fail("a child's parent link points elsewhere");
        if (C->Level != N->Level + 1) Fail("a child's level is not its parent's plus one");
        Stack.emplace_back(C, R->Children[I]);
      }
      if (I != R->Children.size()) Fail("a child is missing");
      std::reverse(Stack.begin() + static_cast<long>(First), Stack.end());
    }
    std::sort(Seen.begin(), Seen.end());
    if (std::adjacent_find(Seen.begin(), Seen.end()) != Seen.end())
      Broken("a node is reached twice " + When);
    std::sort(IDs.begin(), IDs.end());
    if (std::adjacent_find(IDs.begin(), IDs.end()) != IDs.end())
      Broken("a node number is used twice " + When);
    if (Root->Tree->MaxNodeID() != IDs.back())
      Broken("the tree's largest number is not the largest of a walk " + When);
    if (Root->Tree->Numbers().Sorted() != IDs)
      Broken("the tree's numbers in use are not those of a walk " + When);
  }

  // Saves the document, gives every node of the file a number of its own
  // (distinct; negative, small and large ones) and loads it again.
  void ReloadWithNumbers() {
    std::string Name = Folder + "/numbered.znt";
    Doc.SaveToFile(Name, Doc.Tree->Root);
    std::string Bytes;
    {
      std::ifstream In(Name, std::ios::binary);
      Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    // Once the choices run out they keep giving the same number, so a number
    // in use moves on to the next free one instead of being chosen again.
    std::set<int32_t> Used;
    auto NewNumber = [&] {
      int32_t ID = 0;
      switch (Pick(3)) {
      case 0:
        ID = -static_cast<int32_t>(Pick(50));
        break;
      case 1:
        ID = static_cast<int32_t>(Pick(1000));
        break;
      default:
        ID = static_cast<int32_t>(1000000 + Pick(1000000000));
      }
      while (!Used.insert(ID).second)
        ++ID;
      return ID;
    };
    // A node's block begins with its key lines, the last one "eca=", and then
    // "<node>"; an article line "<node>" follows no "eca=" line.
    const std::string Marker = "\r\n<node>\r\n";
    std::string Numbered;
    size_t From = 0;
    for (size_t At = Bytes.find(Marker); At != std::string::npos; At = Bytes.find(Marker, At + 1)) {
      const size_t LineStart = Bytes.rfind("\r\n", At == 0 ? 0 : At - 1);
      if (LineStart == std::string::npos || Bytes.compare(LineStart + 2, 4, "eca=") != 0) continue;
      Numbered.append(Bytes, From, At - From);
      Numbered += "\r\nid=" + std::to_string(NewNumber());
      From = At;
    }
    Numbered.append(Bytes, From, std::string::npos);
    {
      std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
      Out << Numbered;
    }
    Doc.Close();
    Doc.LoadFromFile(Name);
    for (TRefNode* Ref : RefNodes(RefRoot))
      Ref->Lines = AsStored(Ref->Lines);
    std::vector<int32_t> Given;
    for (TNode* Node : RealNodes())
      Given.push_back(Node->ID);
    std::sort(Given.begin(), Given.end());
    Expect(Given == std::vector<int32_t>(Used.begin(), Used.end()),
           "a loaded node takes the number its file gives it");
  }

  void SaveAndReload() {
    std::string Name = Folder + "/model.znt";
    Doc.SaveToFile(Name, Doc.Tree->Root);
    TZNTDatabase Reloaded;
    Reloaded.LoadFromFile(Name);
    Verify(Reloaded.Tree->Root, RefRoot, true, "after save and reload");
    Reloaded.Close();
  }

  static constexpr size_t MaxNodes = 300;

  TChoices Choices;
  std::string Folder;
  TZNTDatabase Doc;
  std::deque<TRefNode> RefPool;
  TRefNode* RefRoot = nullptr;
  std::ostringstream Log;
};

} // namespace treemodel
