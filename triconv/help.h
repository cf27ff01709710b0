// What `triconv --help` tells.
#pragma once

#include <string_view>

namespace vorn::triconv {

inline constexpr std::string_view kHelp =
    "triconv - convert a three-wire leveling field book into observation and\n"
    "control files for the least-squares adjustment\n"
    "\n"
    "Run it without arguments in the job's folder. It asks for the job name,\n"
    "the prefix and first number of unnamed turning points, the field book's\n"
    "file name, the units and the stadia constant, converts every setup and\n"
    "asks for the known elevation of the closing station.\n"
    "\n"
    "Reads:  TEMP.JOB, the field book, JOB.OBS and JOB.CTL when appending\n"
    "Writes: TEMP.JOB (when the job is named or renamed), JOB.3WR (results\n"
    "        report), JOB.OBS (observations), JOB.CTL (control points); each\n"
    "        is replaced only when the run ends\n"
    "\n"
    "Exit status: 0 after a completed run, 1 after a stop on one of its own\n"
    "messages, 2 after an input/output failure (one line on standard error).\n";

}  // namespace vorn::triconv
