#include "common/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {
namespace {

struct FixedCase {
  const char* id;
  double value;
  int width;
  int decimals;
  const char* expected;
};

// Each row probes one rule of the Fw.d rendering.
const FixedCase kFixedCases[] = {
    {"F01 half up from 17 digits", 0.125, 4, 2, " .13"},
    {"F02 half away, no decimals", 2.5, 3, 0, " 3."},
    {"F03 17-digit form below half", 2.675, 5, 2, " 2.67"},
    {"F04 printf would tie to even", 20.5, 12, 0, "         21."},
    {"F05 negative half away", -2.625, 6, 2, " -2.63"},
    {"F06 negative from 17 digits", -63.85145, 8, 4, "-63.8515"},
    {"F07 no zero before point", 0.5, 7, 4, "  .5000"},
    {"F08 zero", 0.0, 7, 3, "   .000"},
    {"F09 negative below one", -0.05, 8, 4, "  -.0500"},
    {"F10 rounds to zero, no sign", -0.00004, 8, 4, "   .0000"},
    {"F11 ordinary", 1.23456, 8, 4, "  1.2346"},
    {"F12 exactly fills", 123.45678, 8, 4, "123.4568"},
    {"F13 too wide", 1234.5678, 8, 4, "********"},
    {"F14 carry adds a digit", 9.99996, 7, 4, "10.0000"},
    {"F15 point always written", 1234.5, 12, 0, "       1235."},
    {"F16 zero integer part, no decimals", 0.3, 5, 0, "   0."},
    {"F17 elevation F12.4", 1252.3393, 12, 4, "   1252.3393"},
    {"F18 negative small in F12.4", -0.00004, 12, 4, "       .0000"},
    {"F19 G 02 limit fits", 999999.9999, 11, 4, "999999.9999"},
    {"F20 G 02 limit overflows", 1000000.0, 11, 4, "***********"},
    {"F21 carry overflows the width", 99.99996, 7, 4, "*******"},
    {"F22 beyond 16 significant digits print 0", 12345678901234567890.0, 24, 1, "  12345678901234570000.0"},
    {"F23 tiny positive", 1e-300, 6, 2, "   .00"},
    {"F24 negative rounds to -1", -0.96, 6, 1, "  -1.0"},
    {"F25 huge", 1e300, 10, 3, "**********"},
    {"F26 infinity", 1.0 / 0.0, 8, 4, "********"},
    {"F27 minus sign makes it too wide", -123.45678, 8, 4, "********"},
    {"F28 F8.3 error", 0.01, 8, 3, "    .010"},
};

TEST(RenderFixed, Table) {
  for (const FixedCase& c : kFixedCases) {
    std::string out;
    renderFixed(c.value, c.width, c.decimals, out);
    EXPECT_EQ(out, c.expected) << c.id;
  }
}

// The exact decimal expansion of a finite double: its digits without
// leading zeros and the number of them before the point (zero or negative
// for a value below one). A double is m * 2^e with an integer m; for e < 0
// it equals m * 5^-e / 10^-e, so big-integer products by 2 or 5 give every
// digit exactly, with no printf or floating-point step in between.
struct ExactDecimal {
  std::string digits;  // "0" for zero
  int pointAfter = 1;
};

ExactDecimal exactDecimal(double magnitude) {
  int exponent = 0;
  double fraction = std::frexp(magnitude, &exponent);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  // Base 10^9 limbs, least significant first.
  std::vector<std::uint64_t> limbs;
  for (std::uint64_t m = mantissa; m != 0; m /= 1000000000) limbs.push_back(m % 1000000000);
  if (limbs.empty()) return {"0", 1};
  auto multiply = [&limbs](std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      std::uint64_t product = limb * factor + carry;
      limb = product % 1000000000;
      carry = product / 1000000000;
    }
    while (carry != 0) {
      limbs.push_back(carry % 1000000000);
      carry /= 1000000000;
    }
  };
  for (int i = 0; i < exponent; ++i) multiply(2);
  for (int i = 0; i < -exponent; ++i) multiply(5);
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    std::string limb = std::to_string(limbs[i]);
    digits += std::string(9 - limb.size(), '0') + limb;
  }
  int scale = exponent < 0 ? -exponent : 0;  // decimals of the product
  int pointAfter = static_cast<int>(digits.size()) - scale;
  digits.erase(digits.find_last_not_of('0') + 1);  // m's trailing zero bits
  return {digits, pointAfter};
}

