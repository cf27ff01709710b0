#include "common/freeformat.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vorn {
namespace {

using testing::Lines;

struct RealCase {
  const char* id;
  const char* text;
  ReadOutcome outcome;
  double value;  // when Done
};

const RealCase kOneReal[] = {
    {"R01 integer", "12", ReadOutcome::Done, 12},
    {"R02 negative", "-3.5", ReadOutcome::Done, -3.5},
    {"R03 no integer part", ".25", ReadOutcome::Done, 0.25},
    {"R04 no decimals", "4.", ReadOutcome::Done, 4},
    {"R05 exponent", "1.5E2", ReadOutcome::Done, 150},
    {"R06 D exponent", "1.5D-1", ReadOutcome::Done, 0.15},
    {"R07 plus sign", "+7", ReadOutcome::Done, 7},
    {"R08 first of two", "100 200", ReadOutcome::Done, 100},
    {"R09 comma separated", "  5.5,6", ReadOutcome::Done, 5.5},
    {"R10 leading commas skipped", ", ,8", ReadOutcome::Done, 8},
    {"R11 tab separates", "\t9\tX", ReadOutcome::Done, 9},
    {"R12 letters", "ABC", ReadOutcome::Error, 0},
    {"R13 number then letters", "12ABC", ReadOutcome::Error, 0},
    {"R14 lone point", ".", ReadOutcome::Error, 0},
    {"R15 empty", "", ReadOutcome::End, 0},
    {"R16 blanks only", "     ", ReadOutcome::End, 0},
    {"R17 exponent without digits", "1E", ReadOutcome::Error, 0},
    {"R18 repeat count", "2*3.5", ReadOutcome::Done, 3.5},
    {"R19 slash ends the read", "/ 5", ReadOutcome::Done, -1},
    {"R20 inf is not a number", "inf", ReadOutcome::Error, 0},
    {"R21 sign alone", "-", ReadOutcome::Error, 0},
    {"R22 Fortran exponent without letter", "1.5+2", ReadOutcome::Done, 150},
};

TEST(FreeFormatRead, OneRealTable) {
  for (const RealCase& c : kOneReal) {
    double v = -1;
    ReadOutcome outcome = freeFormatRead(std::string_view(c.text), {v});
    EXPECT_EQ(outcome, c.outcome) << c.id;
    if (outcome == ReadOutcome::Done) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.id;
    }
  }
}

