#include "support/TestSupport.h"

#include "support/ServerInput.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/ImgList.h"
#include "toolkit/KeyEvents.h"
#include "toolkit/ListViews.h"
#include "toolkit/Menus.h"
#include "toolkit/Timer.h"
#include "toolkit/TreeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

std::deque<std::function<void(GtkWindow*)>> Answers;
std::vector<TModalRecord> Records;

std::string WithoutMnemonics(const std::string& Caption) {
  std::string Result;
  for (size_t I = 0; I < Caption.size(); ++I) {
    const char C = Caption[I];
    if ((C == '&' || C == '_') && I + 1 < Caption.size() && Caption[I + 1] == C) {
      Result += C;
      ++I;
    } else if (C != '&' && C != '_') {
      Result += C;
    }
  }
  return Result;
}

std::string ButtonCaption(GtkWidget* Button) {
  const char* Label = gtk_button_get_label(GTK_BUTTON(Button));
  if (Label && gtk_button_get_use_stock(GTK_BUTTON(Button))) {
    GtkStockItem Item;
    if (gtk_stock_lookup(Label, &Item)) return WithoutMnemonics(Item.label);
  }
  if (Label) return WithoutMnemonics(Label);
  // A button holding its own label (perhaps beside a picture).
  std::string Found;
  std::function<void(GtkWidget*)> Walk = [&](GtkWidget* W) {
    if (!Found.empty()) return;
    if (GTK_IS_LABEL(W)) {
      Found = WithoutMnemonics(gtk_label_get_label(GTK_LABEL(W)));
    } else if (GTK_IS_CONTAINER(W)) {
      GList* Children = gtk_container_get_children(GTK_CONTAINER(W));
      for (GList* L = Children; L; L = L->next)
        Walk(GTK_WIDGET(L->data));
      g_list_free(Children);
    }
  };
  Walk(Button);
  return Found;
}

// Visits Root and everything below it, in order, without entering buttons.
void ForEachWidget(GtkWidget* Root, const std::function<void(GtkWidget*)>& Visit) {
  Visit(Root);
  if (GTK_IS_BUTTON(Root) || !GTK_IS_CONTAINER(Root)) return;
  GList* Children = gtk_container_get_children(GTK_CONTAINER(Root));
  for (GList* L = Children; L; L = L->next)
    ForEachWidget(GTK_WIDGET(L->data), Visit);
  g_list_free(Children);
}

// Whether W and every parent up to Top are visible.
bool IsShownIn(GtkWidget* W, GtkWidget* Top) {
  for (; W && W != Top; W = gtk_widget_get_parent(W))
    if (!gtk_widget_get_visible(W)) return false;
  return W == Top;
}

void CloseAsByCloseBox(GtkWindow* Window) {
  GdkWindow* Gdk = gtk_widget_get_window(GTK_WIDGET(Window));
  if (!Gdk) return;
  GdkEvent* Event = gdk_event_new(GDK_DELETE);
  Event->any.window = GDK_WINDOW(g_object_ref(Gdk));
  Event->any.send_event = TRUE;
  gtk_main_do_event(Event);
  gdk_event_free(Event);
}

void ModalLoopStarted(GtkWindow* Window) {
  Records.push_back(DescribeWindow(Window));
  if (Answers.empty()) {
    ADD_FAILURE() << "Unexpected modal window \"" << Records.back().Title
                  << "\": " << Records.back().Text;
    CloseAsByCloseBox(Window);
    return;
  }
  auto Answer = std::move(Answers.front());
  Answers.pop_front();
  Answer(Window);
}

bool UserReachable(GtkWidget* Widget) {
  for (GtkWidget* W = Widget; W;) {
    if (GTK_IS_MENU(W)) {
      W = gtk_menu_get_attach_widget(GTK_MENU(W));
      continue;
    }
    if (!gtk_widget_get_visible(W) || !gtk_widget_get_sensitive(W)) return false;
    W = gtk_widget_get_parent(W);
  }
  return true;
}

// Delivers a left-button event in the middle of Widget to Widget itself (a
// widget without a window of its own, such as a label's event box, has no
// GDK window the event could be addressed to).
void SendButtonEvent(GtkWidget* Widget, GdkEventType Type) {
  GtkAllocation A;
  gtk_widget_get_allocation(Widget, &A);
  GdkEvent* Event = gdk_event_new(Type);
  Event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(Widget)));
  Event->button.send_event = TRUE;
  Event->button.time = GDK_CURRENT_TIME;
  Event->button.button = 1;
  Event->button.x = A.width / 2.0;
  Event->button.y = A.height / 2.0;
  Event->button.device = gdk_device_get_core_pointer();
  gtk_widget_event(Widget, Event);
  gdk_event_free(Event);
}

