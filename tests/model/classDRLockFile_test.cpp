#include "model/classDRLockFile.h"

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

  TDRLockFile Second;
  Second.FileName = Doc;
  EXPECT_EQ(MessageOf([&] { Second.Acquire(); }), TDRLockFile::InUseMessage(Doc));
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
