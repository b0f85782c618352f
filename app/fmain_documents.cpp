// The commands on the document as a whole (New, Open, Save, Save As, Backup,
// Close, Exit), the modified flag with its status texts, the caption, the
// read-only state, the reopen menu and the error box.

#include <algorithm>

#include "app/classLumivex.h"
#include "app/dmmain.h"
#include "app/fconfirmCloseSavechanges.h"
#include "app/fmain.h"
#include "model/Exceptions.h"
#include "model/FileNames.h"
#include "model/ShownText.h"
#include "model/classDRLockFile.h"
#include "model/classZNTDatabase.h"
#include "settings/ShownMessage.h"
#include "settings/classLVSettings.h"
#include "text/classTreeSearch.h"
#include "text/classUndoFormatBuffer.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ListViews.h"
#include "toolkit/Menus.h"
#include "toolkit/PendingPaint.h"
#include "toolkit/StatusBar.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/TrayIcon.h"
#include "views/classLVActionManagerMainForm.h"
#include "views/classVLumivex.h"

namespace {

constexpr const char* ProgramTitle = "Lumivex Velm";
constexpr const char* CaptionSeparator = " - ";
constexpr const char* NotSavedText = "Changes are not saved";
constexpr const char* ReadOnlyText = "Read-only";
constexpr const char* ReadOnlyRefusal = "Action cancelled: the database is readonly";
constexpr const char* ReadOnlyNotice = "This file is opened in \"read-only\" mode";
constexpr const char* InUseText = "This file is in use";
constexpr const char* UnknownFileName = "Filename is unknown";
constexpr const char* OpenTitle = "Open Lumivex file";
constexpr const char* NewTitle = "Save new Lumivex file as";
constexpr const char* SaveAsTitle = "Save as Lumivex file";
constexpr const char* BackupTitle = "Backup current file to...";
constexpr const char* RemoveRecentQuestion =
    "File does not exist. Remove it from the 'reopen' menu?";
constexpr const char* ReopenItemPrefix = "MenuReopen_";
constexpr const char* NewInstanceSubmenu = "In New Lumivex Instance";
constexpr int StatusTextPanel = 0;
constexpr int StatusFilePanel = 1;
constexpr intptr_t NoRecentFile = -1;
// At most as many characters of a file name are shown in the caption and the
// status bar, the middle of a longer name left out.
constexpr size_t ShownDocumentNameCharacters = 160;

// The text without its leading and trailing blanks and control characters.
std::string Trimmed(const std::string& Text) {
  auto IsBlank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  auto First = std::find_if_not(Text.begin(), Text.end(), IsBlank);
  auto Last = std::find_if_not(Text.rbegin(), Text.rend(), IsBlank).base();
  return First < Last ? std::string(First, Last) : std::string();
}

std::string ReopenCaption(std::string Path) {
  std::replace(Path.begin(), Path.end(), '&', '.');
  return Path;
}

// The caption as Item shows it: no wider than half the screen, so that the
// reopen menu and its new-instance submenu fit on it side by side.
std::string ShownReopenCaption(const std::string& Caption, const TMenuItem& Item) {
  const int Room = Screen->Width() / 2;
  auto Fits = [&](const std::string& Shown) { return Item.TextWidth(Shown) <= Room; };
  return ElideMiddleToFit(Caption, Fits, TEscaping::Hiding);
}

// The lock's message when a lock file holds FileName (another instance's
// document, or this one's), else empty.
std::string LockRefusal(const std::string& FileName) {
  try {
    TDRLockFile::CheckNotLocked(FileName);
  } catch (const Exception& E) {
    return E.Message();
  }
  return "";
}

// While it lives, reading and writing the document paint now and then what
// was uncovered meanwhile (a window moved away, a dialog closed), handling no
// input: the window does not stay grey where it was covered, however long
// the file takes.
class TPaintDuringFileWork {
public:
  TPaintDuringFileWork() {
    Database().OnWorkStep = [this] { FPainting.PaintReported(); };
  }
  ~TPaintDuringFileWork() { Database().OnWorkStep = nullptr; }
  TPaintDuringFileWork(const TPaintDuringFileWork&) = delete;
  TPaintDuringFileWork& operator=(const TPaintDuringFileWork&) = delete;

private:
  TPaintDuringWork FPainting;
};

} // namespace

