/*
 * Prints the benchmark results as text tables on stdout. Each SizeResult gives one table of its
 * document rows (Units 0) and, if it has any, a second table of command rows (Units not 0). A
 * row's ratio is found by looking up its Baseline by name among the rows of the same result.
 * PrintScaling compares the per-unit times of the first and last results, matching rows by name.
 */
#include "bench/Report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

std::string Grouped(std::uint64_t Value) {
  std::string Digits = std::to_string(Value), Out;
  for (std::size_t I = 0; I < Digits.size(); ++I) {
    // A comma goes before each digit that has a multiple of three digits from it to the end:
    // 1234567 gives 1,234,567.
    if (I > 0 && (Digits.size() - I) % 3 == 0) Out += ',';
    Out += Digits[I];
  }
  return Out;
}

// Decimal megabytes, 1e6 bytes each.
double Megabytes(std::uint64_t Bytes) {
  return static_cast<double>(Bytes) / 1e6;
}

const char* Verdict(double Value, double Limit) {
  // A value equal to the limit counts as met.
  return Value <= Limit ? "met" : "MISSED";
}

const BenchRow* FindRow(const SizeResult& Result, const std::string& Name) {
  for (const BenchRow& Row : Result.Rows)
    if (Row.Name == Name) return &Row;
  return nullptr;
}

bool IsCommand(const BenchRow& Row) {
  return Row.Units != 0;
}

// The time per node of a document row, per item of a command row, or the
// whole time of a command of constant work.
double NanosPerUnit(const SizeResult& Result, const BenchRow& Row) {
  // Units 0 divides by the node count; ConstantWork (-1), like any value under 1, is raised to 1,
  // giving the whole time. Example: 0.002 s over 10,000 nodes is 200 ns per node.
  double Units = Row.Units == 0 ? static_cast<double>(Result.Nodes) : std::max(Row.Units, 1.0);
  return Row.Seconds * 1e9 / Units;
}

void PrintRatio(const SizeResult& Result, const BenchRow& Row) {
  // Prints nothing when the row has no baseline or no row of that name exists.
  const BenchRow* Base = Row.Baseline.empty() ? nullptr : FindRow(Result, Row.Baseline);
  if (!Base) return;
  // The row's time over its baseline's: 0.010 s against 0.004 s is 2.50x.
  double Ratio = Row.Seconds / Base->Seconds;
  std::printf("  %-24s %7.2fx", Base->Name.c_str(), Ratio);
  if (Row.TargetRatio > 0)
    std::printf(" %6.1fx %s", Row.TargetRatio, Verdict(Ratio, Row.TargetRatio));
}

void PrintCommandTable(const SizeResult& Result) {
  std::printf("%-40s %10s %9s %11s  %s\n", "command (through the main window)", "time ms", "items",
              "us/item", "target");
  for (const BenchRow& Row : Result.Rows) {
    if (!IsCommand(Row)) continue;
    std::printf("%-40s %10.2f", Row.Name.c_str(), Row.Seconds * 1e3);
    // ConstantWork rows have no item count, so their items and per-item columns print as dashes.
    if (Row.Units > 0)
      std::printf(" %9.0f %11.3f", Row.Units, NanosPerUnit(Result, Row) / 1e3);
    else
      std::printf(" %9s %11s", "-", "-");
    if (Row.LimitSeconds > 0)
      std::printf("  within %.1f ms %s", Row.LimitSeconds * 1e3,
                  Verdict(Row.Seconds, Row.LimitSeconds));
    PrintRatio(Result, Row);
    std::printf("\n");
  }
}

std::string FirstLineWith(const char* FileName, const std::string& Key) {
  std::ifstream In(FileName);
  std::string Line;
  while (std::getline(In, Line))
    if (Line.rfind(Key, 0) == 0) {
      // The text after the first colon with leading blanks dropped; a line with no colon wraps
      // npos + 1 to 0 and yields the whole trimmed line.
      std::size_t Start = Line.find_first_not_of(" \t", Line.find(':') + 1);
      return Start == std::string::npos ? "" : Line.substr(Start);
    }
  // Also returned when the file cannot be opened.
  return "unknown";
}

} // namespace