GtkWindow* FocusedWindow() {
  GtkWindow* Found = nullptr;
  GList* Toplevels = gtk_window_list_toplevels();
  for (GList* L = Toplevels; L && !Found; L = L->next)
    if (gtk_window_has_toplevel_focus(GTK_WINDOW(L->data))) Found = GTK_WINDOW(L->data);
  g_list_free(Toplevels);
  // A modal window that showed a moment ago may not have the focus yet; keys
  // go to it all the same, as GTK hands them to the window holding the grab.
  GtkWidget* Grab = gtk_grab_get_current();
  if (!Found && Grab && GTK_IS_WINDOW(gtk_widget_get_toplevel(Grab)))
    Found = GTK_WINDOW(gtk_widget_get_toplevel(Grab));
  if (!Found && Application && Application->ActiveForm())
    Found = Application->ActiveForm()->Window();
  return Found;
}

} // namespace

void PumpEvents() {
  gint64 Deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  int QuietRounds = 0;
  while (QuietRounds < 2 && g_get_monotonic_time() < Deadline) {
    gdk_display_sync(gdk_display_get_default());
    bool Any = false;
    while (gtk_events_pending() && g_get_monotonic_time() < Deadline) {
      gtk_main_iteration_do(FALSE);
      Any = true;
    }
    QuietRounds = Any ? 0 : QuietRounds + 1;
  }
}

bool PumpUntil(const std::function<bool()>& Done, int CeilingSeconds) {
  const gint64 Deadline = g_get_monotonic_time() + gint64(CeilingSeconds) * G_USEC_PER_SEC;
  // Wakes the blocking wait below now and then, for what ends without an
  // event of this process (a child process, another X client).
  const guint Wakeup = g_timeout_add(
      10, [](gpointer) -> gboolean { return TRUE; }, nullptr);
  while (!Done() && g_get_monotonic_time() < Deadline) {
    gdk_display_sync(gdk_display_get_default());
    gtk_main_iteration_do(TRUE);
  }
  g_source_remove(Wakeup);
  return Done();
}

void AnswerNextModal(const std::string& ButtonCaption) {
  AnswerNextModal([ButtonCaption](GtkWindow* Window) {
    GtkWidget* Button = FindButton(GTK_WIDGET(Window), ButtonCaption);
    if (!Button || !ClickWidget(Button)) {
      ADD_FAILURE() << "No enabled button \"" << ButtonCaption << "\" in \""
                    << (gtk_window_get_title(Window) ? gtk_window_get_title(Window) : "") << "\"";
      CloseAsByCloseBox(Window);
    }
  });
}

void AnswerNextModal(std::function<void(GtkWindow*)> Action) {
  Answers.push_back(std::move(Action));
}

namespace {

std::vector<std::string> ChosenFiles(GtkFileChooser* Chooser) {
  std::vector<std::string> Names;
  GSList* List = gtk_file_chooser_get_filenames(Chooser);
  for (GSList* L = List; L; L = L->next) {
    Names.push_back(static_cast<char*>(L->data));
    g_free(L->data);
  }
  g_slist_free(List);
  return Names;
}

// Calls Visit with each row of a file chooser's list View and the path of the
// file it shows (null for none); false, visiting nothing, when View lists no
// files.
bool ForEachListedFile(GtkWidget* View,
                       const std::function<void(GtkTreeIter&, const char*)>& Visit) {
  GtkTreeModel* Model = gtk_tree_view_get_model(GTK_TREE_VIEW(View));
  const int Columns = Model ? gtk_tree_model_get_n_columns(Model) : 0;
  int FileColumn = 0;
  while (FileColumn < Columns && gtk_tree_model_get_column_type(Model, FileColumn) != G_TYPE_FILE)
    ++FileColumn;
  if (FileColumn == Columns) return false;
  GtkTreeIter Iter;
  for (bool More = gtk_tree_model_get_iter_first(Model, &Iter); More;
       More = gtk_tree_model_iter_next(Model, &Iter)) {
    GFile* File = nullptr;
    gtk_tree_model_get(Model, &Iter, FileColumn, &File, -1);
    gchar* Path = File ? g_file_get_path(File) : nullptr;
    Visit(Iter, Path);
    g_free(Path);
    if (File) g_object_unref(File);
  }
  return true;
}

// Selects in the chooser's file list the rows of Paths and no other, as a user
// clicks a file, or picks several with Ctrl held (choosing them through the
// GtkFileChooser calls keeps only one). False, selecting nothing, while the
// list does not show them all yet.
bool SelectInFileList(GtkWidget* Chooser, const std::vector<std::string>& Paths) {
  bool Selected = false;
  ForEachWidget(Chooser, [&](GtkWidget* W) {
    if (Selected || !GTK_IS_TREE_VIEW(W) || !gtk_widget_get_visible(W)) return;
    // The rows of Paths, in the order of Paths.
    std::vector<GtkTreeIter> Rows(Paths.size());
    size_t Found = 0;
    const bool Lists = ForEachListedFile(W, [&](GtkTreeIter& Row, const char* Path) {
      const auto At = Path ? std::find(Paths.begin(), Paths.end(), Path) : Paths.end();
      if (At == Paths.end()) return;
      Rows[static_cast<size_t>(At - Paths.begin())] = Row;
      ++Found;
    });
    if (!Lists || Found != Paths.size()) return;
    GtkTreeSelection* Selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(W));
    gtk_tree_selection_unselect_all(Selection);
    for (GtkTreeIter& Row : Rows)
      gtk_tree_selection_select_iter(Selection, &Row);
    Selected = true;
  });
  return Selected;
}

