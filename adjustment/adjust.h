// The weighted least-squares adjustment of a leveling network with its
// statistics, in one call: the parts without a held point left out, the
// normal equations solved, the cofactors of the elevations and of the
// adjusted differences taken from the selected inverse, and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "adjustment/network.h"
#include "adjustment/network_parts.h"
#include "adjustment/normal_equations.h"
#include "adjustment/statistics.h"

namespace vorn::adjustment {

inline constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

struct PointResult {
  bool adjusted = false;  // in a part holding a benchmark
  bool held = false;
  double elevation = 0.0;
  double sd = 0.0;  // sqrt(Qxx(j,j)), times s0 when f > 0; 0 for a held point
};

struct ObservationResult {
  bool counted = false;  // in an adjusted part; the rest below is set only then
  double adjusted = 0.0;  // H(to) - H(from)
  double residual = 0.0;  // adjusted minus observed
  double sdAdjusted = 0.0;  // sqrt(a Qxx a^T), times s0 when f > 0
  double redundancy = 0.0;  // 1 - a Qxx a^T / sigma^2
  double standardized = kUndefined;  // v / (s0 sigma sqrt(r)) when f > 0 and r > kLeastRedundancy
  double mdb = kUndefined;  // kBiasFactor sigma / sqrt(r) when r > kLeastRedundancy
  bool flagged = false;     // |standardized| > tau (f >= 2)
};

struct AdjustmentStatistics {
  std::int64_t observations = 0;  // n: observations of adjusted parts
  std::int64_t unknowns = 0;      // u
  std::int64_t degreesOfFreedom = 0;  // f = n - u
  double weightedSquareSum = 0.0;  // v^T P v
  double s0 = 0.0;                 // when f > 0
  GlobalTest global;               // when f > 0
  double tau = 0.0;                // when f >= 2
  std::int64_t flagged = 0;
};

struct AdjustmentResult {
  bool solved = false;  // false: the normal matrix was not positive definite
  std::vector<PointResult> points;              // per point of the network
  std::vector<ObservationResult> observations;  // per observation of the network
  AdjustmentStatistics statistics;
};

// Adjusts the network on its held points with the weights 1/sigma^2.
// Parts without a held point are not adjusted.
AdjustmentResult adjustNetwork(const Network& network);

// The same on normal equations already analysed for `layout`, which keep
// the factorization for a readjustment with other weights.
AdjustmentResult adjustNetwork(const Network& network, const AdjustmentLayout& layout, NormalEquations& equations);

// The results and statistics of a solved adjustment: `elevations` from
// equations.solveElevations(weights), cofactors computed. `weights` are
// those of the solution; sigma of an observation is taken as
// 1/sqrt(weight), so a reweighted solution is tested with its own weights.
AdjustmentResult evaluateAdjustment(const Network& network, const AdjustmentLayout& layout,
                                    const NormalEquations& equations, std::span<const double> weights,
                                    const std::vector<double>& elevations);

}  // namespace vorn::adjustment
