// The loop and benchmark closures as LEVADJ shows them: every closure in
// the report, the flagged ones and the counts on the console.
#pragma once

#include <string>
#include <vector>

#include "adjustment/closures.h"
#include "common/console.h"

namespace vorn::levadj {

// Both lists, each under its heading (" NONE" under an empty one).
void writeClosures(vorn::RecordSink& report, const vorn::adjustment::Closures& closures,
                   const std::vector<std::string>& names);

// The headings with only the flagged closures under them, then the counts.
void showFlaggedClosures(vorn::RecordSink& console, const vorn::adjustment::Closures& closures,
                         const std::vector<std::string>& names);

}  // namespace vorn::levadj
