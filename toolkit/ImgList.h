#pragma once
// Image lists: numbered pictures of one size for tool buttons, actions and
// tree items, taken from GTK's stock icons or added as pictures.

#include "toolkit/Classes.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

// GTK's stock icon StockId (e.g. "gtk-save") rendered at the smallest of
// GTK's icon sizes that holds Size by Size pixels (menu size, 16 by 16, for
// the default), or the largest; a new reference the caller releases.
GdkPixbuf* RenderStockIcon(const char* StockId, int Size = 16);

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
  // Adds GTK's stock icon StockId (e.g. "gtk-save") rendered at the list's
  // size (or the nearest larger size GTK has, scaled down).
  int AddStock(const char* StockId);
  void Clear();

private:
  int FWidth;
  int FHeight;
  std::vector<GdkPixbuf*> FImages;
};
