// The commands on the main editor's article (and, for case conversion, on the
// selected title): edit commands, case conversion and blank removal with their
// one-level undo, hyperlinks to chosen files, folders and commands, a text
// file imported at the caret, word wrap and zoom. Their actions, menu items
// and tool buttons are in the tables of fmain_components.cpp.

#include <functional>

#include "app/classLumivex.h"
#include "app/dmmain.h"
#include "app/fmain.h"
#include "model/classDRTextFile.h"
#include "model/classLumivexFile.h"
#include "model/classTree.h"
#include "model/classZNTDatabase.h"
#include "text/classUndoFormatBuffer.h"
#include "text/classarticleoperator.h"
#include "toolkit/ActnList.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ListViews.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/ToolBar.h"
#include "views/classLumivexWindow.h"
#include "views/classVLumivex.h"

namespace {

// Runs the article commands of the main window. Clipboard, hyperlink, wrap and zoom actions
// forward to the main window binding. Case conversion and blank removal pass the selection, or the
// node title when the tree has focus, through the shared article operator. Before each change they
// store the old text, the selection and the node ID in the application's single undo buffer, so
// UndoLastFormat can restore only the last change and only while that node is still selected.
constexpr const char* DataFilesTitle = "Select one or more files";
constexpr const char* CommandsTitle = "Select one or more commands";
constexpr const char* FileLinkPrefix = "[file://";
constexpr const char* ShellLinkPrefix = "[shell://";
constexpr const char* ImportIntoArticleTitle = "Import text file into article";
constexpr const char* DocumentRefusal = "Cannot import Lumivex file into article";
constexpr const char* ImportFailure = "Cannot import file into article: \r";

// Edit, zoom and wrap commands work through the main window binding, not the memo directly;
// VLumivex must have a main window whenever one of them runs.
TLumivexWindow& MainBinding() {
  return *VLumivex->MainWindow;
}
// The whole application shares one undo buffer, and every new record resets it, so format undo has
// a single level.
TUndoFormatBuffer& UndoBuffer() {
  return *LumivexApp->UndoBuffer;
}
bool DocumentReadOnly() {
  return LumivexApp->Database->ReadOnly;
}

} // namespace

// ---- Execute handlers ---------------------------------------------------------------

void TFormMain::ActionEditCutExecute() {
  MainBinding().CutToClipboard();
}
void TFormMain::ActionEditCopyExecute() {
  MainBinding().CopyToClipboard();
}
void TFormMain::ActionEditPasteExecute() {
  MainBinding().PasteFromClipboard();
}
void TFormMain::ActionEditDeleteExecute() {
  MainBinding().DeleteSelection();
}
void TFormMain::ActionEditSelectAllExecute() {
  MainBinding().SelectAll();
}
void TFormMain::ActionEditPasteAsHyperlinkExecute() {
  MainBinding().PasteAsHyperlink();
}
void TFormMain::ActionFollowHyperlinkExecute() {
  MainBinding().FollowHyperlinkAtCaret();
}
void TFormMain::ActionInsertHyperlinksToDataFilesExecute() {
  InsertHyperlinks(&TDataModuleMain::ExecuteHyperlinkDataFilesDialog,
                   DataModuleMain->DialogHyperlinkDataFiles, DataFilesTitle, FileLinkPrefix);
}
void TFormMain::ActionInsertHyperlinksToDirectoriesExecute() {
  // A null title leaves the directory dialog's own title unchanged.
  InsertHyperlinks(&TDataModuleMain::ExecuteHyperlinkDirectoriesDialog,
                   DataModuleMain->DialogHyperlinkDirectories, nullptr, FileLinkPrefix);
}
void TFormMain::ActionInsertHyperlinksToCommandsExecute() {
  // Commands reuse the data file dialog under another title and take the shell prefix instead of
  // the file prefix.
  InsertHyperlinks(&TDataModuleMain::ExecuteHyperlinkDataFilesDialog,
                   DataModuleMain->DialogHyperlinkDataFiles, CommandsTitle, ShellLinkPrefix);
}

void TFormMain::ActionToggleWordwrapExecute() {
  // The checkmark is flipped first and the editor then reads it back, so the action and the
  // editor's wrap state stay in step.
  ActionToggleWordwrap->SetChecked(!ActionToggleWordwrap->Checked());
  MainBinding().SetWordWrap(ActionToggleWordwrap->Checked());
}

