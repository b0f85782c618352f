/*
 * Tests the tree clipboard: how its file name is chosen from the environment, copying and pasting
 * a subtree through that file, refusing names that lead to links, other users' files, folders or
 * pipes, keeping the file private, and pasting what was checked even when the file is swapped at
 * the moment its lock is taken. TOpenInterceptor runs a background thread on fanotify permission
 * events for a folder. Every open in that folder waits until the thread answers it. When an opened
 * path ends with the given suffix, the thread runs the swap callback once before letting that open
 * through.
 */
#include "model/classTreeClipboard.h"

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <thread>

#include "DocumentTestSupport.h"
#include "ModelTestSupport.h"
#include "model/classZNTDatabase.h"

using Strings = std::vector<std::string>;

namespace {

// Holds every open of a file in Folder until it has looked at it: when a file
// whose name ends in Suffix is opened, Swap runs first. A neighbour who swaps
// the file at the very moment the program takes a lock can be played exactly so.
class TOpenInterceptor {
public:
  // If fanotify_init or fanotify_mark fails, FHandle stays -1 and no thread starts, so Works()
  // reports false and the destructor has nothing to join.
  TOpenInterceptor(const std::string& Folder, std::string Suffix, std::function<void()> Swap)
      : FSuffix(std::move(Suffix)), FSwap(std::move(Swap)) {
    // FAN_CLASS_CONTENT is the class that allows FAN_OPEN_PERM. Setting it up needs privileges a
    // test run may lack.
    FHandle = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (FHandle < 0) return;
    // With FAN_EVENT_ON_CHILD, a mark on the folder also covers opens of the files inside it, such
    // as the clipboard's lock file.
    if (fanotify_mark(FHandle, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                      Folder.c_str()) != 0) {
      close(FHandle);
      FHandle = -1;
      return;
    }
    // The thread starts last and captures this, so the destructor must join it before the members
    // go away.
    FThread = std::thread([this] { Answer(); });
  }
  ~TOpenInterceptor() {
    // The stop flag is seen within one 20 ms poll timeout, so the join waits at most about that
    // long after the current batch.
    FStop = true;
    if (FThread.joinable()) FThread.join();
    if (FHandle >= 0) close(FHandle); // opens still waiting are let through
  }
  bool Works() const { return FHandle >= 0; }
  bool Swapped() const { return FSwapped; }

private:
  // The opener in the tested code stays blocked until a response is written, so a swap run here is
  // complete before that open returns.
  void Answer() {
    while (!FStop) {
      pollfd Poll = {FHandle, POLLIN, 0};
      // A timeout or error just loops back, so the stop flag is checked again.
      if (poll(&Poll, 1, 20) <= 0) continue;
      // The alignment makes the cast to fanotify_event_metadata below valid.
      alignas(fanotify_event_metadata) char Buffer[4096];
      ssize_t Length = read(FHandle, Buffer, sizeof Buffer);
      auto* Event = reinterpret_cast<fanotify_event_metadata*>(Buffer);
      // If read failed, Length is negative, FAN_EVENT_OK is false and no event is handled.
      for (; FAN_EVENT_OK(Event, Length); Event = FAN_EVENT_NEXT(Event, Length)) {
        char Path[4096];
        std::string Link = "/proc/self/fd/" + std::to_string(Event->fd);
        // readlink does not add a terminating NUL, so only Size bytes of Path are used.
        ssize_t Size = readlink(Link.c_str(), Path, sizeof Path);
        // FSwapped limits the swap to the first matching open. Later opens, including the swapped
        // name's own, are only allowed.
        if (Size > 0 && std::string(Path, static_cast<size_t>(Size)).ends_with(FSuffix) &&
            !FSwapped) {
          FSwap();
          FSwapped = true;
        }
        // Every event is answered with FAN_ALLOW, matching or not. An unanswered permission event
        // would leave its opener waiting.
        fanotify_response Response = {Event->fd, FAN_ALLOW};
        (void)!write(FHandle, &Response, sizeof Response);
        // Each event carries its own open descriptor, which must be closed here.
        close(Event->fd);
      }
    }
  }

