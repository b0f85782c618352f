#include "model/classDRLockFile.h"

#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>

#include "ModelTestSupport.h"
#include "model/Exceptions.h"
#include "model/classZNTDatabase.h"

TEST(DRLockFile, Messages) {
  EXPECT_EQ(TDRLockFile::LockedMessage("/d/a.znt"),
            "Cannot open: a.znt\r\rThis database appears to be in use by another Lumivex "
            "instance.\r\rLumivex detected the lock file: \r/d/a.znt.lck");
  EXPECT_EQ(TDRLockFile::InUseMessage("/d/a.znt"),
            "/d/a.znt\r\rThis database appears to be in use by another Lumivex instance.");
  EXPECT_EQ(TDRLockFile::CannotCreateMessage("/d/a.znt"),
            "Unable to create lock file:\r\r/d/a.znt.lck");
}

TEST(DRLockFile, AcquireAndRelease) {
  TTempFolder Temp;
  std::string Doc = Temp.Path("a.znt");
  WriteBytes(Temp.Path(".lck"), "");
  TDRLockFile::CheckNotLocked(""); // an empty path checks nothing
  TDRLockFile::CheckNotLocked(Doc);

  TDRLockFile Lock;
  Lock.FileName = Doc;
  Lock.Release(); // never acquired: nothing
  Lock.Acquire();
  EXPECT_TRUE(Lock.Held);
  EXPECT_TRUE(Lock.LockFileExists());
  EXPECT_EQ(ReadBytes(Doc + ".lck"), "\xA0\x15\x39\x7C");
  EXPECT_EQ(MessageOf([&] { TDRLockFile::CheckNotLocked(Doc); }), TDRLockFile::LockedMessage(Doc));
  EXPECT_THROW(TDRLockFile::CheckNotLocked(Doc), EFileInUse);

  TDRLockFile Second;
  Second.FileName = Doc;
  EXPECT_EQ(MessageOf([&] { Second.Acquire(); }), TDRLockFile::InUseMessage(Doc));
  EXPECT_THROW(Second.Acquire(), EFileInUse);
  Second.Release(); // does not remove the lock it never held
  EXPECT_TRUE(Lock.LockFileExists());

  Lock.Release();
  EXPECT_FALSE(Lock.Held);
  EXPECT_FALSE(Lock.LockFileExists());
  Lock.Release();

  {
    TDRLockFile Scoped;
    Scoped.FileName = Doc;
    Scoped.Acquire();
  }
  EXPECT_FALSE(std::filesystem::exists(Doc + ".lck"));
}

// A lock file is itself refused as a target, with its document's locked
// message: one that exists (its document open elsewhere, or not), and one
// that would be made for a document that exists. A name ending in ".lck"
// that locks nothing, and one in other letter case, are free.
TEST(DRLockFile, ALockFileIsLockedItself) {
  TTempFolder Temp;
  const std::string Open = Temp.Path("open.znt"), Closed = Temp.Path("closed.znt");
  const std::string Orphan = Temp.Path("orphan.znt");
  WriteBytes(Open, "");
  WriteBytes(Open + ".lck", "");
  WriteBytes(Closed, "");
  WriteBytes(Orphan + ".lck", "");
  std::filesystem::create_symlink(Open + ".lck", Temp.Path("link.txt"));
  const std::pair<std::string, std::string> Cases[] = {
      {Open + ".lck", TDRLockFile::LockedMessage(Open)},
      {Temp.Path("link.txt"), TDRLockFile::LockedMessage(Open)},
      {Closed + ".lck", TDRLockFile::LockedMessage(Closed)},
      {Orphan + ".lck", TDRLockFile::LockedMessage(Orphan)},
      {Temp.Path("nothing.znt.lck"), "no error"},
      {Open + ".LCK", "no error"},
  };
  for (const auto& Case : Cases) {
    const std::string& Target = Case.first;
    const std::string& Refusal = Case.second;
    SCOPED_TRACE(Target);
    EXPECT_EQ(MessageOf([&] { TDRLockFile::CheckNotLocked(Target); }), Refusal);
    if (Refusal != "no error") {
      EXPECT_THROW(TDRLockFile::CheckNotLocked(Target), EFileInUse);
    }
  }
}

TEST(DRLockFile, ALockReplacedBySomeoneElseIsLeftAlone) {
  TTempFolder Temp;
  std::string Doc = Temp.Path("a.znt");
  TDRLockFile Lock;
  Lock.FileName = Doc;
  Lock.Acquire();
  std::filesystem::remove(Doc + ".lck");
  Lock.Release(); // finds nothing to delete
  Lock.Acquire();
  std::filesystem::remove(Doc + ".lck");
  WriteBytes(Doc + ".lck", "theirs");
  Lock.Release();
  EXPECT_EQ(ReadBytes(Doc + ".lck"), "theirs");
}

