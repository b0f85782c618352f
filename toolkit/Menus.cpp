/*
 * Builds menu bars and pop-up menus from trees of TMenuItem over GTK menu widgets. Each item owns
 * a GTK menu item widget, rebuilt as a plain, check or separator item whenever the kind it needs
 * changes. It also owns a submenu shell, made when the first child is added and attached only
 * while the item has children. TMenu owns a root item that wraps the bar or pop-up shell and
 * installs the hooks through which pop-ups and menu bars are reached. Item state comes from
 * setters or from a linked action, and every change ends in UpdateWidget, which copies it onto the
 * widgets.
 */
#include "toolkit/Menus.h"

#include <algorithm>

namespace {

void PopupHook(TPopupMenu* Menu, TControl*, int ScreenX, int ScreenY) {
  Menu->Popup(ScreenX, ScreenY);
}

GtkWidget* MenuBarHook(TMainMenu* Menu) {
  return Menu ? Menu->Handle() : nullptr;
}

// Named keys return a fixed string. Number-pad digits and function keys are printed into Buffer,
// so VK_F1 + 11 gives "F12". Any other key gives null.
const char* KeyName(unsigned Key, char (&Buffer)[8]) {
  switch (Key) {
  case VK_BACK:
    return "BkSp";
  case VK_TAB:
    return "Tab";
  case VK_RETURN:
    return "Enter";
  case VK_ESCAPE:
    return "Esc";
  case VK_SPACE:
    return "Space";
  case VK_PRIOR:
    return "PgUp";
  case VK_NEXT:
    return "PgDn";
  case VK_END:
    return "End";
  case VK_HOME:
    return "Home";
  case VK_LEFT:
    return "Left";
  case VK_UP:
    return "Up";
  case VK_RIGHT:
    return "Right";
  case VK_DOWN:
    return "Down";
  case VK_INSERT:
    return "Ins";
  case VK_DELETE:
    return "Del";
  case VK_MULTIPLY:
    return "Num *";
  case VK_ADD:
    return "Num +";
  case VK_SUBTRACT:
    return "Num -";
  case VK_DECIMAL:
    return "Num .";
  case VK_DIVIDE:
    return "Num /";
  }
  if ((Key >= VK_0 && Key <= VK_9) || (Key >= VK_A && Key <= VK_Z)) {
    // A digit or letter key code is written as the character with that code. Eight bytes hold the
    // longest printed name, "Num 9" with its terminator.
    Buffer[0] = static_cast<char>(Key);
    Buffer[1] = 0;
  } else if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) {
    g_snprintf(Buffer, sizeof Buffer, "Num %u", Key - VK_NUMPAD0);
  } else if (Key >= VK_F1 && Key <= VK_F24) {
    g_snprintf(Buffer, sizeof Buffer, "F%u", Key - VK_F1 + 1);
  } else {
    return nullptr;
  }
  return Buffer;
}

} // namespace

std::string MenuShortCutText(TShortCut Value) {
  char Buffer[8];
  // The low byte is looked up as the key, and a key without a name gives empty text even with
  // modifiers. Prefixes come in the order Shift, Ctrl, Alt, Meta, so Ctrl and Shift with S read
  // "Shift+Ctrl+S".
  const char* Name = KeyName(Value & 0xFF, Buffer);
  if (!Name) return "";
  std::string Text;
  if (Value & scShift) Text += "Shift+";
  if (Value & scCtrl) Text += "Ctrl+";
  if (Value & scAlt) Text += "Alt+";
  if (Value & scMeta) Text += "Meta+";
  return Text + Name;
}

// Turns a caption that marks mnemonics with & into GTK's underscore form. Underscores are doubled
// so they stay literal, "&&" becomes one "&", a single "&" becomes "_", and a lone "&" at the end
// is dropped. For example, "Save &As_1" becomes "Save _As__1".
std::string ToGtkMnemonic(const std::string& Caption) {
  std::string Text;
  Text.reserve(Caption.size() + 2);
  for (size_t I = 0; I < Caption.size(); ++I) {
    const char C = Caption[I];
    if (C == '_') {
      Text += "__";
    } else if (C != '&') {
      Text += C;
    } else if (I + 1 < Caption.size() && Caption[I + 1] == '&') {
      Text += '&';
      ++I;
    } else if (I + 1 < Caption.size()) {
      Text += '_'; // marks the letter that follows
    }
  }
  return Text;
}

