/*
 * Implements labels, single-line edits, multi-line memos, check boxes, radio buttons, list boxes
 * and combo boxes over GTK 2 widgets, plus the string lists behind a memo's buffer and a list
 * store. Controls that raise events from GTK signals keep a counter (FChangeBlock or
 * FProgramSelect), raised around changes the program makes, which keeps their signal handlers
 * silent; setters that change text then fire OnChange once themselves. A memo shows lines longer
 * than MaxShownLineLength shortened, keeps the full text aside while any line is, and makes no
 * selection edits then. Every setter stores its value in a field and touches GTK only while
 * InnerWidget is set.
 */
#include "toolkit/StdCtrls.h"

#include <algorithm>

#include "toolkit/Clipbrd.h"

namespace {

// Copies a string that GLib allocated and frees it, for the gtk_* calls that return new text; null
// gives an empty string.
std::string TakeString(gchar* Text) {
  std::string Result = Text ? Text : "";
  g_free(Text);
  return Result;
}

// Joins with single line feeds and no trailing one: {"a", "b"} gives "a\nb", and an empty list
// gives an empty string.
std::string JoinLines(const std::vector<std::string>& List) {
  std::string Result;
  for (size_t I = 0; I < List.size(); ++I) {
    if (I) Result += '\n';
    Result += List[I];
  }
  return Result;
}

// Text with every line longer than MaxChars characters shortened for display;
// Cut tells whether any line was.
std::string WithLongLinesShortened(const std::string& Text, size_t MaxChars, bool& Cut) {
  Cut = false;
  if (Text.size() <= MaxChars) return Text; // no line can be too long
  std::string Shown;
  Shown.reserve(Text.size());
  size_t Start = 0;
  for (;;) {
    // Feed is the next line feed, or the end of the text for the last line; the npos from find is
    // clamped to the size so that the last line goes through the same steps.
    const size_t Feed = std::min(Text.find('\n', Start), Text.size());
    const std::string_view Line(Text.data() + Start, Feed - Start);
    // A line is copied whole where DisplayCutPosition finds no position to cut it at.
    if (DisplayCutPosition(Line, MaxChars) == std::string_view::npos) {
      Shown += Line;
    } else {
      Shown += ShortenedForDisplay(Line, MaxChars);
      Cut = true;
    }
    // Line feeds are copied one for one, so the shown text has exactly as many lines as Text.
    if (Feed == Text.size()) return Shown;
    Shown += '\n';
    Start = Feed + 1;
  }
}

// Whether Text, put between Before characters and After characters of one
// line, makes a line longer than MaxChars characters.
bool MakesLineLongerThan(size_t Before, std::string_view Text, size_t After, size_t MaxChars) {
  if (Before + Text.size() + After <= MaxChars) return false; // no more characters than bytes
  // Only bytes that start a character are counted, so a multibyte character counts once. A line
  // feed in Text restarts the count, so Before applies only to Text's first line and After only to
  // its last. Example, MaxChars 4, Before 3, Text "a\nbc", After 1: 'a' makes 4, the feed resets
  // to 0, "bc" makes 2, and 2 + 1 is not over 4, so false.
  size_t Chars = Before;
  for (const char Byte : Text) {
    if (Byte == '\n')
      Chars = 0;
    else if (StartsCharacter(Byte) && ++Chars > MaxChars)
      return true;
  }
  // Only the last line of Text is joined by the After characters.
  return Chars + After > MaxChars;
}

// The character offset that byte At of Text has once Text is shown with its
// lines longer than MaxChars shortened (WithLongLinesShortened); where the
// byte falls in the part left out, the end of its line as shown.
int ShownOffset(std::string_view Text, size_t At, size_t MaxChars) {
  // A line shortened shows MaxChars characters and the ellipsis.
  const auto Shown = [MaxChars](size_t Chars) { return std::min(Chars, MaxChars + 1); };
  // Adds the shown length of each finished line before At plus 1 for its line feed, then the
  // capped column of At's own line. Example, MaxChars 3, Text "abcdef\nxy", At 8 (the 'y'): the
  // first line's 6 characters show as 4, plus 1 for the feed makes 5, then column 1 gives 6, the
  // 'y' in "abc…\nxy". For At 5 (the 'f') the column 5 is capped to 4, the end of the shortened
  // line.
  size_t Offset = 0, Column = 0;
  for (const char Byte : Text.substr(0, At)) {
    if (Byte == '\n') {
      Offset += Shown(Column) + 1;
      Column = 0;
    } else if (StartsCharacter(Byte)) {
      ++Column;
    }
  }
  return static_cast<int>(Offset + Shown(Column));
}

} // namespace

// ---- TStrings -------------------------------------------------------------------

void TStrings::Assign(const std::vector<std::string>& List) {
  // Assign, ToVector, Add and IndexOf here rest only on Clear, Count, Get and Insert; TMemoLines
  // replaces Assign and ToVector with versions that handle the whole text at once.
  Clear();
  for (const std::string& S : List)
    Add(S);
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> Result;
  const int N = Count();
  Result.reserve(static_cast<size_t>(N));
  for (int I = 0; I < N; ++I)
    Result.push_back(Get(I));
  return Result;
}

int TStrings::Add(const std::string& S) {
  // Appends by inserting at Count and returns the new item's index, e.g. 3 for a list of three.
  const int Index = Count();
  Insert(Index, S);
  return Index;
}

