#include "fixed_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace vorn {

std::string fixedText(std::string_view text, std::size_t length) {
  std::string out(text.substr(0, length));
  out.resize(length, ' ');
  return out;
}

void layFixedText(std::string_view text, char* field, std::size_t length) {
  const std::size_t kept = std::min(text.size(), length);
  if (kept > 0) std::memcpy(field, text.data(), kept);
  if (kept < length) std::memset(field + kept, ' ', length - kept);
}

std::string_view trimRight(std::string_view text) {
  // A field's padding is often most of it: passed over eight blanks at a
  // time, then one at a time.
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
  std::size_t end = text.size();
  for (std::uint64_t eight = 0; end >= sizeof eight; end -= sizeof eight) {
    std::memcpy(&eight, text.data() + end - sizeof eight, sizeof eight);
    if (eight != kEightBlanks) break;
  }
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string_view trimBlanks(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return trimRight(text.substr(begin));
}

bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string decimalText(std::int64_t n) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, n);
  return std::string(digits, end.ptr);
}

std::string countText(std::int64_t n, std::size_t widest) {
  char chars[kCountTextRoom];
  return std::string(chars, putCountText(chars, n, widest));
}

std::size_t putCountText(char* into, std::int64_t n, std::size_t widest) {
  if (n < 0) {
    *into = '*';  // width 1, which a sign and a digit overflow
    return 1;
  }
  // At most 19 digits; asterisks only when widest is fewer.
  const std::to_chars_result end = std::to_chars(into, into + kCountTextRoom, n);
  const auto size = static_cast<std::size_t>(end.ptr - into);
  if (size <= widest) return size;
  std::fill_n(into, widest, '*');
  return widest;
}

}  // namespace vorn
