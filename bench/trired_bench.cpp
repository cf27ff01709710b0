// The whole reduction of a field book of 1,000,000 setup lines by the
// built trired program (answers piped in, console to /dev/null), side by
// side with awk doing the least equivalent work on the same file: read six
// numbers per setup line and print one formatted row per setup. The peak
// memory and the processor time (user and system) of each child process
// are reported as counters: on a busy machine the processor time compares
// better than the elapsed time. Beside them, the input/output floor: the
// book copied into a results file and the console without any work; and
// the same for a report of the size TRIRED writes. TRIRED also reduces a
// book with a station after every setup, for its peak memory with the
// largest station table. A bare reduction written by hand (the setup rows
// alone, see bare_reduction.cpp) is measured too. Last, TRIRED run by turns
// with awk, with each floor and with the bare reduction, and the bare
// reduction with the floor, for ratios that a slow spell of the shared
// machine does not tilt.
//
// Run: build-bench/bin/trired_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/console.h"
#include "child_benchmark.h"
#include "fieldbook_generator.h"
#include "leveling/fieldbook.h"
#include "leveling/reduction.h"
#include "leveling/report.h"

namespace {

constexpr std::int64_t kSetupLines = 1'000'000;

// A job folder holding TEMP.JOB, a large field book with a station after
// every `setupsPerStation` setups, and the answers.
class BenchFolder {
 public:
  explicit BenchFolder(std::int64_t setupsPerStation) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::ofstream(path_ + "/TEMP.JOB") << "SURVEY\r\n";
    std::ofstream(path_ + "/answers") << "BOOK.TXT\n1\n1\n0.01\n\n\n0.001\n1000\n";
    vorn::bench::FieldBookShape shape;
    shape.setups = kSetupLines;
    shape.setupsPerStation = setupsPerStation;
    if (!vorn::bench::writeFieldBookFile(path_ + "/BOOK.TXT", shape)) throw std::runtime_error("cannot write book");
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

const BenchFolder& folder() {
  static BenchFolder f(10);
  return f;
}

// The same book with a station after every setup: the station table at
// its largest, which memory must not follow.
const BenchFolder& folderWithAStationEverySetup() {
  static BenchFolder f(1);
  return f;
}

// TRIRED's whole run: the answers piped in, each run from an absent
// least-squares data file.
vorn::bench::ChildRun wholeReduction(const BenchFolder& f) {
  return {{std::string(VORN_BIN_DIR) + "/trired"}, f.file("answers"),
          [&f] { std::filesystem::remove(f.file("SURVEY.ZZZ")); }};
}

// awk reading the six numbers of each setup line and printing one row.
vorn::bench::ChildRun awkSixNumbersAndARow(const BenchFolder& f) {
  const std::string script =
      "NF == 6 { printf \"%6d %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f\\n\", ++n, $1, $2, $3, $4, $5, $6 }";
  return {{"/usr/bin/awk", script, f.file("BOOK.TXT")}, "/dev/null"};
}

// The input/output floor of a reduction: the field book merely read and
// written to a results file and the console (cat into tee), nothing
// parsed or rendered. TRIRED's whole run is measured against it.
vorn::bench::ChildRun copyBookToResultsAndConsole() {
  return {{"/bin/sh", "-c", "cat BOOK.TXT | tee FLOOR.3WR"}, "/dev/null"};
}

void BM_TriredWholeReduction(benchmark::State& state) {
  const BenchFolder& f = folder();
  vorn::bench::benchmarkChild(state, wholeReduction(f), f.path());
}
BENCHMARK(BM_TriredWholeReduction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TriredMillionStations(benchmark::State& state) {
  const BenchFolder& f = folderWithAStationEverySetup();
  vorn::bench::benchmarkChild(state, wholeReduction(f), f.path());
}
BENCHMARK(BM_TriredMillionStations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_AwkSixNumbersAndARowPerSetup(benchmark::State& state) {
  const BenchFolder& f = folder();
  vorn::bench::benchmarkChild(state, awkSixNumbersAndARow(f), f.path());
}
BENCHMARK(BM_AwkSixNumbersAndARowPerSetup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CopyBookToResultsAndConsole(benchmark::State& state) {
  const BenchFolder& f = folder();
  vorn::bench::benchmarkChild(state, copyBookToResultsAndConsole(), f.path());
}
BENCHMARK(BM_CopyBookToResultsAndConsole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same floor for what a reduction really reads and writes: the book
// read, and a report of the size TRIRED writes (88 characters a setup
// where the book has 37) written to a results file and the console. The
// copy of the book above is the floor TRIRED is held to; this one shows
// how much of its time the writing of its own outputs takes. The report
// copied is one TRIRED writes, by a run made the first time it is asked.
vorn::bench::ChildRun readBookWriteReportAndConsole(const BenchFolder& f) {
  if (!std::filesystem::exists(f.file("REPORT.3WR"))) {
    std::filesystem::remove(f.file("SURVEY.ZZZ"));
    vorn::bench::runMeasured({std::string(VORN_BIN_DIR) + "/trired"}, f.file("answers"), f.path());
    std::filesystem::copy_file(f.file("SURVEY.3WR"), f.file("REPORT.3WR"));
  }
  return {{"/bin/sh", "-c", "cat BOOK.TXT > /dev/null && cat REPORT.3WR | tee FLOOR.3WR"}, "/dev/null"};
}

void BM_ReadBookWriteReportAndConsole(benchmark::State& state) {
  const BenchFolder& f = folder();
  vorn::bench::benchmarkChild(state, readBookWriteReportAndConsole(f), f.path());
}
BENCHMARK(BM_ReadBookWriteReportAndConsole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The least a reduction can do, by hand (bare_reduction): the setup rows
// alone, parsed and rendered for their one shape, written to a results
// file and the console. It shows how much of the book copy's multiple is
// the reduction's own per-setup work, before anything TRIRED adds to it.
vorn::bench::ChildRun bareReduction() {
  return {{std::string(VORN_BIN_DIR) + "/bare_reduction", "BOOK.TXT", "BARE.3WR"}, "/dev/null"};
}

void BM_BareReduction(benchmark::State& state) {
  const BenchFolder& f = folder();
  vorn::bench::benchmarkChild(state, bareReduction(), f.path());
}
BENCHMARK(BM_BareReduction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// TRIRED by turns with awk, with each floor and with the bare reduction,
// and the bare reduction with the floor: their ratios from pairs of runs
// made under the same load.
void BM_TriredBesideAwk(benchmark::State& state) {
  const BenchFolder& f = folder();
  vorn::bench::benchmarkBeside(state, wholeReduction(f), awkSixNumbersAndARow(f), f.path());
}
BENCHMARK(BM_TriredBesideAwk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TriredBesideTheFloor(benchmark::State& state) {
  const BenchFolder& f = folder();
  vorn::bench::benchmarkBeside(state, wholeReduction(f), copyBookToResultsAndConsole(), f.path());
}
BENCHMARK(BM_TriredBesideTheFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BareReductionBesideTheFloor(benchmark::State& state) {
  const BenchFolder& f = folder();
  vorn::bench::benchmarkBeside(state, bareReduction(), copyBookToResultsAndConsole(), f.path());
}
BENCHMARK(BM_BareReductionBesideTheFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TriredBesideTheBareReduction(benchmark::State& state) {
  const BenchFolder& f = folder();
  vorn::bench::benchmarkBeside(state, wholeReduction(f), bareReduction(), f.path());
}
BENCHMARK(BM_TriredBesideTheBareReduction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TriredBesideTheReportFloor(benchmark::State& state) {
  const BenchFolder& f = folder();
  vorn::bench::benchmarkBeside(state, wholeReduction(f), readBookWriteReportAndConsole(f), f.path());
}
BENCHMARK(BM_TriredBesideTheReportFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A sink that only counts what it is given.
class NullSink : public vorn::RecordSink {
 public:
  std::size_t bytes = 0;

 protected:
  void putRecord(std::string_view record) override { bytes += record.size(); }
};

// The per-line work alone, in memory: classify, check, reduce and render
// the setup row to two destinations.
void BM_SetupLineInMemory(benchmark::State& state) {
  const std::string line = "5.430 4.876 4.320 2.110 1.556 1.000";
  vorn::ReductionSettings settings = vorn::settingsForUnits(vorn::LengthUnit::Feet, vorn::LengthUnit::Feet);
  vorn::LevelRun run = vorn::openRun("A", 0.0);
  vorn::LevelSetup setup;
  NullSink console, results;
  for (auto _ : state) {
    vorn::FieldLine fieldLine = vorn::classifyRunLine(line);
    if (!vorn::setupPassesWireChecks(fieldLine.backsight, fieldLine.foresight)) state.SkipWithError("checks");
    setup.backsight = fieldLine.backsight;
    setup.foresight = fieldLine.foresight;
    vorn::reduceSetup(setup, settings, run);
    vorn::writeSetupRow({&console, &results}, setup);
  }
  benchmark::DoNotOptimize(results.bytes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetupLineInMemory);

}  // namespace

BENCHMARK_MAIN();
