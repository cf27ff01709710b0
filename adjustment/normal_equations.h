// The normal equations of a leveling network and their sparse Cholesky
// solution. The pattern of the normal matrix and its fill-reducing
// ordering are found once; the numeric factorization can then be repeated
// with other weights (a reweighted readjustment) on the same pattern.
//
// The unknowns are the elevations of the points of parts that hold a
// benchmark, the held points excepted. Observations in parts without a
// benchmark take no part. The unknowns are solved as corrections to
// approximate elevations carried from the held points along the
// observations, so that the solution keeps its precision on large
// networks of large elevations.
#pragma once

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "adjustment/network.h"
#include "adjustment/network_parts.h"

namespace vorn::adjustment {

inline constexpr std::int32_t kNotUnknown = -1;

// Which points and observations an adjustment takes, and the numbering of
// its unknowns.
struct AdjustmentLayout {
  std::vector<bool> pointAdjusted;           // in a part holding a benchmark (held points included)
  std::vector<bool> pointHeld;
  std::vector<double> heldElevation;         // per point; 0 unless held
  std::vector<std::int32_t> unknownOfPoint;  // kNotUnknown for held points and points not adjusted
  std::vector<std::size_t> pointOfUnknown;
  std::vector<bool> observationCounted;      // joins points of an adjusted part
  std::size_t countedObservations = 0;

  std::size_t unknownCount() const { return pointOfUnknown.size(); }
};

// Unknowns are numbered in point order.
AdjustmentLayout layoutAdjustment(const Network& network, const NetworkParts& parts);

// The weights 1/sigma^2 of the observations.
std::vector<double> observationWeights(const Network& network);

class NormalEquations {
 public:
  using Matrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
  using Factor = Eigen::SimplicialLDLT<Matrix, Eigen::Lower, Eigen::AMDOrdering<int>>;

  // Builds the pattern of the normal matrix (lower triangle) and orders and
  // analyses it. `network` and `layout` must outlive this object.
  NormalEquations(const Network& network, const AdjustmentLayout& layout);

  // Forms the normal matrix for one weight per observation of the network
  // (only counted ones are used; a weight may be 0) and factorizes it.
  // False when the matrix is not positive definite (a part left without a
  // datum by zero weights).
  bool factorize(std::span<const double> weights);

  // The elevation of every point for the weights of the last factorize:
  // held points at their elevation, unknowns solved; points not adjusted
  // are 0.
  std::vector<double> solveElevations(std::span<const double> weights) const;

  // The entries of the inverse of the normal matrix on the pattern of the
  // factor (Takahashi's recurrence), for the last factorization. Needed
  // before cofactor().
  void computeCofactors();

  // Qxx(a, b) of two unknowns. The pair must lie on the pattern of the
  // factor: the same unknown, or two unknowns joined by an observation.
  double cofactor(std::size_t unknownA, std::size_t unknownB) const;

  // The cofactor of the adjusted difference H(to) - H(from) of a counted
  // observation: a Qxx a^T, held points contributing nothing.
  double differenceCofactor(const Observation& observation) const;

  // Qxx(j, j) of a point; 0 for a held point.
  double elevationCofactor(std::size_t point) const;

  const Factor& factor() const { return factor_; }
  const Matrix& matrix() const { return matrix_; }
  const std::vector<double>& approximateElevations() const { return approximate_; }

 private:
  void buildPattern();
  void carryApproximateElevations();

  const Network& network_;
  const AdjustmentLayout& layout_;
  Matrix matrix_;                          // lower triangle, diagonal first in each column
  std::vector<std::int64_t> offDiagonal_;  // per observation: value index of its entry, or -1
  std::vector<double> approximate_;        // per point
  Factor factor_;
  std::vector<int> permuted_;      // unknown -> position in the factor
  std::vector<double> inverse_;    // Z on the pattern of L (same layout as L's values)
  std::vector<double> inverseDiagonal_;
  bool cofactorsReady_ = false;
};

}  // namespace vorn::adjustment
