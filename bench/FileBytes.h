#pragma once
// Plain POSIX file access: the baselines the benchmark compares against, and
// the writer of the generated documents.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The whole file in one buffer (not zero-filled first), with one open, one
// fstat and read() calls.
struct FileBuffer {
  std::unique_ptr<char[]> Data;
  std::size_t Size = 0;
  std::string_view View() const { return {Data.get(), Size}; }
};
FileBuffer ReadWholeFile(const std::string& FileName);

// Writes a new file (created or truncated) with write() calls.
class FileWriter {
public:
  explicit FileWriter(const std::string& FileName);
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void Write(std::string_view Bytes);
  void Sync();
  // Closes the file and returns the number of bytes written.
  std::uint64_t Close();

private:
  std::string FileName;
  int Fd = -1;
  std::uint64_t Written = 0;
};

// The same bytes to a new file, then fsync: the baseline of a save.
void WriteAndSync(const std::string& FileName, std::string_view Bytes);

std::uint64_t FileSizeOf(const std::string& FileName);
