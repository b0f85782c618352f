#include "toolkit/Clipbrd.h"

#include <gtk/gtk.h>

namespace {

GtkClipboard* Board() {
  return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

} // namespace

std::string TClipboard::AsText() const {
  gchar* Text = gtk_clipboard_wait_for_text(Board());
  std::string Result = Text ? Text : "";
  g_free(Text);
  return Result;
}

void TClipboard::SetAsText(const std::string& Value) {
  gchar* Valid = g_utf8_make_valid(Value.data(), static_cast<gssize>(Value.size()));
  gtk_clipboard_set_text(Board(), Valid, -1);
  g_free(Valid);
}

bool TClipboard::HasText() const {
  return gtk_clipboard_wait_is_text_available(Board());
}

TClipboard* Clipboard() {
  static TClipboard Instance;
  return &Instance;
}
