/*
 * Backs a GtkTreeView with its own GtkTreeModel that reads a doubly linked tree of TTreeNode
 * items: each iterator carries its node, and paths are computed from sibling links. Each item
 * change (link, unlink, reorder, text) goes through TTreeView, which updates the links and then
 * emits the matching model signals with FSyncing raised, so the view's own signal handlers ignore
 * the echoes. Items at MaxViewDepth or deeper have no row and are stood for by their nearest
 * shallower ancestor. Expanded state, selection and in-place editing live in the items and this
 * object and are pushed to GTK; update mode detaches the model and reapplies them at the end.
 */
#include "toolkit/TreeView.h"

#include <algorithm>
#include <unordered_set>

#include "toolkit/Clipbrd.h"
#include "toolkit/Forms.h"
#include "toolkit/ImgList.h"

// ---- The GtkTreeModel over the items ----------------------------------------

// The model answers GTK from the item links: an iterator holds its TTreeNode.
// GtkTreeStore would compute every new row's path by walking its siblings,
// which makes filling a wide tree quadratic.
struct TTreeModelAccess {
  // Every iterator gets this same stamp; iterators persist (see GetFlags), so nothing ties a stamp
  // to a state of the tree.
  static constexpr gint Stamp = 0x4C567456;

  // Instance layout of the registered type: the GObject header first, so a GtkTreeModel pointer
  // can be cast to it, then the owning view, cleared when the view is destroyed.
  struct TModelObject {
    GObject Parent;
    TTreeView* View;
  };

  static TTreeView* ViewOf(GtkTreeModel* Model) {
    return reinterpret_cast<TModelObject*>(Model)->View;
  }
  static TTreeNode* Node(const GtkTreeIter* Iter) {
    return static_cast<TTreeNode*>(Iter->user_data);
  }
  // Returns false for a null node, which is how the iteration functions report that there is no
  // such row.
  static gboolean SetIter(GtkTreeIter* Iter, TTreeNode* Node) {
    Iter->stamp = Stamp;
    Iter->user_data = Node;
    Iter->user_data2 = Iter->user_data3 = nullptr;
    return Node != nullptr;
  }
  // Null once the view has been destroyed, so the model then reports no rows.
  static TTreeNode* Root(GtkTreeModel* Model) {
    TTreeView* View = ViewOf(Model);
    return View ? &View->FRoot : nullptr;
  }
  // The item a parent iterator stands for (the hidden root for none).
  static TTreeNode* ParentNode(GtkTreeModel* Model, GtkTreeIter* Parent) {
    return Parent ? Node(Parent) : Root(Model);
  }

  // 0-based position among the siblings, walking from both ends at once.
  static int IndexOf(const TTreeNode* N) {
    // Walks at most half the list: the 9th of 10 siblings stops after one step forward and returns
    // 10 - 1 - 1 = 8.
    const TTreeNode* Back = N;
    const TTreeNode* Forward = N;
    for (int Steps = 0;; ++Steps) {
      if (!Back->FPrev) return Steps;
      if (!Forward->FNext) return N->FParent->FCount - 1 - Steps;
      Back = Back->FPrev;
      Forward = Forward->FNext;
    }
  }

  static GtkTreePath* PathOf(const TTreeNode* N) {
    // Items too deep for the view report the path of the row that stands for them.
    N = TTreeView::RowOf(const_cast<TTreeNode*>(N));
    std::vector<int> Indices;
    // Indices are gathered from the item up to the hidden root, then appended in reverse, top
    // level first.
    for (; N->FParent; N = N->FParent)
      Indices.push_back(IndexOf(N));
    GtkTreePath* Path = gtk_tree_path_new();
    for (auto I = Indices.rbegin(); I != Indices.rend(); ++I)
      gtk_tree_path_append_index(Path, *I);
    return Path;
  }

  // Iterators stay valid as long as their node lives, since they hold only the pointer.
  static GtkTreeModelFlags GetFlags(GtkTreeModel*) { return GTK_TREE_MODEL_ITERS_PERSIST; }
  static gint GetNColumns(GtkTreeModel*) { return 1; }
  // The single column holds the node pointer; the cell data functions read the node itself.
  static GType GetColumnType(GtkTreeModel*, gint) { return G_TYPE_POINTER; }

  static gboolean GetIter(GtkTreeModel* Model, GtkTreeIter* Iter, GtkTreePath* Path) {
    TTreeNode* N = Root(Model);
    const int Depth = gtk_tree_path_get_depth(Path);
    // Paths deeper than the view shows name no row.
    if (Depth > TTreeView::MaxViewDepth) return FALSE;
    const gint* Indices = gtk_tree_path_get_indices(Path);
    // Each level steps to the first child and then Indices[D] siblings along; running off a list
    // leaves N null and the lookup fails. Path 1:0 takes the second top item's first child.
    for (int D = 0; N && D < Depth; ++D) {
      N = N->FFirstChild;
      for (int I = 0; N && I < Indices[D]; ++I)
        N = N->FNext;
    }
    // An empty path is the hidden root, which is not a row.
    return Depth > 0 && SetIter(Iter, N);
  }
  static GtkTreePath* GetPath(GtkTreeModel*, GtkTreeIter* Iter) { return PathOf(Node(Iter)); }
  static void GetValue(GtkTreeModel*, GtkTreeIter* Iter, gint, GValue* Value) {
    g_value_init(Value, G_TYPE_POINTER);
    g_value_set_pointer(Value, Node(Iter));
  }
  static gboolean IterNext(GtkTreeModel*, GtkTreeIter* Iter) {
    return SetIter(Iter, Node(Iter)->FNext);
  }
  static gboolean IterChildren(GtkTreeModel* Model, GtkTreeIter* Iter, GtkTreeIter* Parent) {
    TTreeNode* P = ParentNode(Model, Parent);
    // Children too deep for the view are not rows, so their parent reports none.
    return SetIter(Iter, P && TTreeView::ChildrenAreRows(P) ? P->FFirstChild : nullptr);
  }
  static gboolean IterHasChild(GtkTreeModel*, GtkTreeIter* Iter) {
    return Node(Iter)->FFirstChild != nullptr && TTreeView::ChildrenAreRows(Node(Iter));
  }
  static gint IterNChildren(GtkTreeModel* Model, GtkTreeIter* Iter) {
    TTreeNode* P = ParentNode(Model, Iter);
    return P && TTreeView::ChildrenAreRows(P) ? P->FCount : 0;
  }
  static gboolean IterNthChild(GtkTreeModel* Model, GtkTreeIter* Iter, GtkTreeIter* Parent,
                               gint N) {
    TTreeNode* P = ParentNode(Model, Parent);
    TTreeNode* C =
        P && TTreeView::ChildrenAreRows(P) && N >= 0 && N < P->FCount ? P->FFirstChild : nullptr;
    for (int I = 0; C && I < N; ++I)
      C = C->FNext;
    return SetIter(Iter, C);
  }
  static gboolean IterParent(GtkTreeModel*, GtkTreeIter* Iter, GtkTreeIter* Child) {
    TTreeNode* P = Node(Child)->FParent;
    // A top-level item's parent is the hidden root, which has no row, so it reports no parent.
    return SetIter(Iter, P && P->FParent ? P : nullptr);
  }

  static void ModelInterfaceInit(gpointer Interface, gpointer) {
    auto* I = static_cast<GtkTreeModelIface*>(Interface);
    I->get_flags = GetFlags;
    I->get_n_columns = GetNColumns;
    I->get_column_type = GetColumnType;
    I->get_iter = GetIter;
    I->get_path = GetPath;
    I->get_value = GetValue;
    I->iter_next = IterNext;
    I->iter_children = IterChildren;
    I->iter_has_child = IterHasChild;
    I->iter_n_children = IterNChildren;
    I->iter_nth_child = IterNthChild;
    I->iter_parent = IterParent;
  }

  // Rows are dragged by the view's own drag code; the drop is ours.
  static gboolean RowDraggable(GtkTreeDragSource* Source, GtkTreePath*) {
    TTreeView* View = ViewOf(GTK_TREE_MODEL(Source));
    // Rows cannot be dragged while a cell editor is open.
    return View && !View->IsEditing();
  }
  // No row data goes onto the drag and nothing is deleted: DragDrop hands only the source control
  // and the position to OnDragDrop.
  static gboolean DragDataGet(GtkTreeDragSource*, GtkTreePath*, GtkSelectionData*) { return FALSE; }
  static gboolean DragDataDelete(GtkTreeDragSource*, GtkTreePath*) { return FALSE; }
  static void DragSourceInterfaceInit(gpointer Interface, gpointer) {
    auto* I = static_cast<GtkTreeDragSourceIface*>(Interface);
    I->row_draggable = RowDraggable;
    I->drag_data_get = DragDataGet;
    I->drag_data_delete = DragDataDelete;
  }