void TFormMain::ActionZoomInExecute() {
  MainBinding().ZoomIn();
  // The tree and the result list take the editor's new font size, so all three panes zoom
  // together.
  FollowEditorFontSize();
}
void TFormMain::ActionZoomOutExecute() {
  MainBinding().ZoomOut();
  FollowEditorFontSize();
}

void TFormMain::FollowEditorFontSize() {
  const int Size = MainBinding().GetFontSize();
  VTree->Font().SetSize(Size);
  ListViewAccessoryPane->Font().SetSize(Size);
}

// ---- Case conversion, blank removal and their undo -------------------------------------

void TFormMain::FormatToUppercase() {
  ChangeCase(true);
}
void TFormMain::FormatToLowercase() {
  ChangeCase(false);
}
void TFormMain::RemoveLeadingAndTrailingSpaces() {
  TrimSelection(false);
}
void TFormMain::RemoveSpacesAndReturns() {
  TrimSelection(true);
}

bool TFormMain::IsArticleEditorShown() const {
  // The memo and its pane must both be visible; one alone does not let the format commands run.
  return MemoArticle->Visible() && IsArticlePaneVisible();
}

void TFormMain::RecordArticleUndo(const TNode* Node) {
  TUndoFormatBuffer& Undo = UndoBuffer();
  // Resetting first drops any earlier record, whether title or article, before the new one is
  // filled in.
  Undo.Reset();
  Undo.SetKindArticle();
  Undo.NodeID = Node->ID;
  // The whole text and the selection are saved, so this must run before the selection is replaced.
  Undo.SavedText = MemoArticle->Text();
  Undo.SelStart = MemoArticle->SelStart();
  Undo.SelLength = MemoArticle->SelLength();
}

void TFormMain::ShowNodeTitle(TNode* Node, const std::string& Title) {
  Node->SetTitle(Title);
  // The view shows Node->Title as SetTitle left it, not the argument; a node without a view node
  // changes only in the model.
  if (Node->ViewNode) Node->ViewNode->SetText(Node->Title);
}

void TFormMain::ChangeCase(bool ToUpper) {
  // Their actions are off for a read-only document; the check keeps every
  // other way in (menus, tests, bindings) from writing such a document.
  if (DocumentReadOnly()) return;
  TNode* Node = VLumivex->GetSelectedNode();
  if (!Node) return;
  TArticleOperator& Operator = *LumivexApp->ArticleOperator;
  // The operator is shared and holds its text between calls, so each conversion sets the text
  // again before converting.
  auto Converted = [&](const std::string& Text) {
    Operator.SetText(Text);
    ToUpper ? Operator.ToUpperCase() : Operator.ToLowerCase();
    return Operator.Text;
  };
  // A conversion that changes nothing is no change: no undo entry, and the
  // document stays as it was.
  if (VTree->Visible() && VTree->Focused()) {
    const std::string Title = Converted(Node->Title);
    if (Title == Node->Title) return;
    TUndoFormatBuffer& Undo = UndoBuffer();
    Undo.Reset();
    Undo.SetKindTitle();
    Undo.NodeID = Node->ID;
    Undo.SavedText = Node->Title;
    ShowNodeTitle(Node, Title);
    SetModified(true);
    return;
  }
  if (!IsArticleEditorShown() || MemoArticle->ReadOnly()) return;
  const std::string Selected = MemoArticle->SelText();
  if (Selected.empty()) return;
  const std::string Text = Converted(Selected);
  if (Text == Selected) return;
  RecordArticleUndo(Node);
  MainBinding().ReplaceSelection(Text);
  SetArticleModified(true);
  // The range recorded before the replacement is selected again afterwards.
  MemoArticle->SetSelStart(UndoBuffer().SelStart);
  MemoArticle->SetSelLength(UndoBuffer().SelLength);
}

void TFormMain::TrimSelection(bool JoinLines) {
  if (DocumentReadOnly()) return;
  TNode* Node = VLumivex->GetSelectedNode();
  if (!Node || !IsArticleEditorShown() || MemoArticle->ReadOnly()) return;
  const std::string Selected = MemoArticle->SelText();
  if (Selected.empty()) return;
  TArticleOperator& Operator = *LumivexApp->ArticleOperator;
  Operator.SetText(Selected);
  JoinLines ? Operator.JoinLines() : Operator.TrimLines();
  // Lines trimmed already change nothing.
  if (Operator.Text == Selected) return;
  RecordArticleUndo(Node);
  // Start is read before the replacement moves the caret. The new length is the operator's result
  // length: a selection of 6 characters at start 10 that comes out as 2 characters stays at 10
  // with length 2.
  const int Start = MemoArticle->SelStart();
  MainBinding().ReplaceSelection(Operator.Text);
  SetArticleModified(true);
  MemoArticle->SetSelStart(Start);
  MemoArticle->SetSelLength(Operator.TextLength());
}