// What a file chooser shows, for a failure message: its folder, the files of
// its lists and the files chosen.
std::string DescribeFileChooser(GtkWidget* Chooser) {
  gchar* Folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(Chooser));
  std::string Text = std::string("folder ") + (Folder ? Folder : "(none)");
  g_free(Folder);
  ForEachWidget(Chooser, [&](GtkWidget* W) {
    if (!GTK_IS_TREE_VIEW(W)) return;
    std::string Files;
    if (ForEachListedFile(W, [&](GtkTreeIter&, const char* Path) {
          Files += std::string(" ") + (Path ? Path : "?");
        }))
      Text += (gtk_widget_get_visible(W) ? "; list:" : "; hidden list:") + Files;
  });
  Text += "; chosen:";
  for (const std::string& Name : ChosenFiles(GTK_FILE_CHOOSER(Chooser)))
    Text += " " + Name;
  return Text;
}

// Chooses Paths in the file chooser. GTK reads a folder in the background and,
// once it has, applies selections asked for meanwhile or selects the first
// row: the rows are selected when the list shows them, and again whenever GTK
// changed the selection, until the chooser holds Paths.
bool ChooseFiles(GtkFileChooser* Chooser, const std::vector<std::string>& Paths) {
  gchar* Folder = g_path_get_dirname(Paths.front().c_str());
  gtk_file_chooser_set_current_folder(Chooser, Folder);
  g_free(Folder);
  const bool Saving = gtk_file_chooser_get_action(Chooser) == GTK_FILE_CHOOSER_ACTION_SAVE;
  if (Saving) {
    gchar* Name = g_path_get_basename(Paths.front().c_str());
    gtk_file_chooser_set_current_name(Chooser, Name);
    g_free(Name);
    return RunEventsUntil([&] { return ChosenFiles(Chooser) == Paths; });
  }
  return RunEventsUntil([&] {
    if (ChosenFiles(Chooser) == Paths) return true;
    return SelectInFileList(GTK_WIDGET(Chooser), Paths) && ChosenFiles(Chooser) == Paths;
  });
}

} // namespace

void AnswerNextFileDialog(const std::vector<std::string>& Paths) {
  AnswerNextModal([Paths](GtkWindow* Window) {
    GtkWidget* Accept =
        GTK_IS_DIALOG(Window)
            ? gtk_dialog_get_widget_for_response(GTK_DIALOG(Window), GTK_RESPONSE_ACCEPT)
            : nullptr;
    if (!GTK_IS_FILE_CHOOSER(Window) || !Accept || Paths.empty() ||
        !ChooseFiles(GTK_FILE_CHOOSER(Window), Paths) || !ClickWidget(Accept)) {
      ADD_FAILURE() << "Cannot choose " << (Paths.empty() ? "nothing" : Paths.front()) << " in \""
                    << (gtk_window_get_title(Window) ? gtk_window_get_title(Window) : "") << "\" ("
                    << (GTK_IS_FILE_CHOOSER(Window) ? DescribeFileChooser(GTK_WIDGET(Window)) : "")
                    << ")";
      CloseAsByCloseBox(Window);
    }
  });
}

// ---- Window manager hints --------------------------------------------------------

