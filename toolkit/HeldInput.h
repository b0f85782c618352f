#pragma once
// The user's input while the program waits (TApplication::AwaitBeforeInput):
// held in the order it came, and handed on afterwards as if it came then.

#include <gdk/gdk.h>

#include <deque>

class TApplication;

class THeldInput {
public:
  // Waits is the application whose waiting work holds the input.
  explicit THeldInput(TApplication& Waits);
  ~THeldInput();
  THeldInput(const THeldInput&) = delete;
  THeldInput& operator=(const THeldInput&) = delete;

  // Hands an event to GTK as the event loop does: input after the waiting
  // work due before it, or held while work awaits its answer or input is
  // held already (see TApplication::DispatchEvent). Escape gives up the
  // waits the user may give up, also those that the input held before it
  // starts once it goes on.
  void Dispatch(GdkEvent* Event);
  // Lets the held input go on, one event at a time, once nothing awaits an
  // answer any more.
  void ReleaseSoon();

private:
  struct THeldEvent {
    GdkEvent* Event; // a copy
    bool GaveUp;     // an Escape that gave up a wait: it goes no further
  };
  static gboolean ReleaseIdle(gpointer Data);
  void Hold(const GdkEvent* Event, bool GaveUp);
  // An Escape held gives up the waits that the input before it started.
  void GiveUpForHeldEscape();
  void Deliver(GdkEvent* Event);
  void ReplayAsNow(GdkEvent* Event);
  void AddressAsNow(GdkEvent* Event);
  void SetPressedWindow(GdkWindow* Window);

  TApplication& FWaits;
  std::deque<THeldEvent> FHeld; // oldest first
  // The time of the latest key or button press that came (X server time).
  guint32 FLatestPress = 0;
  guint FReleaseSource = 0;
  // The window a readdressed press went to, where the moves and the release
  // after it go too; null while no such press is down. Not a reference: it
  // turns null by itself when the window is freed.
  GdkWindow* FPressedWindow = nullptr;
};
