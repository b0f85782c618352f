#pragma once
// Standard controls: label, edit, memo, check box, radio button, list box and
// pick-only combo box, and the string lists they show.
//
// Positions in text (SelStart, SelLength) count characters from 0. Text goes
// to GTK through ToGtkText, so invalid UTF-8 bytes show as U+FFFD.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/Forms.h"

// ---- TStrings -------------------------------------------------------------------

// A list of strings kept by a control (memo lines, list box and combo box
// items). Changing it changes the control at once.
class TStrings {
public:
  virtual ~TStrings() = default;
  virtual int Count() const = 0;
  virtual std::string Get(int Index) const = 0;
  virtual void Put(int Index, const std::string& S) = 0;
  virtual void Insert(int Index, const std::string& S) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  // Replaces the whole list at once.
  virtual void Assign(const std::vector<std::string>& List);
  virtual std::vector<std::string> ToVector() const;

  std::string operator[](int Index) const { return Get(Index); }
  int Add(const std::string& S);
  int IndexOf(const std::string& S) const;
};

// ---- TLabel -------------------------------------------------------------------

class TLabel : public TControl {
public:
  explicit TLabel(TComponent* AOwner);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // Breaks lines at the label's width.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Sizes the label to its text (only the height when word wrap is on).
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

protected:
  void ApplyFont() override;
  void Resized() override;

private:
  void AdjustSize();
  void ApplyWrapWidth();
  static gboolean Pressed(GtkWidget*, GdkEventButton* Event, gpointer Data);
  static gboolean Released(GtkWidget*, GdkEventButton* Event, gpointer Data);
  static gboolean Crossed(GtkWidget*, GdkEventCrossing* Event, gpointer Data);

  GtkWidget* FLabel;
  std::string FCaption;
  bool FWordWrap = false;
  bool FAutoSize = true;
  bool FPressed = false;
};

// ---- TEdit --------------------------------------------------------------------

class TEdit : public TWinControl {
public:
  explicit TEdit(TComponent* AOwner);

  std::string Text() const;
  // Fires OnChange once.
  void SetText(const std::string& Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);

  int SelStart() const;
  void SetSelStart(int Value); // places the caret, no selection
  int SelLength() const;
  void SetSelLength(int Value); // selects from SelStart
  std::string SelText() const;
  void SelectAll();

  // Fired by the user's and the program's changes alike.
  TNotifyEvent OnChange;

private:
  static void Changed(GtkEditable*, gpointer Data);
  GtkEntry* Entry() const { return GTK_ENTRY(InnerWidget()); }
  bool FReadOnly = false;
  int FChangeBlock = 0;
};

// ---- TMemo --------------------------------------------------------------------

enum TScrollStyle {
  ssNone,
  ssHorizontal,
  ssVertical,
  ssBoth,
  ssAutoHorizontal,
  ssAutoVertical,
  ssAutoBoth
};

class TMemo;

// The memo's text as lines: the text split at line feeds (an empty text has
// no lines; a text ending in a line feed ends with an empty line).
class TMemoLines : public TStrings {
public:
  explicit TMemoLines(TMemo& AMemo) : Memo(AMemo) {}
  int Count() const override;
  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  void Insert(int Index, const std::string& S) override;
  void Delete(int Index) override;
  void Clear() override;
  void Assign(const std::vector<std::string>& List) override;
  std::vector<std::string> ToVector() const override;

private:
  TMemo& Memo;
};

class TMemo : public TWinControl {
public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;

  // The text shown (see MaxShownLineLength).
  std::string Text() const;
  // Replaces the whole text; fires OnChange once.
  void SetText(const std::string& Value);
  // The text that the memo shows cut, byte for byte, while TextCut; Text
  // otherwise.
  std::string UncutText() const;
  TMemoLines& Lines() { return FLines; }
  // Number of characters.
  int TextLength() const;

  // The caret is SelStart; a selection runs from SelStart for SelLength
  // characters. Setting a selection scrolls it into view.
  int SelStart() const;
  void SetSelStart(int Value); // places the caret, no selection
  int SelLength() const;
  void SetSelLength(int Value); // selects from SelStart
  std::string SelText() const;
  // Replaces the selection (or inserts at the caret); the caret ends after
  // the new text. Fires OnChange once, and not at all when an empty text
  // replaces no selection. A line that grows longer than MaxShownLineLength
  // shows the whole text cut, as SetText would show it, with the caret after
  // the new text or, where that is cut off, at the end of its line.
  void SetSelText(const std::string& Value);
  void SelectAll();
  void ClearSelection();

  // The clipboard commands work as the user's keys do; cut and paste do
  // nothing on a read-only memo, whichever way they are asked for (these
  // calls, the view's own keys or its own pop-up).
  void CutToClipboard();
  void CopyToClipboard();
  // Pastes over the selection, or at the caret, once the clipboard's owner
  // answers (at once when the clipboard is the program's own), as SetSelText
  // does, under the busy cursor; the keys typed meanwhile wait for it
  // (TClipboard::RequestText). Adapt, when given, makes the text pasted from
  // the clipboard's; nothing is pasted when that is empty. A paste on its way
  // is dropped when SetText replaces the text or the memo goes.
  void PasteFromClipboard(std::function<std::string(const std::string&)> Adapt = nullptr);