// Linear search through Get: the first match wins, and -1 means none.
int TStrings::IndexOf(const std::string& S) const {
  const int N = Count();
  for (int I = 0; I < N; ++I)
    if (Get(I) == S) return I;
  return -1;
}

// ---- TLabel -------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
  // A GtkLabel has no window of its own and gets no pointer events, so it sits in an event box
  // whose window is invisible: the box takes clicks and crossings while the parent's background
  // shows through.
  GtkWidget* Box = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(Box), FALSE);
  FLabel = gtk_label_new("");
  gtk_misc_set_alignment(GTK_MISC(FLabel), 0, 0);
  gtk_container_add(GTK_CONTAINER(Box), FLabel);
  gtk_widget_show(FLabel);
  gtk_widget_add_events(Box, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                 GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  SetWidget(Box, FLabel);
  Connect(Box, "button-press-event", G_CALLBACK(Pressed));
  Connect(Box, "button-release-event", G_CALLBACK(Released));
  Connect(Box, "enter-notify-event", G_CALLBACK(Crossed));
  Connect(Box, "leave-notify-event", G_CALLBACK(Crossed));
}

void TLabel::SetCaption(const std::string& Value) {
  FCaption = Value;
  if (InnerWidget()) gtk_label_set_text(GTK_LABEL(FLabel), ToGtkText(Value).c_str());
  AdjustSize();
}

void TLabel::SetWordWrap(bool Value) {
  FWordWrap = Value;
  if (InnerWidget()) gtk_label_set_line_wrap(GTK_LABEL(FLabel), Value);
  ApplyWrapWidth();
  AdjustSize();
}

void TLabel::ApplyWrapWidth() {
  if (!InnerWidget()) return;
  // Without a width of its own GTK wraps a label at a width it guesses from
  // the font, whatever room the label has: the text breaks at its full width
  // only when the label asks for exactly that.
  gtk_widget_set_size_request(FLabel, FWordWrap && Width() > 0 ? Width() : -1, -1);
}

void TLabel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AdjustSize();
}

void TLabel::ApplyFont() {
  TControl::ApplyFont();
  if (!InnerWidget()) return;
  // Underline and strike-out go in as Pango attributes, which the font description that
  // TControl::ApplyFont sets cannot carry; the list is replaced each time, so turning a style off
  // removes it.
  PangoAttrList* Attributes = pango_attr_list_new();
  if (Font().Style() & fsUnderline)
    pango_attr_list_insert(Attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (Font().Style() & fsStrikeOut)
    pango_attr_list_insert(Attributes, pango_attr_strikethrough_new(TRUE));
  gtk_label_set_attributes(GTK_LABEL(FLabel), Attributes);
  pango_attr_list_unref(Attributes);
  // Font and attributes change the size of the text, so an auto-sized label is measured again.
  AdjustSize();
}

void TLabel::Resized() {
  // The wrap width follows the new width first; a wrapped auto-sized label then measures its
  // height again for that width.
  ApplyWrapWidth();
  TControl::Resized();
  if (FWordWrap && FAutoSize) AdjustSize();
}

void TLabel::AdjustSize() {
  if (!FAutoSize || !InnerWidget()) return;
  // Measures the caption with a Pango layout set up like the label itself: its font, its
  // attributes and, when wrapping, the control's width. A wrapped label then keeps its width and
  // takes the measured height; an unwrapped one takes both measured sizes.
  PangoLayout* Layout = gtk_widget_create_pango_layout(FLabel, ToGtkText(FCaption).c_str());
  PangoFontDescription* Description = Font().Describe(gtk_widget_get_style(FLabel)->font_desc);
  pango_layout_set_font_description(Layout, Description);
  pango_font_description_free(Description);
  pango_layout_set_attributes(Layout, gtk_label_get_attributes(GTK_LABEL(FLabel)));
  if (FWordWrap) {
    // Pango widths are in Pango units, PANGO_SCALE per pixel: a 100-pixel control gives 102400.
    pango_layout_set_width(Layout, Width() * PANGO_SCALE);
    pango_layout_set_wrap(Layout, PANGO_WRAP_WORD);
  }
  int W = 0, H = 0;
  pango_layout_get_pixel_size(Layout, &W, &H);
  g_object_unref(Layout);
  SetBounds(Left(), Top(), FWordWrap ? Width() : W, H);
}

gboolean TLabel::Pressed(GtkWidget*, GdkEventButton* Event, gpointer Data) {
  auto* Self = static_cast<TLabel*>(Data);
  // Only a single press of the left button arms the click; the extra double-click and triple-click
  // events leave the state as it is.
  if (Event->type == GDK_BUTTON_PRESS && Event->button == 1) Self->FPressed = true;
  // Returning FALSE lets the event go on to other handlers.
  return FALSE;
}

gboolean TLabel::Released(GtkWidget* Widget, GdkEventButton* Event, gpointer Data) {
  auto* Self = static_cast<TLabel*>(Data);
  // A click needs both the press and the release of button 1 here. The release is checked against
  // the box's allocation, so pressing on the label and releasing off it gives no OnClick.
  if (Event->button != 1 || !Self->FPressed) return FALSE;
  Self->FPressed = false;
  GtkAllocation A;
  gtk_widget_get_allocation(Widget, &A);
  const bool Inside = Event->x >= 0 && Event->y >= 0 && Event->x < A.width && Event->y < A.height;
  if (Inside && Self->OnClick) SafeCall([Self] { Self->OnClick(Self); });
  return FALSE;
}

gboolean TLabel::Crossed(GtkWidget*, GdkEventCrossing* Event, gpointer Data) {
  auto* Self = static_cast<TLabel*>(Data);
  // The pointer moving to or from a window inside the box does not enter or leave the label.
  if (Event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
  TNotifyEvent& Handler = Event->type == GDK_ENTER_NOTIFY ? Self->OnMouseEnter : Self->OnMouseLeave;
  // Handler refers to a member of Self; the lambda runs before Crossed returns, so capturing it by
  // reference holds.
  if (Handler) SafeCall([&] { Handler(Self); });
  return FALSE;
}

// ---- TEdit --------------------------------------------------------------------

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
  GtkWidget* Entry = gtk_entry_new();
  SetWidget(Entry);
  Connect(Entry, "changed", G_CALLBACK(Changed));
  PasteInTurn(GTK_ENTRY(Entry));
  SetBounds(0, 0, 121, 23);
}

std::string TEdit::Text() const {
  return InnerWidget() ? gtk_entry_get_text(Entry()) : std::string();
}

void TEdit::SetText(const std::string& Value) {
  if (!InnerWidget()) return;
  // The counter keeps Changed silent while GTK reports this set; OnChange then fires exactly once,
  // even when the text stays the same.
  ++FChangeBlock;
  gtk_entry_set_text(Entry(), ToGtkText(Value).c_str());
  --FChangeBlock;
  if (OnChange) OnChange(this);
}

void TEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (InnerWidget()) gtk_editable_set_editable(GTK_EDITABLE(Entry()), !Value);
}

