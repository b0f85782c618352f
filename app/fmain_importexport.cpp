// Files brought into the tree (text files as new nodes, another document as a
// new subtree) and parts of the document written out (an article as text or
// HTML; a subtree as text, HTML or a new document). Their actions and menu
// items are in the tables of fmain_components.cpp.

#include <functional>

#include "app/classLumivex.h"
#include "app/dmmain.h"
#include "app/fmain.h"
#include "model/FileNames.h"
#include "model/classDRTextFile.h"
#include "model/classLumivexFile.h"
#include "model/classTree.h"
#include "model/classZNTDatabase.h"
#include "settings/ShownMessage.h"
#include "text/classLVConverter_PlainText.h"
#include "text/classTreeExporter_HTML.h"
#include "text/classTreeExporter_Text.h"
#include "text/classlvconverter_html.h"
#include "toolkit/ActnList.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Menus.h"
#include "views/classLumivexWindow.h"
#include "views/classVLumivex.h"

// What an export asks for its file name with.
struct TFormMain::TExportDialog {
  // A member pointer to the dialog inside DataModuleMain, resolved when the export runs.
  TSaveDialog* TDataModuleMain::*Dialog;
  // Runs that dialog; false when the user closes it.
  bool (TDataModuleMain::*Execute)();
  const char* Title;
  // Appended to the name derived from the node's title to form the suggested file name.
  const char* Extension;
};

namespace {

constexpr const char* OverwriteQuestion = "File already exists, overwrite it?";
constexpr const char* ImportTextFilesTitle = "Import text file(s) into the tree";
constexpr const char* ImportDocumentTitle = "Import Lumivex file";
constexpr const char* NotATextFile = "Not a regular text file";
constexpr const char* ImportFailures = "The following files could not be imported: \n\n";

using TExportDialog = TFormMain::TExportDialog;

// Text exports share one dialog, and so do HTML exports; only the title and extension differ.
const TExportDialog ArticleAsText = {&TDataModuleMain::SaveDialogText,
                                     &TDataModuleMain::ExecuteSaveTextDialog,
                                     "Export article as plain text file", ".txt"};
const TExportDialog ArticleAsHTML = {&TDataModuleMain::SaveDialogHTML,
                                     &TDataModuleMain::ExecuteSaveHTMLDialog,
                                     "Export article as HTML file", ".html"};
const TExportDialog SubtreeAsText = {&TDataModuleMain::SaveDialogText,
                                     &TDataModuleMain::ExecuteSaveTextDialog,
                                     "Export subtree as plain text file", ".txt"};
const TExportDialog SubtreeAsHTML = {&TDataModuleMain::SaveDialogHTML,
                                     &TDataModuleMain::ExecuteSaveHTMLDialog,
                                     "Export subtree as HTML file", ".html"};
const TExportDialog SubtreeAsDocument = {&TDataModuleMain::SaveDialogLumivexFile,
                                         &TDataModuleMain::ExecuteSaveLumivexFileDialog,
                                         "Export subtree as Lumivex file", ".znt"};

} // namespace

// ---- Exports --------------------------------------------------------------------------

TFormMain::TTargetCheck TFormMain::AskOverwrite() {
  // Yes keeps the name, No reopens the dialog, and Cancel or closing the box ends the export.
  switch (MessageDlg(OverwriteQuestion, mtConfirmation, mbYes | mbNo | mbCancel)) {
  case mrYes:
    return TTargetCheck::Use;
  case mrNo:
    return TTargetCheck::AskAgain;
  default:
    return TTargetCheck::Cancel;
  }
}

void TFormMain::ActionExportArticleAsTextFileExecute() {
  // The converters are objects shared through LumivexApp: each export loads the node's article,
  // converts it and saves it.
  ExportSelectedNode(ArticleAsText, false, [](TNode* Node, const std::string& FileName) {
    TLVConverter_PlainText& Converter = *LumivexApp->ConverterPlainText;
    Converter.LoadArticle(Node);
    Converter.Convert();
    Converter.SaveToFile(FileName);
  });
}

void TFormMain::ActionExportArticleAsHTMLFileExecute() {
  ExportSelectedNode(ArticleAsHTML, false, [](TNode* Node, const std::string& FileName) {
    TLVConverter_HTML& Converter = *LumivexApp->ConverterHTML;
    // The title is set before the article is loaded and converted.
    Converter.Title = Node->Title;
    Converter.LoadArticle(Node);
    Converter.Convert();
    Converter.SaveToFile(FileName);
  });
}

void TFormMain::ActionExportSubtreeAsTextFileExecute() {
  ExportSelectedNode(SubtreeAsText, false, [](TNode* Node, const std::string& FileName) {
    TTreeExporter_Text& Exporter = *LumivexApp->TreeExporterText;
    Exporter.StartNode = Node;
    Exporter.Convert();
    Exporter.SaveToFile(FileName);
  });
}

