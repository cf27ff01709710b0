#include "adjustment/adjust.h"

#include <algorithm>
#include <cmath>

namespace vorn::adjustment {

AdjustmentResult evaluateAdjustment(const Network& network, const AdjustmentLayout& layout,
                                    const NormalEquations& equations, std::span<const double> weights,
                                    const std::vector<double>& elevations) {
  AdjustmentResult result;
  result.solved = true;
  AdjustmentStatistics& s = result.statistics;
  s.observations = static_cast<std::int64_t>(layout.countedObservations);
  s.unknowns = static_cast<std::int64_t>(layout.unknownCount());
  s.degreesOfFreedom = s.observations - s.unknowns;

  const auto& observations = network.observations;
  result.observations.resize(observations.size());
  for (std::size_t i = 0; i < observations.size(); ++i) {
    if (!layout.observationCounted[i]) continue;
    const Observation& o = observations[i];
    ObservationResult& r = result.observations[i];
    r.counted = true;
    r.adjusted = elevations[o.to] - elevations[o.from];
    r.residual = r.adjusted - o.dh;
    s.weightedSquareSum += r.residual * r.residual * weights[i];
  }
  const bool redundant = s.degreesOfFreedom > 0;
  if (redundant) {
    s.s0 = std::sqrt(s.weightedSquareSum / static_cast<double>(s.degreesOfFreedom));
    s.global = globalTest(s.degreesOfFreedom, s.s0);
  }
  const bool tested = s.degreesOfFreedom >= 2;
  if (tested) s.tau = criticalTau(s.observations, s.degreesOfFreedom);
  // The a posteriori scale of the cofactors; the a priori 1 without
  // redundancy.
  const double scale = redundant ? s.s0 : 1.0;

  for (std::size_t i = 0; i < observations.size(); ++i) {
    ObservationResult& r = result.observations[i];
    if (!r.counted) continue;
    const double q = std::max(0.0, equations.differenceCofactor(observations[i]));
    r.sdAdjusted = std::sqrt(q) * scale;
    if (!(weights[i] > 0.0)) {
      r.redundancy = 1.0;
      continue;
    }
    const double sigma = 1.0 / std::sqrt(weights[i]);
    r.redundancy = std::clamp(1.0 - q * weights[i], 0.0, 1.0);
    if (r.redundancy > kLeastRedundancy) {
      r.mdb = kBiasFactor * sigma / std::sqrt(r.redundancy);
      if (redundant && s.s0 > 0.0) r.standardized = r.residual / (s.s0 * sigma * std::sqrt(r.redundancy));
      if (tested && !std::isnan(r.standardized) && std::fabs(r.standardized) > s.tau) {
        r.flagged = true;
        ++s.flagged;
      }
    }
  }

  result.points.resize(network.pointCount);
  for (std::size_t p = 0; p < network.pointCount; ++p) {
    PointResult& point = result.points[p];
    point.adjusted = layout.pointAdjusted[p];
    if (!point.adjusted) continue;
    point.held = layout.pointHeld[p];
    point.elevation = elevations[p];
    point.sd = point.held ? 0.0 : std::sqrt(std::max(0.0, equations.elevationCofactor(p))) * scale;
  }
  return result;
}

AdjustmentResult adjustNetwork(const Network& network, const AdjustmentLayout& layout, NormalEquations& equations) {
  const std::vector<double> weights = observationWeights(network);
  if (!equations.factorize(weights)) return AdjustmentResult{};
  const std::vector<double> elevations = equations.solveElevations(weights);
  equations.computeCofactors();
  return evaluateAdjustment(network, layout, equations, weights, elevations);
}

AdjustmentResult adjustNetwork(const Network& network) {
  const NetworkParts parts = findNetworkParts(network);
  const AdjustmentLayout layout = layoutAdjustment(network, parts);
  NormalEquations equations(network, layout);
  return adjustNetwork(network, layout, equations);
}

}  // namespace vorn::adjustment