void TFormMain::UndoLastFormat() {
  if (DocumentReadOnly()) return;
  TNode* Node = VLumivex->GetSelectedNode();
  TUndoFormatBuffer& Undo = UndoBuffer();
  // CanUndoFor ties the record to the node it was made for; once another node is selected, nothing
  // is undone.
  if (!Node || !Undo.CanUndoFor(Node->ID)) return;
  if (Undo.IsKindArticle()) {
    if (!IsArticleEditorShown() || MemoArticle->ReadOnly()) return;
    // The comparison runs before the text is set back, so only an undo that really alters the
    // article marks it modified.
    const bool Changes = Undo.SavedText != MemoArticle->Text();
    MainBinding().SetArticleText(Undo.SavedText);
    MemoArticle->SetSelStart(Undo.SelStart);
    MemoArticle->SetSelLength(Undo.SelLength);
    if (Changes) SetArticleModified(true);
    // The reset makes undo one-shot; a second call finds nothing to undo.
    Undo.Reset();
  } else if (Undo.IsKindTitle()) {
    // Here the tree only has to be visible; ChangeCase also needs it focused.
    if (!VTree->Visible()) return;
    const bool Changes = Undo.SavedText != Node->Title;
    ShowNodeTitle(Node, Undo.SavedText);
    Undo.Reset();
    if (Changes) SetModified(true);
  }
}

void TFormMain::MenuFormatClick(TObject*) {
  // The enabled state is worked out each time the Format menu opens, for the node selected at that
  // moment.
  ActionUndoLastFormat->SetEnabled(UndoBuffer().CanUndoFor(VLumivex->GetSelectedNodeID()));
}

// ---- Text put in at the caret ---------------------------------------------------------

void TFormMain::InsertAtCaret(const std::string& Text) {
  const int Start = MemoArticle->SelStart();
  MemoArticle->SetSelText(Text);
  // SelStart counts characters while the string counts bytes, so the caret moves by UTF8CharCount.
  // A path holding one two-byte character puts the caret one place short of Start + Text.size().
  MemoArticle->SetSelStart(Start + UTF8CharCount(Text));
}

void TFormMain::InsertHyperlinks(bool (TDataModuleMain::*Execute)(), TOpenDialog* Dialog,
                                 const char* Title, const char* Prefix) {
  if (!IsArticlePaneVisible() || MemoArticle->ReadOnly()) return;
  if (Title) Dialog->Title = Title;
  // Execute shows the same dialog passed in; when it returns false, as on cancel, nothing is
  // inserted.
  if (!(DataModuleMain->*Execute)()) return;
  std::string Text;
  for (const std::string& Path : Dialog->Files)
    Text.append(Prefix).append(Path).append("]\n");
  InsertAtCaret(Text);
}

// The inserted text goes through the editor's change event, which marks the
// article modified; a cancel, a refused file or an empty one change nothing.
void TFormMain::ActionImportTextFileIntoArticleExecute() {
  VLumivex->CheckNodeSelected();
  if (DocumentReadOnly() || MemoArticle->ReadOnly()) return;
  TDRTextFile Reader;
  TOpenDialog& Dialog = *DataModuleMain->OpenDialogText;
  Dialog.Title = ImportIntoArticleTitle;
  // Clearing multi-select limits the choice to the single FileName read below.
  Dialog.Options &= ~ofAllowMultiSelect;
  DataModuleMain->PlaceInDocumentFolder(Dialog);
  if (Dialog.Execute()) {
    // A Lumivex file is refused by its name before any read is tried.
    if (TLumivexFile::IsLumivexFileName(Dialog.FileName)) {
      ShowError(DocumentRefusal);
    } else if (!ReadTextFile(Reader, Dialog.FileName)) {
      // On failure the reader's own error text follows the fixed message.
      ShowError(ImportFailure + Reader.ErrorText);
    } else {
      InsertAtCaret(Reader.GetText());
    }
  }
}
