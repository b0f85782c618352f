#pragma once
// Status bars: a row of text panels of fixed widths (the last one takes the
// rest of the bar), or one simple text across the whole bar.

#include <memory>

#include "toolkit/Controls.h"

class TStatusBar;

class TStatusPanel {
public:
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);

private:
  friend class TStatusBar;
  TStatusPanel(TStatusBar* ABar, GtkWidget* AFrame, GtkWidget* ALabel);
  TStatusBar* FBar;
  GtkWidget* FFrame;
  GtkWidget* FLabel;
  std::string FText;
  int FWidth = 50;
};

class TStatusBar : public TWinControl {
public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;

  int PanelCount() const { return static_cast<int>(FPanels.size()); }
  TStatusPanel* Panels(int Index) const { return FPanels.at(static_cast<size_t>(Index)).get(); }
  TStatusPanel* AddPanel(int Width);

  // Shows SimpleText instead of the panels.
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const std::string& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const std::string& Value);

private:
  friend class TStatusPanel;
  void LayoutPanels();
  static GtkWidget* NewPanel(GtkWidget*& Label);

  std::vector<std::unique_ptr<TStatusPanel>> FPanels;
  GtkWidget* FBox;
  GtkWidget* FSimpleFrame;
  GtkWidget* FSimpleLabel;
  std::string FSimpleText;
  bool FSimplePanel = false;
};
