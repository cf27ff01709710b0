// LEVADJ: the weighted least-squares adjustment of the job's leveling
// network, from its least-squares data file (.ZZZ) or its observation file
// (.OBS), held on the benchmarks of its control file (.CTL) or on
// benchmarks named at the console; the report goes to the job's .ADJ file,
// the adjusted elevations to its .CSV file.
#pragma once

#include "common/console.h"

namespace vorn::levadj {

// The whole program, from the banner to the point where the ordinary stop
// follows.
void run(vorn::Console& console);

}  // namespace vorn::levadj
