// The observations LEVADJ adjusts, read from the job's least-squares data
// file (.ZZZ: elevation differences with their standard errors) or from
// its observation file (.OBS: the rod readings of every setup). Lines that
// give no usable observation are left out and listed with their line
// number and the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "adjustment/network.h"
#include "common/files.h"

namespace vorn::levadj {

struct LeftOutLine {
  std::int32_t line = 0;
  std::string reason;
};

// A setup of the observation file: its S 00 name and line, and the sight
// distance to its two points (negative when the sight has none).
struct SetupSights {
  std::string name;  // 8 characters as in the S 00 record
  std::int32_t line = 0;
  double backsightDistance = -1.0;
  double foresightDistance = -1.0;
};

struct ObservationSet {
  std::vector<std::string> pointNames;   // per point, without trailing blanks
  vorn::adjustment::Network network;     // observations in input order; sigma 0 until weighted (.OBS)
  std::vector<SetupSights> setups;       // .OBS: per observation
  std::vector<LeftOutLine> leftOut;      // in line order
};

// Point names compare as the observation and control files compare them:
// equal up to trailing blanks. Points are numbered in order of first
// appearance. An open-addressing table of point numbers over the names
// themselves (the list of names is handed in at every call, always the
// same one): no allocation per point beyond its name.
class PointIndex {
 public:
  // The point of this name, numbered anew (its name appended to `names`)
  // when not known yet.
  std::size_t point(std::string_view name, std::vector<std::string>& names);
  // The point of this name, or -1.
  std::int64_t find(std::string_view name, const std::vector<std::string>& names) const;

 private:
  std::size_t slotOf(std::string_view name, std::size_t hash, const std::vector<std::string>& names) const;
  void grow();

  struct Slot {
    std::uint32_t entry = 0;  // point + 1, or 0 for an empty slot
    std::uint32_t hash = 0;   // the low bits of the name's hash
  };
  std::vector<Slot> slots_;
  // The point asked for last: a level run names each point twice in a row
  // (foresight of one line, backsight of the next).
  std::string recentName_;
  std::size_t recentPoint_ = SIZE_MAX;
};

// The difference records of a least-squares data file, after its opening
// record: from (columns 2-17), to (20-35), elevation difference (38-50),
// standard error (55-67). Names are taken without the blanks around them.
ObservationSet readLeastSquaresFile(vorn::InputFile& file, PointIndex& points);

// The setups of an observation file: S 00 opens a setup, its first O 00
// names the backsight point and its second the foresight point, O 09
// records give the readings of the latest O 00 and O 99 remarks its sight
// distance. Each setup gives the mean backsight middle reading minus the
// mean foresight middle reading.
ObservationSet readObservationFile(vorn::InputFile& file, PointIndex& points);

}  // namespace vorn::levadj
