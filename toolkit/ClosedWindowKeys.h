#pragma once
// Keys that the X server sent to a window of the program which is closed
// (destroyed or hidden) by the time the program takes them: typed while it
// still showed, on a machine too busy to take each key before the next (an
// answer to a question and the key for the dialog that comes back). GDK
// would drop those of a destroyed window and hand those of a hidden one to
// it, where they act on nothing the user sees. Apart from the other units
// because it speaks X11, whose headers clash with the toolkit's names.

#include <gdk/gdk.h>

// While installed, such keys go to the window Target() names (the window
// that takes the program's input now), as they would have had they come
// after the window closed; while it names none, they go where they went.
void InstallClosedWindowKeys(GdkWindow* (*Target)());
void RemoveClosedWindowKeys();
