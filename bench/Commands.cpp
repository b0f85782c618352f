// The interactive commands, run through the main window as a user runs them
// (its actions and keys), each timed until the window has done every pending
// event, so the redraw counts.

#include "bench/Operations.h"

#include "app/classLumivex.h"
#include "app/fmain.h"
#include "bench/MainWindow.h"
#include "model/classArticle.h"
#include "model/classTree.h"
#include "model/classZNTDatabase.h"
#include "text/classTreeSearch.h"
#include "toolkit/ActnList.h"
#include "toolkit/ListViews.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Timer.h"
#include "toolkit/TreeView.h"
#include "views/classVLumivex.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

// The per-run time limit for constant-work commands: one frame at 60 Hz, about 16.7 ms (see
// CommandRow).
constexpr double FrameSeconds = 1.0 / 60;
constexpr double ConstantTarget = 1.5; // growth of a constant command's time
constexpr double ExpandAllTarget = 2;  // times BuildTreeView of the same tree
constexpr int SortedChildren = 10000;  // each titled with the hit word
constexpr const char* HitWord = "velmhit";
constexpr int BigArticleLines = 10000; // of about 100 bytes: 1 MB
// The subtree sizes ClosestSubtree aims for; the sizes actually found are kept in Scene and
// written into the notes.
constexpr std::uint64_t ExpandedNodes = 100000;
constexpr std::uint64_t PastedNodes = 100;

// Turns a failed check into a std::logic_error carrying What.
void Require(bool Condition, const std::string& What) {
  if (!Condition) throw std::logic_error(What);
}

// The nodes the commands work on, in the generated document and in what the
// benchmark adds to it.
struct Scene {
  TNode* Root = nullptr;
  TNode* FarNode = nullptr;     // the last node of the tree
  TNode* BigArticle = nullptr;  // the far node's parent, with a 1 MB article
  TNode* MoveSubject = nullptr; // the second child of the root's first child
  TNode* SortParent = nullptr;  // the root's last child, with 10,000 children
  TNode* BigSubtree = nullptr;  // the subtree closest to 100,000 nodes
  TNode* CopySource = nullptr;  // the subtree closest to 100 nodes
  std::uint64_t BigSubtreeNodes = 0;
  std::uint64_t CopyNodes = 0;
  std::uint64_t AllNodes = 0;
};

// Walks the sibling chain in order; a leaf gives an empty vector.
std::vector<TNode*> ChildrenOf(TNode* Node) {
  std::vector<TNode*> Children;
  for (TNode* C = Node->FirstChild; C; C = C->NextSibling)
    Children.push_back(C);
  return Children;
}

// Every node below Top (Top included) with the size of its subtree, in one pass.
std::vector<std::pair<TNode*, std::uint64_t>> SubtreeSizes(TNode* Top) {
  // Open holds indices into Sizes, not pointers, because emplace_back may reallocate Sizes while
  // ancestors are still open.
  std::vector<std::pair<TNode*, std::uint64_t>> Sizes;
  std::vector<std::size_t> Open; // the ancestors of the next node
  auto Close = [&] {
    std::size_t Done = Open.back();
    Open.pop_back();
    if (!Open.empty()) Sizes[Open.back()].second += Sizes[Done].second;
  };
  // Each node first closes every open entry at or below its own Depth, each adding its finished
  // size to its parent's. Depths 0, 1, 2, 1 (Top, A, A1, B): at B, A1 closes (A becomes 2), then A
  // closes (Top becomes 3). The final loop adds B, giving Top 4.
  ForEachInSubtree(Top, [&](TNode* Node, uint32_t Depth) {
    while (Open.size() > Depth)
      Close();
    Sizes.emplace_back(Node, 1);
    Open.push_back(Sizes.size() - 1);
  });
  // Closing the rest of the chain after the walk leaves Sizes.front(), Top's entry, with the whole
  // count.
  while (!Open.empty())
    Close();
  return Sizes;
}

// The subtree whose size is closest to Wanted.
std::pair<TNode*, std::uint64_t>
ClosestSubtree(const std::vector<std::pair<TNode*, std::uint64_t>>& Sizes, std::uint64_t Wanted) {
  // Absolute difference without unsigned wrap-around. For Wanted 100, sizes 90 and 115 give 10 and
  // 15, so 90 wins. On equal distance min_element keeps the first entry, which is the one earlier
  // in pre-order.
  auto Distance = [Wanted](std::uint64_t Size) {
    return Size > Wanted ? Size - Wanted : Wanted - Size;
  };
  return *std::min_element(Sizes.begin(), Sizes.end(), [&](const auto& L, const auto& R) {
    return Distance(L.second) < Distance(R.second);
  });
}