// ---- Commands -------------------------------------------------------------------------

bool TFormMain::SaveChangesFirst(void (TDialogConfirmSaveChanges::*Ask)()) {
  (DialogConfirmSaveChanges->*Ask)();
  // Cancel is tested before Save, so a cancelled dialog never saves. The result is false only on
  // cancel; after a save or a refusal to save it is true, and the caller goes on.
  if (DialogConfirmSaveChanges->Cancel) return false;
  if (DialogConfirmSaveChanges->Save) SaveDocument();
  return true;
}

void TFormMain::NewDocument() {
  if (!VLumivex->IsIdle()) return;
  LumivexApp->UndoBuffer->Reset();
  // Only a named, modified document asks about saving; an unnamed one is dropped without the
  // question.
  if (Database().HasFileName() && VLumivex->Modified &&
      !SaveChangesFirst(&TDialogConfirmSaveChanges::ConfirmNewFile))
    return;
  TSaveDialog& Dialog = *DataModuleMain->SaveDialogLumivexFile;
  Dialog.Title = NewTitle;
  // The new document is written at once, after the open one is closed.
  const TTargetRules Rules = {.AddDocumentExtension = true,
                              .RefuseOpenDocument = false,
                              .ClosesOpenDocument = true,
                              .Question = TReplaceQuestion::Replace};
  std::string FileName;
  if (!ChooseTargetFile(Dialog, &TDataModuleMain::ExecuteSaveLumivexFileDialog, Rules, FileName))
    return;
  // Order: the target is chosen before anything closes, so a cancelled dialog leaves the open
  // document as it was. Then the old one closes, and an empty one is created and written under the
  // chosen name at once, so the new document always has a file name.
  CloseDocument();
  Database().New();
  Database().SaveAs(FileName);
  ApplyReadOnlyState();
  UpdateStatus();
  // false: a new file joins the recent list but does not become LastOpenedFile.
  RememberDocument(false);
  RebuildReopenMenu();
  // Database().FileName rather than FileName: the name as the database resolved it is shown.
  ShowDocumentName(Database().FileName);
  BuildTreeView();
}

void TFormMain::OpenDocumentDialog() {
  OpenDocument("");
}

void TFormMain::OpenDocument(const std::string& FileName) {
  if (!VLumivex->IsIdle()) return;
  LumivexApp->UndoBuffer->Reset();
  // Goes on when there is nothing to lose, or when the user saved or declined to save. A cancel
  // skips to the focus steps below.
  if (!Database().HasFileName() || !VLumivex->Modified ||
      SaveChangesFirst(&TDialogConfirmSaveChanges::ConfirmOpenAnotherFile)) {
    std::string Chosen = FileName;
    // An empty name asks with the open dialog; a given name, as from the reopen menu, is opened
    // without it.
    if (Chosen.empty()) {
      TOpenDialog& Dialog = *DataModuleMain->OpenDialogLumivexFile;
      Dialog.Title = OpenTitle;
      if (DataModuleMain->ExecuteOpenLumivexFileDialog()) Chosen = Dialog.FileName;
    }
    if (!Chosen.empty()) {
      {
        // The busy cursor covers only closing and loading; the block ends before the read-only
        // notice, which then shows with the normal cursor.
        TBusyCursor Busy;
        CloseDocument();
        LoadDocument(Chosen);
      }
      if (Database().ReadOnly) ShowMessage(ReadOnlyNotice);
    }
  }
  // Focus goes to the article, then to the tree, and the shortcut display is refreshed after each
  // move. The tree ends with focus, and these steps run also when nothing was opened.
  FocusArticle();
  RefreshShortcutDisplay();
  FocusTree();
  RefreshShortcutDisplay();
}