  // Registered once, on first use; the class adds no methods, all behaviour comes from the two
  // interfaces.
  static GType ModelType() {
    static GType Type = 0;
    if (!Type) {
      GTypeInfo Info{};
      Info.class_size = sizeof(GObjectClass);
      Info.instance_size = sizeof(TModelObject);
      Type = g_type_register_static(G_TYPE_OBJECT, "LvTreeModel", &Info, GTypeFlags(0));
      const GInterfaceInfo ModelInfo{ModelInterfaceInit, nullptr, nullptr};
      g_type_add_interface_static(Type, GTK_TYPE_TREE_MODEL, &ModelInfo);
      const GInterfaceInfo DragInfo{DragSourceInterfaceInit, nullptr, nullptr};
      g_type_add_interface_static(Type, GTK_TYPE_TREE_DRAG_SOURCE, &DragInfo);
    }
    return Type;
  }

  static GtkTreeModel* NewModel(TTreeView* View) {
    // The view pointer is set right after creation; the destructor sets it back to null.
    auto* Object = static_cast<TModelObject*>(g_object_new(ModelType(), nullptr));
    Object->View = View;
    return GTK_TREE_MODEL(Object);
  }
};

namespace {

using TAccess = TTreeModelAccess;

// One target, limited to this application, with move as the only action, used for both the drag
// source and the destination.
const GtkTargetEntry DragTargets[] = {
    {const_cast<gchar*>("application/x-lv-tree-item"), GTK_TARGET_SAME_APP, 0}};

// Walks up from Node no higher than Ancestor's level.
bool IsAncestor(const TTreeNode* Ancestor, const TTreeNode* Node) {
  // A null item on either side is no ancestor, so callers may pass an absent selection or edit.
  if (!Ancestor || !Node) return false;
  for (const TTreeNode* N = Node->Parent(); N && N->Level() >= Ancestor->Level(); N = N->Parent())
    if (N == Ancestor) return true;
  return false;
}

bool IsInSubtree(const TTreeNode* Top, const TTreeNode* Node) {
  // Node itself counts as inside; a null Node never does.
  return Node && (Node == Top || IsAncestor(Top, Node));
}

// Item texts longer than this are cut for display; the item keeps its text.
constexpr size_t MaxShownTextLength = 1000;

// The item's text as the view shows it.
std::string ShownText(const std::string& Text) {
  // Used for drawing, tool tips and comparing edited text, so all three see the same string.
  return ToGtkText(ShortenedForDisplay(Text, MaxShownTextLength));
}

} // namespace

// ---- TTreeNode ----------------------------------------------------------------

void TTreeNode::SetText(const std::string& Value) {
  // An unchanged text does nothing; otherwise an open edit of this item ends first, taking its
  // typed text, which Value then replaces.
  if (FText == Value) return;
  FTreeView->ItemChanging(this);
  FText = Value;
  // Asks the view to redraw the row if the item has one.
  FTreeView->NodeChanged(this);
}

void TTreeNode::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FTreeView->ItemChanging(this);
  FImageIndex = Value;
  FTreeView->NodeChanged(this);
}

void TTreeNode::SetSelectedIndex(int Value) {
  if (FSelectedIndex == Value) return;
  FTreeView->ItemChanging(this);
  FSelectedIndex = Value;
  FTreeView->NodeChanged(this);
}

void TTreeNode::SetExpanded(bool Value) {
  FTreeView->SetNodeExpanded(this, Value);
}

void TTreeNode::Expand(bool Recurse) {
  SetExpanded(true);
  if (!Recurse) return;
  // The items after this one in depth-first order that are deeper are its subtree.
  for (TTreeNode* N = GetNext(); N && N->FDepth > FDepth; N = N->GetNext())
    N->SetExpanded(true);
}

void TTreeNode::Collapse(bool Recurse) {
  // The same depth-first walk as Expand, over the subtree only; the item itself is collapsed after
  // its descendants.
  if (Recurse)
    for (TTreeNode* N = GetNext(); N && N->FDepth > FDepth; N = N->GetNext())
      N->SetExpanded(false);
  SetExpanded(false);
}

TTreeNode* TTreeNode::GetNext() const {
  // Depth-first order: the first child, else the next sibling of the nearest item, itself or an
  // ancestor, that has one; the walk stops at the hidden root, whose FParent is null.
  if (FFirstChild) return FFirstChild;
  for (const TTreeNode* N = this; N->FParent; N = N->FParent)
    if (N->FNext) return N->FNext;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
  // The first child goes back to its parent; otherwise the previous sibling's deepest last
  // descendant.
  if (!FPrev) return Parent();
  TTreeNode* N = FPrev;
  while (N->FLastChild)
    N = N->FLastChild;
  return N;
}

TTreeNode* TTreeNode::Items(int Index) const {
  // Negative indexes and indexes past the last child give null.
  TTreeNode* N = Index >= 0 ? FFirstChild : nullptr;
  for (int I = 0; N && I < Index; ++I)
    N = N->FNext;
  return N;
}

int TTreeNode::Index() const {
  return TAccess::IndexOf(this);
}

bool TTreeNode::IsSelected() const {
  return FTreeView->FSelected == this;
}

void TTreeNode::MakeVisible() {
  // Ancestors are expanded first, so the row exists before the view scrolls to it.
  FTreeView->ExpandAncestors(this);
  FTreeView->ScrollTo(this);
}

bool TTreeNode::EditText() {
  return FTreeView->StartEditing(this);
}

void TTreeNode::Delete() {
  FTreeView->DeleteNode(this);
}

void TTreeNode::DeleteChildren() {
  FTreeView->DeleteChildrenOf(this);
}

void TTreeNode::MoveTo(TTreeNode* NewParent, TTreeNode* Before) {
  // A null parent means the top level, that is the hidden root.
  FTreeView->MoveNode(this, NewParent ? NewParent : &FTreeView->FRoot, Before);
}

void TTreeNode::ReorderChildren(const std::vector<TTreeNode*>& Order) {
  FTreeView->ReorderChildrenOf(this, Order);
}

// ---- TTreeNodes ---------------------------------------------------------------

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& Text) {
  return AddObject(Sibling, Text, nullptr);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& Text, void* Data) {
  // Appends after the last of Sibling's siblings; a null Sibling adds at the top level.
  return FTreeView->AddNode(Sibling ? Sibling->FParent : &FTreeView->FRoot, Text, Data);
}

TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, const std::string& Text, void* Data) {
  // Inserts just before Sibling among its siblings; Sibling must not be null.
  return FTreeView->AddNode(Sibling->FParent, Text, Data, Sibling);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& Text) {
  return AddChildObject(Parent, Text, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& Text, void* Data) {
  return FTreeView->AddNode(Parent ? Parent : &FTreeView->FRoot, Text, Data);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node) FTreeView->DeleteNode(Node);
}

void TTreeNodes::Clear() {
  FTreeView->DeleteChildrenOf(&FTreeView->FRoot);
}

TTreeNode* TTreeNodes::GetFirstNode() const {
  return FTreeView->FRoot.FFirstChild;
}

int TTreeNodes::Count() const {
  int Result = 0;
  // Walks every item, collapsed or not, so the cost grows with the whole tree.
  for (TTreeNode* N = GetFirstNode(); N; N = N->GetNext())
    ++Result;
  return Result;
}

void TTreeNodes::BeginUpdate() {
  FTreeView->BeginUpdate();
}
void TTreeNodes::EndUpdate() {
  FTreeView->EndUpdate();
}
bool TTreeNodes::Updating() const {
  return FTreeView->FUpdateCount > 0;
}

