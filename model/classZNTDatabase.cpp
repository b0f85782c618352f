#include "model/classZNTDatabase.h"

#include <charconv>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "model/Exceptions.h"
#include "model/FileNames.h"
#include "model/classLumivexFile.h"

struct TZNTDatabase::TPendingValues {
  std::optional<int32_t> ID;
  int32_t TitleEncoding = 0;
  int32_t ArticleEncoding = 0;
};

namespace {

// The value as a decimal 32-bit integer, or Default.
int32_t IntOr(std::string_view Value, int32_t Default) {
  int32_t Result = Default;
  return TLumivexFileUtils::ParseInt32(Value, Result) ? Result : Default;
}

bool KeyIs(std::string_view Key, std::string_view Lower) {
  if (Key.size() != Lower.size()) return false;
  for (size_t I = 0; I < Key.size(); ++I) {
    char C = Key[I];
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
    if (C != Lower[I]) return false;
  }
  return true;
}

std::string_view Decimal(char (&Digits)[16], int64_t Value) {
  auto Result = std::to_chars(Digits, Digits + sizeof Digits, Value);
  return std::string_view(Digits, static_cast<size_t>(Result.ptr - Digits));
}

// A file descriptor closed at the end of the scope unless handed on.
class TOwnedHandle {
public:
  explicit TOwnedHandle(int Handle) : FHandle(Handle) {}
  TOwnedHandle(const TOwnedHandle&) = delete;
  TOwnedHandle& operator=(const TOwnedHandle&) = delete;
  ~TOwnedHandle() {
    if (FHandle >= 0) close(FHandle);
  }
  int Release() { return std::exchange(FHandle, -1); }

private:
  int FHandle;
};

constexpr std::string_view OpenRule = "only a regular file can be opened as a document.";
constexpr std::string_view SaveRule = "a document can only be saved as a regular file.";

bool IsReadOnlyHandle(int Handle) {
  struct stat Info;
  return fstat(Handle, &Info) != 0 || (Info.st_mode & S_IWUSR) == 0;
}

// True when one of the lines of Text (each followed by CR LF) is Line.
bool HasLine(std::string_view Text, std::string_view Line) {
  for (size_t At = Text.find(Line); At != std::string_view::npos; At = Text.find(Line, At + 1))
    if ((At == 0 || Text[At - 1] == '\n') && Text.substr(At + Line.size(), 2) == "\r\n")
      return true;
  return false;
}

} // namespace

TZNTDatabase::TZNTDatabase()
    : LockFile(std::make_unique<TDRLockFile>()), Tree(std::make_unique<TTree>()),
      Articles(std::make_unique<TArticles>()) {
  Tree->Database = this;
  Tree->Articles = Articles.get();
}

TZNTDatabase::~TZNTDatabase() {
  Tree.reset();
  Articles.reset();
  LockFile.reset();
}

void TZNTDatabase::Clear() {
  FileName.clear();
  FileSize = 0;
  ReadOnly = true;
  Ec1 = Ec2 = 0;
  Tree->Clear();
  Articles->Clear();
  if (OnClear) OnClear();
}

void TZNTDatabase::DoProgress(int64_t Position, int64_t Total, const std::string& Message) const {
  if (OnProgress) OnProgress(Position, Total, Message);
}

void TZNTDatabase::CountWorkStep(uint32_t& Nodes) const {
  if (++Nodes % NodesPerWorkStep == 0 && OnWorkStep) OnWorkStep();
}

std::string TZNTDatabase::KeyValueLine(std::string_view Key, std::string_view Value) {
  std::string Line(Key);
  Line += '=';
  Line += Value;
  return Line;
}

std::string TZNTDatabase::KeyIntLine(std::string_view Key, int32_t Value) {
  char Digits[16];
  return KeyValueLine(Key, Decimal(Digits, Value));
}

std::string TZNTDatabase::WithDocumentExtension(const std::string& AFileName) {
  return TLumivexFile::ExtractFileExt(AFileName) == ".znt" ? AFileName : AFileName + ".znt";
}

TNode* TZNTDatabase::NewNodeWithArticle(bool AsRoot) {
  TNode* Node = AsRoot ? Tree->NewRoot() : new TNode(Tree.get());
  Node->Article = Articles->Add();
  Node->SetTitle(NewNodeTitle);
  return Node;
}

// ---------------------------------------------------------------- loading

void TZNTDatabase::LoadFromFile(const std::string& AFileName) {
  Load(AFileName, -1);
  // A temporary file of this document that no write holds locked is what a
  // killed save left behind.
  if (!ReadOnly) RemoveLeftoverTempFiles(FileName);
}