void TFormMain::SaveDocument() {
  // The read-only check comes first and throws, so even an unmodified read-only document refuses
  // Save. A busy view or an unnamed document skips the write but still reapplies the read-only
  // state.
  RequireWritable();
  if (!VLumivex->Modified) return;
  if (VLumivex->IsIdle() && Database().HasFileName()) SaveToFile(Database().FileName);
  ApplyReadOnlyState();
}

bool TFormMain::ChooseTargetFile(TSaveDialog& Dialog, bool (TDataModuleMain::*Execute)(),
                                 const TTargetRules& Rules, std::string& FileName) {
  // Each pass runs the dialog once, and a refused name loops back to it. The result is false only
  // when the dialog is closed or a Cancel answer is given.
  while ((DataModuleMain->*Execute)()) {
    const std::string Name = Rules.AddDocumentExtension
                                 ? TZNTDatabase::WithDocumentExtension(Dialog.FileName)
                                 : Dialog.FileName;
    // The comparison uses the final name, after any extension is added.
    const bool IsOpenDocument = Database().IsCurrentFile(Name);
    if (Rules.RefuseOpenDocument && IsOpenDocument) {
      ShowError(InUseText);
      continue;
    }
    auto RefusedByLock = [&] {
      // When the command closes the open document first (New), that document's own lock is
      // ignored; any other locked file is refused with the lock's message.
      const std::string Refusal =
          Rules.ClosesOpenDocument && IsOpenDocument ? "" : LockRefusal(Name);
      if (!Refusal.empty()) ShowError(Refusal);
      return !Refusal.empty();
    };
    if (RefusedByLock()) continue;
    if (FileExists(Name)) {
      // Replace asks yes/no, where no means choose again; Overwrite also offers Cancel, which ends
      // the whole command.
      const TTargetCheck Answer =
          Rules.Question == TReplaceQuestion::Replace ? AskReplace(Name) : AskOverwrite();
      if (Answer == TTargetCheck::AskAgain) continue;
      if (Answer == TTargetCheck::Cancel) return false;
      // The question may have stayed open any length of time: another
      // instance may have opened the file meanwhile.
      if (RefusedByLock()) continue;
    }
    FileName = Name;
    return true;
  }
  return false;
}

bool TFormMain::WriteChosenFile(TSaveDialog& Dialog, bool (TDataModuleMain::*Execute)(),
                                const TTargetRules& Rules,
                                const std::function<void(const std::string&)>& Write) {
  std::string FileName;
  while (ChooseTargetFile(Dialog, Execute, Rules, FileName)) {
    // A write may throw EFileInUse after all the checks passed; its message is shown and the
    // dialog opens again. Any other exception leaves this function.
    try {
      Write(FileName);
      return true;
    } catch (const EFileInUse& E) {
      ShowError(E.Message());
    }
  }
  return false;
}

bool TFormMain::WriteSaveTarget(const std::function<void(const std::string&)>& Write) {
  // Save targets get the document extension, may not be the open document itself, and ask the
  // yes/no replace question.
  const TTargetRules Rules = {.AddDocumentExtension = true,
                              .RefuseOpenDocument = true,
                              .ClosesOpenDocument = false,
                              .Question = TReplaceQuestion::Replace};
  return WriteChosenFile(*DataModuleMain->SaveDialogLumivexFile,
                         &TDataModuleMain::ExecuteSaveLumivexFileDialog, Rules, Write);
}

TFormMain::TTargetCheck TFormMain::AskReplace(const std::string& FileName) {
  const TMsgDlgButtons Buttons = mbYes | mbNo;
  const std::string Question = ShownMessage(ReplaceFileQuestion(FileName), mtConfirmation, Buttons);
  // Yes gives Use; No or closing the box gives AskAgain. There is no Cancel here, so only closing
  // the file dialog ends the loop.
  return MessageDlg(Question, mtConfirmation, Buttons) == mrYes ? TTargetCheck::Use
                                                                : TTargetCheck::AskAgain;
}

void TFormMain::SaveDocumentAs() {
  if (!VLumivex->IsIdle() || !Database().HasFileName()) return;
  DataModuleMain->SaveDialogLumivexFile->Title = SaveAsTitle;
  // ApplyReadOnlyState runs only after a file was written; a closed dialog returns without it.
  if (!WriteSaveTarget([this](const std::string& FileName) { SaveToFile(FileName); })) return;
  ApplyReadOnlyState();
}

