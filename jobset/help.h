// What `jobset --help` tells.
#pragma once

#include <string_view>

namespace vorn::jobset {

inline constexpr std::string_view kHelp =
    "jobset - name the current job and set up its project definition\n"
    "\n"
    "Run it without arguments in the job's folder. It asks for the job name\n"
    "unless TEMP.JOB names one, then shows the settings menu: the coordinate\n"
    "system (assumed, or a state plane zone with its datum and unit), the\n"
    "project average elevation, default standard error estimates and\n"
    "adjustment options. Enter leaves the menu.\n"
    "\n"
    "Reads:  TEMP.JOB, JOB.DEF, and the zone lists TABLE.DAT and ZONE.DAT\n"
    "        (from the job folder, else from the suite's data folder)\n"
    "Writes: TEMP.JOB, JOB.DEF and DXF.BAT (when the menu is left), TEMP.FIL\n"
    "\n"
    "Exit status: 0 after a completed run, 2 after an input/output failure\n"
    "(one line on standard error), such as zone lists that cannot be found.\n";

}  // namespace vorn::jobset
