#pragma once
// Plain steady-clock timing: one warm-up run, then the median of the runs.

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <vector>

struct TimingPlan {
  int Runs = 5; // timed runs after the one warm-up run
};

using BenchClock = std::chrono::steady_clock;

inline double SecondsSince(BenchClock::time_point Start) {
  return std::chrono::duration<double>(BenchClock::now() - Start).count();
}

// Runs Prepare, Body, Cleanup once to warm up and then Plan.Runs times; Body
// times itself and returns its seconds (for commands whose clock starts inside
// them, after a question was answered). Returns the median of the timed runs.
// Before every run the allocator gives its free memory back to the system, so
// every run and every size starts from fresh memory: otherwise a small document
// reuses pages the previous run left in the allocator and looks faster per node
// than a large one, for reasons that are not its own.
template <class Prepare, class Body, class Cleanup>
double MedianOfTimedRuns(const TimingPlan& Plan, Prepare&& Before, Body&& Run, Cleanup&& After) {
  std::vector<double> Seconds;
  for (int I = 0; I <= Plan.Runs; ++I) {
    Before();
    malloc_trim(0);
    double Taken = Run();
    After();
    if (I > 0) Seconds.push_back(Taken);
  }
  std::sort(Seconds.begin(), Seconds.end());
  std::size_t Mid = Seconds.size() / 2;
  return Seconds.size() % 2 ? Seconds[Mid] : (Seconds[Mid - 1] + Seconds[Mid]) / 2;
}

// As MedianOfTimedRuns, with the whole of Body on the clock.
template <class Prepare, class Body, class Cleanup>
double MedianSeconds(const TimingPlan& Plan, Prepare&& Before, Body&& Run, Cleanup&& After) {
  return MedianOfTimedRuns(
      Plan, Before,
      [&] {
        auto Start = BenchClock::now();
        Run();
        return SecondsSince(Start);
      },
      After);
}

template <class Body> double MedianSeconds(const TimingPlan& Plan, Body&& Run) {
  return MedianSeconds(
      Plan, [] {}, Run, [] {});
}
