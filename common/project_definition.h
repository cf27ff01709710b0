// The project definition of a job: the coordinate system, the average
// elevation, the default standard error estimates and the adjustment
// options, kept in the job's .DEF file: JOBSET writes it, LEVADJ reads
// its adjustment options.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/files.h"

namespace vorn {

inline constexpr std::size_t kZoneTextLength = 40;
inline constexpr std::size_t kUnitLabelLength = 4;
// Line 2 of the file while no zone is defined.
inline constexpr std::string_view kNoZoneText = "0 NA NA NA";

// Datum and unit codes.
inline constexpr std::int32_t kNad1927 = 1;
inline constexpr std::int32_t kNad1983 = 2;
inline constexpr std::int32_t kMeters = 1;
inline constexpr std::int32_t kUsSurveyFoot = 2;

// The settings of one project. Flags hold 'Y' or 'N' (a file may hold any
// other character, which is kept as read). The defaults are those of a new
// project.
struct ProjectDefinition {
  std::int32_t zoneNumber = 0;  // 0: assumed system; else the line of the zone in ZONE.DAT
  std::string zoneText = std::string(kNoZoneText) + std::string(kZoneTextLength - kNoZoneText.size(), ' ');
  std::int32_t datumCode = 0;  // 0 not chosen, 1 NAD 1927, 2 NAD 1983
  std::int32_t unitCode = 0;   // 0 not chosen, 1 meters, 2 U.S. survey foot, 3 international foot
  double averageElevation = 0.0;
  char elevationsFromLevFile = 'N';
  char estimatesFromSdFile = 'N';
  double distanceConstant = 0.02;
  double distancePpm = 2.0;
  double angleSeconds = 4.0;
  double angleSetupError = 0.0;
  double azimuthSeconds = 0.1;
  double azimuthSetupError = 0.0;
  double controlNorthingEstimate = 0.001;
  double controlEastingEstimate = 0.001;
  char geodeticAzimuths = 'Y';
  double residualLimit = 0.0;
  double residualLimit2 = 0.0;
  double residualLimit3 = 0.0;
  char errorEllipses = 'N';
  char robustReadjust = 'N';
  char printAdjustedDistances = 'N';
  char updateCoordinateFile = 'Y';
};

inline ProjectDefinition defaultProjectDefinition() { return ProjectDefinition{}; }

// The four characters shown behind lengths, in one place for every change
// of the coordinate system. Blanks for an assumed system; otherwise " FT."
// unless metres are in force, which each change judges by its own rule:
// - Derived (a complete read of the file, a zone chosen): NAD 1983 and unit
//   code 1;
// - UnitsAnswered (the units question): the unit code answered is 1, the
//   datum is not looked at;
// - Nad1983Answered (the datum question answered 2): a unit code below 2
//   (when it is 0 the units question follows and sets the label again);
// - Nad1983Restored (item 2 turning NAD 1927 back into NAD 1983 with a unit
//   code kept): unit code 1;
// - Nad1927Chosen: always feet, NAD 1927 is in U.S. survey feet only.
enum class LabelChange { Derived, UnitsAnswered, Nad1983Answered, Nad1983Restored, Nad1927Chosen };
std::string unitLabel(const ProjectDefinition& definition, LabelChange change = LabelChange::Derived);

// Reads the file from its current line into `definition`. Returns whether
// the read was complete (a file that ends after its 20th line is). After an
// incomplete read the first project of a run gets the defaults; a project
// opened after a change of project keeps what the record holds.
bool readProjectDefinition(InputFile& file, ProjectDefinition& definition, bool projectChanged);

// Applies the rules of a written file to the record: the no-zone text
// without a zone, unit code 2 unless NAD 1983. The record keeps them (a
// project opened next may start from it).
void applyWrittenFileRules(ProjectDefinition& definition);

// Writes the file's 22 lines (line 1's flag from the zone).
void writeProjectDefinition(RecordSink& file, const ProjectDefinition& definition);

// The file fields of the values the menu changes. The azimuth setup error
// follows the angle setup error on the same line with nothing between them,
// so it must leave its field's first position blank to stay readable.
struct FieldSize {
  int width;
  int decimals;
};
inline constexpr FieldSize kElevationField{10, 3};
inline constexpr FieldSize kThreeDecimalField{10, 3};
inline constexpr FieldSize kOneDecimalField{10, 1};
inline constexpr FieldSize kAzimuthSetupField{9, 3};

}  // namespace vorn