// ---- TMenuItem ----------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner)
    : TComponent(AOwner), FActionLink([this](TActionChange What) { ActionChanged(What); }),
      FKind(TKind::Plain) {
  // A free item starts with a plain menu item widget, so it can go into a shell before any
  // property is set.
  RebuildWidget();
}

TMenuItem::TMenuItem(TMenu* AMenu, GtkWidget* Shell)
    : TComponent(AMenu), FMenu(AMenu),
      FActionLink([this](TActionChange What) { ActionChanged(What); }) {
  // The root item keeps its own reference to the menu's shell as its submenu and has no item
  // widget of its own.
  FSubmenu = GTK_WIDGET(g_object_ref_sink(Shell));
}

TMenuItem::~TMenuItem() {
  Clear();
  if (FParent) FParent->Remove(this);
  if (FWidget) {
    g_signal_handlers_disconnect_by_data(FWidget, this);
    // Separators and the root have no submenu. For other kinds the submenu is detached first, so
    // the shell is released only through FSubmenu below.
    if (FKind != TKind::Line && FKind != TKind::Root)
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(FWidget), nullptr);
    gtk_widget_destroy(FWidget);
    g_object_unref(FWidget);
  }
  if (FSubmenu) {
    g_signal_handlers_disconnect_by_data(FSubmenu, this);
    gtk_widget_destroy(FSubmenu);
    g_object_unref(FSubmenu);
  }
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  const auto Found = std::find(FItems.begin(), FItems.end(), Item);
  return Found == FItems.end() ? -1 : static_cast<int>(Found - FItems.begin());
}

void TMenuItem::Add(TMenuItem* Item) {
  Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  // Null items, the item itself and root items are ignored. An item already in a menu is moved
  // here, and the index is clamped, so Insert(-1, ...) puts the item first.
  if (!Item || Item == this || Item->FKind == TKind::Root) return;
  if (Item->FParent) Item->FParent->Remove(Item);
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // The GTK shell and FItems share the same index. UpdateSubmenu attaches the shell once the first
  // child arrives.
  gtk_menu_shell_insert(ChildShell(), Item->FWidget, Index);
  UpdateSubmenu();
}

void TMenuItem::Delete(int Index) {
  TMenuItem* Item = Items(Index);
  FItems.erase(FItems.begin() + Index);
  Item->FParent = nullptr;
  // The shell may be gone already with the window that showed it.
  if (gtk_widget_get_parent(Item->FWidget) == FSubmenu)
    gtk_container_remove(GTK_CONTAINER(FSubmenu), Item->FWidget);
  // Removing the last child detaches the submenu, so the item is activated again instead of
  // opening an empty menu.
  UpdateSubmenu();
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int Index = IndexOf(Item);
  if (Index >= 0) Delete(Index);
}

void TMenuItem::Clear() {
  // Each deleted item removes itself from FItems in its destructor, so the loop ends when the list
  // is empty.
  while (!FItems.empty())
    delete FItems.back();
}

TMenu* TMenuItem::Menu() const {
  const TMenuItem* Item = this;
  // Only the top of the parent chain is asked for FMenu, so a free item answers with its own.
  while (Item->FParent)
    Item = Item->FParent;
  return Item->FMenu;
}

void TMenuItem::SetCaption(const std::string& Value) {
  // The caption stays linked to the action only while it equals the action's caption. Setting
  // another text makes later caption changes from the action leave it alone.
  FCaptionLinked = Action() && Value == Action()->Caption();
  if (FCaption == Value) return;
  FCaption = Value;
  UpdateWidget();
}

int TMenuItem::TextWidth(const std::string& Text) const {
  // Measured with the label's font. A separator has no label and measures zero.
  if (!FLabel) return 0;
  PangoLayout* Layout = gtk_widget_create_pango_layout(FLabel, ToGtkText(Text).c_str());
  int Width = 0;
  pango_layout_get_pixel_size(Layout, &Width, nullptr);
  g_object_unref(Layout);
  return Width;
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateWidget();
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  UpdateWidget();
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // Checking makes the item checkable, which UpdateWidget turns into a rebuild as a check item.
  // Unchecking leaves it checkable.
  if (Value) FCheckable = true;
  // Checking a radio item unchecks the other radio items of the same group index under the same
  // parent.
  if (Value && FRadioItem) UncheckRadioSiblings();
  UpdateWidget();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  UpdateWidget();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  UpdateWidget();
}

