// The stations of a level run in the order they were met, for a run of any
// length in a bounded amount of memory: the latest block of stations stays
// in memory, the earlier ones go to an unnamed scratch file as the run
// goes, and every station is read back in order when the run is reported.
// The first station and the last two, which the walk of a field book
// needs, are always at hand. When no scratch file can be made or written
// (no room left for it), the stations from there on stay in memory: the
// run still gets to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fieldbook.h"

namespace vorn {

struct StationEntry {
  StationName name;  // stationName's: at most kStationNameLength characters
  double elevation = 0.0;
  std::int32_t setupsBefore = 0;
};

class StationTable {
 public:
  // The stations a table holds in memory by default: some 200 KB.
  static constexpr std::size_t kHeldStations = 4096;

  // A table that holds up to `held` stations (at least 3) in memory.
  explicit StationTable(std::size_t held = kHeldStations);

  // Appends a station. Throws std::length_error for a name longer than a
  // station name.
  void push_back(const StationEntry& station);

  std::size_t size() const { return spilled_ + held_.size(); }
  // The first and the last station, and the one before the last (the
  // table then has two or more); the table is not empty.
  const StationEntry& front() const { return spilled_ == 0 ? held_.front() : first_; }
  const StationEntry& back() const { return held_.back(); }
  const StationEntry& beforeBack() const { return held_[held_.size() - 2]; }

  // Hands every station to `visit`, in order. Throws IoFailure when the
  // scratch file cannot be read back whole.
  void forEach(const std::function<void(const StationEntry&)>& visit) const;
  // Hands every station after the first to `visit` with the one before it.
  void forEachStep(const std::function<void(const StationEntry& from, const StationEntry& to)>& visit) const;

 private:
  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  // Writes all held stations but the last two to the scratch file; false,
  // and nothing spilled, when it cannot be made or written.
  bool spill();

  std::size_t capacity_;
  std::vector<StationEntry> held_;  // the latest stations, after the spilled ones
  std::size_t spilled_ = 0;         // stations in the scratch file
  StationEntry first_;              // a copy of the first station once it is spilled
  std::unique_ptr<std::FILE, CloseFile> scratch_;
  bool spilling_ = true;  // false once the scratch file has failed
};

}  // namespace vorn
