#pragma once
// Which window shows at a point of the screen, whichever program's it is.
// Another program may destroy its windows at any moment, between two of our
// requests: the X error that asking about such a window gives is trapped
// here, where GDK would end the program for it. Apart from the other units
// because it speaks X11, whose headers clash with the toolkit's names.

#include <gdk/gdk.h>

// The top-level window of this program that shows at X, Y of Screen; null
// where another program's window, or none, shows, and where a window met on
// the way down through other programs' windows (a window manager's frame) is
// gone.
GdkWindow* ProgramToplevelAt(GdkScreen* Screen, int X, int Y);

// One step of that way down: the child of Inside, a window of any program,
// that shows at X, Y of the screen; 0 where none shows, and where Inside is
// gone.
GdkNativeWindow ChildWindowAt(GdkScreen* Screen, GdkNativeWindow Inside, int X, int Y);