TEST(DRLockFile, AFolderThatCannotBeWrittenGivesTheCreateMessage) {
  TTempFolder Temp;
  std::string Doc = Temp.Path("plain/a.znt");
  WriteBytes(Temp.Path("plain"), "a file, not a folder");
  TDRLockFile Lock;
  Lock.FileName = Doc;
  EXPECT_EQ(MessageOf([&] { Lock.Acquire(); }), TDRLockFile::CannotCreateMessage(Doc));
  try {
    Lock.Acquire();
  } catch (const EFileInUse&) {
    ADD_FAILURE() << "a lock that cannot be made is no sign of another instance";
  } catch (const Exception&) {
  }
  EXPECT_FALSE(Lock.Held);
}

TEST(DRLockFile, TwoProcessesOpenOneDocument) {
  TTempFolder Temp;
  std::string Doc = Temp.Path("shared.znt");
  WriteBytes(Doc, "<node>\r\nshared\r\n0\r\n");
  int ToChild[2], FromChild[2];
  ASSERT_EQ(pipe(ToChild), 0);
  ASSERT_EQ(pipe(FromChild), 0);
  pid_t Child = fork();
  if (Child == 0) { // the first instance: opens the document, waits, closes it
    TZNTDatabase First;
    First.LoadFromFile(Doc);
    (void)!write(FromChild[1], "o", 1);
    char Go;
    (void)!read(ToChild[0], &Go, 1);
    First.Close();
    (void)!write(FromChild[1], "c", 1);
    _exit(0);
  }
  char Step = 0;
  ASSERT_EQ(read(FromChild[0], &Step, 1), 1);
  EXPECT_EQ(Step, 'o');
  TZNTDatabase Second;
  EXPECT_EQ(MessageOf([&] { Second.LoadFromFile(Doc); }), TDRLockFile::LockedMessage(Doc));
  ASSERT_EQ(write(ToChild[1], "g", 1), 1);
  ASSERT_EQ(read(FromChild[0], &Step, 1), 1);
  EXPECT_EQ(Step, 'c');
  int Status = 0;
  waitpid(Child, &Status, 0);
  Second.LoadFromFile(Doc);
  EXPECT_EQ(Second.Tree->Root->Title, "shared");
  EXPECT_FALSE(Second.ReadOnly);
  for (int Fd : {ToChild[0], ToChild[1], FromChild[0], FromChild[1]})
    close(Fd);
}

namespace {

// Reads up to the next NUL byte; false at the end of the input.
bool ReadMessage(int Handle, std::string& Message) {
  Message.clear();
  char C;
  while (read(Handle, &C, 1) == 1) {
    if (C == '\0') return true;
    Message += C;
  }
  return false;
}

// One more instance of the program's document, in a child process of its own,
// worked by commands as the program's document commands work it: "new",
// "open <file>", "text <article of the root>", "save" (under the document's
// own name, as Save does), "saveas <file>", "close". Each answers "ok" or the
// message of its error. The child ends, releasing what it holds, when the
// object goes.
class TInstance {
public:
  TInstance() {
    int ToChild[2], FromChild[2];
    if (pipe(ToChild) != 0 || pipe(FromChild) != 0) throw std::runtime_error("pipe failed");
    Pid = fork();
    if (Pid == 0) {
      close(ToChild[1]);
      close(FromChild[0]);
      Serve(ToChild[0], FromChild[1]);
      _exit(0);
    }
    close(ToChild[0]);
    close(FromChild[1]);
    Commands = ToChild[1];
    Answers = FromChild[0];
  }
  ~TInstance() {
    close(Commands);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    close(Answers);
  }
  TInstance(const TInstance&) = delete;
  TInstance& operator=(const TInstance&) = delete;

  std::string Do(const std::string& Command) {
    if (write(Commands, Command.c_str(), Command.size() + 1) !=
        static_cast<ssize_t>(Command.size() + 1))
      return "not sent";
    std::string Answer;
    return ReadMessage(Answers, Answer) ? Answer : "no answer";
  }

private:
  static void Serve(int In, int Out) {
    TZNTDatabase Document;
    std::string Command;
    while (ReadMessage(In, Command)) {
      const size_t Space = Command.find(' ');
      const std::string Verb = Command.substr(0, Space);
      const std::string Argument = Space == std::string::npos ? "" : Command.substr(Space + 1);
      std::string Answer = "ok";
      try {
        if (Verb == "new") {
          Document.New();
        } else if (Verb == "open") {
          Document.Close();
          Document.LoadFromFile(Argument);
        } else if (Verb == "text" && Document.Tree->Root) {
          Document.Tree->Root->Article->Lines.SetText(Argument);
        } else if (Verb == "save" && Document.HasFileName() && !Document.ReadOnly) {
          Document.SaveAs(Document.FileName);
        } else if (Verb == "saveas") {
          Document.SaveAs(Argument);
        } else if (Verb == "close") {
          Document.Close();
        } else {
          Answer = "refused";
        }
      } catch (const std::exception& E) {
        Answer = E.what();
      }
      if (write(Out, Answer.c_str(), Answer.size() + 1) < 0) return;
    }
  }

  pid_t Pid = -1;
  int Commands = -1, Answers = -1;
};

bool HasLock(const std::string& Document) {
  return std::filesystem::exists(TDRLockFile::LockFileNameOf(Document));
}

} // namespace