int TEdit::SelStart() const {
  if (!InnerWidget()) return 0;
  gint Start = 0, End = 0;
  // With no selection the caret's position counts as the start; the bounds may come in either
  // order, hence the min.
  if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(Entry()), &Start, &End))
    return gtk_editable_get_position(GTK_EDITABLE(Entry()));
  return std::min(Start, End);
}

void TEdit::SetSelStart(int Value) {
  if (InnerWidget()) gtk_editable_select_region(GTK_EDITABLE(Entry()), Value, Value);
}

int TEdit::SelLength() const {
  if (!InnerWidget()) return 0;
  gint Start = 0, End = 0;
  gtk_editable_get_selection_bounds(GTK_EDITABLE(Entry()), &Start, &End);
  // Gives 0 when nothing is selected, whatever order the bounds come in.
  return std::abs(End - Start);
}

void TEdit::SetSelLength(int Value) {
  if (!InnerWidget()) return;
  // Extends from the current start, so SelStart 2 followed by SelLength 3 selects characters 2 to
  // 5.
  const int Start = SelStart();
  gtk_editable_select_region(GTK_EDITABLE(Entry()), Start, Start + Value);
}

std::string TEdit::SelText() const {
  if (!InnerWidget()) return {};
  gint Start = 0, End = 0;
  if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(Entry()), &Start, &End)) return {};
  return TakeString(gtk_editable_get_chars(GTK_EDITABLE(Entry()), Start, End));
}

void TEdit::SelectAll() {
  // An end of -1 selects to the end of the text.
  if (InnerWidget()) gtk_editable_select_region(GTK_EDITABLE(Entry()), 0, -1);
}

void TEdit::Changed(GtkEditable*, gpointer Data) {
  auto* Self = static_cast<TEdit*>(Data);
  // Silent while SetText runs, which fires OnChange itself.
  if (Self->FChangeBlock == 0 && Self->OnChange) SafeCall([Self] { Self->OnChange(Self); });
}

// ---- TMemo --------------------------------------------------------------------

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner), FLines(*this) {
  GtkWidget* View = gtk_text_view_new();
  // Tab keys go into the text instead of moving the focus.
  gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(View), TRUE);
  GtkWidget* Scroller = NewScrolledWindow(View);
  FBuffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(View));
  // The memo holds its own reference to the buffer and drops it in the destructor; Buffer, Text
  // and the line functions use FBuffer without checking InnerWidget.
  g_object_ref(FBuffer);
  SetWidget(Scroller, View);
  Connect(FBuffer, "changed", G_CALLBACK(BufferChanged));
  // GTK's own cut (its keys and the Cut item of its pop-up) copies the
  // selection even where the view takes no edits.
  Connect(View, "cut-clipboard", G_CALLBACK(CutRequested));
  Connect(View, "paste-clipboard", G_CALLBACK(PasteRequested));
  ApplyScrolling();
  SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() {
  g_object_unref(FBuffer);
}

GtkTextBuffer* TMemo::Buffer() const {
  return FBuffer;
}

template <class F> void TMemo::ChangeText(F&& Change) {
  // Runs Change with the buffer's signals silenced, then fires OnChange once, so a change that GTK
  // reports as a deletion and an insertion gives a single OnChange. On an exception the counter is
  // lowered and the exception passed on, without OnChange.
  ++FChangeBlock;
  try {
    Change();
  } catch (...) {
    --FChangeBlock;
    throw;
  }
  --FChangeBlock;
  if (OnChange) OnChange(this);
}

