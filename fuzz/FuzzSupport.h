#pragma once
// Shared pieces of the fuzz targets: a private temporary folder that HOME and
// the temporary-folder variables point at (so no target touches the user's
// files or /tmp/clipboard.znt), writing an input to a file there, and the
// character counting the article operators use.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <fuzzer/FuzzedDataProvider.h>

namespace fuzz {

// Reports a broken property and aborts, so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* What, std::string_view Detail = {}) {
  std::fprintf(stderr, "property failed: %s\n%.*s\n", What, static_cast<int>(Detail.size()),
               Detail.data());
  std::abort();
}

inline void Check(bool Holds, const char* What, std::string_view Detail = {}) {
  if (!Holds) Fail(What, Detail);
}

inline bool InMemory(const std::string& Folder) {
  struct statfs Info;
  return statfs(Folder.c_str(), &Info) == 0 && Info.f_type == TMPFS_MAGIC;
}

// Where the temporary folder goes: a memory file system, so that the saves of
// every input (each synced to disk) cost no disk writes. TMPDIR when it is one,
// else /dev/shm when there is one, else TMPDIR or /tmp.
inline std::string ScratchBase() {
  const char* Given = std::getenv("TMPDIR");
  const std::string Base = Given && *Given ? Given : "/tmp";
  if (InMemory(Base)) return Base;
  if (InMemory("/dev/shm") && access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return Base;
}

// A temporary folder of this process, made on first use and removed at exit.
inline const std::string& Folder() {
  static const std::string Path = [] {
    std::string Template = ScratchBase() + "/lvfuzz-XXXXXX";
    if (!mkdtemp(Template.data())) Fail("mkdtemp", Template);
    for (const char* Name : {"HOME", "TEMP", "TMP", "TMPDIR"})
      setenv(Name, Template.c_str(), 1);
    static std::string Removal = "rm -rf '" + Template + "'";
    std::atexit([] { (void)!std::system(Removal.c_str()); });
    return Template;
  }();
  return Path;
}

inline std::string PathOf(const std::string& Name) {
  return Folder() + "/" + Name;
}

inline void WriteFile(const std::string& Path, std::string_view Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!Out) Fail("write fuzz input", Path);
}

inline std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Length in bytes of the character that starts at S[I], counted the way the
// article operators count: a lead byte with all its continuation bytes is one
// character, every other byte is a character of its own.
inline size_t CharLengthAt(std::string_view S, size_t I) {
  unsigned char B = static_cast<unsigned char>(S[I]);
  size_t Len = B >= 0xF0 && B < 0xF8   ? 4
               : B >= 0xE0 && B < 0xF0 ? 3
               : B >= 0xC0 && B < 0xE0 ? 2
                                       : 1;
  if (I + Len > S.size()) return 1;
  for (size_t K = 1; K < Len; ++K)
    if ((static_cast<unsigned char>(S[I + K]) & 0xC0) != 0x80) return 1;
  return Len;
}

inline int32_t CharCount(std::string_view S) {
  int32_t Count = 0;
  for (size_t I = 0; I < S.size(); I += CharLengthAt(S, I))
    ++Count;
  return Count;
}

} // namespace fuzz
