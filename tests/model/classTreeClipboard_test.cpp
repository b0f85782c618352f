#include "model/classTreeClipboard.h"

#include <sys/stat.h>

#include "DocumentTestSupport.h"
#include "ModelTestSupport.h"
#include "model/classZNTDatabase.h"

using Strings = std::vector<std::string>;

TEST(TreeClipboard, FileNameFromTheEnvironment) {
  TTempFolder Temp;
  setenv("TEMP", "/var/t", 1);
  EXPECT_EQ(TTreeClipboard::GetFileName(), "/var/t/clipboard.znt");
  setenv("TEMP", "", 1);
  setenv("TMP", "", 1);
  setenv("TMPDIR", "/x/", 1);
  EXPECT_EQ(TTreeClipboard::GetFileName(), "/x/clipboard.znt");
  unsetenv("TEMP");
  unsetenv("TMP");
  unsetenv("TMPDIR");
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
  EXPECT_EQ(Clipboard.PasteSubtree(Root), nullptr);

  TNode* A = Root->AddChildWithArticle("a", "line 1\n\nline 3");
  A->AddChildWithArticle("a1", "x")->AddChildWithArticle("a11", "y");
  TNode* B = Root->AddChildWithArticle("b", "");
  Clipboard.CopySubtree(A);
  EXPECT_TRUE(TTreeClipboard::HasData());
  EXPECT_TRUE(Db.ReadOnly); // a copy changes nothing of the document

  TNode* First = Clipboard.PasteSubtree(B);
  TNode* Second = Clipboard.PasteSubtree(B);
  EXPECT_EQ(First->Parent, B);
  EXPECT_EQ(First->NextSibling, Second);
  Strings Original = DescribeTree(A, false);
  EXPECT_EQ(DescribeTree(First, false), Original);
  EXPECT_EQ(DescribeTree(Second, false), Original);
  EXPECT_EQ(First->FirstChild->FirstChild->Level, 4u);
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
  std::filesystem::create_symlink(Temp.Path("victim.znt"), File);
  EXPECT_FALSE(TTreeClipboard::HasData());
  EXPECT_EQ(Clipboard.PasteSubtree(Db.Tree->Root), nullptr);
  Clipboard.CopySubtree(Db.Tree->Root);
  EXPECT_FALSE(std::filesystem::is_symlink(File));
  EXPECT_EQ(ReadBytes(Temp.Path("victim.znt")), "<node>\r\nvictim\r\n0\r\n");
  EXPECT_TRUE(TTreeClipboard::HasData());

  // A file that belongs to another user counts as absent.
  ASSERT_EQ(chown(File.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(TTreeClipboard::HasData());
  EXPECT_EQ(Clipboard.PasteSubtree(Db.Tree->Root), nullptr);

  std::filesystem::remove(File);
  std::filesystem::create_directory(File);
  EXPECT_FALSE(TTreeClipboard::HasData());
}
