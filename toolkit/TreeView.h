#pragma once
// Tree view: items with a text, a data pointer, a picture and an expanded
// state, shown by a GtkTreeView over our own GtkTreeModel (the items are the
// model: a GtkTreeIter holds its TTreeNode and stays valid while the item
// exists). Between BeginUpdate and EndUpdate the model is detached from the
// view, so bulk fills cost no signals and the view repaints once.
//
// As in the class library, the program's own changes fire the events: setting
// Selected fires OnChange, setting Expanded fires OnExpanded or OnCollapsed.
// Deleting items never fires OnChange; a deleted selected item leaves the view
// without selection. A view that takes the focus with nothing selected
// selects its first item (and fires OnChange).
//
// The GtkTreeView shows the items of the first MaxViewDepth levels: every GTK
// call names a row by its path from the top, so each costs time in the depth,
// and showing a row n levels deep costs time in n squared. Deeper items keep
// their texts and states, can be selected by the program (the view then
// marks their deepest shown ancestor, and the item stays selected until
// another row is chosen) and come into view when moved higher; an item on
// the last shown level shows no expander. Their texts cannot be edited in
// the view.

#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/Forms.h"

class TTreeView;
class TImageList;

class TTreeNode {
public:
  TTreeView* TreeView() const { return FTreeView; }

  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  void* Data = nullptr; // the program's own pointer
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);

  // The item's own expanded state, kept while an ancestor is collapsed and
  // shown again when the ancestor expands.
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);

  TTreeNode* Parent() const { return FParent && FParent->FParent ? FParent : nullptr; }
  TTreeNode* GetFirstChild() const { return FFirstChild; }
  TTreeNode* GetLastChild() const { return FLastChild; }
  TTreeNode* GetNextSibling() const { return FNext; }
  TTreeNode* GetPrevSibling() const { return FPrev; }
  // Depth-first order over the whole view: the next item after this one and
  // its subtree / the item before it.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  int Count() const { return FCount; }
  bool HasChildren() const { return FFirstChild != nullptr; }
  // The Index-th child (walks the children).
  TTreeNode* Items(int Index) const;
  // 0-based position among its siblings (walks the siblings).
  int Index() const;
  // 0 for top-level items.
  int Level() const { return FDepth; }
  bool IsSelected() const;

  // Expands the ancestors and scrolls the view to the item.
  void MakeVisible();
  // Starts the in-place title editor (see TTreeView::StartEditing).
  bool EditText();
  // Frees the item with its subtree.
  void Delete();
  void DeleteChildren();
  // Moves the item with its subtree (and the expanded states in it) to be a
  // child of NewParent (nullptr: a top-level item) before Before (nullptr: the
  // last child). Keeps the selection on a moved item where it stays shown.
  void MoveTo(TTreeNode* NewParent, TTreeNode* Before);
  // Puts the children in the order of Order, which holds each of them once;
  // their subtrees and expanded states stay as they are.
  void ReorderChildren(const std::vector<TTreeNode*>& Order);

private:
  friend class TTreeView;
  friend class TTreeNodes;
  friend struct TTreeModelAccess;
  TTreeNode(TTreeView* AView, std::string AText) : FTreeView(AView), FText(std::move(AText)) {}

  TTreeView* FTreeView;
  // Links; the view's hidden root item is the parent of the top-level items.
  TTreeNode* FParent = nullptr;
  TTreeNode* FFirstChild = nullptr;
  TTreeNode* FLastChild = nullptr;
  TTreeNode* FNext = nullptr;
  TTreeNode* FPrev = nullptr;
  std::string FText;
  int FCount = 0;
  int FDepth = -1; // 0 for top-level items, -1 for the view's hidden root
  int FImageIndex = -1;
  int FSelectedIndex = -1;
  bool FExpanded = false;
};

// The item list of a tree view (TTreeView::Items).
class TTreeNodes {
public:
  // A new last sibling of Sibling (a new top-level item for nullptr).
  TTreeNode* Add(TTreeNode* Sibling, const std::string& Text);
  TTreeNode* AddObject(TTreeNode* Sibling, const std::string& Text, void* Data);
  // A new last child of Parent (a new top-level item for nullptr).
  TTreeNode* AddChild(TTreeNode* Parent, const std::string& Text);
  TTreeNode* AddChildObject(TTreeNode* Parent, const std::string& Text, void* Data);
  // A new item just before Sibling, under Sibling's parent.
  TTreeNode* InsertObject(TTreeNode* Sibling, const std::string& Text, void* Data);
  void Delete(TTreeNode* Node);
  void Clear();
  TTreeNode* GetFirstNode() const;
  // Number of items in the whole view (walks them).
  int Count() const;
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const;

private:
  friend class TTreeView;
  explicit TTreeNodes(TTreeView* AView) : FTreeView(AView) {}
  TTreeView* FTreeView;
};

enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// How an in-place edit ends: the typed text becomes the item's (Take), or is
// thrown away (Drop).
enum class TEditEnd { Take, Drop };

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = std::function<void(TObject* Sender, TTreeNode* Node, std::string& S)>;
using TTVEditingEndEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool Cancel)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y,
                                          TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;

class TTreeView : public TWinControl {
public:
  // Levels of items the GtkTreeView shows (see above).
  static constexpr int MaxViewDepth = 256;

  explicit TTreeView(TComponent* AOwner);
  ~TTreeView() override;

  TTreeNodes& Items() { return FItems; }

  TTreeNode* Selected() const { return FSelected; }
  // Selects Node (nullptr: nothing), making it visible; fires OnChange when
  // the selection changed.
  void SetSelected(TTreeNode* Node);

  // The item at a point of the client area, or nullptr.
  TTreeNode* GetNodeAt(int X, int Y) const;

  // No in-place editing while set.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Starts the in-place title editor on Node when the view is not read-only
  // and OnEditing allows it; true when the editor opened. The edit takes the
  // typed text on Return and when the editor loses the focus (to another
  // control or window, or to a window manager's key), but not to its own
  // pop-up menu; Escape drops it. A change that the program makes to the
  // items or the selection takes it first, as the view would end it: the
  // edit is dropped only with the edited item, or when the view becomes
  // read-only.
  bool StartEditing(TTreeNode* Node);
  // Starts the editor on Node once the pending events have run, for a
  // command that a menu runs: the menu's closing moves the focus back and
  // would end an editor opened at once. A key or click that comes first
  // finds the editor open, as typed after the command. Nothing happens when
  // the selection has moved off Node by then.
  void StartEditingSoon(TTreeNode* Node);
  bool IsEditing() const { return FEditor != nullptr; }
  // Ends an open edit, taking or dropping the typed text.
  void EndEditing(TEditEnd How);
  // The item being edited (null when none) and in Text what accepting the
  // edit now would give it, read from memory only: for an end of the program
  // that may make no display call. The editor stays as it is.
  TTreeNode* EditedItemAndText(std::string& Text) const;

  // Pictures of the items, by their image index (not owned).
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);

  // The height of one item: measured once items are shown, else the value
  // set (the font and the pictures decide the real height).
  int DefaultItemHeight() const;
  void SetDefaultItemHeight(int Value) { FDefaultItemHeight = Value; }

  // Shows an item's full text as a tool tip when it does not fit.
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { FToolTips = Value; }

  int ClientWidth() const override;
  int ClientHeight() const override;

  TTVChangedEvent OnChange;
  TTVExpandedEvent OnExpanded;
  TTVExpandedEvent OnCollapsed;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVEditingEndEvent OnEditingEnd;
  // A drag of an item (started by the user with the mouse) over the view /
  // dropped on it. Source is the view the item comes from.
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;

  GtkTreeView* View() const { return GTK_TREE_VIEW(InnerWidget()); }
  // The row under the pointer becomes the selection, as a user expects of
  // the pop-up menu that follows.
  void RightClicked(const GdkEventButton& Event) override;
  GtkTreeModel* Model() const { return FModel; }
  // The GtkTreeIter of an item of this view.
  GtkTreeIter IterOf(const TTreeNode* Node) const;
  // The item a GtkTreeIter of this view's model stands for.
  static TTreeNode* NodeOf(const GtkTreeIter* Iter) {
    return static_cast<TTreeNode*>(Iter->user_data);
  }
  // The path of an item (free with gtk_tree_path_free); for an item deeper
  // than the view shows, of its deepest shown ancestor.
  GtkTreePath* PathOf(const TTreeNode* Node) const;
  // Whether the GtkTreeView has a row for the item (it is within the levels shown).
  static bool IsRow(const TTreeNode* Node) {
    return Node->FDepth >= 0 && Node->FDepth < MaxViewDepth;
  }

