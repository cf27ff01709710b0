// The arithmetic behind the picture of a run: the closure against the
// orders of accuracy, the round ticks of its axes, its text, and the
// bounded gathering of a run of any length.
#include "leveling/profile_svg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorn {
namespace {

// One kilometre in U.S. survey feet (39.37 inches to the metre).
constexpr double kFeetPerKilometre = 1000.0 * 39.37 / 12.0;

TEST(ProfileClosure, AllowableClosuresAndTheBestOrderMet) {
  struct Case {
    const char* id;
    double length;
    LengthUnit unit;
    double closure;
    double lengthKilometres;
    std::vector<double> allowable;  // 3, 4, 6, 8, 12 mm times the root of K, in the unit
    int bestOrder;                  // -1: exceeds third order
  };
  const std::vector<double> oneKilometreInMetres = {0.003, 0.004, 0.006, 0.008, 0.012};
  const std::vector<double> oneKilometreInFeet = {0.003 * 39.37 / 12, 0.004 * 39.37 / 12, 0.006 * 39.37 / 12,
                                                  0.008 * 39.37 / 12, 0.012 * 39.37 / 12};
  const std::vector<double> fourKilometresInMetres = {0.006, 0.008, 0.012, 0.016, 0.024};
  const std::vector<double> none = {0, 0, 0, 0, 0};
  const Case cases[] = {
      {"1 km, closes exactly", 1000, LengthUnit::Meters, 0.0, 1.0, oneKilometreInMetres, 0},
      {"1 km, on the first-order class I limit", 1000, LengthUnit::Meters, -0.003, 1.0, oneKilometreInMetres, 0},
      {"1 km, just over it", 1000, LengthUnit::Meters, 0.0031, 1.0, oneKilometreInMetres, 1},
      {"1 km, second order class I", 1000, LengthUnit::Meters, 0.0055, 1.0, oneKilometreInMetres, 2},
      {"1 km, on the third-order limit", 1000, LengthUnit::Meters, 0.012, 1.0, oneKilometreInMetres, 4},
      {"1 km, beyond third order", 1000, LengthUnit::Meters, -0.0121, 1.0, oneKilometreInMetres, -1},
      {"4 km: twice the 1 km figures", 4000, LengthUnit::Meters, 0.009, 4.0, fourKilometresInMetres, 2},
      {"1 km in U.S. survey feet", kFeetPerKilometre, LengthUnit::Feet, 0.0105, 1.0, oneKilometreInFeet, 1},
      {"1 km in yards", kFeetPerKilometre / 3, LengthUnit::Yards, 0.0, 1.0,
       {0.003 * 39.37 / 36, 0.004 * 39.37 / 36, 0.006 * 39.37 / 36, 0.008 * 39.37 / 36, 0.012 * 39.37 / 36}, 0},
      {"no length, no closure", 0, LengthUnit::Feet, 0.0, 0.0, none, 0},
      {"no length, a closure", 0, LengthUnit::Feet, 0.0001, 0.0, none, -1},
  };
  for (const Case& c : cases) {
    ClosureCheck check = checkClosure(c.length, c.closure, c.unit);
    EXPECT_NEAR(check.lengthKilometres, c.lengthKilometres, 1e-12) << c.id;
    for (std::size_t k = 0; k < kClosureOrders.size(); ++k)
      EXPECT_NEAR(check.allowable[k], c.allowable[k], 1e-12) << c.id;
    EXPECT_EQ(check.bestOrderMet, c.bestOrder) << c.id;
  }
}

TEST(ProfileAxes, TicksAreRoundStepsCoveringTheRange) {
  struct Case {
    const char* id;
    double low, high;
    int target;
    double axisLow, axisHigh, step;
    int decimals;
  };
  const Case cases[] = {
      {"distances of the worked example", 0, 771.6, 8, 0, 800, 100, 0},
      {"elevations", 1249.9, 1253.7, 6, 1249, 1254, 1, 0},
      {"a negative balance", -7.2, 0, 4, -8, 0, 2, 0},
      {"a step of 5", 0, 23, 5, 0, 25, 5, 0},
      {"small values", 0.0001, 0.0034, 7, 0, 0.0035, 0.0005, 4},
      {"reversed ends", 10, 0, 5, 0, 10, 2, 0},
      {"a flat line gets a unit either side", 100, 100, 4, 99, 101, 0.5, 1},
  };
  for (const Case& c : cases) {
    AxisTicks t = niceTicks(c.low, c.high, c.target);
    EXPECT_NEAR(t.low, c.axisLow, 1e-9) << c.id;
    EXPECT_NEAR(t.high, c.axisHigh, 1e-9) << c.id;
    EXPECT_NEAR(t.step, c.step, 1e-12) << c.id;
    EXPECT_EQ(t.decimals, c.decimals) << c.id;
  }
}

TEST(ProfileAxes, HostileRangesStayFiniteAndFew) {
  const double inf = INFINITY;
  const double cases[][2] = {{-inf, inf}, {NAN, 1}, {-1e308, 1e308}, {1e300, 1e300 * 1.0000000001}, {5e-324, 1e-323}};
  for (const auto& c : cases) {
    AxisTicks t = niceTicks(c[0], c[1], 6);
    EXPECT_TRUE(std::isfinite(t.low) && std::isfinite(t.high) && std::isfinite(t.step)) << c[0] << " " << c[1];
    EXPECT_GT(t.step, 0.0);
    EXPECT_LE((t.high - t.low) / t.step, 30.0) << c[0] << " " << c[1];
  }
}

TEST(ProfileText, FixedDecimalsAndXmlText) {
  EXPECT_EQ(fixedDecimals(1252.33925001, 4), "1252.3393");
  EXPECT_EQ(fixedDecimals(-0.0107, 4), "-0.0107");
  EXPECT_EQ(fixedDecimals(-0.00004, 4), "0.0000");
  EXPECT_EQ(fixedDecimals(771.6, 0), "772");

  struct Case {
    std::string raw;
    std::string xml;
  };
  const Case cases[] = {
      {"BM-17", "BM-17"},
      {"A&B <1>", "A&amp;B &lt;1&gt;"},
      {"\"q\" 'a'", "&quot;q&quot; &apos;a&apos;"},
      {"TAB\tBELL\x07", "TAB?BELL?"},
      {"\xC3\x9C" "BER", "\xC3\x9C" "BER"},               // UTF-8 kept
      {"\xDC" "BER", "&#xDC;BER"},                        // a Latin-1 byte
      {"\xC0\xAF", "&#xC0;&#xAF;"},                       // an overlong sequence
      {"\xED\xA0\x80", "&#xED;&#xA0;?"},                  // a surrogate
      {"\xEF\xBF\xBE", "&#xEF;&#xBF;&#xBE;"},             // U+FFFE, not an XML character
      {"\xF0\x9F\x93\x8F", "\xF0\x9F\x93\x8F"},           // beyond the first plane
      {"\xE2\x82", "&#xE2;?"},                            // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(xmlText(c.raw), c.xml) << c.raw;
}

TEST(ProfileGathering, EverySetupIsAColumnUntilTheBudget) {
  RunProfile profile = startProfile("BM-17       ", 1250.0);
  addProfileSetup(profile, 111.0, 111.0, 1253.32);
  addProfileStation(profile, "TP1         ", 1253.32);
  addProfileSetup(profile, 102.2, 100.0, 1253.43);
  ASSERT_EQ(profile.columns.size(), 2u);
  EXPECT_EQ(profile.setupsPerColumn, 1);
  const ProfileColumn& second = profile.columns[1];
  EXPECT_DOUBLE_EQ(second.distanceFrom, 222.0);
  EXPECT_DOUBLE_EQ(second.distanceTo, 424.2);
  EXPECT_DOUBLE_EQ(second.elevationEnd, 1253.43);
  EXPECT_NEAR(second.balanceHigh, 2.2, 1e-12);
  EXPECT_NEAR(second.balanceSumEnd, 2.2, 1e-12);
  ASSERT_EQ(profile.stations.size(), 2u);
  EXPECT_EQ(profile.stations[0].name, "BM-17");
  EXPECT_EQ(profile.stations[1].name, "TP1");
  EXPECT_DOUBLE_EQ(profile.stations[1].distance, 222.0);
  EXPECT_EQ(profile.lastStation.name, "TP1");
}

// A million setups and a hundred thousand stations: the profile stays
// within its budgets, its columns account for every setup and keep the
// extremes, and the stations kept are evenly spread.
TEST(ProfileGathering, AMillionSetupsStayWithinTheBudgets) {
  constexpr int kSetups = 1000000;
  RunProfile profile = startProfile("START", 100.0);
  double elevation = 100.0;
  for (int i = 1; i <= kSetups; ++i) {
    elevation += (i % 2 == 0 ? 0.5 : -0.5);
    const double spike = i == 654321 ? 50.0 : 0.0;
    const double foresight = i == 123457 ? 90.0 : 50.0;
    addProfileSetup(profile, 50.0, foresight, elevation + spike);
    if (i % 10 == 0) addProfileStation(profile, "TP" + std::to_string(i / 10), elevation);
  }
  EXPECT_LE(profile.columns.size(), kProfileColumnBudget);
  EXPECT_GT(profile.columns.size(), kProfileColumnBudget / 2);
  EXPECT_LE(profile.stations.size(), kProfileStationBudget);
  EXPECT_GT(profile.stations.size(), kProfileStationBudget / 2);
  EXPECT_EQ(profile.setups, kSetups);
  EXPECT_EQ(profile.stationCount, kSetups / 10 + 1);

  std::int64_t setups = 0;
  double highest = -INFINITY;
  double leastBalance = INFINITY;
  for (std::size_t k = 0; k < profile.columns.size(); ++k) {
    const ProfileColumn& column = profile.columns[k];
    setups += column.setups;
    highest = std::max(highest, column.elevationHigh);
    leastBalance = std::min(leastBalance, column.balanceLow);
    if (k > 0) {
      EXPECT_DOUBLE_EQ(column.distanceFrom, profile.columns[k - 1].distanceTo);
    }
  }
  EXPECT_EQ(setups, kSetups);
  EXPECT_DOUBLE_EQ(highest, 149.5);  // the spike on an odd setup
  EXPECT_DOUBLE_EQ(leastBalance, -40.0);
  EXPECT_DOUBLE_EQ(profile.columns.back().distanceTo, profile.distance);
  EXPECT_NEAR(profile.columns.back().balanceSumEnd, -40.0, 1e-6);

  EXPECT_EQ(profile.stations.front().name, "START");
  for (std::size_t k = 1; k < profile.stations.size(); ++k)
    EXPECT_EQ(profile.stations[k].index - profile.stations[k - 1].index, profile.stationStride);
  EXPECT_EQ(profile.lastStation.name, "TP100000");
}

}  // namespace
}  // namespace vorn
