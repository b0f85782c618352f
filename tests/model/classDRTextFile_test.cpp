/*
 * Tests TDRTextFile, which loads a whole file or its head, detects a byte order mark into Encoding
 * and BOMLength, and splits its text into lines. Failures are reported through Error and
 * ErrorText. A file in an unsupported encoding still loads but carries an error, so the return
 * value alone does not show it. The last test checks how TLVTextEncodingIDs derives its ID.
 */
#include "model/classDRTextFile.h"

#include <sys/stat.h>

#include "ModelTestSupport.h"
#include "model/classLVTextEncodingIDs.h"

namespace {

using Strings = std::vector<std::string>;

// ToStrings appends to the vector it is given, so the helper starts from an empty one.
Strings LinesOf(const TDRTextFile& File) {
  Strings Lines;
  File.ToStrings(Lines);
  return Lines;
}

} // namespace

TEST(DRTextFile, ByteOrderMarks) {
  TTempFolder Temp;
  struct Row {
    std::string Bytes;
    uint32_t Encoding;
    int64_t BOMLength;
    const char* Error;
  };
  // Each row pairs the leading bytes with the expected encoding, mark length and error text. Only
  // the first row and the rows without a mark carry no error, and "+/v7" is not taken as a mark.
  const Row Rows[] = {
      {"\xEF\xBB\xBFhi\n", TDRTextFile::EncUTF8, 3, ""},
      {std::string("\xFF\xFE\x41\x00", 4), TDRTextFile::EncUTF16LE, 2,
       "Character encoding not supported: UTF-16 LE"},
      {"\xFF\xFE", TDRTextFile::EncUTF32LE, 4, "Character encoding not supported: UTF-32 LE"},
      {std::string("\x00\x00\xFE\xFFx", 5), TDRTextFile::EncUTF32BE, 4,
       "Character encoding not supported: UTF-32 BE"},
      {"+/v8abc", TDRTextFile::EncUTF7, 4, "Character encoding not supported: UTF-7"},
      {"\xF7\x64\x4Cz", TDRTextFile::EncUTF1, 3, "Character encoding not supported: UTF-1"},
      {"\xFE\xFFz", TDRTextFile::EncUTF16BE, 2, "Character encoding not supported: UTF-16 BE"},
      {"plain", TDRTextFile::EncDefault, 0, ""},
      {"+/v7", TDRTextFile::EncDefault, 0, ""},
  };
  for (const Row& R : Rows) {
    WriteBytes(Temp.Path("t.txt"), R.Bytes);
    TDRTextFile File;
    // LoadFromFile returns true even when the encoding is unsupported, so callers must check Error
    // too.
    EXPECT_TRUE(File.LoadFromFile(Temp.Path("t.txt")));
    EXPECT_EQ(File.Encoding, R.Encoding) << R.Bytes;
    EXPECT_EQ(File.BOMLength, R.BOMLength) << R.Bytes;
    EXPECT_EQ(File.ErrorText, R.Error) << R.Bytes;
    EXPECT_EQ(File.Error, *R.Error != 0);
  }
  TDRTextFile File;
  // The file last written holds "+/v7", which has no mark, so the encoding name is "Default".
  File.LoadFromFile(Temp.Path("t.txt"));
  EXPECT_EQ(File.GetEncodingName(), "Default");
  WriteBytes(Temp.Path("t.txt"), "\xFF\xFE");
  File.LoadFromFile(Temp.Path("t.txt"));
  EXPECT_EQ(LinesOf(File), Strings{});
  WriteBytes(Temp.Path("t.txt"), "\xEF\xBB\xBFone\r\ntwo");
  File.LoadFromFile(Temp.Path("t.txt"));
  EXPECT_TRUE(File.IsEncodingSupported());
  // The mark is left out of GetText, and a last line without a break still counts as a line.
  EXPECT_EQ(File.GetText(), "one\r\ntwo");
  EXPECT_EQ(LinesOf(File), (Strings{"one", "two"}));
}