// Each line starts at word L mod 7, so neighbouring lines differ. Words are added until the line
// reaches at least 95 bytes, counting the multi-byte letters by bytes. With CRLF that is about 100
// bytes a line, so 10,000 lines make about 1 MB.
std::string ArticleOfLines(int Lines) {
  static const char* Words[] = {"note", "Grüße", "tree", "branch", "café", "review", "plan"};
  std::string Text;
  for (int L = 0; L < Lines; ++L) {
    std::string Line;
    for (int W = L; Line.size() < 95; ++W)
      Line += std::string(Words[W % 7]) + ' ';
    Text += Line + "\r\n";
  }
  return Text;
}

// Adds what the generated document lacks and builds the view again.
Scene PrepareScene() {
  Scene S;
  TTree& Tree = *LumivexApp->Database->Tree;
  S.Root = Tree.Root;
  // Following the last child down to a leaf finds the node that comes last in pre-order.
  S.FarNode = S.Root;
  while (S.FarNode->FirstChild)
    S.FarNode = S.FarNode->GetLastChild();
  S.FarNode->Article->SetText(ArticleOfLines(20));
  S.BigArticle = S.FarNode->Parent;
  S.BigArticle->Article->SetText(ArticleOfLines(BigArticleLines));
  // Needs the root's first child to have at least two children.
  S.MoveSubject = S.Root->FirstChild->FirstChild->NextSibling;

  // Nodes are added through the model here, so the view is rebuilt at the end of the function.
  S.SortParent = S.Root->AddChildWithArticle("sorted children", "");
  for (int I = 0; I < SortedChildren; ++I)
    S.SortParent->AddChildWithArticle(
        std::string(HitWord) + " " + std::to_string((I * 7919) % SortedChildren), "");

  // Sizes are taken after the 10,001 new nodes are added, so they count in AllNodes and can be
  // chosen as BigSubtree or CopySource.
  const auto Sizes = SubtreeSizes(S.Root);
  std::tie(S.BigSubtree, S.BigSubtreeNodes) = ClosestSubtree(Sizes, ExpandedNodes);
  std::tie(S.CopySource, S.CopyNodes) = ClosestSubtree(Sizes, PastedNodes);
  S.AllNodes = Sizes.front().second;

  FormMain->BuildTreeView();
  // Lets the rebuild's pending events finish before the first timed run.
  SettleWindow();
  return S;
}

void Select(TNode* Node) {
  FormMain->VTree->SetSelected(Node->ViewNode);
}

TNode* Selected() {
  return VLumivex->GetSelectedNode();
}

void Run(TAction* Action) {
  // Execute returning false is treated as the command not having run.
  Require(Action->Execute(), Action->Name + " did not run");
}

// Ends the title edit an insertion opens. The new node stays: deleting it,
// the node with the largest number, would make the next insertion look for
// the largest number in the whole tree (measured on its own).
void EndTitleEdit() {
  FormMain->VTree->EndEditing(TEditEnd::Drop);
}

void ShuffleChildren(TNode* Parent) {
  std::vector<TNode*> Children = ChildrenOf(Parent);
  for (std::size_t I = 0; I < Children.size(); ++I)
    std::swap(Children[I], Children[(I * 104729) % Children.size()]);
  Parent->FirstChild = Children.front();
  for (std::size_t I = 0; I + 1 < Children.size(); ++I)
    Children[I]->NextSibling = Children[I + 1];
  Children.back()->NextSibling = nullptr;
}

// Rows of ConstantWork get ConstantTarget and a one-frame limit. Rows whose Units grow get
// LinearTarget and a limit of 0.
BenchRow CommandRow(std::string Name, double Seconds, double Units) {
  const bool Constant = Units == ConstantWork;
  BenchRow Row{std::move(Name), Seconds, "", 0, Constant ? ConstantTarget : LinearTarget};
  Row.Units = Units;
  Row.LimitSeconds = Constant ? FrameSeconds : 0;
  return Row;
}

class CommandBench {
public:
  // Keeps references, so Plan and R must outlive the bench; rows are appended to R in the order
  // the measurements run.
  CommandBench(const TimingPlan& Plan, SizeResult& R) : Plan(Plan), R(R) {}

  // Times Body (with the events it leaves) after Prepare; Cleanup undoes it.
  template <class P, class B, class C>
  void Time(const char* Name, double Units, P&& Prepare, B&& Body, C&& Cleanup) {
    Record(
        Name, Units, Prepare,
        [&] {
          // The clock covers Body and the settling of every event it queued, so redraws are part
          // of the time.
          auto Start = BenchClock::now();
          Body();
          SettleWindow();
          return SecondsSince(Start);
        },
        Cleanup);
  }