  std::string FSuffix;
  std::function<void()> FSwap;
  int FHandle = -1;
  std::atomic<bool> FStop = false;
  // These flags are atomic because the test thread reads FSwapped through Swapped() while this
  // thread sets it.
  std::atomic<bool> FSwapped = false;
  std::thread FThread;
};

} // namespace

TEST(TreeClipboard, FileNameFromTheEnvironment) {
  TTempFolder Temp;
  // TEMP wins when it is set and not empty.
  setenv("TEMP", "/var/t", 1);
  EXPECT_EQ(TTreeClipboard::GetFileName(), "/var/t/clipboard.znt");
  // Empty values count as unset, so the lookup falls through to TMPDIR. Its trailing slash is not
  // doubled: "/x/" gives "/x/clipboard.znt".
  setenv("TEMP", "", 1);
  setenv("TMP", "", 1);
  setenv("TMPDIR", "/x/", 1);
  EXPECT_EQ(TTreeClipboard::GetFileName(), "/x/clipboard.znt");
  unsetenv("TEMP");
  unsetenv("TMP");
  unsetenv("TMPDIR");
  // With none of the three set, the file goes in /tmp.
  EXPECT_EQ(TTreeClipboard::GetFileName(), "/tmp/clipboard.znt");
  setenv("TMP", Temp.Folder.c_str(), 1);
  EXPECT_EQ(TTreeClipboard::GetFileName(), Temp.Path("clipboard.znt"));
}

TEST(TreeClipboard, CopyAndPasteASubtree) {
  TTempFolder Temp;
  TTreeClipboard Clipboard;
  TZNTDatabase Db;
  Db.New();
  TNode* Root = Db.Tree->Root;
  EXPECT_FALSE(TTreeClipboard::HasData());
  // Pasting from an empty clipboard returns nullptr and adds nothing.
  EXPECT_EQ(Clipboard.PasteSubtree(Root), nullptr);

  TNode* A = Root->AddChildWithArticle("a", "line 1\n\nline 3");
  A->AddChildWithArticle("a1", "x")->AddChildWithArticle("a11", "y");
  TNode* B = Root->AddChildWithArticle("b", "");
  Clipboard.CopySubtree(A);
  EXPECT_TRUE(TTreeClipboard::HasData());
  EXPECT_TRUE(Db.ReadOnly); // a copy changes nothing of the document

  // Each paste adds a new last child of B, so the second paste follows the first.
  TNode* First = Clipboard.PasteSubtree(B);
  TNode* Second = Clipboard.PasteSubtree(B);
  EXPECT_EQ(First->Parent, B);
  EXPECT_EQ(First->NextSibling, Second);
  Strings Original = DescribeTree(A, false);
  EXPECT_EQ(DescribeTree(First, false), Original);
  EXPECT_EQ(DescribeTree(Second, false), Original);
  // Levels are recomputed for the pasted copy. B is at 1, First at 2, a1 at 3, a11 at 4.
  EXPECT_EQ(First->FirstChild->FirstChild->Level, 4u);
  // The lock file beside the clipboard file is gone once copy and paste return.
  EXPECT_FALSE(std::filesystem::exists(Temp.Path("clipboard.znt.lck")));
}