void TFormMain::BackupDocumentTo() {
  if (!VLumivex->IsIdle() || !Database().HasFileName()) return;
  TSaveDialog& Dialog = *DataModuleMain->SaveDialogLumivexFile;
  // The dialog starts at the document's own name, which is refused as the open document, so the
  // user has to pick another.
  Dialog.FileName = Database().FileName;
  Dialog.Title = BackupTitle;
  WriteSaveTarget([this](const std::string& FileName) {
    SaveCopyToFile(FileName);
    const std::string Folder = ExtractFileFolder(FileName);
    // Runs only after the copy is written, so a failed copy leaves BackupDir as it was. A folder
    // the settings cannot store is not remembered.
    if (TLVSettings::CanStore(Folder)) Settings().BackupDir = Folder;
  });
}

void TFormMain::CloseDocumentCommand() {
  if (!VLumivex->IsIdle()) return;
  // Unlike New and Open, this asks even when the modified document has no file name.
  if (VLumivex->Modified && !SaveChangesFirst(&TDialogConfirmSaveChanges::ConfirmCloseFile)) return;
  CloseDocument();
}

void TFormMain::CloseIfIdle() {
  if (VLumivex->IsIdle()) Close();
}

// ---- Closing, loading and writing -----------------------------------------------------

void TFormMain::RemoveAllViewItems() {
  // The previous flag value is put back, so a call made during a rebuild leaves RebuildingView
  // raised.
  const bool Saved = VLumivex->RebuildingView;
  VLumivex->RebuildingView = true;
  VTree->Items().Clear();
  VLumivex->RebuildingView = Saved;
}

void TFormMain::CloseDocument() {
  // Search results, article windows, the article and the tree items are removed while the database
  // is still open; only then does it close. BuildTreeView after Close builds from the emptied
  // database.
  ClearSearchResults();
  VLumivex->CloseAllArticleWindows();
  VLumivex->MainWindow->ClearArticle();
  RemoveAllViewItems();
  Database().Close();
  ApplyReadOnlyState();
  BuildTreeView();
  SetStatusText("");
  ShowDocumentName("");
  SetModified(false);
  // Both flags end false, whatever state the view was in.
  VLumivex->RebuildingView = false;
  VLumivex->MainWindow->Updating = false;
  RebuildReopenMenu();
}

void TFormMain::LoadDocument(const std::string& FileName) {
  VLumivex->MainWindow->ClearArticle();
  VLumivex->RebuildingView = false;
  VLumivex->MainWindow->Updating = false;
  RemoveAllViewItems();
  // The emptied window shows while the file is read, however long that takes.
  Application->PaintPending();
  {
    // If LoadFromFile throws, Painting's destructor still unhooks OnWorkStep, and the steps below
    // do not run.
    TPaintDuringFileWork Painting;
    Database().LoadFromFile(FileName);
  }
  // true: a loaded file also becomes LastOpenedFile.
  RememberDocument(true);
  ApplyReadOnlyState();
  ShowDocumentName(Database().FileName);
  BuildTreeView();
  SetModified(false);
  RebuildReopenMenu();
}

void TFormMain::RememberDocument(bool AsLastOpened) {
  // The full path the document resolved the name to: a relative name would
  // mean another file when the program starts from another folder. A name
  // with a line break is opened but not remembered: it would write lines of
  // its own into the settings file.
  const std::string& Name = Database().FileName;
  if (!TLVSettings::CanStore(Name)) return;
  if (AsLastOpened) Settings().LastOpenedFile = Name;
  Settings().AddRecentFile(Name);
}

void TFormMain::SaveToFile(const std::string& FileName) {
  WriteDocumentTo(FileName, &TZNTDatabase::SaveAs);
  ApplyReadOnlyState();
  ShowDocumentName(Database().FileName);
  // Modified is cleared only after the write returns, so a throwing write leaves the document
  // marked modified.
  SetModified(false);
}