std::string WindowManagerFunctions(GtkWindow* Window) {
  constexpr long FlagFunctions = 1, FuncAll = 1;
  static const std::pair<long, const char*> Names[] = {
      {4, "move"}, {2, "resize"}, {8, "minimize"}, {16, "maximize"}, {32, "close"}};
  long Functions = FuncAll; // none left out
  if (GdkWindow* Gdk = gtk_widget_get_window(GTK_WIDGET(Window))) {
    const GdkAtom Hints = gdk_atom_intern_static_string("_MOTIF_WM_HINTS");
    GdkAtom Type = GDK_NONE;
    gint Format = 0, Length = 0;
    guchar* Data = nullptr;
    // Flags, functions, decorations, input mode, status; 32-bit items come as longs.
    if (gdk_property_get(Gdk, Hints, Hints, 0, 5, FALSE, &Type, &Format, &Length, &Data)) {
      const auto* Values = reinterpret_cast<const long*>(Data);
      if (Format == 32 && Length >= static_cast<gint>(2 * sizeof(long)) &&
          (Values[0] & FlagFunctions))
        Functions = Values[1];
      g_free(Data);
    }
  }
  // With the "all" bit the functions listed are the ones left out.
  const bool All = (Functions & FuncAll) != 0;
  std::string Text;
  for (const auto& [Bit, Name] : Names)
    if (All != ((Functions & Bit) != 0)) Text += Text.empty() ? Name : std::string(" ") + Name;
  return Text;
}

// ---- Readable texts ------------------------------------------------------------

namespace {

struct TRect {
  int X, Y, W, H;
  bool Contains(const TRect& R) const {
    return R.X >= X && R.Y >= Y && R.X + R.W <= X + W && R.Y + R.H <= Y + H;
  }
  bool Intersects(const TRect& R) const {
    return R.X < X + W && X < R.X + R.W && R.Y < Y + H && Y < R.Y + R.H;
  }
};

// W's allocation in Top's coordinates.
TRect RectIn(GtkWidget* W, GtkWidget* Top) {
  GtkAllocation A;
  gtk_widget_get_allocation(W, &A);
  int X = 0, Y = 0;
  gtk_widget_translate_coordinates(W, Top, 0, 0, &X, &Y);
  return {X, Y, A.width, A.height};
}

// The windows of S and below S (not below a windowed widget) that are children
// of Parent.
void WindowsUnder(GtkWidget* S, GdkWindow* Parent, std::vector<GdkWindow*>& Found) {
  if (!gtk_widget_get_mapped(S)) return;
  if (gtk_widget_get_has_window(S)) {
    if (gdk_window_get_parent(gtk_widget_get_window(S)) == Parent)
      Found.push_back(gtk_widget_get_window(S));
    return;
  }
  if (!GTK_IS_CONTAINER(S)) return;
  GList* Children = gtk_container_get_children(GTK_CONTAINER(S));
  for (GList* L = Children; L; L = L->next)
    WindowsUnder(GTK_WIDGET(L->data), Parent, Found);
  g_list_free(Children);
}

// Whether sibling S, drawn Later or earlier than C in their parent's order,
// draws over C: child windows lie over their parent window's drawing, and
// windows over others in GDK's stacking order (topmost first).
bool DrawnOver(GtkWidget* S, GtkWidget* C, bool Later) {
  // A windowless widget draws in its parent's window.
  GdkWindow* Parent = gtk_widget_get_has_window(C) ? gdk_window_get_parent(gtk_widget_get_window(C))
                                                   : gtk_widget_get_window(C);
  std::vector<GdkWindow*> Windows;
  WindowsUnder(S, Parent, Windows);
  if (!gtk_widget_get_has_window(C)) return !Windows.empty() || Later;
  GList* Stack = gdk_window_peek_children(Parent);
  const int Own = g_list_index(Stack, gtk_widget_get_window(C));
  for (GdkWindow* Window : Windows)
    if (g_list_index(Stack, Window) < Own) return true;
  return false;
}

// Where GTK draws Label's text, in Top's coordinates, as the label places it:
// aligned in its room, never before its left edge or above its top. Across,
// the text takes its advance width (glyphs may reach a pixel past it, as
// everywhere); down, the height of its ink (designed heights are tight).
TRect TextRect(GtkWidget* Label, GtkWidget* Top) {
  int XPad, YPad;
  gtk_misc_get_padding(GTK_MISC(Label), &XPad, &YPad);
  float XAlign, YAlign;
  gtk_misc_get_alignment(GTK_MISC(Label), &XAlign, &YAlign);
  GtkRequisition Wanted;
  gtk_widget_get_child_requisition(Label, &Wanted);
  PangoRectangle Ink, Logical;
  pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(Label)), &Ink, &Logical);
  const TRect Room = RectIn(Label, Top);
  const int X =
      std::max(Room.X + XPad + static_cast<int>(XAlign * (Room.W - Wanted.width)), Room.X + XPad);
  const int Y = Room.Y + YPad + static_cast<int>(std::max(YAlign * (Room.H - Wanted.height), 0.0f));
  return {X + Logical.x, Y + Ink.y, Logical.width, Ink.height};
}