void TMemo::BufferChanged(GtkTextBuffer*, gpointer Data) {
  auto* Self = static_cast<TMemo*>(Data);
  if (Self->FChangeBlock == 0 && Self->OnChange) SafeCall([Self] { Self->OnChange(Self); });
}

void TMemo::CutRequested(GtkTextView* View, gpointer Data) {
  // A read-only memo thus neither copies nor deletes; an editable one lets GTK's cut run.
  if (static_cast<TMemo*>(Data)->ReadOnly()) g_signal_stop_emission_by_name(View, "cut-clipboard");
}

void TMemo::PasteRequested(GtkTextView* View, gpointer Data) {
  // GTK's own paste lets the keys typed before the clipboard answers go first.
  g_signal_stop_emission_by_name(View, "paste-clipboard");
  // The memo's own paste runs instead, asking the clipboard through Clipboard()->RequestText.
  SafeCall([Data] { static_cast<TMemo*>(Data)->PasteFromClipboard(); });
}

std::string TMemo::Text() const {
  GtkTextIter Start, End;
  gtk_text_buffer_get_bounds(FBuffer, &Start, &End);
  return TakeString(gtk_text_buffer_get_text(FBuffer, &Start, &End, TRUE));
}

std::string TMemo::UncutText() const {
  // While lines are shown shortened, the buffer holds the shortened text, so the full text comes
  // from FUncutText.
  return FTextCut ? FUncutText : Text();
}

void TMemo::SetText(const std::string& Value) {
  FPaste.Cancel(); // a paste on its way belonged to the text replaced
  ChangeText([&] { PutText(Value); });
}

void TMemo::PutText(const std::string& Value) {
  // ToGtkText runs first, so shortening counts the characters GTK will show; FTextCut records
  // whether any line was shortened, and the full Value is kept only then.
  const std::string Shown = WithLongLinesShortened(ToGtkText(Value), MaxShownLineLength, FTextCut);
  FUncutText = FTextCut ? Value : std::string();
  ApplyEditable();
  gtk_text_buffer_set_text(FBuffer, Shown.data(), static_cast<gint>(Shown.size()));
  GtkTextIter Start;
  gtk_text_buffer_get_start_iter(FBuffer, &Start);
  // The caret goes to the start of the new text.
  gtk_text_buffer_place_cursor(FBuffer, &Start);
  LayOutHiddenLinesLast();
}

void TMemo::PutCutWithSelectionReplaced(const std::string& Valid) {
  // Called only while no line is shortened, so the buffer holds the full text. The whole text is
  // rebuilt with the selection replaced and put through PutText, which shortens the new long line.
  // Caret is the byte offset just past the inserted text, and ShownOffset turns it into the
  // character offset the caret takes in the shortened text.
  GtkTextIter First, Start, End, Last;
  gtk_text_buffer_get_bounds(FBuffer, &First, &Last);
  gtk_text_buffer_get_selection_bounds(FBuffer, &Start, &End);
  std::string Whole = TakeString(gtk_text_buffer_get_text(FBuffer, &First, &Start, TRUE)) + Valid;
  const size_t Caret = Whole.size();
  Whole += TakeString(gtk_text_buffer_get_text(FBuffer, &End, &Last, TRUE));
  PutText(Whole);
  GtkTextIter At;
  gtk_text_buffer_get_iter_at_offset(FBuffer, &At, ShownOffset(Whole, Caret, MaxShownLineLength));
  gtk_text_buffer_place_cursor(FBuffer, &At);
}

// Before is the number of characters ahead of the selection on its first line, After the number
// from the selection's end to the end of its last line.
bool TMemo::SelectionReplacedMakesLongLine(const std::string& Valid) const {
  GtkTextIter Start, End;
  gtk_text_buffer_get_selection_bounds(FBuffer, &Start, &End);
  GtkTextIter LineEnd = End;
  // An iterator already at a line end must not move: forward_to_line_end would carry it on to the
  // end of the next line.
  if (!gtk_text_iter_ends_line(&LineEnd)) gtk_text_iter_forward_to_line_end(&LineEnd);
  const auto Before = static_cast<size_t>(gtk_text_iter_get_line_offset(&Start));
  const auto After =
      static_cast<size_t>(gtk_text_iter_get_offset(&LineEnd) - gtk_text_iter_get_offset(&End));
  return MakesLineLongerThan(Before, Valid, After, MaxShownLineLength);
}

void TMemo::LayOutHiddenLinesLast() {
  // GTK lays out the lines out of sight in the background, before any idle
  // work of lower priority: the input held behind a paste (released at
  // G_PRIORITY_LOW) waited seconds for a text of some megabytes. After it,
  // as typed input goes first too.
  const guint Idle = InnerWidget() ? View()->incremental_validate_idle : 0;
  // incremental_validate_idle is the id of the view's layout idle source, 0 when none is queued.
  // Priority numbers grow as priority falls, so G_PRIORITY_LOW + 1 runs after work at
  // G_PRIORITY_LOW.
  if (GSource* Layout = Idle ? g_main_context_find_source_by_id(nullptr, Idle) : nullptr)
    g_source_set_priority(Layout, G_PRIORITY_LOW + 1);
}