// ---- TTreeView: creation --------------------------------------------------------

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner) {
  // The model holds a back pointer to this view and is created first, so the tree widget is built
  // on it.
  FModel = TAccess::NewModel(this);
  GtkWidget* Scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Scrolled), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(Scrolled), GTK_SHADOW_IN);
  GtkWidget* Tree = gtk_tree_view_new_with_model(FModel);
  GtkTreeView* T = GTK_TREE_VIEW(Tree);
  gtk_tree_view_set_headers_visible(T, FALSE);
  gtk_tree_view_set_enable_search(T, FALSE);
  gtk_tree_view_set_enable_tree_lines(T, TRUE);
  // Browse mode keeps one row selected while rows exist.
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(T), GTK_SELECTION_BROWSE);

  FColumn = gtk_tree_view_column_new();
  GtkCellRenderer* Picture = gtk_cell_renderer_pixbuf_new();
  gtk_tree_view_column_pack_start(FColumn, Picture, FALSE);
  // Cell data functions read the node from the iterator on each draw instead of stored column
  // values.
  gtk_tree_view_column_set_cell_data_func(FColumn, Picture, RenderImage, this, nullptr);
  FTextCell = gtk_cell_renderer_text_new();
  gtk_tree_view_column_pack_start(FColumn, FTextCell, TRUE);
  gtk_tree_view_column_set_cell_data_func(FColumn, FTextCell, RenderText, this, nullptr);
  // Every row is one picture and one line of text, so every row has the
  // height of the first: in fixed-height mode the view measures one row, not
  // every row it shows (a million after an expand of everything). The column
  // fills the view; a title wider than that is cut and shown in a tool tip.
  g_object_set(FTextCell, "single-paragraph-mode", TRUE, nullptr);
  gtk_tree_view_column_set_sizing(FColumn, GTK_TREE_VIEW_COLUMN_FIXED);
  gtk_tree_view_column_set_expand(FColumn, TRUE);
  gtk_tree_view_append_column(T, FColumn);
  gtk_tree_view_set_fixed_height_mode(T, TRUE);

  // GTK's own row drag starts drags with button 1; the destination is set with no defaults, so the
  // motion and drop handlers below decide.
  gtk_tree_view_enable_model_drag_source(T, GDK_BUTTON1_MASK, DragTargets, 1, GDK_ACTION_MOVE);
  gtk_drag_dest_set(Tree, GtkDestDefaults(0), DragTargets, 1, GDK_ACTION_MOVE);
  // QueryTooltip shows the full text of rows cut at the right edge.
  gtk_widget_set_has_tooltip(Tree, TRUE);

  gtk_container_add(GTK_CONTAINER(Scrolled), Tree);
  gtk_widget_show(Tree);
  // The scrolled window is the outer widget; the tree view is the inner one that View() and
  // InnerWidget() return.
  SetWidget(Scrolled, Tree);

  Connect(gtk_tree_view_get_selection(T), "changed", G_CALLBACK(SelectionChanged));
  Connect(Tree, "row-expanded", G_CALLBACK(RowExpanded));
  Connect(Tree, "row-collapsed", G_CALLBACK(RowCollapsed));
  Connect(Tree, "button-press-event", G_CALLBACK(ButtonPressed));
  Connect(Tree, "button-release-event", G_CALLBACK(ButtonReleased));
  Connect(Tree, "drag-begin", G_CALLBACK(DragBegan));
  Connect(Tree, "key-press-event", G_CALLBACK(KeyPressed));
  Connect(Tree, "query-tooltip", G_CALLBACK(QueryTooltip));
  Connect(Tree, "drag-motion", G_CALLBACK(DragMotion));
  Connect(Tree, "drag-leave", G_CALLBACK(DragLeave));
  Connect(Tree, "drag-drop", G_CALLBACK(DragDrop));
  Connect(FTextCell, "editing-started", G_CALLBACK(EditingStarted));
  Connect(FTextCell, "edited", G_CALLBACK(Edited));
  Connect(FTextCell, "editing-canceled", G_CALLBACK(EditingCanceled));
  SetBounds(0, 0, 121, 97);
}

TTreeView::~TTreeView() {
  // Makes SelectionChanged and EditEnded ignore signals raised during teardown.
  FDestroying = true;
  CancelPendingEdit();
  if (FEditor) g_signal_handlers_disconnect_by_data(FEditor, this);
  if (InnerWidget()) {
    // Detaching the model with FSyncing raised keeps the resulting view signals from the handlers;
    // the count stays raised for the rest of destruction.
    ++FSyncing;
    gtk_tree_view_set_model(View(), nullptr);
  }
  FSelected = nullptr;
  // Unlink and FreeSubtree send no model signals; with the model already detached, the items are
  // freed top-level item by item.
  while (TTreeNode* N = FRoot.FFirstChild) {
    Unlink(N);
    FreeSubtree(N);
  }
  // The model may outlive the view while GTK holds references; with its back pointer cleared, Root
  // returns null and it reports no rows.
  reinterpret_cast<TAccess::TModelObject*>(FModel)->View = nullptr;
  g_object_unref(FModel);
}

// ---- Items ----------------------------------------------------------------------

GtkTreeIter TTreeView::IterOf(const TTreeNode* Node) const {
  // The iterator carries only the pointer, so no lookup in the model is needed.
  GtkTreeIter Iter;
  TAccess::SetIter(&Iter, const_cast<TTreeNode*>(Node));
  return Iter;
}

GtkTreePath* TTreeView::PathOf(const TTreeNode* Node) const {
  return TAccess::PathOf(Node);
}

TTreeNode* TTreeView::AddNode(TTreeNode* Parent, const std::string& Text, void* Data,
                              TTreeNode* Before) {
  // Items are owned by the view and freed by FreeSubtree.
  auto* Node = new TTreeNode(this, Text);
  Node->Data = Data;
  Link(Parent, Node, Before);
  return Node;
}

// Inserts Node before Before, or after Parent's last child when Before is null. Linking C before B
// in A, B sets C.prev to A, C.next to B, A.next to C and B.prev to C.
void TTreeView::Link(TTreeNode* Parent, TTreeNode* Node, TTreeNode* Before) {
  Node->FParent = Parent;
  Node->FPrev = Before ? Before->FPrev : Parent->FLastChild;
  Node->FNext = Before;
  (Node->FPrev ? Node->FPrev->FNext : Parent->FFirstChild) = Node;
  (Before ? Before->FPrev : Parent->FLastChild) = Node;
  ++Parent->FCount;
  // Node may bring a subtree (from MoveNode), so the depth change is applied to all of it.
  SetDepth(Node, Parent->FDepth + 1);
  // While detached or too deep, only the links change; EndUpdate, or the row that stands for the
  // item, shows it.
  if (!Attached() || !IsRow(Node)) return;
  GtkTreePath* Path = PathOf(Node);
  GtkTreeIter Iter = IterOf(Node);
  ++FSyncing;
  gtk_tree_model_row_inserted(FModel, Path, &Iter);
  // A first child turns the parent into a parent row: the view adds its expander.
  if (Parent != &FRoot && Parent->FCount == 1) {
    gtk_tree_path_up(Path);
    GtkTreeIter ParentIter = IterOf(Parent);
    gtk_tree_model_row_has_child_toggled(FModel, Path, &ParentIter);
    // An expanded item shows its first child at once.
    if (Parent->FExpanded && IsShownInView(Parent) && InnerWidget())
      gtk_tree_view_expand_row(View(), Path, FALSE);
  }
  --FSyncing;
  gtk_tree_path_free(Path);
}

void TTreeView::SetDepth(TTreeNode* Top, int Depth) {
  // The same change is added to every item of Top's subtree: moving an item from depth 3 to 1
  // takes 2 from each descendant.
  const int Change = Depth - Top->FDepth;
  if (Change == 0) return;
  TTreeNode* N = Top;
  while (N) {
    N->FDepth += Change;
    if (N->FFirstChild) {
      N = N->FFirstChild;
      continue;
    }
    // Climbs to the nearest item with a next sibling, stopping at Top so the walk never leaves the
    // subtree.
    while (N != Top && !N->FNext)
      N = N->FParent;
    N = N == Top ? nullptr : N->FNext;
  }
}

TTreeNode* TTreeView::RowOf(TTreeNode* Node) {
  // Items at MaxViewDepth or deeper have no row; the nearest shallower ancestor stands for them.
  while (Node && Node->FDepth >= MaxViewDepth)
    Node = Node->FParent;
  return Node;
}

void TTreeView::Unlink(TTreeNode* Node) {
  // Only the links change; depth, model and selection are left to the caller.
  TTreeNode* Parent = Node->FParent;
  (Node->FPrev ? Node->FPrev->FNext : Parent->FFirstChild) = Node->FNext;
  (Node->FNext ? Node->FNext->FPrev : Parent->FLastChild) = Node->FPrev;
  --Parent->FCount;
  Node->FParent = Node->FPrev = Node->FNext = nullptr;
}