std::string Describe(const TRect& R) {
  return std::to_string(R.W) + " x " + std::to_string(R.H) + " at (" + std::to_string(R.X) + ", " +
         std::to_string(R.Y) + ")";
}

// Why the text of Label cannot be read in full, or empty. A widget without a
// window of its own is drawn only within its room.
std::string WhyUnreadable(GtkWidget* Label, GtkWidget* Top) {
  const TRect Text = TextRect(Label, Top);
  const TRect Room = RectIn(Label, Top);
  if (!Room.Contains(Text)) return "is drawn " + Describe(Text) + " in " + Describe(Room);
  for (GtkWidget* C = Label; C != Top; C = gtk_widget_get_parent(C)) {
    GtkWidget* Parent = gtk_widget_get_parent(C);
    if (!Parent || GTK_IS_VIEWPORT(Parent) || GTK_IS_SCROLLED_WINDOW(Parent)) break;
    if (!RectIn(Parent, Top).Contains(Text))
      return std::string("reaches out of its ") + G_OBJECT_TYPE_NAME(Parent);
    if (!GTK_IS_FIXED(Parent)) continue;
    GList* Children = gtk_container_get_children(GTK_CONTAINER(Parent));
    bool Later = false;
    std::string Covered;
    for (GList* L = Children; L && Covered.empty(); L = L->next) {
      GtkWidget* S = GTK_WIDGET(L->data);
      if (S == C) {
        Later = true;
        continue;
      }
      if (gtk_widget_get_mapped(S) && RectIn(S, Top).Intersects(Text) && DrawnOver(S, C, Later))
        Covered = std::string("is covered by a ") + G_OBJECT_TYPE_NAME(S);
    }
    g_list_free(Children);
    if (!Covered.empty()) return Covered;
  }
  return "";
}

void CollectUnreadable(GtkWidget* W, GtkWidget* Top, std::vector<std::string>& Found) {
  if (!gtk_widget_get_mapped(W)) return;
  if (GTK_IS_LABEL(W)) {
    const char* Text = gtk_label_get_text(GTK_LABEL(W));
    if (!Text || !*Text) return;
    const std::string Why = pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(W)))
                                ? "is shortened"
                                : WhyUnreadable(W, Top);
    if (!Why.empty()) Found.push_back("\"" + std::string(Text) + "\" " + Why);
    return;
  }
  if (!GTK_IS_CONTAINER(W)) return;
  GList* Children = gtk_container_get_children(GTK_CONTAINER(W));
  for (GList* L = Children; L; L = L->next)
    CollectUnreadable(GTK_WIDGET(L->data), Top, Found);
  g_list_free(Children);
}

} // namespace

std::vector<std::string> UnreadableTexts(GtkWidget* Root) {
  PumpEvents();
  std::vector<std::string> Found;
  if (!gtk_widget_get_mapped(Root)) return {"nothing is shown"};
  CollectUnreadable(Root, gtk_widget_get_toplevel(Root), Found);
  return Found;
}

std::string FileDialogNameField(GtkWindow* Dialog) {
  std::string Text;
  ForEachWidget(GTK_WIDGET(Dialog), [&](GtkWidget* W) {
    if (Text.empty() && GTK_IS_ENTRY(W) && IsShownIn(W, GTK_WIDGET(Dialog)))
      Text = gtk_entry_get_text(GTK_ENTRY(W));
  });
  return Text;
}

bool RunEventsUntil(const std::function<bool()>& Done) {
  bool Expired = false;
  const guint Ceiling = g_timeout_add_seconds(
      30,
      [](gpointer Flag) {
        *static_cast<bool*>(Flag) = true;
        return G_SOURCE_REMOVE;
      },
      &Expired);
  while (!Done() && !Expired)
    gtk_main_iteration_do(TRUE);
  if (!Expired) g_source_remove(Ceiling);
  return Done();
}

std::string FileDialogFolder(GtkWindow* Dialog) {
  auto Current = [Dialog] {
    gchar* Folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(Dialog));
    const std::string Text = Folder ? Folder : "";
    g_free(Folder);
    return Text;
  };
  RunEventsUntil([&] { return !Current().empty(); });
  return Current();
}