  // The same for a command that asks a question first: the clock starts at
  // the answer.
  template <class P, class B, class C>
  void TimeFromAnswer(const char* Name, double Units, P&& Prepare, B&& Body, C&& Cleanup) {
    Record(
        Name, Units, Prepare,
        [&] {
          Body();
          SettleWindow();
          // The start point is the last answered question, so the time before the answer is left
          // out.
          return SecondsSinceLastAnswer();
        },
        Cleanup);
  }

private:
  template <class P, class B, class C>
  void Record(const char* Name, double Units, P& Prepare, B&& TimedBody, C& Cleanup) {
    // Prepare and Cleanup each settle the window outside the timed part, so their redraws do not
    // leak into the next timed body.
    double Seconds = MedianOfTimedRuns(
        Plan,
        [&] {
          Prepare();
          SettleWindow();
        },
        TimedBody,
        [&] {
          Cleanup();
          SettleWindow();
        });
    R.Rows.push_back(CommandRow(Name, Seconds, Units));
  }

  const TimingPlan& Plan;
  SizeResult& R;
};

void MeasureSelectAndEdit(CommandBench& B, const Scene& S) {
  TFormMain& F = *FormMain;
  // Selecting the root first makes each run a real change of selection.
  B.Time(
      "select a node far down the tree", ConstantWork, [&] { Select(S.Root); },
      [&] { Select(S.FarNode); }, [&] { Require(Selected() == S.FarNode, "not selected"); });
  // The root's second child, a first-level node with siblings on both sides.
  TNode* FirstLevel = S.Root->FirstChild->NextSibling;
  B.Time(
      "insert child (under the root)", ConstantWork, [&] { Select(S.Root); },
      [&] { Run(F.ActionInsertChildNode); }, EndTitleEdit);
  B.Time(
      "insert before (under the root)", ConstantWork, [&] { Select(FirstLevel); },
      [&] { Run(F.ActionInsertNodeBefore); }, EndTitleEdit);
  B.Time(
      "insert after (under the root)", ConstantWork, [&] { Select(FirstLevel); },
      [&] { Run(F.ActionInsertNodeAfter); }, EndTitleEdit);
  // A new title on each run lets Cleanup check that this run's rename, not an earlier one, was
  // taken.
  int Renames = 0;
  B.Time(
      "rename (title edit, Enter)", ConstantWork,
      [&] {
        Select(S.FarNode);
        F.VTree->SetFocus();
      },
      [&] {
        Run(F.ActionNodeTitleEdit);
        SettleWindow(); // the editor opens once the view is idle
        // After settling, the focused widget is expected to be the title editor; GTK_IS_ENTRY
        // checks that before its text is set.
        GtkWidget* Editor = gtk_window_get_focus(F.Window());
        Require(Editor && GTK_IS_ENTRY(Editor), "no title editor");
        gtk_entry_set_text(GTK_ENTRY(Editor), ("renamed " + std::to_string(++Renames)).c_str());
        F.VTree->EndEditing(TEditEnd::Take);
      },
      [&] { Require(S.FarNode->Title == "renamed " + std::to_string(Renames), "not renamed"); });
  // Read in Prepare, so Cleanup can check that the article grew by exactly the one byte of 'x'.
  std::size_t ArticleBytes = 0;
  B.Time(
      "type a character into a 1 MB article", ConstantWork,
      [&] {
        Select(S.BigArticle);
        F.MemoArticle->SetFocus();
        ArticleBytes = F.MemoArticle->Text().size();
      },
      [] { PressKey(GDK_KEY_x); },
      [&] { Require(F.MemoArticle->Text().size() == ArticleBytes + 1, "nothing typed"); });
  // Prepare converts the far node's whole article to upper case; the timed part undoes only that
  // conversion.
  B.Time(
      "undo a case conversion", ConstantWork,
      [&] {
        Select(S.FarNode);
        F.MemoArticle->SetFocus();
        F.MemoArticle->SelectAll();
        Run(F.ActionFormatToUppercase);
      },
      [&] { Run(F.ActionUndoLastFormat); }, [] {});
  // Prepare inserts a child and deletes it again, so the timed insertion comes right after the
  // newest node was deleted, the case EndTitleEdit's note sets apart.
  B.Time(
      "insert child after deleting the newest node", ConstantWork,
      [&] {
        Select(S.Root);
        Run(F.ActionInsertChildNode);
        EndTitleEdit();
        Run(F.ActionDeleteNode);
        Select(S.Root);
      },
      [&] { Run(F.ActionInsertChildNode); }, EndTitleEdit);
  // Each run deletes a leaf freshly inserted after FarNode, so FarNode itself survives. The
  // confirmation is answered by the handler from AnswerQuestionsWithYes, and the clock starts at
  // that answer.
  B.TimeFromAnswer(
      "delete a leaf (from the answer)", ConstantWork,
      [&] {
        Select(S.FarNode);
        Run(F.ActionInsertNodeAfter);
        F.VTree->EndEditing(TEditEnd::Drop);
      },
      [&] { Run(F.ActionDeleteNode); }, [] {});
}

