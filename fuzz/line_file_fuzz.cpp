// The line file on arbitrary bytes and the key=value splitter on every line it
// reads: lines end at LF, CR LF or a lone CR; the splitter follows its rules
// (trim, first "=", lower-cased key, value case kept on request).
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/classLumivexFile.h"

namespace {

// Strips every byte at or below 32 from both ends, so control characters count as blanks as well
// as spaces; "\t a=b \r" becomes "a=b".
std::string_view Trim(std::string_view S) {
  while (!S.empty() && static_cast<unsigned char>(S.front()) <= 32)
    S.remove_prefix(1);
  while (!S.empty() && static_cast<unsigned char>(S.back()) <= 32)
    S.remove_suffix(1);
  return S;
}

std::string AsciiLower(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  return R;
}

// Builds the reference lines the reader must return. A CR directly followed by LF ends one line;
// any other CR or LF ends a line by itself. A final ending adds no empty line, so "a\r\n" gives
// {"a"} and "a\n\n" gives {"a", ""}. Empty data gives no lines at all.
std::vector<std::string> ExpectedLines(std::string_view Data) {
  std::vector<std::string> Lines;
  size_t I = 0;
  while (I < Data.size()) {
    size_t End = Data.find_first_of("\r\n", I);
    if (End == std::string_view::npos) {
      Lines.emplace_back(Data.substr(I));
      break;
    }
    Lines.emplace_back(Data.substr(I, End - I));
    // The End + 1 bound makes a CR at the very end a lone CR and keeps the index in range.
    I = End + (Data[End] == '\r' && End + 1 < Data.size() && Data[End + 1] == '\n' ? 2 : 1);
  }
  return Lines;
}

void CheckSplit(const std::string& Line) {
  size_t Equals = Line.find('=');
  // The test looks at the untrimmed line. " =x" counts as a key=value line because its "=" is at
  // index 1, although its trimmed key is empty.
  fuzz::Check(TLumivexFileUtils::IsKeyValueLine(Line) ==
                  (Equals != std::string::npos && Equals > 0),
              "key=value test", Line);
  std::string_view Trimmed = Trim(Line);
  size_t P = Trimmed.find('=');
  std::string Key, Value;
  // When there is no "=", or the trimmed line starts with one, key and value stay empty.
  if (P != std::string_view::npos && P > 0) {
    Key = AsciiLower(Trim(Trimmed.substr(0, P)));
    Value = std::string(Trim(Trimmed.substr(P + 1)));
  }
  for (bool KeepCase : {true, false}) {
    // The "?" presets make the check fail if the splitter leaves its outputs untouched on a line
    // without a key.
    std::string GotKey = "?", GotValue = "?";
    TLumivexFileUtils::SplitKeyValue(Line, GotKey, GotValue, KeepCase);
    fuzz::Check(GotKey == Key, "the key", Line);
    fuzz::Check(GotValue == (KeepCase ? Value : AsciiLower(Value)), "the value", Line);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  std::string Path = fuzz::PathOf("lines.znt");
  fuzz::WriteFile(Path, Bytes);

  TLumivexFile File;
  File.OpenRead(Path);
  fuzz::Check(File.IsOpen(), "an existing file opens");
  std::vector<std::string> Lines;
  // An empty file must report Eof at once, because the reference expects no lines for it.
  while (!File.Eof()) {
    std::string Line;
    File.ReadLine(Line);
    Lines.push_back(Line);
    CheckSplit(Line);
  }
  File.Close();
  fuzz::Check(Lines == ExpectedLines(Bytes), "the lines end at LF, CR LF or a lone CR");
  return 0;
}
