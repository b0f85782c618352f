/*
 * Holds the program's key tables, one for the main window and one for the article window, and
 * registers a table with an action manager. Each row gives an ID, a key with its shift state, the
 * focus contexts and panes it applies in, the names of an action and/or a handler, a switchable
 * flag, and an optional display-only caption with pad width. RegisterKeyBindings walks a table in
 * order and resolves the names through the caller's resolvers. It adds one binding per row and
 * stops with std::invalid_argument at the first name that does not resolve.
 */
#include "views/LVKeyBindings.h"

#include <stdexcept>
#include <string>

namespace {

// Short names for the shift states so each row stays on a line or two; the combined ones OR the
// single flags, so ShiftCtrl is ssShift | ssCtrl.
constexpr TShiftState None = 0, Shift = ssShift, Ctrl = ssCtrl, Alt = ssAlt,
                      ShiftCtrl = ssShift | ssCtrl, ShiftAlt = ssShift | ssAlt;
// The empty context set, written in rows that name no focus context; AddAction receives it as the
// value 0.
constexpr TLVSet Any = 0;
// Fill a row's switchable column; only rows holding Sw get SetSwitchable at registration.
constexpr bool Sw = true, NotSw = false;
// The key of rows that bind an action to no key (sort all levels, the import and
// hyperlink-insertion actions). Registration still adds these rows, so their actions get an ID,
// contexts and flags like any other.
constexpr uint16_t NoKey = 0;
// Maps a function-key number to its key code by offset from VK_F1, relying on F1 to F24 having
// consecutive codes: F(1) is VK_F1, F(12) is VK_F1 + 11.
constexpr uint16_t F(int N) {
  return static_cast<uint16_t>(VK_F1 + N - 1);
}
// Letter and digit keys use the character's own code as the key code, so rows pass uppercase
// letters ('W', not 'w') and digits such as '1' and '2'.
constexpr uint16_t KeyOf(char C) {
  return static_cast<uint16_t>(C);
}

// Focus contexts: 1 article editor, 2 tree view, 3 article search edit, 4 the
// edits of the replace bar, 5 tree search edit. Panes: 1 article pane, 2 tree
// view, 3 article search bar, 4 replace bar, 5 tree search bar.
const std::vector<TLVKeyBinding> MainForm = {
    // ID, key, shift, contexts, required pane, forbidden pane, action, handler,
    // switchable, display-only caption, pad width
    {60, VK_DOWN, Alt, Any, 0, 0, "ActionNavigateDown", nullptr, NotSw, nullptr, 0},
    {59, VK_UP, Alt, Any, 0, 0, "ActionNavigateUp", nullptr, NotSw, nullptr, 0},
    {61, VK_LEFT, Alt, Any, 0, 0, "ActionNavigateLeft", nullptr, NotSw, nullptr, 0},
    {62, VK_RIGHT, Alt, Any, 0, 0, "ActionNavigateRight", nullptr, NotSw, nullptr, 0},
    {63, F(12), None, Any, 0, 0, "ActionFocusArticle", nullptr, NotSw, nullptr, 0},
    {64, F(11), None, Any, 0, 0, "ActionFocusTree", nullptr, NotSw, nullptr, 0},
    {0, VK_TAB, Ctrl, LVSet({2}), 1, 0, nullptr, "FocusArticle", NotSw, nullptr, 0},
    {0, VK_TAB, Ctrl, LVSet({3, 4}), 1, 0, nullptr, "FocusArticle", NotSw, nullptr, 0},
    {0, VK_TAB, Ctrl, LVSet({1}), 2, 0, nullptr, "FocusTree", NotSw, nullptr, 0},
    {53, F(11), Ctrl, Any, 0, 0, "ActionShowTree", nullptr, NotSw, nullptr, 0},
    {54, F(12), Ctrl, Any, 0, 0, "ActionShowArticle", nullptr, NotSw, nullptr, 0},
    {55, F(10), Ctrl, Any, 0, 0, "ActionShowTreeAndArticle", nullptr, NotSw, nullptr, 0},
    {52, F(9), Ctrl, Any, 0, 0, "ActionShowSearchResults", "ToggleSearchResults", NotSw, nullptr,
     0},
    {56, KeyOf('W'), Ctrl, Any, 0, 0, "ActionToggleWordwrap", nullptr, NotSw, nullptr, 0},
    {57, VK_SUBTRACT, Ctrl, Any, 0, 0, "ActionZoomOut", nullptr, NotSw, nullptr, 0},
    {58, VK_ADD, Ctrl, Any, 0, 0, "ActionZoomIn", nullptr, NotSw, nullptr, 0},
    {1, KeyOf('U'), ShiftCtrl, LVSet({1, 2}), 0, 0, "ActionFormatToUppercase", "FormatToUppercase",
     Sw, nullptr, 0},
    {2, KeyOf('L'), ShiftCtrl, LVSet({1, 2}), 0, 0, "ActionFormatToLowercase", "FormatToLowercase",
     Sw, nullptr, 0},
    {3, KeyOf('1'), ShiftCtrl, LVSet({1}), 0, 0, "ActionFormatRemoveLeadingAndTrailingSpaces",
     "RemoveLeadingAndTrailingSpaces", Sw, nullptr, 0},
    {4, KeyOf('2'), ShiftCtrl, LVSet({1}), 0, 0, "ActionFormatRemoveSpacesAndReturns",
     "RemoveSpacesAndReturns", Sw, nullptr, 0},
    {5, KeyOf('Z'), ShiftCtrl, LVSet({1, 2}), 0, 0, "ActionUndoLastFormat", "UndoLastFormat", Sw,
     nullptr, 0},
    {7, VK_DOWN, Shift, LVSet({2}), 0, 0, "ActionNodeMoveDown", "MoveNodeDown", Sw, nullptr, 0},
    {6, VK_UP, Shift, LVSet({2}), 0, 0, "ActionNodeMoveUp", "MoveNodeUp", Sw, nullptr, 0},
    {8, VK_LEFT, Shift, LVSet({2}), 0, 0, "ActionNodeMoveLeft", "MoveNodeLeft", Sw, nullptr, 0},
    {9, VK_RIGHT, Shift, LVSet({2}), 0, 0, "ActionNodeMoveRight", "MoveNodeRight", Sw, nullptr, 0},
    {10, F(2), None, LVSet({2}), 0, 0, "ActionNodeTitleEdit", "EditNodeTitle", Sw, nullptr, 0},
    {11, VK_INSERT, None, LVSet({2}), 0, 0, "ActionInsertChildNode", "InsertChildNode", Sw, nullptr,
     0},
    {12, VK_INSERT, ShiftCtrl, LVSet({2}), 0, 0, "ActionInsertNodeBefore", "InsertNodeBefore", Sw,
     nullptr, 0},
    {13, VK_INSERT, Shift, LVSet({2}), 0, 0, "ActionInsertNodeAfter", "InsertNodeAfter", Sw,
     nullptr, 0},
    {16, VK_DELETE, None, LVSet({2}), 0, 0, "ActionDeleteNode", "DeleteNode", Sw, nullptr, 0},
    {14, KeyOf('S'), ShiftCtrl, LVSet({2}), 0, 0, "ActionSubtreeSortOneLevel",
     "SortSubtreeOneLevel", Sw, nullptr, 0},
    {15, NoKey, None, LVSet({2}), 0, 0, "ActionSubtreeSortAllLevels", nullptr, Sw, nullptr, 0},
    {40, KeyOf('F'), Ctrl, LVSet({2}), 5, 0, nullptr, "FocusTreeSearchEdit", NotSw, nullptr, 0},
    {44, KeyOf('F'), Ctrl, LVSet({2}), 2, 5, "ActionShowTreeSearch", "ToggleTreeSearchBar", NotSw,
     nullptr, 0},
    {45, F(11), Shift, Any, 2, 0, "ActionShowTreeSearch", "ToggleTreeSearchBar", NotSw, nullptr, 0},
    {48, KeyOf('F'), Ctrl, LVSet({5}), 5, 0, "ActionHideTreeSearch", "HideTreeSearchBar", NotSw,
     nullptr, 0},
    {49, VK_ESCAPE, None, LVSet({5}), 5, 0, "ActionHideTreeSearch", "HideTreeSearchBar", NotSw,
     nullptr, 0},
    {39, KeyOf('F'), Ctrl, LVSet({1}), 3, 0, nullptr, "FocusArticleSearchEdit", NotSw, nullptr, 0},
    {42, KeyOf('F'), Ctrl, LVSet({1, 4}), 1, 3, "ActionShowArticleSearch", "ToggleArticleSearchBar",
     NotSw, nullptr, 0},
    {43, F(12), Shift, Any, 1, 0, "ActionShowArticleSearch", "ToggleArticleSearchBar", NotSw,
     nullptr, 0},
    {46, KeyOf('F'), Ctrl, LVSet({3}), 3, 0, "ActionHideArticleSearch", "HideArticleSearchBar",
     NotSw, nullptr, 0},
    {47, VK_ESCAPE, None, LVSet({3}), 3, 0, "ActionHideArticleSearch", "HideArticleSearchBar",
     NotSw, nullptr, 0},
    {41, KeyOf('R'), Ctrl, LVSet({1}), 4, 0, nullptr, "FocusArticleReplaceEdit", Sw, nullptr, 0},
    {38, KeyOf('R'), Ctrl, LVSet({1, 3, 5}), 0, 4, "ActionShowArticleReplace",
     "ToggleArticleReplaceBar", Sw, nullptr, 0},
    {50, KeyOf('R'), Ctrl, LVSet({4}), 4, 0, "ActionShowArticleReplace", "HideArticleReplaceBar",
     NotSw, nullptr, 0},
    {51, VK_ESCAPE, None, LVSet({4}), 4, 0, "ActionHideArticleReplace", "HideArticleReplaceBar",
     NotSw, nullptr, 0},
    {27, VK_RETURN, None, LVSet({5}), 5, 0, "ActionTreeSearch", "RunTreeSearch", NotSw, nullptr, 0},
    {28, F(3), None, Any, 3, 0, "ActionArticleFindNext", "ArticleFindNext", NotSw, nullptr, 0},
    {0, VK_RETURN, None, LVSet({3}), 0, 0, "ActionArticleFindNext", "ArticleFindNext", NotSw,
     nullptr, 0},
    {30, F(3), None, Any, 5, 0, "ActionSearchTree_ArticleFindNext", "TreeSearchFindNextInArticle",
     NotSw, nullptr, 0},
    {29, F(3), Shift, Any, 3, 0, "ActionArticleFindPrevious", "ArticleFindPrevious", NotSw, nullptr,
     0},
    {31, F(3), Shift, Any, 5, 0, "ActionSearchTree_ArticleFindPrevious",
     "TreeSearchFindPreviousInArticle", NotSw, nullptr, 0},
    {32, F(3), None, LVSet({1, 4}), 4, 0, "ActionArticleReplace_Next", "ReplaceAndFindNext", Sw,
     nullptr, 0},
    {33, F(3), Shift, LVSet({1, 4}), 4, 0, "ActionArticleReplace_Previous",
     "ReplaceAndFindPrevious", Sw, nullptr, 0},
    {36, VK_RIGHT, ShiftCtrl, LVSet({1, 4}), 4, 0, "ActionArticleReplace_SkipNext",
     "SkipAndFindNext", Sw, nullptr, 0},
    {37, VK_LEFT, ShiftCtrl, LVSet({1, 4}), 4, 0, "ActionArticleReplace_SkipPrevious",
     "SkipAndFindPrevious", Sw, nullptr, 0},
    {0, VK_RETURN, None, LVSet({4}), 4, 0, nullptr, "ReplaceAndFindNext", Sw, nullptr, 0},
    {17, KeyOf('H'), Ctrl, LVSet({1}), 0, 0, "ActionFollowHyperlink", "FollowHyperlinkAtCaret",
     NotSw, nullptr, 0},
    {21, KeyOf('H'), ShiftAlt, LVSet({1}), 0, 0, "ActionEditPasteAsHyperlink", "PasteAsHyperlink",
     Sw, nullptr, 0},
    {20, KeyOf('V'), Ctrl, LVSet({1}), 0, 0, "ActionEditPaste", nullptr, Sw, "Paste", 41},
    {18, KeyOf('X'), Ctrl, LVSet({1}), 0, 0, "ActionEditCut", nullptr, Sw, "Cut", 45},
    {19, KeyOf('C'), Ctrl, LVSet({1}), 0, 0, "ActionEditCopy", nullptr, NotSw, "Copy", 42},
    {22, VK_DELETE, None, LVSet({1}), 0, 0, "ActionEditDelete", nullptr, Sw, "Delete", 39},
    {23, KeyOf('A'), Ctrl, LVSet({1}), 0, 0, "ActionEditSelectAll", nullptr, NotSw, "Select All",
     33},
    {24, NoKey, None, LVSet({1}), 0, 0, "ActionInsertHyperlinksToDataFiles", nullptr, Sw, nullptr,
     0},
    {25, NoKey, None, LVSet({1}), 0, 0, "ActionInsertHyperlinksToDirectories", nullptr, Sw, nullptr,
     0},
    {26, NoKey, None, LVSet({1}), 0, 0, "ActionInsertHyperlinksToCommands", nullptr, Sw, nullptr,
     0},
    {65, KeyOf('N'), Ctrl, Any, 0, 0, "ActionFileNew", "NewDocument", NotSw, nullptr, 0},
    {66, KeyOf('O'), Ctrl, Any, 0, 0, "ActionFileOpen", "OpenDocumentDialog", NotSw, nullptr, 0},
    {74, KeyOf('M'), Ctrl, Any, 0, 0, "ActionMinimizeToTray", "MinimizeToTray", NotSw, nullptr, 0},
    {67, KeyOf('S'), Ctrl, Any, 0, 0, "ActionFileSave", "SaveDocument", Sw, nullptr, 0},
    {68, KeyOf('S'), Ctrl, Any, 0, 0, "ActionFileClose", "CloseDocumentCommand", NotSw, nullptr, 0},
    {69, NoKey, None, LVSet({2}), 0, 0, "ActionImportLumivexFileIntoTree", nullptr, Sw, nullptr, 0},
    {70, NoKey, None, LVSet({2}), 0, 0, "ActionImportTextFilesIntoTree", nullptr, Sw, nullptr, 0},
    {71, NoKey, None, LVSet({1}), 0, 0, "ActionImportTextFileIntoArticle", nullptr, Sw, nullptr, 0},
    {73, KeyOf('W'), ShiftCtrl, Any, 0, 0, "ActionNewWindow", nullptr, NotSw, nullptr, 0},
};

// Focus context 1 is the article window's editor. The article window runs
// these keys only through the shortcuts its actions show while it is active.
const std::vector<TLVKeyBinding> ChildForm = {
    {21, KeyOf('H'), ShiftAlt, LVSet({1}), 0, 0, "ActionEditPasteAsHyperlink", nullptr, Sw, nullptr,
     0},
    {20, KeyOf('V'), Ctrl, LVSet({1}), 0, 0, "ActionEditPaste", nullptr, Sw, "Paste", 41},
    {18, KeyOf('X'), Ctrl, LVSet({1}), 0, 0, "ActionEditCut", nullptr, Sw, "Cut", 45},
    {19, KeyOf('C'), Ctrl, LVSet({1}), 0, 0, "ActionEditCopy", nullptr, NotSw, "Copy", 42},
    {22, VK_DELETE, None, LVSet({1}), 0, 0, "ActionEditDelete", nullptr, Sw, "Delete", 39},
    {23, KeyOf('A'), Ctrl, LVSet({1}), 0, 0, "ActionEditSelectAll", nullptr, NotSw, "Select All",
     33},
    {67, KeyOf('S'), Ctrl, Any, 0, 0, "ActionFileSave", nullptr, Sw, nullptr, 0},
    {74, KeyOf('M'), Ctrl, Any, 0, 0, "ActionMinimizeToTray", nullptr, NotSw, nullptr, 0},
    {72, KeyOf('W'), ShiftCtrl, Any, 0, 0, "ActionCloseWindow", nullptr, NotSw, nullptr, 0},
    {56, KeyOf('W'), Ctrl, Any, 0, 0, "ActionToggleWordwrap", nullptr, NotSw, nullptr, 0},
    {57, VK_SUBTRACT, Ctrl, Any, 0, 0, "ActionZoomOut", nullptr, NotSw, nullptr, 0},
    {58, VK_ADD, Ctrl, Any, 0, 0, "ActionZoomIn", nullptr, NotSw, nullptr, 0},
};

} // namespace