void TTreeView::FreeSubtree(TTreeNode* Node) {
  // An explicit stack, so very deep trees cannot exhaust the call stack; children are pushed
  // before their parent is deleted.
  std::vector<TTreeNode*> Stack{Node};
  while (!Stack.empty()) {
    TTreeNode* N = Stack.back();
    Stack.pop_back();
    for (TTreeNode* C = N->FFirstChild; C; C = C->FNext)
      Stack.push_back(C);
    delete N;
  }
}

void TTreeView::DeleteNode(TTreeNode* Node) {
  // A click-to-edit waiting on any item that goes is cancelled before the item is freed.
  if (IsInSubtree(Node, FPendingEdit)) CancelPendingEdit();
  // The view ends an open edit when any row goes; the edited item's own
  // text goes with it.
  EndEditing(IsInSubtree(Node, FEditNode) ? TEditEnd::Drop : TEditEnd::Take);
  // Checked before unlinking, while ancestors can still be reached from the item.
  const bool LostSelection = IsInSubtree(Node, FSelected);
  TTreeNode* Parent = Node->FParent;
  // The path must be computed while the item is still among its siblings.
  GtkTreePath* Path = Attached() && IsRow(Node) ? PathOf(Node) : nullptr;
  Unlink(Node);
  // FSelected is cleared before the row-deleted signal, so nothing reached from it sees a freed
  // item; SyncSelection then leaves nothing selected in the view.
  if (LostSelection) FSelected = nullptr;
  if (Path) RowGone(Parent, Path);
  FreeSubtree(Node);
  if (LostSelection) SyncSelection();
}

// Tells the view that the row at Path, a child of OldParent, has gone; frees Path.
void TTreeView::RowGone(TTreeNode* OldParent, GtkTreePath* Path) {
  ++FSyncing;
  gtk_tree_model_row_deleted(FModel, Path);
  // The parent's expander goes when its last child leaves.
  if (OldParent != &FRoot && OldParent->FCount == 0 && gtk_tree_path_up(Path)) {
    GtkTreeIter ParentIter = IterOf(OldParent);
    gtk_tree_model_row_has_child_toggled(FModel, Path, &ParentIter);
  }
  --FSyncing;
  gtk_tree_path_free(Path);
}

void TTreeView::MoveNode(TTreeNode* Node, TTreeNode* NewParent, TTreeNode* Before) {
  if (IsInSubtree(Node, FPendingEdit)) CancelPendingEdit();
  // The view ends an open edit as rows move, so it ends here first, keeping the typed text.
  EndEditing(TEditEnd::Take);
  TTreeNode* OldParent = Node->FParent;
  GtkTreePath* Path = Attached() && IsRow(Node) ? PathOf(Node) : nullptr;
  Unlink(Node);
  // GTK learns of a move as a deletion followed by an insertion.
  if (Path) RowGone(OldParent, Path);
  Link(NewParent, Node, Before);
  // Link announces only the moved row; its children, and the expansions they need, are announced
  // here.
  if (Attached() && Node->FFirstChild && IsRow(Node) && ChildrenAreRows(Node)) ShowChildren(Node);
  // The new place may lie under a collapsed item, which would hide the selection.
  if (IsInSubtree(Node, FSelected)) KeepSelectionShown();
}

// A row inserted with its subtree: the view learns that it has children and
// shows those the expanded states show.
void TTreeView::ShowChildren(TTreeNode* Node) {
  GtkTreePath* Path = PathOf(Node);
  GtkTreeIter Iter = IterOf(Node);
  ++FSyncing;
  gtk_tree_model_row_has_child_toggled(FModel, Path, &Iter);
  if (Node->FExpanded && IsShownInView(Node) && InnerWidget()) {
    gtk_tree_view_expand_row(View(), Path, FALSE);
    ShowExpanded(Node, Path);
  }
  --FSyncing;
  gtk_tree_path_free(Path);
}

void TTreeView::ReorderChildrenOf(TTreeNode* Parent, const std::vector<TTreeNode*>& Order) {
  // Order is taken to hold each current child once; only its size is checked, and a childless
  // parent does nothing.
  if (Order.size() != static_cast<size_t>(Parent->FCount) || Order.empty()) return;
  EndEditing(TEditEnd::Take);
  // The view wants, for every new place, the old place of the item there.
  std::vector<std::pair<TTreeNode*, gint>> OldPlaces;
  OldPlaces.reserve(Order.size());
  for (TTreeNode* N = Parent->FFirstChild; N; N = N->FNext)
    OldPlaces.emplace_back(N, static_cast<gint>(OldPlaces.size()));
  // Sorted by pointer, so each old place is found by binary search rather than a scan per item.
  std::sort(OldPlaces.begin(), OldPlaces.end());
  auto OldPlaceOf = [&OldPlaces](TTreeNode* N) {
    return std::lower_bound(OldPlaces.begin(), OldPlaces.end(), std::make_pair(N, gint(0)))->second;
  };
  std::vector<gint> NewOrder;
  NewOrder.reserve(Order.size());
  TTreeNode* Prev = nullptr;
  for (TTreeNode* N : Order) {
    // Children A, B, C reordered to C, A, B give new order 2, 0, 1.
    NewOrder.push_back(OldPlaceOf(N));
    N->FPrev = Prev;
    (Prev ? Prev->FNext : Parent->FFirstChild) = N;
    Prev = N;
  }
  // Order is not empty here, so Prev is set.
  Prev->FNext = nullptr;
  Parent->FLastChild = Prev;
  if (!Attached() || !ChildrenAreRows(Parent)) return;
  GtkTreePath* Path = Parent == &FRoot ? gtk_tree_path_new() : PathOf(Parent);
  GtkTreeIter Iter = IterOf(Parent);
  ++FSyncing;
  // The hidden root is the model's top level: an empty path and no iterator.
  gtk_tree_model_rows_reordered(FModel, Path, Parent == &FRoot ? nullptr : &Iter, NewOrder.data());
  --FSyncing;
  gtk_tree_path_free(Path);
  // Reordering moves rows, so the view's cursor is set again on the selected item.
  if (IsInSubtree(Parent, FSelected) || Parent == &FRoot) KeepSelectionShown();
}

void TTreeView::DeleteChildrenOf(TTreeNode* Parent) {
  // One child at a time, each with its own row deletion, so the view stays in step.
  while (Parent->FFirstChild)
    DeleteNode(Parent->FFirstChild);
}

void TTreeView::ItemChanging(const TTreeNode* Node) {
  // Ends an open edit of this item before its text or pictures change.
  if (Node == FEditNode) EndEditing(TEditEnd::Take);
}

void TTreeView::NodeChanged(TTreeNode* Node) {
  if (!Attached() || !IsRow(Node)) return;
  GtkTreePath* Path = PathOf(Node);
  GtkTreeIter Iter = IterOf(Node);
  gtk_tree_model_row_changed(FModel, Path, &Iter);
  gtk_tree_path_free(Path);
}

// ---- Update mode ----------------------------------------------------------------

void TTreeView::BeginUpdate() {
  // Nested calls only count; the first detaches the model so bulk changes send no row signals.
  if (FUpdateCount++ > 0) return;
  CancelPendingEdit();
  EndEditing(TEditEnd::Take);
  if (!InnerWidget()) return;
  // The selected row's place in the window is remembered before detaching loses it.
  RememberScroll();
  ++FSyncing;
  gtk_tree_view_set_model(View(), nullptr);
  --FSyncing;
}

void TTreeView::EndUpdate() {
  // Unbalanced calls do nothing; only the outermost end reattaches the model.
  if (FUpdateCount == 0 || --FUpdateCount > 0 || !InnerWidget()) return;
  ++FSyncing;
  gtk_tree_view_set_model(View(), FModel);
  GtkTreePath* Top = gtk_tree_path_new();
  // A freshly attached model shows every row collapsed, so expanded items are opened again in the
  // view from the top.
  ShowExpanded(&FRoot, Top);
  gtk_tree_path_free(Top);
  --FSyncing;
  // Collapses made while detached may have hidden the selection.
  KeepSelectionShown();
  RestoreScroll();
}

