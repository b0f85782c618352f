#pragma once
// Input that came while the program waited (TApplication::AwaitBeforeInput),
// handed on later as if it came then. Apart from the Forms unit because it
// speaks X11, whose headers clash with the toolkit's names.

#include <gdk/gdk.h>

// Makes a held key, button, move or scroll event what the X server would
// send now:
// - its time is no earlier than LatestPress, the time of the latest key or
//   button press that came: the X server refuses a grab with a time before
//   the last one, and GTK takes a menu's or a drag's grab with the time of
//   the event that opens or starts it;
// - a press, a move or a scroll goes to the window of the program that shows
//   now where it was made, when that lies in another top-level window than
//   the one it went to (a menu that a press held before it has opened); the
//   moves and the release after such a press go where the press went, as the
//   X server sends them while a button is down.
void ReplayAsNow(GdkEvent* Event, guint32 LatestPress);
