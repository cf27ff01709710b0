// The statistics of a least-squares adjustment of a leveling network: the
// standard error of unit weight and its global chi-square test, and per
// observation the redundancy number, the standardized residual, Pope's tau
// test for outliers and the minimal detectable bias.
#pragma once

#include <cstdint>

namespace vorn::adjustment {

// The significance of the global test and of the outlier test.
inline constexpr double kConfidence = 0.95;
// The factor of the minimal detectable bias: the non-centrality of a test
// at alpha 0.001 and power 0.80 (Baarda's delta0 of 4.13).
inline constexpr double kBiasFactor = 4.13;
// A redundancy number below this is taken as no redundancy: the
// observation is not checked by the others.
inline constexpr double kLeastRedundancy = 1e-6;

struct GlobalTest {
  double lower = 0.0;  // sqrt(chi2(0.025, f) / f)
  double upper = 0.0;  // sqrt(chi2(0.975, f) / f)
  bool passed = false;
};

// The bounds of s0 at 95 % for f > 0 degrees of freedom, and whether s0
// lies between them.
GlobalTest globalTest(std::int64_t degreesOfFreedom, double s0);

// Pope's critical tau for n observations and f >= 2 degrees of freedom:
// alpha0 = 1 - 0.95^(1/n), t the Student t quantile at 1 - alpha0/2 with
// f - 1 degrees of freedom, tau = t sqrt(f) / sqrt(f - 1 + t^2).
double criticalTau(std::int64_t observations, std::int64_t degreesOfFreedom);

}  // namespace vorn::adjustment