// Decimal tokens of every length up to 18 digits, the point anywhere or
// absent, read exactly as the C library reads them.
TEST(FreeFormatRead, RealTokensReadExactly) {
  std::uint64_t state = 99;
  auto next = [&state](std::uint64_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % n;
  };
  for (int i = 0; i < 100000; ++i) {
    std::string token;
    if (next(3) == 0) token += next(2) == 0 ? '-' : '+';
    std::size_t digits = 1 + next(18);
    std::size_t point = next(digits + 2);  // digits + 1: no point
    for (std::size_t d = 0; d < digits; ++d) {
      if (d == point) token += '.';
      token += static_cast<char>('0' + next(10));
    }
    if (point == digits) token += '.';
    double value = 0;
    ASSERT_TRUE(parseRealToken(token, value)) << token;
    double expected = std::strtod(token.c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << token << " " << value << " " << expected;
  }
}

// A real token read where it stands in a line: after 0 to 9 blanks, from
// the line's first characters to its last, followed by nothing, by what
// ends a token or by what does not. Tokens of digits, points, signs,
// letters and bytes above 0x7F are read as the C library reads the plain
// decimal they may be, and refused otherwise.
TEST(FreeFormatRead, TokensWhereverTheyStandInTheLine) {
  std::uint64_t state = 7;
  auto next = [&state](std::uint64_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % n;
  };
  const std::string tokenCharacters = "0123456789012345678901234567890123456789....x:\xFA\xFF";
  const std::string followers[] = {"", " ", ",", "\t", "/", " 7", ",8", "x", ".", "5", "\xFF", "E2", ":"};
  auto isPlain = [](const std::string& token) {  // [+-]? digits with at most one point, at least one digit
    std::size_t k = token.empty() || (token[0] != '+' && token[0] != '-') ? 0 : 1;
    std::size_t digits = 0, points = 0;
    for (; k < token.size(); ++k) {
      if (token[k] >= '0' && token[k] <= '9') {
        ++digits;
      } else if (token[k] == '.') {
        ++points;
      } else {
        return false;
      }
    }
    return digits > 0 && points <= 1;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string token;
    if (next(4) == 0) token += next(2) == 0 ? '-' : '+';
    const std::size_t length = 1 + next(12);
    for (std::size_t k = 0; k < length; ++k) token += tokenCharacters[next(tokenCharacters.size())];
    const std::string& follower = followers[next(std::size(followers))];
    const std::string line = std::string(next(10), ' ') + token + follower;
    // What follows the token belongs to it unless it ends the token.
    const bool followerEnds = follower.empty() || std::string(" ,\t/").find(follower[0]) != std::string::npos;
    const std::string whole = followerEnds ? token : token + follower;
    double value = -1.25;
    const ReadOutcome outcome = freeFormatRead(std::string_view(line), {value});
    SCOPED_TRACE("line [" + line + "]");
    if (follower == "E2") {
      // "5E2" and the like read with an exponent: only a refusal is checked.
      if (outcome == ReadOutcome::Error) {
        EXPECT_EQ(value, -1.25);
      }
      continue;
    }
    if (isPlain(whole)) {
      ASSERT_EQ(outcome, ReadOutcome::Done);
      const double expected = std::strtod(whole.c_str(), nullptr);
      ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " " << expected;
    } else {
      ASSERT_EQ(outcome, ReadOutcome::Error);
      EXPECT_EQ(value, -1.25);
    }
  }
}

// Where the usual shape breaks part way, the targets hold what the general
// read gives them: the plain numbers before the break, and the rest left
// alone or read on.
TEST(FreeFormatRead, TextWhoseUsualShapeBreaksPartWay) {
  struct Row {
    const char* id;
    const char* text;
    ReadOutcome outcome;
    std::array<double, 3> values;
  };
  const Row rows[] = {
      {"B01 a letter third", "5 6 x", ReadOutcome::Error, {5, 6, -1}},
      {"B02 two numbers", "5 6", ReadOutcome::End, {5, 6, -1}},
      {"B03 a comma after the second", "5 6,7", ReadOutcome::Done, {5, 6, 7}},
      {"B04 a slash third", "5 6 /", ReadOutcome::Done, {5, 6, -1}},
      {"B05 a repeat second", "5 2*8", ReadOutcome::Done, {5, 8, 8}},
      {"B06 an exponent first", "1E1 6 7", ReadOutcome::Done, {10, 6, 7}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    std::array<double, 3> v{-1, -1, -1};
    EXPECT_EQ(freeFormatRead(std::string_view(row.text), {v[0], v[1], v[2]}), row.outcome);
    EXPECT_EQ(v, row.values);
  }
  // An integer target is left to the general read from the start.
  double a = -1, c = -1;
  std::int32_t b = -1;
  EXPECT_EQ(freeFormatRead(std::string_view("5 6 7"), {a, b, c}), ReadOutcome::Done);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(c, 7);
}

TEST(FreeFormatRead, IntegerTargets) {
  struct Case {
    const char* id;
    const char* text;
    ReadOutcome outcome;
    std::int32_t value;
  } cases[] = {
      {"N01 plain", "500", ReadOutcome::Done, 500},
      {"N02 negative", "-3", ReadOutcome::Done, -3},
      {"N03 point refused", "5.0", ReadOutcome::Error, 0},
      {"N04 too large", "2147483648", ReadOutcome::Error, 0},
      {"N05 largest", "2147483647", ReadOutcome::Done, 2147483647},
      {"N06 letters", "X", ReadOutcome::Error, 0},
      {"N07 leading zero", "02", ReadOutcome::Done, 2},
  };
  for (const Case& c : cases) {
    std::int32_t v = -1;
    ReadOutcome outcome = freeFormatRead(std::string_view(c.text), {v});
    EXPECT_EQ(outcome, c.outcome) << c.id;
    if (outcome == ReadOutcome::Done) {
      EXPECT_EQ(v, c.value) << c.id;
    }
  }
}

TEST(FreeFormatRead, ContinuesOverLinesAndSkipsTheRest) {
  Lines lines({"", "1.0  2.0", "3.0 4 5 6 7 8", "next"});
  double v[6] = {};
  EXPECT_EQ(freeFormatRead(lines, {v[0], v[1], v[2], v[3], v[4], v[5]}), ReadOutcome::Done);
  EXPECT_EQ(lines.used(), 3u);
  EXPECT_DOUBLE_EQ(v[5], 6.0);
}

TEST(FreeFormatRead, EndKeepsValuesReadBefore) {
  Lines lines({"5.43 4.876 4.32"});
  double v[6] = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(freeFormatRead(lines, {v[0], v[1], v[2], v[3], v[4], v[5]}), ReadOutcome::End);
  EXPECT_DOUBLE_EQ(v[2], 4.32);
}

TEST(FreeFormatRead, NullValuesAndRepeats) {
  double a = 1, b = 2, c = 3;
  EXPECT_EQ(freeFormatRead(std::string_view("7,,9"), {a, b, c}), ReadOutcome::Done);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 9);
  a = 1, b = 2, c = 3;
  EXPECT_EQ(freeFormatRead(std::string_view("2*4 /"), {a, b, c}), ReadOutcome::Done);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(c, 3);
  a = 1, b = 2, c = 3;
  EXPECT_EQ(freeFormatRead(std::string_view("5 , 6 ,7"), {a, b, c}), ReadOutcome::Done);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(c, 7);
}

// The quick read of the usual number area takes only what the free-format
// read gives the same numbers for, and leaves everything else (separators
// with a meaning of their own, exponents, repeats, too few numbers) to it.
// Each text is read as it is (a line's usual length) and again after 200
// blanks (longer than any line), so that both ways of scanning are held.
TEST(ReadPlainNumbers, TakesOnlyTheUsualShapeAndAgreesWithTheFreeFormatRead) {
  using namespace std::string_view_literals;
  struct Row {
    const char* id;
    std::string_view text;
    bool quick;  // taken by the quick read
  };
  const Row rows[] = {
      {"P01", "1037 2030 1252276            ", true},
      {"P02", "  -1.5 +2. .25", true},
      {"P03", "1 2 3 4", true},                       // the rest is not looked at
      {"P04", "123456789012345 0 0", true},           // 15 digits
      {"P05", "1234567890123456 0 0", false},         // 16 digits: converted the long way
      {"P06", "1037,2030,1252276", false},            // commas
      {"P07", "1037\t2030 1252276", false},           // a tab
      {"P08", "1037 2030 /", false},                  // a slash ends the read
      {"P09", "1037 2030", false},                    // too few: the free-format read ends
      {"P10", "1E3 2 3", false},                      // an exponent
      {"P11", "2*5 7", false},                        // a repeat
      {"P12", "1037 20x30 1", false},                 // not a number
      {"P13", "- 1 2 3", false},                      // a sign alone
      {"P14", "", false},
      {"P15", "1 2 3.", true},                        // a point at the very end
      {"P16", "1 2 -", false},                        // a sign at the very end
      {"P17", "1 2 3\0"sv, false},                    // a NUL is not the end of the text
      {"P18", "1 2\0 3"sv, false},
      {"P19", "1 2 \0"sv, false},
  };
  for (const Row& row : rows) {
    for (const std::size_t blanks : {0, 200}) {
      const std::string text = std::string(blanks, ' ') + std::string(row.text);
      SCOPED_TRACE(std::string(row.id) + (blanks > 0 ? " after blanks" : ""));
      std::vector<double> quick(3, -7.0);
      EXPECT_EQ(readPlainNumbers(text, quick), row.quick);
      if (!row.quick) continue;
      double a = 0, b = 0, c = 0;
      ASSERT_EQ(freeFormatRead(std::string_view(text), {a, b, c}), ReadOutcome::Done);
      EXPECT_EQ(quick, (std::vector<double>{a, b, c}));
    }
  }
}

}  // namespace
}  // namespace vorn
