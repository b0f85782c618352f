/*
 * Reads document files line by line and writes them through an atomic replacement. OpenRead
 * requires a regular file and sizes a block buffer to it; ReadLineView, ReadLinesUntil and Eof
 * pull blocks in through Fill and cut lines out of them, carrying a line that crosses blocks in
 * FLongLine and a CR at a block's end in FSkipLF. OpenWrite creates a TAtomicFile; WriteLine
 * collects output in FOut, Put writes it out before it would pass 1 MB, and Close writes the rest
 * and commits. Both opens switch DefaultTextLineBreakStyle to CR LF, and EndOpen puts the saved
 * style back.
 */
#include "model/classLumivexFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Exceptions.h"
#include "model/LineBreak.h"
#include "model/UTF8Case.h"

TTextLineBreakStyle DefaultTextLineBreakStyle = TTextLineBreakStyle::LF;

namespace {

constexpr size_t BufferSize = 1 << 20;
constexpr size_t MinBufferSize = 1 << 16;
constexpr std::string_view LineEnd = "\r\n";

constexpr std::string_view NotOpenText = "File not open";

// "File not open", followed by the system's reason when the open that failed
// gave one.
[[noreturn]] void RaiseNotOpen(const std::string& Reason, int ErrorCode) {
  std::string Message(NotOpenText);
  if (!Reason.empty()) Message.append(": ").append(Reason);
  throw EInOutError(Message, ErrorCode);
}

} // namespace

TLumivexFile::TLumivexFile() : SavedLineBreakStyle(DefaultTextLineBreakStyle) {}

TLumivexFile::~TLumivexFile() {
  // A file still open for writing is dropped first, so destruction never replaces the target;
  // Close then finds nothing open.
  if (Writing) Discard();
  try {
    Close();
  } catch (...) { // closing a file opened for reading reports nothing worth a crash
  }
}

void TLumivexFile::EndOpen() {
  DefaultTextLineBreakStyle = SavedLineBreakStyle;
  Reading = Writing = false;
  FileSize = 0;
  if (FHandle >= 0) close(FHandle);
  FHandle = -1;
  FBuffer.reset();
  FLongLine = std::string();
  FOut = std::string();
  FTarget.reset();
}