// Instance A saves a document as new.znt; instance B opens new.znt, edits and
// saves; A saves again. Without a lock on new.znt both write it and B's work
// is lost while B believes it saved. The lock follows the document, so B is
// refused at the open, and the file A left behind is free again once A saves
// under yet another name.
TEST(DRLockFile, TheLockFollowsTheDocumentThroughSaveAs) {
  struct TCase {
    const char* Name;
    bool Loaded;
    bool ReadOnly;
  };
  const TCase Cases[] = {{"a new document", false, false},
                         {"a loaded document", true, false},
                         {"a document loaded read-only", true, true}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTempFolder Temp;
    const std::string Old = Temp.Path("old.znt"), Target = Temp.Path("new.znt");
    const std::string Later = Temp.Path("later.znt");
    WriteBytes(Old, "<node>\r\nold\r\n0\r\n");
    if (Case.ReadOnly) chmod(Old.c_str(), 0444);
    TInstance A, B;
    ASSERT_EQ(A.Do(Case.Loaded ? "open " + Old : "new"), "ok");
    EXPECT_EQ(HasLock(Old), Case.Loaded && !Case.ReadOnly);
    ASSERT_EQ(A.Do("text written by A"), "ok");
    ASSERT_EQ(A.Do("saveas " + Target), "ok");
    EXPECT_TRUE(HasLock(Target));
    EXPECT_FALSE(HasLock(Old));

    EXPECT_EQ(B.Do("open " + Target), TDRLockFile::LockedMessage(Target));
    EXPECT_EQ(B.Do("text written by B"), "refused"); // B has no document
    EXPECT_EQ(B.Do("save"), "refused");
    ASSERT_EQ(A.Do("text saved again by A"), "ok");
    ASSERT_EQ(A.Do("save"), "ok");
    EXPECT_NE(ReadBytes(Target).find("saved again by A"), std::string::npos);

    // The file A left is free: B opens it writable (unless it is read-only).
    EXPECT_EQ(B.Do("open " + Old), "ok");
    EXPECT_EQ(HasLock(Old), !Case.ReadOnly);
    EXPECT_EQ(B.Do("close"), "ok");

    // A moves on again: new.znt is released, later.znt held.
    ASSERT_EQ(A.Do("saveas " + Later), "ok");
    EXPECT_FALSE(HasLock(Target));
    EXPECT_TRUE(HasLock(Later));
    EXPECT_EQ(B.Do("open " + Target), "ok");
    EXPECT_EQ(B.Do("text written by B"), "ok");
    EXPECT_EQ(B.Do("save"), "ok");
    EXPECT_EQ(A.Do("close"), "ok");
    EXPECT_FALSE(HasLock(Later));
    EXPECT_TRUE(HasLock(Target));
    EXPECT_NE(ReadBytes(Target).find("written by B"), std::string::npos);
  }
}

// A target that another instance holds is refused before it is touched, and
// a save-as that fails leaves this instance with the lock it had.
TEST(DRLockFile, ASaveAsThatCannotTakeTheTargetKeepsTheFormerLock) {
  TTempFolder Temp;
  const std::string Mine = Temp.Path("mine.znt"), Theirs = Temp.Path("theirs.znt");
  WriteBytes(Mine, "<node>\r\nmine\r\n0\r\n");
  WriteBytes(Theirs, "<node>\r\ntheirs\r\n0\r\n");
  TInstance Other;
  ASSERT_EQ(Other.Do("open " + Theirs), "ok");

  TZNTDatabase Document;
  Document.LoadFromFile(Mine);
  EXPECT_EQ(MessageOf([&] { Document.SaveAs(Theirs); }), TDRLockFile::InUseMessage(Theirs));
  EXPECT_EQ(ReadBytes(Theirs), "<node>\r\ntheirs\r\n0\r\n");
  EXPECT_EQ(Document.FileName, Mine);
  EXPECT_TRUE(Document.LockFile->Held);
  EXPECT_EQ(Document.LockFile->FileName, Mine);

  // The format cannot store this title: the write stops after the target's
  // lock was taken, and that lock goes again.
  Document.Tree->Root->Title = "two\nlines";
  const std::string Fresh = Temp.Path("fresh.znt");
  EXPECT_NE(MessageOf([&] { Document.SaveAs(Fresh); }), "no error");
  EXPECT_FALSE(std::filesystem::exists(Fresh));
  EXPECT_FALSE(HasLock(Fresh));
  EXPECT_TRUE(HasLock(Mine));
  EXPECT_EQ(Document.FileName, Mine);
  EXPECT_EQ(Other.Do("open " + Mine), TDRLockFile::LockedMessage(Mine));

  // Saving under its own name keeps the one lock it has.
  Document.Tree->Root->Title = "mine again";
  Document.SaveAs(Mine);
  EXPECT_TRUE(Document.LockFile->Held);
  EXPECT_TRUE(HasLock(Mine));
  Document.Close();
  EXPECT_FALSE(HasLock(Mine));
}