private:
  friend class TTreeNode;
  friend class TTreeNodes;
  friend struct TTreeModelAccess;

  bool Attached() const { return FUpdateCount == 0; }
  TTreeNode* AddNode(TTreeNode* Parent, const std::string& Text, void* Data,
                     TTreeNode* Before = nullptr);
  void Link(TTreeNode* Parent, TTreeNode* Node, TTreeNode* Before = nullptr);
  void Unlink(TTreeNode* Node);
  void MoveNode(TTreeNode* Node, TTreeNode* NewParent, TTreeNode* Before);
  void ReorderChildrenOf(TTreeNode* Parent, const std::vector<TTreeNode*>& Order);
  void RowGone(TTreeNode* OldParent, GtkTreePath* Path);
  void ShowChildren(TTreeNode* Node);
  static void SetDepth(TTreeNode* Top, int Depth);
  // The item itself when it is a row, else its ancestor on the deepest level shown.
  static TTreeNode* RowOf(TTreeNode* Node);
  // Whether the children of Node are rows of the GtkTreeView.
  static bool ChildrenAreRows(const TTreeNode* Node) { return Node->FDepth + 1 < MaxViewDepth; }
  void ExpandAncestors(TTreeNode* Node);
  void KeepSelectionShown();
  void DeleteNode(TTreeNode* Node);
  void DeleteChildrenOf(TTreeNode* Parent);
  static void FreeSubtree(TTreeNode* Node);
  // Before a change of Node's row: the view would end an edit of it.
  void ItemChanging(const TTreeNode* Node);
  void NodeChanged(TTreeNode* Node);
  void SetNodeExpanded(TTreeNode* Node, bool Value);
  void ShowExpanded(TTreeNode* Node, GtkTreePath* Path);
  bool IsShownInView(const TTreeNode* Node) const;
  void BeginUpdate();
  void EndUpdate();
  void SyncSelection();
  void ScrollTo(TTreeNode* Node);
  void FireChange();
  void CancelPendingEdit();
  bool OnTextCell(GtkTreePath* Path, int BinX) const;
  void RememberScroll();
  void RestoreScroll();

  static void SelectionChanged(GtkTreeSelection*, gpointer Data);
  static void RowExpanded(GtkTreeView*, GtkTreeIter* Iter, GtkTreePath* Path, gpointer Data);
  static void RowCollapsed(GtkTreeView*, GtkTreeIter* Iter, GtkTreePath* Path, gpointer Data);
  static gboolean ButtonPressed(GtkWidget*, GdkEventButton* Event, gpointer Data);
  static gboolean ButtonReleased(GtkWidget*, GdkEventButton* Event, gpointer Data);
  static void DragBegan(GtkWidget*, GdkDragContext* Context, gpointer Data);
  static gboolean KeyPressed(GtkWidget*, GdkEventKey* Event, gpointer Data);
  static gboolean EditTimeout(gpointer Data);
  void OpenPendingEdit();
  static void EditingStarted(GtkCellRenderer*, GtkCellEditable* Editable, gchar* Path,
                             gpointer Data);
  static void Edited(GtkCellRendererText*, gchar* Path, gchar* NewText, gpointer Data);
  static void EditingCanceled(GtkCellRenderer*, gpointer Data);
  static gboolean EditorLosingFocus(GtkWidget*, GdkEventFocus*, gpointer Data);
  static gboolean EditorLostFocus(GtkWidget*, GdkEventFocus*, gpointer Data);
  // The edit has ended, taking Typed (the editor's text) or, for null,
  // dropping what was typed.
  void EditEnded(const char* Typed);
  static gboolean QueryTooltip(GtkWidget*, gint X, gint Y, gboolean Keyboard, GtkTooltip* Tooltip,
                               gpointer Data);
  static gboolean DragMotion(GtkWidget*, GdkDragContext* Context, gint X, gint Y, guint Time,
                             gpointer Data);
  static void DragLeave(GtkWidget*, GdkDragContext* Context, guint Time, gpointer Data);
  static gboolean DragDrop(GtkWidget*, GdkDragContext* Context, gint X, gint Y, guint Time,
                           gpointer Data);
  static void RenderText(GtkTreeViewColumn*, GtkCellRenderer* Cell, GtkTreeModel*,
                         GtkTreeIter* Iter, gpointer Data);
  static void RenderImage(GtkTreeViewColumn*, GtkCellRenderer* Cell, GtkTreeModel*,
                          GtkTreeIter* Iter, gpointer Data);

  TTreeNodes FItems{this};
  TTreeNode FRoot{this, ""}; // hidden parent of the top-level items
  GtkTreeModel* FModel = nullptr;
  GtkTreeViewColumn* FColumn = nullptr;
  GtkCellRenderer* FTextCell = nullptr;
  TTreeNode* FSelected = nullptr;
  TTreeNode* FEditNode = nullptr;    // the item being edited
  TTreeNode* FPendingEdit = nullptr; // a click on the selected item edits it soon
  gdouble FClickX = 0, FClickY = 0;  // where that click's press was
  GtkCellEditable* FEditor = nullptr;
  bool FEditorLosingFocus = false; // while the editor's focus-out runs
  TImageList* FImages = nullptr;
  int FUpdateCount = 0;
  int FSyncing = 0; // the view's own signals from the program's changes are ignored
  int FDefaultItemHeight = 18;
  guint FEditSource = 0;
  TDeferredWork FEditWork; // the editor waiting to open (StartEditingSoon)
  bool FReadOnly = false;
  bool FToolTips = true;
  bool FDragInside = false;
  bool FDestroying = false;
  double FSelectedRowAlign = -1; // where the selected row stood while detached
};