// Fw.d by its rule over the exact expansion: the nearest 17-significant-digit
// form (ties to even), cut after the d-th decimal or the 16th digit and
// rounded on the first dropped digit, laid out without a zero before the
// point.
std::string fixedFromExactDecimal(double value, int width, int decimals) {
  bool negative = std::signbit(value);
  ExactDecimal exact = exactDecimal(std::fabs(value));
  std::string digits = exact.digits;
  int pointAfter = exact.pointAfter;
  if (digits.size() > 17) {
    std::string tail = digits.substr(17);
    digits.resize(17);
    bool above = tail[0] > '5' || (tail[0] == '5' && tail.find_first_not_of('0', 1) != std::string::npos);
    bool tie = tail[0] == '5' && !above;
    if (above || (tie && (digits.back() - '0') % 2 == 1)) {
      int i = 16;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++pointAfter;
      }
    }
  }
  digits.resize(17, '0');
  int keep = std::min(pointAfter + decimals, 16);
  std::string kept = keep > 0 ? digits.substr(0, static_cast<std::size_t>(keep)) : "";
  if (keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++kept[static_cast<std::size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');
      ++pointAfter;
    }
  }
  auto digitAt = [&](int i) {
    return i >= 0 && i < static_cast<int>(kept.size()) ? kept[static_cast<std::size_t>(i)] : '0';
  };
  std::string integer;
  for (int i = 0; i < pointAfter; ++i)
    if (!(integer.empty() && digitAt(i) == '0')) integer += digitAt(i);
  std::string fraction;
  for (int k = 0; k < decimals; ++k) fraction += digitAt(pointAfter + k);
  if (decimals == 0 && integer.empty()) integer = "0";
  bool anyNonZero = integer.find_first_not_of('0') != std::string::npos ||
                    fraction.find_first_not_of('0') != std::string::npos;
  std::string text;
  if (negative && anyNonZero) text += '-';
  text += integer;
  text += '.';
  text += fraction;
  if (text.size() > static_cast<std::size_t>(width)) return std::string(static_cast<std::size_t>(width), '*');
  text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

TEST(ExactDecimal, KnownExpansions) {
  struct Case {
    double value;
    const char* digits;
    int pointAfter;
  } cases[] = {
      {2.5, "25", 1},
      {0.125, "125", 0},
      {1024.0, "1024", 4},
      {0.1, "1000000000000000055511151231257827021181583404541015625", 0},
      {2.675, "267499999999999982236431605997495353221893310546875", 1},
  };
  for (const Case& c : cases) {
    ExactDecimal exact = exactDecimal(c.value);
    EXPECT_EQ(exact.digits, c.digits) << c.value;
    EXPECT_EQ(exact.pointAfter, c.pointAfter) << c.value;
  }
}

// The record "(F24.d)", laid out: its field takes its own way to the
// digits, which the tests hold to the general rendering.
const RecordFormat& laidOutF24(int decimals) {
  static const RecordFormat fields[] = {RecordFormat("(F24.0)"), RecordFormat("(F24.1)"), RecordFormat("(F24.2)"),
                                        RecordFormat("(F24.3)"), RecordFormat("(F24.4)"), RecordFormat("(F24.5)"),
                                        RecordFormat("(F24.6)"), RecordFormat("(F24.7)"), RecordFormat("(F24.8)"),
                                        RecordFormat("(F24.9)")};
  return fields[decimals];
}

TEST(RenderFixed, AgreesWithTheExactDecimalExpansion) {
  std::uint64_t state = 12345;
  auto next = [&state]() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  for (int i = 0; i < 300000; ++i) {
    int decimals = static_cast<int>(next() * (i % 3 == 0 ? 5 : 10));
    double magnitude = std::pow(10.0, std::floor(next() * 16) - 6);
    double value = (next() - 0.5) * magnitude;
    if (i % 3 != 0) {
      // Halves at the last decimal, as close as a double comes to them,
      // and a few steps of the double either side of them.
      double scale = std::pow(10.0, decimals);
      value = (std::floor(value * scale) + 0.5) / scale;
      int steps = i % 3 == 2 ? static_cast<int>(next() * 9) - 4 : 0;
      for (; steps > 0; --steps) value = std::nextafter(value, 1e300);
      for (; steps < 0; ++steps) value = std::nextafter(value, -1e300);
    }
    std::string out;
    renderFixed(value, 24, decimals, out);
    ASSERT_EQ(out, fixedFromExactDecimal(value, 24, decimals)) << value << " F24." << decimals;
    // A field of a laid-out record takes its own way to the digits.
    ASSERT_EQ(laidOutF24(decimals).render({value}), out + "\n") << value << " F24." << decimals;
  }
}