// An item collapsed while detached, or a selected item moved below a collapsed
// one, hides the selection: its nearest shown ancestor takes it, as a collapse
// in the view would have done.
void TTreeView::KeepSelectionShown() {
  // The highest collapsed ancestor, found in one walk up.
  TTreeNode* Shown = FSelected;
  // Shown is overwritten at each collapsed ancestor, so the last one found, the highest, wins.
  for (TTreeNode* N = FSelected ? FSelected->Parent() : nullptr; N; N = N->Parent())
    if (!N->FExpanded) Shown = N;
  if (Shown != FSelected) {
    FSelected = Shown;
    SyncSelection();
    FireChange();
  } else {
    // Even unchanged, the selection is sent to the view again so its cursor matches after a
    // reattach or reorder.
    SyncSelection();
  }
}

void TTreeView::RememberScroll() {
  // -1 means that nothing is remembered.
  FSelectedRowAlign = -1;
  if (!FSelected || !gtk_widget_get_realized(InnerWidget())) return;
  GtkTreePath* Path = PathOf(FSelected);
  GdkRectangle Row{}, Visible{};
  gtk_tree_view_get_background_area(View(), Path, FColumn, &Row);
  gtk_tree_view_get_visible_rect(View(), &Visible);
  gtk_tree_path_free(Path);
  // The align is the row's share of the free height: a 20 pixel row at y 100 in a 300 pixel window
  // gives 100 / 280, about 0.36. A row partly or wholly outside the window leaves nothing
  // remembered.
  const int Room = Visible.height - Row.height;
  if (Row.height > 0 && Room > 0 && Row.y >= 0 && Row.y <= Room)
    FSelectedRowAlign = static_cast<double>(Row.y) / Room;
}

void TTreeView::RestoreScroll() {
  if (!FSelected || FSelectedRowAlign < 0) return;
  GtkTreePath* Path = PathOf(FSelected);
  // With use_align TRUE the row returns to the same share of the window's height.
  gtk_tree_view_scroll_to_cell(View(), Path, nullptr, TRUE, static_cast<float>(FSelectedRowAlign),
                               0);
  gtk_tree_path_free(Path);
  FSelectedRowAlign = -1;
}

namespace {

// GTK builds an item's whole subtree at once by recursion, one call per
// level: only subtrees this shallow are handed to it.
constexpr int MaxOpenAllHeight = 256;

// Whether the view shows the children of Node as rows.
bool OpensInView(const TTreeNode* Node) {
  // The children's level must be below MaxViewDepth for them to be rows.
  return Node->HasChildren() && Node->Level() + 1 < TTreeView::MaxViewDepth;
}

// The highest items below Node (Node left out) whose every item with
// children is expanded, at most MaxOpenAllHeight levels deep. Walks only
// into expanded items, and only over rows of the view.
std::unordered_set<const TTreeNode*> FullyOpenTops(const TTreeNode* Node) {
  // One item on the walk: Open tells whether it and all below it open, Height how many levels lie
  // below it.
  struct TFrame {
    const TTreeNode* Item;
    bool Open;
    int Height;
  };
  std::unordered_set<const TTreeNode*> Tops;
  std::vector<TFrame> Stack{{Node, true, 0}};
  // Pops the finished item into its parent: an open item within the height limit with child rows
  // replaces its children among the tops, and a parent stays open only if each child qualifies. A
  // expanded, with B expanded over leaves: B joins the tops, then A replaces B.
  auto Finish = [&] {
    TFrame Done = Stack.back();
    Stack.pop_back();
    // The bottom frame is Node itself, which is never a top.
    if (Stack.empty()) return;
    const bool Candidate = Done.Open && Done.Height <= MaxOpenAllHeight;
    if (Candidate && OpensInView(Done.Item)) {
      for (const TTreeNode* C = Done.Item->GetFirstChild(); C; C = C->GetNextSibling())
        Tops.erase(C);
      Tops.insert(Done.Item);
    }
    TFrame& Parent = Stack.back();
    Parent.Open = Parent.Open && Candidate;
    Parent.Height = std::max(Parent.Height, Done.Height + 1);
  };
  const TTreeNode* N = Node->GetFirstChild();
  while (!Stack.empty()) {
    if (!N) {
      const TTreeNode* Next = Stack.back().Item->GetNextSibling();
      // Finishing the bottom frame, Node itself, ends the walk.
      const bool Last = Stack.size() == 1;
      Finish();
      N = Last ? nullptr : Next;
      if (Last) break;
      continue;
    }
    const bool Opens = OpensInView(N);
    // A collapsed item with child rows closes its ancestors too and is not walked into.
    const bool Closed = Opens && !N->Expanded();
    Stack.push_back({N, !Closed, 0});
    if (!Closed && Opens) {
      N = N->GetFirstChild();
    } else {
      const TTreeNode* Next = N->GetNextSibling();
      Finish();
      N = Next;
    }
  }
  return Tops;
}

} // namespace

// Expands in the view every item below Node (shown expanded at Path) whose own
// state is expanded and whose ancestors are expanded, depth first without
// recursion; a subtree expanded throughout is handed to the view in one call.
void TTreeView::ShowExpanded(TTreeNode* Node, GtkTreePath* Path) {
  // Computed once up front, so each fully expanded subtree costs one recursive expand instead of
  // one call per row.
  const std::unordered_set<const TTreeNode*> OpenTops = FullyOpenTops(Node);
  GtkTreePath* P = gtk_tree_path_copy(Path);
  // P follows N: down to a first child, along to the next sibling, up when a level ends.
  gtk_tree_path_down(P);
  TTreeNode* Parent = Node;
  TTreeNode* N = Node->FFirstChild;
  for (;;) {
    if (N) {
      const bool Opens = N->FExpanded && N->FFirstChild && ChildrenAreRows(N);
      if (Opens && OpenTops.count(N)) {
        // TRUE opens the whole subtree in the view; all of it is expanded, so nothing below needs
        // a visit.
        gtk_tree_view_expand_row(View(), P, TRUE);
        N = N->FNext;
        gtk_tree_path_next(P);
      } else if (Opens) {
        // FALSE opens only this row; its children are visited next.
        gtk_tree_view_expand_row(View(), P, FALSE);
        Parent = N;
        N = N->FFirstChild;
        gtk_tree_path_down(P);
      } else {
        N = N->FNext;
        gtk_tree_path_next(P);
      }
    } else {
      if (Parent == Node) break;
      gtk_tree_path_up(P);
      gtk_tree_path_next(P);
      // Resumes with the parent's next sibling, one level up.
      N = Parent->FNext;
      Parent = Parent->FParent;
    }
  }
  gtk_tree_path_free(P);
}

bool TTreeView::IsShownInView(const TTreeNode* Node) const {
  // Shown means no ancestor is collapsed.
  for (const TTreeNode* N = Node->Parent(); N; N = N->Parent())
    if (!N->FExpanded) return false;
  return true;
}

// ---- Expanded state -------------------------------------------------------------

void TTreeView::SetNodeExpanded(TTreeNode* Node, bool Value) {
  // No change: no view calls and no events.
  if (Node->FExpanded == Value) return;
  if (!Value && IsAncestor(Node, FEditNode)) EndEditing(TEditEnd::Take); // its row hides
  Node->FExpanded = Value;
  // The view changes only when the item has child rows and sits under expanded ancestors;
  // otherwise the state is only stored, and ShowExpanded applies it once the item is shown.
  if (Attached() && InnerWidget() && Node->FFirstChild && ChildrenAreRows(Node) &&
      IsShownInView(Node)) {
    GtkTreePath* Path = PathOf(Node);
    ++FSyncing;
    if (Value) {
      gtk_tree_view_expand_row(View(), Path, FALSE);
      // Children that were expanded while the item was closed open in the view too.
      ShowExpanded(Node, Path);
    } else {
      gtk_tree_view_collapse_row(View(), Path);
    }
    --FSyncing;
    gtk_tree_path_free(Path);
  }
  if (Value) {
    if (OnExpanded) OnExpanded(this, Node);
  } else {
    // A collapse that hides the selected item selects the collapsed one; in
    // update mode the end of the update does that, once for all collapses.
    if (Attached() && IsAncestor(Node, FSelected)) SetSelected(Node);
    if (OnCollapsed) OnCollapsed(this, Node);
  }
}

