#include "leveling/fieldbook_reader.h"

#include <limits>

namespace vorn {

bool FieldBookReader::readOwnLine() {
  std::string_view line;
  if (!book_.readLine(line)) return false;
  text_.assign(line);
  if (lineNumber_ < std::numeric_limits<std::int32_t>::max()) ++lineNumber_;
  return true;
}

bool FieldBookReader::findStart() {
  do {
    if (!readOwnLine()) return false;
    line_ = classifyStartSearchLine(text_);
  } while (line_.kind != FieldLineKind::Start);
  return true;
}

bool FieldBookReader::next() {
  if (!readOwnLine()) return false;
  line_ = classifyRunLine(text_);
  return true;
}

std::string_view FieldBookReader::nextStationName() {
  std::string_view next;
  if (!book_.readLine(next)) return {};
  book_.pushBack();
  return stationLineItem(next);
}

}  // namespace vorn