int TMemo::TextLength() const {
  // Counted in characters, not bytes.
  return gtk_text_buffer_get_char_count(FBuffer);
}

int TMemo::SelStart() const {
  GtkTextIter Start, End;
  gtk_text_buffer_get_selection_bounds(FBuffer, &Start, &End);
  // Without a selection both bounds are the caret, so this is the caret's character offset.
  return gtk_text_iter_get_offset(&Start);
}

int TMemo::SelLength() const {
  GtkTextIter Start, End;
  gtk_text_buffer_get_selection_bounds(FBuffer, &Start, &End);
  return gtk_text_iter_get_offset(&End) - gtk_text_iter_get_offset(&Start);
}

void TMemo::SetSelStart(int Value) {
  GtkTextIter At;
  // Negative values are raised to 0.
  gtk_text_buffer_get_iter_at_offset(FBuffer, &At, std::max(Value, 0));
  gtk_text_buffer_place_cursor(FBuffer, &At);
  ScrollToCaret();
}

void TMemo::SetSelLength(int Value) {
  GtkTextIter Start, End;
  gtk_text_buffer_get_selection_bounds(FBuffer, &Start, &End);
  // The new range starts at the selection's start, whatever its old length: SelStart 4 followed by
  // SelLength 3 selects characters 4 to 7, and forward_chars stops at the end of the text.
  End = Start;
  gtk_text_iter_forward_chars(&End, std::max(Value, 0));
  // The caret stays at the start, as the class library keeps it.
  gtk_text_buffer_select_range(FBuffer, &Start, &End);
  ScrollToCaret();
}

std::string TMemo::SelText() const {
  GtkTextIter Start, End;
  if (!gtk_text_buffer_get_selection_bounds(FBuffer, &Start, &End)) return {};
  return TakeString(gtk_text_buffer_get_text(FBuffer, &Start, &End, TRUE));
}

// Replaces the selection by Value as one user action and leaves the caret after it. Nothing
// happens while any line is shown shortened, since the buffer then does not hold the full text.
// Where the result would make a line too long, the whole text is rebuilt instead, which shortens
// that line and from then on stops further selection edits.
void TMemo::SetSelText(const std::string& Value) {
  // Nothing put over no selection is no change.
  if (FTextCut || (Value.empty() && SelLength() == 0)) return;
  const std::string Valid = ToGtkText(Value);
  ChangeText([&] {
    if (SelectionReplacedMakesLongLine(Valid)) {
      PutCutWithSelectionReplaced(Valid);
      return;
    }
    gtk_text_buffer_begin_user_action(FBuffer);
    // With interactive FALSE the deletion happens even in a view that takes no edits; the caret
    // lands where the selection was, so insert_at_cursor puts Valid in its place.
    gtk_text_buffer_delete_selection(FBuffer, FALSE, TRUE);
    gtk_text_buffer_insert_at_cursor(FBuffer, Valid.data(), static_cast<gint>(Valid.size()));
    gtk_text_buffer_end_user_action(FBuffer);
    LayOutHiddenLinesLast();
  });
  ScrollToCaret();
}

void TMemo::SelectAll() {
  GtkTextIter Start, End;
  gtk_text_buffer_get_bounds(FBuffer, &Start, &End);
  gtk_text_buffer_select_range(FBuffer, &Start, &End);
}

void TMemo::ClearSelection() {
  // Unlike SetSelText this checks ReadOnly, and it deletes as the user would (interactive TRUE).
  if (ReadOnly() || SelLength() == 0) return;
  ChangeText([&] { gtk_text_buffer_delete_selection(FBuffer, TRUE, TRUE); });
}

void TMemo::ScrollToCaret() {
  if (InnerWidget())
    gtk_text_view_scroll_mark_onscreen(View(), gtk_text_buffer_get_insert(FBuffer));
}

void TMemo::CutToClipboard() {
  // Copies before deleting, since ClearSelection leaves nothing to copy.
  if (ReadOnly()) return;
  CopyToClipboard();
  ClearSelection();
}

void TMemo::CopyToClipboard() {
  // With nothing selected, the clipboard keeps what it had.
  if (SelLength() == 0) return;
  const std::string Selected = SelText();
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), Selected.data(),
                         static_cast<gint>(Selected.size()));
}

void TMemo::PasteFromClipboard(std::function<std::string(const std::string&)> Adapt) {
  if (ReadOnly()) return;
  // The text arrives later; FPaste holds the request so that SetText can cancel it. Adapt may
  // rewrite the text before it goes in, and ReadOnly is checked again on arrival, since it may
  // have changed meanwhile.
  FPaste = Clipboard()->RequestText([this, Adapt = std::move(Adapt)](const std::string& Text) {
    const TBusyCursor Busy; // a text of megabytes takes a moment
    const std::string Pasted = Adapt ? Adapt(Text) : Text;
    // Going through SetSelText, a paste is dropped while lines are shown shortened, and an empty
    // result changes nothing.
    if (!Pasted.empty() && !ReadOnly()) SetSelText(Pasted);
  });
}

void TMemo::SetReadOnly(bool Value) {
  FReadOnly = Value;
  ApplyEditable();
}

void TMemo::ApplyEditable() {
  if (InnerWidget()) gtk_text_view_set_editable(View(), !ReadOnly());
}

void TMemo::SetWordWrap(bool Value) {
  FWordWrap = Value;
  ApplyScrolling();
}

void TMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  ApplyScrolling();
}

void TMemo::ApplyScrolling() {
  if (!InnerWidget()) return;
  // GTK_WRAP_WORD_CHAR breaks between words, and inside a word too long for a line.
  gtk_text_view_set_wrap_mode(View(), FWordWrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
  // Maps the style to one bar's policy: a plain style shows its named bars always, an "Auto" style
  // shows them when needed, and a bar the style does not name gets none.
  auto Policy = [&](bool Horizontal) {
    switch (FScrollBars) {
    case ssBoth:
      return GTK_POLICY_ALWAYS;
    case ssAutoBoth:
      return GTK_POLICY_AUTOMATIC;
    case ssHorizontal:
      return Horizontal ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER;
    case ssVertical:
      return Horizontal ? GTK_POLICY_NEVER : GTK_POLICY_ALWAYS;
    case ssAutoHorizontal:
      return Horizontal ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER;
    case ssAutoVertical:
      return Horizontal ? GTK_POLICY_NEVER : GTK_POLICY_AUTOMATIC;
    case ssNone:
      break;
    }
    return GTK_POLICY_NEVER;
  };
  // A wrapped text never needs a horizontal bar; without any bar the view
  // still scrolls to the caret.
  GtkPolicyType H = FWordWrap ? GTK_POLICY_NEVER : Policy(true);
  GtkPolicyType V = Policy(false);
  // An unwrapped text always keeps a horizontal bar when it is needed: ssVertical gives an
  // automatic horizontal bar and an always-shown vertical one, and ssNone an automatic horizontal
  // bar and no vertical one.
  if (!FWordWrap && H == GTK_POLICY_NEVER) H = GTK_POLICY_AUTOMATIC;
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Widget()), H, V);
}

// ---- TMemoLines -----------------------------------------------------------------

int TMemoLines::Count() const {
  // GTK counts an empty buffer as one line; here it has none, so "" gives 0 lines while "\n" gives
  // 2.
  if (gtk_text_buffer_get_char_count(Memo.FBuffer) == 0) return 0;
  return gtk_text_buffer_get_line_count(Memo.FBuffer);
}

std::string TMemoLines::Get(int Index) const {
  if (Index < 0 || Index >= Count()) return {};
  GtkTextIter Start, End;
  // The line's text without its line feed, taking the same care at the line end as
  // SelectionReplacedMakesLongLine.
  gtk_text_buffer_get_iter_at_line(Memo.FBuffer, &Start, Index);
  End = Start;
  if (!gtk_text_iter_ends_line(&End)) gtk_text_iter_forward_to_line_end(&End);
  return TakeString(gtk_text_buffer_get_text(Memo.FBuffer, &Start, &End, TRUE));
}

void TMemoLines::Put(int Index, const std::string& S) {
  // Indexes out of range are ignored rather than thrown.
  if (Index < 0 || Index >= Count()) return;
  const std::string Valid = ToGtkText(S);
  Memo.ChangeText([&] {
    GtkTextIter Start, End;
    gtk_text_buffer_get_iter_at_line(Memo.FBuffer, &Start, Index);
    End = Start;
    if (!gtk_text_iter_ends_line(&End)) gtk_text_iter_forward_to_line_end(&End);
    gtk_text_buffer_delete(Memo.FBuffer, &Start, &End);
    gtk_text_buffer_insert(Memo.FBuffer, &Start, Valid.data(), static_cast<gint>(Valid.size()));
  });
}

void TMemoLines::Insert(int Index, const std::string& S) {
  const int N = Count();
  // The index is clamped, so -5 inserts first and anything past Count appends.
  Index = std::clamp(Index, 0, N);
  std::string Valid = ToGtkText(S);
  Memo.ChangeText([&] {
    GtkTextIter At;
    // An empty memo just takes the text; appending puts a line feed before it, and inserting
    // before line Index puts one after it. Example with lines a and b: Insert(2, "c") adds "\nc"
    // at the end, and Insert(0, "c") adds "c\n" before a.
    if (N == 0) {
      gtk_text_buffer_get_end_iter(Memo.FBuffer, &At);
    } else if (Index == N) {
      gtk_text_buffer_get_end_iter(Memo.FBuffer, &At);
      Valid = std::string(1, '\n') + Valid;
    } else {
      gtk_text_buffer_get_iter_at_line(Memo.FBuffer, &At, Index);
      Valid += '\n';
    }
    gtk_text_buffer_insert(Memo.FBuffer, &At, Valid.data(), static_cast<gint>(Valid.size()));
  });
}

void TMemoLines::Delete(int Index) {
  const int N = Count();
  if (Index < 0 || Index >= N) return;
  Memo.ChangeText([&] {
    GtkTextIter Start, End;
    gtk_text_buffer_get_iter_at_line(Memo.FBuffer, &Start, Index);
    End = Start;
    if (Index + 1 < N) {
      gtk_text_iter_forward_line(&End); // the line and its line feed
    } else {
      gtk_text_buffer_get_end_iter(Memo.FBuffer, &End);
      if (Index > 0) gtk_text_iter_backward_char(&Start); // the line feed before it
    }
    gtk_text_buffer_delete(Memo.FBuffer, &Start, &End);
  });
}