void TMenuItem::SetAction(TAction* Value) {
  FActionLink.SetAction(Value);
}

void TMenuItem::ActionChanged(TActionChange What) {
  const TAction* A = Action();
  const bool All = What == TActionChange::All;
  // A full change links the caption again even after it was set by hand. A caption change on its
  // own applies only while the caption is linked.
  if (All) FCaptionLinked = true;
  if ((All || What == TActionChange::Caption) && FCaptionLinked) FCaption = A->Caption();
  if (All || What == TActionChange::Hint) FHint = A->Hint();
  if (All || What == TActionChange::ShortCut) FShortCut = A->ShortCut();
  if (All || What == TActionChange::Enabled) FEnabled = A->Enabled();
  if (All || What == TActionChange::Checked) {
    FChecked = A->Checked();
    if (FChecked) FCheckable = true;
  }
  if (All || What == TActionChange::GroupIndex) {
    FGroupIndex = A->GroupIndex();
    // Any group index above zero makes the item a radio item: group 1 gives a radio mark, while
    // group 0 with a check gives a plain check mark.
    FRadioItem = FGroupIndex > 0;
  }
  UpdateWidget();
}

void TMenuItem::UncheckRadioSiblings() {
  if (!FParent) return;
  for (TMenuItem* Item : FParent->FItems)
    if (Item != this && Item->FRadioItem && Item->FGroupIndex == FGroupIndex)
      Item->SetChecked(false);
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // A disabled item does nothing; otherwise ClickOrExecute gets OnClick and the action.
  ClickOrExecute(this, OnClick, Action());
}

TMenuItem::TKind TMenuItem::WantedKind() const {
  if (FKind == TKind::Root) return TKind::Root;
  // The root kind never changes. Among the other kinds, a checkable or radio item needs a check
  // menu item.
  if (IsLine()) return TKind::Line;
  return FCheckable || FRadioItem ? TKind::Check : TKind::Plain;
}

void TMenuItem::RebuildWidget() {
  FKind = WantedKind();
  GtkWidget* Old = FWidget;
  if (FKind == TKind::Line) {
    FWidget = gtk_separator_menu_item_new();
    // A separator has no labels, and TextWidth and UpdateWidget rely on these being null.
    FLabel = FKeyText = nullptr;
  } else {
    FWidget = FKind == TKind::Check ? gtk_check_menu_item_new() : gtk_menu_item_new();
    // The caption label expands and is aligned left, while the shortcut text is packed at the end
    // and aligned right.
    GtkWidget* Box = gtk_hbox_new(FALSE, 16);
    FLabel = gtk_label_new(nullptr);
    gtk_misc_set_alignment(GTK_MISC(FLabel), 0, 0.5);
    FKeyText = gtk_label_new(nullptr);
    gtk_misc_set_alignment(GTK_MISC(FKeyText), 1, 0.5);
    gtk_box_pack_start(GTK_BOX(Box), FLabel, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(Box), FKeyText, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(FWidget), Box);
    gtk_widget_show_all(Box);
    g_signal_connect(FWidget, "activate", G_CALLBACK(Activated), this);
  }
  // The item holds its own reference, so the widget outlives removal from a shell and is freed
  // only by the unref here or in the destructor.
  g_object_ref_sink(FWidget);
  if (Old) {
    g_signal_handlers_disconnect_by_data(Old, this);
    if (GTK_IS_MENU_ITEM(Old) && !GTK_IS_SEPARATOR_MENU_ITEM(Old))
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(Old), nullptr);
    gtk_widget_destroy(Old);
    g_object_unref(Old);
  }
  // The new widget goes into the parent's shell at this item's position, where the destroyed one
  // was. UpdateSubmenu then attaches the submenu to it.
  if (FParent) gtk_menu_shell_insert(FParent->ChildShell(), FWidget, FParent->IndexOf(this));
  UpdateSubmenu();
  UpdateWidget();
}

