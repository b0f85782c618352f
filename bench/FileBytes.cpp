/*
 * Wraps the POSIX calls the benchmark uses for its plain file baselines and for writing documents.
 * ReadWholeFile opens, fstats and reads a file into one buffer of its stat size. FileWriter holds
 * an open descriptor from its constructor until Close or its destructor. Every failure throws
 * std::runtime_error naming the step, the file and the errno text.
 */
#include "bench/FileBytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& What, const std::string& FileName) {
  throw std::runtime_error(What + " " + FileName + ": " + std::strerror(errno));
}

} // namespace

// A file that ends before its stat size makes read return 0, and that is thrown as a read failure
// too.
FileBuffer ReadWholeFile(const std::string& FileName) {
  int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) Fail("cannot open", FileName);
  struct stat St {};
  if (::fstat(Fd, &St) != 0) {
    ::close(Fd);
    Fail("cannot stat", FileName);
  }
  FileBuffer Buffer;
  Buffer.Size = static_cast<std::size_t>(St.st_size);
  Buffer.Data.reset(new char[Buffer.Size]);
  std::size_t Done = 0;
  while (Done < Buffer.Size) {
    ssize_t N = ::read(Fd, Buffer.Data.get() + Done, Buffer.Size - Done);
    // A read interrupted by a signal is retried, not reported.
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      ::close(Fd);
      Fail("cannot read", FileName);
    }
    Done += static_cast<std::size_t>(N);
  }
  ::close(Fd);
  return Buffer;
}

FileWriter::FileWriter(const std::string& FileName) : FileName(FileName) {
  Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (Fd < 0) Fail("cannot create", FileName);
}

FileWriter::~FileWriter() {
  if (Fd >= 0) ::close(Fd);
}

void FileWriter::Write(std::string_view Bytes) {
  while (!Bytes.empty()) {
    ssize_t N = ::write(Fd, Bytes.data(), Bytes.size());
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) Fail("cannot write", FileName);
    Bytes.remove_prefix(static_cast<std::size_t>(N));
    Written += static_cast<std::uint64_t>(N);
  }
}

void FileWriter::Sync() {
  if (::fsync(Fd) != 0) Fail("cannot fsync", FileName);
}

std::uint64_t FileWriter::Close() {
  if (::close(Fd) != 0) {
    // Fd is cleared before throwing so that the destructor does not close the descriptor a second
    // time.
    Fd = -1;
    Fail("cannot close", FileName);
  }
  Fd = -1;
  return Written;
}

void WriteAndSync(const std::string& FileName, std::string_view Bytes) {
  FileWriter Writer(FileName);
  Writer.Write(Bytes);
  Writer.Sync();
  // Close is called here, not left to the destructor, so that an error from close is thrown
  // instead of lost.
  Writer.Close();
}

std::uint64_t FileSizeOf(const std::string& FileName) {
  struct stat St {};
  if (::stat(FileName.c_str(), &St) != 0) Fail("cannot stat", FileName);
  return static_cast<std::uint64_t>(St.st_size);
}