void MeasureMoves(CommandBench& B, const Scene& S) {
  TFormMain& F = *FormMain;
  auto SelectSubject = [&] { Select(S.MoveSubject); };
  // Each Cleanup runs the opposite move, so MoveSubject is back in place for the next run and the
  // next command.
  B.Time(
      "move a node up", ConstantWork, SelectSubject, [&] { Run(F.ActionNodeMoveUp); },
      [&] { Run(F.ActionNodeMoveDown); });
  B.Time(
      "move a node down", ConstantWork, SelectSubject, [&] { Run(F.ActionNodeMoveDown); },
      [&] { Run(F.ActionNodeMoveUp); });
  B.Time(
      "move a node right", ConstantWork, SelectSubject, [&] { Run(F.ActionNodeMoveRight); },
      [&] { Run(F.ActionNodeMoveLeft); });
  B.Time(
      "move a node left", ConstantWork, SelectSubject, [&] { Run(F.ActionNodeMoveLeft); },
      [&] { Run(F.ActionNodeMoveRight); });
}

void MeasureSubtreeCommands(CommandBench& B, const Scene& S) {
  TFormMain& F = *FormMain;
  // Copied once, outside the timing; every run pastes the same copy, and the pasted subtrees stay
  // under the root.
  Select(S.CopySource);
  Run(F.ActionCopySubtree);
  B.Time(
      "paste a 100-node subtree (under the root)", static_cast<double>(S.CopyNodes),
      [&] { Select(S.Root); }, [&] { Run(F.ActionPasteSubtree); },
      [&] { Require(S.Root->GetLastChild()->Title == S.CopySource->Title, "nothing pasted"); });
  B.Time(
      "sort one level of 10,000 children", SortedChildren,
      [&] {
        // The order is scrambled again before every run, and the subtree view is rebuilt and
        // expanded, so each sort reorders 10,000 visible rows.
        ShuffleChildren(S.SortParent);
        F.RebuildSubtreeView(S.SortParent);
        Select(S.SortParent);
        S.SortParent->ViewNode->SetExpanded(true);
      },
      [&] { Run(F.ActionSubtreeSortOneLevel); }, [] {});
  B.Time(
      "search with 10,000 hits, result list", SortedChildren,
      [&] { F.EditTreeSearch->SetText(HitWord); }, [&] { Run(F.ActionTreeSearch); },
      [&] {
        // Expects exactly the 10,000 SortParent children; any other title or article containing
        // HitWord would break the check.
        Require(F.ListViewAccessoryPane->Count() == SortedChildren,
                "the search found " + std::to_string(F.ListViewAccessoryPane->Count()));
      });
  TNode* LastHit = nullptr;
  B.Time(
      "double-click the last result", ConstantWork,
      [&] {
        Select(S.Root);
        // Relies on the result list left by the search row above, so this measurement must follow
        // it. The target node is read from the item's Data before the timed double-click.
        TListItem* Last = F.ListViewAccessoryPane->Item(F.ListViewAccessoryPane->Count() - 1);
        Last->SetSelected(true);
        LastHit = static_cast<TTreeSearchResult*>(Last->Data)->Node;
      },
      [&] { F.ListViewAccessoryPane->OnDblClick(F.ListViewAccessoryPane); },
      [&] { Require(Selected() == LastHit, "the result was not selected"); });
}

// Each direction is prepared by running the opposite command on Top, so every timed run starts
// from the other state.
void MeasureExpandCollapse(CommandBench& B, TNode* Top, std::uint64_t Nodes, const char* Expand,
                           const char* Collapse) {
  TFormMain& F = *FormMain;
  B.Time(
      Expand, static_cast<double>(Nodes),
      [&] {
        Select(Top);
        Run(F.ActionCollapseSubtreeAllLevels);
      },
      [&] { Run(F.ActionExpandSubtreeAllLevels); }, [] {});
  B.Time(
      Collapse, static_cast<double>(Nodes),
      [&] {
        Select(Top);
        Run(F.ActionExpandSubtreeAllLevels);
      },
      [&] { Run(F.ActionCollapseSubtreeAllLevels); }, [] {});
}

