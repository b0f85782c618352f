/*
 * Wraps a GtkStatusIcon, hidden at creation, and turns its activate, popup-menu and
 * embedded-change signals into OnClick, the PopUpMenu and a one-shot WhenEmbedded callback. That
 * callback waits in FWhenEmbedded until the embedded notification finds the icon visible and
 * embedded; hiding the icon or a new call discards it.
 */
#include "toolkit/TrayIcon.h"

#include "toolkit/Menus.h"
#include "toolkit/NotificationArea.h"

TTrayIcon::TTrayIcon(TComponent* AOwner) : TComponent(AOwner), FIcon(gtk_status_icon_new()) {
  gtk_status_icon_set_visible(FIcon, FALSE);
  g_signal_connect(FIcon, "activate", G_CALLBACK(Activated), this);
  g_signal_connect(FIcon, "popup-menu", G_CALLBACK(PopupRequested), this);
  g_signal_connect(FIcon, "notify::embedded", G_CALLBACK(EmbeddedChanged), this);
}

TTrayIcon::~TTrayIcon() {
  // Handlers go first, so hiding the icon while it is destroyed reaches no callback holding this
  // object.
  g_signal_handlers_disconnect_by_data(FIcon, this);
  gtk_status_icon_set_visible(FIcon, FALSE);
  g_object_unref(FIcon);
}

void TTrayIcon::SetVisible(bool Value) {
  FVisible = Value;
  // Nothing embeds a hidden icon, so waiting Work is dropped.
  if (!Value) FWhenEmbedded = nullptr;
  gtk_status_icon_set_visible(FIcon, Value);
}

bool TTrayIcon::Embedded() const {
  return FVisible && gtk_status_icon_is_embedded(FIcon);
}

void TTrayIcon::WhenEmbedded(std::function<void()> Work) {
  FWhenEmbedded = nullptr;
  if (!Work || !FVisible) return;
  if (Embedded())
    Work();
  else if (HasNotificationArea(gtk_status_icon_get_screen(FIcon)))
    FWhenEmbedded = std::move(Work);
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
    // The handler is copied before the call, so the call does not read the member if the handler
    // changes OnClick.
    const TNotifyEvent Handler = Self->OnClick;
    Handler(Self);
  });
}

void TTrayIcon::PopupRequested(GtkStatusIcon* Icon, guint Button, guint Time, gpointer Data) {
  auto* Self = static_cast<TTrayIcon*>(Data);
  // Without a menu a right click does nothing.
  if (!Self->PopUpMenu) return;
  SafeCall([&] {
    TPopupMenu* Menu = Self->PopUpMenu;
    // OnPopup runs before the menu opens, so it can adjust the items first.
    if (Menu->OnPopup) Menu->OnPopup(Menu);
    gtk_menu_popup(GTK_MENU(Menu->Handle()), nullptr, nullptr, gtk_status_icon_position_menu, Icon,
                   Button, Time);
  });
}

void TTrayIcon::EmbeddedChanged(GObject*, GParamSpec*, gpointer Data) {
  auto* Self = static_cast<TTrayIcon*>(Data);
  if (!Self->FWhenEmbedded || !Self->Embedded()) return;
  // Work is moved out and the field cleared before it runs, so Work may call WhenEmbedded again
  // and a later embedding does not run it a second time.
  const std::function<void()> Work = std::move(Self->FWhenEmbedded);
  Self->FWhenEmbedded = nullptr;
  SafeCall([&Work] { Work(); });
}
