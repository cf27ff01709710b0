// The console dialogue shared by the four programs: the question idioms,
// the job name and job files, the opening of files by name, and the
// ordinary stop.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console.h"
#include "files.h"
#include "freeformat.h"
#include "records.h"

namespace vorn {

// ---- Questions ----
// Every question writes its whole prompt again after a refused answer. The
// end of the console's input at any question is an input/output failure.

// Writes the prompt and reads one answer line: its first n characters,
// blank-padded.
std::string askText(Console& console, const RecordFormat& prompt, std::initializer_list<Value> values,
                    std::size_t n);

// One-character numbered choice: blank gives `defaultChar`; any character
// not in `accepted` asks again. Returns the accepted character.
char askChoice(Console& console, const RecordFormat& prompt, char defaultChar, std::string_view accepted,
               std::initializer_list<Value> values = {});

// One-character yes/no: blank gives `defaultLetter`; y and n count as Y and
// N; anything else asks again. Returns 'Y' or 'N'.
char askYesNo(Console& console, const RecordFormat& prompt, char defaultLetter,
              std::initializer_list<Value> values = {});

// Number with default: an answer line of n characters; blank gives
// `defaultValue`; otherwise the first number of the text, asked again when
// the text holds none, cannot be read or fails `accept`.
double askNumberWithDefault(Console& console, const RecordFormat& prompt, double defaultValue, std::size_t n,
                            const std::function<bool(double)>& accept, std::initializer_list<Value> values = {});

// Number without default: a free-format read straight from the console.
// Lines holding no value are passed over without a new prompt; a value that
// cannot be read asks again with the whole prompt.
double askNumber(Console& console, const RecordFormat& prompt, std::initializer_list<Value> values = {});
std::int32_t askInteger(Console& console, const RecordFormat& prompt, std::initializer_list<Value> values = {});

// The answer line as read into n characters (first n, blank-padded).
std::string answerText(std::string_view line, std::size_t n);

// ---- Integers as text ----

// The text of n in the fewest of the widths 1 to 6 (countText), held as 8
// characters (digits, then blanks), with the width used.
inline constexpr std::size_t kIntegerTextWidest = 6;
struct IntegerText {
  std::string text;  // 8 characters
  int width = 1;
};
IntegerText integerText(std::int32_t n);

// ---- Job name and job files ----

inline constexpr const char* kJobFile = "TEMP.JOB";
inline constexpr std::size_t kJobNameLength = 12;
inline constexpr std::size_t kFileNameLength = 20;

// True when `name`, its trailing blanks aside, can name files in the job
// folder and nowhere else: not blank, no / or \, not . or .., and no
// control character (NUL, tab, ESC, CR and the like).
bool isPlainFileName(std::string_view name);

// Tells the user that a typed job name is refused for not being a plain
// file name.
void writeJobNameNotPlain(RecordSink& console);

// The one reader of TEMP.JOB: the first `length` characters of its first
// line, blank-padded (a line may end LF or CRLF; a byte-order mark before
// it and a Ctrl-Z after it are passed over). TRIRED, TRICONV, DIGCONV and
// LEVADJ take 12 characters, JOBSET 20 (it refuses a name longer than 12
// itself). Nothing when the file is missing, is not a regular file, holds
// no line, or holds a name that is not a plain file name (a blank one
// included): such a TEMP.JOB names no job.
std::optional<std::string> readJobFile(std::size_t length = kJobNameLength);

// The job name of TEMP.JOB (readJobFile); without one, the message
// "NO TEMP.JOB (PROJECT NAME) - RUN VORN PROGRAM JOBSET" and the stop on
// failure.
std::string jobNameOrStop(Console& console);

// Replaces TEMP.JOB with one line holding `line` as given.
void writeJobFile(std::string_view line);

// The job name as TRICONV and DIGCONV obtain it: from TEMP.JOB with the
// default-name question, or by the name question; TEMP.JOB is written when
// the name is new or changed. A typed name that is not a plain file name
// is refused and asked for again, before anything is written.
std::string obtainJobName(Console& console, const RecordFormat& defaultNamePrompt,
                          const RecordFormat& namePrompt);

// The job file name: the job name up to its last non-blank character, then
// the extension, in a 20-character field (cut or blank-padded).
std::string jobFileName(std::string_view jobName, std::string_view extension);

// The path a job file is opened by, from its 20-character name: the name
// without its leading and trailing blanks, as every file is opened, so that
// all programs open the files of one job name alike.
std::string jobFilePath(std::string_view fileName);

// A job file as the programs name it on the console and open it.
struct JobFile {
  std::string shownName;  // jobFileName: 20 characters
  std::string path;       // jobFilePath of shownName
};
JobFile jobFile(std::string_view jobName, std::string_view extension);

// The name of a file to open: `typed` without leading and trailing blanks;
// when that is empty, asks "File name missing or blank - please enter file
// name" and UNIT n? until a non-blank line is typed.
std::string fileNameToOpen(Console& console, int unit, std::string_view typed);

// ---- Running a program ----

// Thrown by a main flow that ends on one of its own failure messages (the
// message already written) without completing its run: the ordinary stop
// follows, with exit status 1.
struct FailedRun {};

// Ends the run after the program's own failure message: see FailedRun.
[[noreturn]] inline void stopOnFailure() { throw FailedRun{}; }

// Runs a program's main flow on the process's console. A normal return
// ends with the ordinary stop ("Stop - Program terminated.", status 0); an
// input/output failure ends with a one-line report on standard error and
// status 2. The main flow runs holding the job folder's lock, after the
// folder is put right from a killed run (joblock.h, journal.h); a folder
// another program of the suite holds ends the run at once with "ANOTHER
// PROGRAM OF THE SUITE IS RUNNING IN THIS FOLDER - STOP" and status 1.
int runProgram(std::string_view programName, const std::function<void(Console&)>& mainFlow);

// What a program tells about itself on its command line.
struct ProgramInfo {
  std::string_view name;  // as the program is run: "trired"
  std::string_view help;  // what it does and the files it reads and writes
};

// The whole life of a program: its arguments first, then its main flow
// (runProgram above). Without arguments the main flow runs. --help prints
// `info.help` and where the manual page is, --version the name and the
// suite's version, each with status 0; any other argument gives a one-line
// usage on standard error and status 2. When there are arguments nothing
// is read from the console and no file is opened or created.
int runProgram(int argc, char** argv, const ProgramInfo& info, const std::function<void(Console&)>& mainFlow);

// The suite's version, as its build names it.
std::string_view suiteVersion();

}  // namespace vorn
