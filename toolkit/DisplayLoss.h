#pragma once
// The loss of the X display (the server ended or the connection broke), which
// GDK does not report: its own handler prints a line and exits. Apart from
// the other units because it speaks X11, whose headers clash with the
// toolkit's names.

// While installed, losing the display calls Handler once, inside the display
// call that failed: it must make no display call (GDK's and GTK's drawing
// included). The process then exits with status 1.
void InstallDisplayLostHandler(void (*Handler)());
// Puts back the handler that was there before the install.
void RemoveDisplayLostHandler();
