#include "model/AtomicFile.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "ModelTestSupport.h"
#include "model/Exceptions.h"

namespace {

unsigned ModeOf(const std::string& Path) {
  struct stat Info;
  stat(Path.c_str(), &Info);
  return Info.st_mode & 07777;
}

size_t EntriesIn(const std::string& Folder) {
  size_t Count = 0;
  for ([[maybe_unused]] auto& E : std::filesystem::directory_iterator(Folder))
    ++Count;
  return Count;
}

} // namespace

TEST(AtomicFile, ReplacesContentsAndKeepsPermissionBits) {
  TTempFolder Temp;
  std::string Target = Temp.Path("a.txt");
  AtomicWriteFile(Target, "first");
  EXPECT_EQ(ReadBytes(Target), "first");
  chmod(Target.c_str(), 0640);
  AtomicWriteFile(Target, std::string("sec\0nd", 6));
  EXPECT_EQ(ReadBytes(Target), std::string("sec\0nd", 6));
  EXPECT_EQ(ModeOf(Target), 0640u);
  EXPECT_EQ(EntriesIn(Temp.Folder), 1u); // no temporary file left
}

TEST(AtomicFile, WritesThroughSymbolicLinks) {
  TTempFolder Temp;
  std::filesystem::create_directory(Temp.Path("real"));
  WriteBytes(Temp.Path("real/doc.znt"), "old");
  std::filesystem::create_symlink("real/doc.znt", Temp.Path("relative.znt"));
  std::filesystem::create_symlink(Temp.Path("relative.znt"), Temp.Path("chain.znt"));
  AtomicWriteFile(Temp.Path("chain.znt"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(Temp.Path("chain.znt")));
  EXPECT_TRUE(std::filesystem::is_symlink(Temp.Path("relative.znt")));
  EXPECT_EQ(ReadBytes(Temp.Path("real/doc.znt")), "new");

  // A dangling link names the file to create.
  std::filesystem::create_symlink("real/fresh.znt", Temp.Path("dangling.znt"));
  AtomicWriteFile(Temp.Path("dangling.znt"), "fresh");
  EXPECT_EQ(ReadBytes(Temp.Path("real/fresh.znt")), "fresh");

  // Replacing the link itself leaves the file it named alone.
  AtomicWriteFile(Temp.Path("relative.znt"), "replaced", TLinkHandling::ReplaceLink);
  EXPECT_FALSE(std::filesystem::is_symlink(Temp.Path("relative.znt")));
  EXPECT_EQ(ReadBytes(Temp.Path("real/doc.znt")), "new");
}

TEST(AtomicFile, FailuresReachTheCallerWithTheSystemMessage) {
  TTempFolder Temp;
  WriteBytes(Temp.Path("plain"), "x");
  try {
    AtomicWriteFile(Temp.Path("plain/below"), "data");
    FAIL();
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.Message(), "Not a directory");
  }
  try {
    AtomicWriteFile(Temp.Path("missing/file"), "data");
    FAIL();
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.Message(), "No such file or directory");
  }
}

TEST(AtomicFile, AnUnwritableTargetIsRefused) {
  TTempFolder Temp;
  std::string Target = Temp.Path("ro.txt");
  WriteBytes(Target, "old");
  chmod(Target.c_str(), 0444);
  chmod(Temp.Folder.c_str(), 0777);
  std::string Result = RunInChild([&] {
    BecomeNobody();
    AtomicWriteFile(Target, "new");
    return std::string("written");
  });
  EXPECT_EQ(Result, "exception: Permission denied");
  EXPECT_EQ(ReadBytes(Target), "old");
}

TEST(AtomicFile, AWriteCutShortLeavesTheOldFileIntact) {
  TTempFolder Temp;
  std::string Target = Temp.Path("doc.txt");
  std::string Old(100000, 'o');
  WriteBytes(Target, Old);
  for (bool KilledBySignal : {false, true}) {
    std::string Result = RunInChild([&] {
      if (!KilledBySignal) signal(SIGXFSZ, SIG_IGN);
      struct rlimit Limit = {4096, 4096};
      setrlimit(RLIMIT_FSIZE, &Limit);
      AtomicWriteFile(Target, std::string(200000, 'n'));
      return std::string("written");
    });
    if (KilledBySignal)
      EXPECT_EQ(Result.rfind("exit", 0), 0u) << Result;
    else
      EXPECT_EQ(Result, "exception: File too large");
    EXPECT_EQ(ReadBytes(Target), Old);
  }
  // The killed writer could not clean up: only its temporary file may be left.
  EXPECT_LE(EntriesIn(Temp.Folder), 2u);
}
