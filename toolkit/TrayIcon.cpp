#include "toolkit/TrayIcon.h"

#include "toolkit/Menus.h"
#include "toolkit/NotificationArea.h"

namespace {

// How long a newly shown icon may take to be embedded by the notification area.
constexpr gint64 EmbedWaitMicroseconds = G_USEC_PER_SEC;

} // namespace

TTrayIcon::TTrayIcon(TComponent* AOwner) : TComponent(AOwner), FIcon(gtk_status_icon_new()) {
  gtk_status_icon_set_visible(FIcon, FALSE);
  g_signal_connect(FIcon, "activate", G_CALLBACK(Activated), this);
  g_signal_connect(FIcon, "popup-menu", G_CALLBACK(PopupRequested), this);
}

TTrayIcon::~TTrayIcon() {
  g_signal_handlers_disconnect_by_data(FIcon, this);
  gtk_status_icon_set_visible(FIcon, FALSE);
  g_object_unref(FIcon);
}

void TTrayIcon::SetVisible(bool Value) {
  FVisible = Value;
  gtk_status_icon_set_visible(FIcon, Value);
}

bool TTrayIcon::Embedded() const {
  if (!FVisible) return false;
  const gint64 Deadline = g_get_monotonic_time() + EmbedWaitMicroseconds;
  while (!gtk_status_icon_is_embedded(FIcon) &&
         HasNotificationArea(gtk_status_icon_get_screen(FIcon)) &&
         g_get_monotonic_time() < Deadline) {
    if (gtk_events_pending())
      gtk_main_iteration_do(FALSE);
    else
      g_usleep(1000);
  }
  return gtk_status_icon_is_embedded(FIcon);
}

void TTrayIcon::SetHint(const std::string& Value) {
  FHint = Value;
  gtk_status_icon_set_tooltip_text(FIcon, ToGtkText(Value).c_str());
}

void TTrayIcon::SetIcon(GdkPixbuf* Picture) {
  gtk_status_icon_set_from_pixbuf(FIcon, Picture);
}

void TTrayIcon::Activated(GtkStatusIcon*, gpointer Data) {
  auto* Self = static_cast<TTrayIcon*>(Data);
  SafeCall([Self] {
    if (!Self->OnClick) return;
    const TNotifyEvent Handler = Self->OnClick;
    Handler(Self);
  });
}

void TTrayIcon::PopupRequested(GtkStatusIcon* Icon, guint Button, guint Time, gpointer Data) {
  auto* Self = static_cast<TTrayIcon*>(Data);
  if (!Self->PopUpMenu) return;
  SafeCall([&] {
    TPopupMenu* Menu = Self->PopUpMenu;
    if (Menu->OnPopup) Menu->OnPopup(Menu);
    gtk_menu_popup(GTK_MENU(Menu->Handle()), nullptr, nullptr, gtk_status_icon_position_menu, Icon,
                   Button, Time);
  });
}
