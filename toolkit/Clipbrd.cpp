#include "toolkit/Clipbrd.h"

#include <gtk/gtk.h>

#include <memory>

namespace {

GtkClipboard* Board() {
  return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

// A request on its way: the text comes to Text, and the work that uses it
// is told it may run.
struct TTextRequest {
  std::shared_ptr<std::string> Text;
  unsigned Work;
};

void TextReceived(GtkClipboard*, const gchar* Text, gpointer Data) {
  std::unique_ptr<TTextRequest> Request(static_cast<TTextRequest*>(Data));
  if (Text) *Request->Text = Text;
  if (Application) Application->Answered(Request->Work);
}

} // namespace

TDeferredWork TClipboard::RequestText(std::function<void(const std::string&)> Use) const {
  auto Text = std::make_shared<std::string>();
  TDeferredWork Work = Application->AwaitBeforeInput([Text, Use = std::move(Use)] { Use(*Text); });
  // The answer may come at once (the clipboard is this program's own).
  gtk_clipboard_request_text(Board(), TextReceived, new TTextRequest{Text, Work.Id()});
  return Work;
}

void TClipboard::SetAsText(const std::string& Value) {
  gchar* Valid = g_utf8_make_valid(Value.data(), static_cast<gssize>(Value.size()));
  gtk_clipboard_set_text(Board(), Valid, -1);
  g_free(Valid);
}

TClipboard* Clipboard() {
  static TClipboard Instance;
  return &Instance;
}

namespace {

constexpr const char* PasteKey = "lv-paste";

// Puts Text over the entry's selection, or at its caret, as GTK's own paste
// does, and the caret after it.
void PasteIntoEntry(GtkEntry* Entry, const std::string& Text) {
  GtkEditable* Editable = GTK_EDITABLE(Entry);
  if (Text.empty() || !gtk_editable_get_editable(Editable)) return;
  gint Start = 0, End = 0;
  if (gtk_editable_get_selection_bounds(Editable, &Start, &End))
    gtk_editable_delete_text(Editable, Start, End);
  gint Position = gtk_editable_get_position(Editable);
  gtk_editable_insert_text(Editable, Text.data(), static_cast<gint>(Text.size()), &Position);
  gtk_editable_set_position(Editable, Position);
}

void PasteRequested(GtkEntry* Entry, gpointer) {
  g_signal_stop_emission_by_name(Entry, "paste-clipboard");
  if (!gtk_editable_get_editable(GTK_EDITABLE(Entry))) return;
  // Held by the entry: the request goes with it.
  auto* Work = new TDeferredWork(
      Clipboard()->RequestText([Entry](const std::string& Text) { PasteIntoEntry(Entry, Text); }));
  g_object_set_data_full(G_OBJECT(Entry), PasteKey, Work,
                         [](gpointer Data) { delete static_cast<TDeferredWork*>(Data); });
}

} // namespace

void PasteInTurn(GtkEntry* Entry) {
  g_signal_connect(Entry, "paste-clipboard", G_CALLBACK(PasteRequested), nullptr);
}
