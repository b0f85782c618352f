// The main window's life: creation, the start-up sequence after the first
// show, activation, closing with the save offer, destruction; the tray icon,
// further program instances, the Help menu and the settings window.

#include "app/fmain.h"

#include <algorithm>
#include <sys/stat.h>

#include "model/classDebugLog.h"
#include "app/classLumivex.h"
#include "app/fconfirmCloseSavechanges.h"
#include "model/FileNames.h"
#include "model/HeldFiles.h"
#include "model/classZNTDatabase.h"
#include "settings/ShownMessage.h"
#include "settings/StartupDialogs.h"
#include "settings/classLVSettings.h"
#include "settings/fsettings.h"
#include "text/classdrurl.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Menus.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/Timer.h"
#include "toolkit/TrayIcon.h"
#include "views/classLVActionManagerMainForm.h"
#include "views/classVLumivex.h"

TFormMain* FormMain = nullptr;

namespace {

constexpr const char* DebugLogName = "lumivexvelmlx_debug.txt";
constexpr const char* QuickStartGuideFile = "quickstartguide.html";
constexpr const char* AboutText = "Lumivex Velm for Linux 32 bit\rVersion 4.6 beta";
constexpr intptr_t FirstWindowTag = 256;
constexpr int NewInstanceOffset = 20;

} // namespace

TFormMain::TFormMain(TComponent* AOwner) : TForm(AOwner) {
  CreateComponents();
  DoCreate();
}

TFormMain::~TFormMain() {
  DoDestroy();
  if (FormMain == this) FormMain = nullptr;
}

