// Where the suite's own files are, seen from a running program: the data
// folder with the zone lists, and the manual pages. An installed program
// finds them beside its bin/ folder (share/vorn, share/man), whatever the
// prefix; a program run from the build folder it was built in finds them
// in the source tree it was built from.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

// The folder of the running program's executable; empty when unknown.
std::string programFolder();

// The suite's data folder for the running program (which need not exist);
// empty when the program's folder is unknown.
std::string suiteDataFolder();

// The program's manual page file; empty when it cannot be found.
std::string manualPagePath(std::string_view program);

}  // namespace vorn
