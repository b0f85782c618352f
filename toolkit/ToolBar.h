#pragma once
// Tool bars: a row of picture buttons, each usually bound to an action whose
// picture (from the tool bar's image list), hint, enabled and checked state
// it shows, with separators and dividers between groups.

#include <span>

#include "toolkit/ActnList.h"
#include "toolkit/Controls.h"

class TImageList;
class TToolButton;

enum TEdgeStyle { esNone, esRaised, esLowered };

class TToolBar : public TWinControl {
public:
  explicit TToolBar(TComponent* AOwner);

  // Pictures of the buttons (not owned).
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  // The outer edge drawn around the bar.
  TEdgeStyle EdgeOuter() const { return FEdgeOuter; }
  void SetEdgeOuter(TEdgeStyle Value);

  GtkToolbar* Bar() const { return GTK_TOOLBAR(InnerWidget()); }

private:
  TImageList* FImages = nullptr;
  TEdgeStyle FEdgeOuter = esRaised;
};

enum TToolButtonStyle { tbsButton, tbsSeparator, tbsDivider };

// Placed on its tool bar with SetParent, after the buttons placed before it.
class TToolButton : public TControl {
public:
  explicit TToolButton(TComponent* AOwner, TToolButtonStyle AStyle = tbsButton);

  TToolButtonStyle Style() const { return FStyle; }
  void SetParent(TWinControl* AParent) override;

  // A button bound to an action takes its caption, hint, picture, enabled
  // and checked state and runs it when clicked (OnClick, when set, instead).
  TAction* Action() const { return FActionLink.Action(); }
  void SetAction(TAction* Value) { FActionLink.SetAction(Value); }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // Shown pressed.
  bool Down() const { return FDown; }
  void SetDown(bool Value);

  // Nothing while disabled; else OnClick or the action.
  void Click();
  // Shows the picture of ImageIndex from the tool bar's image list.
  void UpdatePicture();

private:
  void ActionChanged(TActionChange What);
  void ApplyDown();
  static void Clicked(GtkToolButton*, gpointer Data);

  TToolButtonStyle FStyle;
  TActionLink FActionLink;
  std::string FCaption;
  int FImageIndex = -1;
  bool FDown = false;
};

// One button of a form's tool bar table, listed from left to right: bound to
// Action (a divider or separator has none), named and kept in Field of the
// form where it needs to be reached.
template <class TOwner> struct TToolButtonRow {
  TAction* TOwner::*Action;
  TToolButtonStyle Style = tbsButton;
  const char* Name = "";
  TToolButton* TOwner::*Field = nullptr;
};

// A new button owned by Owner at the right end of Bar.
TToolButton* AddToolButton(TComponent* Owner, TToolBar& Bar, TAction* Action,
                           TToolButtonStyle Style = tbsButton);

// Adds the rows' buttons to Bar, owned by Owner, bound to Owner's actions.
template <class TOwner>
void CreateToolButtons(TToolBar& Bar, TOwner& Owner, std::span<const TToolButtonRow<TOwner>> Rows) {
  for (const TToolButtonRow<TOwner>& Row : Rows) {
    TToolButton* Button =
        AddToolButton(&Owner, Bar, Row.Action ? Owner.*Row.Action : nullptr, Row.Style);
    Button->Name = Row.Name;
    if (Row.Field) Owner.*Row.Field = Button;
  }
}
