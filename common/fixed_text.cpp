#include "fixed_text.h"

#include <charconv>

namespace vorn {

std::string fixedText(std::string_view text, std::size_t length) {
  std::string out(text.substr(0, length));
  out.resize(length, ' ');
  return out;
}

std::string_view trimRight(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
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
  if (n < 0) return "*";  // width 1, which a sign and a digit overflow
  std::string text = decimalText(n);
  if (text.size() > widest) text.assign(widest, '*');
  return text;
}

}  // namespace vorn
