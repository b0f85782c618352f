#pragma once
// Writes deterministic benchmark documents as real .znt files: the same node
// count always gives the same bytes, on any machine.

#include <cstdint>
#include <string>
#include <vector>

// The word planted in about one node in a hundred; the generator's vocabulary
// never produces it otherwise, so every occurrence marks one planted node.
inline constexpr const char* BenchNeedle = "velmquokka";
// A word of the generator's vocabulary with letters outside ASCII, found in
// most nodes; the vocabulary writes it with a capital, the search in lower case.
inline constexpr const char* UnicodeWord = "Überblick";
inline constexpr const char* UnicodeSearchWord = "überblick";

struct GeneratedDocument {
  std::string FileName;
  std::uint64_t FileSize = 0;
  std::uint64_t NodeCount = 0;
  std::uint64_t NeedleNodes = 0;     // nodes holding the needle (once each)
  std::vector<std::uint32_t> Depths; // depth of every node, in file order (pre-order)
  std::vector<std::string> Titles;   // title of every node, in file order
};

// Writes a document of NodeCount nodes with a fan-out of about 8 (4 to 12
// children per node, filled breadth first), titles of 10 to 40 bytes and
// articles of 0 to 40 lines of 0 to 100 bytes, some of them multi-byte UTF-8.
GeneratedDocument GenerateDocument(const std::string& FileName, std::uint64_t NodeCount);
