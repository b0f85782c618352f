#pragma once
// Painting and the pointer's picture where GDK alone falls short: exposures
// the X server has sent but the event loop has not read yet, and inner
// windows whose own cursor hides the one of their top-level window. Apart
// from the other units because it speaks X11, whose headers clash with the
// toolkit's names.

#include <gdk/gdk.h>

// Paints at once what waits to be painted in the program's windows, the parts
// that a window just closed uncovered included, without handling any input
// or running anything else: input that came meanwhile stays queued, in order,
// for the event loop.
void PaintPendingDamage();

// Shows Cursor wherever the pointer is over Window, a top-level window, its
// inner windows' own cursors (a text's I-beam) included, until GDK next sets
// the window's cursor.
void CoverWithCursor(GdkWindow* Window, GdkCursor* Cursor);