// The wires DIGCONV derives, reading +- 0.005 x distance, end on a 5 in
// the fifth decimal and print in F8.4 and F7.4: every one is near a half.
TEST(RenderFixed, DerivedWiresAgreeWithTheExactDecimalExpansion) {
  const RecordFormat kWires("(F8.4)");
  const RecordFormat kDistance("(F8.1)");
  for (int reading = 0; reading < 4000; reading += 7) {
    for (int distance = 1; distance < 9000; distance += 13) {
      const double r = reading / 1000.0;
      const double d = distance / 100.0;
      for (double value : {r + 0.005 * d, r - 0.005 * d}) {
        for (int width : {7, 8}) {
          std::string out;
          renderFixed(value, width, 4, out);
          ASSERT_EQ(out, fixedFromExactDecimal(value, width, 4)) << value;
        }
        ASSERT_EQ(kWires.render({value}), fixedFromExactDecimal(value, 8, 4) + "\n") << value;
      }
    }
  }
  // Distances in hundredths shown to a tenth: one in ten lies near a half.
  for (int hundredths = 0; hundredths < 200000; ++hundredths) {
    const double d = hundredths / 100.0;
    ASSERT_EQ(kDistance.render({d}), fixedFromExactDecimal(d, 8, 1) + "\n") << d;
  }
}

// Just below a half the 17-digit form decides: a double less than half a
// step of the form below the half reaches it and rounds up, one further
// below rounds down. The doubles nearest that boundary and three steps
// either side, at every number of decimals, with integer parts of 1 to 12
// digits.
TEST(RenderFixed, AtTheSeventeenDigitBoundaryBelowAHalf) {
  std::uint64_t state = 777;
  auto next = [&state]() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 11;
  };
  for (int i = 0; i < 10000; ++i) {
    const int decimals = static_cast<int>(next() % 10);
    const int k = static_cast<int>(next() % 12);  // the integer part has k + 1 digits
    const std::uint64_t least = static_cast<std::uint64_t>(std::pow(10.0, k));
    const std::uint64_t whole = least + next() % (9 * least);
    // (whole + 1/2) / 10^d less half a step of the form, 5 x 10^(k - d - 17):
    // 18 digits, whole's then 4, 9s and a last 5.
    const std::string boundary = std::to_string(whole) + "4" + std::string(static_cast<std::size_t>(15 - k), '9') +
                                 "5e-" + std::to_string(decimals + 17 - k);
    double value = std::strtod(boundary.c_str(), nullptr);
    for (int steps = 0; steps < 3; ++steps) value = std::nextafter(value, 0.0);
    for (int steps = -3; steps <= 3; ++steps, value = std::nextafter(value, 1e300)) {
      for (double signedValue : {value, -value}) {
        std::string out;
        renderFixed(signedValue, 24, decimals, out);
        ASSERT_EQ(out, fixedFromExactDecimal(signedValue, 24, decimals)) << boundary << " " << steps;
        ASSERT_EQ(laidOutF24(decimals).render({signedValue}), out + "\n") << boundary << " " << steps;
      }
    }
  }
}

// fitsField's answer without rendering agrees with the rendering, and a
// laid-out record's field (which puts its digits straight into the record)
// with the general rendering, around every limit of the fields the records
// use and of the narrowest ones.
TEST(FitsField, AgreesWithTheRendering) {
  const std::pair<int, int> fields[] = {{7, 4}, {8, 4}, {8, 3}, {10, 3}, {11, 4}, {13, 4}, {12, 4}, {6, 2},
                                        {5, 4}, {8, 1}, {12, 0}, {1, 0}, {2, 0}, {3, 1}, {2, 1}, {4, 3}};
  for (const auto& [width, decimals] : fields) {
    const RecordFormat laidOut("(F" + std::to_string(width) + "." + std::to_string(decimals) + ")");
    for (int digits = 0; digits <= width; ++digits) {
      const double limit = std::pow(10.0, digits);
      for (double value : {limit, limit - 1.0, limit - 0.5, limit - 1e-5, limit - 0.5 * std::pow(10.0, -decimals),
                           std::nextafter(limit - 1.0, 0.0), limit * 0.9999, 0.0, 0.3}) {
        for (double signedValue : {value, -value}) {
          std::string out;
          renderFixed(signedValue, width, decimals, out);
          EXPECT_EQ(fitsField(signedValue, width, decimals), out.find('*') == std::string::npos)
              << signedValue << " F" << width << "." << decimals;
          EXPECT_EQ(laidOut.render({signedValue}), out + "\n") << signedValue << " F" << width << "." << decimals;
        }
      }
    }
  }
}

