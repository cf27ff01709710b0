// What `digconv --help` tells.
#pragma once

#include <string_view>

namespace vorn::digconv {

inline constexpr std::string_view kHelp =
    "digconv - convert a digital level's TDS file (JOB.LEV) into observation\n"
    "and control files for the least-squares adjustment\n"
    "\n"
    "Run it without arguments in the job's folder. It asks for the job name,\n"
    "the number suffix of turning points, the units and where the decimal\n"
    "point belongs in the readings and distances, lists the field data, and\n"
    "asks to confirm the beginning and ending benchmarks.\n"
    "\n"
    "Reads:  TEMP.JOB, JOB.LEV, JOB.OBS and JOB.CTL when appending\n"
    "Writes: TEMP.JOB (when the job is named or renamed), JOB.3WR (results\n"
    "        report), JOB.OBS (observations), JOB.CTL (control points); each\n"
    "        is replaced only when the run ends\n"
    "\n"
    "Exit status: 0 after a completed run, 1 after a stop on one of its own\n"
    "messages, 2 after an input/output failure (one line on standard error).\n";

}  // namespace vorn::digconv
