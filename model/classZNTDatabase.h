#pragma once
// The open document: node tree, articles, file name, read-only flag and lock
// file; loads, saves, copies and imports .znt files.
//
// File format (every line ended by CR LF when written):
//   <Lumivex Velm version 5.0>
//   ec1=<Ec1>
//   ec2=1
//   then per node, in pre-order, depth 0 for the start node:
//   dt=Text / ecn=<title encoding> / eca=<article encoding> / <node> / title /
//   depth / [article lines, then one empty line] / <end node> 5P9i0s8y19Z
// The reader accepts LF, CR LF or CR line ends and never rejects content.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/AtomicFile.h"
#include "model/FileNames.h"
#include "model/classArticle.h"
#include "model/classDRLockFile.h"
#include "model/classTree.h"

class TLumivexFile;

class TZNTDatabase {
public:
  // Progress of a load: read position, file size, message.
  using TProgressEvent = std::function<void(int64_t Position, int64_t Total, const std::string&)>;

  static constexpr std::string_view VersionLine = "<Lumivex Velm version 5.0>";
  static constexpr std::string_view NodeMarker = "<node>";
  static constexpr std::string_view EndNodeMarker = "<end node> 5P9i0s8y19Z";
  static constexpr std::string_view DataTypeText = "Text";
  static constexpr std::string_view NewNodeTitle = "(New node)";

  TZNTDatabase();
  TZNTDatabase(const TZNTDatabase&) = delete;
  TZNTDatabase& operator=(const TZNTDatabase&) = delete;
  virtual ~TZNTDatabase();

  // File name empty, size 0, read-only, header values 0, no nodes, no articles;
  // then OnClear (the owner of the format-undo buffer empties it there).
  void Clear();
  // Throws "Not a Lumivex file: <name>", "Not a regular file: <name>" (a folder,
  // device or pipe; before any lock is taken), the lock errors, or input/output
  // errors. The file name kept (and locked) is the file's resolved path.
  void LoadFromFile(const std::string& AFileName);
  // Writes the subtree of StartNode as a document file, atomically. Nothing for a
  // blank name or no start node. A name that leads to something other than a
  // regular file is refused, and a node the format cannot store (see
  // CheckStorable) stops the write with its message; the file stays as it was.
  void SaveToFile(const std::string& AFileName, const TNode* StartNode,
                  TLinkHandling Links = TLinkHandling::WriteThrough);
  // Writes the whole document under the name (".znt" added when missing) and
  // adopts it: the document becomes writable under that name and holds its
  // lock, taken before writing (the in-use error when another instance holds
  // it); the lock of the former file is released. On failure nothing changes.
  void SaveAs(const std::string& AFileName);
  // Writes the whole document under the name (".znt" added when missing) as a
  // copy (SaveSubtreeCopy); a name that a lock file holds is refused with the
  // locked message.
  void SaveCopyAs(const std::string& AFileName);
  // Writes the subtree of StartNode under the name as SaveToFile does,
  // holding the lock of the file written (TDRLockFile::AcquireToWrite) from
  // before its first byte until it has its new contents, so that no other
  // instance opens it meanwhile and later saves its older contents over the
  // copy; the in-use error when another instance holds it. The lock goes
  // when the write ends, whether it succeeded or failed.
  void SaveSubtreeCopy(const std::string& AFileName, const TNode* StartNode);
  // Appends a copy of another document's tree below Target; returns the copy.
  // Handle, when given, is that file already opened by the caller: it is read
  // instead of opening the name, and closed.
  TNode* ImportFile(const std::string& AFileName, TNode* Target, int Handle = -1);
  void New();
  void Close();
  bool HasFileName() const { return !FileName.empty(); }
  // True while a document file is being read: the tree holds only part of it.
  bool IsReading() const { return FReading; }
  bool IsCurrentFile(const std::string& AFileName) const {
    return ResolveFileName(AFileName) == FileName;
  }
  void DoProgress(int64_t Position, int64_t Total, const std::string& Message) const;

  static std::string KeyValueLine(std::string_view Key, std::string_view Value);
  static std::string KeyIntLine(std::string_view Key, int32_t Value);
  // The name with ".znt" appended unless its extension already is ".znt" (any case).
  static std::string WithDocumentExtension(const std::string& AFileName);

  // Throws when the format cannot carry the node: a title holding a line break
  // (it would split the node block), or an article line equal to the end-of-node
  // marker (the article would end there on reading, losing the lines after it).
  static void CheckStorable(const TNode* Node);
  // Writing and reading through an open line file.
  void WriteTree(TLumivexFile& File, const TNode* StartNode) const;
  void ReadTree(TLumivexFile& File);

  std::unique_ptr<TDRLockFile> LockFile;
  bool ReadOnly = true;
  std::string FileName;
  int64_t FileSize = 0;
  int32_t Ec2 = 0;
  int32_t Ec1 = 0;
  std::unique_ptr<TTree> Tree;
  std::unique_ptr<TArticles> Articles;
  TProgressEvent OnProgress;
  // Called now and then while a document file is read or written, after every
  // NodesPerWorkStep nodes, for what must not wait for the whole file (the
  // window paints there what was uncovered meanwhile).
  std::function<void()> OnWorkStep;
  static constexpr uint32_t NodesPerWorkStep = 4096;
  // Called at the end of every Clear; the format-undo buffer of the text
  // services is emptied through it.
  std::function<void()> OnClear;

private:
  bool FReading = false;
  struct TPendingValues;
  TNode* NewNodeWithArticle(bool AsRoot);
  // Counts a node read or written; every NodesPerWorkStep nodes, OnWorkStep.
  void CountWorkStep(uint32_t& Nodes) const;
  // SaveToFile. Opened, when given, runs once the new file is started and
  // before anything is written (a failure to start it is raised first), with
  // the name of the file that the write replaces (links followed).
  void WriteDocumentFile(const std::string& AFileName, const TNode* StartNode, TLinkHandling Links,
                         const std::function<void(const std::string&)>& Opened);
  // Loading, from the open file Handle when it is not -1.
  void Load(const std::string& AFileName, int Handle);
  void ReadNodeHeader(TLumivexFile& File, TPendingValues& Pending, int64_t& Position);
  void ReadNodeBody(TLumivexFile& File, TNode* Node, const TPendingValues& Pending,
                    TArticleLinesBuilder& ArticleText, int64_t& Position);
};
