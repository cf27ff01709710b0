#include "levadj/observations.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "common/freeformat.h"
#include "common/records.h"

namespace vorn::levadj {


namespace {

// Columns of a difference record (from 1).
struct Columns {
  std::size_t first;
  std::size_t last;
};
constexpr Columns kFromName{2, 17};
constexpr Columns kToName{20, 35};
constexpr Columns kDifference{38, 50};
constexpr Columns kStandardError{55, 67};

// Columns of the observation file's records.
constexpr Columns kRecordName{6, 13};
constexpr Columns kUpperWire{59, 66};
constexpr Columns kMiddleWire{67, 73};
constexpr Columns kLowerWire{74, 80};
// A stadia distance is this many times the wire interval.
constexpr double kStadiaFactor = 100.0;
constexpr std::string_view kDistanceLabel = "DIST =";

std::string_view field(std::string_view line, Columns c) {
  if (line.size() < c.first) return {};
  return line.substr(c.first - 1, c.last - c.first + 1);
}

// The number a field holds: one value of the free-format read, alone and
// finite; nothing when the field is blank or holds anything else.
std::optional<double> fieldNumber(std::string_view text) {
  text = trimBlanks(text);
  double value = 0.0;
  if (text.empty() || !parseRealToken(text, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

void countLine(std::int32_t& line) {
  if (line < std::numeric_limits<std::int32_t>::max()) ++line;
}

// Adds the observation, or lists it as left out when both ends are the
// same point.
bool addObservation(ObservationSet& set, PointIndex& points, std::string_view from, std::string_view to, double dh,
                    double sigma, std::int32_t line) {
  if (trimRight(from) == trimRight(to)) {
    set.leftOut.push_back({line, "SAME POINT AT BOTH ENDS"});
    return false;
  }
  std::size_t a = points.point(from, set.pointNames);
  std::size_t b = points.point(to, set.pointNames);
  set.network.observations.push_back({a, b, dh, sigma});
  set.network.pointCount = set.pointNames.size();
  return true;
}

// The reason a difference record is left out, or nothing when it is used.
const char* readDifferenceRecord(std::string_view line, std::string_view& from, std::string_view& to, double& dh,
                                 double& sigma) {
  if (isBlank(line)) return "BLANK LINE";
  if (line.size() < kStandardError.first) return "LINE TOO SHORT";
  from = trimBlanks(field(line, kFromName));
  to = trimBlanks(field(line, kToName));
  if (from.empty() || to.empty()) return "NO POINT NAME";
  std::optional<double> difference = fieldNumber(field(line, kDifference));
  if (!difference) return "NO ELEVATION DIFFERENCE";
  std::optional<double> error = fieldNumber(field(line, kStandardError));
  if (!error) return "NO STANDARD ERROR";
  if (!(*error > 0.0)) return "STANDARD ERROR NOT ABOVE 0";
  dh = *difference;
  sigma = *error;
  return nullptr;
}

// One sighted point of a setup while it is read.
struct Sight {
  std::string name;
  double middleSum = 0.0;
  std::int32_t readings = 0;
  bool firstReadingSeen = false;
  double stadiaDistance = -1.0;  // from the first O 09
  double remarkDistance = -1.0;  // from the first O 99 that gives one

  double distance() const { return remarkDistance >= 0.0 ? remarkDistance : stadiaDistance; }
};

struct OpenSetup {
  std::string name;
  std::int32_t line = 0;
  Sight sights[2];
  int sightCount = 0;
  int latest = -1;  // the sight the next O 09 and O 99 belong to; -1 for none
};

void readReading(Sight& sight, std::string_view record) {
  std::optional<double> middle = fieldNumber(field(record, kMiddleWire));
  if (!middle) return;
  sight.middleSum += *middle;
  ++sight.readings;
  if (sight.firstReadingSeen) return;
  sight.firstReadingSeen = true;
  std::optional<double> upper = fieldNumber(field(record, kUpperWire));
  std::optional<double> lower = fieldNumber(field(record, kLowerWire));
  if (upper && lower && *upper >= *lower) sight.stadiaDistance = kStadiaFactor * (*upper - *lower);
}

void readRemark(Sight& sight, std::string_view record) {
  if (sight.remarkDistance >= 0.0) return;
  std::size_t at = record.find(kDistanceLabel);
  if (at == std::string_view::npos) return;
  std::string_view rest = record.substr(at + kDistanceLabel.size());
  std::size_t begin = rest.find_first_not_of(' ');
  if (begin == std::string_view::npos) return;
  rest = rest.substr(begin);
  std::optional<double> distance = fieldNumber(rest.substr(0, rest.find(' ')));
  if (distance && *distance >= 0.0) sight.remarkDistance = *distance;
}

void closeSetup(ObservationSet& set, PointIndex& points, const OpenSetup& setup) {
  if (setup.sightCount < 2) {
    set.leftOut.push_back({setup.line, "SETUP WITHOUT BACKSIGHT AND FORESIGHT"});
    return;
  }
  const Sight& back = setup.sights[0];
  const Sight& fore = setup.sights[1];
  if (back.readings == 0 || fore.readings == 0) {
    set.leftOut.push_back({setup.line, "POINT WITHOUT READINGS"});
    return;
  }
  double dh = back.middleSum / back.readings - fore.middleSum / fore.readings;
  if (addObservation(set, points, back.name, fore.name, dh, 0.0, setup.line))
    set.setups.push_back({setup.name, setup.line, back.distance(), fore.distance()});
}

}  // namespace

namespace {

std::size_t nameHash(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

// The slot holding the name, or the empty slot where it would go.
std::size_t PointIndex::slotOf(std::string_view name, std::size_t hash,
                               const std::vector<std::string>& names) const {
  const std::size_t mask = slots_.size() - 1;
  const auto low = static_cast<std::uint32_t>(hash);
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& s = slots_[slot];
    if (s.entry == 0) return slot;
    if (s.hash == low && names[s.entry - 1] == name) return slot;
  }
}

// Doubles the table (kept at most half full).
void PointIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : 2 * old.size(), Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.entry == 0) continue;
    // The low bits are those of the hash: enough for tables of up to 2^32 slots.
    std::size_t slot = s.hash & mask;
    while (slots_[slot].entry != 0) slot = (slot + 1) & mask;
    slots_[slot] = s;
  }
}

std::size_t PointIndex::point(std::string_view name, std::vector<std::string>& names) {
  if (2 * (names.size() + 1) > slots_.size()) grow();
  name = trimRight(name);
  if (recentPoint_ != SIZE_MAX && name == recentName_) return recentPoint_;
  const std::size_t hash = nameHash(name);
  const std::size_t slot = slotOf(name, hash, names);
  std::size_t p = slots_[slot].entry;
  if (p != 0) {
    --p;
  } else {
    if (names.size() >= UINT32_MAX - 1) throw std::length_error("too many points");
    p = names.size();
    names.emplace_back(name);
    slots_[slot] = Slot{static_cast<std::uint32_t>(p + 1), static_cast<std::uint32_t>(hash)};
  }
  recentName_.assign(name);
  recentPoint_ = p;
  return p;
}

std::int64_t PointIndex::find(std::string_view name, const std::vector<std::string>& names) const {
  if (slots_.empty()) return -1;
  name = trimRight(name);
  const std::uint32_t entry = slots_[slotOf(name, nameHash(name), names)].entry;
  return entry == 0 ? -1 : static_cast<std::int64_t>(entry) - 1;
}

ObservationSet readLeastSquaresFile(InputFile& file, PointIndex& points) {
  ObservationSet set;
  std::int32_t lineNumber = 0;
  std::string_view line;
  if (file.readLine(line)) countLine(lineNumber);  // the opening record
  while (file.readLine(line)) {
    countLine(lineNumber);
    std::string_view from, to;
    double dh = 0.0, sigma = 0.0;
    if (const char* reason = readDifferenceRecord(line, from, to, dh, sigma)) {
      set.leftOut.push_back({lineNumber, reason});
      continue;
    }
    addObservation(set, points, from, to, dh, sigma, lineNumber);
  }
  return set;
}

ObservationSet readObservationFile(InputFile& file, PointIndex& points) {
  ObservationSet set;
  std::optional<OpenSetup> setup;
  std::int32_t lineNumber = 0;
  std::string_view record;
  while (file.readLine(record)) {
    countLine(lineNumber);
    std::string_view kind = record.substr(0, 4);
    if (kind == "S 00") {
      if (setup) closeSetup(set, points, *setup);
      setup.emplace();
      setup->name = fixedText(field(record, kRecordName), kRecordName.last - kRecordName.first + 1);
      setup->line = lineNumber;
    } else if (!setup) {
      continue;
    } else if (kind == "O 00") {
      if (setup->sightCount < 2) {
        setup->latest = setup->sightCount++;
        setup->sights[setup->latest].name = std::string(trimRight(field(record, kRecordName)));
      } else {
        setup->latest = -1;  // a third point of a setup is passed over, with its readings
      }
    } else if (kind == "O 09") {
      if (setup->latest >= 0) readReading(setup->sights[setup->latest], record);
    } else if (kind == "O 99") {
      if (setup->latest >= 0) readRemark(setup->sights[setup->latest], record);
    }
  }
  if (setup) closeSetup(set, points, *setup);
  return set;
}

}  // namespace vorn::levadj
