/*
 * Checks that the application object builds all its services with an empty read-only document, and
 * that it hands views pointers to its own services. It also checks that clearing the document
 * clears its format undo, that deleting the object releases the open document's lock without
 * saving, and that a failed allocation anywhere during construction frees what was built. The
 * replaced global operator new makes the Nth allocation fail through AllocationsLeft. Each test
 * gets a fresh temporary folder as HOME and temp directory, and TearDown removes it.
 */
#include "app/classLumivex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "model/classLVTextEncodingIDs.h"
#include "model/classTreeClipboard.h"
#include "model/classZNTDatabase.h"
#include "settings/classLVSettings.h"
#include "text/classArticleSearch.h"
#include "text/classLVConverter_PlainText.h"
#include "text/classTreeExporter_HTML.h"
#include "text/classTreeExporter_Text.h"
#include "text/classTreeSearch.h"
#include "text/classUndoFormatBuffer.h"
#include "text/classarticlehyperlinkoperator.h"
#include "text/classarticlesearchReplace.h"
#include "text/classlvconverter_html.h"
#include "views/classVLumivex.h"

// Allocation failures on demand: while AllocationsLeft is not negative, each
// allocation counts it down and the one that finds it at 0 fails.
namespace {
// -1 disables failures; tests set it back to -1 right after the code under test, because the
// counter also governs gtest's and the standard library's allocations.
long AllocationsLeft = -1;

// Example: with AllocationsLeft at 2, two allocations succeed and bring it to 0, and the third
// throws. A zero size asks malloc for 1 byte so the result is still a distinct pointer, and a
// malloc failure also becomes bad_alloc.
void* Allocate(std::size_t Size) {
  if (AllocationsLeft == 0) throw std::bad_alloc();
  if (AllocationsLeft > 0) --AllocationsLeft;
  if (void* P = std::malloc(Size ? Size : 1)) return P;
  throw std::bad_alloc();
}
} // namespace

// Replacing the global operators routes every allocation of the whole test binary through
// Allocate, not just the application's.
void* operator new(std::size_t Size) {
  return Allocate(Size);
}
void* operator new[](std::size_t Size) {
  return Allocate(Size);
}
// Each delete form frees with std::free, matching the malloc in Allocate; the sized forms ignore
// the size.
void operator delete(void* P) noexcept {
  std::free(P);
}
void operator delete[](void* P) noexcept {
  std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
  std::free(P);
}
void operator delete[](void* P, std::size_t) noexcept {
  std::free(P);
}

namespace {

namespace fs = std::filesystem;

class TLumivexTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so Template holds the created folder's path
    // afterwards.
    char Template[] = "/tmp/lv-app-test-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    Folder = Template;
    // Pointing home and every temp variable at the folder keeps whatever the application writes
    // inside it, so TearDown removes it.
    for (const char* Name : {"HOME", "TEMP", "TMP", "TMPDIR"})
      setenv(Name, Template, 1);
  }
  void TearDown() override { fs::remove_all(Folder); }

  fs::path Folder;
};

TEST_F(TLumivexTest, CreatesEveryServiceAndAnEmptyReadOnlyDocument) {
  TLumivex App(Folder.string() + "/");
  EXPECT_TRUE(App.ArticleOperator && App.ArticleSearch && App.ArticleSearchReplace &&
              App.HyperlinkOperator && App.TreeSearch && App.Database && App.Settings &&
              App.TreeClipboard && App.EncodingIDs && App.TreeExporterHTML &&
              App.TreeExporterText && App.ConverterPlainText && App.ConverterHTML &&
              App.UndoBuffer);
  EXPECT_FALSE(App.Database->HasFileName());
  EXPECT_TRUE(App.Database->ReadOnly);
  EXPECT_EQ(App.Settings->ProgramDir, Folder.string() + "/");

  // The services hold raw pointers to objects the application owns, and ShowTrayIcon points into
  // Settings rather than holding a copy of the flag.
  const TViewServices Services = App.ViewServices();
  EXPECT_EQ(Services.Database, App.Database.get());
  EXPECT_EQ(Services.ShowTrayIcon, &App.Settings->ShowTrayIcon);
  EXPECT_EQ(Services.EncodingIDs, App.EncodingIDs.get());
  EXPECT_EQ(Services.HyperlinkOperator, App.HyperlinkOperator.get());
}

TEST_F(TLumivexTest, ClearingTheDocumentEmptiesItsFormatUndo) {
  TLumivex App(Folder.string() + "/");
  App.Database->New();
  // The root's ID and the article kind give the buffer data, so the check after Clear shows that
  // clearing the database resets it.
  App.UndoBuffer->NodeID = App.Database->Tree->Root->ID;
  App.UndoBuffer->SetKindArticle();
  ASSERT_TRUE(App.UndoBuffer->HasData());
  App.Database->Clear();
  EXPECT_FALSE(App.UndoBuffer->HasData());
}

TEST_F(TLumivexTest, FreeingTheModelReleasesTheLockOfTheOpenDocument) {
  // The writer's scope ends before the application opens the file, so only the application can
  // hold its lock.
  const fs::path Document = Folder / "notes.znt";
  {
    TZNTDatabase Writer;
    Writer.New();
    Writer.SaveToFile(Document.string(), Writer.Tree->Root);
  }
  const auto Size = fs::file_size(Document);
  // Allocated on the heap so the lock can be checked right before and right after the delete.
  auto* App = new TLumivex(Folder.string() + "/");
  App->Database->LoadFromFile(Document.string());
  ASSERT_FALSE(App->Database->ReadOnly);
  EXPECT_TRUE(fs::exists(Folder / "notes.znt.lck"));
  delete App;
  EXPECT_FALSE(fs::exists(Folder / "notes.znt.lck"));
  EXPECT_EQ(fs::file_size(Document), Size); // nothing saved on the way out
}

TEST_F(TLumivexTest, AFailureAtAnyPointOfCreationFreesWhatWasBuiltAndPropagates) {
  // Fails the first, second, ... allocation until creation succeeds; each
  // partial model must be freed completely (the leak checker and the
  // address checker watch the sanitizer build).
  int Failures = 0;
  // Allowed is the number of allocations let through: 0 fails the first, 1 the second, and so on,
  // until a construction completes.
  for (long Allowed = 0;; ++Allowed) {
    AllocationsLeft = Allowed;
    try {
      TLumivex App(Folder.string() + "/");
      // Reset before any assertion, so gtest's own allocations cannot fail.
      AllocationsLeft = -1;
      EXPECT_TRUE(App.TreeSearch != nullptr);
      break;
    } catch (const std::bad_alloc&) {
      AllocationsLeft = -1;
      ++Failures;
    }
    ASSERT_LT(Allowed, 100000) << "creation never succeeded";
  }
  // 14 is the number of owned service pointers checked in the first test.
  EXPECT_GE(Failures, 14); // at least one per owned object
}

} // namespace
