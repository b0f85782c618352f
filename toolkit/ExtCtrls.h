#pragma once
// Panels with bevels and splitters.

#include "toolkit/Controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A container drawing up to two bevels at its edges: the outer bevel, then
// BorderWidth pixels, then the inner bevel. Children keep their positions
// relative to the panel's top-left corner; aligned children fill the area
// inside the bevels.
class TPanel : public TWinControl {
public:
  explicit TPanel(TComponent* AOwner);

  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);

protected:
  void AdjustClientRect(int& ALeft, int& ATop, int& AWidth, int& AHeight) const override;

private:
  void BevelsChanged();
  static gboolean Exposed(GtkWidget* Widget, GdkEventExpose* Event, gpointer Data);

  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
};

enum TAnchorKind { akLeft, akTop, akRight, akBottom };

// A bar the user drags with the mouse. It moves itself within its parent's
// client area (across when anchored left or right, up and down when anchored
// at the top or bottom); OnChangeBounds runs on every move and OnMoved when
// the drag ends, and the form lays out the panes around it.
class TSplitter : public TControl {
public:
  explicit TSplitter(TComponent* AOwner);

  TAnchorKind ResizeAnchor() const { return FResizeAnchor; }
  void SetResizeAnchor(TAnchorKind Value);
  // Moves across (a vertical bar) rather than up and down.
  bool MovesAcross() const { return FResizeAnchor == akLeft || FResizeAnchor == akRight; }

  TNotifyEvent OnMoved;

private:
  void ApplyCursor();
  static void Realized(GtkWidget*, gpointer Data);
  static gboolean Pressed(GtkWidget*, GdkEventButton* Event, gpointer Data);
  static gboolean Moved(GtkWidget*, GdkEventMotion* Event, gpointer Data);
  static gboolean Released(GtkWidget*, GdkEventButton* Event, gpointer Data);

  TAnchorKind FResizeAnchor = akLeft;
  bool FDragging = false;
  bool FDragMoved = false;
  int FStartPointer = 0;
  int FStartPosition = 0;
};
