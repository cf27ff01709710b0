#include "freeformat.h"

#include <array>
#include <cstdint>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace vorn {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }
bool endsToken(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

}  // namespace

namespace {

// Checks the grammar of a real token and copies it, normalised for
// from_chars (no '+' sign, 'e' for the exponent letter), into `out`.
template <class Out>
bool normaliseReal(std::string_view token, Out& out) {
  std::size_t pos = 0;
  if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) {
    if (token[pos] == '-') out.push_back('-');
    ++pos;
  }
  std::size_t mantissaDigits = 0;
  while (pos < token.size() && isDigit(token[pos])) {
    out.push_back(token[pos++]);
    ++mantissaDigits;
  }
  if (pos < token.size() && token[pos] == '.') {
    out.push_back(token[pos++]);
    while (pos < token.size() && isDigit(token[pos])) {
      out.push_back(token[pos++]);
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return false;
  if (pos == token.size()) return true;
  char c = token[pos];
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++pos;
  } else if (c != '+' && c != '-') {
    return false;
  }
  out.push_back('e');
  if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) out.push_back(token[pos++]);
  std::size_t exponentDigits = 0;
  while (pos < token.size() && isDigit(token[pos])) {
    out.push_back(token[pos++]);
    ++exponentDigits;
  }
  return exponentDigits > 0 && pos == token.size();
}

struct SmallBuffer {
  std::array<char, 64> chars{};
  std::size_t size = 0;
  void push_back(char c) { chars[size++] = c; }
};

template <class Out>
bool convertReal(const Out& text, const char* data, std::size_t size, double& value) {
  (void)text;
  double v = 0;
  auto [end, ec] = std::from_chars(data, data + size, v);
  if (ec == std::errc::result_out_of_range) {
    // Overflow and underflow: strtod gives the infinity or the tiny value.
    std::string copy(data, size);
    v = std::strtod(copy.c_str(), nullptr);
  } else if (ec != std::errc() || end != data + size) {
    return false;
  }
  value = v;
  return true;
}

}  // namespace

namespace {

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Whether q is before the end of the text. A terminated text has a NUL at
// its end: the NUL ends every run of digits or blanks, so its scans need
// not also watch for the end.
template <bool kTerminated>
[[gnu::always_inline]] inline bool inText(const char* q, const char* end) {
  return kTerminated || q != end;
}

// The usual token, an optional sign and at most 15 digits with an optional
// point and no exponent, read where it starts (at) up to the text's end or
// the character that ends a token, and converted without a copy: its
// digits form an integer below 2^53 and the power of ten is exact, so one
// division gives the correctly rounded value. On success `at` is past the
// token; any other token gives false and leaves `at` alone.
template <bool kTerminated>
[[gnu::always_inline]] inline bool readPlainDecimalAt(const char*& at, const char* end, double& value) {
  const char* p = at;
  bool negative = false;
  if (inText<kTerminated>(p, end) && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::uint64_t mantissa = 0;
  // Digits, a point, digits; the token must end there. A mantissa of more
  // than 15 digits may wrap around: such a token is refused below.
  const auto takeDigits = [&] {
    for (; inText<kTerminated>(p, end); ++p) {
      const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};  // above 9 when not a digit
      if (digit > 9) break;
      mantissa = mantissa * 10 + digit;
    }
  };
  const char* const first = p;
  takeDigits();
  std::ptrdiff_t digits = p - first;
  std::ptrdiff_t decimals = 0;
  if (inText<kTerminated>(p, end) && *p == '.') {
    const char* const point = p++;
    takeDigits();
    decimals = p - point - 1;
    digits += decimals;
  }
  if (p != end && !endsToken(*p)) return false;
  if (digits == 0 || digits > 15) return false;
  // Below 2^53 with at most 15 digits: converted as a signed integer, exactly.
  const double v = static_cast<double>(static_cast<std::int64_t>(mantissa)) / kExactPowersOfTen[decimals];
  value = negative ? -v : v;
  at = p;
  return true;
}

// The same read in a text of known length, from line[pos].
[[gnu::always_inline]] inline bool readPlainDecimal(std::string_view line, std::size_t& pos, double& value) {
  const char* at = line.data() + pos;
  if (!readPlainDecimalAt<false>(at, line.data() + line.size(), value)) return false;
  pos = static_cast<std::size_t>(at - line.data());
  return true;
}

// The plain-number read of the text from p to end into the places
// placeOf(k) gives for k from 0 to count - 1; a null place is one it does
// not fill (an integer target).
template <bool kTerminated, class PlaceOf>
bool readPlainNumbersFrom(const char* p, const char* end, std::size_t count, PlaceOf placeOf) {
  for (std::size_t k = 0; k < count; ++k) {
    double* const number = placeOf(k);
    if (number == nullptr) return false;
    while (inText<kTerminated>(p, end) && *p == ' ') ++p;
    if (p == end || !readPlainDecimalAt<kTerminated>(p, end, *number)) return false;
    // Only a blank or the end may follow: a comma, tab or slash has its own
    // meaning in the free-format read.
    if (p != end && *p != ' ') return false;
  }
  return true;
}

// A text shorter than this (a field-book line is at most 80 columns) is
// read from a terminated copy on the stack.
constexpr std::size_t kTerminatedCopySize = 128;

// The plain-number read of `text` (as readPlainNumbersFrom).
template <class PlaceOf>
bool readPlainNumbersInto(std::string_view text, std::size_t count, PlaceOf placeOf) {
  if (text.size() < kTerminatedCopySize) {
    std::array<char, kTerminatedCopySize> copy;  // only its first size + 1 characters are used
    if (!text.empty()) std::memcpy(copy.data(), text.data(), text.size());
    copy[text.size()] = '\0';
    return readPlainNumbersFrom<true>(copy.data(), copy.data() + text.size(), count, placeOf);
  }
  return readPlainNumbersFrom<false>(text.data(), text.data() + text.size(), count, placeOf);
}

}  // namespace

