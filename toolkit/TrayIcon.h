#pragma once
// The program's icon in the desktop's notification area, with a hint, a
// pop-up menu (right click) and a click event.

#include "toolkit/Classes.h"

#include <functional>

#include <gtk/gtk.h>

class TPopupMenu;

class TTrayIcon : public TComponent {
public:
  explicit TTrayIcon(TComponent* AOwner);
  ~TTrayIcon() override;

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  // The picture shown (the icon keeps its own reference; null: none). The
  // program chooses it: the icon shows none until one is set. The area shows
  // a larger picture scaled down to its own size.
  void SetIcon(GdkPixbuf* Picture);
  // Whether the desktop shows the icon: it is visible and sits in a
  // notification area. An icon just shown is embedded only once the area has
  // answered, through the event loop (see WhenEmbedded); nothing waits here.
  bool Embedded() const;
  // Runs Work once the desktop shows the icon: at once when it does already,
  // else from the event loop when a notification area embeds it. Work is
  // dropped when the desktop has no notification area now (nothing would
  // embed the icon), when the icon is hidden first, or when a later call
  // replaces it (a null Work just drops the waiting one).
  void WhenEmbedded(std::function<void()> Work);

  TPopupMenu* PopUpMenu = nullptr; // not owned
  TNotifyEvent OnClick;

  GtkStatusIcon* Handle() const { return FIcon; }

private:
  static void Activated(GtkStatusIcon*, gpointer Data);
  static void PopupRequested(GtkStatusIcon*, guint Button, guint Time, gpointer Data);
  static void EmbeddedChanged(GObject*, GParamSpec*, gpointer Data);

  GtkStatusIcon* FIcon;
  std::string FHint;
  bool FVisible = false;
  std::function<void()> FWhenEmbedded;
};
