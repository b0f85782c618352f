#pragma once
// Menus: the form's main menu, pop-up menus and their items. An item shows a
// caption (with "&" marking the mnemonic letter), a check or radio mark, and
// the text of its shortcut at the right. An item bound to an action follows
// the action's caption, enabled and checked state and shortcut, and runs the
// action when chosen. Items can be added, inserted and removed at any time.

#include <span>
#include <stdexcept>
#include <vector>

#include "toolkit/ActnList.h"
#include "toolkit/Controls.h"

class TMenu;

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* AOwner);
  // Frees the items below it and leaves its parent.
  ~TMenuItem() override;

  // ---- Tree of items
  TMenuItem* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  int IndexOf(const TMenuItem* Item) const;
  void Add(TMenuItem* Item);
  // Inserts Item before position Index (Count appends).
  void Insert(int Index, TMenuItem* Item);
  // Takes the item at Index out of this menu without freeing it.
  void Delete(int Index);
  void Remove(TMenuItem* Item);
  // Frees every item below this one.
  void Clear();
  // The menu this item belongs to, or null while it hangs in no menu.
  TMenu* Menu() const;

  // ---- Appearance and state
  // An item bound to an action takes each property from the action when it
  // is bound and whenever that property of the action changes; setting a
  // property on the item holds until then (a caption of its own holds for
  // good).
  // "-" makes a separator line.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // How many pixels wide Text is in the font of this item's caption (0 for a
  // separator line).
  int TextWidth(const std::string& Text) const;
  bool IsLine() const { return FCaption == "-"; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  // A radio item draws a round mark; checking it unchecks the radio items
  // with the same GroupIndex under the same parent. Items of an action with
  // a group index are radio items.
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  // Shown at the right of the caption; an item without an action runs its
  // own shortcut when the form offers it the key.
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }

  TAction* Action() const { return FActionLink.Action(); }
  void SetAction(TAction* Value);

  // Runs when the item is chosen (instead of the action when both are set),
  // and for an item with a submenu each time the submenu opens.
  TNotifyEvent OnClick;

  // Does what choosing the item does: nothing while disabled, else OnClick
  // or the action.
  void Click();

  // The GTK menu item (null for the root item of a menu).
  GtkWidget* Handle() const { return FWidget; }

private:
  friend class TMenu;
  enum class TKind { Root, Line, Plain, Check };

  // The root item of Menu, showing its items in Shell.
  TMenuItem(TMenu* AMenu, GtkWidget* Shell);

  TKind WantedKind() const;
  void RebuildWidget();
  void UpdateWidget();
  void UpdateSubmenu();
  GtkMenuShell* ChildShell();
  void AttachChild(TMenuItem* Item, int Index);
  void UncheckRadioSiblings();
  void ActionChanged(TActionChange What);
  static void Activated(GtkMenuItem* Widget, gpointer Data);
  static void SubmenuShown(GtkWidget* Submenu, gpointer Data);

  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr; // set on a menu's root item only
  std::vector<TMenuItem*> FItems;
  TActionLink FActionLink;
  std::string FCaption;
  std::string FHint;
  bool FCaptionLinked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
  bool FRadioItem = false;
  bool FCheckable = false; // once checked, keeps its mark space
  int FGroupIndex = 0;
  TShortCut FShortCut = 0;
  TKind FKind = TKind::Root;
  GtkWidget* FWidget = nullptr;  // GtkMenuItem, owned reference
  GtkWidget* FLabel = nullptr;   // caption label inside FWidget
  GtkWidget* FKeyText = nullptr; // shortcut label inside FWidget
  // GtkMenu of the items below (the menu bar or pop-up menu for a root
  // item), owned reference.
  GtkWidget* FSubmenu = nullptr;
};

// Base of main and pop-up menus: owns the root item whose items it shows.
class TMenu : public TComponent {
public:
  TMenuItem* Items() const { return FItems; }
  // The GtkMenuBar or GtkMenu showing the items.
  GtkWidget* Handle() const { return FItems->FSubmenu; }
  // Runs the enabled item whose own shortcut is Value (items with an action
  // leave their shortcut to the action list).
  bool IsShortCut(TShortCut Value) override;

protected:
  TMenu(TComponent* AOwner, GtkWidget* Shell);

private:
  TMenuItem* FItems;
};

class TMainMenu : public TMenu {
public:
  explicit TMainMenu(TComponent* AOwner);
};

class TPopupMenu : public TMenu {
public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  // Shows the menu with its top-left corner at a screen point. No tool tip
  // shows while it is open: one would stand over its items.
  void Popup(int ScreenX, int ScreenY);
  // Runs just before the menu is shown.
  TNotifyEvent OnPopup;

private:
  static void Place(GtkMenu*, gint* X, gint* Y, gboolean* PushIn, gpointer Data);
  static void Hidden(GtkWidget*, gpointer Data);
  void AllowToolTips();
  int FPopupX = 0;
  int FPopupY = 0;
  bool FToolTipsOff = false;
};

// The text shown for a shortcut at the right of a menu item: "Ctrl+V",
// "Shift+Ctrl+Ins", "Alt+F4", "Ctrl+Num +"; empty for 0.
std::string MenuShortCutText(TShortCut Value);

// A caption for a GTK mnemonic label: "&File" becomes "_File", "&&" a
// single "&", and "_" is doubled so that it shows as itself.
std::string ToGtkMnemonic(const std::string& Caption);

// A new item owned by Owner, appended to Parent: bound to Action when given,
// with Caption when not empty ("-" is a separator line) and OnClick.
TMenuItem* AddMenuItem(TComponent* Owner, TMenuItem* Parent, const std::string& Name,
                       const std::string& Caption, TAction* Action = nullptr,
                       TNotifyEvent OnClick = nullptr);

// One row of a form's menu table, listed in the order the user sees the
// items: a row of Level 0 is an item of the menu itself, a row of Level N + 1
// an item below the last row of Level N.
template <class TOwner> struct TMenuRow {
  int Level;
  const char* Name;    // empty for an item the form does not name
  const char* Caption; // "-" for a line; empty for the action's caption
  TAction* TOwner::*Action = nullptr;
  TMenuItem* TOwner::*Field = nullptr; // where the form keeps the item
  void (TOwner::*OnClick)(TObject*) = nullptr;
};

// Adds the rows' items below Root, owned by Owner, binds them to Owner's
// actions and commands and stores them in their fields of Owner.
template <class TOwner>
void CreateMenuItems(TMenuItem& Root, TOwner& Owner, std::span<const TMenuRow<TOwner>> Rows) {
  std::vector<TMenuItem*> Parents = {&Root};
  for (const TMenuRow<TOwner>& Row : Rows) {
    if (Row.Level < 0 || static_cast<size_t>(Row.Level) >= Parents.size())
      throw std::logic_error("menu row below no item");
    Parents.resize(static_cast<size_t>(Row.Level) + 1);
    TNotifyEvent OnClick;
    if (Row.OnClick)
      OnClick = [&Owner, Click = Row.OnClick](TObject* Sender) { (Owner.*Click)(Sender); };
    TMenuItem* Item = AddMenuItem(&Owner, Parents.back(), Row.Name, Row.Caption,
                                  Row.Action ? Owner.*Row.Action : nullptr, std::move(OnClick));
    if (Row.Field) Owner.*Row.Field = Item;
    Parents.push_back(Item);
  }
}