TEST(RenderInteger, Table) {
  struct Case {
    const char* id;
    int value, width;
    const char* expected;
  } cases[] = {
      {"I01 too wide", 12, 1, "*"}, {"I02 negative", -42, 5, "  -42"}, {"I03 zero", 0, 3, "  0"},
      {"I04 exact", 99999, 5, "99999"}, {"I05 sign overflows", -1, 1, "*"},
      {"I06 int min", -2147483647 - 1, 11, "-2147483648"},
      {"I07 int min, one short", -2147483647 - 1, 10, "**********"},
      {"I08 int max", 2147483647, 10, "2147483647"},
      {"I09 ten digits, one short", 1000000000, 9, "*********"},
      {"I10 padded", 7, 4, "   7"},
      {"I11 negative exact", -999, 4, "-999"},
      {"I12 negative one over", -1000, 4, "****"},
  };
  for (const Case& c : cases) {
    std::string out;
    renderInteger(c.value, c.width, out);
    EXPECT_EQ(out, c.expected) << c.id;
    // A field of a laid-out record puts the digits in place itself.
    EXPECT_EQ(RecordFormat("('<',I" + std::to_string(c.width) + ",'>')").render({c.value}),
              "<" + std::string(c.expected) + ">\n")
        << c.id;
  }
}

std::string render(const char* format, std::initializer_list<Value> values) {
  return RecordFormat(format).render(values);
}

TEST(RecordFormatWrite, RecordsAndFields) {
  // O 09 without its lower wire: the record ends after the middle wire.
  std::string twoWires = render("('O 09',54X,F8.4,F7.4)", {5.1234, 4.9876});
  EXPECT_EQ(twoWires, "O 09" + std::string(54, ' ') + "  5.1234 4.9876\n");
  EXPECT_EQ(twoWires.size(), 74u);
  EXPECT_EQ(render("('O 09',62X,F7.4)", {4.23}), "O 09" + std::string(62, ' ') + " 4.2300\n");
  std::string row = render("(1X,I5,8(1X,F8.4))", {1, 5.43, 4.876, 4.32, 2.11, 1.556, 1.0, -0.001, -0.001});
  EXPECT_EQ(row, "     1   5.4300   4.8760   4.3200   2.1100   1.5560   1.0000   -.0010   -.0010\n");
  EXPECT_EQ(row.size(), 79u);
  EXPECT_EQ(render("('S 00 ',A8,18X,'P F1',/,'S 01 ',17X,F7.3)", {"OC1     ", 0.0}),
            "S 00 OC1" + std::string(23, ' ') + "P F1\nS 01 " + std::string(17, ' ') + "   .000\n");
}

// Fw.d takes an integer as well as a real.
TEST(RecordFormatWrite, IntegerInFixedField) {
  EXPECT_EQ(render("(F6.2,I3)", {3, -4}), "  3.00 -4\n");
}

TEST(RecordFormatWrite, EmptyRecordsFromSlashes) {
  EXPECT_EQ(render("(/,' USE A SMALLER SUFFIX !!!!! <100000',/)", {}),
            "\n USE A SMALLER SUFFIX !!!!! <100000\n\n");
  EXPECT_EQ(render("(/,/,/,/,/)", {}), "\n\n\n\n\n\n");
  EXPECT_EQ(render("(' STADIA CONSTANT IS ',F8.3,/)", {100.0}), " STADIA CONSTANT IS  100.000\n\n");
}

