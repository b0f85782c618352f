#pragma once
// The main window as the program creates it, and what a user does to it: the
// benchmark's hands on the running window.

#include <gtk/gtk.h>
#include <string>

// Creates the main window and the data module as the program entry does and
// shows the window, its start-up dialogs off. With OpenAtStartup the window
// opens that document from its start-up step, as from the command line.
void CreateMainWindow(const std::string& OpenAtStartup = "");
// Runs the event loop until the window's start-up step has run.
void WaitForStartup();
void FreeMainWindow();

// Runs the window's pending events, X server round trips included, until none
// are left: what the window still had to do after a command (redraws count).
void SettleWindow();

// Presses and releases a key (a GDK key value) in the window that has the
// keyboard focus.
void PressKey(guint Keyval);

// From now on every question the program asks is answered with Yes; the clock
// a command runs on may start at the answer (SecondsSinceLastAnswer).
void AnswerQuestionsWithYes();
// When the last question was answered.
double SecondsSinceLastAnswer();
