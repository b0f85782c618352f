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
  double ScalingTarget = 0; // largest allowed growth of the time per unit; 0: none
  // What a command row's time is divided by for its scaling: the items its
  // work covers (a subtree, a result list), or ConstantWork for a command
  // whose work must not grow at all. 0: a document row, per node.
  double Units = 0;
  double LimitSeconds = 0; // largest allowed time; 0: none
};

inline constexpr double ConstantWork = -1;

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

  // The time of the row with this name (which must exist).
  double Seconds(const std::string& Name) const;
};

void PrintMachine();
void PrintSizeTable(const SizeResult& Result, int Runs);
void PrintScaling(const std::vector<SizeResult>& Results);