// A character array may run out inside a run of A1 items that is the
// format's last data item: the record ends there, what follows the run
// (literals) is not written.
TEST(RecordFormatWrite, CharacterArrayEndsTheRecordInTheLastRun) {
  // (80A1) given n characters writes n characters.
  EXPECT_EQ(render("(80A1)", {Value::characters("ABC")}), "ABC\n");
  EXPECT_EQ(render("(80A1)", {Value::characters("")}), "\n");
  EXPECT_EQ(render("('COPY TEMP.DXF ',30A1)", {Value::characters("SURVEY.DXF")}), "COPY TEMP.DXF SURVEY.DXF\n");
  EXPECT_EQ(render("(' LINE',I3,/,1X,5A1,'|')", {7, Value::characters("AB")}), " LINE  7\n AB\n");
  // A run of A1 items goes on into the next value, of either kind.
  EXPECT_EQ(render("(5A1,'|')", {Value::characters("AB"), Value::characters("CDE")}), "ABCDE|\n");
  EXPECT_EQ(render("(3A1,A4)", {Value::characters("AB"), "XY", "Z"}), "ABX   Z\n");
  // A character array fills an Aw item with up to w characters.
  EXPECT_EQ(render("(A4,3A1)", {Value::characters("ABCDEFG")}), "ABCDEFG\n");
  EXPECT_EQ(render("(A4,3A1)", {Value::characters("AB")}), "  AB\n");
}

// Any other mismatch between a format and its values is a programming
// error: it aborts with one line naming the format and the mismatch.
struct MismatchCase {
  const char* id;
  const char* format;
  std::vector<Value> values;
  const char* what;
};

// The line a mismatch writes, as a regular expression.
std::string mismatchLine(const MismatchCase& c) {
  std::string line = std::string("internal error: format ") + c.format +
                     " rendered with values that do not match it: " + c.what;
  std::string pattern;
  for (char ch : line) {
    if (std::string_view("()[]{}.*+?^$|\\").find(ch) != std::string_view::npos) pattern += '\\';
    pattern += ch;
  }
  return pattern;
}

TEST(RecordFormatWriteDeathTest, MismatchAborts) {
  const MismatchCase cases[] = {
      // A data item without a value.
      {"M01 value list ends before an F item", "(' A ',F8.3,' B ',F8.3,' C')", {1.0},
       "no value for F8.3 (value 2 of 1)"},
      {"M02 inside a group", "(1X,I5,8(1X,F8.4))", {1, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0},
       "no value for F8.4 (value 9 of 8)"},
      {"M03 no values at all", "(A8)", {}, "no value for A8 (value 1 of 0)"},
      {"M04 characters run out in an A1 run that is not the last data item", "(3A1,I2)",
       {Value::characters("AB")}, "no value for 3A1 (value 2 of 1)"},
      {"M05 characters run out before an Aw item", "(A1,A4)", {Value::characters("A")},
       "no value for A4 (value 2 of 1)"},
      {"M06 a text does not end an A1 run", "(80A1)", {"ABC"}, "no value for 80A1 (value 2 of 1)"},
      // A value of a kind its item does not take.
      {"K01 real for I", "(I6)", {-12.9}, "value 1 is a real, I6 takes an integer"},
      {"K02 text for I", "(1X,I5)", {"12"}, "value 1 is a text, I5 takes an integer"},
      {"K03 text for F", "(F8.3)", {"1.0"}, "value 1 is a text, F8.3 takes a real or an integer"},
      {"K04 characters for F", "(F8.3)", {Value::characters("1.0")},
       "value 1 is a character array, F8.3 takes a real or an integer"},
      {"K05 integer for A", "(A8)", {7}, "value 1 is an integer, A8 takes a text or a character array"},
      {"K06 values swapped", "(1X,A,2X,F12.4)", {1253.32, "TP1"},
       "value 1 is a real, A takes a text or a character array"},
      // A value, or characters of one, left over.
      {"L01 one value too many", "(F8.3)", {1.0, 2.0}, "value 2 of 2 left over after the last item"},
      {"L02 a value for a format without data items", "(' STOP')", {1}, "value 1 of 1 left over after the last item"},
      {"L03 characters left over", "(3A1)", {Value::characters("ABCD")}, "value 1 of 1 left over after the last item"},
      {"L04 after a text fed an A1 run", "(3A1)", {Value::characters("AB"), "XY", "Z"},
       "value 3 of 3 left over after the last item"},
  };
  for (const MismatchCase& c : cases) {
    const RecordFormat format(c.format);
    std::string out;
    EXPECT_DEATH(format.render(c.values, out), mismatchLine(c)) << c.id;
  }
}

