#pragma once
// Push buttons: TButton with a caption ("&" marks the mnemonic), a modal
// result that closes a modal form, the default and cancel roles and an
// action it follows; TBitBtn adds a picture beside the caption.

#include "toolkit/ActnList.h"
#include "toolkit/Forms.h"

class TButton : public TWinControl {
public:
  explicit TButton(TComponent* AOwner);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // Set on the parent form when the button is clicked (mrNone: nothing).
  TModalResult ModalResult = mrNone;
  // The default button is pressed by Enter where the focused control does
  // not use the key; the cancel button by Esc.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel = false;

  // The button takes its caption, hint and enabled state from the action
  // and runs it when clicked (OnClick, when set, runs instead).
  TAction* Action() const { return FActionLink.Action(); }
  void SetAction(TAction* Value) { FActionLink.SetAction(Value); }

  // What a click does: nothing while disabled; else the modal result, then
  // OnClick or the action.
  virtual void Click();

  bool IsShortCut(TShortCut Value) override;

  // For a button only a little higher than its caption (a close box): the
  // caption takes all the room inside the bevel, no focus frame's.
  void SetSmall();

protected:
  virtual void ApplyCaption();
  GtkButton* Button() const { return GTK_BUTTON(InnerWidget()); }

private:
  void ActionChanged(TActionChange What);
  void ApplyDefault();
  static void Clicked(GtkButton*, gpointer Data);
  static void HierarchyChanged(GtkWidget*, GtkWidget*, gpointer Data);

  TActionLink FActionLink;
  std::string FCaption;
  bool FDefault = false;
};

class TBitBtn : public TButton {
public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;

  // The picture shown left of the caption (the button keeps its own
  // reference); nullptr for none.
  GdkPixbuf* Glyph() const { return FGlyph; }
  void SetGlyph(GdkPixbuf* Value);
  // Pixels of this colour (0x00BBGGRR) are shown transparent; -1 for none.
  void SetGlyphTransparentColor(TColor Value);

protected:
  void ApplyCaption() override;

private:
  void ApplyGlyph();
  GtkWidget* FImage;
  GtkWidget* FLabel;
  GdkPixbuf* FGlyph = nullptr;
  TColor FTransparentColor = -1;
};
