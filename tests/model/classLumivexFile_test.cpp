/*
 * Tests TLumivexFile, the line reader and writer for document files, together with the parsers in
 * TLumivexFileUtils. A write holds everything until Close, writes CRLF line ends, and
 * DefaultTextLineBreakStyle reads CRLF while it is open and LF after Close. Reading accepts CR, LF
 * or CRLF, also across buffer boundaries. A failed open stays silent until the first read or write
 * throws EInOutError.
 */
#include "model/classLumivexFile.h"

#include <sys/stat.h>

#include "ModelTestSupport.h"
#include "model/Exceptions.h"
#include "model/LineBreak.h"
#include "model/classDRTextFile.h"

namespace {

std::vector<std::string> ReadAllLines(const std::string& Path) {
  TLumivexFile File;
  File.OpenRead(Path);
  std::vector<std::string> Lines;
  // Reads until Eof, so a file that ends with a break yields no extra empty line.
  while (!File.Eof()) {
    std::string Line;
    File.ReadLine(Line);
    Lines.push_back(Line);
  }
  return Lines;
}

using Strings = std::vector<std::string>;

} // namespace

TEST(LumivexFile, DocumentNames) {
  // A name matches when it ends in ".znt" in any letter case, even with nothing before it; a
  // trailing slash or a longer extension fails.
  for (const char* Name : {"a.znt", "A.ZNT", "/d/x.Znt", ".znt"})
    EXPECT_TRUE(TLumivexFile::IsLumivexFileName(Name)) << Name;
  for (const char* Name : {"a.znt.bak", "a.znt/", "/dir.znt/file", "noext", "a.zn", ""})
    EXPECT_FALSE(TLumivexFile::IsLumivexFileName(Name)) << Name;
}

TEST(LumivexFile, ReadOnlyProbe) {
  TTempFolder Temp;
  std::string Path = Temp.Path("f.znt");
  WriteBytes(Path, "x");
  // Only the owner's missing write bit counts, whatever others may do; a missing file also counts
  // as read-only.
  chmod(Path.c_str(), 0466); // others may write, the owner may not
  EXPECT_TRUE(TLumivexFile::IsReadOnlyFile(Path));
  chmod(Path.c_str(), 0644);
  EXPECT_FALSE(TLumivexFile::IsReadOnlyFile(Path));
  EXPECT_TRUE(TLumivexFile::IsReadOnlyFile(Temp.Path("missing.znt")));
}

TEST(LumivexFile, KeyValueLines) {
  using U = TLumivexFileUtils;
  EXPECT_TRUE(U::IsKeyValueLine("ec1=1"));
  EXPECT_FALSE(U::IsKeyValueLine("=5"));
  // A key needs at least one character before '=', and a blank one is enough.
  EXPECT_TRUE(U::IsKeyValueLine(" =5"));
  EXPECT_TRUE(U::IsKeyValueLine("a="));
  EXPECT_FALSE(U::IsKeyValueLine("abc"));

  std::string Key, Value;
  // The key is always trimmed and lowercased. With the last argument true the value keeps its
  // case, and with false it is lowercased too.
  U::SplitKeyValue("  EC1 = 5 ", Key, Value, true);
  EXPECT_EQ(Key, "ec1");
  EXPECT_EQ(Value, "5");
  U::SplitKeyValue("id = AbC", Key, Value, true);
  EXPECT_EQ(Value, "AbC");
  U::SplitKeyValue("id = AbC", Key, Value, false);
  EXPECT_EQ(Key, "id");
  EXPECT_EQ(Value, "abc");
  U::SplitKeyValue(" =5", Key, Value, true);
  EXPECT_EQ(Key, "");
  EXPECT_EQ(Value, "");
}