void TFormMain::ActionExportSubtreeAsHTMLFileExecute() {
  ExportSelectedNode(SubtreeAsHTML, false, [](TNode* Node, const std::string& FileName) {
    TTreeExporter_HTML& Exporter = *LumivexApp->TreeExporterHTML;
    Exporter.Title = Node->Title;
    Exporter.StartNode = Node;
    Exporter.Convert();
    Exporter.SaveToFile(FileName);
  });
}

void TFormMain::ActionExportSubtreeAsLumivexFileExecute() {
  // true: the open document cannot be the target of this export.
  ExportSelectedNode(SubtreeAsDocument, true, [](TNode* Node, const std::string& FileName) {
    Database().SaveSubtreeCopy(FileName, Node);
  });
}

void TFormMain::ExportSelectedNode(const TExportDialog& Kind, bool RefuseOpenDocument,
                                   const std::function<void(TNode*, const std::string&)>& Write) {
  // An unnamed document exports nothing.
  if (!Database().HasFileName()) return;
  VLumivex->CheckNodeSelected();
  // The article being edited is stored first, so the export sees its latest text.
  VLumivex->MainWindow->StoreCurrentArticle();
  TNode* Node = VLumivex->GetSelectedNode();
  TSaveDialog& Dialog = *(DataModuleMain->*Kind.Dialog);
  Dialog.Title = Kind.Title;
  // A node whose GetTitleAsFileName gives "Plans" is offered as "Plans.html" for an HTML export.
  Dialog.FileName = Node->GetTitleAsFileName() + Kind.Extension;
  // The name as chosen (no ".znt" added); a file that a lock holds, this
  // instance's own document among them, and a lock file are refused like a
  // save's target.
  const TTargetRules Rules = {.AddDocumentExtension = false,
                              .RefuseOpenDocument = RefuseOpenDocument,
                              .ClosesOpenDocument = false,
                              .Question = TReplaceQuestion::Overwrite};
  // A target that turns out to be in use reopens the dialog through WriteChosenFile.
  WriteChosenFile(Dialog, Kind.Execute, Rules,
                  [&](const std::string& FileName) { Write(Node, FileName); });
}

// ---- Imports --------------------------------------------------------------------------

bool TFormMain::ReadTextFile(TDRTextFile& Reader, const std::string& FileName) {
  // The head shows a refused file before the whole of it is read.
  Reader.LoadHead(FileName);
  // A failed head read skips the full read; the result is whatever Error holds afterwards.
  if (!Reader.Error) Reader.LoadFromFile(FileName);
  return !Reader.Error;
}

void TFormMain::ActionImportTextFilesIntoTreeExecute() {
  TNode* Target = VLumivex->GetSelectedNode();
  // Its action is off for a read-only document; the check keeps every other
  // way in from writing such a document.
  if (!Target || Database().ReadOnly) return;
  TOpenDialog& Dialog = *DataModuleMain->OpenDialogText;
  Dialog.Title = ImportTextFilesTitle;
  // Lets Dialog.Files hold several names.
  Dialog.Options |= ofAllowMultiSelect;
  DataModuleMain->PlaceInDocumentFolder(Dialog);
  if (!Dialog.Execute()) return;

  TDRTextFile Reader;
  std::string Failures;
  bool Imported = false;
  for (const std::string& FileName : Dialog.Files) {
    // Lumivex documents are refused by their name alone, without being read.
    if (TLumivexFile::IsLumivexFileName(FileName)) {
      Failures.append(FileName).append("\n").append(NotATextFile).append("\n\n");
    } else if (!ReadTextFile(Reader, FileName)) {
      Failures.append(FileName).append("\n").append(Reader.ErrorText).append("\n\n");
    } else {
      Target->AddChildWithArticle(ExtractFileName(FileName), Reader.GetText());
      Imported = true;
    }
  }
  // The view is rebuilt once after all files, and Modified is set only if at least one file got
  // in; expanding waits for an idle view.
  if (Imported) {
    SetModified(true);
    RebuildSubtreeView(Target);
    if (VLumivex->IsIdle()) {
      Target->Expand();
      ApplyExpandedState(Target);
    }
  }
  // Each failure is listed as its name, its reason and a blank line.
  if (!Failures.empty()) ShowMessage(ShownMessage(ImportFailures + Failures, mtCustom, mbOK));
}

void TFormMain::ActionImportLumivexFileIntoTreeExecute() {
  TNode* Target = VLumivex->GetSelectedNode();
  if (!Target || Database().ReadOnly) return;
  TOpenDialog& Dialog = *DataModuleMain->OpenDialogLumivexFile;
  Dialog.Title = ImportDocumentTitle;
  if (!DataModuleMain->ExecuteOpenLumivexFileDialog()) return;
  TNode* Copy = Database().ImportFile(Dialog.FileName, Target);
  // A null copy means nothing was added, so the view and Modified stay as they were.
  if (!Copy) return;
  SetModified(true);
  RebuildSubtreeView(Target);
  // The target and the new copy are both expanded before the expanded state is applied to the
  // view.
  Target->Expand();
  Copy->Expand();
  ApplyExpandedState(Target);
}