bool TFormMain::FileExists(const std::string& FileName) {
  struct stat Info;
  return !FileName.empty() && stat(FileName.c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

// ---- Creation and destruction -------------------------------------------------------

void TFormMain::FormCreate(TObject*) {
  FirstShow = true;
  DebugLogFileName = DebugLogName;
  DebugLogInit(Application->ExeName(), false);
  DebugLog(this, "FormCreate");
  Application->OnException = std::bind_front(&TFormMain::HandleApplicationException, this);
  Application->OnEndSession = std::bind_front(&TFormMain::HandleApplicationEndsession, this);
  Application->OnQueryEndSession =
      std::bind_front(&TFormMain::HandleApplicationQueryEndsession, this);
  Application->OnDeactivate = std::bind_front(&TFormMain::HandleApplicationDeactivate, this);
  Application->OnSystemEnd = std::bind_front(&TFormMain::HandleApplicationSystemEnd, this);
  Application->OnDisplayLost = std::bind_front(&TFormMain::HandleApplicationDisplayLost, this);
  Closing = false;
  LumivexApp = new TLumivex;
  Settings().Load();

  VLumivex = new TVLumivex;
  VLumivex->TreeView = VTree;
  VLumivex->Services = LumivexApp->ViewServices();
  VLumivex->TrayIcon = TrayIcon1;
  RegisterShortcuts();
  TLumivexWindow& Main = *VLumivex->MainWindow;
  Main.Memo = MemoArticle;
  Main.Form = this;
  Main.WindowMenu = MenuWindows;
  Main.OnStatusChange = [this] { UpdateStatus(); };
  Main.OnEditableChange = [this] { ApplyArticleEditState(); };
  SetModified(false);

  TreeWidth = VTree->Width();
  SplitterHRatio = static_cast<double>(SplitterH->Top()) / Panel_RightHandPane->ClientHeight();
}

void TFormMain::FormDestroy(TObject*) {
  DebugLog(this, "FormDestroy begin");
  ShortcutManager.reset();
  Application->OnException = nullptr;
  Application->OnEndSession = nullptr;
  Application->OnQueryEndSession = nullptr;
  Application->OnDeactivate = nullptr;
  Application->OnSystemEnd = nullptr;
  Application->OnDisplayLost = nullptr;
  if (VLumivex) {
    // No view item and no editor may refer to a node once the nodes go. The
    // window that goes hears nothing of it: its shortcut manager is gone.
    TLumivexWindow& Main = *VLumivex->MainWindow;
    Main.OnStatusChange = nullptr;
    Main.OnEditableChange = nullptr;
    Main.ClearArticle();
    RemoveAllViewItems();
    delete VLumivex;
    VLumivex = nullptr;
  }
  delete LumivexApp;
  LumivexApp = nullptr;
  DebugLog(this, "FormDestroy end");
  DebugLogNewLine();
}

// ---- Start-up -------------------------------------------------------------------------

void TFormMain::FormShow(TObject*) {
  DebugLog(this, "FormShow");
  if (FirstShow) {
    TimerStartup->SetEnabled(true);
    // Keys typed into the empty window would be lost when the document opens.
    StartupInputHold = Application->AwaitBeforeInput([] {});
  }
  FirstShow = false;
}

void TFormMain::TimerStartupTimer(TObject*) {
  TimerStartup->SetEnabled(false);
  // The held input goes on once the sequence has run, or in the modal loop of
  // the first dialog it shows.
  Application->Answered(StartupInputHold.Id());
  PanelArticleSearch->Hide();
  PanelArticleReplace->Hide();
  PanelTreeSearch->Hide();
  ArrangeMainPanes();
  ApplyReadOnlyState();
  RebuildReopenMenu();
  OpenFirstDocument();
  if (Settings().ShowTrayIcon) TrayIcon1->Show();
  StartShortcutTimer();
}

void TFormMain::OpenFirstDocument() {
  if (FileExists(CommandLineFileName)) {
    OpenDocument(CommandLineFileName);
    return;
  }
  const TStartupDialogsResult Choice = RunStartupDialogs(Settings());
  if (Choice.QuickStartShown) {
    if (Choice.OpenRecent)
      OpenDocument(Choice.FileName);
    else if (Choice.OpenFromDisk)
      OpenDocumentDialog();
    else if (Choice.CreateNew)
      NewDocument();
    return;
  }
  const std::string& LastFile = Settings().LastOpenedFile;
  if (Settings().AskLoadFileOnStartup) {
    if (!FileExists(LastFile)) {
      ShowMessage(ShownMessage("Cannot load file because it does not exist:\r\r" + LastFile,
                               mtCustom, mbOK));
      return;
    }
    const TMsgDlgButtons Buttons = mbYes | mbNo;
    if (MessageDlg(ShownMessage("Would you like to open: \r\r" + LastFile, mtConfirmation, Buttons),
                   mtConfirmation, Buttons) == mrYes)
      OpenDocument(LastFile);
  } else if (Settings().LoadFileOnStartup && FileExists(LastFile)) {
    OpenDocument(LastFile);
  }
}

// ---- Activation -----------------------------------------------------------------------

void TFormMain::FormActivate(TObject*) {
  DebugLog(this, "FormActivate");
  Screen->SetCursor(crDefault);
  RefreshShortcutDisplay();
}

void TFormMain::FormDeactivate(TObject*) {
  DebugLog(this, "FormDeactivate");
  if (VLumivex) VLumivex->MainWindow->StoreCurrentArticle();
}

void TFormMain::HandleApplicationDeactivate(TObject*) {
  DebugLog(this, "HandleApplicationDeactivate");
}

void TFormMain::StopShortcutTimer() {
  TimerShowHideKeyboardShortcuts->SetEnabled(false);
}

void TFormMain::StartShortcutTimer() {
  TimerShowHideKeyboardShortcuts->SetEnabled(true);
}

// ---- Closing --------------------------------------------------------------------------

void TFormMain::MenuExitClick(TObject*) {
  CloseIfIdle();
}

void TFormMain::FormCloseQuery(TObject*, bool& CanClose) {
  DebugLog(this, "FormCloseQuery");
  CanClose = false;
  if (Application->ActiveForm() != this || !Visible()) return;
  TakeTitleBeingEdited();
  if (!VLumivex->Modified) {
    CanClose = true;
  } else if (Settings().AskSaveFileOnShutdown) {
    DialogConfirmSaveChanges->ConfirmQuit();
    if (DialogConfirmSaveChanges->Save) {
      SaveDocument();
      CanClose = true;
    } else if (DialogConfirmSaveChanges->Discard) {
      CanClose = true;
    }
  } else if (Settings().SaveFileOnShutdown) {
    SaveDocument();
    CanClose = true;
  } else {
    CanClose = true;
  }
  if (CanClose) FinishClose();
}

// What every accepted close does last; the document's lock goes with it.
void TFormMain::FinishClose() {
  Closing = true;
  Settings().Save();
  CloseDocument();
  StopShortcutTimer();
}

void TFormMain::FormClose(TObject*, TCloseAction&) {
  Closing = true;
}

void TFormMain::FormHide(TObject*) {
  StopShortcutTimer();
}

void TFormMain::HandleApplicationQueryEndsession(bool& Cancel) {
  DebugLog(this, "HandleApplicationQueryEndsession");
  Cancel = false;
  if (MessageDlg("Close?", mtConfirmation, mbYes | mbNo) == mrNo) Cancel = true;
}

void TFormMain::HandleApplicationEndsession(TObject*) {
  DebugLog(this, "HandleApplicationEndsession");
}

// The system ends the program (SIGTERM, SIGHUP) and nothing can be asked: a
// close as without the question. The edits, a title being edited among them,
// are saved when saving at shutdown is on and dropped otherwise, as at the
// desktop's session end; the settings are saved and the document closed,
// which releases its lock. A save that fails is reported on stderr: the
// program ends all the same, and the file keeps what was saved before.
void TFormMain::HandleApplicationSystemEnd(TObject*) {
  DebugLog(this, "HandleApplicationSystemEnd");
  if (Closing) return; // a close the user made did all of this
  TakeTitleBeingEdited();
  if (VLumivex->StoreEditsQuietly()) SetModified(true);
  if (VLumivex->Modified && Settings().SaveFileOnShutdown) {
    try {
      SaveDocument();
    } catch (const std::exception& E) {
      g_printerr("%s\n", E.what());
    }
  }
  FinishClose();
}

// The display is gone and the program ends inside the display call that
// failed: the same end as far as it goes without windows, whatever the
// program was doing (a question open, a command in the middle of changing
// the tree, a title being edited, a file chooser or the settings window
// open). The tree is whole at every display call: commands change it in
// memory and show the change afterwards. What the editors hold, a title
// being edited included, is read from their text buffers (memory, not the
// display) and taken as the end of the edit takes it; the document is saved
// without touching any window, the settings are saved and the lock
// released. Once a close was accepted, it saved what the user chose and the
// settings: only the lock is left to release. A document cut short while it
// was read is not saved: its tree holds only part of the file. Nothing is
// cleared: the process exits right after.
void TFormMain::HandleApplicationDisplayLost(TObject*) {
  DebugLog(this, "HandleApplicationDisplayLost");
  if (!LumivexApp || !VLumivex) return;
  TZNTDatabase& Document = Database();
  // The save below makes no display call, also when the loss cut a load or save short.
  Document.OnWorkStep = nullptr;
  if (!Closing) {
    const bool TitleTaken = TakeTitleBeingEditedQuietly();
    const bool Edited = VLumivex->StoreEditsQuietly() || TitleTaken || VLumivex->Modified;
    // The same conditions as the save of a close: a writable document with a name.
    if (Edited && Settings().SaveFileOnShutdown && !Document.ReadOnly && Document.HasFileName() &&
        !Document.IsReading()) {
      try {
        Document.SaveToFile(Document.FileName, Document.Tree->Root);
      } catch (const std::exception& E) {
        g_printerr("%s\n", E.what());
      }
    }
    Settings().Save();
  }
  ReleaseHeldFiles(); // every lock taken (a Save As's new one too), every write cut short
}

bool TFormMain::TakeTitleBeingEditedQuietly() {
  std::string Title;
  TTreeNode* Item = VTree->EditedItemAndText(Title);
  if (!Item && TitleBoxItem && InputQueryText(Title)) Item = TitleBoxItem;
  return Item && TakeEditedTitle(Item, Title);
}

// ---- Tray icon and windows ------------------------------------------------------------

void TFormMain::TrayIcon1Click(TObject*) {
  VLumivex->RestoreFromTray();
}

void TFormMain::MenuTrayRestoreClick(TObject*) {
  VLumivex->RestoreFromTray();
}

void TFormMain::MenuTrayMinimizeClick(TObject*) {
  VLumivex->MinimizeApplication();
}

void TFormMain::MenuTrayMaximizeClick(TObject*) {
  VLumivex->RestoreFromTray();
  SetWindowState(wsMaximized);
}

void TFormMain::ActionMinimizeToTrayExecute() {
  VLumivex->MinimizeToTray();
}

void TFormMain::MinimizeToTray() {
  TrayIcon1->Show();
  Application->Minimize();
  // Hidden once the icon shows; minimized it stays where the desktop has no
  // notification area (see TVLumivex::MinimizeToTray).
  TrayIcon1->WhenEmbedded([this] {
    if (WindowState() == wsMinimized) Hide();
  });
}

void TFormMain::MenuWindowsClick(TObject* Sender) {
  auto* Item = dynamic_cast<TComponent*>(Sender);
  if (!Item || Item->Tag < FirstWindowTag || !LumivexApp->Database->HasFileName()) return;
  VLumivex->ActivateWindow(static_cast<int>(Item->Tag - FirstWindowTag));
}

void TFormMain::ActionNewWindowExecute() {
  VLumivex->OpenNodeInNewWindow();
}

// ---- Further instances ----------------------------------------------------------------

void TFormMain::ActionNewLumivexInstanceExecute() {
  LaunchNewInstance("");
}

void TFormMain::LaunchNewInstance(const std::string& FileName) {
  // The new instance opens at the screen centre: step aside when standing there.
  if (WindowState() != wsMaximized && Left() == CentredLeft() && Top() == CentredTop())
    SetBounds(std::max(Left() - NewInstanceOffset, 0), std::max(Top() - NewInstanceOffset, 0),
              Width(), Height());
  std::vector<std::string> Arguments;
  if (!FileName.empty()) Arguments.push_back(FileName);
  TDRURL::RunDetached(Application->ExeName(), Arguments);
}

void TFormMain::ReopenInNewInstanceClick(TObject* Sender) {
  const int Index = static_cast<int>(dynamic_cast<TComponent&>(*Sender).Tag);
  const auto& Files = Settings().RecentFiles;
  if (Index >= 0 && Index < static_cast<int>(Files.size()) && FileExists(Files[Index]))
    LaunchNewInstance(Files[Index]);
  else
    OfferRemoveRecentFile(Index);
}

// ---- Help -----------------------------------------------------------------------------

void TFormMain::MenuQuickStartGuideClick(TObject*) {
  const std::string Folder = ExtractFileFolder(Application->ExeName());
  TDRURL::OpenURL(FileURLPrefix + Folder + "/" + QuickStartGuideFile);
}

void TFormMain::MenuAboutClick(TObject*) {
  ShowMessage(AboutText);
}

// ---- Preferences ----------------------------------------------------------------------

void TFormMain::ActionShowSettingsExecute() {
  TSettingsWindowHost Host;
  Host.Sender = this;
  Host.Settings = LumivexApp->Settings.get();
  Host.SettingsApplied = [this] { SettingsApplied(); };
  Host.StopShortcutTimer = [this] { StopShortcutTimer(); };
  Host.StartShortcutTimer = [this] { StartShortcutTimer(); };
  ShowSettingsWindow(Host);
}

void TFormMain::SettingsApplied() {
  VLumivex->UpdateTrayIcon();
}
