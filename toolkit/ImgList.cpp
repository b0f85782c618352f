#include "toolkit/ImgList.h"

#include <gtk/gtk.h>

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
  if (gdk_pixbuf_get_width(Picture) == FWidth && gdk_pixbuf_get_height(Picture) == FHeight)
    Own = GDK_PIXBUF(g_object_ref(Picture));
  else
    Own = gdk_pixbuf_scale_simple(Picture, FWidth, FHeight, GDK_INTERP_BILINEAR);
  FImages.push_back(Own);
  return Count() - 1;
}

int TImageList::AddStock(const char* StockId) {
  GtkIconSet* Set = gtk_icon_factory_lookup_default(StockId);
  if (!Set) Set = gtk_icon_factory_lookup_default(GTK_STOCK_MISSING_IMAGE);
  GdkPixbuf* Picture =
      gtk_icon_set_render_icon(Set, gtk_widget_get_default_style(), GTK_TEXT_DIR_LTR,
                               GTK_STATE_NORMAL, GTK_ICON_SIZE_MENU, nullptr, nullptr);
  const int Index = Add(Picture);
  g_object_unref(Picture);
  return Index;
}

void TImageList::Clear() {
  for (GdkPixbuf* Picture : FImages)
    g_object_unref(Picture);
  FImages.clear();
}

void AddActionPictures(TImageList& List) {
  static const char* const StockIds[35] = {GTK_STOCK_FILE,
                                           GTK_STOCK_GOTO_TOP,
                                           GTK_STOCK_COPY,
                                           GTK_STOCK_CUT,
                                           GTK_STOCK_CLEAR,
                                           GTK_STOCK_DELETE,
                                           GTK_STOCK_GOTO_BOTTOM,
                                           GTK_STOCK_SAVE,
                                           GTK_STOCK_GO_UP,
                                           GTK_STOCK_GO_DOWN,
                                           GTK_STOCK_GO_BACK,
                                           GTK_STOCK_GO_FORWARD,
                                           GTK_STOCK_NEW,
                                           GTK_STOCK_OPEN,
                                           GTK_STOCK_PREFERENCES,
                                           GTK_STOCK_PASTE,
                                           GTK_STOCK_UNDO,
                                           GTK_STOCK_REDO,
                                           GTK_STOCK_SPELL_CHECK,
                                           GTK_STOCK_JUSTIFY_LEFT,
                                           GTK_STOCK_INDEX,
                                           GTK_STOCK_DND_MULTIPLE,
                                           GTK_STOCK_SORT_DESCENDING,
                                           GTK_STOCK_SORT_ASCENDING,
                                           GTK_STOCK_EDIT,
                                           GTK_STOCK_GOTO_FIRST,
                                           GTK_STOCK_GOTO_LAST,
                                           GTK_STOCK_ADD,
                                           GTK_STOCK_REMOVE,
                                           GTK_STOCK_JUMP_TO,
                                           GTK_STOCK_FIND,
                                           GTK_STOCK_FIND_AND_REPLACE,
                                           GTK_STOCK_JUSTIFY_FILL,
                                           GTK_STOCK_ZOOM_OUT,
                                           GTK_STOCK_ZOOM_IN};
  for (const char* Id : StockIds)
    List.AddStock(Id);
}

void AddTreeItemPicture(TImageList& List) {
  List.AddStock(GTK_STOCK_FILE);
}