int PendingModalAnswers() {
  return static_cast<int>(Answers.size());
}
const std::vector<TModalRecord>& ModalRecords() {
  return Records;
}
void ClearModalRecords() {
  Records.clear();
}
TModalRecord LastModal() {
  return Records.empty() ? TModalRecord{} : Records.back();
}

TModalRecord DescribeWindow(GtkWindow* Window) {
  TModalRecord Record;
  if (const char* Title = gtk_window_get_title(Window)) Record.Title = Title;
  ForEachWidget(GTK_WIDGET(Window), [&](GtkWidget* W) {
    if (GTK_IS_BUTTON(W)) {
      if (gtk_widget_get_visible(W)) Record.Buttons.push_back(ButtonCaption(W));
    } else if (GTK_IS_LABEL(W) && gtk_widget_get_visible(W)) {
      const char* Text = gtk_label_get_text(GTK_LABEL(W));
      if (Text && *Text) {
        if (!Record.Text.empty()) Record.Text += "\n";
        Record.Text += Text;
      }
    }
  });
  return Record;
}

GtkWidget* FindButton(GtkWidget* Root, const std::string& Caption) {
  const std::string Wanted = WithoutMnemonics(Caption);
  GtkWidget* Found = nullptr;
  ForEachWidget(Root, [&](GtkWidget* W) {
    if (!Found && GTK_IS_BUTTON(W) && ButtonCaption(W) == Wanted) Found = W;
  });
  return Found;
}

bool SendKeyTo(GtkWindow* Window, uint16_t Key, TShiftState Shift) {
  guint Keyval = KeyvalFromKey(Key);
  if (!Keyval) return false;
  guint State = 0;
  if (Shift & ssShift) State |= GDK_SHIFT_MASK;
  if (Shift & ssCtrl) State |= GDK_CONTROL_MASK;
  if (Shift & ssAlt) State |= GDK_MOD1_MASK;
  if (Shift & ssMeta) State |= GDK_SUPER_MASK;
  return SendKeyval(Window, Keyval, State, false);
}

bool SendKey(uint16_t Key, TShiftState Shift) {
  return SendKeyTo(FocusedWindow(), Key, Shift);
}

bool TypeText(const std::string& Text) {
  GtkWindow* Window = FocusedWindow();
  const std::string Valid = ToGtkText(Text);
  for (const char* P = Valid.c_str(); *P; P = g_utf8_next_char(P)) {
    const gunichar Char = g_utf8_get_char(P);
    guint Keyval = Char == '\n'   ? GDK_KEY_Return
                   : Char == '\t' ? GDK_KEY_Tab
                                  : gdk_unicode_to_keyval(Char);
    if (!SendKeyval(Window, Keyval, 0, true)) return false;
  }
  return true;
}

std::string ClipboardText() {
  gchar* Text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  std::string Result = Text ? Text : "";
  g_free(Text);
  return Result;
}

