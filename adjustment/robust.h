// The robust readjustment of a leveling network after its least-squares
// adjustment: iteratively reweighted least squares with Huber's weights.
//
// The redundancy numbers r(i) of the least-squares adjustment are kept. At
// every iteration, with the current residuals v(i),
//   u(i) = v(i) / (sigma(i) sqrt(r(i))),
//   factor(i) = 1 when |u(i)| <= k or r(i) <= kLeastRedundancy, else k / |u(i)|,
//   weight(i) = factor(i) / sigma(i)^2,
// and the normal equations are factorized again on the pattern (and fill-
// reducing ordering) found for the least-squares adjustment, then solved.
// The iterations stop when no elevation changes by more than
// kRobustTolerance, or after kRobustMaxIterations. The readjusted
// elevations take their standard deviations from the final weights scaled
// by their own standard error of unit weight.
#pragma once

#include <vector>

#include "adjustment/adjust.h"
#include "adjustment/network.h"
#include "adjustment/normal_equations.h"

namespace vorn::adjustment {

// Huber's constant: residuals beyond 2 of their standard deviations are
// weighted down.
inline constexpr double kHuberK = 2.0;
// The largest change of an elevation (in the job's elevation unit) that
// ends the iterations.
inline constexpr double kRobustTolerance = 0.00001;
inline constexpr int kRobustMaxIterations = 50;

// The weight factor of one observation.
double huberFactor(double residual, double sigma, double redundancy);

struct RobustReadjustment {
  bool solved = false;  // false: a reweighted normal matrix was not positive definite
  int iterations = 0;   // solutions after the least-squares one
  std::vector<double> factor;  // per observation, of the final weights; 1 where not counted
  AdjustmentResult result;     // elevations, residuals and statistics under the final weights
};

// Readjusts `network`, whose least-squares adjustment on `layout` is
// `leastSquares`. `equations` is refactorized (its last factorization is
// that of the final weights afterwards, cofactors computed).
RobustReadjustment readjustRobust(const Network& network, const AdjustmentLayout& layout, NormalEquations& equations,
                                  const AdjustmentResult& leastSquares);

}  // namespace vorn::adjustment
