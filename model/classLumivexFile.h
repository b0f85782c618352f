#pragma once
// The line file through which documents are read and written: whole lines in,
// whole lines out, every written line ended by CR LF. Reading accepts LF, CR LF
// and a lone CR. Reads and writes go through large buffers: one system call per
// megabyte, not per line. Writing replaces the file atomically when it is closed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/AtomicFile.h"

// The process-wide default line-break style of text files; the line file switches
// it to CR LF while it is open and puts the former style back when it closes.
enum class TTextLineBreakStyle { LF, CRLF, CR };
extern TTextLineBreakStyle DefaultTextLineBreakStyle;

class TLumivexFile {
public:
  TLumivexFile();
  TLumivexFile(const TLumivexFile&) = delete;
  TLumivexFile& operator=(const TLumivexFile&) = delete;
  // Closes a file open for reading; a file open for writing that was not closed
  // is discarded, so the target keeps its former contents.
  ~TLumivexFile();

  // A failed open is not reported here: the file stays closed and the next read,
  // write or end-of-file test fails with "File not open"; after a failed open
  // for writing, a write says why too ("File not open: Permission denied"). Handle, when given, is
  // the file already opened by the caller, read instead of opening the name; the
  // line file closes it.
  void OpenRead(const std::string& AFileName, int Handle = -1);
  void OpenWrite(const std::string& AFileName, TLinkHandling Links = TLinkHandling::WriteThrough);
  // Writes out pending output and, after writing, puts the new file in place of
  // the target. Nothing when not open.
  void Close();
  // Ends writing without touching the target. Nothing when not open for writing.
  void Discard();

  void ReadLine(std::string& Line);
  // The next line without its line end, valid until the next read.
  std::string_view ReadLineView();
  // Reads lines up to one equal to EndLine (read too) or to the end of the file;
  // appends every other line followed by CR LF to Text and returns how many.
  // Adds each line's length + 2 to Position, EndLine's included.
  size_t ReadLinesUntil(std::string_view EndLine, std::string& Text, int64_t& Position);
  void ReadIntegerLine(int32_t& Value);
  void WriteLine(std::string_view Line);
  void WriteIntegerLine(int32_t Value);
  void WriteEmptyLine();
  bool Eof();
  // Throws what a write would when the file is not open for writing.
  void RequireWriting() const { RequireOpen(true); }
  // While open for writing: the file that Close replaces (links followed).
  const std::string& TargetName() const { return FTarget ? FTarget->TargetName() : FileName; }

  int64_t GetFileSize() const;
  bool GetIsReadOnly() const { return IsReadOnlyFile(FileName); }
  bool IsOpen() const { return Reading || Writing; }

  // True when the lower-cased extension (from the last "." not followed by "/") is ".znt".
  static bool IsLumivexFileName(std::string_view Name);
  // The lower-cased extension of Name as above, "" when there is none.
  static std::string ExtractFileExt(std::string_view Name);
  // True when the owner-write bit of the name itself (links not followed) is
  // clear, or when its attributes cannot be read.
  static bool IsReadOnlyFile(const std::string& Name);

  std::string FileName;
  int64_t LineCount = 0;
  int64_t FileSize = 0;
  bool Writing = false;
  bool Reading = false;
  bool ReadOnly = false;
  TTextLineBreakStyle SavedLineBreakStyle;

private:
  void RequireOpen(bool ForWriting) const;
  bool Fill();
  void Put(std::string_view Data);
  void Flush();
  void EndOpen();

  int FHandle = -1;
  std::unique_ptr<char[]> FBuffer;
  size_t FBufferSize = 0;
  size_t FPos = 0, FEnd = 0;
  bool FSkipLF = false;  // the last line ended with a CR at the buffer's end
  std::string FLongLine; // a line that did not fit in the buffer
  std::string FOut;
  std::unique_ptr<TAtomicFile> FTarget;
  std::string FOpenFailure; // the system's reason of a failed open for writing
  int FOpenFailureCode = 0;
};

// Splitting of the key=value lines of a node header.
class TLumivexFileUtils {
public:
  TLumivexFileUtils() = delete;
  // The line contains "=" and its first "=" is not its first byte.
  static bool IsKeyValueLine(std::string_view Line);
  // Key trimmed and lower-cased (ASCII), value trimmed; the value is lower-cased
  // too unless KeepValueCase. Both empty when the trimmed line starts with "=".
  static void SplitKeyValue(std::string_view Line, std::string& Key, std::string& Value,
                            bool KeepValueCase);
  // The same without copies: views into Line, the key not lower-cased.
  static void SplitKeyValueView(std::string_view Line, std::string_view& Key,
                                std::string_view& Value);
  // Removes leading and trailing bytes of value 32 or less.
  static std::string_view Trim(std::string_view S);
  // A whole decimal 32-bit integer with an optional sign; false for anything else.
  static bool ParseInt32(std::string_view S, int32_t& Value);
};
