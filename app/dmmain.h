#pragma once
// The data module: the file dialogs and the image lists shared by the main
// window and the article windows. Each Execute...Dialog operation runs
// one dialog modally with the main window's shortcut-refresh timer paused, and
// returns whether the user chose something; the caller then reads the chosen
// names from the dialog itself.

#include <functional>
#include <string>

#include "toolkit/Classes.h"

class TImageList;
class TOpenDialog;
class TSaveDialog;
class TSelectDirectoryDialog;

class TDataModuleMain : public TComponent {
public:
  explicit TDataModuleMain(TComponent* AOwner);
  ~TDataModuleMain() override;

  TOpenDialog* DialogHyperlinkDataFiles;
  TOpenDialog* OpenDialogText;
  TOpenDialog* OpenDialogLumivexFile;
  TSaveDialog* SaveDialogText;
  TSaveDialog* SaveDialogHTML;
  TSaveDialog* SaveDialogLumivexFile;
  TSelectDirectoryDialog* DialogHyperlinkDirectories;
  TImageList* ImageListTree;     // the picture before every tree item
  TImageList* ImageListMenu;     // the action pictures, by TActionPicture
  TImageList* ImageListPrograms; // the program's other pictures, by TProgramPicture

  // Pause and resume the main window's shortcut-refresh timer around every
  // dialog; they call TFormMain::StopShortcutTimer / StartShortcutTimer of
  // the main window while it exists.
  std::function<void()> OnStopShortcutTimer;
  std::function<void()> OnStartShortcutTimer;
  // The folder of the open document, empty without one; the main window
  // answers it while it exists.
  std::function<std::string()> OnDocumentFolder;

  bool ExecuteHyperlinkDataFilesDialog();
  bool ExecuteOpenLumivexFileDialog();
  bool ExecuteSaveTextDialog();
  bool ExecuteSaveHTMLDialog();
  bool ExecuteSaveLumivexFileDialog();
  bool ExecuteHyperlinkDirectoriesDialog();

  // Every file dialog opens in the open document's folder; without a
  // document, where the dialog itself opens (the folder of its last name, of
  // the dialog accepted last, else the home folder). Each Execute...Dialog
  // operation does this; the text imports, which run their dialog directly,
  // call it first.
  void PlaceInDocumentFolder(TOpenDialog& Dialog) const;

  void DataModuleCreate(TObject* Sender);
  void DataModuleDestroy(TObject* Sender);

private:
  void CreateComponents();
  // Runs Dialog with the shortcut timer stopped; it runs again afterwards,
  // also when the dialog fails.
  bool ExecuteDialog(TOpenDialog* Dialog);
};

// The one data module of the process, created by the program entry after the
// main window and freed with the application's components.
extern TDataModuleMain* DataModuleMain;
