/*
 * Keeps numbered pictures of one fixed size, each held by a reference that the list owns. Add
 * keeps a picture that already has the list's size and stores a scaled copy of any other. AddStock
 * renders a GTK stock icon through RenderStockIcon and adds it. Clear, which the destructor also
 * runs, releases every reference.
 */
#include "toolkit/ImgList.h"

#include <gtk/gtk.h>

#include <algorithm>

TImageList::TImageList(TComponent* AOwner, int AWidth, int AHeight)
    : TComponent(AOwner), FWidth(AWidth), FHeight(AHeight) {}

TImageList::~TImageList() {
  Clear();
}

GdkPixbuf* TImageList::Pixbuf(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FImages[static_cast<size_t>(Index)];
}

int TImageList::Add(GdkPixbuf* Picture) {
  GdkPixbuf* Own;
  // A picture of exactly Width by Height is shared by taking a reference. Any other size gets a
  // new bilinear copy, so a 32 by 32 picture in a 16 by 16 list is stored as a new 16 by 16
  // picture.
  if (gdk_pixbuf_get_width(Picture) == FWidth && gdk_pixbuf_get_height(Picture) == FHeight)
    Own = GDK_PIXBUF(g_object_ref(Picture));
  else
    Own = gdk_pixbuf_scale_simple(Picture, FWidth, FHeight, GDK_INTERP_BILINEAR);
  FImages.push_back(Own);
  return Count() - 1;
}

int TImageList::AddStock(const char* StockId) {
  GdkPixbuf* Picture = RenderStockIcon(StockId, std::max(FWidth, FHeight));
  const int Index = Add(Picture);
  // Add took its own reference or made its own copy, so the rendered reference is released here.
  g_object_unref(Picture);
  return Index;
}

void TImageList::Clear() {
  for (GdkPixbuf* Picture : FImages)
    g_object_unref(Picture);
  FImages.clear();
}

GdkPixbuf* RenderStockIcon(const char* StockId, int Size) {
  // Starts from the dialog size, which is kept when no size is big enough. The loop then keeps the
  // smallest area among the sizes at least Size wide and high, so Size 20 picks the smallest size
  // of at least 20 by 20.
  GtkIconSize Chosen = GTK_ICON_SIZE_DIALOG;
  int ChosenWidth = 0, ChosenHeight = 0;
  gtk_icon_size_lookup(Chosen, &ChosenWidth, &ChosenHeight);
  for (GtkIconSize Candidate :
       {GTK_ICON_SIZE_MENU, GTK_ICON_SIZE_SMALL_TOOLBAR, GTK_ICON_SIZE_BUTTON,
        GTK_ICON_SIZE_LARGE_TOOLBAR, GTK_ICON_SIZE_DND, GTK_ICON_SIZE_DIALOG}) {
    int Width = 0, Height = 0;
    if (gtk_icon_size_lookup(Candidate, &Width, &Height) && Width >= Size && Height >= Size &&
        Width * Height < ChosenWidth * ChosenHeight) {
      Chosen = Candidate;
      ChosenWidth = Width;
      ChosenHeight = Height;
    }
  }
  GtkIconSet* Set = gtk_icon_factory_lookup_default(StockId);
  // An unknown stock id falls back to the missing-image icon.
  if (!Set) Set = gtk_icon_factory_lookup_default(GTK_STOCK_MISSING_IMAGE);
  return gtk_icon_set_render_icon(Set, gtk_widget_get_default_style(), GTK_TEXT_DIR_LTR,
                                  GTK_STATE_NORMAL, Chosen, nullptr, nullptr);
}