  // Read-only by SetReadOnly or while the text is shown cut.
  bool ReadOnly() const { return FReadOnly || FTextCut; }
  void SetReadOnly(bool Value);
  // GTK lays out a line as a whole, and wrapping a long run without blanks
  // takes time that grows with the square of its length (8 s for 100,000
  // characters, 0.2 s for 20,000). SetText, and SetSelText where it makes
  // one, show lines longer than this cut (ShortenedForDisplay); until the
  // next SetText the memo is then read-only and SetSelText does nothing, so
  // its text is only a display of UncutText.
  static constexpr size_t MaxShownLineLength = 20000;
  bool TextCut() const { return FTextCut; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);

  // Fired by the user's and the program's changes alike.
  TNotifyEvent OnChange;

private:
  friend class TMemoLines;
  GtkTextBuffer* Buffer() const;
  GtkTextView* View() const { return GTK_TEXT_VIEW(InnerWidget()); }
  // Runs Change with OnChange held back, then fires it once.
  template <class F> void ChangeText(F&& Change);
  // Puts Value in the buffer, its long lines cut, with the caret at its start.
  void PutText(const std::string& Value);
  // Whether Valid in place of the selection makes a line too long to show;
  // then PutCutWithSelectionReplaced puts the whole text so made.
  bool SelectionReplacedMakesLongLine(const std::string& Valid) const;
  void PutCutWithSelectionReplaced(const std::string& Valid);
  void LayOutHiddenLinesLast();
  void ApplyScrolling();
  void ApplyEditable();
  void ScrollToCaret();
  static void BufferChanged(GtkTextBuffer*, gpointer Data);
  static void CutRequested(GtkTextView* View, gpointer Data);
  static void PasteRequested(GtkTextView* View, gpointer Data);

  TMemoLines FLines;
  GtkTextBuffer* FBuffer = nullptr;
  bool FReadOnly = false;
  bool FTextCut = false;
  std::string FUncutText; // while FTextCut
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
  int FChangeBlock = 0;
  TDeferredWork FPaste; // a paste waiting for the clipboard's answer
};

// ---- TCheckBox and TRadioButton -------------------------------------------------

class TButtonControl : public TWinControl {
public:
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Checked() const;
  virtual void SetChecked(bool Value) = 0;

protected:
  explicit TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}
  GtkToggleButton* Toggle() const { return GTK_TOGGLE_BUTTON(InnerWidget()); }
  std::string FCaption;
};

// OnClick runs whenever the state changes, by the user or the program.
class TCheckBox : public TButtonControl {
public:
  explicit TCheckBox(TComponent* AOwner);
  void SetChecked(bool Value) override;

private:
  static void Toggled(GtkToggleButton*, gpointer Data);
};

// Radio buttons with the same parent form one group: checking one unchecks
// the others. All may be unchecked. OnClick runs when it becomes checked.
class TRadioButton : public TButtonControl {
public:
  explicit TRadioButton(TComponent* AOwner);
  ~TRadioButton() override;
  void SetChecked(bool Value) override;

private:
  static void Toggled(GtkToggleButton*, gpointer Data);
  // Active while the visible button is not: GTK keeps one button of a
  // group active, and this one stands for "unchecked".
  GtkWidget* FOff;
};

// ---- TListBox and TComboBox -----------------------------------------------------

// Items of a list box or combo box: a GtkListStore with one text column.
class TListStoreItems : public TStrings {
public:
  explicit TListStoreItems(GtkListStore* AStore) : Store(AStore) {}
  int Count() const override;
  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  void Insert(int Index, const std::string& S) override;
  void Delete(int Index) override;
  void Clear() override;

private:
  GtkListStore* Store;
};

class TListBox : public TWinControl {
public:
  explicit TListBox(TComponent* AOwner);
  ~TListBox() override;

  TStrings& Items() { return *FItems; }
  // Selected row, -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);

  // OnClick (inherited) runs when the user changes the selection.

protected:
  void ApplyFont() override;

private:
  static void SelectionChanged(GtkTreeSelection*, gpointer Data);
  GtkListStore* FStore;
  GtkCellRenderer* FRenderer;
  std::unique_ptr<TListStoreItems> FItems;
  int FItemHeight = 0;
  int FProgramSelect = 0;
};

// A combo box whose text is always one of its items (no typing).
class TComboBox : public TWinControl {
public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;

  TStrings& Items() { return *FItems; }
  int ItemIndex() const;
  void SetItemIndex(int Value);
  // The chosen item's text, empty for none.
  std::string Text() const;

  // How each item is shown, when set (a long one shortened, say); the items
  // and Text stay as they are.
  std::function<std::string(const std::string& Item)> ShownItem;

  // Runs when the user chooses another item.
  TNotifyEvent OnChange;

private:
  static void Changed(GtkComboBox*, gpointer Data);
  static void ShowItem(GtkCellLayout*, GtkCellRenderer* Renderer, GtkTreeModel* Model,
                       GtkTreeIter* Iter, gpointer Data);
  GtkListStore* FStore;
  std::unique_ptr<TListStoreItems> FItems;
  int FProgramSelect = 0;
};
