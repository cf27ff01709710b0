#include "leveling/fieldbook_reader.h"

#include <limits>

namespace vorn {

bool FieldBookReader::readLine() {
  if (!book_.readLine(text_)) return false;
  isKept_ = false;
  if (lineNumber_ < std::numeric_limits<std::int32_t>::max()) ++lineNumber_;
  return true;
}

void FieldBookReader::keepLine() {
  if (isKept_) return;
  // The line's item lies within its text: it moves with it.
  const std::size_t itemAt = line_.item.empty() ? 0 : static_cast<std::size_t>(line_.item.data() - text_.data());
  kept_.assign(text_);
  text_ = kept_;
  if (!line_.item.empty()) line_.item = text_.substr(itemAt, line_.item.size());
  isKept_ = true;
}

bool FieldBookReader::findStart() {
  do {
    if (!readLine()) return false;
    line_ = classifyStartSearchLine(text_);
  } while (line_.kind != FieldLineKind::Start);
  return true;
}

bool FieldBookReader::next() {
  if (!readLine()) return false;
  line_ = classifyRunLine(text_);
  return true;
}

std::string_view FieldBookReader::nextStationName() {
  keepLine();
  std::string_view next;
  if (!book_.readLine(next)) return {};
  book_.pushBack();
  return stationLineItem(next);
}

}  // namespace vorn