void TLumivexFile::OpenRead(const std::string& AFileName, int Handle) {
  // Closing first puts back the style of a file still open, so the style saved next is the
  // caller's and not CR LF.
  Close();
  FOpenFailure.clear();
  FOpenFailureCode = 0;
  SavedLineBreakStyle = DefaultTextLineBreakStyle;
  DefaultTextLineBreakStyle = TTextLineBreakStyle::CRLF;
  FileName = AFileName;
  FHandle = Handle;
  struct stat Info;
  try {
    if (FHandle < 0) {
      FileSize = GetFileSize();
      ReadOnly = IsReadOnlyFile(AFileName);
      // Only a regular file is read: opening a pipe would wait for a writer, and
      // a device such as /dev/zero never ends.
      FHandle = open(AFileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (FHandle < 0) RaiseInOutError(errno);
    }
    // A handle passed in by the caller is checked the same way; on any failure EndOpen closes the
    // handle, the caller's included, and the file stays closed.
    if (fstat(FHandle, &Info) != 0 || !S_ISREG(Info.st_mode)) RaiseInOutError(EINVAL);
    if (Handle >= 0) {
      FileSize = static_cast<int64_t>(Info.st_size);
      ReadOnly = (Info.st_mode & S_IWUSR) == 0;
    }
  } catch (const EInOutError&) {
    EndOpen();
    return;
  }
  // A small file gets a small buffer, not the whole megabyte.
  FBufferSize = std::clamp(static_cast<size_t>(Info.st_size) + 1, MinBufferSize, BufferSize);
  FBuffer.reset(new char[FBufferSize]);
  FPos = FEnd = 0;
  FSkipLF = false;
  Reading = true;
  Writing = false;
  LineCount = 0;
}

void TLumivexFile::OpenWrite(const std::string& AFileName, TLinkHandling Links) {
  Close();
  FOpenFailure.clear();
  FOpenFailureCode = 0;
  SavedLineBreakStyle = DefaultTextLineBreakStyle;
  DefaultTextLineBreakStyle = TTextLineBreakStyle::CRLF;
  FileName = AFileName;
  FileSize = 0;
  try {
    FTarget = std::make_unique<TAtomicFile>(AFileName, Links);
  } catch (const EInOutError& E) {
    // Kept for the write that finds the file not open: the user learns why.
    FOpenFailure = E.Message();
    FOpenFailureCode = E.ErrorCode;
    EndOpen();
    return;
  }
  Reading = false;
  Writing = true;
  LineCount = 0;
}

void TLumivexFile::Close() {
  if (!IsOpen()) return;
  if (Reading) return EndOpen();
  // Writing: the style and the flags are reset whatever happens to the output.
  std::unique_ptr<TAtomicFile> Target = std::move(FTarget);
  std::string Pending = std::move(FOut);
  EndOpen();
  Target->Write(Pending);
  Target->Commit();
}

void TLumivexFile::Discard() {
  if (Writing) EndOpen();
}

void TLumivexFile::RequireOpen(bool ForWriting) const {
  // Only a failed open for writing leaves a reason; for reading the message is the bare "File not
  // open".
  if (ForWriting ? !Writing : !Reading)
    RaiseNotOpen(ForWriting ? FOpenFailure : std::string(), ForWriting ? FOpenFailureCode : 0);
}

// Reads the next block; false at the end of the file.
bool TLumivexFile::Fill() {
  while (true) {
    ssize_t Count = read(FHandle, FBuffer.get(), FBufferSize);
    if (Count < 0) {
      if (errno == EINTR) continue;
      RaiseInOutError(errno);
    }
    FPos = 0;
    FEnd = static_cast<size_t>(Count);
    if (FEnd == 0) return false;
    // The previous block ended with CR, so an LF starting this one belongs to that line end and is
    // skipped; a block holding only that LF is followed by another read.
    if (FSkipLF) {
      FSkipLF = false;
      if (FBuffer[0] == '\n') FPos = 1;
    }
    if (FPos < FEnd) return true;
  }
}

bool TLumivexFile::Eof() {
  RequireOpen(false);
  return FPos >= FEnd && !Fill();
}

std::string_view TLumivexFile::ReadLineView() {
  RequireOpen(false);
  bool Long = false;
  while (true) {
    if (FPos >= FEnd && !Fill()) {
      // The last line has no line end; at the end of the file a read gives "".
      ++LineCount;
      return Long ? std::string_view(FLongLine) : std::string_view();
    }
    const char* Buffer = FBuffer.get();
    // Stop is the index of the byte that ends the line, or FEnd when the block holds no line end
    // from FPos on.
    size_t Stop = FindLineBreak(std::string_view(Buffer, FEnd), FPos);
    if (Stop == FEnd) { // the line goes on in the next block
      if (!Long) FLongLine.clear();
      FLongLine.append(Buffer + FPos, FEnd - FPos);
      Long = true;
      FPos = FEnd;
      continue;
    }
    std::string_view Line(Buffer + FPos, Stop - FPos);
    FPos = Stop + 1;
    // A CR followed by LF ends the line with both; when the CR is the block's last byte the LF can
    // only be checked after the next Fill, so FSkipLF is set.
    if (Buffer[Stop] == '\r') {
      if (FPos < FEnd && Buffer[FPos] == '\n')
        ++FPos;
      else if (FPos == FEnd)
        FSkipLF = true;
    }
    ++LineCount;
    // A line found whole in the block is a view into FBuffer; a line built across blocks is
    // returned from FLongLine.
    if (!Long) return Line;
    FLongLine.append(Line);
    return FLongLine;
  }
}

size_t TLumivexFile::ReadLinesUntil(std::string_view EndLine, std::string& Text,
                                    int64_t& Position) {
  RequireOpen(false);
  size_t Count = 0;
  while (FPos < FEnd || Fill()) {
    // Lines ended by CR LF are already in the form Text keeps: a run of them is
    // copied in one piece. Other line ends are rewritten; a line that reaches
    // the end of the block is read the general way.
    const char* Buffer = FBuffer.get();
    size_t RunStart = FPos;
    while (true) {
      size_t Stop = FindLineBreak(std::string_view(Buffer, FEnd), FPos);
      // Stops when the line end is the block's last byte or missing: a CR there might still have
      // its LF in the next block, so such a line goes through ReadLineView.
      if (Stop + 1 >= FEnd) break;
      std::string_view Line(Buffer + FPos, Stop - FPos);
      // Every line counts two bytes for its end, whatever width it really had: "ab" ended by a
      // single LF adds 4.
      Position += static_cast<int64_t>(Line.size()) + 2;
      ++LineCount;
      bool CRLF = Buffer[Stop] == '\r' && Buffer[Stop + 1] == '\n';
      if (Line == EndLine) {
        // The run collected before the end line is copied; the end line itself is consumed but not
        // kept.
        Text.append(Buffer + RunStart, FPos - RunStart);
        FPos = Stop + (CRLF ? 2 : 1);
        return Count;
      }
      ++Count;
      if (CRLF) {
        FPos = Stop + 2;
        continue;
      }
      // A line ended by LF or a lone CR: the run before it is copied, then the line with CR LF,
      // and a new run starts after it.
      Text.append(Buffer + RunStart, FPos - RunStart).append(Line).append(LineEnd);
      FPos = RunStart = Stop + 1;
    }
    Text.append(Buffer + RunStart, FPos - RunStart);
    if (FPos >= FEnd) continue;
    std::string_view Line = ReadLineView();
    Position += static_cast<int64_t>(Line.size()) + 2;
    if (Line == EndLine) return Count;
    Text.append(Line).append(LineEnd);
    ++Count;
  }
  return Count;
}

void TLumivexFile::ReadLine(std::string& Line) {
  Line.assign(ReadLineView());
}

void TLumivexFile::ReadIntegerLine(int32_t& Value) {
  std::string_view Line = TLumivexFileUtils::Trim(ReadLineView());
  if (!TLumivexFileUtils::ParseInt32(Line, Value)) {
    // The rejected line is taken back out of LineCount before the error is raised.
    --LineCount;
    throw EInOutError("Invalid numeric input");
  }
}

void TLumivexFile::Flush() {
  FTarget->Write(FOut);
  FOut.clear();
}

void TLumivexFile::Put(std::string_view Data) {
  // Example: with 1048000 bytes pending, adding 1000 more flushes first; data larger than 1 MB is
  // then written straight through instead of being copied into FOut.
  if (FOut.size() + Data.size() > BufferSize) {
    Flush();
    if (Data.size() >= BufferSize) return FTarget->Write(Data);
  }
  FOut.append(Data);
}

void TLumivexFile::WriteLine(std::string_view Line) {
  RequireOpen(true);
  Put(Line);
  Put(LineEnd);
  ++LineCount;
}

void TLumivexFile::WriteIntegerLine(int32_t Value) {
  char Digits[16];
  auto Result = std::to_chars(Digits, Digits + sizeof Digits, Value);
  WriteLine(std::string_view(Digits, static_cast<size_t>(Result.ptr - Digits)));
}

void TLumivexFile::WriteEmptyLine() {
  WriteLine(std::string_view());
}

int64_t TLumivexFile::GetFileSize() const {
  struct stat Info;
  if (stat(FileName.c_str(), &Info) != 0) RaiseInOutError(errno);
  return static_cast<int64_t>(Info.st_size);
}

std::string TLumivexFile::ExtractFileExt(std::string_view Name) {
  size_t Dot = Name.rfind('.');
  // A "/" after the last dot means the dot belongs to a folder: "a.d/notes" has no extension,
  // while "Notes.ZNT" gives ".znt".
  if (Dot == std::string_view::npos || Name.find('/', Dot) != std::string_view::npos) return "";
  return ASCIILowerCase(Name.substr(Dot));
}

bool TLumivexFile::IsLumivexFileName(std::string_view Name) {
  return ExtractFileExt(Name) == ".znt";
}

bool TLumivexFile::IsReadOnlyFile(const std::string& Name) {
  struct stat Info;
  return lstat(Name.c_str(), &Info) != 0 || (Info.st_mode & S_IWUSR) == 0;
}

// ---------------------------------------------------------------- TLumivexFileUtils

std::string_view TLumivexFileUtils::Trim(std::string_view S) {
  // Every byte of value 32 or less counts as blank, control bytes and space alike; bytes of UTF-8
  // sequences, all above 127, are kept.
  while (!S.empty() && static_cast<unsigned char>(S.front()) <= 32)
    S.remove_prefix(1);
  while (!S.empty() && static_cast<unsigned char>(S.back()) <= 32)
    S.remove_suffix(1);
  return S;
}

bool TLumivexFileUtils::IsKeyValueLine(std::string_view Line) {
  size_t Equals = Line.find('=');
  // Looks at the untrimmed line: " =x" passes here, though SplitKeyValueView, which trims first,
  // returns both parts empty for it.
  return Equals != std::string_view::npos && Equals > 0;
}

void TLumivexFileUtils::SplitKeyValueView(std::string_view Line, std::string_view& Key,
                                          std::string_view& Value) {
  Key = Value = std::string_view();
  std::string_view Trimmed = Trim(Line);
  size_t Equals = Trimmed.find('=');
  if (Equals == std::string_view::npos || Equals == 0) return;
  Key = Trim(Trimmed.substr(0, Equals));
  Value = Trim(Trimmed.substr(Equals + 1));
}

void TLumivexFileUtils::SplitKeyValue(std::string_view Line, std::string& Key, std::string& Value,
                                      bool KeepValueCase) {
  std::string_view KeyView, ValueView;
  SplitKeyValueView(Line, KeyView, ValueView);
  Key = ASCIILowerCase(KeyView);
  Value = KeepValueCase ? std::string(ValueView) : ASCIILowerCase(ValueView);
}

bool TLumivexFileUtils::ParseInt32(std::string_view S, int32_t& Value) {
  std::string_view Digits = S;
  // After at most one sign a digit must follow, which rejects "", "-", "+-5" and " 5".
  if (!Digits.empty() && (Digits.front() == '+' || Digits.front() == '-')) Digits.remove_prefix(1);
  if (Digits.empty() || Digits.front() < '0' || Digits.front() > '9') return false;
  // from_chars accepts a leading "-" but not "+", so only a plus is stripped; "+42" gives 42.
  if (S.front() == '+') S.remove_prefix(1);
  int32_t Parsed = 0;
  auto Result = std::from_chars(S.data(), S.data() + S.size(), Parsed);
  // The whole text must be consumed and the value must fit: "12x" and "2147483648" fail and leave
  // Value unchanged.
  if (Result.ec != std::errc() || Result.ptr != S.data() + S.size()) return false;
  Value = Parsed;
  return true;
}
