/*
 * Drives the program's main window the way the program entry and a user would. CreateMainWindow
 * builds the forms, WaitForStartup and SettleWindow pump the GTK loop until the window has nothing
 * left to do, and PressKey sends keys to it. AnswerQuestionsWithYes installs a modal-loop hook
 * that clicks Yes and stamps LastAnswer, which SecondsSinceLastAnswer reads back.
 */
#include "bench/MainWindow.h"

#include "app/classLumivex.h"
#include "app/dmmain.h"
#include "app/fmain.h"
#include "bench/Timing.h"
#include "settings/classLVSettings.h"
#include "toolkit/Forms.h"
#include "toolkit/KeyEvents.h"
#include "toolkit/Timer.h"

#include <cstring>

namespace {

BenchClock::time_point LastAnswer;

// Depth first; once a button is found (*Result set) every further call returns at once, so the
// first Yes button in widget order wins.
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

} // namespace

void CreateMainWindow(const std::string& OpenAtStartup) {
  Application->CreateForm(FormMain);
  Application->CreateForm(DataModuleMain);
  FormMain->ConnectDataModule(*DataModuleMain);
  FormMain->CommandLineFileName = OpenAtStartup;
  // These are set before Show, so the start-up step that runs after the window appears finds its
  // dialogs off.
  LumivexApp->Settings->ShowWarningScreen = false;
  LumivexApp->Settings->ShowStartupScreen = false;
  LumivexApp->Settings->LoadFileOnStartup = false;
  LumivexApp->Settings->AskLoadFileOnStartup = false;
  FormMain->Show();
}

void WaitForStartup() {
  // Blocking iterations: each waits for an event, so this returns only once the start-up timer has
  // fired and been disabled.
  while (FormMain->FirstShow || FormMain->TimerStartup->Enabled())
    gtk_main_iteration_do(TRUE);
}

void FreeMainWindow() {
  // Deleted in the reverse order of their creation.
  delete DataModuleMain;
  delete FormMain;
}

void SettleWindow() {
  // A display sync can bring new events from the server, so only two passes in a row that found no
  // pending event end the loop.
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
  SendKeyval(FormMain->Window(), Keyval, 0, false);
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
