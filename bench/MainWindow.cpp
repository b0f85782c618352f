#include "bench/MainWindow.h"

#include "app/classLumivex.h"
#include "app/dmmain.h"
#include "app/fmain.h"
#include "bench/Timing.h"
#include "settings/classLVSettings.h"
#include "toolkit/Forms.h"
#include "toolkit/Timer.h"

#include <cstring>

namespace {

BenchClock::time_point LastAnswer;

void FindYesButton(GtkWidget* Widget, gpointer Found) {
  auto* Result = static_cast<GtkWidget**>(Found);
  if (*Result) return;
  if (GTK_IS_BUTTON(Widget)) {
    const char* Label = gtk_button_get_label(GTK_BUTTON(Widget));
    if (Label && std::strcmp(Label, GTK_STOCK_YES) == 0) *Result = Widget;
  } else if (GTK_IS_CONTAINER(Widget)) {
    gtk_container_forall(GTK_CONTAINER(Widget), FindYesButton, Found);
  }
}

void SendKeyEvent(GtkWindow* Window, GdkEventType Type, guint Keyval, guint16 Keycode) {
  GdkEvent* Event = gdk_event_new(Type);
  Event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(Window))));
  Event->key.send_event = TRUE;
  Event->key.time = GDK_CURRENT_TIME;
  Event->key.keyval = Keyval;
  Event->key.hardware_keycode = Keycode;
  gchar Text[8] = {};
  const gunichar Char = gdk_keyval_to_unicode(Keyval);
  if (Char >= 0x20) g_unichar_to_utf8(Char, Text);
  Event->key.string = g_strdup(Text);
  Event->key.length = static_cast<gint>(std::strlen(Text));
  gtk_main_do_event(Event);
  gdk_event_free(Event);
}

} // namespace

void CreateMainWindow(const std::string& OpenAtStartup) {
  Application->CreateForm(FormMain);
  Application->CreateForm(DataModuleMain);
  FormMain->ConnectDataModule(*DataModuleMain);
  FormMain->CommandLineFileName = OpenAtStartup;
  LumivexApp->Settings->ShowWarningScreen = false;
  LumivexApp->Settings->ShowStartupScreen = false;
  LumivexApp->Settings->LoadFileOnStartup = false;
  LumivexApp->Settings->AskLoadFileOnStartup = false;
  FormMain->Show();
}

void WaitForStartup() {
  while (FormMain->FirstShow || FormMain->TimerStartup->Enabled())
    gtk_main_iteration_do(TRUE);
}

void FreeMainWindow() {
  delete DataModuleMain;
  delete FormMain;
}

void SettleWindow() {
  for (int Quiet = 0; Quiet < 2;) {
    gdk_display_sync(gdk_display_get_default());
    bool Any = false;
    while (gtk_events_pending()) {
      gtk_main_iteration_do(FALSE);
      Any = true;
    }
    Quiet = Any ? 0 : Quiet + 1;
  }
}

void PressKey(guint Keyval) {
  GtkWindow* Window = FormMain->Window();
  guint16 Keycode = 0;
  GdkKeymapKey* Keys = nullptr;
  gint Count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), Keyval, &Keys, &Count) &&
      Count > 0)
    Keycode = static_cast<guint16>(Keys[0].keycode);
  g_free(Keys);
  SendKeyEvent(Window, GDK_KEY_PRESS, Keyval, Keycode);
  SendKeyEvent(Window, GDK_KEY_RELEASE, Keyval, Keycode);
}

void AnswerQuestionsWithYes() {
  Application->OnModalLoop = [](GtkWindow* Window) {
    GtkWidget* Yes = nullptr;
    FindYesButton(GTK_WIDGET(Window), &Yes);
    LastAnswer = BenchClock::now();
    if (Yes) gtk_button_clicked(GTK_BUTTON(Yes));
  };
}

double SecondsSinceLastAnswer() {
  return SecondsSince(LastAnswer);
}
