#include "adjustment/normal_equations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace vorn::adjustment {

AdjustmentLayout layoutAdjustment(const Network& network, const NetworkParts& parts) {
  const std::size_t points = network.pointCount;
  AdjustmentLayout layout;
  std::vector<bool> partHeld = partsHoldingBenchmarks(network, parts);
  layout.pointAdjusted.resize(points);
  layout.pointHeld.assign(points, false);
  layout.heldElevation.assign(points, 0.0);
  layout.unknownOfPoint.assign(points, kNotUnknown);
  for (const HeldPoint& h : network.held) {
    layout.pointHeld[h.point] = true;
    layout.heldElevation[h.point] = h.elevation;
  }
  if (points > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw std::length_error("too many points for the normal matrix");
  for (std::size_t p = 0; p < points; ++p) {
    layout.pointAdjusted[p] = partHeld[parts.partOfPoint[p]];
    if (layout.pointAdjusted[p] && !layout.pointHeld[p]) {
      layout.unknownOfPoint[p] = static_cast<std::int32_t>(layout.pointOfUnknown.size());
      layout.pointOfUnknown.push_back(p);
    }
  }
  layout.observationCounted.resize(network.observations.size());
  for (std::size_t i = 0; i < network.observations.size(); ++i) {
    bool counted = layout.pointAdjusted[network.observations[i].from];
    layout.observationCounted[i] = counted;
    layout.countedObservations += counted;
  }
  return layout;
}

std::vector<double> observationWeights(const Network& network) {
  std::vector<double> weights;
  weights.reserve(network.observations.size());
  for (const Observation& o : network.observations) weights.push_back(1.0 / (o.sigma * o.sigma));
  return weights;
}

NormalEquations::NormalEquations(const Network& network, const AdjustmentLayout& layout)
    : network_(network), layout_(layout) {
  buildPattern();
  carryApproximateElevations();
  if (layout_.unknownCount() > 0) {
    factor_.analyzePattern(matrix_);
    const auto& indices = factor_.permutationP().indices();
    permuted_.resize(layout_.unknownCount());
    for (std::size_t k = 0; k < permuted_.size(); ++k)
      permuted_[k] = indices.size() > 0 ? indices[static_cast<Eigen::Index>(k)] : static_cast<int>(k);
  }
}

// The lower triangle of the normal matrix in compressed columns: in every
// column the diagonal first, then the rows of the unknowns joined to it by
// observations, ascending, once each (several observations between the
// same two points share an entry).
void NormalEquations::buildPattern() {
  const std::size_t n = layout_.unknownCount();
  const auto& observations = network_.observations;
  offDiagonal_.assign(observations.size(), -1);

  // Bucket the off-diagonal entries by column (the lower unknown).
  std::vector<std::int64_t> start(n + 1, 0);
  for (std::size_t i = 0; i < observations.size(); ++i) {
    if (!layout_.observationCounted[i]) continue;
    std::int32_t a = layout_.unknownOfPoint[observations[i].from];
    std::int32_t b = layout_.unknownOfPoint[observations[i].to];
    if (a == kNotUnknown || b == kNotUnknown) continue;
    ++start[static_cast<std::size_t>(std::min(a, b)) + 1];
  }
  for (std::size_t c = 0; c < n; ++c) start[c + 1] += start[c];
  struct Entry {
    std::int32_t row;
    std::int64_t observation;
  };
  std::vector<Entry> entries(static_cast<std::size_t>(start[n]));
  std::vector<std::int64_t> fill(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < observations.size(); ++i) {
    if (!layout_.observationCounted[i]) continue;
    std::int32_t a = layout_.unknownOfPoint[observations[i].from];
    std::int32_t b = layout_.unknownOfPoint[observations[i].to];
    if (a == kNotUnknown || b == kNotUnknown) continue;
    entries[static_cast<std::size_t>(fill[static_cast<std::size_t>(std::min(a, b))]++)] =
        Entry{std::max(a, b), static_cast<std::int64_t>(i)};
  }

  std::vector<int> outer(n + 1, 0);
  std::vector<int> inner;
  inner.reserve(n + entries.size());
  for (std::size_t c = 0; c < n; ++c) {
    auto begin = entries.begin() + start[c];
    auto end = entries.begin() + start[c + 1];
    std::sort(begin, end, [](const Entry& x, const Entry& y) { return x.row < y.row; });
    inner.push_back(static_cast<int>(c));
    std::int32_t lastRow = -1;
    for (auto e = begin; e != end; ++e) {
      if (e->row != lastRow) {
        inner.push_back(e->row);
        lastRow = e->row;
      }
      offDiagonal_[static_cast<std::size_t>(e->observation)] = static_cast<std::int64_t>(inner.size() - 1);
    }
    if (inner.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
      throw std::length_error("normal matrix too large");
    outer[c + 1] = static_cast<int>(inner.size());
  }

  matrix_.resize(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(n));
  matrix_.resizeNonZeros(static_cast<Eigen::Index>(inner.size()));
  std::copy(outer.begin(), outer.end(), matrix_.outerIndexPtr());
  std::copy(inner.begin(), inner.end(), matrix_.innerIndexPtr());
  // Any values will do for the analysis: a diagonally dominant pattern.
  std::fill(matrix_.valuePtr(), matrix_.valuePtr() + inner.size(), 0.0);
  for (std::size_t c = 0; c < n; ++c) matrix_.valuePtr()[outer[c]] = 1.0;
}

// Elevations carried from the held points along the observations, breadth
// first; every point of an adjusted part is reached.
void NormalEquations::carryApproximateElevations() {
  const std::size_t points = network_.pointCount;
  const auto& observations = network_.observations;
  std::vector<std::size_t> start(points + 1, 0);
  for (std::size_t i = 0; i < observations.size(); ++i) {
    if (!layout_.observationCounted[i]) continue;
    ++start[observations[i].from + 1];
    ++start[observations[i].to + 1];
  }
  for (std::size_t p = 0; p < points; ++p) start[p + 1] += start[p];
  std::vector<std::size_t> incident(start[points]);
  std::vector<std::size_t> fill(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < observations.size(); ++i) {
    if (!layout_.observationCounted[i]) continue;
    incident[fill[observations[i].from]++] = i;
    incident[fill[observations[i].to]++] = i;
  }

  approximate_.assign(points, 0.0);
  std::vector<bool> reached(points, false);
  std::vector<std::size_t> queue;
  queue.reserve(points);
  for (const HeldPoint& h : network_.held) {
    if (reached[h.point]) continue;
    reached[h.point] = true;
    approximate_[h.point] = h.elevation;
    queue.push_back(h.point);
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    std::size_t p = queue[head];
    for (std::size_t k = start[p]; k < start[p + 1]; ++k) {
      const Observation& o = observations[incident[k]];
      std::size_t other = o.from == p ? o.to : o.from;
      if (reached[other]) continue;
      reached[other] = true;
      approximate_[other] = o.from == p ? approximate_[p] + o.dh : approximate_[p] - o.dh;
      queue.push_back(other);
    }
  }
}

bool NormalEquations::factorize(std::span<const double> weights) {
  cofactorsReady_ = false;
  const std::size_t n = layout_.unknownCount();
  if (n == 0) return true;
  double* values = matrix_.valuePtr();
  const int* outer = matrix_.outerIndexPtr();
  std::fill(values, values + matrix_.nonZeros(), 0.0);
  const auto& observations = network_.observations;
  for (std::size_t i = 0; i < observations.size(); ++i) {
    if (!layout_.observationCounted[i]) continue;
    const double w = weights[i];
    std::int32_t a = layout_.unknownOfPoint[observations[i].from];
    std::int32_t b = layout_.unknownOfPoint[observations[i].to];
    if (a != kNotUnknown) values[outer[a]] += w;
    if (b != kNotUnknown) values[outer[b]] += w;
    if (offDiagonal_[i] >= 0) values[offDiagonal_[i]] -= w;
  }
  factor_.factorize(matrix_);
  if (factor_.info() != Eigen::Success) return false;
  const auto& d = factor_.vectorD();
  for (Eigen::Index k = 0; k < d.size(); ++k)
    if (!(d[k] > 0.0) || !std::isfinite(d[k])) return false;
  return true;
}

std::vector<double> NormalEquations::solveElevations(std::span<const double> weights) const {
  std::vector<double> elevations(approximate_);
  const std::size_t n = layout_.unknownCount();
  if (n == 0) return elevations;
  Eigen::VectorXd rhs = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(n));
  const auto& observations = network_.observations;
  for (std::size_t i = 0; i < observations.size(); ++i) {
    if (!layout_.observationCounted[i]) continue;
    const Observation& o = observations[i];
    // The observation reduced by the approximate elevations.
    const double reduced = o.dh - (approximate_[o.to] - approximate_[o.from]);
    const double wl = weights[i] * reduced;
    std::int32_t a = layout_.unknownOfPoint[o.from];
    std::int32_t b = layout_.unknownOfPoint[o.to];
    if (a != kNotUnknown) rhs[a] -= wl;
    if (b != kNotUnknown) rhs[b] += wl;
  }
  // P^T L D L^T P x = rhs, by the factor's arrays: permute, a forward
  // substitution by columns of the unit L, the diagonal, a backward
  // substitution by rows of L^T, and back.
  const auto& l = factor_.matrixL().nestedExpression();
  const auto* lp = l.outerIndexPtr();
  const auto* li = l.innerIndexPtr();
  const double* lx = l.valuePtr();
  const auto& d = factor_.vectorD();
  std::vector<double> y(n);
  for (std::size_t k = 0; k < n; ++k) y[static_cast<std::size_t>(permuted_[k])] = rhs[static_cast<Eigen::Index>(k)];
  for (std::size_t j = 0; j < n; ++j) {
    const double yj = y[j];
    if (yj == 0.0) continue;
    for (auto p = lp[j]; p < lp[j + 1]; ++p) y[static_cast<std::size_t>(li[p])] -= lx[p] * yj;
  }
  for (std::size_t j = 0; j < n; ++j) y[j] /= d[static_cast<Eigen::Index>(j)];
  for (std::size_t j = n; j-- > 0;) {
    double yj = y[j];
    for (auto p = lp[j]; p < lp[j + 1]; ++p) yj -= lx[p] * y[static_cast<std::size_t>(li[p])];
    y[j] = yj;
  }
  for (std::size_t k = 0; k < n; ++k) elevations[layout_.pointOfUnknown[k]] += y[static_cast<std::size_t>(permuted_[k])];
  return elevations;
}

// Takahashi's recurrence on the factor L D L^T of the permuted matrix: for
// the columns from last to first, with R the rows of column j of L,
//   Z(i,j) = -sum_{k in R} Z(i,k) L(k,j)          for i in R
//   Z(j,j) = 1/D(j) - sum_{k in R} L(k,j) Z(k,j)
// Every Z(i,k) needed lies on the pattern of L (rows of a column that are
// below k appear in column k), so a merge walk down column k finds them.
void NormalEquations::computeCofactors() {
  const std::size_t n = layout_.unknownCount();
  cofactorsReady_ = true;
  if (n == 0) return;
  const auto& l = factor_.matrixL().nestedExpression();
  const auto* lp = l.outerIndexPtr();
  const auto* li = l.innerIndexPtr();
  const double* lx = l.valuePtr();
  const auto& d = factor_.vectorD();
  inverse_.assign(static_cast<std::size_t>(l.nonZeros()), 0.0);
  inverseDiagonal_.assign(n, 0.0);
  std::vector<double> z;
  for (std::size_t jj = n; jj-- > 0;) {
    const auto j = static_cast<Eigen::Index>(jj);
    const auto p0 = lp[j];
    const auto m = static_cast<std::size_t>(lp[j + 1] - p0);
    z.assign(m, 0.0);
    const auto* rows = li + p0;
    const double* values = lx + p0;
    for (std::size_t a = 0; a < m; ++a) {
      const auto k = rows[a];
      const double lkj = values[a];
      double za = z[a] - inverseDiagonal_[static_cast<std::size_t>(k)] * lkj;
      if (a + 1 < m) {
        // Column k holds every later row of column j: find the first one by
        // bisection, then walk.
        const auto* q = std::lower_bound(li + lp[k], li + lp[k + 1], rows[a + 1]);
        const auto* qEnd = li + lp[k + 1];
        for (std::size_t b = a + 1; b < m; ++b) {
          const auto i = rows[b];
          while (q < qEnd && *q < i) ++q;
          if (q == qEnd || *q != i) continue;  // cannot happen on a factor's pattern
          const double zik = inverse_[static_cast<std::size_t>(q - li)];
          z[b] -= zik * lkj;
          za -= zik * values[b];
        }
      }
      z[a] = za;
    }
    double diagonal = 1.0 / d[j];
    for (std::size_t a = 0; a < m; ++a) {
      inverse_[static_cast<std::size_t>(p0) + a] = z[a];
      diagonal -= lx[p0 + static_cast<Eigen::Index>(a)] * z[a];
    }
    inverseDiagonal_[jj] = diagonal;
  }
}

double NormalEquations::cofactor(std::size_t unknownA, std::size_t unknownB) const {
  const int pa = permuted_[unknownA];
  const int pb = permuted_[unknownB];
  if (pa == pb) return inverseDiagonal_[static_cast<std::size_t>(pa)];
  const int column = std::min(pa, pb);
  const int row = std::max(pa, pb);
  const auto& l = factor_.matrixL().nestedExpression();
  const auto* begin = l.innerIndexPtr() + l.outerIndexPtr()[column];
  const auto* end = l.innerIndexPtr() + l.outerIndexPtr()[column + 1];
  const auto* found = std::lower_bound(begin, end, row);
  if (found == end || *found != row) return std::numeric_limits<double>::quiet_NaN();
  return inverse_[static_cast<std::size_t>(found - l.innerIndexPtr())];
}

double NormalEquations::elevationCofactor(std::size_t point) const {
  const std::int32_t u = layout_.unknownOfPoint[point];
  return u == kNotUnknown ? 0.0 : cofactor(static_cast<std::size_t>(u), static_cast<std::size_t>(u));
}

double NormalEquations::differenceCofactor(const Observation& observation) const {
  const std::int32_t a = layout_.unknownOfPoint[observation.from];
  const std::int32_t b = layout_.unknownOfPoint[observation.to];
  double q = 0.0;
  if (a != kNotUnknown) q += cofactor(static_cast<std::size_t>(a), static_cast<std::size_t>(a));
  if (b != kNotUnknown) q += cofactor(static_cast<std::size_t>(b), static_cast<std::size_t>(b));
  if (a != kNotUnknown && b != kNotUnknown)
    q -= 2.0 * cofactor(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
  return q;
}

}  // namespace vorn::adjustment
