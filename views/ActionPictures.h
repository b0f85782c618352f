#pragma once
// The pictures of the program's actions, by their place in the data module's
// menu image list (app/dmmain.cpp fills the list in this order). Shared by the
// main window and the article windows.

enum TActionPicture : int {
  apNone = -1, // an action without picture
  apFile,
  apCollapseAll,
  apCopy,
  apCut,
  apClear,
  apDelete,
  apExpandAll,
  apSave,
  apUp,
  apDown,
  apLeft,
  apRight,
  apNew,
  apOpen,
  apPreferences,
  apPaste,
  apUndo,
  apRedo,
  apSpelling,
  apArticleOnly,
  apTreeOnly,
  apTreeAndArticle,
  apSortDescending,
  apSortAscending,
  apEdit,
  apInsertBefore,
  apInsertAfter,
  apInsertChild,
  apRemove,
  apJumpToLink,
  apFind,
  apFindInTree,
  apWrapText,
  apZoomOut,
  apZoomIn,
  apCount // the number of pictures
};
