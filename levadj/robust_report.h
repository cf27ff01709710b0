// The robust readjustment as LEVADJ shows it: its section of the report
// (iterations, the observations weighted down, the readjusted elevations)
// and its lines on the console.
#pragma once

#include <string>
#include <vector>

#include "adjustment/network.h"
#include "adjustment/robust.h"
#include "common/console.h"

namespace vorn::levadj {

void writeRobustReadjustment(vorn::RecordSink& report, const vorn::adjustment::RobustReadjustment& robust,
                             const vorn::adjustment::Network& network, const std::vector<std::string>& names);

// The iterations, and that `tableName` holds the readjusted elevations.
void showRobustReadjustment(vorn::RecordSink& console, const vorn::adjustment::RobustReadjustment& robust,
                            const std::string& tableName);

}  // namespace vorn::levadj