void TFormMain::SaveCopyToFile(const std::string& FileName) {
  // A copy leaves the open document's name, caption and Modified flag as they were.
  WriteDocumentTo(FileName, &TZNTDatabase::SaveCopyAs);
}

void TFormMain::WriteDocumentTo(const std::string& FileName,
                                void (TZNTDatabase::*Write)(const std::string&)) {
  // The selected node's article is stored before the write, so edits still in the editor reach the
  // file.
  VLumivex->MainWindow->StoreArticleOfViewNode(VTree->Selected());
  if (FileName.empty()) throw Exception(UnknownFileName);
  TBusyCursor Busy;
  // What a file dialog covered shows again while the file is written.
  Application->PaintPending();
  // Busy and Painting live to the end of the function: they cover the write and are undone even
  // when it throws.
  TPaintDuringFileWork Painting;
  (Database().*Write)(FileName);
}

// ---- State shown by the window --------------------------------------------------------

void TFormMain::SetModified(bool Value) {
  // Windows are notified only on a real change. Clearing always clears the main window's article
  // flag too, even when the document flag was already false.
  if (Value != VLumivex->Modified) {
    VLumivex->Modified = Value;
    VLumivex->NotifyAllWindows();
  }
  if (!Value) VLumivex->MainWindow->Modified = false;
}

void TFormMain::SetArticleModified(bool Value) {
  VLumivex->MainWindow->Modified = Value;
  // Setting the article flag marks the document modified; clearing it leaves the document flag
  // alone.
  if (Value) SetModified(true);
}

void TFormMain::UpdateStatus() {
  std::string Text;
  // Modified: Save is enabled with the not-saved text. Read-only and unmodified: the read-only
  // text, with Save left as it was. Otherwise: Save is disabled and the text is empty.
  if (VLumivex->Modified) {
    MenuFileSave->SetEnabled(true);
    Text = NotSavedText;
  } else if (Database().ReadOnly) {
    Text = ReadOnlyText;
  } else {
    MenuFileSave->SetEnabled(false);
  }
  // Typing into such an article does nothing: the status says why while it is shown.
  if (MemoArticle->TextCut()) Text = TLumivexWindow::LongLineNotice;
  SetStatusText(Text);
}

void TFormMain::SetStatusText(const std::string& Text) {
  StatusBar->Panels(StatusTextPanel)->SetText(Text);
}

void TFormMain::ShowDocumentName(const std::string& FileName) {
  auto Shown = [](const std::string& Name) {
    return ElideMiddleToFit(Name, ShownDocumentNameCharacters, TEscaping::Hiding);
  };
  StatusBar->Panels(StatusFilePanel)->SetText(Shown(FileName));
  // The status bar gets the whole path, cut to 160 characters; the caption gets only the name
  // part. A blank name gives the bare title, e.g. "notes.znt - Lumivex Velm" against "Lumivex
  // Velm". The same caption goes to the tray hint and the application title.
  const std::string Caption = Trimmed(FileName).empty() ? std::string(ProgramTitle)
                                                        : Shown(ExtractFileName(FileName)) +
                                                              CaptionSeparator + ProgramTitle;
  SetCaption(Caption);
  TrayIcon1->SetHint(Caption);
  Application->SetTitle(Caption);
}

void TFormMain::ApplyReadOnlyState() {
  const bool ReadOnly = Database().ReadOnly;
  MemoArticle->SetReadOnly(ReadOnly);
  VTree->SetReadOnly(ReadOnly);
  UpdateStatus();
  // Read-only turns every shortcut off; the article-editable state for a cut article is set after
  // that, and RefreshAllShortcuts applies both.
  if (ReadOnly)
    ShortcutManager->DisableShortcuts();
  else
    ShortcutManager->EnableShortcuts();
  ShortcutManager->SetArticleEditable(!MemoArticle->TextCut());
  ShortcutManager->RefreshAllShortcuts();
  VLumivex->WindowList->UpdateReadOnlyState();
}

void TFormMain::ApplyArticleEditState() {
  // The part of ApplyReadOnlyState needed when only the article's cut state changed.
  ShortcutManager->SetArticleEditable(!MemoArticle->TextCut());
  ShortcutManager->RefreshAllShortcuts();
  UpdateStatus();
}

