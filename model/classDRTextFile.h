#pragma once
// Reads a whole text file (or its first bytes) into one buffer, recognises a
// byte-order mark and hands the text out as one string or as lines. Only text
// without a mark or with the UTF-8 mark is supported. Failures are reported
// through Error and ErrorText, never raised.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDRTextFile {
public:
  // Byte-order-mark encodings; local to this reader (not the document's ids).
  enum : uint32_t {
    EncDefault = 0,
    EncUTF8,
    EncUTF16BE,
    EncUTF16LE,
    EncUTF32BE,
    EncUTF32LE,
    EncUTF7,
    EncUTF1
  };
  static constexpr int64_t MaxFileSize = 5000000; // this size and more are refused
  static constexpr int64_t HeadSize = 16;

  bool LoadFromFile(const std::string& AFileName) { return LoadFile(AFileName, 0); }
  bool LoadHead(const std::string& AFileName) { return LoadFile(AFileName, HeadSize); }
  // Loads Count bytes (the whole file when Count is 0 or not below its size).
  // True once the file was opened, even when its encoding is not supported.
  bool LoadFile(const std::string& AFileName, int64_t Count);

  bool IsEncodingSupported() const { return Encoding == EncDefault || Encoding == EncUTF8; }
  std::string GetEncodingName() const;
  // The data after the byte-order mark up to the first NUL.
  std::string GetText() const;
  void SetText(std::string_view Text);
  // Appends the data's lines: CR bytes are dropped, LF ends a line, a last line
  // without LF is kept when it is not empty.
  void ToStrings(std::vector<std::string>& Lines) const;
  // The first line at or after StartIndex that is not blank (bytes <= 32 only),
  // untrimmed; empty when there is none.
  std::string GetFirstNonBlankLine(size_t StartIndex) const;

  std::unique_ptr<char[]> Buffer; // the data followed by one NUL
  int64_t DataSize = 0;
  int64_t BufferSize = 0;
  int64_t BOMLength = 0;
  std::string FileName;
  uint32_t Encoding = EncDefault;
  bool Error = false;
  std::string ErrorText;

private:
  void DetectEncoding();
  void SetError(const std::string& Message);
  std::string_view Data() const;
};
