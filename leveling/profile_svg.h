// The picture of a level run: the job's .SVG file. It shows the profile
// (running elevation against the distance along the run, every setup and
// every named station marked, the computed and the known closing
// elevation), the sight balance (backsight minus foresight distance per
// setup, and its running sum) and a caption with the closure against the
// allowable closures of the orders of accuracy.
//
// A program gathers its run into a RunProfile setup by setup as it reduces
// them. The profile holds a bounded number of columns and station labels
// however long the run: past its budget, neighbouring columns are merged
// (each then keeps the lowest and highest values of its setups) and every
// other station label is dropped, and the picture says so.
#pragma once

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/files.h"
#include "reduction.h"

namespace vorn {

// Columns of the drawing: about one per pixel of the plot at most.
inline constexpr std::size_t kProfileColumnBudget = 1024;
// Station labels that still read as labels side by side.
inline constexpr std::size_t kProfileStationBudget = 48;

// One column of the drawing: one setup, or after thinning several
// neighbouring setups. Distances and elevations in the run's units.
struct ProfileColumn {
  std::int64_t setups = 0;
  double distanceFrom = 0.0;  // along the run, before its first setup
  double distanceTo = 0.0;    // after its last setup
  double elevationLow = 0.0;  // running elevation after each of its setups
  double elevationHigh = 0.0;
  double elevationEnd = 0.0;
  double balanceLow = 0.0;  // backsight minus foresight distance of each of its setups
  double balanceHigh = 0.0;
  double balanceSumEnd = 0.0;  // running sum of the balance after its last setup
};

struct ProfileStation {
  std::string name;  // without trailing blanks
  double distance = 0.0;
  double elevation = 0.0;
  std::int64_t index = 0;  // 0 for the starting station, counting every station
};

// The run as the picture needs it.
struct RunProfile {
  double startingElevation = 0.0;
  std::int64_t setups = 0;
  double distance = 0.0;    // backsight plus foresight distances so far
  double balanceSum = 0.0;  // backsight minus foresight distances so far
  std::int64_t setupsPerColumn = 1;
  std::vector<ProfileColumn> columns;  // at most kProfileColumnBudget
  std::int64_t stationCount = 0;       // every station recorded, the start included
  std::int64_t stationStride = 1;      // the stations kept are those whose index it divides
  std::vector<ProfileStation> stations;  // at most kProfileStationBudget, the start first
  ProfileStation lastStation;            // always kept
};

// A profile starting at the starting station.
RunProfile startProfile(std::string_view startName, double startElevation);
// One setup: its two sight distances and the running elevation after it.
void addProfileSetup(RunProfile& profile, double backsightDistance, double foresightDistance,
                     double elevationAfter);
// A named station at the current distance.
void addProfileStation(RunProfile& profile, std::string_view name, double elevation);

// The end of the run as the program reports it.
struct ProfileClosure {
  std::string stationName;
  double distance = 0.0;  // along the run, where the closing station is
  double computedElevation = 0.0;
  double knownElevation = 0.0;
  double closureError = 0.0;        // with the sign the program reports
  bool knownMinusComputed = false;  // that sign: known minus computed, or computed minus known
};

// Who drew the picture from what, and the run's units (elevations and
// distances alike).
struct PictureCaption {
  std::string program;  // "TRIRED", "TRICONV", "DIGCONV"
  std::string jobName;
  std::string inputFile;
  LengthUnit unit = LengthUnit::Feet;
};

// The allowable closure of the orders of accuracy: c mm times the square
// root of the length of the run in kilometres (FGCS 1984, section
// misclosure), from the best order down.
struct ClosureOrder {
  double millimetresPerRootKilometre;
  std::string_view name;
};
inline constexpr std::array<ClosureOrder, 5> kClosureOrders{{
    {3.0, "first order, class I"},
    {4.0, "first order, class II"},
    {6.0, "second order, class I"},
    {8.0, "second order, class II"},
    {12.0, "third order"},
}};

struct ClosureCheck {
  double lengthKilometres = 0.0;
  std::array<double, kClosureOrders.size()> allowable{};  // in the run's unit
  int bestOrderMet = -1;  // index into kClosureOrders; -1 when it exceeds third order
};

// The closure of a run `length` long (both in `unit`) against the orders.
ClosureCheck checkClosure(double length, double closureError, LengthUnit unit);

// Round tick values of an axis over [low, high]: steps of 1, 2 or 5 times
// a power of ten, about `targetCount` of them, the axis widened to whole
// steps.
struct AxisTicks {
  double low = 0.0;  // the axis range, whole steps
  double high = 1.0;
  double step = 1.0;
  int decimals = 0;  // for the labels
};
AxisTicks niceTicks(double low, double high, int targetCount);

// `value` with `decimals` decimals, whatever the locale; no minus sign on a
// value that shows as zero.
std::string fixedDecimals(double value, int decimals);
// Text for an XML document: & < > " ' as references, valid UTF-8 kept,
// other bytes taken as Latin-1 characters, control characters as '?'.
std::string xmlText(std::string_view text);

// Writes the picture, one line a record.
void writeProfilePicture(RecordSink& out, const RunProfile& profile, const ProfileClosure& closure,
                         const PictureCaption& caption);

// The job's picture on its way to the job folder. It is written in full
// before the run's other files are replaced and replaces the old picture
// after them. A picture that cannot be written does not stop the run: the
// picture is a view of the run, its files are the run. Then, once the run
// has completed, the old picture is removed (it would show another run)
// and one line on standard error tells why there is none.
class PendingPicture {
 public:
  PendingPicture(std::string path, const RunProfile& profile, const ProfileClosure& closure,
                 const PictureCaption& caption);
  // Replaces the old picture, or removes it and reports why there is no
  // new one; `programName` begins that line.
  void commit(std::string_view programName);
  // True when the picture was written and awaits its commit.
  bool written() const { return file_.has_value(); }

 private:
  std::string path_;
  std::optional<ReplacementFile> file_;
  std::optional<IoFailure> failure_;
};

}  // namespace vorn
