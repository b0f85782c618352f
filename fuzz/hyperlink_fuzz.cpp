// The hyperlink scanner around random caret positions, with the delimiter
// pairs the editor uses and arbitrary ones: never crashes, and what it finds
// is a piece of the text between the delimiters, without control characters
// and within the scan limit.
#include "fuzz/FuzzSupport.h"
#include "text/classarticlehyperlinkoperator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider Input(Data, Size);
  static const char Pairs[][2] = {{'[', ']'}, {'"', '"'}, {' ', ' '}};
  char Open, Close;
  uint8_t Choice = Input.ConsumeIntegralInRange<uint8_t>(0, 3);
  if (Choice < 3) {
    Open = Pairs[Choice][0];
    Close = Pairs[Choice][1];
  } else {
    Open = Input.ConsumeIntegral<char>();
    Close = Input.ConsumeIntegral<char>();
  }
  int32_t CursorShift = Input.ConsumeIntegralInRange<int32_t>(-3, 3);
  uint16_t CursorChoice = Input.ConsumeIntegral<uint16_t>();
  std::string Text = Input.ConsumeRemainingBytesAsString();

  TArticleHyperlinkOperator Scanner;
  Scanner.Clear();
  Scanner.SetText(Text);
  fuzz::Check(Scanner.Text == Text, "the scanner keeps the text as it is");
  int32_t Length = Scanner.TextLength();
  Scanner.Cursor = Length > 0 ? CursorChoice % (Length + 1) + 1 + CursorShift : CursorShift;
  bool Result = Scanner.FindEnclosedLink(Open, Close);

  const std::string& Link = Scanner.LinkText;
  fuzz::Check(Result == Scanner.Found, "the result is the found flag");
  fuzz::Check(!(Scanner.Found && Scanner.Partial), "found and partial exclude each other");
  fuzz::Check(Text.find(Link) != std::string::npos, "the link is a piece of the text", Link);
  fuzz::Check(fuzz::CharCount(Link) <= 2 * 127, "the link lies within the scan limit", Link);
  for (char C : Link) {
    auto Byte = static_cast<unsigned char>(C);
    fuzz::Check(Byte > 31, "a link holds no control character", Link);
    if (Open == ' ' && Close == ' ')
      fuzz::Check(Byte != ' ', "a blank-delimited link holds no blank");
  }
  if (Scanner.Found && Open != ' ') {
    std::string Enclosed = std::string(1, Open) + Link + std::string(1, Close);
    fuzz::Check(Text.find(Enclosed) != std::string::npos,
                "a found link stands between its delimiters", Enclosed);
  }
  return 0;
}