void TMemoLines::Clear() {
  // Goes through SetText, which also cancels a paste on its way and sets the shortened state for
  // the empty text.
  Memo.SetText("");
}

void TMemoLines::Assign(const std::vector<std::string>& List) {
  // The list goes in as one text, so OnChange fires once and long lines are shown shortened.
  Memo.SetText(JoinLines(List));
}

std::vector<std::string> TMemoLines::ToVector() const {
  std::vector<std::string> Result;
  // Splits the buffer's text at line feeds, shortened lines as shown: an empty text gives no
  // lines, and a trailing line feed gives a last empty line, as Count does.
  const std::string Text = Memo.Text();
  if (Text.empty()) return Result;
  size_t Start = 0;
  for (;;) {
    const size_t Feed = Text.find('\n', Start);
    if (Feed == std::string::npos) {
      Result.push_back(Text.substr(Start));
      return Result;
    }
    Result.push_back(Text.substr(Start, Feed - Start));
    Start = Feed + 1;
  }
}

// ---- TCheckBox and TRadioButton -------------------------------------------------

void TButtonControl::SetCaption(const std::string& Value) {
  FCaption = Value;
  if (InnerWidget()) gtk_button_set_label(GTK_BUTTON(InnerWidget()), ToGtkText(Value).c_str());
}

bool TButtonControl::Checked() const {
  // Reads the widget, so without one the answer is false, whatever was set before.
  return InnerWidget() && gtk_toggle_button_get_active(Toggle());
}

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  GtkWidget* Button = gtk_check_button_new_with_label("");
  SetWidget(Button);
  Connect(Button, "toggled", G_CALLBACK(Toggled));
  SetBounds(0, 0, 97, 19);
}

void TCheckBox::SetChecked(bool Value) {
  if (InnerWidget()) gtk_toggle_button_set_active(Toggle(), Value);
}

void TCheckBox::Toggled(GtkToggleButton*, gpointer Data) {
  auto* Self = static_cast<TCheckBox*>(Data);
  // Fires on every toggle, by the user or by SetChecked alike.
  if (Self->OnClick) SafeCall([Self] { Self->OnClick(Self); });
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  GtkWidget* Button = gtk_radio_button_new_with_label(nullptr, "");
  // FOff is a member of the button's group that is never shown. GTK keeps one button of a group
  // active, so unchecking the visible button means activating FOff; FOff starts active, so the
  // visible button starts unchecked.
  FOff = gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(Button));
  // ref_sink takes the floating reference of the widget, which has no parent; the destructor
  // destroys it and drops the reference.
  g_object_ref_sink(FOff);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(FOff), TRUE);
  SetWidget(Button);
  Connect(Button, "toggled", G_CALLBACK(Toggled));
  SetBounds(0, 0, 97, 19);
}

TRadioButton::~TRadioButton() {
  gtk_widget_destroy(FOff);
  g_object_unref(FOff);
}

void TRadioButton::SetChecked(bool Value) {
  if (!InnerWidget()) return;
  // Activating FOff makes GTK deactivate the visible button.
  gtk_toggle_button_set_active(Value ? Toggle() : GTK_TOGGLE_BUTTON(FOff), TRUE);
}

void TRadioButton::Toggled(GtkToggleButton* Button, gpointer Data) {
  auto* Self = static_cast<TRadioButton*>(Data);
  // Only the button becoming checked counts; the toggle off that comes with unchecking is skipped.
  if (!gtk_toggle_button_get_active(Button)) return;
  SafeCall([Self] {
    // Radio buttons of one parent act as one group, although each has its own GTK group: checking
    // one unchecks every other TRadioButton among the parent's controls, and OnClick runs only
    // after that.
    if (Self->Parent())
      for (TControl* Sibling : Self->Parent()->Controls())
        if (auto* Radio = dynamic_cast<TRadioButton*>(Sibling); Radio && Radio != Self)
          Radio->SetChecked(false);
    if (Self->OnClick) Self->OnClick(Self);
  });
}

// ---- TListStoreItems --------------------------------------------------------------

int TListStoreItems::Count() const {
  // Counts the top-level rows of a store whose one string column is column 0.
  return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(Store), nullptr);
}

std::string TListStoreItems::Get(int Index) const {
  GtkTreeIter Iter;
  // An index outside the rows gives an empty string; Put and Delete likewise do nothing for one.
  if (!gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(Store), &Iter, nullptr, Index)) return {};
  gchar* Text = nullptr;
  gtk_tree_model_get(GTK_TREE_MODEL(Store), &Iter, 0, &Text, -1);
  return TakeString(Text);
}

void TListStoreItems::Put(int Index, const std::string& S) {
  GtkTreeIter Iter;
  if (gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(Store), &Iter, nullptr, Index))
    gtk_list_store_set(Store, &Iter, 0, ToGtkText(S).c_str(), -1);
}

void TListStoreItems::Insert(int Index, const std::string& S) {
  GtkTreeIter Iter;
  // The index is clamped to 0..Count, so an index out of range inserts first or last.
  gtk_list_store_insert_with_values(Store, &Iter, std::clamp(Index, 0, Count()), 0,
                                    ToGtkText(S).c_str(), -1);
}

void TListStoreItems::Delete(int Index) {
  GtkTreeIter Iter;
  if (gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(Store), &Iter, nullptr, Index))
    gtk_list_store_remove(Store, &Iter);
}