TEST(RecordFormatWrite, TextFields) {
  EXPECT_EQ(render("(1X,A,2X,F12.4)", {"TP1         ", 1253.32}), " TP1" + std::string(9 + 2 + 3, ' ') + "1253.3200\n");
  EXPECT_EQ(render("(' PROJECT IS ',A30)", {std::string(20, 'X')}), " PROJECT IS           " + std::string(20, 'X') + "\n");
  EXPECT_EQ(render("('O 00 ',A8,18X,'P F1')", {"VERYLONGNAME"}), "O 00 VERYLONG                  P F1\n");
  // Aw right-justifies a shorter value; a left-aligned field is a padded text.
  EXPECT_EQ(render("(1X,A16,1X,F13.4,1X,F10.4,1X,I1)", {fixedText("0", 16), 0.0, 0.001, 1}),
            " 0" + std::string(15 + 1 + 8, ' ') + ".0000" + std::string(1 + 5, ' ') + ".0010 1\n");
  EXPECT_EQ(render("(1X,A16)", {"BM-17       "}), "     BM-17       \n");
  EXPECT_EQ(render("(2(1X,A),2(2X,F12.4))", {"BM-17       ", "TP1         ", 3.32, 0.001}),
            " BM-17        TP1         " + std::string(2 + 6, ' ') + "3.3200" + std::string(2 + 7, ' ') + ".0010\n");
  EXPECT_EQ(render("('G 01 ',A8,1X,A8,46X,A1,/,'G 02',27X,F11.4)", {"BM-17", "BM-17", "F", 1250.0}),
            "G 01    BM-17    BM-17" + std::string(46, ' ') + "F\nG 02" + std::string(27, ' ') + "  1250.0000\n");
}

