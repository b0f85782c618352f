#include "toolkit/HeldInput.h"

#include <algorithm>

#include "toolkit/Forms.h"
#include "toolkit/ScreenWindows.h"

namespace {

// The kinds of the user's input: the events that must reach the program in
// the order the user made them.
enum class TInput {
  None,
  KeyPress,
  KeyRelease,
  ButtonPress,
  ButtonRelease,
  Move,
  Scroll,
  Crossing,
  CloseRequest
};

TInput InputOf(const GdkEvent* Event) {
  switch (Event->type) {
  case GDK_KEY_PRESS:
    return TInput::KeyPress;
  case GDK_KEY_RELEASE:
    return TInput::KeyRelease;
  case GDK_BUTTON_PRESS:
  case GDK_2BUTTON_PRESS:
  case GDK_3BUTTON_PRESS:
    return TInput::ButtonPress;
  case GDK_BUTTON_RELEASE:
    return TInput::ButtonRelease;
  case GDK_MOTION_NOTIFY:
    return TInput::Move;
  case GDK_SCROLL:
    return TInput::Scroll;
  case GDK_ENTER_NOTIFY:
  case GDK_LEAVE_NOTIFY:
    return TInput::Crossing;
  case GDK_DELETE:
    return TInput::CloseRequest;
  default:
    return TInput::None;
  }
}

// The input before which the waiting work runs.
bool IsPress(TInput Input) {
  return Input == TInput::KeyPress || Input == TInput::ButtonPress || Input == TInput::Scroll;
}

// Input that goes to the window under the pointer.
bool IsPointer(TInput Input) {
  return Input == TInput::ButtonPress || Input == TInput::ButtonRelease || Input == TInput::Move ||
         Input == TInput::Scroll;
}

bool IsEscape(const GdkEvent* Event) {
  return Event->type == GDK_KEY_PRESS && Event->key.keyval == GDK_KEY_Escape;
}

constexpr guint AllButtons =
    GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;

// The later of two X server times, which wrap around.
guint32 Later(guint32 A, guint32 B) {
  return static_cast<gint32>(A - B) > 0 ? A : B;
}

guint32* TimeOf(GdkEvent* Event) {
  switch (InputOf(Event)) {
  case TInput::KeyPress:
  case TInput::KeyRelease:
    return &Event->key.time;
  case TInput::ButtonPress:
  case TInput::ButtonRelease:
    return &Event->button.time;
  case TInput::Move:
    return &Event->motion.time;
  case TInput::Scroll:
    return &Event->scroll.time;
  case TInput::Crossing:
    return &Event->crossing.time;
  default:
    return nullptr;
  }
}

// Whether Window selected Event's kind of event.
bool Takes(GdkWindow* Window, const GdkEvent* Event) {
  const GdkEventMask Mask = gdk_window_get_events(Window);
  switch (InputOf(Event)) {
  case TInput::ButtonPress:
    return Mask & GDK_BUTTON_PRESS_MASK;
  case TInput::ButtonRelease:
    return Mask & GDK_BUTTON_RELEASE_MASK;
  case TInput::Scroll:
    return Mask & (GDK_SCROLL_MASK | GDK_BUTTON_PRESS_MASK);
  case TInput::Move: {
    const guint Buttons = Event->motion.state;
    return (Mask & GDK_POINTER_MOTION_MASK) ||
           ((Mask & GDK_BUTTON_MOTION_MASK) && (Buttons & AllButtons)) ||
           ((Mask & GDK_BUTTON1_MOTION_MASK) && (Buttons & GDK_BUTTON1_MASK)) ||
           ((Mask & GDK_BUTTON2_MOTION_MASK) && (Buttons & GDK_BUTTON2_MASK)) ||
           ((Mask & GDK_BUTTON3_MOTION_MASK) && (Buttons & GDK_BUTTON3_MASK));
  }
  default:
    return false;
  }
}

// The innermost shown window at a point of Window, given in its coordinates.
GdkWindow* InnermostAt(GdkWindow* Window, int X, int Y) {
  for (GList* L = gdk_window_peek_children(Window); L;) {
    // The topmost child first.
    GdkWindow* Child = GDK_WINDOW(L->data);
    gint Left = 0, Top = 0, Width = 0, Height = 0;
    gdk_window_get_position(Child, &Left, &Top);
    gdk_drawable_get_size(Child, &Width, &Height);
    if (gdk_window_is_visible(Child) && X >= Left && X < Left + Width && Y >= Top &&
        Y < Top + Height) {
      Window = Child;
      X -= Left;
      Y -= Top;
      L = gdk_window_peek_children(Window);
    } else {
      L = L->next;
    }
  }
  return Window;
}

// The window that a pointer event made where Event was would go to now,
// when that lies in another top-level window of the program than Event's
// own: the innermost window there that takes such events. Null otherwise.
GdkWindow* NewWindowOf(const GdkEvent* Event) {
  gdouble X = 0, Y = 0;
  gdk_event_get_root_coords(Event, &X, &Y);
  GdkWindow* Toplevel = ProgramToplevelAt(gdk_drawable_get_screen(Event->any.window),
                                          static_cast<int>(X), static_cast<int>(Y));
  if (!Toplevel || Toplevel == gdk_window_get_toplevel(Event->any.window)) return nullptr;
  gint Left = 0, Top = 0;
  gdk_window_get_origin(Toplevel, &Left, &Top);
  GdkWindow* Window = InnermostAt(Toplevel, static_cast<int>(X) - Left, static_cast<int>(Y) - Top);
  while (!Takes(Window, Event) && gdk_window_get_window_type(Window) == GDK_WINDOW_CHILD)
    Window = gdk_window_get_parent(Window);
  return Window;
}

// Hands Event to Window, at the same point of the screen.
void Readdress(GdkEvent* Event, GdkWindow* Window) {
  gdouble RootX = 0, RootY = 0;
  gdk_event_get_root_coords(Event, &RootX, &RootY);
  gint Left = 0, Top = 0;
  gdk_window_get_origin(Window, &Left, &Top);
  g_object_unref(Event->any.window);
  Event->any.window = GDK_WINDOW(g_object_ref(Window));
  gdouble* X = nullptr;
  gdouble* Y = nullptr;
  switch (InputOf(Event)) {
  case TInput::Move:
    X = &Event->motion.x, Y = &Event->motion.y;
    break;
  case TInput::Scroll:
    X = &Event->scroll.x, Y = &Event->scroll.y;
    break;
  default:
    X = &Event->button.x, Y = &Event->button.y;
    break;
  }
  *X = RootX - Left;
  *Y = RootY - Top;
}

} // namespace

