#pragma once
// The application model: the one object that owns the document, the settings
// and every text service of the running program. The windows reach them
// through the global LumivexApp, which the main window creates and frees.

#include <memory>
#include <string>

#include "toolkit/Classes.h"

class TArticleHyperlinkOperator;
class TArticleOperator;
class TArticleSearch;
class TArticleSearchReplace;
class TLVConverter_HTML;
class TLVConverter_PlainText;
class TLVSettings;
class TLVTextEncodingIDs;
class TTreeClipboard;
class TTreeExporter_HTML;
class TTreeExporter_Text;
class TTreeSearch;
class TUndoFormatBuffer;
class TZNTDatabase;
struct TViewServices;

class TLumivex : public TObject {
public:
  // Creates every owned object (see the .cpp for the order). ProgramFolder is
  // the folder the settings object looks for its file in; the default is the
  // running program's own folder.
  TLumivex();
  explicit TLumivex(const std::string& ProgramFolder);
  ~TLumivex() override;
  TLumivex(const TLumivex&) = delete;
  TLumivex& operator=(const TLumivex&) = delete;

  std::unique_ptr<TArticleOperator> ArticleOperator;
  std::unique_ptr<TArticleSearch> ArticleSearch;
  std::unique_ptr<TArticleSearchReplace> ArticleSearchReplace;
  std::unique_ptr<TArticleHyperlinkOperator> HyperlinkOperator;
  std::unique_ptr<TTreeSearch> TreeSearch;
  std::unique_ptr<TZNTDatabase> Database;
  std::unique_ptr<TLVSettings> Settings;
  std::unique_ptr<TTreeClipboard> TreeClipboard;
  std::unique_ptr<TLVTextEncodingIDs> EncodingIDs;
  std::unique_ptr<TTreeExporter_HTML> TreeExporterHTML;
  std::unique_ptr<TTreeExporter_Text> TreeExporterText;
  std::unique_ptr<TLVConverter_PlainText> ConverterPlainText;
  std::unique_ptr<TLVConverter_HTML> ConverterHTML;
  // The document's one-level format undo. It belongs with the document (every
  // Clear of the document empties it), but the document object lives below
  // the text services, so it is kept here, created and freed with Database.
  std::unique_ptr<TUndoFormatBuffer> UndoBuffer;

  // The services the view controller uses.
  TViewServices ViewServices() const;

private:
  void Create(const std::string& ProgramFolder);
  void Free();
};

// The one application model of the process, created and freed by the main window.
extern TLumivex* LumivexApp;

// The open document and the settings of LumivexApp.
TZNTDatabase& Database();
TLVSettings& Settings();