// Returns the namespace-level table by reference; it lives for the whole run, so callers may keep
// the reference rather than copy the rows.
const std::vector<TLVKeyBinding>& MainFormKeyBindings() {
  return MainForm;
}
// The article window's rows reuse the IDs, keys and actions of the matching main-window rows
// (Paste is 20 with Ctrl+V in both). Most name no handler, since the window runs them through its
// actions' shortcuts. It also holds ID 72, Ctrl+Shift+W for closing the window, where the main
// table binds that key to a new window under ID 73.
const std::vector<TLVKeyBinding>& ChildFormKeyBindings() {
  return ChildForm;
}

// Rows may name an action, a handler or both; a null name means none of that kind. A name that the
// resolver cannot find throws before that row is added. The rows before it stay registered in
// Manager, since nothing is removed on the way out.
void RegisterKeyBindings(TLVActionManager& Manager, const std::vector<TLVKeyBinding>& Rows,
                         const TLVActionResolver& FindAction,
                         const TLVHandlerResolver& FindHandler) {
  for (const TLVKeyBinding& Row : Rows) {
    // The resolver is asked only for a named action; handler-only rows such as the Ctrl+Tab focus
    // rows pass a null action on to AddAction.
    TAction* Action = Row.ActionName ? FindAction(Row.ActionName) : nullptr;
    if (Row.ActionName && !Action)
      throw std::invalid_argument(std::string("no action named ") + Row.ActionName);
    // Without a handler name the row gets an empty, default-constructed TLVHandler. The test below
    // relies on that empty value testing false, and a resolver returning an empty one for a name
    // counts as not found.
    TLVHandler Handler = Row.HandlerName ? FindHandler(Row.HandlerName) : TLVHandler();
    if (Row.HandlerName && !Handler)
      throw std::invalid_argument(std::string("no handler named ") + Row.HandlerName);
    // AddAction takes the row's contexts, key, shift, action, handler and required pane. The
    // forbidden pane, ID and display fields are not among its parameters, so they are set on the
    // returned binding just after.
    TLVAction* Binding = Manager.Actions->AddAction(Row.Contexts, Row.Key, Row.Shift, Action,
                                                    std::move(Handler), Row.RequiredPane);
    // Rows with ID 0 (the Ctrl+Tab rows and the Return rows for the search and replace edits) all
    // register with ID 0; the others carry their own number, shared with the article table.
    Binding->ID = Row.ID;
    Binding->ForbiddenPane = Row.ForbiddenPane;
    // A caption marks a row as display-only and brings its caption and pad width: the Ctrl+V row
    // registers as display-only with caption "Paste" and pad width 41. Rows without a caption
    // leave those three fields as AddAction set them.
    if (Row.Caption) {
      Binding->DisplayOnly = true;
      Binding->Caption = Row.Caption;
      Binding->PadWidth = Row.PadWidth;
    }
    // Only Sw rows call SetSwitchable; NotSw rows, such as Copy and Select All, leave the
    // binding's switchable state as AddAction made it.
    if (Row.Switchable) Binding->SetSwitchable();
  }
}