THeldInput::THeldInput(TApplication& Waits) : FWaits(Waits) {}

THeldInput::~THeldInput() {
  if (FReleaseSource) g_source_remove(FReleaseSource);
  for (const THeldEvent& Held : FHeld)
    gdk_event_free(Held.Event);
  SetPressedWindow(nullptr);
}

void THeldInput::Dispatch(GdkEvent* Event) {
  const TInput Input = InputOf(Event);
  if (Input == TInput::None) {
    gtk_main_do_event(Event);
    return;
  }
  const guint32 Time = gdk_event_get_time(Event);
  if (IsPress(Input) && Time != GDK_CURRENT_TIME) FLatestPress = Time;
  if (FHeld.empty() && !FWaits.AwaitsAnswer()) {
    Deliver(Event);
    return;
  }
  const bool GaveUp = IsEscape(Event) && FWaits.GiveUpWaits();
  // Held behind other input, Escape goes on giving up the waits that input
  // starts (a paste that a Ctrl+V typed before it starts).
  if (!GaveUp || !FHeld.empty()) Hold(Event, GaveUp);
}

void THeldInput::Hold(const GdkEvent* Event, bool GaveUp) {
  GdkEvent* Copy = gdk_event_copy(Event);
  // GDK has shown the cursor of the inner window the pointer moved onto.
  if (Copy->type == GDK_MOTION_NOTIFY || Copy->type == GDK_ENTER_NOTIFY ||
      Copy->type == GDK_LEAVE_NOTIFY)
    Screen->CoverAgain(gdk_window_get_toplevel(Copy->any.window));
  if (Copy->type == GDK_MOTION_NOTIFY && Copy->motion.is_hint) {
    // To a window that asks for hints, GDK sends no further move until the
    // program asks for one: asked now, every move made while input waits is
    // held, with its own position, which it keeps when it goes on.
    gdk_event_request_motions(&Copy->motion);
    Copy->motion.is_hint = FALSE;
  }
  FHeld.push_back({Copy, GaveUp});
}

