// A notification area (system tray) for GUI tests, as a desktop panel offers
// one: it takes the screen's system-tray selection, announces itself and
// embeds every tray icon that asks to dock, until it is terminated. A program
// of its own so that icons are embedded across processes, as on a desktop.

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <set>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

constexpr long SystemTrayRequestDock = 0;

GtkWidget* IconBox = nullptr;
std::set<GdkNativeWindow> Docked;
std::vector<GtkWidget*> Sockets;

GdkFilterReturn DockRequested(GdkXEvent* Native, GdkEvent*, gpointer) {
  const auto& Message = static_cast<XEvent*>(Native)->xclient;
  const auto Icon = static_cast<GdkNativeWindow>(Message.data.l[2]);
  if (Message.data.l[1] != SystemTrayRequestDock || !Docked.insert(Icon).second)
    return GDK_FILTER_REMOVE;
  GtkWidget* Socket = gtk_socket_new();
  gtk_box_pack_start(GTK_BOX(IconBox), Socket, FALSE, FALSE, 0);
  gtk_widget_show(Socket);
  // An icon may be gone before its request is served (a test freed it):
  // its X errors must not end the area.
  gdk_error_trap_push();
  gtk_socket_add_id(GTK_SOCKET(Socket), Icon);
  gdk_flush();
  if (gdk_error_trap_pop())
    gtk_widget_destroy(Socket);
  else
    Sockets.push_back(Socket);
  return GDK_FILTER_REMOVE;
}

// Terminated, the area hands its icons back to the root window before it goes,
// as a panel that quits does, so that they outlive it.
gboolean Terminated(gpointer) {
  Display* X = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  gdk_error_trap_push(); // an icon may be gone already
  for (GtkWidget* Socket : Sockets)
    if (GdkWindow* Icon = gtk_socket_get_plug_window(GTK_SOCKET(Socket)))
      XReparentWindow(X, GDK_WINDOW_XID(Icon), DefaultRootWindow(X), 0, 0);
  XSync(X, False);
  gdk_error_trap_pop();
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GdkDisplay* Display = gdk_display_get_default();
  GdkScreen* Screen = gdk_screen_get_default();
  const std::string Selection =
      "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_screen_get_number(Screen));
  gdk_display_add_client_message_filter(Display, gdk_atom_intern("_NET_SYSTEM_TRAY_OPCODE", FALSE),
                                        DockRequested, nullptr);

  GtkWidget* Window = gtk_window_new(GTK_WINDOW_POPUP);
  IconBox = gtk_hbox_new(FALSE, 0);
  gtk_container_add(GTK_CONTAINER(Window), IconBox);
  gtk_widget_show_all(Window);

  GtkWidget* Owner = gtk_invisible_new();
  gtk_widget_realize(Owner);
  GdkWindow* OwnerWindow = gtk_widget_get_window(Owner);
  const guint32 Time = gdk_x11_get_server_time(OwnerWindow);
  const GdkAtom SelectionAtom = gdk_atom_intern(Selection.c_str(), FALSE);
  if (!gtk_selection_owner_set_for_display(Display, Owner, SelectionAtom, Time)) return 1;

  // Icons that exist already dock when a manager announces itself.
  XClientMessageEvent Message = {};
  Message.type = ClientMessage;
  Message.window = GDK_WINDOW_XID(gdk_get_default_root_window());
  Message.message_type = gdk_x11_get_xatom_by_name_for_display(Display, "MANAGER");
  Message.format = 32;
  Message.data.l[0] = Time;
  Message.data.l[1] = gdk_x11_atom_to_xatom_for_display(Display, SelectionAtom);
  Message.data.l[2] = GDK_WINDOW_XID(OwnerWindow);
  XSendEvent(GDK_DISPLAY_XDISPLAY(Display), Message.window, False, StructureNotifyMask,
             reinterpret_cast<XEvent*>(&Message));
  gdk_flush();
  g_unix_signal_add(SIGTERM, Terminated, nullptr);
  gtk_main();
  return 0;
}
