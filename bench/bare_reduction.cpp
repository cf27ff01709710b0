// bare_reduction BOOK RESULTS: the least a reduction of a three-wire field
// book can do, written by hand for one record shape, as a reference for
// TRIRED's benchmark. Each line of six plain numbers is one setup: its two
// sights' check errors and the running elevation are computed, and its row
// (1X,I5, then eight 1X,F8.4) goes to the results file and to standard output
// in pieces of 64 KiB. The results file is made under a scratch name,
// synced and renamed into place, as TRIRED replaces its report.
//
// What it leaves out is what TRIRED adds to this loop: the format engine,
// the wire checks and the input-error stop, the stations and their report,
// the least-squares data file, the picture, the dialogue, and the rounding
// of values near a half on their 17-digit form (the scaled value is
// rounded as it is). It shares no code with the suite, its tables of
// digits and powers of ten included, so that it stays a reference that
// changes to the suite do not move. Nothing else uses its output.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kPiece = 64 * 1024;
constexpr std::size_t kRowLength = 80;  // 1X,I5, 8 x (1X,F8.4), CR LF
constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

bool isDigit(char c) { return static_cast<unsigned>(c - '0') < 10; }

// Reads a plain number (sign, at most 15 digits, a point) at p; false for
// anything else.
bool readNumber(const char*& p, const char* end, double& value) {
  while (p < end && *p == ' ') ++p;
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  std::uint64_t mantissa = 0;
  const char* first = p;
  while (p < end && isDigit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
  const std::ptrdiff_t integerDigits = p - first;
  std::ptrdiff_t decimals = 0;
  if (p < end && *p == '.') {
    const char* point = p++;
    while (p < end && isDigit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    decimals = p - point - 1;
  }
  const std::ptrdiff_t digits = integerDigits + decimals;
  if (digits == 0 || digits > 15 || (p < end && *p != ' ')) return false;
  const double v = static_cast<double>(static_cast<std::int64_t>(mantissa)) / kExactPowersOfTen[decimals];
  value = negative ? -v : v;
  return true;
}

// 1X,I5 at place (6 blanks): asterisks beyond five digits.
void putSetupNumber(char* place, std::uint32_t number) {
  if (number > 99999) {
    std::memset(place + 1, '*', 5);
    return;
  }
  char* p = place + 6;
  do {
    *--p = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
}

// F8.4 at place (8 blanks), for values whose field is not all asterisks.
void putF84(char* place, double value) {
  const double scaled = std::fabs(value) * 1e4;
  const auto whole = static_cast<std::int64_t>(scaled);
  const std::uint64_t n = static_cast<std::uint64_t>(whole) + (scaled - static_cast<double>(whole) >= 0.5 ? 1 : 0);
  if (n >= 10'000'000) {
    std::memset(place, '*', 8);
    return;
  }
  auto decimals = static_cast<std::uint32_t>(n % 10000);
  auto integer = static_cast<std::uint32_t>(n / 10000);
  char* p = place + 8;
  p -= 2;
  std::memcpy(p, kDigitPairs + 2 * (decimals % 100), 2);
  p -= 2;
  std::memcpy(p, kDigitPairs + 2 * (decimals / 100), 2);
  *--p = '.';
  for (; integer != 0; integer /= 10) *--p = static_cast<char>('0' + integer % 10);
  if (value < 0 && n != 0 && p > place) *--p = '-';
}

struct Outputs {
  int results = -1;
  std::array<char, kPiece + kRowLength> piece{};
  std::size_t used = 0;
};

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd, data, size);
    if (wrote < 0) return false;
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

bool flush(Outputs& out) {
  const bool ok = writeAll(out.results, out.piece.data(), out.used) && writeAll(1, out.piece.data(), out.used);
  out.used = 0;
  return ok;
}

// A sight with an upper or lower wire of 0 was read on two wires: it has
// no check, and its middle reading is its rod reading.
double checkError(double upper, double middle, double lower) {
  return upper == 0.0 || lower == 0.0 ? 0.0 : (lower + upper) / 2.0 - middle;
}

double rodReading(double upper, double middle, double lower) {
  return upper == 0.0 || lower == 0.0 ? middle : (lower + middle + upper) / 3.0;
}

// The row of one setup: the six readings and the two check errors.
bool putRow(Outputs& out, std::uint32_t setup, const std::array<double, 6>& readings) {
  char* row = out.piece.data() + out.used;
  std::memset(row, ' ', kRowLength - 2);
  row[kRowLength - 2] = '\r';
  row[kRowLength - 1] = '\n';
  putSetupNumber(row, setup);
  for (std::size_t i = 0; i < 6; ++i) putF84(row + 7 + 9 * i, readings[i]);
  putF84(row + 7 + 54, checkError(readings[0], readings[1], readings[2]));
  putF84(row + 7 + 63, checkError(readings[3], readings[4], readings[5]));
  out.used += kRowLength;
  return out.used < kPiece || flush(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s BOOK RESULTS\n", argv[0]);
    return 2;
  }
  const std::string scratch = std::string(argv[2]) + ".new";
  const int book = ::open(argv[1], O_RDONLY);
  Outputs out;
  out.results = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (book < 0 || out.results < 0) return 2;

  std::array<char, kPiece + 256> input{};
  std::size_t held = 0;
  std::uint32_t setups = 0;
  double elevation = 0;
  bool atEnd = false;
  while (!atEnd) {
    const ssize_t got = ::read(book, input.data() + held, kPiece);
    if (got < 0) return 2;
    atEnd = got == 0;
    const char* p = input.data();
    const char* const end = input.data() + held + static_cast<std::size_t>(got);
    for (;;) {
      const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (newline == nullptr && !atEnd) break;
      const char* lineEnd = newline != nullptr ? newline : end;
      if (lineEnd > p && lineEnd[-1] == '\r') --lineEnd;
      std::array<double, 6> readings{};
      const char* q = p;
      bool isSetup = true;
      for (double& reading : readings) isSetup = isSetup && readNumber(q, lineEnd, reading);
      if (isSetup && q == lineEnd) {
        elevation += rodReading(readings[0], readings[1], readings[2]) -
                     rodReading(readings[3], readings[4], readings[5]);
        if (!putRow(out, ++setups, readings)) return 2;
      }
      if (newline == nullptr) {
        p = end;
        break;
      }
      p = newline + 1;
    }
    held = static_cast<std::size_t>(end - p);
    if (held > 256) return 2;  // a line longer than any of a field book
    std::memmove(input.data(), p, held);
  }
  if (!flush(out) || ::fsync(out.results) != 0 || ::close(out.results) != 0 ||
      std::rename(scratch.c_str(), argv[2]) != 0)
    return 2;
  std::fprintf(stderr, "%u setups, elevation difference %.4f\n", setups, elevation);
  return 0;
}
