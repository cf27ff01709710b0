/*
 * Checks that PointNumbering turns each sight's point field into a point name, and that it keeps
 * the numbers it has handed out. runSteps feeds one sequence of sights through a single
 * PointNumbering, so the used numbers and offsets carry from sight to sight. After each sequence
 * the tests compare the full set of used numbers and the last number handed out. The closing tests
 * cover PointNumberSet on its own, including independent copies, and PointNumberText's
 * eight-character field.
 */
#include "digconv/numbering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::digconv {
namespace {

// One sight of a sequence: B or F, and its point field (0: none).
struct Step {
  char kind;
  int pointNumber;
  const char* expectedName;
};

// Each step builds a fresh TdsSight, and only a positive number sets its name and number, so a
// zero step keeps the sight's default name, which the cases expect as JUNK.
void runSteps(PointNumbering& numbering, const std::vector<Step>& steps, const char* id) {
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const Step& s = steps[k];
    TdsSight sight;
    if (s.pointNumber > 0) {
      // The name is padded to eight characters like the point field read from a file; trimRight on
      // the result strips that padding again.
      sight.pointName = fixedText(std::to_string(s.pointNumber), 8);
      sight.pointNumber = s.pointNumber;
    }
    // The same numbering object sees every step, so a number taken by an earlier sight changes
    // what a later one receives.
    numbering.numberPoint(sight, s.kind == 'B');
    EXPECT_EQ(trimRight(sight.pointName), s.expectedName) << id << ", sight " << k + 1;
  }
}

// Worked numbers: with suffix 1000, point 5 becomes 5 + 999 = 1004; with suffix 1, point 5 seen a
// second time becomes 5005 and a third time 10005.
TEST(PointNumbering, Sequences) {
  struct Case {
    const char* id;
    int suffix;
    std::vector<Step> steps;
    std::vector<std::int64_t> used;
  } cases[] = {
      {"suffix 1 keeps the file's numbers, a backsight on the last foresight adds none",
       1,
       {{'F', 5, "5"}, {'B', 5, "5"}, {'F', 6, "6"}, {'B', 6, "6"}, {'F', 7, "7"}},
       {5, 6, 7}},
      {"suffix 1000 adds 999", 1000, {{'F', 5, "1004"}, {'B', 5, "1004"}}, {1004}},
      {"a number used before moves up by 5000, then 10000",
       1,
       {{'F', 5, "5"}, {'B', 5, "5"}, {'F', 6, "6"}, {'B', 6, "6"}, {'F', 5, "5005"}, {'B', 5, "5005"},
        {'F', 5, "10005"}},
       {5, 6, 5005, 10005}},
      {"a foresight read twice on the same number", 1, {{'F', 8, "8"}, {'F', 8, "5008"}}, {8, 5008}},
      {"a backsight on another point is handed out", 1, {{'B', 9, "9"}, {'F', 3, "3"}, {'B', 9, "5009"}},
       {9, 3, 5009}},
      {"sights without number are left alone", 500, {{'B', 0, "JUNK"}, {'F', 0, "JUNK"}}, {}},
      {"a foresight without number clears the offset",
       1,
       {{'F', 5, "5"}, {'F', 5, "5005"}, {'F', 0, "JUNK"}, {'B', 5, "10005"}},
       {5, 5005, 10005}},
  };
  for (const Case& c : cases) {
    PointNumbering numbering(c.suffix);
    runSteps(numbering, c.steps, c.id);
    // The size check ensures no numbers beyond the listed ones were recorded, and contains checks
    // each listed one.
    EXPECT_EQ(numbering.usedPointNumbers().size(), c.used.size()) << c.id;
    for (std::int64_t n : c.used) EXPECT_TRUE(numbering.usedPointNumbers().contains(n)) << c.id << ": " << n;
    // Cases that hand out nothing are skipped here, because they have no last number to compare.
    if (!c.used.empty()) {
      EXPECT_EQ(numbering.lastHandedOut(), c.used.back()) << c.id;
    }
  }
}

// Uses more numbers than a fixed table of a few thousand would hold, then repeats one already
// taken to force moves upward.
TEST(PointNumbering, HasNoFixedLimit) {
  PointNumbering numbering(1);
  for (int n = 1; n <= 12000; ++n) {
    TdsSight sight;
    sight.pointNumber = n;
    numbering.numberPoint(sight, false);
  }
  TdsSight again;
  again.pointNumber = 7000;
  numbering.numberPoint(again, false);
  ASSERT_EQ(numbering.usedPointNumbers().size(), 12001u);
  // 7000 and 12000 are both taken: the number moves up twice.
  EXPECT_EQ(numbering.lastHandedOut(), 17000);
  EXPECT_EQ(trimRight(again.pointName), "17000");
}

// Numbers on both sides of block edges and of zero, far apart, and again.
TEST(PointNumberSet, KeepsEachNumberApartFromItsNeighbours) {
  // Values sit on both sides of multiples of 64 and of zero, plus one far value, so a set that
  // mixes neighbours within a block or across the sign would fail.
  const std::vector<std::int64_t> inserted = {0, 63, 64, -1, -64, -65, 5000, 127, std::int64_t{1} << 40, 64};
  const std::vector<std::int64_t> absent = {1, 62, 65, -2, -63, -66, 4999, 5001, 128, (std::int64_t{1} << 40) + 1};
  PointNumberSet set;
  for (std::int64_t n : inserted) set.insert(n);
  EXPECT_EQ(set.size(), inserted.size() - 1);  // 64 twice
  for (std::int64_t n : inserted) EXPECT_TRUE(set.contains(n)) << n;
  for (std::int64_t n : absent) EXPECT_FALSE(set.contains(n)) << n;
  // A copy keeps the numbers and adds its own, in the block added to last.
  PointNumberSet copy = set;
  // insert returns true only for a number the set did not hold; the original and the copy must not
  // share storage.
  EXPECT_TRUE(copy.insert(65));
  EXPECT_FALSE(set.contains(65));
  EXPECT_TRUE(set.insert(66));
  EXPECT_FALSE(copy.contains(66));
}

// Numbers are written left-aligned in eight characters; a negative number, or one needing more
// than eight digits, fills the field with asterisks instead.
TEST(PointNumberText, Widths) {
  struct Case {
    std::int64_t n;
    const char* text;
  } cases[] = {{7, "7       "},         {0, "0       "},        {-3, "*       "},
               {99, "99      "},        {1000000, "1000000 "}, {12345678, "12345678"},
               {99999999, "99999999"}, {100000000, "********"}};
  for (const Case& c : cases) EXPECT_EQ(PointNumberText(c.n), c.text) << c.n;
}

}  // namespace
}  // namespace vorn::digconv
