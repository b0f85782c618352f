#pragma once
// Holder of one piece of article text with a character cursor: case conversion,
// trimming and joining of lines, and the character measures the search and
// hyperlink operators build on.
//
// Characters are counted from their first byte: a byte below 0xC0 is one
// character; 110xxxxx, 1110xxxx and 11110xxx followed by 1, 2 or 3 continuation
// bytes (10xxxxxx) make one character; every other byte, including a lead byte
// whose continuation bytes are missing, is a character of its own.

#include <cstdint>
#include <string>
#include <string_view>

// Byte length of the character that starts at S[I] (I < S.size()); never runs
// past the end of S.
size_t UTF8CharLength(std::string_view S, size_t I);

// Number of characters in S.
int32_t UTF8CharCount(std::string_view S);

// Bytes taken by the first Count characters of S; -1 when S holds fewer
// characters or Count is negative.
int64_t UTF8CharsToBytes(std::string_view S, int64_t Count);

// S without the bytes of value 32 or less at both ends.
std::string_view TrimControls(std::string_view S);

class TArticleOperator {
public:
  TArticleOperator();
  virtual ~TArticleOperator() = default;

  std::string Text;
  int32_t Cursor = 0;        // 1-based character index where scans start
  bool CaseSensitive = true; // false: texts are stored lower-cased

  virtual void Clear();
  virtual void Reset();
  virtual void TrimLines();
  virtual void JoinLines();

  virtual void SetText(std::string_view NewText);
  void ToLowerCase();
  void ToUpperCase();
  int32_t TextLength() const;
  int32_t ByteLength() const;
  int32_t CursorByteOffset() const;
  static bool IsControlChar(std::string_view S);

protected:
  // The text as it is stored: lower-cased unless CaseSensitive.
  std::string StoredForm(std::string_view S) const;
};