TEST(LumivexFile, ParsesWholeDecimalIntegersOnly) {
  struct Row {
    const char* Text;
    bool Ok;
    int32_t Value;
  };
  // An optional single sign and decimal digits only, across the full int32 range; 2147483648
  // overflows and fails, as do spaces, "$" and a lone sign.
  const Row Rows[] = {{"0", true, 0},
                      {"-7", true, -7},
                      {"+12", true, 12},
                      {"2147483647", true, INT32_MAX},
                      {"-2147483648", true, INT32_MIN},
                      {"2147483648", false, 0},
                      {"", false, 0},
                      {"1x", false, 0},
                      {" 1", false, 0},
                      {"+-1", false, 0},
                      {"-", false, 0},
                      {"$10", false, 0}};
  for (const Row& R : Rows) {
    // 99 is set first, and the value is compared only on success.
    int32_t Value = 99;
    EXPECT_EQ(TLumivexFileUtils::ParseInt32(R.Text, Value), R.Ok) << R.Text;
    if (R.Ok) {
      EXPECT_EQ(Value, R.Value) << R.Text;
    }
  }
}

TEST(LumivexFile, WritesLinesWithCRLF) {
  TTempFolder Temp;
  std::string Path = Temp.Path("w.znt");
  TLumivexFile File;
  File.OpenWrite(Path);
  EXPECT_EQ(DefaultTextLineBreakStyle, TTextLineBreakStyle::CRLF);
  File.WriteLine("x");
  File.WriteIntegerLine(-7);
  // A line that holds CRLF is written as two lines but counts once: four calls give LineCount 4
  // and five CRLFs in the file.
  File.WriteLine("a\r\nb");
  File.WriteEmptyLine();
  EXPECT_EQ(File.LineCount, 4);
  EXPECT_EQ(ReadBytes(Path), ""); // nothing reaches the target before the close
  File.Close();
  EXPECT_EQ(DefaultTextLineBreakStyle, TTextLineBreakStyle::LF);
  EXPECT_EQ(ReadBytes(Path), "x\r\n-7\r\na\r\nb\r\n\r\n");
  EXPECT_FALSE(File.IsOpen());
  // FileSize reads 0 after Close.
  EXPECT_EQ(File.FileSize, 0);
  File.Close(); // closing a closed file does nothing
}

TEST(LumivexFile, ReadsEveryKindOfLineEnd) {
  TTempFolder Temp;
  std::string Path = Temp.Path("r.znt");
  WriteBytes(Path, "a\rb\nc");
  EXPECT_EQ(ReadAllLines(Path), (Strings{"a", "b", "c"}));
  WriteBytes(Path, std::string("x\r\n\r\n\n\r\ry\0z\r\n", 13));
  EXPECT_EQ(ReadAllLines(Path), (Strings{"x", "", "", "", "", std::string("y\0z", 3)}));
  WriteBytes(Path, "");
  EXPECT_EQ(ReadAllLines(Path), Strings{});

  TLumivexFile File;
  File.OpenRead(Path);
  EXPECT_EQ(File.FileSize, 0);
  EXPECT_TRUE(File.Eof());
  // At the end ReadLineView gives an empty line and does not throw.
  EXPECT_EQ(File.ReadLineView(), ""); // a read at the end gives an empty line
}

TEST(LumivexFile, LinesAcrossBufferBoundaries) {
  TTempFolder Temp;
  std::string Path = Temp.Path("big.znt");
  const size_t Block = 1 << 20;
  // A CR as the last byte of the first block, its LF the first of the next; a
  // line longer than three blocks; a lone CR at a block's end.
  std::string Bytes(Block - 1, 'a');
  Bytes += "\r\n";
  std::string Long(3 * Block + 17, 'l');
  Bytes += Long + "\n";
  // Pads so the CR is the last byte of a block. The size so far is 4*Block+19, so the padding is
  // Block-20 bytes, the size becomes 5*Block-1, and the CR lands at index 5*Block-1.
  Bytes += std::string(Block - (Bytes.size() % Block) - 1, 'b') + "\r";
  Bytes += "c\r\n";
  WriteBytes(Path, Bytes);
  Strings Lines = ReadAllLines(Path);
  // Four lines: the a's, the long line, the b's ended by the lone CR, and "c".
  ASSERT_EQ(Lines.size(), 4u);
  EXPECT_EQ(Lines[0], std::string(Block - 1, 'a'));
  EXPECT_EQ(Lines[1], Long);
  EXPECT_EQ(Lines[3], "c");
}

