#include "leveling/station_table.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

// The k-th station of a test run: names of every length up to a station
// name's, elevations with every bit of a double in use.
StationEntry stationNumber(std::size_t k) {
  std::string name = "S" + std::to_string(k);
  name.resize(k % (kStationNameLength + 1), k % 2 == 0 ? ' ' : 'X');
  const double elevation = k % 7 == 3   ? -0.0
                           : k % 7 == 5 ? std::numeric_limits<double>::quiet_NaN()
                                        : (static_cast<double>(k) - 500.0) / 3.0;
  return StationEntry{name, elevation, static_cast<std::int32_t>(k * 1000 - 7)};
}

void expectSameStation(const StationEntry& got, const StationEntry& want, const std::string& where) {
  EXPECT_EQ(got.name, want.name) << where;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got.elevation), std::bit_cast<std::uint64_t>(want.elevation)) << where;
  EXPECT_EQ(got.setupsBefore, want.setupsBefore) << where;
}

// Every station comes back in order, whatever share of them went to the
// scratch file: none, the block boundary itself, several blocks.
TEST(StationTable, GivesBackEveryStationInOrder) {
  struct Case {
    const char* id;
    std::size_t held;
    std::size_t stations;
  } cases[] = {
      {"T01 one station", 4, 1},
      {"T02 all held", 4, 4},
      {"T03 one past the held block", 4, 5},
      {"T04 several blocks", 4, 23},
      {"T05 the least block", 3, 9},
      {"T06 a block of 1 taken as 3", 1, 7},
      {"T07 the default block, spilled twice", StationTable::kHeldStations, 2 * StationTable::kHeldStations + 3},
  };
  for (const Case& c : cases) {
    StationTable table(c.held);
    for (std::size_t k = 0; k < c.stations; ++k) {
      table.push_back(stationNumber(k));
      ASSERT_EQ(table.size(), k + 1) << c.id;
      // What the walk of a field book asks while the run goes on.
      expectSameStation(table.front(), stationNumber(0), std::string(c.id) + " front");
      expectSameStation(table.back(), stationNumber(k), std::string(c.id) + " back");
      if (k > 0) expectSameStation(table.beforeBack(), stationNumber(k - 1), std::string(c.id) + " before back");
    }
    // Read back twice, and once in steps.
    for (int pass = 0; pass < 2; ++pass) {
      std::size_t next = 0;
      table.forEach([&](const StationEntry& station) {
        expectSameStation(station, stationNumber(next), std::string(c.id) + " station " + std::to_string(next));
        ++next;
      });
      EXPECT_EQ(next, c.stations) << c.id;
    }
    std::size_t steps = 0;
    table.forEachStep([&](const StationEntry& from, const StationEntry& to) {
      ++steps;
      expectSameStation(from, stationNumber(steps - 1), std::string(c.id) + " step from");
      expectSameStation(to, stationNumber(steps), std::string(c.id) + " step to");
    });
    EXPECT_EQ(steps, c.stations - 1) << c.id;
  }
}

// Stations added after a reading back go after the others: the scratch
// file is written at its end, wherever the reading left it.
TEST(StationTable, TakesStationsAfterAReadingBack) {
  StationTable table(3);
  std::size_t k = 0;
  for (; k < 8; ++k) table.push_back(stationNumber(k));
  table.forEach([](const StationEntry&) {});
  for (; k < 20; ++k) table.push_back(stationNumber(k));
  std::size_t next = 0;
  table.forEach([&](const StationEntry& station) {
    expectSameStation(station, stationNumber(next), "station " + std::to_string(next));
    ++next;
  });
  EXPECT_EQ(next, 20u);
}

// A moved table keeps its stations, the spilled ones too.
TEST(StationTable, MovesWithItsScratchFile) {
  StationTable table(2);
  for (std::size_t k = 0; k < 6; ++k) table.push_back(stationNumber(k));
  StationTable moved = std::move(table);
  std::size_t next = 0;
  moved.forEach([&](const StationEntry& station) { expectSameStation(station, stationNumber(next++), "moved"); });
  EXPECT_EQ(next, 6u);
}

// Sets a resource limit of this process for the life of the object.
class LimitFor {
 public:
  LimitFor(int resource, rlim_t soft) : resource_(resource) {
    ::getrlimit(resource_, &old_);
    rlimit limit = old_;
    limit.rlim_cur = soft;
    ::setrlimit(resource_, &limit);
  }
  ~LimitFor() { ::setrlimit(resource_, &old_); }

 private:
  int resource_;
  rlimit old_{};
};

// When the scratch file cannot be made, or fills up, the stations from
// there on stay in memory and every one still comes back in order.
TEST(StationTable, KeepsStationsInMemoryWhenTheScratchFileFails) {
  struct Case {
    const char* id;
    int resource;
    rlim_t soft;  // 0: no file descriptor left
  } cases[] = {
      {"F01 no scratch file can be made (no file descriptor left)", RLIMIT_NOFILE, 0},
      {"F02 the scratch file fills up after some blocks (100 bytes)", RLIMIT_FSIZE, 100},
  };
  // A write beyond the file size limit fails instead of raising a signal.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    StationTable table(3);
    {
      rlim_t soft = c.soft;
      if (c.resource == RLIMIT_NOFILE) {
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        soft = static_cast<rlim_t>(lowestFree);
      }
      LimitFor limit(c.resource, soft);
      for (std::size_t k = 0; k < 40; ++k) table.push_back(stationNumber(k));
    }
    std::size_t next = 0;
    table.forEach([&](const StationEntry& station) {
      expectSameStation(station, stationNumber(next), std::string(c.id) + " station " + std::to_string(next));
      ++next;
    });
    EXPECT_EQ(next, 40u) << c.id;
  }
  std::signal(SIGXFSZ, oldHandler);
}

TEST(StationTable, RefusesANameLongerThanAStationName) {
  StationTable table;
  EXPECT_NO_THROW(table.push_back(StationEntry{std::string(kStationNameLength, 'N'), 0.0, 0}));
  EXPECT_THROW(table.push_back(StationEntry{std::string(kStationNameLength + 1, 'N'), 0.0, 0}), std::length_error);
  EXPECT_EQ(table.size(), 1u);
}

}  // namespace
}  // namespace vorn
