#include "jobset/jobset.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/dialogue.h"
#include "common/files.h"
#include "common/records.h"
#include "jobset/project_definition.h"
#include "jobset/settings_menu.h"

namespace vorn::jobset {

namespace {

const RecordFormat kJobNameRecord("(20A1)");
const RecordFormat kJobNameQuestion("(' INPUT PROJECT (JOB) NAME (SUCH AS SURVEY)',/,' LIMIT TO EIGHT CHARACTERS')");
const RecordFormat kJobNameTooLong("(' A JOB NAME HAS AT MOST 12 CHARACTERS')");
const RecordFormat kChangeQuestion("(' DO YOU WANT TO CHANGE THE PROJECT (JOB) - Y/N ? <N>')");
const RecordFormat kDxfCopy("('COPY TEMP.DXF ',30A1)");
const RecordFormat kDxfErase("('ERASE TEMP.DXF')");
const RecordFormat kFlowSpacing("(/,/,/,/,/,/,/)");
const RecordFormat kFlowJobset("(' PROGRAM FLOW ',/,' - JOBSET - SET UP PROJECT .DEF FILES')");
const RecordFormat kFlowFieldin("(' - FIELDIN - DATA ENTRY AND PRE ANALYSIS COORDINATE/CLOSURE GENERATION')");
const RecordFormat kFlowSigmas("(' - SIGMAS - CREATE .SD FILE (ERROR ESTIMATE FILE) [OPTIONAL]')");
const RecordFormat kFlowNetadj("(' - NETADJ - LEAST SQUARES ANALYSIS')");
const RecordFormat kFlowClosrpt("(' - CLOSRPT - POST ANALYSIS TRAVERSE CLOSURES')");
const RecordFormat kFlowPlotgen("(' - PLOTGEN - CREATION OF .DXF FILE')");

constexpr std::size_t kJobSetNameLength = 20;
// The longest job name: the length every other program of the suite reads.
constexpr std::size_t kLongestJobName = kJobNameLength;
// JOBSET's scratch file; the conversions are made in memory, the file is
// only kept in the folder as the package expects (created with the first
// file JOBSET writes).
constexpr const char* kScratchFile = "TEMP.FIL";
constexpr const char* kBatchFile = "DXF.BAT";

// Creates the file empty when it does not exist; an existing one is kept.
void createIfMissing(const std::string& path) {
  if (!fileExists(path)) OutputFile::create(path).close();
}

// True when the name is one the other programs read whole: at most 12
// characters up to its last non-blank.
bool fitsOtherPrograms(std::string_view name) { return trimRight(name).size() <= kLongestJobName; }

// The job name of TEMP.JOB (readJobFile): its first 20 characters; nothing
// also when the name is longer than 12 characters.
std::optional<std::string> readJobName() {
  std::optional<std::string> name = readJobFile(kJobSetNameLength);
  if (!name || !fitsOtherPrograms(*name)) return std::nullopt;
  return name;
}

// Asks for the job name until a usable one is typed (not blank, a plain
// file name of at most 12 characters; a refused name is said why), and
// makes it the current job in TEMP.JOB (without its trailing blanks).
std::string askJobName(Console& console) {
  std::string name;
  for (;;) {
    name = askText(console, kJobNameQuestion, {}, kJobSetNameLength);
    if (isBlank(name)) continue;
    if (!isPlainFileName(name)) {
      writeJobNameNotPlain(console);
    } else if (!fitsOtherPrograms(name)) {
      console.write(kJobNameTooLong);
    } else {
      break;
    }
  }
  createIfMissing(kScratchFile);
  ReplacementFile jobFile(kJobFile);
  jobFile.write(kJobNameRecord, {Value::characters(trimRight(name))});
  jobFile.commit();
  return name;
}

void writeDefinitionFile(const std::string& path, ProjectDefinition& definition) {
  ReplacementFile file(path);
  applyWrittenFileRules(definition);
  writeProjectDefinition(file, definition);
  file.commit();
}

void writeDxfBatch(std::string_view jobName) {
  ReplacementFile file(kBatchFile);
  // The drawing's name as the batch file's command takes it: the job name
  // up to its last non-blank, then the extension.
  const std::string drawing = std::string(trimRight(jobName)) + ".DXF";
  file.write(kDxfCopy, {Value::characters(drawing)});
  file.write(kDxfErase);
  file.commit();
}

// Reads the job's definition file; a missing one reads as an empty one.
// Returns whether the read was complete.
bool readDefinitionFile(const std::string& path, ProjectDefinition& definition, bool projectChanged) {
  std::optional<InputFile> file = InputFile::openExisting(path);
  if (file) return readProjectDefinition(*file, definition, projectChanged);
  if (!projectChanged) definition = defaultProjectDefinition();
  return false;
}

// Reads the job's definition file, runs the menu, then writes the file and
// DXF.BAT. A new project's file comes into being only here, when the menu
// is left: a run that ends early leaves no empty file behind.
void editProject(Console& console, std::string_view jobName, OpenProject& project, bool projectChanged) {
  const std::string definitionPath = jobFile(jobName, ".DEF").path;
  const bool complete = readDefinitionFile(definitionPath, project.definition, projectChanged);
  if (complete) {
    project.unitLabel = unitLabel(project.definition);
  } else if (!projectChanged) {
    project.unitLabel = std::string(kUnitLabelLength, ' ');
  }
  runSettingsMenu(console, project, jobName);
  createIfMissing(kScratchFile);
  writeDefinitionFile(definitionPath, project.definition);
  writeDxfBatch(jobName);
}

void showProgramFlow(Console& console) {
  for (const RecordFormat* format :
       {&kFlowSpacing, &kFlowJobset, &kFlowFieldin, &kFlowSigmas, &kFlowNetadj, &kFlowClosrpt, &kFlowPlotgen})
    console.write(*format);
}

}  // namespace

// TEMP.JOB and TEMP.FIL come into being with the first answer that needs
// them (the job name, or leaving the menu), never before: a console that
// ends before any answer leaves the folder as it was.
void run(Console& console) {
  std::optional<std::string> knownJob = readJobName();
  std::string jobName = knownJob ? *knownJob : askJobName(console);
  OpenProject project;
  bool projectChanged = false;
  for (;;) {
    editProject(console, jobName, project, projectChanged);
    if (askYesNo(console, kChangeQuestion, 'N') == 'N') break;
    projectChanged = true;
    jobName = askJobName(console);
  }
  showProgramFlow(console);
}

}  // namespace vorn::jobset
