#pragma once
// Plain steady-clock timing: one warm-up run, then the median of the runs.

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <vector>

struct TimingPlan {
  int Runs = 5; // timed runs after the one warm-up run
};

// Runs Prepare, Body, Cleanup once to warm up and then Plan.Runs times; only
// Body is on the clock. Returns the median of the timed runs in seconds.
// Before every run the allocator gives its free memory back to the system, so
// every run and every size starts from fresh memory: otherwise a small document
// reuses pages the previous run left in the allocator and looks faster per node
// than a large one, for reasons that are not its own.
template <class Prepare, class Body, class Cleanup>
double MedianSeconds(const TimingPlan& Plan, Prepare&& Before, Body&& Run, Cleanup&& After) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> Seconds;
  for (int I = 0; I <= Plan.Runs; ++I) {
    Before();
    malloc_trim(0);
    auto Start = Clock::now();
    Run();
    auto Stop = Clock::now();
    After();
    if (I > 0) Seconds.push_back(std::chrono::duration<double>(Stop - Start).count());
  }
  std::sort(Seconds.begin(), Seconds.end());
  std::size_t Mid = Seconds.size() / 2;
  return Seconds.size() % 2 ? Seconds[Mid] : (Seconds[Mid - 1] + Seconds[Mid]) / 2;
}

template <class Body> double MedianSeconds(const TimingPlan& Plan, Body&& Run) {
  return MedianSeconds(
      Plan, [] {}, Run, [] {});
}
