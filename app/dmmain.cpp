#include "app/dmmain.h"

#include "app/classDebugLog.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ImgList.h"

TDataModuleMain* DataModuleMain = nullptr;

namespace {

constexpr const char* TextFilter = "text files|*|.txt files|*.txt";
constexpr const char* DocumentFilter = "Lumivex Velm files|*.znt";
constexpr TOpenOptions Sizing = ofEnableSizing | ofViewDetail;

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
  DialogHyperlinkDataFiles =
      NewDialog<TOpenDialog>(this, "Select one or more files", "",
                             ofAllowMultiSelect | ofPathMustExist | ofNoTestFileCreate | Sizing);
  OpenDialogText =
      NewDialog<TOpenDialog>(this, "Import text file", TextFilter, ofFileMustExist | Sizing);
  OpenDialogLumivexFile = NewDialog<TOpenDialog>(this, "", DocumentFilter, Sizing);
  SaveDialogText = NewDialog<TSaveDialog>(this, "Export article as text file", TextFilter,
                                          ofOverwritePrompt | Sizing);
  SaveDialogHTML = NewDialog<TSaveDialog>(this, "Export article as HTML file",
                                          "html|*.html|htm|*.htm", ofOverwritePrompt | Sizing);
  SaveDialogHTML->DefaultExt = ".html";
  SaveDialogHTML->FilterIndex = 0;
  SaveDialogLumivexFile =
      NewDialog<TSaveDialog>(this, "", DocumentFilter, ofOverwritePrompt | Sizing);
  DialogHyperlinkDirectories = NewDialog<TSelectDirectoryDialog>(
      this, "Select one or more directories", "", ofAllowMultiSelect | Sizing);

  ImageListTree = new TImageList(this, 16, 16);
  AddTreeItemPicture(*ImageListTree);
  ImageListMenu = new TImageList(this, 16, 16);
  AddActionPictures(*ImageListMenu);
}

void TDataModuleMain::DataModuleCreate(TObject*) {}

void TDataModuleMain::DataModuleDestroy(TObject*) {
  DebugLog(this, "FormDestroy");
}

bool TDataModuleMain::ExecuteDialog(TOpenDialog* Dialog) {
  if (OnStopShortcutTimer) OnStopShortcutTimer();
  bool Accepted;
  try {
    Accepted = Dialog->Execute();
  } catch (...) {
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
