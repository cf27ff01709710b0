// The adjustment library on its own: the parts of a network, the solution
// of the normal equations, the selected inverse against a dense inverse,
// the statistics, and a readjustment with other weights.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <random>
#include <vector>

#include "adjustment/adjust.h"

namespace vorn::adjustment {
namespace {

Network network(std::size_t points, std::vector<Observation> observations, std::vector<HeldPoint> held) {
  return Network{points, std::move(observations), std::move(held)};
}

TEST(NetworkParts, NumberedByFirstPointWithTheirDatum) {
  // Parts {0,1,4}, {2,3}, {5}.
  Network n = network(6, {{0, 1, 1.0, 0.01}, {2, 3, 1.0, 0.01}, {4, 1, 1.0, 0.01}}, {{4, 10.0}, {0, 9.0}, {3, 1.0}});
  NetworkParts parts = findNetworkParts(n);
  EXPECT_EQ(parts.partOfPoint, (std::vector<std::uint32_t>{0, 0, 1, 1, 0, 2}));
  EXPECT_EQ(parts.firstPoint, (std::vector<std::size_t>{0, 2, 5}));
  EXPECT_EQ(partsHoldingBenchmarks(n, parts), (std::vector<bool>{true, true, false}));

  Network minimal = n;
  keepFirstHeldPointPerPart(minimal, parts);
  ASSERT_EQ(minimal.held.size(), 2u);
  EXPECT_EQ(minimal.held[0].point, 4u);  // first listed of part 0, not its first point
  EXPECT_EQ(minimal.held[1].point, 3u);

  Network arbitrary = n;
  holdFirstPointOfEachPart(arbitrary, parts);
  ASSERT_EQ(arbitrary.held.size(), 3u);
  EXPECT_EQ(arbitrary.held[1].point, 2u);
  EXPECT_EQ(arbitrary.held[1].elevation, 0.0);
}

TEST(Statistics, QuantilesAgainstClosedForms) {
  // Chi-square with 2 degrees of freedom: quantile(p) = -2 ln(1 - p).
  GlobalTest two = globalTest(2, 1.0);
  EXPECT_NEAR(two.lower, std::sqrt(-2.0 * std::log(0.975) / 2.0), 1e-12);
  EXPECT_NEAR(two.upper, std::sqrt(-2.0 * std::log(0.025) / 2.0), 1e-12);
  EXPECT_TRUE(two.passed);
  EXPECT_FALSE(globalTest(2, 0.1).passed);
  EXPECT_FALSE(globalTest(2, 2.0).passed);
  // Student t with 2 degrees of freedom: t(p) = (2p - 1) / sqrt(2 p (1 - p)).
  const double n = 7, f = 3;
  const double alpha0 = 1.0 - std::pow(0.95, 1.0 / n);
  const double p = 1.0 - alpha0 / 2.0;
  const double t = (2.0 * p - 1.0) / std::sqrt(2.0 * p * (1.0 - p));
  EXPECT_NEAR(criticalTau(7, 3), t * std::sqrt(f) / std::sqrt(f - 1.0 + t * t), 1e-9);
  // Tau never exceeds sqrt(f) and tends to the normal quantile.
  EXPECT_LT(criticalTau(1000000, 999000), 5.6);
  EXPECT_GT(criticalTau(1000000, 999000), 5.2);
}

// A random network: a spanning tree over the points (so one part), extra
// observations, optionally a second part without a benchmark, 1 to 3
// held points.
Network randomNetwork(std::mt19937& random, bool withLoosePart) {
  std::uniform_int_distribution<std::size_t> pointCount(2, 30);
  std::uniform_real_distribution<double> height(-50.0, 900.0);
  std::uniform_real_distribution<double> noise(-0.01, 0.01);
  std::uniform_real_distribution<double> sigma(0.001, 0.02);
  const std::size_t points = pointCount(random);
  std::vector<double> truth(points);
  for (double& h : truth) h = height(random);
  Network n;
  n.pointCount = points;
  auto observe = [&](std::size_t from, std::size_t to) {
    n.observations.push_back({from, to, truth[to] - truth[from] + noise(random), sigma(random)});
  };
  for (std::size_t p = 1; p < points; ++p) observe(std::uniform_int_distribution<std::size_t>(0, p - 1)(random), p);
  const std::size_t extra = std::uniform_int_distribution<std::size_t>(0, 2 * points)(random);
  for (std::size_t k = 0; k < extra; ++k) {
    std::size_t a = std::uniform_int_distribution<std::size_t>(0, points - 1)(random);
    std::size_t b = std::uniform_int_distribution<std::size_t>(0, points - 1)(random);
    if (a != b) observe(a, b);
  }
  std::vector<bool> taken(points, false);
  const std::size_t held = std::uniform_int_distribution<std::size_t>(1, std::min<std::size_t>(3, points))(random);
  while (n.held.size() < held) {
    std::size_t p = std::uniform_int_distribution<std::size_t>(0, points - 1)(random);
    if (taken[p]) continue;
    taken[p] = true;
    n.held.push_back({p, truth[p] + noise(random)});
  }
  if (withLoosePart) {
    n.pointCount += 2;
    n.observations.push_back({points, points + 1, 1.0, 0.01});
  }
  return n;
}

TEST(Adjustment, RandomNetworksAgainstDenseAlgebra) {
  std::mt19937 random(20261212);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const Network n = randomNetwork(random, trial % 3 == 0);
    const NetworkParts parts = findNetworkParts(n);
    const AdjustmentLayout layout = layoutAdjustment(n, parts);
    NormalEquations equations(n, layout);
    const std::vector<double> weights = observationWeights(n);
    ASSERT_TRUE(equations.factorize(weights));
    const std::vector<double> h = equations.solveElevations(weights);
    equations.computeCofactors();
    const AdjustmentResult result = evaluateAdjustment(n, layout, equations, weights, h);
    const AdjustmentStatistics& s = result.statistics;
    const std::size_t u = layout.unknownCount();

    // The normal equations: A^T P v = 0 at every unknown.
    std::vector<double> gradient(u, 0.0);
    double sumR = 0.0;
    for (std::size_t i = 0; i < n.observations.size(); ++i) {
      if (!layout.observationCounted[i]) {
        EXPECT_FALSE(result.observations[i].counted);
        continue;
      }
      const Observation& o = n.observations[i];
      const double wv = weights[i] * result.observations[i].residual;
      if (layout.unknownOfPoint[o.to] != kNotUnknown) gradient[layout.unknownOfPoint[o.to]] += wv;
      if (layout.unknownOfPoint[o.from] != kNotUnknown) gradient[layout.unknownOfPoint[o.from]] -= wv;
      sumR += result.observations[i].redundancy;
    }
    for (std::size_t k = 0; k < u; ++k) EXPECT_NEAR(gradient[k] * 1e-4, 0.0, 1e-9) << "unknown " << k;
    // The redundancy numbers add up to the degrees of freedom.
    EXPECT_NEAR(sumR, static_cast<double>(s.degreesOfFreedom), 1e-8);

    // Every cofactor needed against the dense inverse.
    if (u == 0) continue;
    Eigen::MatrixXd dense = Eigen::MatrixXd(equations.matrix());
    dense = dense.selfadjointView<Eigen::Lower>();
    const Eigen::MatrixXd q = dense.inverse();
    const double scale = s.degreesOfFreedom > 0 ? s.s0 : 1.0;
    for (std::size_t p = 0; p < n.pointCount; ++p) {
      const std::int32_t k = layout.unknownOfPoint[p];
      if (k == kNotUnknown) continue;
      EXPECT_NEAR(result.points[p].sd, std::sqrt(q(k, k)) * scale, 1e-9 * (1 + result.points[p].sd)) << "point " << p;
    }
    for (std::size_t i = 0; i < n.observations.size(); ++i) {
      if (!layout.observationCounted[i]) continue;
      const Observation& o = n.observations[i];
      Eigen::VectorXd a = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(u));
      if (layout.unknownOfPoint[o.to] != kNotUnknown) a[layout.unknownOfPoint[o.to]] += 1;
      if (layout.unknownOfPoint[o.from] != kNotUnknown) a[layout.unknownOfPoint[o.from]] -= 1;
      EXPECT_NEAR(equations.differenceCofactor(o), a.dot(q * a), 1e-12) << "observation " << i;
    }
  }
}

