#pragma once
// A list view in report style: rows of a caption and sub-items under column
// headers, each row carrying a data pointer.

#include <memory>
#include <string>
#include <vector>

#include "toolkit/StdCtrls.h"

class TListView;

class TListItem {
public:
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // The texts of the columns after the first.
  TStrings& SubItems() { return FSubItems; }
  int Index() const;
  bool Selected() const;
  void SetSelected(bool Value);

  void* Data = nullptr; // not owned

private:
  friend class TListView;
  class TSubItems : public TStrings {
  public:
    explicit TSubItems(TListItem& AItem) : Item(AItem) {}
    int Count() const override { return static_cast<int>(List.size()); }
    std::string Get(int Index) const override;
    void Put(int Index, const std::string& S) override;
    void Insert(int Index, const std::string& S) override;
    void Delete(int Index) override;
    void Clear() override;
    std::vector<std::string> List;

  private:
    TListItem& Item;
  };

  TListItem(TListView& AOwner, GtkTreeIter AIter) : Owner(AOwner), Iter(AIter), FSubItems(*this) {}
  void Changed();
  // The text of column Column (0 the caption).
  std::string ColumnText(int Column) const;

  TListView& Owner;
  GtkTreeIter Iter;
  std::string FCaption;
  TSubItems FSubItems;
};

class TListView : public TWinControl {
public:
  explicit TListView(TComponent* AOwner);
  ~TListView() override;

  // Adds a column at the right.
  void AddColumn(const std::string& Caption, int Width);
  int ColumnCount() const { return FColumnCount; }

  int Count() const { return static_cast<int>(FItems.size()); }
  TListItem* Item(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  TListItem* Add();
  void Clear();
  // Bulk changes: the view is detached from its rows until the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  // The selected row, or null.
  TListItem* Selected() const;
  int ItemIndex() const;
  void SetItemIndex(int Value);

  // OnDblClick (inherited) runs on a double click anywhere in the list.

protected:
  void ApplyFont() override;

private:
  friend class TListItem;
  GtkTreeView* View() const { return GTK_TREE_VIEW(InnerWidget()); }
  static void RenderCell(GtkTreeViewColumn*, GtkCellRenderer* Renderer, GtkTreeModel* Model,
                         GtkTreeIter* Iter, gpointer Data);
  static gboolean Pressed(GtkWidget*, GdkEventButton* Event, gpointer Data);

  GtkListStore* FStore;
  std::vector<std::unique_ptr<TListItem>> FItems;
  int FColumnCount = 0;
  int FUpdateCount = 0;
};