void TZNTDatabase::Load(const std::string& AFileName, int Handle) {
  TOwnedHandle Owned(Handle);
  if (!TLumivexFile::IsLumivexFileName(AFileName))
    throw Exception("Not a Lumivex file: " + AFileName);
  RequireRegularFile(AFileName, OpenRule, Handle);
  // One file, one name: a link or a relative name would get a lock of its own.
  const std::string Path = ResolveFileName(AFileName);
  bool FileIsReadOnly = Handle >= 0 ? IsReadOnlyHandle(Handle) : TLumivexFile::IsReadOnlyFile(Path);
  if (!FileIsReadOnly) {
    TDRLockFile::CheckNotLocked(Path);
    LockFile->FileName = Path;
    LockFile->Acquire();
  }
  Clear();
  FileName = Path;
  // Set before anything can fail, so that Close releases a lock taken above.
  ReadOnly = FileIsReadOnly;
  NewNodeWithArticle(true);
  TLumivexFile File;
  File.OpenRead(Path, Owned.Release());
  FileSize = File.FileSize;
  FReading = true;
  try {
    ReadTree(File);
  } catch (...) {
    FReading = false;
    throw;
  }
  FReading = false;
  File.Close();
}

void TZNTDatabase::ReadNodeHeader(TLumivexFile& File, TPendingValues& Pending, int64_t& Position) {
  Pending = TPendingValues();
  while (!File.Eof()) {
    std::string_view Line = File.ReadLineView();
    Position += static_cast<int64_t>(Line.size()) + 2;
    if (Line == NodeMarker) return;
    if (!TLumivexFileUtils::IsKeyValueLine(Line)) continue;
    std::string_view Key, Value;
    TLumivexFileUtils::SplitKeyValueView(Line, Key, Value);
    if (KeyIs(Key, "ec1"))
      Ec1 = IntOr(Value, 0);
    else if (KeyIs(Key, "ec2"))
      Ec2 = IntOr(Value, 0);
    else if (KeyIs(Key, "ecn"))
      Pending.TitleEncoding = IntOr(Value, 0);
    else if (KeyIs(Key, "eca"))
      Pending.ArticleEncoding = IntOr(Value, 0);
    else if (KeyIs(Key, "id")) {
      int32_t ID = 0;
      Pending.ID =
          TLumivexFileUtils::ParseInt32(Value, ID) ? std::optional<int32_t>(ID) : std::nullopt;
    }
  }
}

void TZNTDatabase::ReadNodeBody(TLumivexFile& File, TNode* Node, const TPendingValues& Pending,
                                TArticleLinesBuilder& ArticleText, int64_t& Position) {
  if (File.Eof()) return;
  std::string_view Title = File.ReadLineView();
  Position += static_cast<int64_t>(Title.size()) + 2;
  Node->SetTitle(Title);
  if (File.Eof()) return;
  std::string_view LevelLine = File.ReadLineView();
  Position += static_cast<int64_t>(LevelLine.size()) + 2;
  Node->Level = static_cast<uint32_t>(IntOr(LevelLine, 1));
  if (Pending.ID) Node->SetID(*Pending.ID);
  Node->TitleEncoding = Pending.TitleEncoding;
  Node->Article->Encoding = Pending.ArticleEncoding;
  ArticleText.Count += File.ReadLinesUntil(EndNodeMarker, ArticleText.Text, Position);
  ArticleText.DeleteTrailingBlankLines();
  ArticleText.MoveTo(Node->Article->Lines);
}

void TZNTDatabase::ReadTree(TLumivexFile& File) {
  const std::string Message = "Reading: " + ExtractFileName(FileName);
  int64_t Position = 0;
  TPendingValues Pending;
  TArticleLinesBuilder ArticleText;
  TNode* Root = Tree->Root;
  ReadNodeHeader(File, Pending, Position);
  ReadNodeBody(File, Root, Pending, ArticleText, Position);
  DoProgress(Position, FileSize, Message);
  uint32_t Nodes = 0;
  CountWorkStep(Nodes);

  TNode* Previous = Root;
  while (!File.Eof()) {
    std::unique_ptr<TNode> Node(NewNodeWithArticle(false));
    ReadNodeHeader(File, Pending, Position);
    ReadNodeBody(File, Node.get(), Pending, ArticleText, Position);
    DoProgress(Position, FileSize, Message);
    // The level read only chooses the parent: climb from the previous node while
    // the new level is not deeper. The child passed on the way is the parent's
    // last child (nodes are appended in file order), so no chain is walked.
    TNode* Parent = Previous;
    TNode* LastChild = nullptr;
    while (Node->Level <= Parent->Level && Parent->Parent) {
      LastChild = Parent;
      Parent = Parent->Parent;
    }
    Previous = Node.release();
    Parent->LinkAfter(Previous, LastChild);
    CountWorkStep(Nodes);
  }
}

// ---------------------------------------------------------------- saving