bool ClipboardHasText() {
  return gtk_clipboard_wait_is_text_available(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
}

bool ClickWidget(GtkWidget* Widget) {
  if (!Widget || !UserReachable(Widget)) return false;
  if (GTK_IS_TOOL_BUTTON(Widget)) {
    GtkWidget* Button = gtk_bin_get_child(GTK_BIN(Widget));
    if (!GTK_IS_BUTTON(Button)) return false;
    gtk_button_clicked(GTK_BUTTON(Button));
  } else if (GTK_IS_BUTTON(Widget)) {
    gtk_button_clicked(GTK_BUTTON(Widget));
  } else if (GTK_IS_MENU_ITEM(Widget)) {
    gtk_menu_item_activate(GTK_MENU_ITEM(Widget));
  } else {
    if (!gtk_widget_get_realized(Widget)) return false;
    SendButtonEvent(Widget, GDK_BUTTON_PRESS);
    SendButtonEvent(Widget, GDK_BUTTON_RELEASE);
  }
  return true;
}

namespace {

// Delivers button events of Types, in order, to Widget at X, Y of Window.
bool SendButtonEventsAt(GtkWidget* Widget, GdkWindow* Window, int X, int Y, unsigned Button,
                        std::initializer_list<GdkEventType> Types) {
  if (!Widget || !Window || !UserReachable(Widget)) return false;
  gint OriginX = 0, OriginY = 0;
  gdk_window_get_origin(Window, &OriginX, &OriginY);
  for (GdkEventType Type : Types) {
    GdkEvent* Event = gdk_event_new(Type);
    Event->button.window = GDK_WINDOW(g_object_ref(Window));
    Event->button.send_event = TRUE;
    Event->button.time = GDK_CURRENT_TIME;
    Event->button.button = Button;
    Event->button.x = X;
    Event->button.y = Y;
    Event->button.x_root = OriginX + X;
    Event->button.y_root = OriginY + Y;
    Event->button.device = gdk_device_get_core_pointer();
    gtk_widget_event(Widget, Event);
    gdk_event_free(Event);
  }
  return true;
}

} // namespace

bool ClickAt(GtkWidget* Widget, GdkWindow* Window, int X, int Y, unsigned Button) {
  return SendButtonEventsAt(Widget, Window, X, Y, Button, {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE});
}

bool DoubleClickAt(GtkWidget* Widget, GdkWindow* Window, int X, int Y) {
  return SendButtonEventsAt(Widget, Window, X, Y, 1,
                            {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE, GDK_BUTTON_PRESS,
                             GDK_2BUTTON_PRESS, GDK_BUTTON_RELEASE});
}

void ClickOnScreen(int X, int Y, int Times) {
  SendClicksToServer(X, Y, Times);
  PumpEvents();
}

bool DoubleClickRow(GtkTreeView* View, int Row) {
  GdkWindow* Rows = gtk_tree_view_get_bin_window(View);
  if (!Rows) return false;
  int X = 4, Y = 0;
  if (Row >= 0) {
    GtkTreePath* Path = gtk_tree_path_new_from_indices(Row, -1);
    GdkRectangle Cell;
    gtk_tree_view_get_cell_area(View, Path, gtk_tree_view_get_column(View, 0), &Cell);
    gtk_tree_path_free(Path);
    X = Cell.x + Cell.width / 2;
    Y = Cell.y + Cell.height / 2;
  } else {
    gint Width = 0;
    gdk_drawable_get_size(Rows, &Width, &Y);
    Y -= 2;
  }
  return DoubleClickAt(GTK_WIDGET(View), Rows, X, Y);
}

bool DoubleClickRow(TListView& List, int Row) {
  PumpEvents();
  return DoubleClickRow(GTK_TREE_VIEW(List.InnerWidget()), Row);
}

bool EditTreeTitle(TTreeView& Tree, TTreeNode* Node, const std::string& Text) {
  if (!Tree.StartEditing(Node)) return false;
  PumpEvents();
  const bool Typed = TypeText(Text) && SendKey(VK_RETURN);
  PumpEvents();
  return Typed && !Tree.IsEditing();
}

namespace {

// Starts a GTK drag from Widget as a press and a move on it would. GTK's own
// row picture of a tree view needs the position of that press, which a drag
// started here has not: its drag-begin is left to the default picture.
GdkDragContext* BeginDrag(GtkWidget* Widget) {
  auto SkipRowPicture = +[](GtkWidget* W, GdkDragContext*, gpointer) {
    g_signal_stop_emission_by_name(W, "drag-begin");
  };
  const gulong Hook = g_signal_connect(Widget, "drag-begin", G_CALLBACK(SkipRowPicture), nullptr);
  GdkDragContext* Drag =
      gtk_drag_begin(Widget, gtk_drag_source_get_target_list(Widget), GDK_ACTION_MOVE, 1, nullptr);
  g_signal_handler_disconnect(Widget, Hook);
  return Drag;
}

// Ends the drag as a release of the button outside any drop target does.
void EndDrag(GdkDragContext* Drag) {
  gpointer Owner = nullptr;
  gdk_window_get_user_data(Drag->source_window, &Owner);
  GdkEvent* Event = gdk_event_new(GDK_BUTTON_RELEASE);
  Event->button.window = GDK_WINDOW(g_object_ref(Drag->source_window));
  Event->button.send_event = TRUE;
  Event->button.time = GDK_CURRENT_TIME;
  Event->button.button = 1;
  gtk_widget_event(GTK_WIDGET(Owner), Event);
  gdk_event_free(Event);
}

} // namespace

bool DragSelectedTreeItem(TTreeView& Tree, int X, int Y, bool Drop) {
  GtkWidget* W = Tree.InnerWidget();
  if (!UserReachable(W) || !Tree.Selected()) return false;
  GdkDragContext* Drag = BeginDrag(W);
  if (!Drag) return false;
  // What the tree receives as a drop target: the same drag, seen from its end.
  auto* Target = static_cast<GdkDragContext*>(g_object_new(GDK_TYPE_DRAG_CONTEXT, nullptr));
  Target->protocol = GDK_DRAG_PROTO_NONE;
  Target->source_window = GDK_WINDOW(g_object_ref(Drag->source_window));
  Target->dest_window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(W)));
  Target->targets = g_list_copy(Drag->targets);
  Target->actions = GDK_ACTION_MOVE;
  Target->suggested_action = GDK_ACTION_MOVE;
  gboolean Handled = FALSE;
  const guint Time = GDK_CURRENT_TIME;
  g_signal_emit_by_name(W, "drag-motion", Target, X, Y, Time, &Handled);
  const bool Accepted = Target->action == GDK_ACTION_MOVE;
  if (Drop)
    g_signal_emit_by_name(W, "drag-drop", Target, X, Y, Time, &Handled);
  else
    g_signal_emit_by_name(W, "drag-leave", Target, Time);
  g_object_unref(Target);
  EndDrag(Drag);
  PumpEvents();
  return Accepted;
}