void TFormMain::RequireWritable() {
  if (Database().ReadOnly) throw Exception(ReadOnlyRefusal);
}

// ---- Reopen menu ----------------------------------------------------------------------

void TFormMain::ClearMenuItems(TMenuItem* Item) {
  // Works backwards from the last child so that deletions never shift indexes still to visit; each
  // child's own children are removed before it is deleted.
  for (int I = Item->Count() - 1; I >= 0; --I) {
    TMenuItem* Child = Item->Items(I);
    ClearMenuItems(Child);
    delete Child;
  }
}

void TFormMain::AddReopenItems(TMenuItem* Parent, int& Counter, const TNotifyEvent& OnClick) {
  const auto& Files = Settings().RecentFiles;
  for (size_t I = 0; I < Files.size(); ++I) {
    // Counter runs on across both calls, so every name ReopenItemPrefix+n in the form is unique:
    // the main list, the separator, the submenu and its list.
    TMenuItem* Item = AddMenuItem(this, Parent, ReopenItemPrefix + std::to_string(Counter++), "",
                                  nullptr, OnClick);
    const std::string Caption = ReopenCaption(Files[I]);
    Item->SetCaption(ShownReopenCaption(Caption, *Item));
    // The index into RecentFiles, read back by MenuReopenClick.
    Item->Tag = static_cast<intptr_t>(I);
    // The entry equal to the open document's name is greyed out.
    if (Caption == Database().FileName) Item->SetEnabled(false);
  }
}

void TFormMain::RebuildReopenMenu() {
  // Nothing is rebuilt while the form is closing.
  if (Closing) return;
  try {
    ClearMenuItems(MenuReopen);
    int Counter = 0;
    AddReopenItems(MenuReopen, Counter, std::bind_front(&TFormMain::MenuReopenClick, this));
    // With no recent files there is neither a separator nor a submenu.
    if (Settings().RecentFiles.empty()) return;
    for (const char* Caption : {"-", NewInstanceSubmenu}) {
      TMenuItem* Item =
          AddMenuItem(this, MenuReopen, ReopenItemPrefix + std::to_string(Counter++), Caption);
      Item->Tag = NoRecentFile;
    }
    // The submenu is the last item just added.
    TMenuItem* Submenu = MenuReopen->Items(MenuReopen->Count() - 1);
    AddReopenItems(Submenu, Counter, std::bind_front(&TFormMain::ReopenInNewInstanceClick, this));
  } catch (const std::exception&) {
    // The menu keeps what was built.
  }
}

void TFormMain::MenuReopenClick(TObject* Sender) {
  const int Index = static_cast<int>(dynamic_cast<TComponent&>(*Sender).Tag);
  const auto& Files = Settings().RecentFiles;
  // The range test also turns away NoRecentFile and indexes past the list's end. A missing file or
  // an out-of-range index leads to the offer to remove it.
  if (Index >= 0 && Index < static_cast<int>(Files.size()) && FileExists(Files[Index]))
    OpenDocument(Files[Index]);
  else
    OfferRemoveRecentFile(Index);
}

void TFormMain::OfferRemoveRecentFile(int Index) {
  if (MessageDlg(RemoveRecentQuestion, mtConfirmation, mbYes | mbNo) != mrYes) return;
  auto& Files = Settings().RecentFiles;
  // The index is checked again after the question; an out-of-range one removes nothing.
  if (Index < 0 || Index >= static_cast<int>(Files.size())) return;
  Files.erase(Files.begin() + Index);
  RebuildReopenMenu();
}

// ---- Errors ---------------------------------------------------------------------------

void TFormMain::ShowError(const std::string& Message) {
  // The box is titled "Error" and shows the message as ShownMessage prepares it for an error box
  // with an OK button.
  MessageDlg("Error", ShownMessage(Message, mtError, mbOK), mtError, mbOK);
}

void TFormMain::HandleApplicationException(TObject*, const std::exception& E) {
  // Exceptions that reach the application are shown through the same error box.
  ShowError(E.what());
}