bool readPlainNumbers(std::string_view text, std::span<double> numbers) {
  return readPlainNumbersInto(text, numbers.size(), [numbers](std::size_t k) { return &numbers[k]; });
}

ReadOutcome freeFormatRead(std::string_view text, std::span<const NumberTarget> targets) {
  // The usual text is read at once, straight into the targets. Where its
  // shape breaks, the targets it filled hold the numbers the general read
  // gives them too, from the same plain numbers before the break.
  if (readPlainNumbersInto(text, targets.size(), [targets](std::size_t k) { return targets[k].real(); }))
    return ReadOutcome::Done;
  SingleLineSource source(text);
  return freeFormatRead(source, targets);
}

bool parseRealToken(std::string_view token, double& value) {
  std::size_t end = 0;
  double plain = 0;
  if (readPlainDecimal(token, end, plain) && end == token.size()) {
    value = plain;
    return true;
  }
  if (token.size() < 60) {
    SmallBuffer buf;
    if (!normaliseReal(token, buf)) return false;
    return convertReal(buf, buf.chars.data(), buf.size, value);
  }
  std::string buf;
  if (!normaliseReal(token, buf)) return false;
  return convertReal(buf, buf.data(), buf.size(), value);
}

bool parseIntegerToken(std::string_view token, std::int32_t& value) {
  std::size_t pos = 0;
  if (!token.empty() && token[0] == '+') pos = 1;
  if (pos >= token.size() || (pos == 1 && token[1] == '-')) return false;
  std::int32_t result = 0;
  auto [end, ec] = std::from_chars(token.data() + pos, token.data() + token.size(), result);
  if (ec != std::errc() || end != token.data() + token.size()) return false;
  value = result;
  return true;
}

namespace {

// After a value: the read has started, and the separator is passed (blanks,
// then at most one comma).
void afterValue(std::string_view line, std::size_t& pos, bool& started, bool& afterSeparatorComma) {
  started = true;
  while (pos < line.size() && isBlankOrTab(line[pos])) ++pos;
  afterSeparatorComma = false;
  if (pos < line.size() && line[pos] == ',') {
    ++pos;
    afterSeparatorComma = true;
  }
}

}  // namespace

ReadOutcome freeFormatRead(LineSource& source, std::span<const NumberTarget> targets) {
  std::string_view line;
  std::size_t pos = 0;
  bool haveLine = false;
  bool started = false;       // a value or a null has been taken
  bool afterSeparatorComma = false;  // a comma separator was just consumed
  std::size_t t = 0;
  while (t < targets.size()) {
    if (!haveLine) {
      if (!source.nextLine(line)) return ReadOutcome::End;
      haveLine = true;
      pos = 0;
    }
    while (pos < line.size() && isBlankOrTab(line[pos])) ++pos;
    if (pos >= line.size()) {
      haveLine = false;  // the end of a line separates like a blank
      continue;
    }
    char c = line[pos];
    if (c == '/') return ReadOutcome::Done;
    if (c == ',') {
      ++pos;
      if (!started) continue;  // leading separators are skipped
      if (afterSeparatorComma) {
        ++t;  // two commas with nothing between: this target is left alone
      }
      afterSeparatorComma = true;
      continue;
    }
    // The usual value, a plain decimal number for a real target, is
    // converted as it is scanned.
    double plain = 0;
    if (targets[t].real() != nullptr && readPlainDecimal(line, pos, plain)) {
      *targets[t].real() = plain;
      ++t;
      afterValue(line, pos, started, afterSeparatorComma);
      continue;
    }
    // The token, and where its first '*' is (r*v: r copies of v; r* alone:
    // r null values).
    std::size_t begin = pos;
    std::size_t star = std::string_view::npos;
    for (; pos < line.size() && !endsToken(line[pos]); ++pos) {
      if (line[pos] == '*' && star == std::string_view::npos) star = pos - begin;
    }
    std::string_view token = line.substr(begin, pos - begin);
    std::size_t repeat = 1;
    bool nullValues = false;
    if (star != std::string_view::npos) {
      std::int32_t r = 0;
      std::string_view count = token.substr(0, star);
      if (count.empty() || count[0] == '+' || count[0] == '-' || !parseIntegerToken(count, r) || r < 1)
        return ReadOutcome::Error;
      repeat = static_cast<std::size_t>(r);
      token = token.substr(star + 1);
      nullValues = token.empty();
    }
    for (std::size_t k = 0; k < repeat && t < targets.size(); ++k, ++t) {
      if (nullValues) continue;
      const NumberTarget& target = targets[t];
      if (target.real() != nullptr) {
        double v = 0;
        if (!parseRealToken(token, v)) return ReadOutcome::Error;
        *target.real() = v;
      } else {
        std::int32_t v = 0;
        if (!parseIntegerToken(token, v)) return ReadOutcome::Error;
        *target.integer() = v;
      }
    }
    afterValue(line, pos, started, afterSeparatorComma);
  }
  return ReadOutcome::Done;
}

}  // namespace vorn
