/*
 * Tests the reading of TDS level files, from single 80-character lines to paired setups and the
 * starting benchmark. TdsLine holds a padded line buffer, readNumberArea and sightFields parse its
 * parts, and SetupReader pulls lines from a source and pairs g backsights with i foresights,
 * attaching h and j extra readings. Along the way SetupReader consults a ScalingState and a
 * SetupPassHooks object. RecordingHooks passes values through unchanged and logs every call, while
 * allSetups drives nextSetup until it returns nothing. Further tests check setupIsValid's rules
 * and scanStartingBenchmark's name, elevation and rod divisor, including that it rewinds the file.
 */
#include "digconv/tds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/fakes.h"
#include "tds_records.h"
#include "support/job_folder.h"

namespace vorn::digconv {
namespace {

using testing::Lines;

// With the default tail the point field is empty, so the sight is named JUNK, and the line name is
// L1.
std::string g(std::string_view numbers, std::string_view tail = ",7,,0,L1") { return record('g', '1', numbers, tail); }
std::string i(std::string_view numbers, std::string_view tail = ",7,,0,L1") { return record('i', '1', numbers, tail); }
std::string h(std::string_view number) { return record('h', '1', number); }
std::string j(std::string_view number) { return record('j', '1', number); }

// Hooks that keep the values as scaled and note what was asked.
class RecordingHooks : public SetupPassHooks {
 public:
  // allSetups sets this after the first setup is handed out, so the reader sees setupCompleted as
  // false only until then.
  bool completed = false;
  int readingGuesses = 0;
  int distanceGuesses = 0;
  // pointName is the padded eight-character field, so entries keep its trailing blanks.
  std::vector<std::string> numbered;  // "B name" / "F name" per sight
  bool setupCompleted() const override { return completed; }
  double guessReading(double reading) override {
    ++readingGuesses;
    return reading;
  }
  double guessDistance(double distance) override {
    ++distanceGuesses;
    return distance;
  }
  void numberPoint(TdsSight& sight, bool isBacksight) override {
    numbered.push_back(std::string(isBacksight ? "B " : "F ").append(sight.pointName));
  }
};

// "BS-FS" by reading, then the extra readings when there are any.
std::string summary(const TdsSetup& s) {
  char text[80];
  std::snprintf(text, sizeof text, "%g-%g", s.backsight.reading, s.foresight.reading);
  std::string out = text;
  if (s.extraBacksight != 0 || s.extraForesight != 0) {
    std::snprintf(text, sizeof text, " h%g j%g", s.extraBacksight, s.extraForesight);
    out += text;
  }
  return out;
}

std::vector<std::string> allSetups(const std::vector<std::string>& lines, RecordingHooks& hooks) {
  Lines source(lines);
  ScalingState scaling;
  SetupReader reader(source, scaling, hooks);
  std::vector<std::string> out;
  // hooks.completed turns true after the first setup, which is what limits the guess calls in the
  // guess test.
  while (std::optional<TdsSetup> s = reader.nextSetup()) {
    out.push_back(summary(*s));
    hooks.completed = true;
  }
  // A stop on an unreadable sight shows as a final entry carrying the reader's line counter, after
  // any setups already handed out.
  if (reader.stoppedOnInputError()) out.push_back("input error at line " + std::to_string(reader.lineCounter()));
  return out;
}

// The raw text is first cut or padded to 80 characters, then one trailing comma and the blanks
// around it are removed; length is the size of what remains.
TEST(TdsLine, ReadAsEightyCharactersWithOneTrailingCommaStripped) {
  struct Case {
    std::string raw;
    std::string expected;  // trimmed on the right
  } cases[] = {
      {"g 1  1,LINE1,", "g 1  1,LINE1"},
      {"g 1  1,LINE1,,", "g 1  1,LINE1,"},
      {"g 1  1,LINE1,   ", "g 1  1,LINE1"},
      {"g 1  1,LINE1  ,", "g 1  1,LINE1"},
      {"", ""},
      {std::string(79, 'x') + ",", std::string(79, 'x')},
      {std::string(80, 'y') + "zzz,", std::string(80, 'y')},  // cut first: the comma is beyond 80
  };
  for (const Case& c : cases) {
    TdsLine line(c.raw);
    stripTrailingComma(line);
    EXPECT_EQ(line.text.size(), 80u);
    EXPECT_EQ(trimRight(line.text), c.expected) << c.raw;
    EXPECT_EQ(line.length, c.expected.size()) << c.raw;
  }
  // A line read into one that held a longer line keeps nothing of it.
  TdsLine reused(std::string(80, 'q'));
  // read must blank the whole buffer, or the tail of the earlier 80-character line would survive
  // past the new text.
  reused.read("g 1");
  EXPECT_EQ(reused.text, "g 1" + std::string(77, ' '));
  EXPECT_EQ(reused.length, 3u);
}

// The number area must yield exactly three numbers separated by blanks or commas; too few, or a
// non-numeric token, makes readNumberArea return false.
TEST(TdsLine, NumberArea) {
  double n[3];
  EXPECT_TRUE(readNumberArea(TdsLine(g("15234 2534 1015234")), n));
  EXPECT_EQ(n[0], 15234);
  EXPECT_EQ(n[1], 2534);
  EXPECT_EQ(n[2], 1015234);
  EXPECT_TRUE(readNumberArea(TdsLine("g 1  1,2,3"), n)) << "commas separate";
  EXPECT_EQ(n[2], 3);
  EXPECT_FALSE(readNumberArea(TdsLine(g("15234 2534")), n)) << "two numbers for three";
  EXPECT_FALSE(readNumberArea(TdsLine(g("15234 25X4 1")), n));
  // Only positions 6 to 34 count: the third number lies beyond them.
  EXPECT_FALSE(readNumberArea(TdsLine("g 1  1 2" + std::string(27, ' ') + "3"), n));
}

// A point number is kept only when the point field reads as an integer in free format, with
// leading zeros, a plus sign or a repeat count; a negative or decimal field keeps its text as the
// name but gives no number. An empty field, or too few commas, names the point JUNK. The line name
// is cut to eight characters and is NONE when the line has no comma.
TEST(SightFields, LineNameAndPointField) {
  struct Case {
    const char* id;
    std::string line;
    const char* lineName;
    const char* pointName;
    int pointNumber;  // 0: none
  } cases[] = {
      {"point number", g("1 2 3", ",7,12,0,LINE1"), "LINE1   ", "12      ", 12},
      {"one trailing comma stripped", g("1 2 3", ",7,12,0,LINE1,"), "LINE1   ", "12      ", 12},
      {"two trailing commas", g("1 2 3", ",7,12,0,LINE1,,"), "LINE1   ", "12      ", 12},
      {"named point", g("1 2 3", ",7,BM7,0,LINE1"), "LINE1   ", "BM7     ", 0},
      {"zero is a name", g("1 2 3", ",7,0,0,LINE1"), "LINE1   ", "0       ", 0},
      {"nine characters keep eight", g("1 2 3", ",7,123456789,0,LINE1"), "LINE1   ", "12345678", 12345678},
      {"long line name", g("1 2 3", ",7,12,0,LINE12345"), "LINE1234", "12      ", 12},
      {"empty point field", g("1 2 3", ",7,,0,LINE1"), "LINE1   ", "JUNK    ", 0},
      {"JUNK typed", g("1 2 3", ",7,JUNK,0,LINE1"), "LINE1   ", "JUNK    ", 0},
      {"no comma", g("1 2 3", ""), "NONE    ", "JUNK    ", 0},
      {"one comma", g("1 2 3", ",LINE1"), "LINE1   ", "JUNK    ", 0},
      {"two commas", g("1 2 3", ",0,LINE1"), "LINE1   ", "JUNK    ", 0},
      {"negative number", g("1 2 3", ",7,-4,0,L"), "L       ", "-4      ", 0},
      {"decimal number", g("1 2 3", ",7,4.5,0,L"), "L       ", "4.5     ", 0},
      {"leading zeros", g("1 2 3", ",7,007,0,L"), "L       ", "007     ", 7},
      // Point fields other than digits between blanks are read in free format.
      {"two numbers: the first", g("1 2 3", ",7, 12 34,0,L"), "L       ", " 12 34  ", 12},
      {"repeat count", g("1 2 3", ",7,2*6,0,L"), "L       ", "2*6     ", 6},
      {"plus sign", g("1 2 3", ",7,+5,0,L"), "L       ", "+5      ", 5},
      {"comma at position 1 not counted", ",,,x", "x       ", "JUNK    ", 0},
  };
  for (const Case& c : cases) {
    TdsLine line(c.line);
    stripTrailingComma(line);
    SightFields f = sightFields(line);
    EXPECT_EQ(f.lineName.view(), c.lineName) << c.id;
    EXPECT_EQ(f.pointName.view(), c.pointName) << c.id;
    EXPECT_EQ(f.pointNumber.value_or(0), c.pointNumber) << c.id;
  }
}

// A g opens a setup, and another g before any i replaces it; later i lines replace the foresight,
// and the next g closes the setup and is read again as the next backsight. End of file also closes
// a setup that has a foresight. Records with other letters, uppercase letters or unaccepted codes
// are skipped.
TEST(SetupPass, StateTable) {
  struct Case {
    const char* id;
    std::vector<std::string> lines;
    std::vector<std::string> setups;
  } cases[] = {
      {"g i", {g("1000 10 0"), i("2000 10 0")}, {"1-2"}},
      {"g g i drops the first backsight", {g("1000 10 0"), g("3000 10 0"), i("2000 10 0")}, {"3-2"}},
      {"g i i g: the second foresight replaces the first",
       {g("1000 10 0"), i("2000 10 0"), i("4000 10 0"), g("5000 10 0")},
       {"1-4"}},
      {"g h i j g i: extra readings belong to their setup",
       {g("1000 10 0"), h("500"), i("2000 10 0"), j("700"), g("3000 10 0"), i("4000 10 0")},
       {"1-2 h0.5 j0.7", "3-4"}},
      {"g h g i: the extra reading goes with the dropped backsight",
       {g("1000 10 0"), h("500"), g("3000 10 0"), i("2000 10 0")},
       {"3-2"}},
      {"the last h or j counts; unreadable leaves it",
       {g("1000 10 0"), h("500"), h("600"), h("X"), i("2000 10 0"), j("")},
       {"1-2 h0.6 j0"}},
      // A sight whose numbers cannot be read would drop a setup and leave a
      // wrong closure: the pass stops at its line.
      {"unreadable g stops at its line", {g("1000 10"), g("3000 10 0"), i("2000 10 0")}, {"input error at line 1"}},
      {"unreadable g after a backsight stops", {g("1000 10 0"), g("X"), i("2000 10 0")}, {"input error at line 2"}},
      {"unreadable i stops", {g("1000 10 0"), i("2000 X 0"), i("4000 10 0")}, {"input error at line 2"}},
      {"unreadable second foresight stops", {g("1000 10 0"), i("2000 10 0"), i("X")}, {"input error at line 3"}},
      {"setups before the unreadable line are handed out",
       {g("1000 10 0"), i("2000 10 0"), g("3000 10 0"), i("X"), g("5000 10 0")},
       {"1-2", "input error at line 4"}},
      {"backsight without foresight at the end", {g("1000 10 0"), i("2000 10 0"), g("3000 10 0")}, {"1-2"}},
      {"only a backsight", {g("1000 10 0"), h("5")}, {}},
      {"other codes, letters and records skipped",
       {g("1000 10 0"), record('i', '3', "9000 10 0"), record('I', '1', "9000 10 0"), record('b', '1', "0 0 0"),
        "", record('i', '5', "2000 10 0"), record('g', 'X', "9000 10 0"), record('g', 'B', "3000 10 0"),
        record('i', 'E', "4000 10 0")},
       {"1-2", "3-4"}},
      {"codes A and 2", {record('g', 'A', "1000 10 0"), record('i', '2', "2000 10 0")}, {"1-2"}},
      {"empty file", {}, {}},
  };
  for (const Case& c : cases) {
    RecordingHooks hooks;
    EXPECT_EQ(allSetups(c.lines, hooks), c.setups) << c.id;
  }
}

// Of the five sights, only the backsights 1000 and 3000 come before the first setup is complete,
// giving two calls each; the backsight 5000 comes after completed is set.
TEST(SetupPass, GuessesAskedForEveryBacksightUntilASetupIsComplete) {
  RecordingHooks hooks;
  allSetups({g("1000 10 0"), g("3000 10 0"), i("2000 10 0"), g("5000 10 0"), i("6000 10 0")}, hooks);
  EXPECT_EQ(hooks.readingGuesses, 2);
  EXPECT_EQ(hooks.distanceGuesses, 2);
}

// Worked numbers: raw 15234 over the default divisor 1000 shows as 15.234, and the hook raises the
// divisor to 10000 and returns 1.5234. The field value 1015234 / 10000 gives 101.5234, the
// distance 2534 / 100 gives 25.34, and the wires are 1.5234 ± 0.005 × 25.34 = ± 0.1267. The
// foresight is read with the new divisor, giving 14871 → 1.4871 and 1000363 → 100.0363.
TEST(SetupPass, ScalingCarriesTheCorrectedDivisors) {
  // A reading guess that moves the decimal point one place left, as a
  // multiplier 0.1 does.
  class TenthHooks : public RecordingHooks {
   public:
    ScalingState* scaling = nullptr;
    double shownReading = 0, shownDistance = 0;
    double guessReading(double reading) override {
      shownReading = reading;
      scaling->rodDivisor /= 0.1;
      return reading * 0.1;
    }
    double guessDistance(double distance) override {
      shownDistance = distance;
      return distance;
    }
  } hooks;
  Lines source({g("15234 2534 1015234"), i("14871 2600 1000363")});
  ScalingState scaling;
  hooks.scaling = &scaling;
  SetupReader reader(source, scaling, hooks);
  std::optional<TdsSetup> s = reader.nextSetup();
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(hooks.shownReading, 15.234);
  EXPECT_DOUBLE_EQ(hooks.shownDistance, 25.34);
  EXPECT_DOUBLE_EQ(s->backsight.reading, 1.5234);
  EXPECT_DOUBLE_EQ(s->backsight.distance, 25.34);
  EXPECT_DOUBLE_EQ(s->backsight.fieldValue, 101.5234) << "scaled after the reading guess";
  EXPECT_DOUBLE_EQ(s->backsight.upper, 1.5234 + 0.1267);
  EXPECT_DOUBLE_EQ(s->backsight.lower, 1.5234 - 0.1267);
  EXPECT_DOUBLE_EQ(s->foresight.reading, 1.4871);
  EXPECT_DOUBLE_EQ(s->foresight.distance, 26.0);
  EXPECT_DOUBLE_EQ(s->foresight.fieldValue, 100.0363);
}

// numberPoint is called once per g or i read, in file order, even for the dropped backsight 5, the
// replaced foresight 8 and the final backsight that never gets a foresight.
TEST(SetupPass, EverySightReadIsNumberedEvenWhenDroppedOrReplaced) {
  RecordingHooks hooks;
  allSetups({g("1 1 0", ",7,5,0,L"), g("1 1 0", ",7,6,0,L"), i("1 1 0", ",7,8,0,L"), i("1 1 0"),
             g("1 1 0", ",L")},
            hooks);
  EXPECT_EQ(hooks.numbered, (std::vector<std::string>{"B 5       ", "B 6       ", "F 8       ", "F JUNK    ",
                                                       "B JUNK    "}));
}

TEST(SetupPass, LineCounterAndLastLine) {
  RecordingHooks hooks;
  std::vector<std::string> lines{"x header", g("1000 10 0"), i("2000 10 0"), g("3000 10 0"), i("4000 10 0,"),
                                 "trailer"};
  Lines source(lines);
  ScalingState scaling;
  SetupReader reader(source, scaling, hooks);
  ASSERT_TRUE(reader.nextSetup());
  // The following backsight was read to close the setup.
  EXPECT_EQ(reader.lineCounter(), 4);
  EXPECT_EQ(trimRight(reader.lastLine().text), lines[3]);
  ASSERT_TRUE(reader.nextSetup());
  EXPECT_EQ(reader.lineCounter(), 6) << "a pushed-back line is counted once";
  // The second setup ends at the end of the source, so the last line read is the trailer; repeated
  // calls after that return nothing and leave the counter at 6.
  EXPECT_EQ(trimRight(reader.lastLine().text), "trailer");
  EXPECT_FALSE(reader.nextSetup());
  EXPECT_FALSE(reader.nextSetup());
  EXPECT_EQ(reader.lineCounter(), 6);
}

TEST(SetupValidity, Rules) {
  // Wires are built as reading ± 0.005 × distance so they bracket the reading. A negative
  // distance, or a reading and distance both zero, is invalid, as is a reading outside non-zero
  // wires; a zero upper or lower skips that check. Each case is tried as backsight and as
  // foresight with a good partner.
  auto derived = [](double reading, double distance) {
    TdsSight s;
    s.reading = reading;
    s.distance = distance;
    s.upper = reading + 0.005 * distance;
    s.lower = reading - 0.005 * distance;
    return s;
  };
  TdsSight good = derived(1.5, 30);
  struct Case {
    const char* id;
    TdsSight sight;
    bool valid;
  } cases[] = {
      {"derived wires", good, true},
      {"distance zero", derived(1.5, 0), true},
      {"negative distance", derived(1.5, -5.0), false},
      {"reading and distance zero", derived(0, 0), false},
      {"reading zero with a distance", derived(0, 10), true},
      {"reading above upper", TdsSight{2.0, 0, 0, 1.9, 1.0, "", "", {}}, false},
      {"reading below lower", TdsSight{0.5, 0, 0, 1.9, 1.0, "", "", {}}, false},
      {"upper missing", TdsSight{1.5, 0, 0, 0, 1.0, "", "", {}}, true},
      {"lower missing", TdsSight{1.5, 0, 0, 1.9, 0, "", "", {}}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setupIsValid(TdsSetup{c.sight, good, 0, 0}), c.valid) << c.id << " as backsight";
    EXPECT_EQ(setupIsValid(TdsSetup{good, c.sight, 0, 0}), c.valid) << c.id << " as foresight";
  }
}

// The scan takes the first b or c record whose fourth comma field gives a name cut to eight
// characters; up to twelve characters of the fifth field give the elevation, divided by the rod
// divisor. A '4' flag on a counted g or b line up to the benchmark sets the divisor to 100,
// otherwise it is 1000, so 123456 gives 123.456 or 1234.56. Records with code 5 or too few commas
// are skipped. Without a benchmark the name is 1 and the elevation 100.
TEST(BenchmarkScan, NameElevationAndPrecisionFlag) {
  struct Case {
    const char* id;
    std::vector<std::string> lines;
    const char* name;
    double elevation;
    double rodDivisor;
  } cases[] = {
      {"b record", {"x", record('b', '1', "0", ",a,b,BM1,123456")}, "BM1     ", 123.456, 1000},
      {"c record", {record('c', 'B', "0", ",a,b,BM2,123456,more")}, "BM2     ", 123.456, 1000},
      {"flag on a g line before", {record('g', '1', "0", "", '4'), record('b', '1', "0", ",a,b,BM1,123456")},
       "BM1     ", 1234.56, 100},
      {"flag on the b record", {record('b', '1', "0", ",a,b,BM1,123456", '4')}, "BM1     ", 1234.56, 100},
      {"flag after the b record", {record('b', '1', "0", ",a,b,BM1,123456"), record('i', '1', "0", "", '4')},
       "BM1     ", 123.456, 1000},
      {"flag on a code 5 line ignored", {record('g', '5', "0", "", '4'), record('b', '1', "0", ",a,b,BM1,5000")},
       "BM1     ", 5, 1000},
      {"flag on an h line ignored", {record('h', '1', "0", "", '4')}, "1       ", 100, 1000},
      {"b with code 5 skipped", {record('b', '5', "0", ",a,b,BM1,5000"), record('b', '1', "0", ",a,b,BM2,6000")},
       "BM2     ", 6, 1000},
      {"two commas skipped", {record('b', '1', "0", ",a,BM1"), record('b', '1', "0", ",a,b,BM2,6000")},
       "BM2     ", 6, 1000},
      {"no 4th comma: name to the end", {record('b', '1', "0", ",a,b,BENCHMARK9")}, "BENCHMAR", 100, 1000},
      {"elevation not a number", {record('b', '1', "0", ",a,b,BM1,ELEV")}, "BM1     ", 100, 1000},
      {"elevation blank", {record('b', '1', "0", ",a,b,BM1,")}, "BM1     ", 100, 1000},
      {"elevation text is 12 characters", {record('b', '1', "0", ",a,b,BM1,123456789012345")}, "BM1     ",
       123456789.012, 1000},
      {"empty name", {record('b', '1', "0", ",a,b,,5000")}, "        ", 5, 1000},
      {"first usable record ends the scan",
       {record('b', '1', "0", ",a,b,BM1,5000"), record('b', '1', "0", ",a,b,BM2,6000")},
       "BM1     ", 5, 1000},
      {"no benchmark", {g("1 2 3"), i("1 2 3")}, "1       ", 100, 1000},
      {"empty file", {}, "1       ", 100, 1000},
  };
  for (const Case& c : cases) {
    Lines source(c.lines);
    ScalingState scaling;
    scaling.rodDivisor = 7;  // the scan starts it afresh
    StartingBenchmark b = scanStartingBenchmark(source, scaling);
    EXPECT_EQ(b.name, c.name) << c.id;
    EXPECT_DOUBLE_EQ(b.elevation, c.elevation) << c.id;
    EXPECT_EQ(scaling.rodDivisor, c.rodDivisor) << c.id;
  }
}

// After the scan has read past the benchmark, the next readLine must return the file's first line
// again, with its CRLF ending removed.
TEST(BenchmarkScan, LeavesTheFileRewound) {
  testing::JobFolder folder;
  folder.write("A.LEV", "first\r\n" + record('b', '1', "0", ",a,b,BM1,5000") + "\r\nlast\r\n");
  std::optional<InputFile> file = InputFile::openExisting(folder.path() + "/A.LEV");
  ASSERT_TRUE(file);
  ScalingState scaling;
  EXPECT_EQ(scanStartingBenchmark(*file, scaling).name, "BM1     ");
  std::string_view line;
  ASSERT_TRUE(file->readLine(line));
  EXPECT_EQ(line, "first");
}

}  // namespace
}  // namespace vorn::digconv
