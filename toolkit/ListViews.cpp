/*
 * Shows TListItem rows in a GtkTreeView whose GtkListStore has a single pointer column. Each row
 * stores the address of its TListItem, which the view's vector owns. RenderCell asks that item for
 * the text of the column number bound when the column was added. A change to a caption or a
 * sub-item goes through Changed, which tells the model that the row changed so the view redraws
 * it. Selection is read and set through the tree view and reads as none while BeginUpdate has the
 * model detached.
 */
#include "toolkit/ListViews.h"

#include <algorithm>

// ---- TListItem ------------------------------------------------------------------

void TListItem::SetCaption(const std::string& Value) {
  FCaption = Value;
  Changed();
}

int TListItem::Index() const {
  // A linear search over the owner's items, so each call costs one pass over the list.
  const auto& Items = Owner.FItems;
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].get() == this) return static_cast<int>(I);
  return -1;
}

bool TListItem::Selected() const {
  return Owner.Selected() == this;
}

void TListItem::SetSelected(bool Value) {
  // Selecting sets the owner's index. Deselecting clears it only when this item is the selected
  // one, so deselecting any other row leaves the selection alone.
  if (Value)
    Owner.SetItemIndex(Index());
  else if (Selected())
    Owner.SetItemIndex(-1);
}

void TListItem::Changed() {
  GtkTreeModel* Model = GTK_TREE_MODEL(Owner.FStore);
  GtkTreePath* Path = gtk_tree_model_get_path(Model, &Iter);
  gtk_tree_model_row_changed(Model, Path, &Iter);
  gtk_tree_path_free(Path);
}

std::string TListItem::ColumnText(int Column) const {
  if (Column == 0) return FCaption;
  // Column 1 is the first sub-item. A column past the sub-items shows empty text, for example
  // column 3 of an item that has one sub-item.
  return Column - 1 < FSubItems.Count() ? FSubItems.Get(Column - 1) : std::string();
}

std::string TListItem::TSubItems::Get(int Index) const {
  return Index >= 0 && Index < Count() ? List[static_cast<size_t>(Index)] : std::string();
}

void TListItem::TSubItems::Put(int Index, const std::string& S) {
  if (Index < 0 || Index >= Count()) return;
  List[static_cast<size_t>(Index)] = S;
  Item.Changed();
}

void TListItem::TSubItems::Insert(int Index, const std::string& S) {
  // An index outside the list is clamped, so inserting at -1 puts the string first and inserting
  // at Count or beyond appends it.
  List.insert(List.begin() + std::clamp(Index, 0, Count()), S);
  Item.Changed();
}

void TListItem::TSubItems::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  List.erase(List.begin() + Index);
  Item.Changed();
}

void TListItem::TSubItems::Clear() {
  List.clear();
  Item.Changed();
}

// ---- TListView ------------------------------------------------------------------

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner) {
  // The store holds only the TListItem pointer; every text is asked of the item when its cell is
  // drawn.
  FStore = gtk_list_store_new(1, G_TYPE_POINTER);
  GtkWidget* View = gtk_tree_view_new_with_model(GTK_TREE_MODEL(FStore));
  // Every column has a fixed width and every row one line: the view measures
  // one row, not each of thousands of results.
  gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(View), TRUE);
  SetWidget(NewScrolledWindow(View), View);
  Connect(View, "button-press-event", G_CALLBACK(Pressed));
  SetBounds(0, 0, 250, 150);
}

TListView::~TListView() {
  FItems.clear();
  g_object_unref(FStore);
}

void TListView::AddColumn(const std::string& Caption, int Width) {
  GtkCellRenderer* Renderer = gtk_cell_renderer_text_new();
  g_object_set(Renderer, "single-paragraph-mode", TRUE, nullptr);
  GtkTreeViewColumn* Column = gtk_tree_view_column_new();
  gtk_tree_view_column_set_title(Column, ToGtkText(Caption).c_str());
  gtk_tree_view_column_pack_start(Column, Renderer, TRUE);
  // The number bound to the column is the count before it, so the first column added shows the
  // caption and the second shows sub-item 0.
  gtk_tree_view_column_set_cell_data_func(Column, Renderer, RenderCell,
                                          GINT_TO_POINTER(FColumnCount), nullptr);
  gtk_tree_view_column_set_sizing(Column, GTK_TREE_VIEW_COLUMN_FIXED);
  // A width below one is raised to one pixel.
  gtk_tree_view_column_set_fixed_width(Column, std::max(Width, 1));
  gtk_tree_view_column_set_resizable(Column, TRUE);
  if (InnerWidget()) gtk_tree_view_append_column(View(), Column);
  ++FColumnCount;
}

void TListView::RenderCell(GtkTreeViewColumn*, GtkCellRenderer* Renderer, GtkTreeModel* Model,
                           GtkTreeIter* Iter, gpointer Data) {
  gpointer Item = nullptr;
  gtk_tree_model_get(Model, Iter, 0, &Item, -1);
  const std::string Text =
      Item ? ToGtkText(static_cast<TListItem*>(Item)->ColumnText(GPOINTER_TO_INT(Data))) : "";
  g_object_set(Renderer, "text", Text.c_str(), nullptr);
}

TListItem* TListView::Add() {
  GtkTreeIter Iter;
  gtk_list_store_append(FStore, &Iter);
  // The row is appended first because the item keeps the row's iter, and the store then gets the
  // item's address.
  FItems.push_back(std::unique_ptr<TListItem>(new TListItem(*this, Iter)));
  TListItem* Item = FItems.back().get();
  gtk_list_store_set(FStore, &Iter, 0, Item, -1);
  return Item;
}

void TListView::Clear() {
  // The store is emptied before the items are freed, so no row is left holding the address of a
  // freed item.
  gtk_list_store_clear(FStore);
  FItems.clear();
}

void TListView::BeginUpdate() {
  // Only the first BeginUpdate detaches the model and only the last EndUpdate attaches it again.
  // An EndUpdate without a matching BeginUpdate is ignored.
  if (FUpdateCount++ == 0 && InnerWidget()) gtk_tree_view_set_model(View(), nullptr);
}

void TListView::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && InnerWidget()) gtk_tree_view_set_model(View(), GTK_TREE_MODEL(FStore));
}

int TListView::ItemIndex() const {
  // While updates are pending the view has no model, so no row reads as selected and SetItemIndex
  // does nothing.
  return InnerWidget() && !FUpdateCount ? SelectedRow(View()) : -1;
}

TListItem* TListView::Selected() const {
  const int Index = ItemIndex();
  return Index < 0 ? nullptr : Item(Index);
}

void TListView::SetItemIndex(int Value) {
  if (InnerWidget() && !FUpdateCount) SelectRow(View(), Value);
}

void TListView::ApplyFont() {
  TWinControl::ApplyFont();
  if (InnerWidget()) gtk_tree_view_columns_autosize(View());
}

gboolean TListView::Pressed(GtkWidget*, GdkEventButton* Event, gpointer Data) {
  auto* Self = static_cast<TListView*>(Data);
  // Only a double click of button 1 runs OnDblClick. Returning FALSE lets the tree view handle the
  // press as well.
  if (Event->type == GDK_2BUTTON_PRESS && Event->button == 1 && Self->OnDblClick)
    SafeCall([Self] { Self->OnDblClick(Self); });
  return FALSE;
}
