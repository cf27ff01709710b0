#include "fieldbook.h"

#include <array>

#include "common/freeformat.h"
#include "common/records.h"

namespace vorn {

namespace {

// The first item of a line's 80 columns and where the rest begins.
struct FirstItem {
  bool found = false;
  std::string_view item;
  std::string_view rest;  // the columns after the item (starting with its blank)
};

// What separates items: the blank, and the tab that a spreadsheet or
// another program puts where a blank would be.
bool isSeparator(char c) { return c == ' ' || c == '\t'; }

// The first position from `from` whose character is (or is not) a
// separator, or npos.
std::size_t findSeparator(std::string_view text, std::size_t from, bool separator) {
  for (std::size_t p = from; p < text.size(); ++p) {
    if (isSeparator(text[p]) == separator) return p;
  }
  return std::string_view::npos;
}

bool onlySeparators(std::string_view text) { return findSeparator(text, 0, false) == std::string_view::npos; }

// The first item; not found when the columns are blank or the item runs
// into column 80.
FirstItem findFirstItem(std::string_view columns) {
  FirstItem first;
  std::size_t begin = findSeparator(columns, 0, false);
  if (begin == std::string_view::npos) return first;
  std::size_t end = findSeparator(columns, begin, true);
  if (end == std::string_view::npos) {
    // A shorter line reads as padded with blanks: its item ends before
    // column 80. A full one has its item reaching column 80.
    if (columns.size() == kFieldLineColumns) return first;
    end = columns.size();
  }
  first.found = true;
  first.item = columns.substr(begin, end - begin);
  first.rest = columns.substr(end);
  return first;
}

}  // namespace

StationName stationName(std::string_view item) { return fixedText(item.substr(0, kStationNameLength), kStationNameLength); }

std::string_view fieldLineColumns(std::string_view line) { return line.substr(0, kFieldLineColumns); }

FieldLine classifyStartSearchLine(std::string_view line) {
  FieldLine result;
  FirstItem first = findFirstItem(fieldLineColumns(line));
  if (!first.found) return result;
  double elevation = 0.0;
  if (freeFormatRead(first.rest, {elevation}) != ReadOutcome::Done) return result;
  result.kind = FieldLineKind::Start;
  result.item = first.item;
  result.elevation = elevation;
  return result;
}

FieldLine classifyRunLine(std::string_view line) {
  FieldLine result;
  std::string_view columns = fieldLineColumns(line);
  WireReadings& bs = result.backsight;
  WireReadings& fs = result.foresight;
  // The usual line: six plain numbers between blanks are six items, so the
  // line is a setup line, read at once, and its first item need not be
  // looked for.
  std::array<double, 6> wires{};
  if (readPlainNumbers(columns, wires)) {
    bs = WireReadings{wires[0], wires[1], wires[2]};
    fs = WireReadings{wires[3], wires[4], wires[5]};
    result.kind = FieldLineKind::Setup;
    return result;
  }
  FirstItem first = findFirstItem(columns);
  if (!first.found) return result;
  if (onlySeparators(first.rest)) {
    result.kind = FieldLineKind::Station;
    result.item = first.item;
    return result;
  }
  ReadOutcome outcome =
      freeFormatRead(columns, {bs.upper, bs.middle, bs.lower, fs.upper, fs.middle, fs.lower});
  result.kind = outcome == ReadOutcome::Done ? FieldLineKind::Setup : FieldLineKind::Malformed;
  return result;
}

bool isStationLine(std::string_view line) { return !stationLineItem(line).empty(); }

std::string_view stationLineItem(std::string_view line) {
  FirstItem first = findFirstItem(fieldLineColumns(line));
  return first.found && onlySeparators(first.rest) ? first.item : std::string_view();
}

bool sightPassesWireChecks(const WireReadings& sight) {
  const double u = sight.upper;
  const double m = sight.middle;
  const double l = sight.lower;
  if (u == 0.0 && l == 0.0) return false;
  if (u != 0.0 && m > u) return false;
  if (u != 0.0 && l > u) return false;
  if (l != 0.0 && l > m) return false;
  return true;
}

bool setupPassesWireChecks(const WireReadings& backsight, const WireReadings& foresight) {
  return sightPassesWireChecks(backsight) && sightPassesWireChecks(foresight);
}

}  // namespace vorn
