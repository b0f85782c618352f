// The text file reader on arbitrary bytes, as a file (whole and head loads)
// and as a clipboard text: never crashes; the byte-order mark, the text and
// the lines agree with the reading rules.
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/classDRTextFile.h"

namespace {

struct TMark {
  std::string_view Bytes;
  int Encoding;
  size_t Length;
};

// The encoding and mark length of the byte-order-mark test.
TMark ExpectedMark(std::string_view D) {
  if (D.size() < 2) return {{}, 0, 0};
  auto At = [&](size_t I) { return I < D.size() ? D[I] : '\0'; };
  std::string Head = {At(0), At(1), At(2), At(3)};
  auto Starts = [&](std::string_view P) { return Head.compare(0, P.size(), P) == 0; };
  using namespace std::string_view_literals;
  if (Starts("\x00\x00\xFE\xFF"sv)) return {{}, 4, 4};
  if (Starts("\xFF\xFE\x00\x00"sv)) return {{}, 5, 4};
  if (Starts("\xEF\xBB\xBF"sv)) return {{}, 1, 3};
  if (Starts("\x2B\x2F\x76"sv) &&
      (Head[3] == 0x2B || Head[3] == 0x2F || Head[3] == 0x38 || Head[3] == 0x39))
    return {{}, 6, 4};
  if (Starts("\xF7\x64\x4C"sv)) return {{}, 7, 3};
  if (Starts("\xFE\xFF"sv)) return {{}, 2, 2};
  if (Starts("\xFF\xFE"sv)) return {{}, 3, 2};
  return {{}, 0, 0};
}

// The data after the mark up to the first NUL, split at LF with CR dropped.
std::vector<std::string> ExpectedLines(std::string_view Text) {
  std::vector<std::string> Lines;
  std::string Line;
  for (char C : Text) {
    if (C == '\r') continue;
    if (C == '\n') {
      Lines.push_back(Line);
      Line.clear();
    } else {
      Line += C;
    }
  }
  if (!Line.empty()) Lines.push_back(Line);
  return Lines;
}

std::string_view AfterMark(std::string_view Data, size_t MarkLength) {
  std::string_view Text = Data.substr(std::min(MarkLength, Data.size()));
  return Text.substr(0, Text.find('\0'));
}

void CheckReader(TDRTextFile& Reader, std::string_view Data, const char* How) {
  TMark Mark = ExpectedMark(Data);
  fuzz::Check(static_cast<int>(Reader.Encoding) == Mark.Encoding, How);
  fuzz::Check(static_cast<size_t>(Reader.BOMLength) == Mark.Length, How);
  fuzz::Check(Reader.IsEncodingSupported() == (Mark.Encoding <= 1), How);
  std::string_view Text = AfterMark(Data, Mark.Length);
  fuzz::Check(Reader.GetText() == Text, "the text after the mark up to the first NUL");
  std::vector<std::string> Lines;
  Reader.ToStrings(Lines);
  // Whether a NUL inside the data ends the lines is left open; without one
  // the lines are exactly the split of the text.
  std::string_view AllAfterMark = Data.substr(std::min(Mark.Length, Data.size()));
  if (AllAfterMark.find('\0') == std::string_view::npos)
    fuzz::Check(Lines == ExpectedLines(Text), "the lines split at LF without CR");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider Input(Data, Size);
  size_t StartLine = Input.ConsumeIntegralInRange<size_t>(0, 6);
  std::string Bytes = Input.ConsumeRemainingBytesAsString();

  TDRTextFile Clipboard;
  Clipboard.SetText(Bytes);
  CheckReader(Clipboard, Bytes, "a clipboard text");
  std::string First = Clipboard.GetFirstNonBlankLine(StartLine);
  for (char C : First)
    fuzz::Check(C != '\n' && C != '\r', "the first non-blank line is one line");

  std::string Path = fuzz::PathOf("input.txt");
  fuzz::WriteFile(Path, Bytes);
  TDRTextFile File;
  File.LoadFromFile(Path);
  fuzz::Check(!File.Error || !File.IsEncodingSupported(), "a readable file loads", File.ErrorText);
  fuzz::Check(File.DataSize == static_cast<int64_t>(Bytes.size()),
              "the data size is the file size");
  if (!Bytes.empty()) CheckReader(File, Bytes, "a file");

  TDRTextFile Head;
  Head.LoadHead(Path);
  fuzz::Check(Head.DataSize == static_cast<int64_t>(Bytes.size()),
              "a head load keeps the file size");
  std::string_view HeadBytes = std::string_view(Bytes).substr(0, 16);
  if (!Bytes.empty()) {
    fuzz::Check(static_cast<int>(Head.Encoding) == ExpectedMark(Bytes).Encoding,
                "the head finds the same mark");
    fuzz::Check(Head.GetText() == AfterMark(HeadBytes, ExpectedMark(Bytes).Length),
                "the head holds the first 16 bytes");
  }
  return 0;
}
