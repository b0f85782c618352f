/*
 * Loads a file, or takes a text, into one NUL-terminated buffer, detects a byte order mark, and
 * serves the content after the mark as a view, a string or lines. LoadFile first clears the error
 * and encoding, then sets Buffer, BufferSize (bytes held plus the NUL) and BOMLength, which Data,
 * GetText and ToStrings read. Failures set Error and ErrorText. LoadFile returns false only when
 * the file was not opened; a read error or an unsupported encoding still returns true with Error
 * set.
 */
#include "model/classDRTextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads up to Count bytes; the number read, or -1 with errno set.
int64_t ReadFully(int Handle, char* Into, int64_t Count) {
  int64_t Done = 0;
  while (Done < Count) {
    ssize_t Got = read(Handle, Into + Done, static_cast<size_t>(Count - Done));
    // A read interrupted by a signal is retried.
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) return -1;
    if (Got == 0) break;
    Done += Got;
  }
  return Done;
}

} // namespace

void TDRTextFile::SetError(const std::string& Message) {
  Error = true;
  ErrorText = Message;
}

bool TDRTextFile::LoadFile(const std::string& AFileName, int64_t Count) {
  Error = false;
  ErrorText.clear();
  Encoding = EncDefault;
  struct stat Info;
  // A directory is reported as a missing file.
  if (stat(AFileName.c_str(), &Info) != 0 || S_ISDIR(Info.st_mode)) {
    SetError("File does not exist");
    return false;
  }
  DataSize = static_cast<int64_t>(Info.st_size);
  FileName = AFileName;
  // The size is checked before anything is read or allocated.
  if (DataSize >= MaxFileSize) {
    SetError("File too large");
    return false;
  }
  // A pipe has size 0 and is not waited for.
  int Handle = open(AFileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Handle < 0) {
    SetError(errno == EACCES || errno == EPERM ? "Access denied" : std::strerror(errno));
    return false;
  }
  if (DataSize == 0) {
    Buffer.reset();
    BufferSize = 0;
    BOMLength = 0;
  } else {
    // A positive Count below the size limits the read: Count 100 on a 5000-byte file reads 100
    // bytes.
    int64_t N = Count > 0 && Count < DataSize ? Count : DataSize;
    Buffer.reset(new char[static_cast<size_t>(N) + 1]);
    BufferSize = N + 1;
    BOMLength = 0;
    int64_t Got = ReadFully(Handle, Buffer.get(), N);
    if (Got < 0) {
      SetError(std::strerror(errno));
      // After a failed read the buffer holds only the NUL, and encoding detection then finds fewer
      // than two bytes.
      Got = 0;
    }
    Buffer[static_cast<size_t>(Got)] = '\0';
    // BufferSize is corrected to the bytes actually read plus the NUL, which may be fewer than N.
    BufferSize = Got + 1;
    DetectEncoding();
    // Error is set, but the content read stays available and true is returned.
    if (!IsEncodingSupported()) SetError("Character encoding not supported: " + GetEncodingName());
  }
  close(Handle);
  return true;
}

void TDRTextFile::DetectEncoding() {
  Encoding = EncDefault;
  BOMLength = 0;
  int64_t Held = BufferSize - 1; // bytes actually in the buffer
  if (DataSize < 2 || Held < 2) return;
  auto Byte = [&](int64_t I) {
    // Past the bytes held, or past DataSize, Byte reads 0, so the four-byte checks never index
    // beyond the buffer.
    return I < DataSize && I < Held ? static_cast<unsigned char>(Buffer[static_cast<size_t>(I)])
                                    : 0;
  };
  unsigned char B1 = Byte(0), B2 = Byte(1), B3 = Byte(2), B4 = Byte(3);
  auto Set = [&](uint32_t E, int64_t Length) {
    Encoding = E;
    BOMLength = Length;
  };
  // The UTF-32 LE check must come before UTF-16 LE, because FF FE 00 00 also starts with the
  // UTF-16 LE mark.
  if (B1 == 0x00 && B2 == 0x00 && B3 == 0xFE && B4 == 0xFF)
    Set(EncUTF32BE, 4);
  else if (B1 == 0xFF && B2 == 0xFE && B3 == 0x00 && B4 == 0x00)
    Set(EncUTF32LE, 4);
  else if (B1 == 0xEF && B2 == 0xBB && B3 == 0xBF)
    Set(EncUTF8, 3);
  else if (B1 == 0x2B && B2 == 0x2F && B3 == 0x76 &&
           (B4 == 0x2B || B4 == 0x2F || B4 == 0x38 || B4 == 0x39))
    Set(EncUTF7, 4);
  else if (B1 == 0xF7 && B2 == 0x64 && B3 == 0x4C)
    Set(EncUTF1, 3);
  else if (B1 == 0xFE && B2 == 0xFF)
    Set(EncUTF16BE, 2);
  else if (B1 == 0xFF && B2 == 0xFE)
    Set(EncUTF16LE, 2);
}

std::string TDRTextFile::GetEncodingName() const {
  switch (Encoding) {
  case EncUTF8:
    return "UTF-8";
  case EncUTF16BE:
    return "UTF-16 BE";
  case EncUTF16LE:
    return "UTF-16 LE";
  case EncUTF32BE:
    return "UTF-32 BE";
  case EncUTF32LE:
    return "UTF-32 LE";
  case EncUTF7:
    return "UTF-7";
  case EncUTF1:
    return "UTF-1";
  default:
    return "Default";
  }
}

// The bytes held after the mark, up to the terminating NUL.
std::string_view TDRTextFile::Data() const {
  if (!Buffer || BufferSize <= 1) return std::string_view();
  size_t Held = static_cast<size_t>(BufferSize - 1);
  // The min keeps the view inside the buffer when fewer bytes are held than the mark length.
  size_t Start = std::min(static_cast<size_t>(BOMLength), Held);
  return std::string_view(Buffer.get() + Start, Held - Start);
}

std::string TDRTextFile::GetText() const {
  std::string_view D = Data();
  // The text ends at the first NUL byte inside the data.
  return std::string(D.substr(0, D.find('\0')));
}

void TDRTextFile::SetText(std::string_view Text) {
  Buffer.reset(new char[Text.size() + 1]);
  std::memcpy(Buffer.get(), Text.data(), Text.size());
  Buffer[Text.size()] = '\0';
  DataSize = static_cast<int64_t>(Text.size());
  BufferSize = DataSize + 1;
  // The new text is checked for a mark too, so a leading mark in it is skipped by Data.
  DetectEncoding();
}

void TDRTextFile::ToStrings(std::vector<std::string>& Lines) const {
  std::string_view D = Data();
  D = D.substr(0, D.find('\0'));
  std::string Line;
  for (char C : D) {
    // Every CR is dropped and lines split only at LF, so a lone CR joins its neighbours into one
    // line.
    if (C == '\r') continue;
    if (C == '\n') {
      Lines.push_back(std::move(Line));
      Line.clear();
    } else {
      Line.push_back(C);
    }
  }
  // A last line without LF is kept only when non-empty, so a final LF adds no empty line.
  if (!Line.empty()) Lines.push_back(std::move(Line));
}

std::string TDRTextFile::GetFirstNonBlankLine(size_t StartIndex) const {
  std::vector<std::string> Lines;
  ToStrings(Lines);
  // StartIndex is 0-based into the lines ToStrings gives; a line counts when any byte is above 32,
  // and past the end the result is empty.
  for (size_t I = StartIndex; I < Lines.size(); ++I)
    for (char C : Lines[I])
      if (static_cast<unsigned char>(C) > 32) return Lines[I];
  return std::string();
}
