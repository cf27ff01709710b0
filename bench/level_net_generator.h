// A large leveling network for the benchmarks: a square grid of junctions
// joined by level lines, each line a run of setups through turning points,
// written as a least-squares data file (.ZZZ).
#pragma once

#include <cstdint>
#include <string>

namespace vorn::bench {

struct LevelNetShape {
  std::int64_t observations = 1'000'000;
  std::int64_t setupsPerLine = 10;  // each line between two junctions
};

// Writes the opening record and one difference record per setup; the
// junction J0-0 is the natural benchmark. Gives false when the file cannot
// be written.
bool writeLevelNetFile(const std::string& path, const LevelNetShape& shape);

}  // namespace vorn::bench
