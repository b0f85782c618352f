#include "toolkit/Dialogs.h"

#include <sys/stat.h>

#include "toolkit/Clipbrd.h"

namespace {

std::string ApplicationTitle() {
  if (Application && !Application->Title().empty()) return Application->Title();
  const char* Name = g_get_prgname();
  return Name ? Name : "";
}

// Runs Dialog modally and returns its response. The close box answers
// GTK_RESPONSE_DELETE_EVENT and leaves the dialog to its caller.
gint RunDialog(GtkDialog* Dialog) {
  gint Response = GTK_RESPONSE_NONE;
  auto Responded = +[](GtkDialog*, gint R, gpointer Data) { *static_cast<gint*>(Data) = R; };
  auto Keep = +[](GtkWidget*, GdkEvent*, gpointer) -> gboolean { return TRUE; };
  g_object_ref(Dialog);
  const gulong ResponseId = g_signal_connect(Dialog, "response", G_CALLBACK(Responded), &Response);
  const gulong DeleteId = g_signal_connect(Dialog, "delete-event", G_CALLBACK(Keep), nullptr);
  gtk_window_set_modal(GTK_WINDOW(Dialog), TRUE);
  SetDialogFunctions(GTK_WINDOW(Dialog), gtk_window_get_resizable(GTK_WINDOW(Dialog)), true);
  RunModalLoop(GTK_WINDOW(Dialog), [&] { return Response != GTK_RESPONSE_NONE; });
  g_signal_handler_disconnect(Dialog, ResponseId);
  g_signal_handler_disconnect(Dialog, DeleteId);
  g_object_unref(Dialog);
  return Response;
}

bool Exists(const std::string& Path) {
  struct stat St;
  return stat(Path.c_str(), &St) == 0;
}

bool IsFolder(const std::string& Path) {
  return !Path.empty() && g_path_is_absolute(Path.c_str()) &&
         g_file_test(Path.c_str(), G_FILE_TEST_IS_DIR);
}

// The folder a file dialog of the program showed when it was last accepted.
std::string LastFolder;

// Whether two paths name the same file or folder.
bool SameFile(const std::string& A, const std::string& B) {
  struct stat SA, SB;
  return stat(A.c_str(), &SA) == 0 && stat(B.c_str(), &SB) == 0 && SA.st_dev == SB.st_dev &&
         SA.st_ino == SB.st_ino;
}

std::vector<std::string> Split(const std::string& Text, char Separator) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  for (;;) {
    const size_t End = Text.find(Separator, Start);
    Parts.push_back(Text.substr(Start, End - Start));
    if (End == std::string::npos) return Parts;
    Start = End + 1;
  }
}

// The chooser's own field for typed locations, null while it has none (GTK
// makes it when the user first types a location).
GtkWidget* LocationField(GtkWidget* Widget) {
  if (GTK_IS_ENTRY(Widget) && g_str_equal(G_OBJECT_TYPE_NAME(Widget), "GtkFileChooserEntry"))
    return Widget;
  if (!GTK_IS_CONTAINER(Widget)) return nullptr;
  GtkWidget* Found = nullptr;
  gtk_container_forall(
      GTK_CONTAINER(Widget),
      [](GtkWidget* Child, gpointer Data) {
        auto& Field = *static_cast<GtkWidget**>(Data);
        if (!Field) Field = LocationField(Child);
      },
      &Found);
  return Found;
}

// Once GTK remembers that the user types locations, an open dialog shows its
// location field from the start, and GTK writes the name of the file the
// list's cursor is on into it, with the caret before the name: what the user
// typed then would go in front of it. The name is selected instead, so that
// typing replaces it. The caret at the start of an unselected text is GTK's
// doing, never left by typing.
void SelectNameFromList(GtkFileChooser* Chooser, gpointer) {
  GtkWidget* Field = LocationField(GTK_WIDGET(Chooser));
  if (!Field || gtk_editable_get_position(GTK_EDITABLE(Field)) != 0 ||
      gtk_editable_get_selection_bounds(GTK_EDITABLE(Field), nullptr, nullptr))
    return;
  gtk_editable_select_region(GTK_EDITABLE(Field), 0, -1);
}

// GTK completes what the name field holds when the user changes it, and
// also when the folder's files have been read while the field has the
// focus; a moment later it lists the files that match below the field. On a
// machine that reads the folder slowly, that list would come by itself after
// the dialog showed, and the user's first Escape would close only the list.
// The list shows once the user works in the field.
void ListCompletionsOnceTyped(GtkWidget* Chooser) {
  GtkWidget* Field = LocationField(Chooser);
  GtkEntryCompletion* Completion = Field ? gtk_entry_get_completion(GTK_ENTRY(Field)) : nullptr;
  if (!Completion) return;
  gtk_entry_completion_set_popup_completion(Completion, FALSE);
  auto Typed = +[](GtkWidget*, GdkEvent*, gpointer Data) -> gboolean {
    gtk_entry_completion_set_popup_completion(static_cast<GtkEntryCompletion*>(Data), TRUE);
    return FALSE;
  };
  g_signal_connect_object(Field, "key-press-event", G_CALLBACK(Typed), Completion,
                          GConnectFlags(0));
}

