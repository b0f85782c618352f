#pragma once
// Key presses made by the program itself, delivered as the keyboard would
// deliver them: used by the test support and the benchmarks to act as a user.

#include <gtk/gtk.h>

// Presses and releases the key with this key value on Window, with State held.
// Typing (ForText) delivers the character itself, with Shift added for a
// character on a key's shifted level; otherwise the key value stays the key's
// own. False when the window is not shown.
bool SendKeyval(GtkWindow* Window, guint Keyval, guint State, bool ForText);
