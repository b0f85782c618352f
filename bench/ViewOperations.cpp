#include "bench/Operations.h"

#include "model/classZNTDatabase.h"
#include "toolkit/Forms.h"
#include "toolkit/ImgList.h"
#include "toolkit/TreeView.h"

#include <vector>

namespace {

constexpr double TreeViewTarget = 1.5;

// Fills the view from the tree the way the main window builds its tree view:
// in update mode one item per node, depth first, carrying its node (whose
// ViewNode is set) and picture 0; then the root is selected and expanded.
void FillTreeView(TTreeView& View, TNode* Root) {
  TTreeNodes& Items = View.Items();
  Items.BeginUpdate();
  std::vector<TTreeNode*> ItemAtDepth;
  ForEachInSubtree(Root, [&](TNode* Node, uint32_t Depth) {
    TTreeNode* Item =
        Items.AddChildObject(Depth > 0 ? ItemAtDepth[Depth - 1] : nullptr, Node->Title, Node);
    Item->SetImageIndex(0);
    Item->SetSelectedIndex(0);
    Node->ViewNode = Item;
    ItemAtDepth.resize(Depth + 1);
    ItemAtDepth[Depth] = Item;
  });
  View.SetSelected(Root->ViewNode);
  Root->ViewNode->SetExpanded(true);
  Items.EndUpdate();
}

} // namespace

void MeasureTreeView(const GeneratedDocument& Doc, const TimingPlan& Plan, SizeResult& R) {
  TZNTDatabase Db;
  Db.LoadFromFile(Doc.FileName);
  auto* Form = new TForm(Application);
  Form->SetBounds(0, 0, 400, 700);
  auto* Pictures = new TImageList(Form);
  Pictures->AddStock("gtk-file");
  auto* View = new TTreeView(Form);
  View->SetParent(Form);
  View->SetAlign(alClient);
  View->SetImages(Pictures);
  Form->Show();
  Application->ProcessMessages();

  double Seconds = MedianSeconds(
      Plan,
      [&] {
        View->Items().Clear();
        Application->ProcessMessages();
      },
      [&] {
        FillTreeView(*View, Db.Tree->Root);
        Application->ProcessMessages(); // the first paint of the filled view
      },
      [] {});
  R.Rows.push_back({"tree view fill (as BuildTreeView)", Seconds, "GtkTreeStore fill (bare)",
                    TreeViewTarget, LinearTarget});
  delete Form;
  Db.Close();
}
