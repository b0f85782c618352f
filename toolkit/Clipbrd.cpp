#include "toolkit/Clipbrd.h"

#include <gtk/gtk.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

GtkClipboard* Board() {
  return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

// A request on its way: the text comes to Text, and the work that uses it
// is told it may run. It lives until GTK's last answer to it.
struct TTextRequest {
  std::shared_ptr<std::string> Text;
  unsigned Work;
  bool Answered = false;
  guint Deadline = 0; // the source that ends the wait
};

// The requests whose answers GTK has still to bring.
std::vector<TTextRequest*> Requests;

void Answer(TTextRequest* Request) {
  if (Request->Answered) return;
  Request->Answered = true;
  if (Request->Deadline) g_source_remove(std::exchange(Request->Deadline, 0));
  if (Application) Application->Answered(Request->Work);
}

// Whether the work still waits for the text: neither told to run, nor
// given up by the user, nor dropped.
bool Wanted(const TTextRequest* Request) {
  return !Request->Answered && Application && Application->Awaits(Request->Work);
}

gboolean DeadlinePassed(gpointer Data) {
  auto* Request = static_cast<TTextRequest*>(Data);
  Request->Deadline = 0;
  Answer(Request);
  return G_SOURCE_REMOVE;
}

// GTK's last answer to a request; Text null: none came.
void End(TTextRequest* Request, const guchar* Text) {
  std::erase(Requests, Request);
  const std::unique_ptr<TTextRequest> Gone(Request);
  if (!Request->Answered && Text) *Request->Text = reinterpret_cast<const char*>(Text);
  Answer(Request);
}

void ContentsReceived(GtkClipboard*, GtkSelectionData* Data, gpointer Request) {
  guchar* Text = gtk_selection_data_get_text(Data);
  End(static_cast<TTextRequest*>(Request), Text);
  g_free(Text);
}

// The text target asked for: UTF-8 where the owner offers it, else another
// kind of text. One only: the owner is asked for the text once.
GdkAtom TextTarget(GdkAtom* Targets, gint Count) {
  const GdkAtom Utf8 = gdk_atom_intern_static_string("UTF8_STRING");
  GdkAtom Found = GDK_NONE;
  for (gint I = 0; I < Count; ++I) {
    if (Targets[I] == Utf8) return Utf8;
    if (Found == GDK_NONE && gtk_targets_include_text(&Targets[I], 1)) Found = Targets[I];
  }
  return Found;
}

void TargetsReceived(GtkClipboard*, GdkAtom* Targets, gint Count, gpointer Data) {
  auto* Request = static_cast<TTextRequest*>(Data);
  const GdkAtom Target = Wanted(Request) ? TextTarget(Targets, Count) : GDK_NONE;
  if (Target == GDK_NONE)
    End(Request, nullptr);
  else
    gtk_clipboard_request_contents(Board(), Target, ContentsReceived, Request);
}

// The owner asked has ended, or another program has taken the clipboard:
// what it may still send is not waited for, and the requests end without
// text. (A request made since went to the new owner: the notice came before
// the input that made it.)
void OwnerChanged(GtkClipboard*, GdkEvent*, gpointer) {
  const std::vector<TTextRequest*> Waiting = Requests;
  for (TTextRequest* Request : Waiting)
    Answer(Request);
}

} // namespace

TDeferredWork TClipboard::RequestText(std::function<void(const std::string&)> Use) const {
  static bool OwnerWatched = false;
  if (!std::exchange(OwnerWatched, true))
    g_signal_connect(Board(), "owner-change", G_CALLBACK(OwnerChanged), nullptr);
  auto Text = std::make_shared<std::string>();
  TDeferredWork Work = Application->AwaitBeforeInput([Text, Use = std::move(Use)] { Use(*Text); },
                                                     TGiveUp::OnEscape);
  auto* Request = new TTextRequest{Text, Work.Id()};
  Requests.push_back(Request);
  // One deadline for all the answers: GTK waits for each of them anew.
  Request->Deadline = g_timeout_add(FTimeout, DeadlinePassed, Request);
  // The answer may come at once (the clipboard is this program's own).
  gtk_clipboard_request_targets(Board(), TargetsReceived, Request);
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