void TTreeView::ExpandAncestors(TTreeNode* Node) {
  std::vector<TTreeNode*> Ancestors;
  for (TTreeNode* N = Node->Parent(); N; N = N->Parent())
    Ancestors.push_back(N);
  // From the top down, so each is shown once the one above it is expanded:
  // no walk up per ancestor.
  for (auto I = Ancestors.rbegin(); I != Ancestors.rend(); ++I) {
    TTreeNode* A = *I;
    if (A->FExpanded) continue;
    A->FExpanded = true;
    // This ancestor's row exists by now, since the one above it was expanded in the previous turn.
    if (Attached() && InnerWidget() && A->FFirstChild && ChildrenAreRows(A)) {
      GtkTreePath* Path = PathOf(A);
      ++FSyncing;
      gtk_tree_view_expand_row(View(), Path, FALSE);
      ShowExpanded(A, Path);
      --FSyncing;
      gtk_tree_path_free(Path);
    }
    if (OnExpanded) OnExpanded(this, A);
  }
}

void TTreeView::RowExpanded(GtkTreeView*, GtkTreeIter* Iter, GtkTreePath* Path, gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  // Expansions made by this code raise FSyncing, so only the user's arrive here.
  if (Self->FSyncing) return;
  TTreeNode* Node = TAccess::Node(Iter);
  ++Self->FSyncing;
  // GTK opens just the row; its expanded descendants are opened to match their states.
  Self->ShowExpanded(Node, Path);
  --Self->FSyncing;
  // A row opened for an item already expanded fires no event.
  if (Node->FExpanded) return;
  Node->FExpanded = true;
  SafeCall([&] {
    if (Self->OnExpanded) Self->OnExpanded(Self, Node);
  });
}

void TTreeView::RowCollapsed(GtkTreeView*, GtkTreeIter* Iter, GtkTreePath*, gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  if (Self->FSyncing) return;
  TTreeNode* Node = TAccess::Node(Iter);
  if (!Node->FExpanded) return;
  Node->FExpanded = false;
  SafeCall([&] {
    // A collapse hiding the selected item moves the selection to the collapsed item.
    if (IsAncestor(Node, Self->FSelected)) Self->SetSelected(Node);
    if (Self->OnCollapsed) Self->OnCollapsed(Self, Node);
  });
}

// ---- Selection ------------------------------------------------------------------

void TTreeView::SetSelected(TTreeNode* Node) {
  EndEditing(TEditEnd::Take); // the view ends it as its cursor moves
  // Shown first, so the row exists for the cursor.
  if (Node) Node->MakeVisible();
  const bool Changed = Node != FSelected;
  FSelected = Node;
  // A click-to-edit waiting on the old selection is cancelled.
  if (Changed) CancelPendingEdit();
  SyncSelection();
  if (Changed) FireChange();
}

void TTreeView::SyncSelection() {
  if (!Attached() || !InnerWidget()) return;
  ++FSyncing;
  if (FSelected) {
    GtkTreePath* Path = PathOf(FSelected);
    // With FSyncing raised the view's selection signal is ignored, so OnChange fires once, through
    // FireChange.
    gtk_tree_view_set_cursor(View(), Path, nullptr, FALSE);
    gtk_tree_view_scroll_to_cell(View(), Path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(Path);
  } else {
    gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(View()));
  }
  --FSyncing;
}

void TTreeView::ScrollTo(TTreeNode* Node) {
  if (!Attached() || !InnerWidget()) return;
  GtkTreePath* Path = PathOf(Node);
  gtk_tree_view_scroll_to_cell(View(), Path, nullptr, FALSE, 0, 0);
  gtk_tree_path_free(Path);
}

void TTreeView::FireChange() {
  if (!OnChange) return;
  const TTVChangedEvent Handler = OnChange; // the handler may free the view
  Handler(this, FSelected);
}

void TTreeView::SelectionChanged(GtkTreeSelection* Selection, gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  if (Self->FSyncing || Self->FDestroying) return;
  GtkTreeIter Iter;
  // No selected row: a collapse or deletion under way; those pick the
  // selection themselves.
  if (!gtk_tree_selection_get_selected(Selection, nullptr, &Iter)) return;
  TTreeNode* Node = TAccess::Node(&Iter);
  // The row that marks a selected item deeper than the view shows stands
  // for that item: the view selecting it again (as it takes the focus, say)
  // is no choice of the user's.
  if (Node == Self->FSelected || (Self->FSelected && RowOf(Self->FSelected) == Node)) return;
  // A choice of the user's: stored, any waiting edit dropped, then OnChange.
  Self->FSelected = Node;
  Self->CancelPendingEdit();
  SafeCall([Self] { Self->FireChange(); });
}

TTreeNode* TTreeView::GetNodeAt(int X, int Y) const {
  if (!Attached() || !InnerWidget()) return nullptr;
  gint BinX = 0, BinY = 0;
  // Row lookup works in bin window coordinates, below any header.
  gtk_tree_view_convert_widget_to_bin_window_coords(View(), X, Y, &BinX, &BinY);
  GtkTreePath* Path = nullptr;
  if (!gtk_tree_view_get_path_at_pos(View(), BinX, BinY, &Path, nullptr, nullptr, nullptr))
    return nullptr;
  GtkTreeIter Iter;
  const bool Found = gtk_tree_model_get_iter(FModel, &Iter, Path);
  gtk_tree_path_free(Path);
  return Found ? TAccess::Node(&Iter) : nullptr;
}

// ---- Geometry and looks -----------------------------------------------------------

int TTreeView::DefaultItemHeight() const {
  // Measured from the first row once realized, as in fixed-height mode every row has that height;
  // before that, or with no rows, the stored default.
  if (Attached() && InnerWidget() && FRoot.FFirstChild && gtk_widget_get_realized(InnerWidget())) {
    GtkTreePath* Path = gtk_tree_path_new_first();
    GdkRectangle Row{};
    gtk_tree_view_get_background_area(View(), Path, FColumn, &Row);
    gtk_tree_path_free(Path);
    if (Row.height > 0) return Row.height;
  }
  return FDefaultItemHeight;
}

int TTreeView::ClientWidth() const {
  GtkAllocation A{};
  if (InnerWidget()) gtk_widget_get_allocation(InnerWidget(), &A);
  // Allocations of 1 pixel or less mean not yet laid out; the control's own size is used then.
  return A.width > 1 ? A.width : Width();
}

int TTreeView::ClientHeight() const {
  GtkAllocation A{};
  if (InnerWidget()) gtk_widget_get_allocation(InnerWidget(), &A);
  return A.height > 1 ? A.height : Height();
}

void TTreeView::SetImages(TImageList* Value) {
  FImages = Value;
  // The redraw makes the cell functions read the new list.
  if (InnerWidget()) gtk_widget_queue_draw(InnerWidget());
}

void TTreeView::RenderText(GtkTreeViewColumn*, GtkCellRenderer* Cell, GtkTreeModel*,
                           GtkTreeIter* Iter, gpointer) {
  const std::string& Text = TAccess::Node(Iter)->FText;
  // Short valid UTF-8 text goes to the cell as is; only longer or invalid text pays for
  // ShownText's copy.
  if (Text.size() <= MaxShownTextLength &&
      g_utf8_validate(Text.data(), static_cast<gssize>(Text.size()), nullptr))
    g_object_set(Cell, "text", Text.c_str(), nullptr);
  else
    g_object_set(Cell, "text", ShownText(Text).c_str(), nullptr);
}

void TTreeView::RenderImage(GtkTreeViewColumn*, GtkCellRenderer* Cell, GtkTreeModel*,
                            GtkTreeIter* Iter, gpointer Data) {
  const auto* Self = static_cast<TTreeView*>(Data);
  const TTreeNode* Node = TAccess::Node(Iter);
  GdkPixbuf* Picture = nullptr;
  if (Self->FImages) {
    // The selected item shows its SelectedIndex picture when that is not negative.
    const bool UseSelected = Node == Self->FSelected && Node->FSelectedIndex >= 0;
    Picture = Self->FImages->Pixbuf(UseSelected ? Node->FSelectedIndex : Node->FImageIndex);
  }
  // Without an image list the picture cell is hidden, so no room is kept for it.
  g_object_set(Cell, "pixbuf", Picture, "visible", Self->FImages != nullptr, nullptr);
}