// GTK's file chooser asks for the pictures of its folder buttons in the
// background, and draws an answer that comes after the chooser was destroyed
// onto the destroyed widget, with critical warnings: a chooser closed as soon
// as it showed (by a key typed ahead) would so end. A closed chooser is
// hidden, and destroyed once the next one closes, long after its answers.
// Hidden, it has lost the focus at once, not when the X server's notice of it
// comes: until then GTK would still count it the active window.
void Retire(GtkWidget* Chooser) {
  static GtkWidget* Retired = nullptr;
  gtk_widget_hide(Chooser);
  GdkEvent* FocusOut = gdk_event_new(GDK_FOCUS_CHANGE);
  FocusOut->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(Chooser)));
  FocusOut->focus_change.send_event = TRUE;
  FocusOut->focus_change.in = FALSE;
  gtk_widget_event(Chooser, FocusOut);
  gdk_event_free(FocusOut);
  if (Retired) gtk_widget_destroy(Retired);
  Retired = Chooser;
}

} // namespace

// ---- Message boxes ----------------------------------------------------------

namespace {

std::string MessageDlgTitle(TMsgDlgType DlgType) {
  static const char* const Titles[] = {"Warning", "Error", "Information", "Confirmation"};
  return DlgType == mtCustom ? ApplicationTitle() : Titles[DlgType];
}

// Builds, without showing it, the box of MessageDlg. A default button of 0
// makes the first of Buttons the default.
GtkWidget* NewMessageBox(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                         TMsgDlgButtons Buttons, TMsgDlgButtons DefaultButton) {
  static const GtkMessageType Types[] = {GTK_MESSAGE_WARNING, GTK_MESSAGE_ERROR, GTK_MESSAGE_INFO,
                                         GTK_MESSAGE_QUESTION, GTK_MESSAGE_OTHER};
  GtkWidget* Dialog = gtk_message_dialog_new(DialogParent(), GTK_DIALOG_MODAL, Types[DlgType],
                                             GTK_BUTTONS_NONE, "%s", ToGtkText(Msg).c_str());
  gtk_window_set_title(GTK_WINDOW(Dialog), ToGtkText(Caption).c_str());
  // A word wider than the line (a long path or command) is broken too,
  // rather than widening the box beyond the screen, and without a hyphen
  // that is not in the text.
  GList* Texts = gtk_container_get_children(
      GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(Dialog))));
  for (GList* L = Texts; L; L = L->next) {
    if (!GTK_IS_LABEL(L->data)) continue;
    gtk_label_set_line_wrap_mode(GTK_LABEL(L->data), PANGO_WRAP_WORD_CHAR);
#if PANGO_VERSION_CHECK(1, 44, 0)
    PangoAttrList* Attributes = pango_attr_list_new();
    pango_attr_list_insert(Attributes, pango_attr_insert_hyphens_new(FALSE));
    gtk_label_set_attributes(GTK_LABEL(L->data), Attributes);
    pango_attr_list_unref(Attributes);
#endif
  }
  g_list_free(Texts);
  struct TChoice {
    TMsgDlgButtons Button;
    const char* Stock;
    TModalResult Result;
  };
  static const TChoice Choices[] = {{mbYes, GTK_STOCK_YES, mrYes},
                                    {mbNo, GTK_STOCK_NO, mrNo},
                                    {mbOK, GTK_STOCK_OK, mrOk},
                                    {mbCancel, GTK_STOCK_CANCEL, mrCancel}};
  bool First = true;
  for (const TChoice& C : Choices) {
    if (!(Buttons & C.Button)) continue;
    gtk_dialog_add_button(GTK_DIALOG(Dialog), C.Stock, C.Result);
    if (DefaultButton ? C.Button == DefaultButton : First)
      gtk_dialog_set_default_response(GTK_DIALOG(Dialog), C.Result);
    First = false;
  }
  return Dialog;
}

TModalResult RunMessageBox(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                           TMsgDlgButtons Buttons, TMsgDlgButtons DefaultButton) {
  GtkWidget* Dialog = NewMessageBox(Caption, Msg, DlgType, Buttons, DefaultButton);
  const gint Response = RunDialog(GTK_DIALOG(Dialog));
  gtk_widget_destroy(Dialog);
  return Response > 0 ? Response : mrCancel;
}

} // namespace

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx) {
  return MessageDlg(MessageDlgTitle(DlgType), Msg, DlgType, Buttons, HelpCtx);
}

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int,
                        TMsgDlgButtons DefaultButton) {
  return RunMessageBox(MessageDlgTitle(DlgType), Msg, DlgType, Buttons, DefaultButton);
}

TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                        TMsgDlgButtons Buttons, int) {
  return RunMessageBox(Caption, Msg, DlgType, Buttons, 0);
}

bool MessageDlgFitsScreen(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  GtkWidget* Dialog = NewMessageBox(MessageDlgTitle(DlgType), Msg, DlgType, Buttons, 0);
  GtkRequisition Size;
  gtk_widget_size_request(Dialog, &Size);
  GdkScreen* Screen = gtk_widget_get_screen(Dialog);
  const bool Fits = Size.width * 4 <= gdk_screen_get_width(Screen) * 3 &&
                    Size.height * 4 <= gdk_screen_get_height(Screen) * 3;
  gtk_widget_destroy(Dialog);
  return Fits;
}

void ShowMessage(const std::string& Msg) {
  MessageDlg(ApplicationTitle(), Msg, mtCustom, mbOK);
}

namespace {

// The field of the innermost input box open now.
GtkEntry* OpenQueryField = nullptr;

} // namespace

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  GtkWidget* Dialog = gtk_dialog_new_with_buttons(
      ToGtkText(Caption).c_str(), DialogParent(),
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_NO_SEPARATOR), GTK_STOCK_OK, mrOk,
      GTK_STOCK_CANCEL, mrCancel, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(Dialog), mrOk);
  gtk_window_set_resizable(GTK_WINDOW(Dialog), FALSE);
  GtkWidget* Box = gtk_vbox_new(FALSE, 6);
  gtk_container_set_border_width(GTK_CONTAINER(Box), 8);
  GtkWidget* Label = gtk_label_new(ToGtkText(Prompt).c_str());
  gtk_misc_set_alignment(GTK_MISC(Label), 0, 0.5);
  GtkWidget* Field = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(Field), ToGtkText(Value).c_str());
  gtk_entry_set_activates_default(GTK_ENTRY(Field), TRUE);
  gtk_entry_set_width_chars(GTK_ENTRY(Field), 40);
  PasteInTurn(GTK_ENTRY(Field));
  gtk_box_pack_start(GTK_BOX(Box), Label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(Box), Field, FALSE, FALSE, 0);
  gtk_widget_show_all(Box);
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(Dialog))), Box);
  // Keys typed before the box shows reach the field too: the box holds the
  // program's input while it is open.
  gtk_widget_grab_focus(Field);
  const gint Response = [&] {
    TScopedValue<GtkEntry*> Open(OpenQueryField, GTK_ENTRY(Field));
    return RunDialog(GTK_DIALOG(Dialog));
  }();
  const bool Accepted = Response == mrOk ||
                        (Response == GTK_RESPONSE_NONE && Application && Application->Terminated());
  if (Accepted) Value = gtk_entry_get_text(GTK_ENTRY(Field));
  gtk_widget_destroy(Dialog);
  return Accepted;
}

bool InputQueryText(std::string& Text) {
  if (!OpenQueryField) return false;
  Text = gtk_entry_get_text(OpenQueryField);
  return true;
}

// ---- File dialogs -------------------------------------------------------------

namespace {

// The entries of a file chooser (the name field of a save dialog) paste as
// the program's own do; GTK's paste would let the keys typed before the
// clipboard answers go first.
void PasteInTurnInEntries(GtkWidget* Widget, gpointer = nullptr) {
  if (GTK_IS_ENTRY(Widget)) PasteInTurn(GTK_ENTRY(Widget));
  if (GTK_IS_CONTAINER(Widget))
    gtk_container_forall(GTK_CONTAINER(Widget), PasteInTurnInEntries, nullptr);
}

} // namespace

std::string ReplaceFileQuestion(const std::string& FileName) {
  return FileName + " already exists.\rDo you want to replace it?";
}

GtkWidget* TOpenDialog::NewChooser() const {
  const bool Saving = FAction == GTK_FILE_CHOOSER_ACTION_SAVE;
  const char* DefaultTitle = Saving                                             ? "Save"
                             : FAction == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER ? "Select Directory"
                                                                                : "Open";
  const std::string Shown = ToGtkText(Title.empty() ? DefaultTitle : Title);
  GtkWidget* Dialog = gtk_file_chooser_dialog_new(
      Shown.c_str(), DialogParent(), FAction, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
      Saving ? GTK_STOCK_SAVE : GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(Dialog), GTK_RESPONSE_ACCEPT);
  GtkFileChooser* Chooser = GTK_FILE_CHOOSER(Dialog);
  gtk_file_chooser_set_local_only(Chooser, TRUE);
  gtk_file_chooser_set_select_multiple(Chooser, !Saving && (Options & ofAllowMultiSelect));
  AddFilters(Chooser);
  PlaceOnFileName(Chooser);
  PasteInTurnInEntries(Dialog);
  ListCompletionsOnceTyped(Dialog);
  if (!Saving)
    g_signal_connect(Chooser, "selection-changed", G_CALLBACK(SelectNameFromList), nullptr);
  return Dialog;
}

