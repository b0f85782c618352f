// Faults from outside the program, made with real processes and files: a
// writer killed or stopped by the file size limit, folders and files only
// another user may touch, a document deleted or made unreadable while open, a
// lock file left by a killed instance, and a tree clipboard file that is a
// link, a pipe or another user's. In every case: the system's message, no
// crash, and the last saved file byte for byte as it was.
#include <csignal>
#include <filesystem>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "DocumentTestSupport.h"
#include "ModelTestSupport.h"
#include "model/Exceptions.h"
#include "model/classDRTextFile.h"
#include "model/classTreeClipboard.h"
#include "model/classZNTDatabase.h"

namespace {

using Strings = std::vector<std::string>;
constexpr uid_t Nobody = 65534;

// Drops this (child) process to "nobody" with no supplementary groups.
void DropToNobody() {
  if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(3);
}

Strings EntriesIn(const std::string& Folder) {
  Strings Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder))
    Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// A small document with a root, a child and a grandchild, saved as Path.
void SaveSampleDocument(const std::string& Path) {
  TZNTDatabase Db;
  Db.New();
  Db.Tree->Root->Title = "Notes";
  TNode* Ideas = Db.Tree->Root->AddChildWithArticle("Ideas", "first line\r\nsecond line");
  Ideas->AddChildWithArticle("Später", "ü");
  Db.SaveAs(Path);
}

const Strings SampleTree = {"0|0|Notes|0|0", "1|1|Ideas|0|0|first line|second line",
                            "2|2|Später|0|0|ü"};

struct FaultInjection : ::testing::Test {
  void SetUp() override {
    Doc = Temp.Path("notes.znt");
    SaveSampleDocument(Doc);
    Saved = ReadBytes(Doc);
  }
  TTempFolder Temp;
  std::string Doc;
  std::string Saved;
};

} // namespace

TEST_F(FaultInjection, ALockLeftByAKilledInstanceNamesTheLockFile) {
  int Ready[2];
  ASSERT_EQ(pipe(Ready), 0);
  pid_t Child = fork();
  if (Child == 0) { // an instance that opens the document and dies without closing it
    TZNTDatabase Db;
    Db.LoadFromFile(Doc);
    (void)!write(Ready[1], "r", 1);
    for (;;)
      pause();
  }
  char Byte = 0;
  ASSERT_EQ(read(Ready[0], &Byte, 1), 1);
  kill(Child, SIGKILL);
  int Status = 0;
  waitpid(Child, &Status, 0);
  close(Ready[0]);
  close(Ready[1]);
  ASSERT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL);
  EXPECT_EQ(ReadBytes(Doc + ".lck"), "\xA0\x15\x39\x7C");

  // The next instance, with another document open, is refused and keeps its document.
  SaveSampleDocument(Temp.Path("other.znt"));
  TZNTDatabase Db;
  Db.LoadFromFile(Temp.Path("other.znt"));
  EXPECT_EQ(MessageOf([&] { Db.LoadFromFile(Doc); }),
            "Cannot open: notes.znt\r\rThis database appears to be in use by another Lumivex "
            "instance.\r\rLumivex detected the lock file: \r" +
                Doc + ".lck");
  EXPECT_EQ(Db.FileName, Temp.Path("other.znt"));
  EXPECT_EQ(DescribeTree(Db.Tree->Root), SampleTree);
  EXPECT_EQ(ReadBytes(Doc), Saved);

  // Removed by hand, the lock no longer keeps the document closed.
  Db.Close();
  std::filesystem::remove(Doc + ".lck");
  Db.LoadFromFile(Doc);
  EXPECT_EQ(DescribeTree(Db.Tree->Root), SampleTree);
}

TEST_F(FaultInjection, AFolderOnlyRootMayWrite) {
  ASSERT_EQ(chmod(Temp.Folder.c_str(), 0755), 0);
  std::string Result = RunInChild([&] {
    DropToNobody();
    TZNTDatabase Db;
    Db.New();
    // The file's owner-write bit is set, so it takes a lock, which cannot be made.
    std::string Report = MessageOf([&] { Db.LoadFromFile(Doc); });
    Report += "|" + Db.Tree->Root->Title + "|" + Db.FileName;
    Report += "|" + MessageOf([&] { Db.SaveAs(Temp.Path("new.znt")); });
    Report += "|" + MessageOf([&] { Db.SaveAs(Doc); });
    Report += "|" + Db.FileName + "|" + (Db.ReadOnly ? "read-only" : "writable");
    return Report;
  });
  EXPECT_EQ(Result, "Unable to create lock file:\r\r" + Doc + ".lck" +
                        "|(New node)||File not open: Permission denied"
                        "|File not open: Permission denied||read-only");
  EXPECT_EQ(ReadBytes(Doc), Saved);
  EXPECT_EQ(EntriesIn(Temp.Folder), (Strings{"notes.znt"}));
}

