// A benchmark iteration that runs a program as a child process: its wall
// time is the benchmark's time, its peak memory and processor time become
// the counters peak_rss_MiB and child_cpu_s (the mean of the runs). On a
// shared machine other work only ever adds to a run's time: the least of
// the runs, child_cpu_least_s, is the steadier figure to compare.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "child_usage.h"

namespace vorn::bench {

// A child run: the program and its arguments, the file its standard input
// comes from, and what to do before it, outside the timing.
struct ChildRun {
  std::vector<std::string> argv;
  std::string input;
  std::function<void()> prepare = [] {};
};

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

inline void benchmarkChild(benchmark::State& state, const ChildRun& run, const std::string& folder) {
  benchmarkChild(state, run.argv, run.input, folder, run.prepare);
}

// A program beside its reference (awk doing the least equivalent work, or
// the input/output floor), run by turns in one benchmark: the program then
// the reference, and the other way round at the next iteration, so that a
// slow spell of a shared machine falls on both alike. Counters: the mean
// processor time of each (child_cpu_s, reference_cpu_s), and the ratio of
// the program's time to the reference's: the median of the ratios of the
// pairs (cpu_ratio_median) and the ratio of their least times
// (cpu_ratio_of_least).
inline void benchmarkBeside(benchmark::State& state, const ChildRun& child, const ChildRun& reference,
                            const std::string& folder) {
  auto measure = [&state, &folder](const ChildRun& run) {
    state.PauseTiming();
    run.prepare();
    state.ResumeTiming();
    return runMeasured(run.argv, run.input, folder).cpuSeconds;
  };
  std::vector<double> childCpu;
  std::vector<double> referenceCpu;
  std::vector<double> ratios;
  bool childFirst = true;
  for (auto _ : state) {
    double c = 0;
    double r = 0;
    if (childFirst) {
      c = measure(child);
      r = measure(reference);
    } else {
      r = measure(reference);
      c = measure(child);
    }
    childFirst = !childFirst;
    childCpu.push_back(c);
    referenceCpu.push_back(r);
    ratios.push_back(c / r);
  }
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
  };
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  const double median = n == 0 ? 0.0 : n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  state.counters["child_cpu_s"] = mean(childCpu);
  state.counters["reference_cpu_s"] = mean(referenceCpu);
  state.counters["cpu_ratio_median"] = median;
  state.counters["cpu_ratio_of_least"] = n == 0 ? 0.0
                                                : *std::min_element(childCpu.begin(), childCpu.end()) /
                                                      *std::min_element(referenceCpu.begin(), referenceCpu.end());
}

}  // namespace vorn::bench
