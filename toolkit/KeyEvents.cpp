/*
 * Makes key press and release events and sends them through TApplication::DispatchEvent, the same
 * route that input from the event loop takes. SendKeyval finds a keycode and group for the key
 * value in the default keymap. SendKeyEvent then fills each event, dispatches it and frees it.
 */
#include "toolkit/KeyEvents.h"

#include <cstring>

#include "toolkit/Forms.h"

static void SendKeyEvent(GtkWindow* Window, GdkEventType Type, guint Keyval, guint16 Keycode,
                         guint8 Group, guint State) {
  GdkEvent* Event = gdk_event_new(Type);
  Event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(Window))));
  Event->key.send_event = TRUE;
  Event->key.time = GDK_CURRENT_TIME;
  Event->key.state = State;
  Event->key.keyval = Keyval;
  Event->key.hardware_keycode = Keycode;
  Event->key.group = Group;
  gchar Text[8] = {};
  const gunichar Char = gdk_keyval_to_unicode(Keyval);
  // Only a printable character typed without Ctrl or Alt carries text, so Ctrl+A gets an empty
  // string.
  if (Char >= 0x20 && !(State & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) g_unichar_to_utf8(Char, Text);
  Event->key.string = g_strdup(Text);
  Event->key.length = static_cast<gint>(strlen(Text));
  TApplication::DispatchEvent(Event);
  gdk_event_free(Event);
}

bool SendKeyval(GtkWindow* Window, guint Keyval, guint State, bool ForText) {
  if (!Window || !gtk_widget_get_window(GTK_WIDGET(Window))) return false;
  guint16 Keycode = 0;
  guint8 Group = 0;
  GdkKeymapKey* Keys = nullptr;
  gint Count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), Keyval, &Keys, &Count) &&
      Count > 0) {
    Keycode = static_cast<guint16>(Keys[0].keycode);
    Group = static_cast<guint8>(Keys[0].group);
    // A key value found on level 1 of its key is a shifted character, so Shift joins the state.
    if (ForText && Keys[0].level == 1) State |= GDK_SHIFT_MASK;
  }
  if (!ForText && (State & GDK_SHIFT_MASK)) Keyval = gdk_keyval_to_upper(Keyval);
  g_free(Keys);
  // The extra reference keeps Window alive if the press's handler closes it. The release is sent
  // only while the window still has a GDK window.
  g_object_ref(Window);
  SendKeyEvent(Window, GDK_KEY_PRESS, Keyval, Keycode, Group, State);
  if (gtk_widget_get_window(GTK_WIDGET(Window)))
    SendKeyEvent(Window, GDK_KEY_RELEASE, Keyval, Keycode, Group, State | GDK_RELEASE_MASK);
  g_object_unref(Window);
  return true;
}
