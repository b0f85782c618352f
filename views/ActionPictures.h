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

// The program's pictures that belong to no action, by their place in the
// data module's list of them (app/dmmain.cpp fills it in this order, larger
// than the action pictures: a control shows them scaled to its own size).
enum TProgramPicture : int {
  ppTrayIcon, // the program's icon in the desktop's notification area
  ppCount     // the number of pictures
};