bool DragSplitter(TSplitter& Splitter, int Delta) {
  if (!UserReachable(Splitter.Widget())) return false;
  GtkWidget* W = Splitter.Widget();
  GdkWindow* Window = gtk_widget_get_window(W);
  int X = 0, Y = 0;
  Splitter.ClientToScreen(X, Y);
  auto Send = [&](GdkEventType Type, int Offset) {
    GdkEvent* Event = gdk_event_new(Type);
    Event->button.window = GDK_WINDOW(g_object_ref(Window));
    Event->button.button = 1;
    const int Move = Splitter.MovesAcross() ? Offset : 0;
    Event->button.x_root = X + 2 + Move;
    Event->button.y_root = Y + 2 + (Splitter.MovesAcross() ? 0 : Offset);
    if (Type == GDK_MOTION_NOTIFY) {
      Event->motion.x_root = Event->button.x_root;
      Event->motion.y_root = Event->button.y_root;
    }
    gtk_widget_event(W, Event);
    gdk_event_free(Event);
  };
  Send(GDK_BUTTON_PRESS, 0);
  Send(GDK_MOTION_NOTIFY, Delta / 2);
  Send(GDK_MOTION_NOTIFY, Delta);
  Send(GDK_BUTTON_RELEASE, Delta);
  return true;
}

bool Click(TControl* Control) {
  if (!Control || !Control->InnerWidget()) return false;
  GtkWidget* Inner = Control->InnerWidget();
  if (!gtk_widget_get_has_window(Inner) && !GTK_IS_BUTTON(Inner) && !GTK_IS_MENU_ITEM(Inner))
    return ClickWidget(Control->Widget());
  return ClickWidget(Inner);
}

bool TickTimer(TTimer& Timer) {
  const unsigned Interval = Timer.Interval();
  const TNotifyEvent Handler = Timer.OnTimer;
  bool Ticked = false;
  Timer.OnTimer = [&Ticked, Handler](TObject* Sender) {
    Ticked = true;
    if (Handler) Handler(Sender);
  };
  Timer.SetInterval(1);
  Timer.SetEnabled(true);
  RunEventsUntil([&Ticked] { return Ticked; });
  Timer.OnTimer = Handler;
  Timer.SetInterval(Interval);
  PumpEvents();
  return Ticked;
}

std::string KeyTextOf(TMenuItem* Item) {
  GtkWidget* Box = gtk_bin_get_child(GTK_BIN(Item->Handle()));
  GList* Children = gtk_container_get_children(GTK_CONTAINER(Box));
  GtkWidget* Label = GTK_WIDGET(g_list_nth_data(Children, 1));
  g_list_free(Children);
  return gtk_widget_get_visible(Label) ? gtk_label_get_text(GTK_LABEL(Label)) : "";
}

void ChoosePopupItem(TPopupMenu& Menu, const std::string& Caption) {
  ASSERT_TRUE(gtk_widget_get_visible(Menu.Handle())) << "the pop-up menu is not showing";
  TMenuItem* Items = Menu.Items();
  for (int I = 0; I < Items->Count(); ++I)
    if (Items->Items(I)->Caption() == Caption) {
      gtk_menu_shell_activate_item(GTK_MENU_SHELL(Menu.Handle()), Items->Items(I)->Handle(), TRUE);
      PumpEvents();
      return;
    }
  ADD_FAILURE() << "no item " << Caption;
}

void AddBlankPictures(TImageList& List, int Count) {
  for (int I = 0; I < Count; ++I) {
    GdkPixbuf* Picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, List.Width(), List.Height());
    gdk_pixbuf_fill(Picture, 0);
    List.Add(Picture);
    g_object_unref(Picture);
  }
}

void RestartApplication() {
  Application->ResetRun();
}

void InstallTestSupport() {
  Application->OnModalLoop = ModalLoopStarted;
}
