/*
 * Builds the shared file dialogs and image lists once, each owned by the data module as a
 * component child. Every dialog runs through ExecuteDialog, which takes these steps in order:
 * point the dialog at the open document's folder through OnDocumentFolder, pause the shortcut
 * timer through OnStopShortcutTimer, run the dialog, then resume the timer whether the dialog
 * returned or threw. The picture tables are added in enum order and checked against the enum's
 * count at compile time, so a picture's index in its list equals its enum value. Each callback is
 * optional; an unset one is skipped.
 */
#include "app/dmmain.h"

#include "model/classDebugLog.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ImgList.h"
#include "views/ActionPictures.h"

#include <gtk/gtk.h>

TDataModuleMain* DataModuleMain = nullptr;

namespace {

// Filters are caption|pattern pairs joined by '|'. This one has two entries: the first matches
// every file name, the second only names ending in .txt.
constexpr const char* TextFilter = "text files|*|.txt files|*.txt";
constexpr const char* DocumentFilter = "Lumivex Velm files|*.znt";
// Every dialog gets these options on top of its own, so each one is resizable and opens in detail
// view.
constexpr TOpenOptions Sizing = ofEnableSizing | ofViewDetail;

// GTK's stock icons for the action pictures, in the order of TActionPicture.
constexpr const char* ActionPictureStockIds[] = {GTK_STOCK_FILE,
                                                 GTK_STOCK_GOTO_TOP,
                                                 GTK_STOCK_COPY,
                                                 GTK_STOCK_CUT,
                                                 GTK_STOCK_CLEAR,
                                                 GTK_STOCK_DELETE,
                                                 GTK_STOCK_GOTO_BOTTOM,
                                                 GTK_STOCK_SAVE,
                                                 GTK_STOCK_GO_UP,
                                                 GTK_STOCK_GO_DOWN,
                                                 GTK_STOCK_GO_BACK,
                                                 GTK_STOCK_GO_FORWARD,
                                                 GTK_STOCK_NEW,
                                                 GTK_STOCK_OPEN,
                                                 GTK_STOCK_PREFERENCES,
                                                 GTK_STOCK_PASTE,
                                                 GTK_STOCK_UNDO,
                                                 GTK_STOCK_REDO,
                                                 GTK_STOCK_SPELL_CHECK,
                                                 GTK_STOCK_JUSTIFY_LEFT,
                                                 GTK_STOCK_INDEX,
                                                 GTK_STOCK_DND_MULTIPLE,
                                                 GTK_STOCK_SORT_DESCENDING,
                                                 GTK_STOCK_SORT_ASCENDING,
                                                 GTK_STOCK_EDIT,
                                                 GTK_STOCK_GOTO_FIRST,
                                                 GTK_STOCK_GOTO_LAST,
                                                 GTK_STOCK_ADD,
                                                 GTK_STOCK_REMOVE,
                                                 GTK_STOCK_JUMP_TO,
                                                 GTK_STOCK_FIND,
                                                 GTK_STOCK_FIND_AND_REPLACE,
                                                 GTK_STOCK_JUSTIFY_FILL,
                                                 GTK_STOCK_ZOOM_OUT,
                                                 GTK_STOCK_ZOOM_IN};
// Adding a TActionPicture value without its icon here, or an icon without its value, stops the
// build. ImageListMenu indexes depend on the two orders matching.
static_assert(std::size(ActionPictureStockIds) == apCount);

// GTK's stock icons for the program's other pictures, in the order of
// TProgramPicture, and their size.
constexpr const char* ProgramPictureStockIds[] = {GTK_STOCK_EDIT};
static_assert(std::size(ProgramPictureStockIds) == ppCount);
// The program pictures are 48 by 48 pixels, unlike the 16-pixel menu, tree and button lists.
constexpr int ProgramPictureSize = 48;

// GTK's stock icons for the pictures of buttons without an action, in the
// order of TButtonPicture.
constexpr const char* ButtonPictureStockIds[] = {GTK_STOCK_PROPERTIES};
static_assert(std::size(ButtonPictureStockIds) == bpCount);

// The one picture shown before every tree item.
constexpr const char* TreeItemStockId = GTK_STOCK_FILE;

// The dialog is created with Owner as its owner, so it is freed with the data module. The caller
// keeps only the raw pointer.
template <class TDialog>
TDialog* NewDialog(TComponent* Owner, const char* Title, const char* Filter, TOpenOptions Options) {
  auto* Dialog = new TDialog(Owner);
  Dialog->Title = Title;
  Dialog->Filter = Filter;
  Dialog->Options = Options;
  return Dialog;
}

} // namespace

TDataModuleMain::TDataModuleMain(TComponent* AOwner) : TComponent(AOwner) {
  CreateComponents();
  DataModuleCreate(this);
}

