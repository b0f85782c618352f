#include "toolkit/HeldInput.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

constexpr guint AllButtons =
    GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;

// The window a readdressed press went to, where the moves and the release
// after it go too; null while no such press is down.
GdkWindow* PressedWindow = nullptr;

// The later of two X server times, which wrap around.
guint32 Later(guint32 A, guint32 B) {
  return static_cast<gint32>(A - B) > 0 ? A : B;
}

guint32* TimeOf(GdkEvent* Event) {
  switch (Event->type) {
  case GDK_KEY_PRESS:
  case GDK_KEY_RELEASE:
    return &Event->key.time;
  case GDK_BUTTON_PRESS:
  case GDK_2BUTTON_PRESS:
  case GDK_3BUTTON_PRESS:
  case GDK_BUTTON_RELEASE:
    return &Event->button.time;
  case GDK_MOTION_NOTIFY:
    return &Event->motion.time;
  case GDK_SCROLL:
    return &Event->scroll.time;
  case GDK_ENTER_NOTIFY:
  case GDK_LEAVE_NOTIFY:
    return &Event->crossing.time;
  default:
    return nullptr;
  }
}

// Whether Window selected Event's kind of event.
bool Takes(GdkWindow* Window, const GdkEvent* Event) {
  const GdkEventMask Mask = gdk_window_get_events(Window);
  switch (Event->type) {
  case GDK_BUTTON_PRESS:
  case GDK_2BUTTON_PRESS:
  case GDK_3BUTTON_PRESS:
    return Mask & GDK_BUTTON_PRESS_MASK;
  case GDK_BUTTON_RELEASE:
    return Mask & GDK_BUTTON_RELEASE_MASK;
  case GDK_SCROLL:
    return Mask & (GDK_SCROLL_MASK | GDK_BUTTON_PRESS_MASK);
  case GDK_MOTION_NOTIFY: {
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

// The top-level window of the program that shows at a point of the screen;
// null where another program's window, or none, shows.
GdkWindow* ToplevelAt(GdkWindow* Any, int X, int Y) {
  Display* Server = GDK_WINDOW_XDISPLAY(Any);
  GdkDisplay* Display = gdk_drawable_get_display(Any);
  const Window Root = GDK_WINDOW_XID(gdk_screen_get_root_window(gdk_drawable_get_screen(Any)));
  // Down through a window manager's frame to a window the program knows.
  Window Inside = Root, Child = None;
  int InsideX = 0, InsideY = 0;
  while (XTranslateCoordinates(Server, Root, Inside, X, Y, &InsideX, &InsideY, &Child) &&
         Child != None) {
    Inside = Child;
    if (GdkWindow* Known = gdk_window_lookup_for_display(Display, Inside))
      return gdk_window_get_toplevel(Known);
  }
  return nullptr;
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
  GdkWindow* Toplevel = ToplevelAt(Event->any.window, static_cast<int>(X), static_cast<int>(Y));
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
  switch (Event->type) {
  case GDK_MOTION_NOTIFY:
    X = &Event->motion.x, Y = &Event->motion.y;
    break;
  case GDK_SCROLL:
    X = &Event->scroll.x, Y = &Event->scroll.y;
    break;
  default:
    X = &Event->button.x, Y = &Event->button.y;
    break;
  }
  *X = RootX - Left;
  *Y = RootY - Top;
}

void ForgetPressedWindow() {
  if (PressedWindow) g_object_unref(PressedWindow);
  PressedWindow = nullptr;
}

bool IsPointer(const GdkEvent* Event) {
  switch (Event->type) {
  case GDK_BUTTON_PRESS:
  case GDK_2BUTTON_PRESS:
  case GDK_3BUTTON_PRESS:
  case GDK_BUTTON_RELEASE:
  case GDK_MOTION_NOTIFY:
  case GDK_SCROLL:
    return true;
  default:
    return false;
  }
}

// Sends a pointer event on to where it would go now (see ReplayAsNow).
void AddressAsNow(GdkEvent* Event) {
  GdkModifierType State = GdkModifierType(0);
  gdk_event_get_state(Event, &State);
  // With no button down, no press holds the pointer (a press whose release
  // came after the input went on no longer does).
  if (PressedWindow && (!(State & AllButtons) || gdk_window_is_destroyed(PressedWindow)))
    ForgetPressedWindow();
  if (PressedWindow) {
    Readdress(Event, PressedWindow);
    // The state is the one before the event.
    if (Event->type == GDK_BUTTON_RELEASE &&
        !(State & AllButtons & ~(GDK_BUTTON1_MASK << (Event->button.button - 1))))
      ForgetPressedWindow();
    return;
  }
  switch (Event->type) {
  case GDK_BUTTON_PRESS:
  case GDK_2BUTTON_PRESS:
  case GDK_3BUTTON_PRESS:
    if (GdkWindow* Window = NewWindowOf(Event)) {
      Readdress(Event, Window);
      PressedWindow = GDK_WINDOW(g_object_ref(Window));
    }
    break;
  case GDK_MOTION_NOTIFY:
  case GDK_SCROLL:
    // While a press that kept its window is down, the X server sent the
    // moves to that window already.
    if (!(State & AllButtons))
      if (GdkWindow* Window = NewWindowOf(Event)) Readdress(Event, Window);
    break;
  default:
    break;
  }
}

} // namespace

void ReplayAsNow(GdkEvent* Event, guint32 LatestPress) {
  if (guint32* Time = TimeOf(Event)) *Time = Later(*Time, LatestPress);
  if (Event->any.window && IsPointer(Event)) AddressAsNow(Event);
}