void TMenuItem::UpdateWidget() {
  if (FKind == TKind::Root) return;
  // A kind change, such as a plain item becoming checked, rebuilds the widget, and the rebuild
  // calls UpdateWidget again with the new kind.
  if (WantedKind() != FKind) {
    RebuildWidget();
    return;
  }
  gtk_widget_set_visible(FWidget, FVisible);
  if (FKind == TKind::Line) return;
  gtk_widget_set_sensitive(FWidget, FEnabled);
  // The caption goes through ToGtkText and then ToGtkMnemonic, so an & in it marks the mnemonic
  // letter.
  gtk_label_set_text_with_mnemonic(GTK_LABEL(FLabel), ToGtkMnemonic(ToGtkText(FCaption)).c_str());
  const std::string KeyText = MenuShortCutText(FShortCut);
  gtk_label_set_text(GTK_LABEL(FKeyText), KeyText.c_str());
  // The shortcut label is hidden when the shortcut has no name, as with shortcut 0.
  gtk_widget_set_visible(FKeyText, !KeyText.empty());
  if (FKind == TKind::Check) {
    GtkCheckMenuItem* Check = GTK_CHECK_MENU_ITEM(FWidget);
    gtk_check_menu_item_set_draw_as_radio(Check, FRadioItem);
    // Setting the state activates the item: keep that from reaching Click.
    g_signal_handlers_block_by_func(FWidget, reinterpret_cast<gpointer>(Activated), this);
    gtk_check_menu_item_set_active(Check, FChecked);
    g_signal_handlers_unblock_by_func(FWidget, reinterpret_cast<gpointer>(Activated), this);
  }
}

GtkMenuShell* TMenuItem::ChildShell() {
  if (!FSubmenu) {
    // Made for the first child. Each time the shell is shown, SubmenuShown runs OnClick.
    FSubmenu = GTK_WIDGET(g_object_ref_sink(gtk_menu_new()));
    g_signal_connect(FSubmenu, "show", G_CALLBACK(SubmenuShown), this);
  }
  return GTK_MENU_SHELL(FSubmenu);
}

void TMenuItem::UpdateSubmenu() {
  if (FKind == TKind::Root || FKind == TKind::Line || !FSubmenu) return;
  GtkMenuItem* Item = GTK_MENU_ITEM(FWidget);
  GtkWidget* Wanted = FItems.empty() ? nullptr : FSubmenu;
  // Set only when it differs, so repeated calls leave an attached submenu in place.
  if (gtk_menu_item_get_submenu(Item) != Wanted) gtk_menu_item_set_submenu(Item, Wanted);
}

void TMenuItem::Activated(GtkMenuItem*, gpointer Data) {
  SafeCall([Data] {
    auto* Self = static_cast<TMenuItem*>(Data);
    if (!Self->FItems.empty()) return;                     // opening a submenu: SubmenuShown
    // GTK toggles the mark before this handler runs. UpdateWidget sets the mark back to FChecked,
    // so only Click, through the action or OnClick, decides the new state.
    if (Self->FKind == TKind::Check) Self->UpdateWidget(); // GTK toggled the mark
    Self->Click();
  });
}

void TMenuItem::SubmenuShown(GtkWidget*, gpointer Data) {
  SafeCall([Data] {
    auto* Self = static_cast<TMenuItem*>(Data);
    if (Self->FKind == TKind::Root || !Self->OnClick) return;
    // A copy of the handler is called, so it stays valid if the handler replaces OnClick.
    const TNotifyEvent Handler = Self->OnClick;
    Handler(Self);
  });
}

// ---- TMenu ----------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner, GtkWidget* Shell)
    : TComponent(AOwner), FItems(new TMenuItem(this, Shell)) {
  // Every menu made sets these hooks, which hand pop-up requests and menu bar lookups to this
  // file's code.
  TMenuHooks::Popup = PopupHook;
  TMenuHooks::MenuBarWidget = MenuBarHook;
}

bool TMenu::IsShortCut(TShortCut Value) {
  // Zero is no shortcut. Items are searched depth first in menu order, and a disabled item hides
  // its children. Only an item with no action and no children answers, and the first match is
  // clicked.
  if (Value == 0) return false;
  // Depth-first over the enabled items; menus are a few levels deep.
  std::vector<TMenuItem*> Stack(FItems->FItems.rbegin(), FItems->FItems.rend());
  while (!Stack.empty()) {
    TMenuItem* Item = Stack.back();
    Stack.pop_back();
    if (!Item->Enabled()) continue;
    if (!Item->Action() && Item->ShortCut() == Value && Item->Count() == 0) {
      Item->Click();
      return true;
    }
    Stack.insert(Stack.end(), Item->FItems.rbegin(), Item->FItems.rend());
  }
  return false;
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner, gtk_menu_bar_new()) {
  gtk_widget_show(Handle());
}