// A format of fields with widths is rendered from its records laid out
// once; a value the layout does not take (characters spread over items)
// sends the write down the item-by-item walk. Characters into an Aw field
// show as the same text would (a text longer than w is cut, characters
// left over would be a mismatch), so each row renders both ways and the
// two must agree, byte for byte, also with a file's CRLF record ends.
TEST(RecordFormatWrite, LaidOutRecordsAgreeWithTheItemWalk) {
  struct Row {
    const char* id;
    const char* format;
    std::vector<double> reals;  // the values before the text, in order
    const char* text;           // the last value
  };
  const Row rows[] = {
      {"L01", "(F8.4,F7.4,A8)", {5.1234, -0.00049}, "TP1"},
      {"L02", "('O 09',54X,F8.4,F7.4,/,'S 01 ',17X,A3)", {1e7, 0.5}, "ABC"},
      {"L03", "(1X,F6.1,5X,'',A4)", {-0.05}, "BM"},
      {"L04", "(2X,F9.3,3X,A2,10X)", {12345678.0}, "XY"},
      {"L05", "(/,F5.2,/,A6,/)", {std::nan("")}, "NAME"},
      {"L06", "(' A ',F8.3,' B ',A5,' C')", {-999.9995}, "12345"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const RecordFormat format(row.format);
    for (std::string_view recordEnd : {std::string_view("\n"), std::string_view("\r\n")}) {
      std::vector<Value> asText(row.reals.begin(), row.reals.end());
      std::vector<Value> asCharacters = asText;
      asText.emplace_back(row.text);
      asCharacters.push_back(Value::characters(row.text));
      std::string laidOut = "kept|";
      std::string walked = "kept|";
      format.render(asText, laidOut, recordEnd);
      format.render(asCharacters, walked, recordEnd);
      EXPECT_EQ(laidOut, walked);
    }
  }
  // A bare A inside a record: what follows is laid out from its end, as
  // the item walk places it.
  const struct {
    const char* id;
    const char* format;
    std::vector<Value> values;
    const char* records;  // each ended by "|"
  } inside[] = {
      {"B01", "(1X,A,2X,F12.4)", {"BM1", 100.0}, " BM1      100.0000|"},
      {"B02", "(1X,A,2X,F12.4)", {"", -3.25}, "        -3.2500|"},
      {"B03", "(' A ',A,' B ',A,3X,/,A,I3,'.',A)", {"x", "long name", "", 7, "end"}, " A x B long name|  7.end|"},
      {"B04", "(A,A,/,2X,A,F5.1)", {"ab", "cd", "ef", 1.25}, "abcd|  ef  1.3|"},
  };
  for (const auto& b : inside) {
    SCOPED_TRACE(b.id);
    for (std::string_view recordEnd : {std::string_view("\n"), std::string_view("\r\n")}) {
      std::string expected = "kept|";
      for (const char* c = b.records; *c != '\0'; ++c) {
        if (*c == '|') {
          expected += recordEnd;
        } else {
          expected += *c;
        }
      }
      std::string out = "kept|";
      RecordFormat(b.format).render(b.values, out, recordEnd);
      EXPECT_EQ(out, expected);
    }
  }
  // A bare A at a record's end takes its value's width; a skip at the end
  // of a record leaves no blanks.
  EXPECT_EQ(render("('O 99 BS DIST =',F8.1,' LINE ',A,4X,/,'X')", {20.25, "LINE3   "}),
            "O 99 BS DIST =    20.3 LINE LINE3   \nX\n");
}

TEST(RecordFormatRead, TextAndFixedFields) {
  RecordFormat a("(A)");
  std::string name(12, ' ');
  EXPECT_EQ(a.read("", {name}), ReadOutcome::Done);
  EXPECT_EQ(name, std::string(12, ' '));
  EXPECT_EQ(a.read("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", {name}), ReadOutcome::Done);
  EXPECT_EQ(name, "ABCDEFGHIJKL");

  RecordFormat kindName("(A4,1X,A8)");
  std::string kind(4, ' '), point(8, ' ');
  EXPECT_EQ(kindName.read("G 01 BM-17    BM-17", {kind, point}), ReadOutcome::Done);
  EXPECT_EQ(kind, "G 01");
  EXPECT_EQ(point, "BM-17   ");

  RecordFormat kindElevation("(A4,27X,F11.4)");
  double elevation = -1;
  EXPECT_EQ(kindElevation.read("G 01    BM-17", {kind, elevation}), ReadOutcome::Done);
  EXPECT_EQ(kind, "G 01");
  EXPECT_EQ(elevation, 0.0);
  EXPECT_EQ(kindElevation.read("G 02" + std::string(27, ' ') + "  1250.0000", {kind, elevation}), ReadOutcome::Done);
  EXPECT_DOUBLE_EQ(elevation, 1250.0);
  EXPECT_EQ(kindElevation.read("G 02" + std::string(27, ' ') + "      12345", {kind, elevation}), ReadOutcome::Done);
  EXPECT_DOUBLE_EQ(elevation, 1.2345);
  EXPECT_EQ(kindElevation.read("G 02" + std::string(27, ' ') + "    1.25E+2", {kind, elevation}), ReadOutcome::Done);
  EXPECT_DOUBLE_EQ(elevation, 125.0);
  EXPECT_EQ(kindElevation.read("G 02" + std::string(27, ' ') + "  12.5 ABC ", {kind, elevation}), ReadOutcome::Error);
  EXPECT_EQ(kindElevation.read("G 02" + std::string(27, ' ') + "    1 2    ", {kind, elevation}), ReadOutcome::Error);

  RecordFormat characters("(20A1)");
  std::string twenty(20, '?');
  EXPECT_EQ(characters.read("SURVEY", {twenty}), ReadOutcome::Done);
  EXPECT_EQ(twenty, "SURVEY              ");

  // A run of A1 items fills one target after another, and blanks past the
  // record's end.
  std::string three(3, '?'), five(5, '?');
  EXPECT_EQ(RecordFormat("(8A1)").read("ABCDEFGHIJ", {three, five}), ReadOutcome::Done);
  EXPECT_EQ(three + "|" + five, "ABC|DEFGH");
  EXPECT_EQ(RecordFormat("(8A1)").read("ABCD", {three, five}), ReadOutcome::Done);
  EXPECT_EQ(three + "|" + five, "ABC|D    ");
  std::string x(1, '?'), y(1, '?'), z(1, '?');
  EXPECT_EQ(RecordFormat("(3A1)").read("XY", {x, y, z}), ReadOutcome::Done);
  EXPECT_EQ(x + y + z, "XY ");
  std::string four(4, '?');
  EXPECT_EQ(RecordFormat("(2A1,1X,A2)").read("ABCDE", {four}), ReadOutcome::Done);
  EXPECT_EQ(four, "ABDE");

  RecordFormat one("(A1)");
  std::string c(1, '?');
  EXPECT_EQ(one.read("", {c}), ReadOutcome::Done);
  EXPECT_EQ(c, " ");
}

// An Iw field read into an integer: blanks around an optional sign and
// digits, all blanks 0, within 32 bits. Each rejected field sits next to
// the boundary it probes.
TEST(RecordFormatRead, IntegerFields) {
  struct Case {
    const char* id;
    const char* format;
    const char* record;
    ReadOutcome outcome;
    std::int32_t value;
  };
  const Case cases[] = {
      {"R01 right-justified", "(I5)", "   42", ReadOutcome::Done, 42},
      {"R02 left-justified", "(I5)", "42   ", ReadOutcome::Done, 42},
      {"R03 blanks are 0", "(I5)", "     ", ReadOutcome::Done, 0},
      {"R04 past the record's end is 0", "(1X,I5)", "A", ReadOutcome::Done, 0},
      {"R05 field cut at its width", "(I3)", "12345", ReadOutcome::Done, 123},
      {"R06 minus", "(I5)", "  -42", ReadOutcome::Done, -42},
      {"R07 plus", "(I5)", "   +7", ReadOutcome::Done, 7},
      {"R08 sign without digits", "(I5)", "    -", ReadOutcome::Error, 0},
      {"R09 two signs", "(I5)", "  --4", ReadOutcome::Error, 0},
      {"R10 blank inside", "(I5)", " 1 2 ", ReadOutcome::Error, 0},
      {"R11 decimal point", "(I5)", "  12.", ReadOutcome::Error, 0},
      {"R12 letter", "(I5)", "  12A", ReadOutcome::Error, 0},
      {"R13 exponent", "(I5)", " 1E2 ", ReadOutcome::Error, 0},
      {"R14 largest", "(I11)", " 2147483647", ReadOutcome::Done, 2147483647},
      {"R15 one above the largest", "(I11)", " 2147483648", ReadOutcome::Error, 0},
      {"R16 least", "(I11)", "-2147483648", ReadOutcome::Done, -2147483647 - 1},
      {"R17 one below the least", "(I12)", " -2147483649", ReadOutcome::Error, 0},
      {"R18 leading zeros", "(I20)", "00000000002147483647", ReadOutcome::Done, 2147483647},
      {"R19 far above the largest", "(I25)", "9999999999999999999999999", ReadOutcome::Error, 0},
  };
  for (const Case& c : cases) {
    std::int32_t value = -99;
    EXPECT_EQ(RecordFormat(c.format).read(c.record, {value}), c.outcome) << c.id;
    if (c.outcome == ReadOutcome::Done) {
      EXPECT_EQ(value, c.value) << c.id;
    }
  }

  // Fields side by side, with the other kinds.
  std::int32_t first = 0, second = 0;
  std::string name(4, ' ');
  double real = 0;
  EXPECT_EQ(RecordFormat("(I3,I2,1X,A4,F6.2)").read("12345 NAME  1.25", {first, second, name, real}),
            ReadOutcome::Done);
  EXPECT_EQ(first, 123);
  EXPECT_EQ(second, 45);
  EXPECT_EQ(name, "NAME");
  EXPECT_DOUBLE_EQ(real, 1.25);
}

// A target of a kind its item does not take is an error of the read.
TEST(RecordFormatRead, TargetOfTheWrongKindIsAnError) {
  std::int32_t integer = 0;
  std::string text(4, ' ');
  double real = 0;
  EXPECT_EQ(RecordFormat("(I4)").read("  12", {text}), ReadOutcome::Error);
  EXPECT_EQ(RecordFormat("(I4)").read("  12", {real}), ReadOutcome::Error);
  EXPECT_EQ(RecordFormat("(F4.1)").read("  12", {integer}), ReadOutcome::Error);
  EXPECT_EQ(RecordFormat("(A4)").read("  12", {integer}), ReadOutcome::Error);
}

TEST(RecordFormatParse, FollowingTextIsNotPartOfTheFormat) {
  EXPECT_EQ(render("(' A')(' B')", {}), " A\n");
}

TEST(RecordFormatParseDeathTest, MalformedStringAborts) {
  EXPECT_DEATH(RecordFormat("(' A'"), "malformed format");
  EXPECT_DEATH(RecordFormat("(Q5)"), "malformed format");
  EXPECT_DEATH(RecordFormat("(F8)"), "malformed format");
}

}  // namespace
}  // namespace vorn
