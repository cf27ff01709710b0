// The fixed-width text rules, integer text, job-file names and the one
// TEMP.JOB reader: each row probes one rule at a boundary.
#include "common/fixed_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "common/dialogue.h"
#include "support/job_folder.h"

namespace vorn {
namespace {

using testing::JobFolder;

TEST(FixedText, FieldTextAndBareName) {
  const struct {
    const char* id;
    std::string text;
    std::size_t length;
    std::string field;  // fixedText(text, length)
    std::string right;  // trimRight(text)
    std::string bare;   // trimBlanks(text)
    bool blank;         // isBlank(text)
  } cases[] = {
      {"F01 shorter: padded", "AB", 4, "AB  ", "AB", "AB", false},
      {"F02 exactly the length", "ABCD", 4, "ABCD", "ABCD", "ABCD", false},
      {"F03 one over: cut", "ABCDE", 4, "ABCD", "ABCDE", "ABCDE", false},
      {"F04 empty", "", 3, "   ", "", "", true},
      {"F05 no room", "AB", 0, "", "AB", "AB", false},
      {"F06 leading blanks stay in a field's text", "  AB  ", 8, "  AB    ", "  AB", "AB", false},
      {"F07 blanks only", "    ", 2, "  ", "", "", true},
      {"F08 inner blanks stay", "A  B ", 5, "A  B ", "A  B", "A  B", false},
      {"F09 a tab is not a blank", "\tA\t", 3, "\tA\t", "\tA\t", "\tA\t", false},
      {"F10 cut inside trailing blanks", "AB    X", 4, "AB  ", "AB    X", "AB    X", false},
      // Trailing blanks are passed over eight at a time: runs of 7, 8, 9
      // and 16, and a non-blank on either side of an eight's edge.
      {"F11 seven trailing", "A" + std::string(7, ' '), 2, "A ", "A", "A", false},
      {"F12 eight trailing", "A" + std::string(8, ' '), 2, "A ", "A", "A", false},
      {"F13 nine trailing", "AB" + std::string(9, ' '), 2, "AB", "AB", "AB", false},
      {"F14 sixteen trailing", "ABCDEFGH" + std::string(16, ' '), 8, "ABCDEFGH", "ABCDEFGH", "ABCDEFGH", false},
      {"F15 seventeen blanks only", std::string(17, ' '), 1, " ", "", "", true},
      {"F16 last of an eight", std::string(7, ' ') + "X" + std::string(8, ' '), 8, "       X", "       X", "X", false},
      {"F17 first of an eight", "X" + std::string(15, ' '), 1, "X", "X", "X", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixedText(c.text, c.length), c.field) << c.id;
    EXPECT_EQ(FixedField<4>(c.text).view(), fixedText(c.text, 4)) << c.id << ": held in place";
    std::string laid(c.length, 'x');
    layFixedText(c.text, laid.data(), c.length);
    EXPECT_EQ(laid, c.field) << c.id << ": laid in place";
    EXPECT_EQ(trimRight(c.text), c.right) << c.id;
    EXPECT_EQ(trimBlanks(c.text), c.bare) << c.id;
    EXPECT_EQ(isBlank(c.text), c.blank) << c.id;
  }
}

TEST(FixedText, IntegerText) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  const struct {
    const char* id;
    std::int64_t n;
    std::size_t widest;
    const char* count;    // countText(n, widest)
    const char* decimal;  // decimalText(n)
  } cases[] = {
      {"N01 zero", 0, 1, "0", "0"},
      {"N02 widest digit of width 1", 9, 1, "9", "9"},
      {"N03 first of two digits, widest 1", 10, 1, "*", "10"},
      {"N04 widest of IntegerText", 999999, 6, "999999", "999999"},
      {"N05 one past it", 1000000, 6, "******", "1000000"},
      {"N06 widest point number", 99999999, 8, "99999999", "99999999"},
      {"N07 one past it", 100000000, 8, "********", "100000000"},
      {"N08 negative: width 1", -1, 8, "*", "-1"},
      {"N09 least 64-bit", kLeast, 20, "*", "-9223372036854775808"},
      {"N10 most 64-bit, all its digits", kMost, 19, "9223372036854775807", "9223372036854775807"},
      {"N11 most 64-bit, one digit short", kMost, 18, "******************", "9223372036854775807"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(countText(c.n, c.widest), c.count) << c.id;
    EXPECT_EQ(decimalText(c.n), c.decimal) << c.id;
  }
}

TEST(FixedText, JobFileShownNameAndPath) {
  const struct {
    const char* id;
    const char* jobName;
    const char* extension;
    const char* shown;
    const char* path;
  } cases[] = {
      {"J01 trailing blanks dropped", "SURVEY      ", ".3WR", "SURVEY.3WR          ", "SURVEY.3WR"},
      {"J02 leading blanks shown, not opened", "  AB        ", ".DEF", "  AB.DEF            ", "AB.DEF"},
      {"J03 blank name: the extension alone", "            ", ".OBS", ".OBS                ", ".OBS"},
      {"J04 longest job name", "ABCDEFGHIJKL", ".ZZZ", "ABCDEFGHIJKL.ZZZ    ", "ABCDEFGHIJKL.ZZZ"},
      {"J05 exactly 20", "ABCDEFGHIJKLMNOP", ".DEF", "ABCDEFGHIJKLMNOP.DEF", "ABCDEFGHIJKLMNOP.DEF"},
      {"J06 one over 20: cut", "ABCDEFGHIJKLMNOPQ", ".DEF", "ABCDEFGHIJKLMNOPQ.DE", "ABCDEFGHIJKLMNOPQ.DE"},
  };
  for (const auto& c : cases) {
    const JobFile file = jobFile(c.jobName, c.extension);
    EXPECT_EQ(file.shownName, c.shown) << c.id;
    EXPECT_EQ(file.path, c.path) << c.id;
    EXPECT_EQ(jobFilePath(c.shown), c.path) << c.id;
  }
}


// The one reader at the two lengths the programs read: 12 (TRIRED,
// TRICONV, DIGCONV, LEVADJ) and 20 (JOBSET, which refuses more than 12
// itself). nullptr: the file names no job.
TEST(TempJob, OneReaderAtTwelveAndTwenty) {
  const struct {
    const char* id;
    const char* content;  // nullptr: no TEMP.JOB
    const char* name12;
    const char* name20;
  } cases[] = {
      {"R01 CRLF", "SURVEY\r\n", "SURVEY      ", "SURVEY              "},
      {"R02 LF", "SURVEY\n", "SURVEY      ", "SURVEY              "},
      {"R03 no line end", "SURVEY", "SURVEY      ", "SURVEY              "},
      {"R04 byte-order mark and Ctrl-Z", "\xEF\xBB\xBFSURVEY\r\n\x1A", "SURVEY      ", "SURVEY              "},
      {"R05 only the first line", "A\r\nB\r\n", "A           ", "A                   "},
      {"R06 trailing blanks", "SURVEY    \r\n", "SURVEY      ", "SURVEY              "},
      {"R07 leading blanks stay", "  AB\r\n", "  AB        ", "  AB                "},
      {"R08 exactly 12", "ABCDEFGHIJKL\r\n", "ABCDEFGHIJKL", "ABCDEFGHIJKL        "},
      {"R09 13: cut at 12", "ABCDEFGHIJKLM\r\n", "ABCDEFGHIJKL", "ABCDEFGHIJKLM       "},
      {"R10 20 and a CR", "ABCDEFGHIJKLMNOPQRST\r\n", "ABCDEFGHIJKL", "ABCDEFGHIJKLMNOPQRST"},
      {"R11 26: cut at 20", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n", "ABCDEFGHIJKL", "ABCDEFGHIJKLMNOPQRST"},
      {"R12 a character at 13 only", "            X\r\n", nullptr, "            X       "},
      {"R13 a character at 21 only", "                    X\r\n", nullptr, nullptr},
      {"R14 empty file", "", nullptr, nullptr},
      {"R15 blank first line", "\r\nSURVEY\r\n", nullptr, nullptr},
      {"R16 no file", nullptr, nullptr, nullptr},
      {"R17 not a plain file name", "../X\r\n", nullptr, nullptr},
      {"R18 a slash past 12", "ABCDEFGHIJKL/X\r\n", "ABCDEFGHIJKL", nullptr},
  };
  for (const auto& c : cases) {
    testing::CurrentJobFolder here;
    if (c.content) here.folder.write("TEMP.JOB", c.content);
    const std::optional<std::string> twelve = readJobFile(kJobNameLength);
    const std::optional<std::string> twenty = readJobFile(20);
    EXPECT_EQ(twelve.has_value(), c.name12 != nullptr) << c.id;
    if (twelve && c.name12) {
      EXPECT_EQ(*twelve, c.name12) << c.id;
    }
    EXPECT_EQ(twenty.has_value(), c.name20 != nullptr) << c.id;
    if (twenty && c.name20) {
      EXPECT_EQ(*twenty, c.name20) << c.id;
    }
  }
  testing::CurrentJobFolder here;
  ASSERT_EQ(::mkdir("TEMP.JOB", 0755), 0);
  EXPECT_FALSE(readJobFile().has_value()) << "a folder named TEMP.JOB";
}

}  // namespace
}  // namespace vorn
