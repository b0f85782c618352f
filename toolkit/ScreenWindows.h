#pragma once
// Which window shows at a point of the screen, whichever program's it is.
// Apart from the other units because it speaks X11, whose headers clash with
// the toolkit's names.

#include <gdk/gdk.h>

// The top-level window of this program that shows at X, Y of Screen; null
// where another program's window, or none, shows.
GdkWindow* ProgramToplevelAt(GdkScreen* Screen, int X, int Y);