TEST(TreeClipboard, OnlyAFileOfOurOwnCounts) {
  TTempFolder Temp;
  TTreeClipboard Clipboard;
  TZNTDatabase Db;
  Db.New();
  std::string File = Temp.Path("clipboard.znt");

  // A link planted at the clipboard's name is neither read nor written through.
  WriteBytes(Temp.Path("victim.znt"), "<node>\r\nvictim\r\n0\r\n");
  // The clipboard name is a symlink to another file.
  std::filesystem::create_symlink(Temp.Path("victim.znt"), File);
  EXPECT_FALSE(TTreeClipboard::HasData());
  EXPECT_EQ(Clipboard.PasteSubtree(Db.Tree->Root), nullptr);
  Clipboard.CopySubtree(Db.Tree->Root);
  // The copy replaces the link with a file of its own rather than writing through it, as the
  // unchanged victim shows.
  EXPECT_FALSE(std::filesystem::is_symlink(File));
  EXPECT_EQ(ReadBytes(Temp.Path("victim.znt")), "<node>\r\nvictim\r\n0\r\n");
  EXPECT_TRUE(TTreeClipboard::HasData());

  // A file that belongs to another user counts as absent.
  ASSERT_EQ(chown(File.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(TTreeClipboard::HasData());
  EXPECT_EQ(Clipboard.PasteSubtree(Db.Tree->Root), nullptr);

  std::filesystem::remove(File);
  // A folder at the name is not taken for clipboard data.
  std::filesystem::create_directory(File);
  EXPECT_FALSE(TTreeClipboard::HasData());

  // A pipe is neither waited on nor read.
  std::filesystem::remove(File);
  ASSERT_EQ(mkfifo(File.c_str(), 0600), 0);
  // This only returns because the pipe is never opened for reading. An open would wait for a
  // writer that never comes.
  EXPECT_EQ(Clipboard.PasteSubtree(Db.Tree->Root), nullptr);
}

TEST(TreeClipboard, TheCopyIsReadableByItsOwnerAlone) {
  TTempFolder Temp;
  TTreeClipboard Clipboard;
  TZNTDatabase Db;
  Db.New();
  const std::string File = Temp.Path("clipboard.znt");
  // With umask 022 a plain create would give 0644, so 0600 shows the mode is set explicitly.
  umask(022);
  Clipboard.CopySubtree(Db.Tree->Root);
  struct stat Info;
  ASSERT_EQ(stat(File.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0600u);
  // A clipboard file left readable by an earlier copy becomes private again.
  chmod(File.c_str(), 0644);
  Clipboard.CopySubtree(Db.Tree->Root);
  ASSERT_EQ(stat(File.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0600u);
}

TEST(TreeClipboard, PasteReadsTheFileItChecked) {
  TTempFolder Temp;
  TTreeClipboard Clipboard;
  TZNTDatabase Db;
  Db.New();
  const std::string File = Temp.Path("clipboard.znt");
  const std::string Secret = CRLFLines({"<node>", "secret", "0"});
  struct Row {
    const char* What;
    std::function<void(const std::string& Planted)> Plant;
  };
  // Each row plants foreign content at a path beside the clipboard, ready to be renamed over it.
  const Row Rows[] = {
      {"a link to another user's file",
       [&](const std::string& Planted) {
         WriteBytes(Temp.Path("secret.znt"), Secret);
         (void)!chown(Temp.Path("secret.znt").c_str(), 65534, 65534);
         std::filesystem::create_symlink(Temp.Path("secret.znt"), Planted);
       }},
      {"another user's file",
       [&](const std::string& Planted) {
         WriteBytes(Planted, Secret);
         (void)!chown(Planted.c_str(), 65534, 65534);
       }},
  };
  for (const Row& R : Rows) {
    // Each round copies a fresh node titled "ours", since the previous round removed the file.
    TNode* Source = Db.Tree->Root->AddChildWithArticle("ours", "");
    Clipboard.CopySubtree(Source);
    // The neighbour prepares the swap beside the clipboard, then renames it
    // over the clipboard file the moment the paste takes its lock.
    const std::string Planted = Temp.Path("planted.znt");
    R.Plant(Planted);
    // The interceptor is made after the planting, so only the paste's opens are seen. It lives for
    // one round, and its destructor stops the thread before the next.
    TOpenInterceptor Neighbour(Temp.Folder, "clipboard.znt.lck",
                               [&] { std::filesystem::rename(Planted, File); });
    // Without permission events the swap cannot be timed, so the test is skipped.
    if (!Neighbour.Works()) GTEST_SKIP() << "open events cannot be intercepted here";
    TNode* Pasted = Clipboard.PasteSubtree(Db.Tree->Root);
    // The swap must really have happened during the paste for the title check to mean anything.
    EXPECT_TRUE(Neighbour.Swapped()) << R.What;
    ASSERT_NE(Pasted, nullptr) << R.What;
    // The rename happened while the lock file was being opened. The test still requires the pasted
    // title to be "ours", not the planted "secret".
    EXPECT_EQ(Pasted->Title, "ours") << R.What;
    std::filesystem::remove(File);
  }
}