void TZNTDatabase::WriteTree(TLumivexFile& File, const TNode* StartNode) const {
  File.WriteLine(VersionLine);
  File.WriteLine(KeyIntLine("ec1", Ec1));
  File.WriteLine(KeyIntLine("ec2", 1));
  const std::string DataTypeLine = KeyValueLine("dt", DataTypeText);
  std::string Line;
  char Digits[16];
  uint32_t Nodes = 0;
  ForEachInSubtree(StartNode, [&](const TNode* Node, uint32_t Depth) {
    CheckStorable(Node);
    File.WriteLine(DataTypeLine);
    Line.assign("ecn=").append(Decimal(Digits, Node->TitleEncoding));
    File.WriteLine(Line);
    Line.assign("eca=").append(Decimal(Digits, Node->Article ? Node->Article->Encoding : 0));
    File.WriteLine(Line);
    File.WriteLine(NodeMarker);
    File.WriteLine(Node->Title);
    File.WriteLine(Decimal(Digits, Depth));
    if (Node->HasArticleText()) File.WriteLine(Node->Article->GetText());
    File.WriteLine(EndNodeMarker);
    CountWorkStep(Nodes);
  });
}

void TZNTDatabase::CheckStorable(const TNode* Node) {
  if (Node->Title.find_first_of("\r\n") != std::string::npos)
    throw Exception("The title of the node \"" + Node->GetPath() +
                    "\" holds a line break, which a document file cannot store.\n\n"
                    "The file was not saved.");
  if (Node->HasArticleText() && HasLine(Node->Article->GetText(), EndNodeMarker))
    throw Exception("The article of the node \"" + Node->GetPath() + "\" has a line \"" +
                    std::string(EndNodeMarker) +
                    "\", which a document file cannot store.\n\n"
                    "Please change that line and save again. The file was not saved.");
}

void TZNTDatabase::SaveToFile(const std::string& AFileName, const TNode* StartNode,
                              TLinkHandling Links) {
  WriteDocumentFile(AFileName, StartNode, Links, nullptr);
}

void TZNTDatabase::WriteDocumentFile(const std::string& AFileName, const TNode* StartNode,
                                     TLinkHandling Links,
                                     const std::function<void(const std::string&)>& Opened) {
  if (TLumivexFileUtils::Trim(AFileName).empty() || !StartNode) return;
  if (Links == TLinkHandling::WriteThrough) RequireRegularFile(AFileName, SaveRule);
  TLumivexFile File;
  File.OpenWrite(AFileName, Links);
  if (Opened) {
    File.RequireWriting(); // a target that cannot be written says why, first
    Opened(File.TargetName());
  }
  WriteTree(File, StartNode); // on failure the file is discarded with the object
  File.Close();
}

void TZNTDatabase::SaveAs(const std::string& AFileName) {
  const std::string Name = WithDocumentExtension(AFileName);
  std::string Path;
  // The lock follows the document: the file written becomes the one this
  // instance holds, or another instance could open it writable and the two
  // would save over each other. It is taken once the new file could be
  // started and before the target is touched, so a file that another instance
  // holds stays as it is.
  std::unique_ptr<TDRLockFile> NewLock;
  WriteDocumentFile(Name, Tree->Root, TLinkHandling::WriteThrough, [&](const std::string& Target) {
    Path = ResolveFileName(Target); // the file itself, at the end of any links
    if (LockFile->Held && LockFile->FileName == Path) return;
    NewLock = std::make_unique<TDRLockFile>();
    NewLock->FileName = Path;
    NewLock->Acquire();
  });                       // on failure the new lock goes with NewLock; the old one stays
  if (Path.empty()) return; // nothing to write
  if (NewLock) {
    LockFile->Release();
    LockFile = std::move(NewLock);
  }
  FileName = Path;
  ReadOnly = false;
}

void TZNTDatabase::SaveCopyAs(const std::string& AFileName) {
  const std::string Name = WithDocumentExtension(AFileName);
  // A copy never replaces a document that an instance holds open.
  TDRLockFile::CheckNotLocked(Name);
  SaveSubtreeCopy(Name, Tree->Root);
}

void TZNTDatabase::SaveSubtreeCopy(const std::string& AFileName, const TNode* StartNode) {
  // Taken once the new file could be started, as SaveAs takes its lock: a
  // target that cannot be written says why, first.
  TDRLockFile Lock;
  WriteDocumentFile(AFileName, StartNode, TLinkHandling::WriteThrough,
                    [&](const std::string& Target) { Lock.AcquireToWrite(Target); });
}

// ---------------------------------------------------------------- other operations

TNode* TZNTDatabase::ImportFile(const std::string& AFileName, TNode* Target, int Handle) {
  TOwnedHandle Owned(Handle);
  if (AFileName == FileName) throw Exception("Cannot import this file into itself");
  auto Imported = std::make_unique<TZNTDatabase>();
  Imported->Load(AFileName, Owned.Release());
  if (!Target) return nullptr;
  return Target->AddCopyOf(Imported->Tree->Root);
}

void TZNTDatabase::New() {
  Close();
  Ec1 = 1;
  NewNodeWithArticle(true);
}

void TZNTDatabase::Close() {
  if (!ReadOnly) LockFile->Release();
  Clear();
}
