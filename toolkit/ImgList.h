#pragma once
// Image lists: numbered pictures of one size for tool buttons, actions and
// tree items, taken from GTK's stock icons.

#include "toolkit/Classes.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

class TImageList : public TComponent {
public:
  explicit TImageList(TComponent* AOwner, int AWidth = 16, int AHeight = 16);
  ~TImageList() override;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Count() const { return static_cast<int>(FImages.size()); }
  // The picture at Index (owned by the list), or nullptr outside the list.
  GdkPixbuf* Pixbuf(int Index) const;

  // Adds a picture (scaled to the list's size; the caller keeps its own
  // reference) and returns its index.
  int Add(GdkPixbuf* Picture);
  // Adds GTK's stock icon StockId (e.g. "gtk-save") rendered at menu size.
  int AddStock(const char* StockId);
  void Clear();

private:
  int FWidth;
  int FHeight;
  std::vector<GdkPixbuf*> FImages;
};

// The program's 35 action pictures, indexes 0 to 34: 0 file, 1 collapse all,
// 2 copy, 3 cut, 4 clear, 5 delete, 6 expand all, 7 save, 8 up, 9 down,
// 10 left, 11 right, 12 new, 13 open, 14 preferences, 15 paste, 16 undo,
// 17 redo, 18 spelling, 19 article only, 20 tree only, 21 tree and article,
// 22 sort descending, 23 sort ascending, 24 edit, 25 insert before,
// 26 insert after, 27 insert child, 28 remove, 29 jump to link, 30 find,
// 31 find in tree, 32 wrap text, 33 zoom out, 34 zoom in.
void AddActionPictures(TImageList& List);
// The one picture shown before every tree item.
void AddTreeItemPicture(TImageList& List);