double SizeResult::Seconds(const std::string& Name) const {
  const BenchRow* Row = FindRow(*this, Name);
  // Rows that are built from earlier ones, such as the start-up baseline, depend on this throw
  // when a row is missing.
  if (!Row) throw std::logic_error("no row " + Name);
  return Row->Seconds;
}

void PrintMachine() {
  std::printf("machine: %u cpus, %s, memory %s\n", std::thread::hardware_concurrency(),
              FirstLineWith("/proc/cpuinfo", "model name").c_str(),
              FirstLineWith("/proc/meminfo", "MemTotal").c_str());
}

void PrintSizeTable(const SizeResult& Result, int Runs) {
  std::printf("\n== %s nodes: %s, %.1f MB; median of %d runs after a warm-up\n",
              Grouped(Result.Nodes).c_str(), Result.FileName.c_str(), Megabytes(Result.FileSize),
              Runs);
  std::printf("%-34s %10s %9s %9s  %-24s %8s %7s %s\n", "operation", "time ms", "MB/s", "ns/node",
              "baseline", "ratio", "target", "");
  for (const BenchRow& Row : Result.Rows) {
    if (IsCommand(Row)) continue;
    std::printf("%-34s %10.2f %9.1f %9.1f", Row.Name.c_str(), Row.Seconds * 1e3,
                Megabytes(Result.FileSize) / Row.Seconds, NanosPerUnit(Result, Row));
    PrintRatio(Result, Row);
    std::printf("\n");
  }
  if (Result.HasMemory) {
    const MemoryResult& M = Result.Memory;
    // Growth against file size: 60 MB of growth for a 20 MB file is 3.00x, which meets the default
    // target of 3.
    double Ratio = static_cast<double>(M.GrowthBytes) / static_cast<double>(Result.FileSize);
    std::printf("peak resident memory of a load: %.1f MB above the process before it "
                "(%.1f MB in all) = %.2fx the file size, target %.1fx %s\n",
                Megabytes(M.GrowthBytes), Megabytes(M.PeakBytes), Ratio, M.TargetRatio,
                Verdict(Ratio, M.TargetRatio));
  }
  for (const std::string& Note : Result.Notes)
    std::printf("note: %s\n", Note.c_str());
  // The command table appears only for results that hold at least one command row.
  if (std::any_of(Result.Rows.begin(), Result.Rows.end(), IsCommand)) PrintCommandTable(Result);
  std::fflush(stdout);
}

void PrintScaling(const std::vector<SizeResult>& Results) {
  // Scaling needs at least two sizes.
  if (Results.size() < 2) return;
  const SizeResult& First = Results.front();
  const SizeResult& Last = Results.back();
  std::printf("\n== scaling: time per node (ns; commands: per item of their work, or the whole "
              "time where the work must not grow) from %s to %s nodes\n",
              Grouped(First.Nodes).c_str(), Grouped(Last.Nodes).c_str());
  std::printf("%-40s", "operation");
  for (const SizeResult& R : Results)
    std::printf(" %12s", Grouped(R.Nodes).c_str());
  std::printf(" %9s %7s\n", "growth", "target");
  // Rows come from the first result; a row absent from the last is skipped, and one absent from a
  // middle size prints a dash.
  for (const BenchRow& Row : First.Rows) {
    const BenchRow* End = FindRow(Last, Row.Name);
    if (!End) continue;
    std::printf("%-40s", Row.Name.c_str());
    for (const SizeResult& R : Results) {
      const BenchRow* Cell = FindRow(R, Row.Name);
      if (Cell)
        std::printf(" %12.1f", NanosPerUnit(R, *Cell));
      else
        std::printf(" %12s", "-");
    }
    // Last per-unit time over first: 200 ns growing to 260 ns gives 1.30x, met against a 1.5x
    // target.
    double Growth = NanosPerUnit(Last, *End) / NanosPerUnit(First, Row);
    std::printf(" %8.2fx", Growth);
    if (Row.ScalingTarget > 0)
      std::printf(" %6.1fx %s", Row.ScalingTarget, Verdict(Growth, Row.ScalingTarget));
    std::printf("\n");
  }
  std::fflush(stdout);
}