TDataModuleMain::~TDataModuleMain() {
  DataModuleDestroy(this);
  if (DataModuleMain == this) DataModuleMain = nullptr;
}

void TDataModuleMain::CreateComponents() {
  // The hyperlink file chooser has an empty filter, so it lists every file. It may return several
  // names, and ofNoTestFileCreate skips its file-creation test on the chosen names.
  DialogHyperlinkDataFiles =
      NewDialog<TOpenDialog>(this, "Select one or more files", "",
                             ofAllowMultiSelect | ofPathMustExist | ofNoTestFileCreate | Sizing);
  OpenDialogText =
      NewDialog<TOpenDialog>(this, "Import text file", TextFilter, ofFileMustExist | Sizing);
  // Only the text import demands an existing file; the document open dialog has no ofFileMustExist
  // option.
  OpenDialogLumivexFile = NewDialog<TOpenDialog>(this, "", DocumentFilter, Sizing);
  // The save dialogs do not ask before replacing a file: the commands ask
  // once they have completed the name (".znt") and checked its lock.
  SaveDialogText = NewDialog<TSaveDialog>(this, "Export article as text file", TextFilter, Sizing);
  SaveDialogHTML =
      NewDialog<TSaveDialog>(this, "Export article as HTML file", "html|*.html|htm|*.htm", Sizing);
  // DefaultExt gives a name typed without an extension the .html ending.
  SaveDialogHTML->DefaultExt = ".html";
  SaveDialogHTML->FilterIndex = 0;
  SaveDialogLumivexFile = NewDialog<TSaveDialog>(this, "", DocumentFilter, Sizing);
  // The directory chooser can pick several folders. Like the save dialogs, it must convert to
  // TOpenDialog*, since ExecuteDialog takes only that type.
  DialogHyperlinkDirectories = NewDialog<TSelectDirectoryDialog>(
      this, "Select one or more directories", "", ofAllowMultiSelect | Sizing);

  // The tree list holds a single 16-pixel picture at index 0, shown before every item.
  ImageListTree = new TImageList(this, 16, 16);
  ImageListTree->AddStock(TreeItemStockId);
  ImageListMenu = new TImageList(this, 16, 16);
  for (const char* StockId : ActionPictureStockIds)
    ImageListMenu->AddStock(StockId);
  ImageListPrograms = new TImageList(this, ProgramPictureSize, ProgramPictureSize);
  for (const char* StockId : ProgramPictureStockIds)
    ImageListPrograms->AddStock(StockId);
  ImageListButtons = new TImageList(this, 16, 16);
  for (const char* StockId : ButtonPictureStockIds)
    ImageListButtons->AddStock(StockId);
}

void TDataModuleMain::DataModuleCreate(TObject*) {}

// Logs under the tag FormDestroy, the same tag the forms use, so the log records this module's end
// as well.
void TDataModuleMain::DataModuleDestroy(TObject*) {
  DebugLog(this, "FormDestroy");
}

void TDataModuleMain::PlaceInDocumentFolder(TOpenDialog& Dialog) const {
  // With no callback set, or an empty answer, InitialDir becomes empty, which leaves the choice of
  // folder to the dialog.
  Dialog.InitialDir = OnDocumentFolder ? OnDocumentFolder() : "";
}

// The folder is set before the timer stops, and the timer stays stopped for the whole modal run.
bool TDataModuleMain::ExecuteDialog(TOpenDialog* Dialog) {
  PlaceInDocumentFolder(*Dialog);
  if (OnStopShortcutTimer) OnStopShortcutTimer();
  // Accepted is assigned only inside the try. The catch always rethrows, so it is never read
  // unset.
  bool Accepted;
  try {
    Accepted = Dialog->Execute();
  } catch (...) {
    // Resumes the timer before rethrowing, so a dialog that throws does not leave the main
    // window's shortcut refresh stopped.
    if (OnStartShortcutTimer) OnStartShortcutTimer();
    throw;
  }
  if (OnStartShortcutTimer) OnStartShortcutTimer();
  return Accepted;
}

bool TDataModuleMain::ExecuteHyperlinkDataFilesDialog() {
  return ExecuteDialog(DialogHyperlinkDataFiles);
}

bool TDataModuleMain::ExecuteOpenLumivexFileDialog() {
  return ExecuteDialog(OpenDialogLumivexFile);
}

bool TDataModuleMain::ExecuteSaveTextDialog() {
  return ExecuteDialog(SaveDialogText);
}

bool TDataModuleMain::ExecuteSaveHTMLDialog() {
  return ExecuteDialog(SaveDialogHTML);
}

bool TDataModuleMain::ExecuteSaveLumivexFileDialog() {
  return ExecuteDialog(SaveDialogLumivexFile);
}

bool TDataModuleMain::ExecuteHyperlinkDirectoriesDialog() {
  return ExecuteDialog(DialogHyperlinkDirectories);
}
