#pragma once
// The benchmark's tables: one per document size, then the scaling per operation.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct BenchRow {
  std::string Name;
  double Seconds = 0;
  std::string Baseline;     // the row this one is compared with; empty for a baseline
  double TargetRatio = 0;   // largest allowed ratio to the baseline; 0: none
  double ScalingTarget = 0; // largest allowed growth of the time per node; 0: none
};

inline BenchRow BaselineRow(std::string Name, double Seconds) {
  return BenchRow{std::move(Name), Seconds, "", 0, 0};
}

struct MemoryResult {
  std::uint64_t PeakBytes = 0;   // VmHWM of the loading process
  std::uint64_t GrowthBytes = 0; // VmHWM after the load minus VmRSS before it
  double TargetRatio = 3;        // growth at most this times the file size
};

struct SizeResult {
  std::uint64_t Nodes = 0;
  std::uint64_t FileSize = 0;
  std::string FileName;
  std::vector<BenchRow> Rows;
  std::vector<std::string> Notes;
  bool HasMemory = false;
  MemoryResult Memory;
};

void PrintMachine();
void PrintSizeTable(const SizeResult& Result, int Runs);
void PrintScaling(const std::vector<SizeResult>& Results);