TEST_F(FaultInjection, ADocumentDeletedWhileOpenIsSavedAgain) {
  TZNTDatabase Db;
  Db.LoadFromFile(Doc);
  ASSERT_TRUE(std::filesystem::remove(Doc));
  EXPECT_EQ(DescribeTree(Db.Tree->Root), SampleTree);
  Db.SaveAs(Db.FileName);
  EXPECT_EQ(ReadBytes(Doc), Saved);
  Db.Close();
  EXPECT_EQ(EntriesIn(Temp.Folder), (Strings{"notes.znt"}));
  Db.LoadFromFile(Doc);
  EXPECT_EQ(DescribeTree(Db.Tree->Root), SampleTree);
}

TEST_F(FaultInjection, ADocumentMadeUnreadableWhileOpen) {
  ASSERT_EQ(chown(Temp.Folder.c_str(), Nobody, Nobody), 0);
  ASSERT_EQ(chown(Doc.c_str(), Nobody, Nobody), 0);
  std::string Result = RunInChild([&] {
    DropToNobody();
    TZNTDatabase Db;
    Db.LoadFromFile(Doc);
    if (chmod(Doc.c_str(), 0) != 0) return std::string("chmod failed");
    std::string Report = MessageOf([&] { Db.SaveAs(Doc); });
    Report += std::string("|") + (Db.ReadOnly ? "read-only" : "writable");
    Db.Close();
    // Without the owner-write bit it opens read-only, takes no lock and cannot be read.
    Report += "|" + MessageOf([&] { Db.LoadFromFile(Doc); });
    Report += "|" + Db.Tree->Root->Title + "|" + (Db.ReadOnly ? "read-only" : "writable");
    return Report;
  });
  EXPECT_EQ(Result, "File not open: Permission denied|writable|File not open|(New node)|read-only");
  EXPECT_EQ(ReadBytes(Doc), Saved);
  EXPECT_EQ(EntriesIn(Temp.Folder), (Strings{"notes.znt"}));
}

TEST_F(FaultInjection, ACopyToTheTreeClipboardThatRunsOutOfSpace) {
  TZNTDatabase Db;
  Db.LoadFromFile(Doc);
  TTreeClipboard Clipboard;
  Clipboard.CopySubtree(Db.Tree->Root);
  std::string Copied = ReadBytes(TTreeClipboard::GetFileName());
  Db.Tree->Root->AddChildWithArticle("big", std::string(100000, 'x'));
  for (bool KilledBySignal : {false, true}) {
    std::string Result = RunInChild([&] {
      if (!KilledBySignal) signal(SIGXFSZ, SIG_IGN);
      struct rlimit Limit = {8192, 8192};
      setrlimit(RLIMIT_FSIZE, &Limit);
      Clipboard.CopySubtree(Db.Tree->Root);
      return std::string("copied");
    });
    if (KilledBySignal)
      EXPECT_EQ(Result, "exit " + std::to_string(SIGXFSZ)) << "killed by the file size signal";
    else
      EXPECT_EQ(Result, "exception: File too large");
    EXPECT_EQ(ReadBytes(TTreeClipboard::GetFileName()), Copied);
  }
  TNode* Pasted = Clipboard.PasteSubtree(Db.Tree->Root);
  ASSERT_NE(Pasted, nullptr);
  EXPECT_EQ(DescribeTree(Pasted, false).size(), 3u);
}