TEST(LumivexFile, AFailedOpenShowsAtTheFirstRead) {
  TTempFolder Temp;
  // CR is set first to show that a failed OpenRead leaves the style untouched.
  DefaultTextLineBreakStyle = TTextLineBreakStyle::CR;
  TLumivexFile File;
  File.OpenRead(Temp.Path("missing.znt"));
  EXPECT_FALSE(File.IsOpen());
  EXPECT_EQ(DefaultTextLineBreakStyle, TTextLineBreakStyle::CR);
  try {
    // On a file that failed to open, Eof throws "File not open" and does not report an end.
    File.Eof();
    FAIL();
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.Message(), "File not open");
  }
  File.OpenWrite(Temp.Path("no/folder.znt"));
  EXPECT_FALSE(File.IsOpen());
  EXPECT_THROW(File.WriteLine("x"), EInOutError);
  // Sets the style back to LF for later tests.
  DefaultTextLineBreakStyle = TTextLineBreakStyle::LF;
}

TEST(LumivexFile, IntegerLinesAndDiscardedWrites) {
  TTempFolder Temp;
  std::string Path = Temp.Path("n.znt");
  WriteBytes(Path, "42\r\nabc\r\n");
  TLumivexFile File;
  File.OpenRead(Path);
  int32_t Value = 0;
  File.ReadIntegerLine(Value);
  EXPECT_EQ(Value, 42);
  // "abc" is no integer, so ReadIntegerLine throws.
  EXPECT_THROW(File.ReadIntegerLine(Value), EInOutError);
  File.Close();

  {
    // A writer freed without Close discards its lines and leaves the target as it was.
    TLumivexFile Writer;
    Writer.OpenWrite(Path);
    Writer.WriteLine("never");
  } // freed without a close: the target keeps its contents
  EXPECT_EQ(ReadBytes(Path), "42\r\nabc\r\n");
}

TEST(LumivexFile, FindsLineBreaksAtAnyPosition) {
  for (size_t Length : {0u, 1u, 15u, 16u, 17u, 40u})
    for (size_t At = 0; At <= Length; ++At)
      for (char Break : {'\r', '\n'}) {
        std::string Text(Length, 'x');
        if (At < Length) Text[At] = Break;
        // FindLineBreak gives the index of the first CR or LF at or after the start, or the length
        // when there is none, for every position in short and longer strings.
        EXPECT_EQ(FindLineBreak(Text, 0), At) << Length << " " << At;
        EXPECT_EQ(FindLineBreak(Text, At), At);
      }
}

TEST(LumivexFile, SizesBeyondTwoGibibytesStayPositive) {
  TTempFolder Temp;
  std::string Path = Temp.Path("sparse.znt");
  // 3 GiB plus 5 is beyond the int32 range, so a 32-bit size would come out negative; truncate
  // makes the file sparse without writing its bytes.
  const int64_t Size = (3ll << 30) + 5;
  WriteBytes(Path, "");
  ASSERT_EQ(truncate(Path.c_str(), Size), 0);
  TLumivexFile File;
  File.OpenRead(Path);
  EXPECT_EQ(File.FileSize, Size);
  File.Close();

  TDRTextFile Text;
  // The load is refused as too large, yet DataSize still holds the full size.
  EXPECT_FALSE(Text.LoadFromFile(Path));
  EXPECT_EQ(Text.DataSize, Size);
  EXPECT_EQ(Text.ErrorText, "File too large");
}