void THeldInput::ReleaseSoon() {
  if (FHeld.empty() || FReleaseSource) return;
  // After what GTK left for later, as if the input came now: a drag that a
  // held move started follows the moves after it only from an idle of its
  // own (and a drop that comes before its target answered is refused).
  FReleaseSource = g_idle_add_full(G_PRIORITY_LOW, ReleaseIdle, this, nullptr);
}

void THeldInput::GiveUpForHeldEscape() {
  const auto Escape = std::find_if(FHeld.begin(), FHeld.end(),
                                   [](const THeldEvent& Held) { return IsEscape(Held.Event); });
  if (Escape != FHeld.end() && FWaits.GiveUpWaits()) Escape->GaveUp = true;
}

gboolean THeldInput::ReleaseIdle(gpointer Data) {
  auto* Self = static_cast<THeldInput*>(Data);
  Self->FReleaseSource = 0;
  Self->GiveUpForHeldEscape();
  if (Self->FWaits.AwaitsAnswer() || Self->FHeld.empty()) return G_SOURCE_REMOVE;
  // One event at a time, the next one already asked for: an event whose
  // handler runs a modal loop (a question) lets the input behind it reach
  // that loop, as it would have.
  const THeldEvent Next = Self->FHeld.front();
  Self->FHeld.pop_front();
  Self->ReleaseSoon();
  if (!Next.GaveUp) {
    Self->ReplayAsNow(Next.Event);
    Self->Deliver(Next.Event);
  }
  gdk_event_free(Next.Event);
  return G_SOURCE_REMOVE;
}

void THeldInput::Deliver(GdkEvent* Event) {
  if (IsPress(InputOf(Event))) FWaits.RunWaitingWork();
  gtk_main_do_event(Event);
}

// Makes a held key, button, move or scroll event what the X server would
// send now:
// - its time is no earlier than that of the latest key or button press that
//   came: the X server refuses a grab with a time before the last one, and
//   GTK takes a menu's or a drag's grab with the time of the event that
//   opens or starts it;
// - a press, a move or a scroll goes to the window of the program that shows
//   now where it was made, when that lies in another top-level window than
//   the one it went to (a menu that a press held before it has opened); the
//   moves and the release after such a press go where the press went, as the
//   X server sends them while a button is down.
void THeldInput::ReplayAsNow(GdkEvent* Event) {
  if (guint32* Time = TimeOf(Event)) *Time = Later(*Time, FLatestPress);
  if (Event->any.window && IsPointer(InputOf(Event))) AddressAsNow(Event);
}

void THeldInput::AddressAsNow(GdkEvent* Event) {
  GdkModifierType State = GdkModifierType(0);
  gdk_event_get_state(Event, &State);
  // With no button down, no press holds the pointer (a press whose release
  // came after the input went on no longer does).
  if (FPressedWindow && (!(State & AllButtons) || gdk_window_is_destroyed(FPressedWindow)))
    SetPressedWindow(nullptr);
  if (FPressedWindow) {
    Readdress(Event, FPressedWindow);
    // The state is the one before the event.
    if (Event->type == GDK_BUTTON_RELEASE &&
        !(State & AllButtons & ~(GDK_BUTTON1_MASK << (Event->button.button - 1))))
      SetPressedWindow(nullptr);
    return;
  }
  switch (InputOf(Event)) {
  case TInput::ButtonPress:
    if (GdkWindow* Window = NewWindowOf(Event)) {
      Readdress(Event, Window);
      SetPressedWindow(Window);
    }
    break;
  case TInput::Move:
  case TInput::Scroll:
    // While a press that kept its window is down, the X server sent the
    // moves to that window already.
    if (!(State & AllButtons))
      if (GdkWindow* Window = NewWindowOf(Event)) Readdress(Event, Window);
    break;
  default:
    break;
  }
}

void THeldInput::SetPressedWindow(GdkWindow* Window) {
  auto* Pointer = reinterpret_cast<gpointer*>(&FPressedWindow);
  if (FPressedWindow) g_object_remove_weak_pointer(G_OBJECT(FPressedWindow), Pointer);
  FPressedWindow = Window;
  if (Window) g_object_add_weak_pointer(G_OBJECT(Window), Pointer);
}
