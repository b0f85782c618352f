#pragma once
// Painting and the pointer's picture where GDK alone falls short: exposures
// the X server has sent but the event loop has not read yet, and inner
// windows whose own cursor hides the one of their top-level window. Apart
// from the other units because it speaks X11, whose headers clash with the
// toolkit's names.

#include <gdk/gdk.h>

#include <memory>

// Paints at once what waits to be painted in the program's windows, the parts
// that a window just closed uncovered included, without handling any input
// or running anything else: input that came meanwhile stays queued, in order,
// for the event loop.
void PaintPendingDamage();

// Long work that a handler does at once (a file read or written, a huge tree
// filled) shows, step by step, what the X server reported uncovered
// meanwhile (a window of another program moved away or closed). While this
// lives, PaintReported paints that without a round trip to the server and
// handles nothing else. Each call takes the events that came after those
// the call before took, up to a bound, however many other programs make the
// server send: the exposures are painted, and the program's other events
// (its input among them) are kept aside, in order, until this ends, when
// they go back to the front of the queue for the event loop. Nothing may
// run an event loop while it lives.
class TPaintDuringWork {
public:
  TPaintDuringWork();
  ~TPaintDuringWork();
  TPaintDuringWork(const TPaintDuringWork&) = delete;
  TPaintDuringWork& operator=(const TPaintDuringWork&) = delete;

  void PaintReported();

private:
  struct TSetAside;
  std::unique_ptr<TSetAside> FSetAside;
};

// Shows Cursor wherever the pointer is over Window, a top-level window, its
// inner windows' own cursors (a text's I-beam) included, until GDK next sets
// the window's cursor.
void CoverWithCursor(GdkWindow* Window, GdkCursor* Cursor);
