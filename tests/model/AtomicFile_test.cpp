#include "model/AtomicFile.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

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

std::string AttributeOf(const std::string& Path, const char* Name) {
  char Value[256];
  ssize_t Length = getxattr(Path.c_str(), Name, Value, sizeof Value);
  return Length < 0 ? "(none)" : std::string(Value, static_cast<size_t>(Length));
}

// An access control list in the system's stored form: the owner rw-, the user
// nobody rw-, the owning group ---, mask rw-, others ---.
std::string NobodyMayWriteList() {
  std::string List;
  auto Put = [&](uint32_t Value, int Bytes) {
    for (int I = 0; I < Bytes; ++I)
      List += static_cast<char>((Value >> (8 * I)) & 0xFF);
  };
  Put(2, 4); // version
  const uint32_t Entries[][3] = {
      {0x01, 6, 0xFFFFFFFF}, {0x02, 6, 65534},      {0x04, 0, 0xFFFFFFFF},
      {0x10, 6, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF},
  };
  for (const auto& Entry : Entries) {
    Put(Entry[0], 2);
    Put(Entry[1], 2);
    Put(Entry[2], 4);
  }
  return List;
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

TEST(AtomicFile, CarriesExtendedAttributesOver) {
  TTempFolder Temp;
  const std::string Target = Temp.Path("a.znt");
  WriteBytes(Target, "old");
  if (setxattr(Target.c_str(), "user.note", "kept", 4, 0) != 0)
    GTEST_SKIP() << "the temporary folder's file system takes no extended attributes";
  const std::string List = NobodyMayWriteList();
  const bool HasLists =
      setxattr(Target.c_str(), "system.posix_acl_access", List.data(), List.size(), 0) == 0;
  const std::string ListBefore = AttributeOf(Target, "system.posix_acl_access");
  const unsigned ModeBefore = ModeOf(Target);

  AtomicWriteFile(Target, "new");
  EXPECT_EQ(ReadBytes(Target), "new");
  EXPECT_EQ(AttributeOf(Target, "user.note"), "kept");
  EXPECT_EQ(ModeOf(Target), ModeBefore);
  EXPECT_EQ(AttributeOf(Target, "system.posix_acl_access"), HasLists ? ListBefore : "(none)");

  // A file that only takes the place of a link keeps nothing of the link.
  std::filesystem::create_symlink("a.znt", Temp.Path("link.znt"));
  AtomicWriteFile(Temp.Path("link.znt"), "private", TLinkHandling::ReplacePrivate);
  EXPECT_EQ(AttributeOf(Temp.Path("link.znt"), "user.note"), "(none)");
  EXPECT_EQ(ModeOf(Temp.Path("link.znt")), 0600u);
}
