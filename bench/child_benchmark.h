// A benchmark iteration that runs a program as a child process: its wall
// time is the benchmark's time, its peak memory and processor time become
// the counters peak_rss_MiB and child_cpu_s (the mean of the runs). On a
// shared machine other work only ever adds to a run's time: the least of
// the runs, child_cpu_least_s, is the steadier figure to compare.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "child_usage.h"

namespace vorn::bench {

// `prepare` runs before every run, outside the timing (to restore the
// job folder, for instance).
template <class Prepare>
void benchmarkChild(benchmark::State& state, const std::vector<std::string>& argv, const std::string& input,
                    const std::string& folder, Prepare prepare) {
  ChildUsage used;
  double cpu = 0;
  double leastCpu = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    used = runMeasured(argv, input, folder);
    leastCpu = std::min(leastCpu, used.cpuSeconds);
    cpu += used.cpuSeconds;
  }
  state.counters["peak_rss_MiB"] = used.peakMiB;
  state.counters["child_cpu_s"] = cpu / static_cast<double>(state.iterations());
  state.counters["child_cpu_least_s"] = leastCpu;
}

inline void benchmarkChild(benchmark::State& state, const std::vector<std::string>& argv, const std::string& input,
                           const std::string& folder) {
  benchmarkChild(state, argv, input, folder, [] {});
}

}  // namespace vorn::bench