// Writes a document that is one chain of Levels nodes, each the only child of
// the one before.
void WriteChain(const std::string& FileName, std::uint64_t Levels) {
  TZNTDatabase Chain;
  Chain.New();
  TNode* Node = Chain.Tree->Root;
  // Starting at 1 counts the root as a level: Levels 3 gives the root, "level 1" and "level 2".
  for (std::uint64_t Level = 1; Level < Levels; ++Level)
    Node = Node->AddChildWithArticle("level " + std::to_string(Level), "");
  Chain.SaveAs(FileName);
  Chain.Close();
}

std::string WithCommas(std::uint64_t Value) {
  std::string Digits = std::to_string(Value), Out;
  for (std::size_t I = 0; I < Digits.size(); ++I) {
    // A comma goes before each digit with a multiple of three digits after it: 1234567 gives
    // "1,234,567".
    if (I > 0 && (Digits.size() - I) % 3 == 0) Out += ',';
    Out += Digits[I];
  }
  return Out;
}

void MeasureShortcutRefresh(CommandBench& B) {
  TTimer* Timer = FormMain->TimerShowHideKeyboardShortcuts;
  B.Time(
      "250 ms shortcut display refresh (tree)", ConstantWork, [] { FormMain->VTree->SetFocus(); },
      [Timer] { Timer->OnTimer(Timer); }, [] {});
}

} // namespace

// The scene is built once, and the groups share it in this order. The double-click needs the
// search's list, and the pasted subtrees and inserted nodes stay for the later rows.
void MeasureCommands(const GeneratedDocument& Doc, const TimingPlan& Plan, SizeResult& R) {
  CreateMainWindow(Doc.FileName);
  WaitForStartup();
  AnswerQuestionsWithYes();
  Scene S = PrepareScene();
  CommandBench B(Plan, R);
  MeasureSelectAndEdit(B, S);
  MeasureMoves(B, S);
  MeasureSubtreeCommands(B, S);
  MeasureShortcutRefresh(B);
  MeasureExpandCollapse(B, S.BigSubtree, S.BigSubtreeNodes, "expand all (100,000-node subtree)",
                        "collapse all (100,000-node subtree)");
  MeasureExpandCollapse(B, S.Root, S.AllNodes, "expand all (whole tree)",
                        "collapse all (whole tree)");
  // The whole-tree expand and collapse rows are compared with BuildTreeView and allowed
  // ExpandAllTarget instead of the linear target.
  for (const char* Name : {"expand all (whole tree)", "collapse all (whole tree)"})
    for (BenchRow& Row : R.Rows)
      if (Row.Name == Name) {
        Row.Baseline = "BuildTreeView (main window)";
        Row.TargetRatio = ExpandAllTarget;
      }
  R.Notes.push_back("commands: the expanded subtree has " + std::to_string(S.BigSubtreeNodes) +
                    " nodes, the pasted one " + std::to_string(S.CopyNodes) +
                    "; the benchmark adds a node with 10,000 children (" +
                    std::to_string(S.AllNodes) + " nodes in all)");
  Application->OnModalLoop = nullptr;
  FreeMainWindow();
}

SizeResult MeasureDeepDocument(const std::string& Dir, std::uint64_t Levels,
                               const TimingPlan& Plan) {
  // Nodes is Levels, because the chain has exactly one node per level.
  SizeResult R;
  R.Nodes = Levels;
  R.FileName = Dir + "/chain-" + std::to_string(Levels) + ".znt";
  WriteChain(R.FileName, Levels);
  R.FileSize = std::filesystem::file_size(R.FileName);
  CreateMainWindow(R.FileName);
  WaitForStartup();
  CommandBench B(Plan, R);
  const std::string Deep = " (" + WithCommas(Levels) + " levels deep)";
  const std::string Expand = "expand all" + Deep, Collapse = "collapse all" + Deep;
  MeasureExpandCollapse(B, LumivexApp->Database->Tree->Root, Levels, Expand.c_str(),
                        Collapse.c_str());
  R.Notes.push_back("a document that is one chain: every node but the last has one child; the "
                    "commands run on the root");
  FreeMainWindow();
  // The chain file is deleted after the window that had it open has been freed.
  std::filesystem::remove(R.FileName);
  return R;
}