TEST_F(FaultInjection, TheTreeClipboardIsOnlyARegularFileOfOurOwn) {
  TZNTDatabase Db;
  Db.LoadFromFile(Doc);
  TTreeClipboard Clipboard;
  std::string File = TTreeClipboard::GetFileName();
  std::string Secret = Temp.Path("secret.znt");
  WriteBytes(Secret, "<node>\r\nsecret\r\n0\r\n");
  std::string Pipe = Temp.Path("pipe");
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);

  // Each thing planted at the clipboard's name is neither read nor followed (a
  // pipe would block a reader for ever); our next copy takes its place, and
  // that copy pastes.
  const std::function<void()> Plant[] = {
      [&] { std::filesystem::create_symlink(Secret, File); },
      [&] { std::filesystem::create_symlink(Pipe, File); },
      [&] { ASSERT_EQ(mkfifo(File.c_str(), 0600), 0); },
      [&] {
        WriteBytes(File, "<node>\r\nforeign\r\n0\r\n");
        ASSERT_EQ(chown(File.c_str(), Nobody, Nobody), 0);
      },
  };
  for (size_t K = 0; K < std::size(Plant); ++K) {
    std::filesystem::remove(File);
    Plant[K]();
    std::string Result = RunInChild([&] {
      alarm(20);
      TNode* Pasted = Clipboard.PasteSubtree(Db.Tree->Root);
      return std::string(Pasted ? "pasted " + Pasted->Title : "nothing") +
             (TTreeClipboard::HasData() ? " with data" : "");
    });
    EXPECT_EQ(Result, "nothing") << "planted thing " << K;
    EXPECT_FALSE(std::filesystem::exists(File + ".lck")) << K;

    Clipboard.CopySubtree(Db.Tree->Root->FirstChild);
    struct stat Info;
    ASSERT_EQ(lstat(File.c_str(), &Info), 0);
    EXPECT_TRUE(S_ISREG(Info.st_mode)) << K;
    EXPECT_EQ(Info.st_uid, geteuid()) << K;
    TNode* Pasted = Clipboard.PasteSubtree(Db.Tree->Root);
    ASSERT_NE(Pasted, nullptr) << K;
    EXPECT_EQ(Pasted->Title, "Ideas");
    Db.Tree->DeleteNode(Pasted);
  }
  EXPECT_EQ(ReadBytes(Secret), "<node>\r\nsecret\r\n0\r\n");
  EXPECT_EQ(ReadBytes(Doc), Saved);
}

TEST_F(FaultInjection, AnotherUsersClipboardInASharedFolder) {
  // A folder like /tmp: everyone may write, only owners may replace their files.
  std::string Shared = Temp.Path("shared");
  ASSERT_TRUE(std::filesystem::create_directory(Shared));
  ASSERT_EQ(chmod(Shared.c_str(), 01777), 0);
  ASSERT_EQ(chmod(Temp.Folder.c_str(), 0755), 0);
  ASSERT_EQ(chmod(Doc.c_str(), 0644), 0);
  std::string File = Shared + "/clipboard.znt";
  WriteBytes(File, "<node>\r\nroot's\r\n0\r\n");
  std::string Result = RunInChild([&] {
    DropToNobody();
    setenv("TEMP", Shared.c_str(), 1);
    TZNTDatabase Db;
    Db.New();
    TTreeClipboard Clipboard;
    TNode* Pasted = Clipboard.PasteSubtree(Db.Tree->Root);
    std::string Report = Pasted ? "pasted" : "nothing";
    Report += "|" + MessageOf([&] { Clipboard.CopySubtree(Db.Tree->Root); });
    return Report;
  });
  EXPECT_EQ(Result, "nothing|File not open: Permission denied");
  EXPECT_EQ(ReadBytes(File), "<node>\r\nroot's\r\n0\r\n");
  EXPECT_EQ(EntriesIn(Shared), (Strings{"clipboard.znt"}));
}

// A pipe, a device or a folder where a document or a text file is expected:
// the reader neither waits for a writer nor reads for ever, and a document
// that is not a regular file is refused before any lock is taken.
TEST_F(FaultInjection, APipeOrADeviceInPlaceOfAFile) {
  std::string Pipe = Temp.Path("pipe.znt");
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", Temp.Path("zero.znt"));
  std::filesystem::create_directory(Temp.Path("folder.znt"));
  std::string Result = RunInChild([&] {
    alarm(20);
    std::string Report;
    for (const char* Name : {"pipe.znt", "zero.znt", "folder.znt"}) {
      TZNTDatabase Db;
      Report += MessageOf([&] { Db.LoadFromFile(Temp.Path(Name)); }) + "|";
      if (Db.LockFile->Held) Report += "locked " + Db.LockFile->FileName + "|";
    }
    for (const char* Name : {"pipe.znt", "zero.znt"}) {
      TDRTextFile Text;
      Text.LoadFromFile(Temp.Path(Name));
      Report += (Text.Error ? Text.ErrorText : "no error") + "," + Text.GetText() + "|";
    }
    return Report;
  });
  auto Refusal = [&](const char* Name, const char* Kind) {
    return "Not a regular file: " + Temp.Path(Name) + "\n\nIt is " + Kind +
           "; only a regular file can be opened as a document.|";
  };
  EXPECT_EQ(Result, Refusal("pipe.znt", "a pipe") + Refusal("zero.znt", "a device") +
                        Refusal("folder.znt", "a folder") + "no error,|no error,|");
  EXPECT_FALSE(std::filesystem::exists(Temp.Path("pipe.znt.lck")));
  EXPECT_EQ(ReadBytes(Doc), Saved);
}