gboolean TTreeView::QueryTooltip(GtkWidget*, gint X, gint Y, gboolean Keyboard, GtkTooltip* Tooltip,
                                 gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  // Only pointer hovers get a tip, and none while editing or with tool tips off.
  if (!Self->FToolTips || Keyboard || Self->IsEditing()) return FALSE;
  GtkTreeModel* Model = nullptr;
  GtkTreePath* Path = nullptr;
  GtkTreeIter Iter;
  // Converts X and Y and finds the row under them; false when there is none.
  if (!gtk_tree_view_get_tooltip_context(Self->View(), &X, &Y, Keyboard, &Model, &Path, &Iter))
    return FALSE;
  const std::string Text = ShownText(TAccess::Node(&Iter)->FText);
  GdkRectangle Cell{}, Visible{};
  gtk_tree_view_get_cell_area(Self->View(), Path, Self->FColumn, &Cell);
  gint Start = 0, CellWidth = 0;
  gtk_tree_view_column_cell_get_position(Self->FColumn, Self->FTextCell, &Start, &CellWidth);
  gtk_tree_view_get_visible_rect(Self->View(), &Visible);
  PangoLayout* Layout = gtk_widget_create_pango_layout(Self->InnerWidget(), Text.c_str());
  int TextWidth = 0, TextHeight = 0;
  pango_layout_get_pixel_size(Layout, &TextWidth, &TextHeight);
  g_object_unref(Layout);
  // Cell areas are in bin window coordinates, the visible rectangle's left
  // edge there is 0.
  const bool Fits = Cell.x + Start + TextWidth + 4 <= Visible.width;
  // The check above keeps 4 pixels to spare: a cell at x 20 with the text starting 18 pixels in
  // and 300 pixels of text needs 342 pixels of visible width.
  if (!Fits) {
    gtk_tooltip_set_text(Tooltip, Text.c_str());
    // The tip is tied to the row's area, so it goes when the pointer leaves the row.
    gtk_tree_view_set_tooltip_row(Self->View(), Tooltip, Path);
  }
  gtk_tree_path_free(Path);
  // TRUE shows the tip, only for rows whose text is cut.
  return !Fits;
}

// ---- Keys and mouse ---------------------------------------------------------------

bool TTreeView::OnTextCell(GtkTreePath* Path, int BinX) const {
  GdkRectangle Cell{};
  gtk_tree_view_get_cell_area(View(), Path, FColumn, &Cell);
  gint Start = 0, CellWidth = 0;
  gtk_tree_view_column_cell_get_position(FColumn, FTextCell, &Start, &CellWidth);
  // Hits left of the text cell, on the expander or picture, do not count.
  return BinX >= Cell.x + Start;
}

gboolean TTreeView::ButtonPressed(GtkWidget*, GdkEventButton* Event, gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  // Only the left button in the rows' window; other presses keep the default handling.
  if (Event->button != 1 || Event->window != gtk_tree_view_get_bin_window(Self->View()))
    return FALSE;
  // Any new press drops a click-to-edit armed by an earlier one, including the first press of a
  // double click.
  Self->CancelPendingEdit();
  const auto Modifiers = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK;
  GtkTreePath* Path = nullptr;
  if (!gtk_tree_view_get_path_at_pos(Self->View(), static_cast<gint>(Event->x),
                                     static_cast<gint>(Event->y), &Path, nullptr, nullptr, nullptr))
    return FALSE;
  GtkTreeIter Iter;
  TTreeNode* Node =
      gtk_tree_model_get_iter(Self->FModel, &Iter, Path) ? TAccess::Node(&Iter) : nullptr;
  const bool OnText = Node && Self->OnTextCell(Path, static_cast<int>(Event->x));
  gtk_tree_path_free(Path);
  // Presses off the text or with Shift, Ctrl or Alt get only the default handling.
  if (!OnText || (Event->state & Modifiers)) return FALSE;
  if (Event->type == GDK_2BUTTON_PRESS) {
    // A double click on an item opens or closes it.
    if (Node->HasChildren()) SafeCall([&] { Node->SetExpanded(!Node->Expanded()); });
  } else if (Event->type == GDK_BUTTON_PRESS && Node == Self->FSelected && !Self->FReadOnly) {
    // A press on the selected item edits it when it ends as a click: let go
    // where it was pressed, without a drag in between.
    Self->FPendingEdit = Node;
    // The press position is kept so the release can check that no drag happened.
    Self->FClickX = Event->x;
    Self->FClickY = Event->y;
  }
  // FALSE lets the view do its own selection and drag handling too.
  return FALSE;
}

gboolean TTreeView::ButtonReleased(GtkWidget*, GdkEventButton* Event, gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  // Nothing is armed, or the timer already runs.
  if (Event->button != 1 || !Self->FPendingEdit || Self->FEditSource) return FALSE;
  // A release outside the rows' window or beyond the drag threshold from the press is no click.
  if (Event->window != gtk_tree_view_get_bin_window(Self->View()) ||
      gtk_drag_check_threshold(Self->InnerWidget(), static_cast<gint>(Self->FClickX),
                               static_cast<gint>(Self->FClickY), static_cast<gint>(Event->x),
                               static_cast<gint>(Event->y))) {
    Self->CancelPendingEdit();
    return FALSE;
  }
  // The edit opens once it is clear that no double click follows.
  gint Delay = 400;
  g_object_get(gtk_widget_get_settings(Self->InnerWidget()), "gtk-double-click-time", &Delay,
               nullptr);
  // 50 ms past the double-click time, so a second click's press, which cancels the edit, arrives
  // first.
  Self->FEditSource = g_timeout_add(static_cast<guint>(Delay) + 50, EditTimeout, Self);
  return FALSE;
}

void TTreeView::DragBegan(GtkWidget*, GdkDragContext*, gpointer Data) {
  // A drag started from the press is no click.
  static_cast<TTreeView*>(Data)->CancelPendingEdit();
}

void TTreeView::RightClicked(const GdkEventButton& Event) {
  if (Event.window != gtk_tree_view_get_bin_window(View())) return;
  gint X = 0, Y = 0;
  // Event coordinates are in the bin window, GetNodeAt takes widget coordinates.
  gtk_tree_view_convert_bin_window_to_widget_coords(View(), static_cast<gint>(Event.x),
                                                    static_cast<gint>(Event.y), &X, &Y);
  if (TTreeNode* Node = GetNodeAt(X, Y)) SetSelected(Node);
}

gboolean TTreeView::EditTimeout(gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  // Cleared first: returning G_SOURCE_REMOVE ends the source, so a later CancelPendingEdit must
  // not remove it again.
  Self->FEditSource = 0;
  Self->OpenPendingEdit();
  return G_SOURCE_REMOVE;
}

void TTreeView::OpenPendingEdit() {
  TTreeNode* Node = FPendingEdit;
  FPendingEdit = nullptr;
  // Edits only when the item is still selected once the wait ends.
  if (Node && Node == FSelected) SafeCall([&] { StartEditing(Node); });
}

void TTreeView::StartEditingSoon(TTreeNode* Node) {
  CancelPendingEdit();
  FPendingEdit = Node;
  // With an application the edit opens just before the next input is handled; without one, on the
  // next idle turn.
  if (Application)
    FEditWork = Application->RunBeforeInput([this] { OpenPendingEdit(); });
  else
    FEditSource = g_idle_add(EditTimeout, this);
}

void TTreeView::CancelPendingEdit() {
  FPendingEdit = nullptr;
  if (FEditSource) g_source_remove(FEditSource);
  FEditSource = 0;
  FEditWork.Cancel();
}

gboolean TTreeView::KeyPressed(GtkWidget*, GdkEventKey* Event, gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  // Keys go to the editor while it is open; with nothing selected the view handles them.
  if (Self->IsEditing() || !Self->FSelected) return FALSE;
  return SafeCallResult(false, [&] {
    uint16_t Key = 0;
    TShiftState Shift = 0;
    KeyFromEvent(Event, Key, Shift);
    TTreeNode* Node = Self->FSelected;
    // Arrows with modifiers keep the view's default behaviour.
    if (Shift != 0) return false;
    // Left closes the item or goes to its parent, Right opens it or goes to
    // its first child.
    if (Key == VK_LEFT) {
      // Left is consumed in each case, even when there is nowhere to go.
      if (Node->Expanded() && Node->HasChildren())
        Node->SetExpanded(false);
      else if (Node->Parent())
        Self->SetSelected(Node->Parent());
      return true;
    }
    // Right on an item without children falls through to the view.
    if (Key == VK_RIGHT && Node->HasChildren()) {
      if (!Node->Expanded())
        Node->SetExpanded(true);
      else
        Self->SetSelected(Node->GetFirstChild());
      return true;
    }
    return false;
  });
}

