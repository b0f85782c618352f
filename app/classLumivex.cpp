/*
 * Builds and tears down the application model. Create makes each owned object with make_unique and
 * wires the document's OnClear to the undo buffer's Reset; if any step throws, it frees what was
 * already built and rethrows. Free releases the objects in its own order. The free functions
 * Database and Settings dereference the global LumivexApp, so they may be called only while it
 * points at a built model. ViewServices hands out raw pointers that stay valid only until Free
 * runs.
 */
#include "app/classLumivex.h"

#include "model/classLVTextEncodingIDs.h"
#include "model/classTreeClipboard.h"
#include "model/classZNTDatabase.h"
#include "settings/classLVSettings.h"
#include "text/classArticleSearch.h"
#include "text/classLVConverter_PlainText.h"
#include "text/classTreeExporter_HTML.h"
#include "text/classTreeExporter_Text.h"
#include "text/classTreeSearch.h"
#include "text/classUndoFormatBuffer.h"
#include "text/classarticlehyperlinkoperator.h"
#include "text/classarticleoperator.h"
#include "text/classarticlesearchReplace.h"
#include "text/classlvconverter_html.h"
#include "views/classVLumivex.h"

TLumivex* LumivexApp = nullptr;

TLumivex::TLumivex() {
  Create(TLVSettings::RunningProgramFolder());
}

TLumivex::TLumivex(const std::string& ProgramFolder) {
  Create(ProgramFolder);
}

TLumivex::~TLumivex() {
  Free();
}

void TLumivex::Create(const std::string& ProgramFolder) {
  // A failing constructor leaves a partly built model: free what exists, in
  // the usual order, and let the failure go on.
  try {
    Database = std::make_unique<TZNTDatabase>();
    UndoBuffer = std::make_unique<TUndoFormatBuffer>();
    // The lambda captures the raw buffer pointer, not the unique_ptr. It stays valid because Free
    // resets Database just before UndoBuffer, so the document is always gone before the buffer it
    // clears.
    Database->OnClear = [Buffer = UndoBuffer.get()] { Buffer->Reset(); };
    Settings = std::make_unique<TLVSettings>(ProgramFolder);
    TreeClipboard = std::make_unique<TTreeClipboard>();
    EncodingIDs = std::make_unique<TLVTextEncodingIDs>();
    TreeExporterHTML = std::make_unique<TTreeExporter_HTML>();
    TreeExporterText = std::make_unique<TTreeExporter_Text>();
    ConverterPlainText = std::make_unique<TLVConverter_PlainText>();
    ConverterHTML = std::make_unique<TLVConverter_HTML>();
    ArticleOperator = std::make_unique<TArticleOperator>();
    ArticleSearch = std::make_unique<TArticleSearch>();
    ArticleSearchReplace = std::make_unique<TArticleSearchReplace>();
    HyperlinkOperator = std::make_unique<TArticleHyperlinkOperator>();
    TreeSearch = std::make_unique<TTreeSearch>();
  } catch (...) {
    Free();
    throw;
  }
}

void TLumivex::Free() {
  // Fields still empty are skipped by reset(). Freeing the document releases
  // its lock file when it still holds one; nothing is saved here.
  TreeClipboard.reset();
  EncodingIDs.reset();
  TreeExporterHTML.reset();
  TreeExporterText.reset();
  ConverterPlainText.reset();
  ConverterHTML.reset();
  Database.reset();
  UndoBuffer.reset();
  ArticleOperator.reset();
  ArticleSearch.reset();
  ArticleSearchReplace.reset();
  HyperlinkOperator.reset();
  TreeSearch.reset();
  Settings.reset();
}

TZNTDatabase& Database() {
  // No check is made: LumivexApp must be set and its Database not yet reset.
  return *LumivexApp->Database;
}

TLVSettings& Settings() {
  return *LumivexApp->Settings;
}

TViewServices TLumivex::ViewServices() const {
  // The tray-icon flag is passed by address, so the view reads the setting's current value each
  // time, including changes made after this call.
  return {Database.get(), &Settings->ShowTrayIcon, EncodingIDs.get(), HyperlinkOperator.get()};
}
