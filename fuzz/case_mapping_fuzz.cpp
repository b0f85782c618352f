// Case mapping of arbitrary bytes: never crashes, keeps the number of
// characters (searches count positions on the lower-cased text and replace on
// the original), and keeps bytes that are not valid UTF-8 in place.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "model/UTF8Case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  std::string Lower = UTF8LowerCase(Input);
  std::string Upper = UTF8UpperCase(Input);
  std::string Ascii = ASCIILowerCase(Input);

  int32_t Chars = fuzz::CharCount(Input);
  fuzz::Check(fuzz::CharCount(Lower) == Chars, "lower-casing keeps the character count", Input);
  fuzz::Check(fuzz::CharCount(Upper) == Chars, "upper-casing keeps the character count", Input);
  fuzz::Check(Ascii.size() == Input.size(), "ASCII lower-casing keeps the length");
  for (size_t I = 0; I < Input.size(); ++I) {
    char C = Input[I];
    char Expected = C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C;
    fuzz::Check(Ascii[I] == Expected, "ASCII lower-casing changes A to Z only");
  }
  // Character by character: each character maps on its own, so the mapped
  // text is the concatenation of the mapped characters.
  std::string Piecewise;
  for (size_t I = 0; I < Input.size();) {
    size_t Len = fuzz::CharLengthAt(Input, I);
    Piecewise += UTF8LowerCase(Input.substr(I, Len));
    I += Len;
  }
  fuzz::Check(Piecewise == Lower, "lower-casing maps character by character", Input);
  return 0;
}
