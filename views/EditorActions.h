#pragma once
// The editor's actions, the same in the main window and in every article
// window: cut, copy, paste, delete, select all, paste as hyperlink, word wrap
// and the two zooms. Each window adds these rows to its action list beside
// its own rows, as both windows share the editor's key rows (EditorKeyRows,
// LVKeyBindings.h). A row points at the form's action field and command of
// the same name, so a window lacking one does not compile.
//
//   ::CreateActions<F>(*List, *this, EditorActionRows<F>(ArticleEditorTexts));

#include <array>

#include "toolkit/ActnList.h"
#include "views/ActionPictures.h"

// The texts in which the two windows' editor actions differ.
struct TEditorActionTexts {
  const char* SelectAllHint;
  const char* PasteAsHyperlinkHint;
  const char* WordwrapCaption;
};
constexpr TEditorActionTexts MainEditorTexts = {"Select All", "", "Wrap Text"};
constexpr TEditorActionTexts ArticleEditorTexts = {"Select all", "Paste as hyperlink", "Wrap text"};

template <class TOwner>
std::array<TActionRow<TOwner>, 9> EditorActionRows(const TEditorActionTexts& Texts) {
  using F = TOwner;
  return {{
      {&F::ActionEditCut, "ActionEditCut", "Edit", "Cut", "Cut", apCut, &F::ActionEditCutExecute},
      {&F::ActionEditCopy, "ActionEditCopy", "Edit", "Copy", "Copy", apCopy,
       &F::ActionEditCopyExecute},
      {&F::ActionEditPaste, "ActionEditPaste", "Edit", "Paste", "Paste", apPaste,
       &F::ActionEditPasteExecute},
      {&F::ActionEditDelete, "ActionEditDelete", "Edit", "Delete", "Delete", apDelete,
       &F::ActionEditDeleteExecute},
      {&F::ActionEditSelectAll, "ActionEditSelectAll", "Edit", "Select All", Texts.SelectAllHint,
       apNone, &F::ActionEditSelectAllExecute},
      {&F::ActionEditPasteAsHyperlink, "ActionEditPasteAsHyperlink", "Edit", "Paste as Hyperlink",
       Texts.PasteAsHyperlinkHint, apNone, &F::ActionEditPasteAsHyperlinkExecute},
      {&F::ActionToggleWordwrap, "ActionToggleWordwrap", "View", Texts.WordwrapCaption,
       "Toggle Wordwrap", apWrapText, &F::ActionToggleWordwrapExecute, 0, true},
      {&F::ActionZoomIn, "ActionZoomIn", "View", "Zoom In", "Zoom in", apZoomIn,
       &F::ActionZoomInExecute},
      {&F::ActionZoomOut, "ActionZoomOut", "View", "Zoom Out", "Zoom out", apZoomOut,
       &F::ActionZoomOutExecute},
  }};
}