void TListStoreItems::Clear() {
  gtk_list_store_clear(Store);
}

// ---- TListBox -------------------------------------------------------------------

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner) {
  // The list box holds a reference to the store and drops it in the destructor; the view and the
  // items wrapper work on the same store.
  FStore = gtk_list_store_new(1, G_TYPE_STRING);
  FItems = std::make_unique<TListStoreItems>(FStore);
  GtkWidget* View = gtk_tree_view_new_with_model(GTK_TREE_MODEL(FStore));
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(View), FALSE);
  FRenderer = gtk_cell_renderer_text_new();
  // A ypad of 0 removes the renderer's padding above and below the text, leaving the row height to
  // the font or to SetItemHeight.
  g_object_set(FRenderer, "ypad", 0, nullptr);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(View), -1, "", FRenderer, "text", 0,
                                              nullptr);
  SetWidget(NewScrolledWindow(View), View);
  Connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(View)), "changed",
          G_CALLBACK(SelectionChanged));
  SetBounds(0, 0, 100, 97);
}

TListBox::~TListBox() {
  g_object_unref(FStore);
}

int TListBox::ItemIndex() const {
  return InnerWidget() ? SelectedRow(GTK_TREE_VIEW(InnerWidget())) : -1;
}

void TListBox::SetItemIndex(int Value) {
  if (!InnerWidget()) return;
  // Keeps SelectionChanged from running OnClick for a selection the program makes.
  ++FProgramSelect;
  SelectRow(GTK_TREE_VIEW(InnerWidget()), Value);
  --FProgramSelect;
}

void TListBox::SetItemHeight(int Value) {
  FItemHeight = Value;
  // GTK adds the theme's row separation and focus line to the cell's height.
  gint Separator = 0, FocusLine = 0;
  if (InnerWidget())
    gtk_widget_style_get(InnerWidget(), "vertical-separator", &Separator, "focus-line-width",
                         &FocusLine, nullptr);
  const int Cell = Value - Separator - 2 * FocusLine;
  gtk_cell_renderer_set_fixed_size(FRenderer, -1, Value > 0 ? std::max(Cell, 1) : -1);
}

void TListBox::ApplyFont() {
  TWinControl::ApplyFont();
  // Column widths are measured again for the new font.
  if (InnerWidget()) gtk_tree_view_columns_autosize(GTK_TREE_VIEW(InnerWidget()));
}

void TListBox::SelectionChanged(GtkTreeSelection*, gpointer Data) {
  auto* Self = static_cast<TListBox*>(Data);
  // Reports only the user's selection changes, as OnClick.
  if (Self->FProgramSelect == 0 && Self->OnClick) SafeCall([Self] { Self->OnClick(Self); });
}

// ---- TComboBox ------------------------------------------------------------------

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {
  FStore = gtk_list_store_new(1, G_TYPE_STRING);
  FItems = std::make_unique<TListStoreItems>(FStore);
  GtkWidget* Combo = gtk_combo_box_new_with_model(GTK_TREE_MODEL(FStore));
  GtkCellRenderer* Renderer = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(Combo), Renderer, TRUE);
  // Each row's text is drawn through ShowItem, so ShownItem can change how an item looks without
  // changing the stored item.
  gtk_cell_layout_set_cell_data_func(GTK_CELL_LAYOUT(Combo), Renderer, ShowItem, this, nullptr);
  SetWidget(Combo);
  Connect(Combo, "changed", G_CALLBACK(Changed));
  SetBounds(0, 0, 145, 27);
}

TComboBox::~TComboBox() {
  g_object_unref(FStore);
}

int TComboBox::ItemIndex() const {
  return InnerWidget() ? gtk_combo_box_get_active(GTK_COMBO_BOX(InnerWidget())) : -1;
}

void TComboBox::SetItemIndex(int Value) {
  if (!InnerWidget()) return;
  ++FProgramSelect;
  // An index outside the items clears the choice (-1).
  gtk_combo_box_set_active(GTK_COMBO_BOX(InnerWidget()),
                           Value >= 0 && Value < FItems->Count() ? Value : -1);
  --FProgramSelect;
}

std::string TComboBox::Text() const {
  const int Index = ItemIndex();
  // The chosen item's text, empty when none is chosen.
  return Index < 0 ? std::string() : FItems->Get(Index);
}

void TComboBox::ShowItem(GtkCellLayout*, GtkCellRenderer* Renderer, GtkTreeModel* Model,
                         GtkTreeIter* Iter, gpointer Data) {
  auto* Self = static_cast<TComboBox*>(Data);
  gchar* Item = nullptr;
  gtk_tree_model_get(Model, Iter, 0, &Item, -1);
  std::string Shown = Item ? Item : "";
  g_free(Item);
  // ShownItem gets the stored text and returns what is drawn; ToGtkText is applied to its result.
  if (Self->ShownItem) Shown = ToGtkText(Self->ShownItem(Shown));
  g_object_set(Renderer, "text", Shown.c_str(), nullptr);
}

void TComboBox::Changed(GtkComboBox*, gpointer Data) {
  auto* Self = static_cast<TComboBox*>(Data);
  if (Self->FProgramSelect == 0 && Self->OnChange) SafeCall([Self] { Self->OnChange(Self); });
}
