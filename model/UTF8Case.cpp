/*
 * Maps the case of UTF-8 text one character at a time with GLib. ASCII bytes go through a quick
 * byte loop, and only multibyte sequences are decoded, mapped and encoded again, while bytes that
 * start no valid sequence are copied unchanged. RaiseInOutError turns an errno value into an
 * EInOutError that carries the system's message for it.
 */
#include "model/UTF8Case.h"

#include <cerrno>
#include <cstring>
#include <glib.h>

#include "model/Exceptions.h"

namespace {

// Length of the valid UTF-8 sequence at S[I], or 0 when the bytes there are not one.
size_t ValidSequenceLength(std::string_view S, size_t I) {
  const char* End = nullptr;
  // At most four bytes are checked, which is enough for any sequence, so validation covers only
  // the character at I; callers pass I < S.size(), so the subtraction cannot wrap.
  size_t Max = std::min<size_t>(4, S.size() - I);
  g_utf8_validate(S.data() + I, static_cast<gssize>(Max), &End);
  size_t Valid = static_cast<size_t>(End - (S.data() + I));
  if (Valid > 0) return g_utf8_skip[static_cast<unsigned char>(S[I])];
  return 0;
}

template <typename AsciiMap, typename UnicharMap>
std::string MapCase(std::string_view S, AsciiMap Ascii, UnicharMap Unichar) {
  std::string Result;
  Result.reserve(S.size());
  size_t I = 0;
  while (I < S.size()) {
    // Fast path: a run of ASCII bytes.
    while (I < S.size() && static_cast<unsigned char>(S[I]) < 0x80)
      Result.push_back(Ascii(S[I++]));
    if (I >= S.size()) break;
    size_t Len = ValidSequenceLength(S, I);
    // The bad byte is copied and the scan moves on one byte, so every byte of a broken sequence is
    // kept in order.
    if (Len == 0) {
      Result.push_back(S[I++]);
      continue;
    }
    gunichar C = g_utf8_get_char(S.data() + I);
    gunichar Mapped = Unichar(C);
    char Buffer[6];
    // Six bytes hold any output of g_unichar_to_utf8; the mapped character's byte length may
    // differ from Len, so the result can change size while keeping its character count.
    int Written = g_unichar_to_utf8(Mapped, Buffer);
    Result.append(Buffer, static_cast<size_t>(Written));
    I += Len;
  }
  return Result;
}

char AsciiLower(char C) {
  // ASCII upper and lower letters lie 32 apart: 'A' (65) becomes 'a' (97).
  return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
}
char AsciiUpper(char C) {
  return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C;
}

} // namespace

std::string UTF8LowerCase(std::string_view S) {
  return MapCase(S, AsciiLower, [](gunichar C) { return g_unichar_tolower(C); });
}

std::string UTF8UpperCase(std::string_view S) {
  return MapCase(S, AsciiUpper, [](gunichar C) { return g_unichar_toupper(C); });
}

std::string ASCIILowerCase(std::string_view S) {
  // Bytes of 0x80 and above match neither range, so every non-ASCII byte stays as it is.
  std::string Result(S);
  for (char& C : Result)
    C = AsciiLower(C);
  return Result;
}

void RaiseInOutError(int Err) {
  throw EInOutError(std::strerror(Err), Err);
}
