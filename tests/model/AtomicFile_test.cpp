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

// The temporary files in Folder, by name.
std::vector<std::string> TempFilesIn(const std::string& Folder) {
  std::vector<std::string> Names;
  for (auto& E : std::filesystem::directory_iterator(Folder))
    if (E.path().filename().string().find(".lvsave-") != std::string::npos)
      Names.push_back(E.path().filename());
  return Names;
}

// Two names of 251 bytes whose first 231 characters are the same; too long
// for a temporary name that holds them whole, their temporary names keep
// that start. A 32-bit digest of the whole name (FNV-1a) is the same for both.
const std::string LongNameStart(231, 'a');
const std::string LongName = LongNameStart + "0000000000229599.znt";
const std::string LongNeighbour = LongNameStart + "0000000000432382.znt";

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

// A temporary file that a write under way holds (locked for as long as it is
// written) is not taken for a leftover of a killed write: the clean-up of a
// document removes what a killed save of it left, and spares the file of
// another write of it, or of a document whose name starts alike.
TEST(AtomicFile, TheCleanUpRemovesLeftoversAndSparesWritesUnderWay) {
  struct TCase {
    const char* Name;
    std::string Written; // by the write under way
  };
  const TCase Cases[] = {{"a write of the same document", LongName},
                         {"a write of a document whose name starts alike", LongNeighbour}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTempFolder Temp;
    const std::string Document = Temp.Path(LongName);
    RunInChild([&] {
      TAtomicFile Save(Document);
      Save.Write("half of a document");
      kill(getpid(), SIGKILL);
      return std::string();
    });
    const std::vector<std::string> Killed = TempFilesIn(Temp.Folder);
    ASSERT_EQ(Killed.size(), 1u);
    TAtomicFile Writing(Temp.Path(Case.Written));
    Writing.Write("whole");
    ASSERT_EQ(TempFilesIn(Temp.Folder).size(), 2u);

    RemoveLeftoverTempFiles(Document);
    EXPECT_FALSE(std::filesystem::exists(Temp.Path(Killed[0])));
    EXPECT_EQ(TempFilesIn(Temp.Folder).size(), 1u);
    EXPECT_EQ(MessageOf([&] { Writing.Commit(); }), "no error");
    EXPECT_EQ(ReadBytes(Temp.Path(Case.Written)), "whole");
    EXPECT_TRUE(TempFilesIn(Temp.Folder).empty());
  }
}

// Names too long to be kept whole in their temporary names keep their start
// and a digest of the whole name, wide enough that two names never share it:
// names that differ only after the start kept have temporary files of their
// own.
TEST(AtomicFile, NamesThatDifferOnlyAfterTheStartKeptHaveTemporaryNamesOfTheirOwn) {
  TTempFolder Temp;
  ASSERT_EQ(LongName.size(), 251u);
  TAtomicFile First(Temp.Path(LongName)), Second(Temp.Path(LongNeighbour));
  std::vector<std::string> Names = TempFilesIn(Temp.Folder);
  ASSERT_EQ(Names.size(), 2u);
  for (std::string& Name : Names) {
    EXPECT_EQ(Name.find(LongNameStart.substr(0, 64)), 1u) << Name; // after the "."
    Name.resize(Name.size() - 6); // the letters that make each file new
  }
  EXPECT_NE(Names[0], Names[1]);
}