void TOpenDialog::AddFilters(GtkFileChooser* Chooser) const {
  if (Filter.empty()) return;
  const std::vector<std::string> Parts = Split(Filter, '|');
  const int Wanted = std::max(FilterIndex, 1);
  for (size_t I = 0; I + 1 < Parts.size(); I += 2) {
    GtkFileFilter* F = gtk_file_filter_new();
    gtk_file_filter_set_name(F, ToGtkText(Parts[I]).c_str());
    for (const std::string& Pattern : Split(Parts[I + 1], ';'))
      gtk_file_filter_add_pattern(F, Pattern.c_str());
    gtk_file_chooser_add_filter(Chooser, F);
    if (static_cast<int>(I / 2) + 1 == Wanted) gtk_file_chooser_set_filter(Chooser, F);
  }
}

void TOpenDialog::PlaceOnFileName(GtkFileChooser* Chooser) const {
  // FileName may be a full path or a bare name (a suggestion such as an
  // exported node's title). Without a folder set, GTK would show its list of
  // recently used files, where a save dialog has no folder to save into.
  gchar* Dir = g_path_get_dirname(FileName.c_str());
  const std::string NameFolder = Dir;
  g_free(Dir);
  std::string Folder;
  if (IsFolder(InitialDir))
    Folder = InitialDir;
  else if (IsFolder(NameFolder))
    Folder = NameFolder;
  else if (IsFolder(LastFolder))
    Folder = LastFolder;
  else
    Folder = IsFolder(g_get_home_dir()) ? g_get_home_dir() : G_DIR_SEPARATOR_S;
  gtk_file_chooser_set_current_folder(Chooser, Folder.c_str());
  if (FileName.empty()) return;
  if (FAction == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gchar* Base = g_path_get_basename(FileName.c_str());
    if (strcmp(Base, G_DIR_SEPARATOR_S) != 0 && strcmp(Base, ".") != 0)
      gtk_file_chooser_set_current_name(Chooser, ToGtkText(Base).c_str());
    g_free(Base);
  } else if (IsFolder(NameFolder) && Exists(FileName) && SameFile(NameFolder, Folder)) {
    gtk_file_chooser_select_filename(Chooser, FileName.c_str());
  }
}

bool TOpenDialog::AcceptNames(std::vector<std::string>& Names) const {
  if (Names.empty()) return false;
  if (FAction == GTK_FILE_CHOOSER_ACTION_SAVE) {
    std::string& Name = Names.front();
    gchar* Base = g_path_get_basename(Name.c_str());
    const bool HasExtension = strchr(Base, '.') != nullptr;
    g_free(Base);
    if (!HasExtension && !DefaultExt.empty())
      Name += DefaultExt.front() == '.' ? DefaultExt : "." + DefaultExt;
    return true;
  }
  if (Options & ofFileMustExist)
    for (const std::string& Name : Names)
      if (!Exists(Name)) {
        MessageDlg("File does not exist:\r" + Name, mtError, mbOK);
        return false;
      }
  return true;
}

bool TOpenDialog::Execute() {
  GtkWidget* Dialog = NewChooser();
  GtkFileChooser* Chooser = GTK_FILE_CHOOSER(Dialog);
  std::vector<std::string> Names;
  bool Accepted = false;
  try {
    while (!Accepted && RunDialog(GTK_DIALOG(Dialog)) == GTK_RESPONSE_ACCEPT) {
      Names.clear();
      GSList* List = gtk_file_chooser_get_filenames(Chooser);
      for (GSList* L = List; L; L = L->next) {
        Names.push_back(static_cast<char*>(L->data));
        g_free(L->data);
      }
      g_slist_free(List);
      Accepted = AcceptNames(Names);
    }
  } catch (...) {
    Retire(Dialog);
    throw;
  }
  if (Accepted) {
    Files = Names;
    FileName = Names.front();
    // The folder the user looked at; a name chosen from GTK's search or
    // recent list has none, then its own folder counts.
    gchar* Shown = gtk_file_chooser_get_current_folder(Chooser);
    if (!Shown) Shown = g_path_get_dirname(FileName.c_str());
    LastFolder = Shown;
    g_free(Shown);
    GSList* Filters = gtk_file_chooser_list_filters(Chooser);
    const int Index = g_slist_index(Filters, gtk_file_chooser_get_filter(Chooser));
    g_slist_free(Filters);
    if (Index >= 0) FilterIndex = Index + 1;
  }
  Retire(Dialog);
  return Accepted;
}
