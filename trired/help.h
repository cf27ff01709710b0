// What `trired --help` tells.
#pragma once

#include <string_view>

namespace vorn::trired {

inline constexpr std::string_view kHelp =
    "trired - reduce a three-wire leveling field book\n"
    "\n"
    "Run it without arguments in the job's folder. It asks for the field\n"
    "book's file name, the rod and elevation units, the collimation error, the\n"
    "stadia constant, the curvature and refraction correction and the error\n"
    "estimate per setup, reduces every setup and reports the misclosure\n"
    "against the known elevation of the closing station.\n"
    "\n"
    "Reads:  TEMP.JOB (the job name, written by jobset), the field book\n"
    "Writes: JOB.3WR (results report, replaced when the run ends),\n"
    "        JOB.ZZZ (least-squares data, the run's records appended)\n"
    "\n"
    "Exit status: 0 after a completed run, 1 after a stop on one of its own\n"
    "messages, 2 after an input/output failure (one line on standard error).\n";

}  // namespace vorn::trired