TEST(DRTextFile, LoadFailures) {
  TTempFolder Temp;
  TDRTextFile File;
  EXPECT_FALSE(File.LoadFromFile(Temp.Path("missing.txt")));
  EXPECT_EQ(File.ErrorText, "File does not exist");
  // A folder is reported the same way as a missing file.
  EXPECT_FALSE(File.LoadFromFile(Temp.Folder));
  EXPECT_EQ(File.ErrorText, "File does not exist");

  std::string Big = Temp.Path("big.txt");
  // 4999999 bytes still load; from 5000000 bytes on the load is refused.
  WriteBytes(Big, std::string(4999999, 'x'));
  EXPECT_TRUE(File.LoadFromFile(Big));
  EXPECT_FALSE(File.Error);
  EXPECT_EQ(File.GetText().size(), 4999999u);
  WriteBytes(Big, std::string(5000000, 'x'));
  EXPECT_FALSE(File.LoadFromFile(Big));
  EXPECT_EQ(File.ErrorText, "File too large");

  std::string Secret = Temp.Path("secret.txt");
  WriteBytes(Secret, "x");
  chmod(Secret.c_str(), 0600);
  chmod(Temp.Folder.c_str(), 0755);
  // The read runs in a child that becomes an unprivileged user, and the folder is opened to 0755,
  // so only the file's own 0600 mode stops the read.
  EXPECT_EQ(RunInChild([&] {
              BecomeNobody();
              TDRTextFile Other;
              bool Loaded = Other.LoadFromFile(Secret);
              return std::to_string(Loaded) + " " + Other.ErrorText;
            }),
            "0 Access denied");
}

TEST(DRTextFile, HeadAndEmptyFiles) {
  TTempFolder Temp;
  TDRTextFile File;
  WriteBytes(Temp.Path("five.txt"), "12345");
  EXPECT_TRUE(File.LoadHead(Temp.Path("five.txt")));
  EXPECT_EQ(File.GetText(), "12345");
  WriteBytes(Temp.Path("long.txt"), std::string(100, 'y'));
  File.LoadHead(Temp.Path("long.txt"));
  // LoadHead keeps only the first 16 bytes, while DataSize still gives the whole file size, 100.
  EXPECT_EQ(File.DataSize, 100);
  EXPECT_EQ(File.GetText(), std::string(16, 'y'));

  WriteBytes(Temp.Path("empty.txt"), "");
  EXPECT_TRUE(File.LoadFromFile(Temp.Path("empty.txt")));
  EXPECT_FALSE(File.Error);
  EXPECT_EQ(File.GetText(), "");
  EXPECT_EQ(LinesOf(File), Strings{});
}

TEST(DRTextFile, SplittingAndClipboardText) {
  TDRTextFile File;
  File.SetText("a\r\n\nb");
  EXPECT_EQ(LinesOf(File), (Strings{"a", "", "b"}));
  // SetText does not treat a lone CR as a break and drops it, so "a\rb" gives "ab", unlike
  // TArticleLines.
  File.SetText("a\rb");
  EXPECT_EQ(LinesOf(File), (Strings{"ab"}));
  File.SetText("a\n");
  EXPECT_EQ(LinesOf(File), (Strings{"a"}));
  Strings Kept = {"before"};
  File.ToStrings(Kept);
  EXPECT_EQ(Kept, (Strings{"before", "a"}));

  File.SetText(" \t\n\n  x \ny");
  EXPECT_EQ(File.GetFirstNonBlankLine(0), "  x ");
  EXPECT_EQ(File.GetFirstNonBlankLine(3), "y");
  EXPECT_EQ(File.GetFirstNonBlankLine(4), "");
  // SetText detects a mark too, so the first line is read after the mark.
  File.SetText("\xEF\xBB\xBFtitle\nrest");
  EXPECT_TRUE(File.IsEncodingSupported());
  EXPECT_EQ(File.GetFirstNonBlankLine(0), "title");
  File.SetText("\xFF\xFEti");
  EXPECT_FALSE(File.IsEncodingSupported());
}

TEST(LVTextEncodingIDs, SelectingUTF8) {
  TLVTextEncodingIDs IDs;
  EXPECT_EQ(IDs.GetID(), 0);
  EXPECT_EQ(IDs.SelectUTF8(), 1);
  EXPECT_EQ(IDs.GetID(), 1);
  // With Kind set to 0, GetID returns Code itself.
  IDs.Kind = 0;
  IDs.Code = 1252;
  EXPECT_EQ(IDs.GetID(), 1252);
}