// Held points only, a spur and a network with no observation between
// unknowns: the degenerate shapes.
TEST(Adjustment, DegenerateShapes) {
  // Two benchmarks joined once: nothing unknown, f = 1, r = 1.
  AdjustmentResult both = adjustNetwork(network(2, {{0, 1, 1.004, 0.002}}, {{0, 10.0}, {1, 11.0}}));
  ASSERT_TRUE(both.solved);
  EXPECT_EQ(both.statistics.unknowns, 0);
  EXPECT_EQ(both.statistics.degreesOfFreedom, 1);
  EXPECT_NEAR(both.observations[0].residual, -0.004, 1e-12);
  EXPECT_DOUBLE_EQ(both.observations[0].redundancy, 1.0);
  EXPECT_NEAR(both.statistics.s0, 2.0, 1e-12);

  // A spur: r = 0, no standardized residual, no MDB; its point takes the
  // observation whole.
  AdjustmentResult spur = adjustNetwork(
      network(3, {{0, 1, 2.0, 0.01}, {1, 0, -2.02, 0.01}, {1, 2, 0.5, 0.01}}, {{0, 100.0}}));
  ASSERT_TRUE(spur.solved);
  EXPECT_EQ(spur.statistics.degreesOfFreedom, 1);
  EXPECT_NEAR(spur.points[1].elevation, 102.01, 1e-12);
  EXPECT_NEAR(spur.points[2].elevation, 102.51, 1e-12);
  EXPECT_NEAR(spur.observations[2].redundancy, 0.0, 1e-12);
  EXPECT_TRUE(std::isnan(spur.observations[2].standardized));
  EXPECT_TRUE(std::isnan(spur.observations[2].mdb));
  EXPECT_NEAR(spur.observations[0].redundancy, 0.5, 1e-12);
}

// A readjustment with other weights on the same analysed pattern gives
// what a fresh adjustment with those weights gives.
TEST(Adjustment, RefactorizeWithOtherWeights) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 50; ++trial) {
    Network n = randomNetwork(random, false);
    const NetworkParts parts = findNetworkParts(n);
    const AdjustmentLayout layout = layoutAdjustment(n, parts);
    NormalEquations equations(n, layout);
    std::vector<double> weights = observationWeights(n);
    ASSERT_TRUE(equations.factorize(weights));
    for (std::size_t i = 0; i < weights.size(); i += 3) weights[i] *= 0.25;
    ASSERT_TRUE(equations.factorize(weights));
    const std::vector<double> again = equations.solveElevations(weights);

    Network reweighted = n;
    for (std::size_t i = 0; i < weights.size(); ++i) reweighted.observations[i].sigma = 1.0 / std::sqrt(weights[i]);
    const AdjustmentResult fresh = adjustNetwork(reweighted);
    for (std::size_t p = 0; p < n.pointCount; ++p) EXPECT_NEAR(again[p], fresh.points[p].elevation, 1e-9);
  }
}

}  // namespace
}  // namespace vorn::adjustment
