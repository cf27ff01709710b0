#include "level_net_generator.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace vorn::bench {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The true elevation of a junction: a gentle slope with some relief.
double junctionHeight(std::int64_t row, std::int64_t column) {
  return 100.0 + 0.37 * static_cast<double>(row) + 0.21 * static_cast<double>(column) +
         3.0 * std::sin(0.05 * static_cast<double>(row * column));
}

}  // namespace

bool writeLevelNetFile(const std::string& path, const LevelNetShape& shape) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  // Lines of a grid of g x g junctions: 2 g (g - 1).
  const std::int64_t lines = (shape.observations + shape.setupsPerLine - 1) / shape.setupsPerLine;
  std::int64_t grid = 2;
  while (2 * grid * (grid - 1) < lines) ++grid;
  std::mt19937_64 random(1993);
  std::normal_distribution<double> noise(0.0, 0.0015);
  std::fputs(" 0                        .0000      .0010 1\r\n", file.get());

  std::int64_t written = 0;
  std::int64_t turningPoint = 0;
  char from[48], to[48];
  auto line = [&](std::int64_t r0, std::int64_t c0, std::int64_t r1, std::int64_t c1) {
    const double start = junctionHeight(r0, c0);
    const double end = junctionHeight(r1, c1);
    const std::int64_t setups = std::min(shape.setupsPerLine, shape.observations - written);
    std::snprintf(from, sizeof from, "J%lld-%lld", static_cast<long long>(r0), static_cast<long long>(c0));
    double previous = start;
    for (std::int64_t k = 1; k <= setups; ++k) {
      double here;
      if (k == shape.setupsPerLine) {
        std::snprintf(to, sizeof to, "J%lld-%lld", static_cast<long long>(r1), static_cast<long long>(c1));
        here = end;
      } else {
        std::snprintf(to, sizeof to, "T%lld", static_cast<long long>(++turningPoint));
        here = start + (end - start) * static_cast<double>(k) / static_cast<double>(shape.setupsPerLine) +
               0.4 * std::sin(static_cast<double>(turningPoint));
      }
      std::fprintf(file.get(), " %16s  %16s  %13.4f    %13.4f\r\n", from, to, here - previous + noise(random), 0.0015);
      previous = here;
      std::snprintf(from, sizeof from, "%s", to);
    }
    written += setups;
  };
  for (std::int64_t r = 0; r < grid && written < shape.observations; ++r) {
    for (std::int64_t c = 0; c < grid && written < shape.observations; ++c) {
      if (c + 1 < grid) line(r, c, r, c + 1);
      if (r + 1 < grid && written < shape.observations) line(r, c, r + 1, c);
    }
  }
  return std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
}

}  // namespace vorn::bench