namespace {

// Pop-up menus open now that keep tool tips off, and whether tool tips were
// on before the first of them opened.
int ToolTipsOffCount = 0;
gboolean ToolTipsBefore = TRUE;

void HideToolTips() {
  GList* Toplevels = gtk_window_list_toplevels();
  for (GList* L = Toplevels; L; L = L->next)
    if (gtk_window_get_type_hint(GTK_WINDOW(L->data)) == GDK_WINDOW_TYPE_HINT_TOOLTIP)
      gtk_widget_hide(GTK_WIDGET(L->data));
  g_list_free(Toplevels);
}

} // namespace

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner, gtk_menu_new()) {
  g_signal_connect(Handle(), "hide", G_CALLBACK(Hidden), this);
}

TPopupMenu::~TPopupMenu() {
  g_signal_handlers_disconnect_by_data(Handle(), this);
  AllowToolTips();
}

void TPopupMenu::Hidden(GtkWidget*, gpointer Data) {
  static_cast<TPopupMenu*>(Data)->AllowToolTips();
}

void TPopupMenu::AllowToolTips() {
  // Returns at once when this menu did not turn tool tips off, so the hide signal and the
  // destructor together count only once.
  if (!FToolTipsOff) return;
  FToolTipsOff = false;
  // Only the last open menu restores the setting saved when the first one opened, so overlapping
  // menus restore it once.
  if (--ToolTipsOffCount == 0)
    g_object_set(gtk_settings_get_default(), "gtk-enable-tooltips", ToolTipsBefore, nullptr);
}

void TPopupMenu::Place(GtkMenu*, gint* X, gint* Y, gboolean* PushIn, gpointer Data) {
  const auto* Self = static_cast<TPopupMenu*>(Data);
  *X = Self->FPopupX;
  *Y = Self->FPopupY;
  *PushIn = TRUE;
}

void TPopupMenu::Popup(int ScreenX, int ScreenY) {
  if (OnPopup) {
    const TNotifyEvent Handler = OnPopup;
    Handler(this);
  }
  FPopupX = ScreenX;
  FPopupY = ScreenY;
  guint Button = 0;
  // A menu opened from a button press passes that button to gtk_menu_popup; otherwise the button
  // is 0.
  if (GdkEvent* Event = gtk_get_current_event()) {
    if (Event->type == GDK_BUTTON_PRESS) Button = Event->button.button;
    gdk_event_free(Event);
  }
  gtk_menu_popup(GTK_MENU(Handle()), nullptr, nullptr, Place, this, Button,
                 gtk_get_current_event_time());
  // A tool tip shown by the pointer resting on what opened the menu would
  // stand over the menu's first items, and would show again each time the
  // pointer moves there while the menu is open.
  if (!gtk_widget_get_visible(Handle())) return;
  if (!FToolTipsOff) {
    FToolTipsOff = true;
    // The first menu to open saves the current setting before turning tool tips off.
    if (ToolTipsOffCount++ == 0) {
      g_object_get(gtk_settings_get_default(), "gtk-enable-tooltips", &ToolTipsBefore, nullptr);
      g_object_set(gtk_settings_get_default(), "gtk-enable-tooltips", FALSE, nullptr);
    }
  }
  // Tool tip windows already showing are hidden as well.
  HideToolTips();
}

TMenuItem* AddMenuItem(TComponent* Owner, TMenuItem* Parent, const std::string& Name,
                       const std::string& Caption, TAction* Action, TNotifyEvent OnClick) {
  auto* Item = new TMenuItem(Owner);
  Item->Name = Name;
  if (Action) Item->SetAction(Action);
  // The caption is set after the action, so a given caption wins over the action's and unlinks it.
  // An empty caption keeps the action's caption.
  if (!Caption.empty()) Item->SetCaption(Caption);
  Item->OnClick = std::move(OnClick);
  Parent->Add(Item);
  return Item;
}
