#include "model/HeldFiles.h"

#include "ModelTestSupport.h"
#include "model/AtomicFile.h"
#include "model/classDRLockFile.h"

// An end that unwinds nothing (the display lost) releases every lock this
// process holds and removes the temporary file of every write under way,
// whoever holds them; the files stay as they were. What was released before
// is not touched again, neither then nor when its holder goes.
TEST(HeldFiles, ReleasingAllGivesUpEveryLockAndEveryWriteUnderWay) {
  TTempFolder Temp;
  const std::string Document = Temp.Path("doc.znt"), Copy = Temp.Path("copy.znt");
  WriteBytes(Document, "saved before");
  auto LockOf = [](const std::string& Name) {
    auto Lock = std::make_unique<TDRLockFile>();
    Lock->FileName = Name;
    Lock->Acquire();
    return Lock;
  };
  auto DocumentLock = LockOf(Document), CopyLock = LockOf(Copy);
  auto Released = LockOf(Temp.Path("gone.znt"));
  Released->Release();
  // Another instance's lock, made after ours went.
  WriteBytes(Released->GetLockFileName(), "theirs");
  TAtomicFile Save(Document), SaveCopy(Copy);
  Save.Write("half of a document");
  SaveCopy.Write("half of a copy");
  // The temporary files of the two writes, beside their targets.
  std::vector<std::filesystem::path> Writes;
  for (auto& E : std::filesystem::directory_iterator(Temp.Folder))
    if (E.path().filename().string().find(".lvsave-") != std::string::npos)
      Writes.push_back(E.path());
  ASSERT_EQ(Writes.size(), 2u);

  ReleaseHeldFiles();
  EXPECT_FALSE(DocumentLock->LockFileExists());
  EXPECT_FALSE(CopyLock->LockFileExists());
  EXPECT_FALSE(DocumentLock->Held);
  EXPECT_EQ(ReadBytes(Released->GetLockFileName()), "theirs");
  EXPECT_EQ(ReadBytes(Document), "saved before");
  for (const auto& Write : Writes)
    EXPECT_FALSE(std::filesystem::exists(Write)) << Write;
  EXPECT_FALSE(std::filesystem::exists(Copy));
  size_t Entries = 0;
  for ([[maybe_unused]] auto& E : std::filesystem::directory_iterator(Temp.Folder))
    ++Entries;
  EXPECT_EQ(Entries, 2u); // the document and the other instance's lock

  // Taken again by another instance: our holders, when they go, leave it.
  WriteBytes(DocumentLock->GetLockFileName(), "theirs");
  DocumentLock.reset();
  EXPECT_EQ(ReadBytes(Temp.Path("doc.znt.lck")), "theirs");
}