// ---- In-place editing -------------------------------------------------------------

namespace {

// The editor starts from the shown text: accepted as it was, it leaves a
// text cut for display or holding invalid bytes as it is.
std::string AcceptedText(const TTreeNode* Node, const char* Typed) {
  // A 5000 character text is shown cut to 1000; confirming the cut text unchanged keeps all 5000
  // characters.
  return Typed == ShownText(Node->Text()) ? Node->Text() : Typed;
}

} // namespace

void TTreeView::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (Value) {
    CancelPendingEdit();
    // Read-only drops the typed text of an open edit.
    EndEditing(TEditEnd::Drop);
  }
}

bool TTreeView::StartEditing(TTreeNode* Node) {
  if (!Node || !IsRow(Node) || FReadOnly || !Attached() || !InnerWidget() ||
      !gtk_widget_get_realized(InnerWidget()))
    return false;
  // Another open edit ends first, keeping its text.
  EndEditing(TEditEnd::Take);
  bool Allow = true;
  // OnEditing can refuse by clearing Allow.
  if (OnEditing) OnEditing(this, Node, Allow);
  if (!Allow) return false;
  Node->MakeVisible();
  GtkTreePath* Path = PathOf(Node);
  FEditNode = Node;
  // The text cell is editable only during this call, so clicks do not start edits by themselves.
  g_object_set(FTextCell, "editable", TRUE, nullptr);
  gtk_tree_view_set_cursor_on_cell(View(), Path, FColumn, FTextCell, TRUE);
  g_object_set(FTextCell, "editable", FALSE, nullptr);
  gtk_tree_path_free(Path);
  // EditingStarted sets FEditor during the cursor call; none means the edit did not open.
  if (!FEditor) FEditNode = nullptr;
  return FEditor != nullptr;
}

void TTreeView::EndEditing(TEditEnd How) {
  if (!FEditor) return;
  // Ending the edit may let the view free the editor before it is removed.
  GtkCellEditable* Editor = GTK_CELL_EDITABLE(g_object_ref(FEditor));
  // Drop marks the editor cancelled, so the text cell reports editing-canceled rather than edited.
  if (How == TEditEnd::Drop &&
      g_object_class_find_property(G_OBJECT_GET_CLASS(Editor), "editing-canceled"))
    g_object_set(Editor, "editing-canceled", TRUE, nullptr);
  gtk_cell_editable_editing_done(Editor);
  gtk_cell_editable_remove_widget(Editor);
  g_object_unref(Editor);
}

TTreeNode* TTreeView::EditedItemAndText(std::string& Text) const {
  // Null unless an entry edit is open; Text is then what ending the edit now would accept.
  if (!FEditNode || !GTK_IS_ENTRY(FEditor)) return nullptr;
  Text = AcceptedText(FEditNode, gtk_entry_get_text(GTK_ENTRY(FEditor)));
  return FEditNode;
}

void TTreeView::EditingStarted(GtkCellRenderer*, GtkCellEditable* Editable, gchar*, gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  Self->FEditor = Editable;
  // The form hands every key to the editor while it is open.
  g_object_set_data(G_OBJECT(Editable), "lv-in-place-editor", Self);
  // Focus tracking below needs an entry; other editors only get the form's key routing.
  if (!GTK_IS_ENTRY(Editable)) return;
  PasteInTurn(GTK_ENTRY(Editable));
  // Around the text cell's own handler of the entry's focus-out (see
  // EditingCanceled): ours run before and after it.
  g_signal_connect(Editable, "focus-out-event", G_CALLBACK(EditorLosingFocus), Self);
  g_signal_connect_after(Editable, "focus-out-event", G_CALLBACK(EditorLostFocus), Self);
}

gboolean TTreeView::EditorLosingFocus(GtkWidget*, GdkEventFocus*, gpointer Data) {
  static_cast<TTreeView*>(Data)->FEditorLosingFocus = true;
  return FALSE;
}

gboolean TTreeView::EditorLostFocus(GtkWidget*, GdkEventFocus*, gpointer Data) {
  static_cast<TTreeView*>(Data)->FEditorLosingFocus = false;
  return FALSE;
}

void TTreeView::Edited(GtkCellRendererText*, gchar*, gchar* NewText, gpointer Data) {
  static_cast<TTreeView*>(Data)->EditEnded(NewText);
}

void TTreeView::EditingCanceled(GtkCellRenderer*, gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  // GTK's text cell cancels the edit when its entry loses the focus (to
  // another control or window, or to a window manager's key such as
  // Alt+F4), except to the entry's own pop-up menu. The typed text is taken
  // then, as Return takes it: only Escape and EndEditing's Drop drop it.
  const bool Leaving = Self->FEditorLosingFocus && GTK_IS_ENTRY(Self->FEditor);
  Self->EditEnded(Leaving ? gtk_entry_get_text(GTK_ENTRY(Self->FEditor)) : nullptr);
}

void TTreeView::EditEnded(const char* Typed) {
  TTreeNode* Node = FEditNode;
  // State is cleared before the handlers run, so a handler may start another edit.
  if (FEditor) g_signal_handlers_disconnect_by_data(FEditor, this);
  FEditor = nullptr;
  FEditNode = nullptr;
  FEditorLosingFocus = false;
  // No events without an edited item or during destruction.
  if (!Node || FDestroying) return;
  SafeCall([&] {
    if (Typed) {
      std::string Text = AcceptedText(Node, Typed);
      // OnEdited may change Text before it becomes the item's.
      if (OnEdited) OnEdited(this, Node, Text);
      Node->SetText(Text);
    }
    // The last argument tells whether the edit was dropped.
    if (OnEditingEnd) OnEditingEnd(this, Node, !Typed);
  });
}

// ---- Drag and drop ----------------------------------------------------------------

gboolean TTreeView::DragMotion(GtkWidget*, GdkDragContext* Context, gint X, gint Y, guint Time,
                               gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  TObject* Source = nullptr;
  // Source stays null when the drag's source widget is not known here.
  if (GtkWidget* SourceWidget = gtk_drag_get_source_widget(Context))
    Source = TControl::FromWidget(SourceWidget);
  // The first motion after entering is dsDragEnter, later ones dsDragMove; DragLeave and DragDrop
  // reset this.
  const TDragState State = Self->FDragInside ? dsDragMove : dsDragEnter;
  Self->FDragInside = true;
  bool Accept = false;
  // Without OnDragOver every drop is refused.
  if (Self->OnDragOver) {
    Accept = true;
    SafeCall([&] { Self->OnDragOver(Self, Source, X, Y, State, Accept); });
  }
  gdk_drag_status(Context, Accept ? GDK_ACTION_MOVE : GdkDragAction(0), Time);
  GtkTreePath* Path = nullptr;
  // Only an accepted drag marks the row under the pointer.
  if (TTreeNode* Target = Accept ? Self->GetNodeAt(X, Y) : nullptr) Path = Self->PathOf(Target);
  gtk_tree_view_set_drag_dest_row(Self->View(), Path, GTK_TREE_VIEW_DROP_INTO_OR_AFTER);
  if (Path) gtk_tree_path_free(Path);
  // TRUE: this handler has set the drag status itself.
  return TRUE;
}

void TTreeView::DragLeave(GtkWidget*, GdkDragContext*, guint, gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  Self->FDragInside = false;
  gtk_tree_view_set_drag_dest_row(Self->View(), nullptr, GTK_TREE_VIEW_DROP_BEFORE);
}

gboolean TTreeView::DragDrop(GtkWidget*, GdkDragContext* Context, gint X, gint Y, guint Time,
                             gpointer Data) {
  auto* Self = static_cast<TTreeView*>(Data);
  Self->FDragInside = false;
  gtk_tree_view_set_drag_dest_row(Self->View(), nullptr, GTK_TREE_VIEW_DROP_BEFORE);
  TObject* Source = nullptr;
  if (GtkWidget* SourceWidget = gtk_drag_get_source_widget(Context))
    Source = TControl::FromWidget(SourceWidget);
  // Reported finished and successful without deleting at the source; any move is left to
  // OnDragDrop.
  gtk_drag_finish(Context, TRUE, FALSE, Time);
  SafeCall([&] {
    if (Self->OnDragDrop) Self->OnDragDrop(Self, Source, X, Y);
  });
  return TRUE;
}
