#pragma once
// The program's icon in the desktop's notification area, with a hint, a
// pop-up menu (right click) and a click event.

#include "toolkit/Classes.h"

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
  // notification area. An icon just shown is waited for (briefly) while the
  // desktop has a notification area; without one this is false at once.
  bool Embedded() const;

  TPopupMenu* PopUpMenu = nullptr; // not owned
  TNotifyEvent OnClick;

  GtkStatusIcon* Handle() const { return FIcon; }

private:
  static void Activated(GtkStatusIcon*, gpointer Data);
  static void PopupRequested(GtkStatusIcon*, guint Button, guint Time, gpointer Data);

  GtkStatusIcon* FIcon;
  std::string FHint;
  bool FVisible = false;
};
