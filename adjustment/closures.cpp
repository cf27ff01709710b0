// The closure walk in three linear passes:
//  1. adjacency lists in compressed (CSR) form, each point's observations
//     in input order;
//  2. breadth-first search from the roots, recording for every point its
//     tree depth, its tentative elevation T and the sum of sigma^2 along the
//     tree path from its root; the observations that reach no new point are
//     the loops;
//  3. the lowest common ancestor of the two points of every loop, by
//     Tarjan's offline algorithm (one depth-first pass with a union-find):
//     then a loop's tree path sums follow from the root sums,
//       sigma^2(path) = acc(a) + acc(b) - 2 acc(lca),
//       sights(path)  = depth(a) + depth(b) - 2 depth(lca).
// Tarjan's offline algorithm keeps time and memory linear (up to the inverse
// Ackermann factor) where binary lifting would need log2(points) ancestor
// links per point, and climbing parent links one by one could take time
// quadratic in the observations on a long traverse.
#include "adjustment/closures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

namespace vorn::adjustment {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Incidence lists in compressed form: the observations at point p are
// entries[offsets[p] .. offsets[p+1]), in input order.
struct Incidence {
  std::vector<std::size_t> offsets;
  std::vector<std::size_t> entries;
};

// The observations at each point; `take(i)` says whether observation i is
// listed (at both its points).
template <typename Take>
Incidence incidenceLists(const Network& network, Take take) {
  Incidence lists;
  lists.offsets.assign(network.pointCount + 1, 0);
  const auto& obs = network.observations;
  for (std::size_t i = 0; i < obs.size(); ++i) {
    if (take(i)) {
      ++lists.offsets[obs[i].from + 1];
      ++lists.offsets[obs[i].to + 1];
    }
  }
  std::partial_sum(lists.offsets.begin(), lists.offsets.end(), lists.offsets.begin());
  lists.entries.resize(lists.offsets.back());
  std::vector<std::size_t> next(lists.offsets.begin(), lists.offsets.end() - 1);
  for (std::size_t i = 0; i < obs.size(); ++i) {
    if (take(i)) {
      lists.entries[next[obs[i].from]++] = i;
      lists.entries[next[obs[i].to]++] = i;
    }
  }
  return lists;
}

// The spanning forest. Points in `order` are in breadth-first order, so the
// children of a point are the contiguous run order[childBegin .. childEnd).
struct Forest {
  std::vector<std::size_t> order;
  std::vector<std::size_t> childBegin;
  std::vector<std::size_t> childEnd;
  std::vector<std::size_t> depth;  // observations on the tree path from the root
  std::vector<double> elevation;   // tentative elevation T
  std::vector<double> variance;    // sigma^2 summed along the tree path from the root
  std::vector<std::size_t> root;   // the root of the point's tree
  std::vector<char> inTree;        // per observation
  std::vector<std::size_t> roots;  // in the order the trees were grown
};

void growTree(const Network& network, const Incidence& adjacency, std::size_t start, double startElevation,
              Forest& forest) {
  const auto& obs = network.observations;
  forest.roots.push_back(start);
  forest.root[start] = start;
  forest.depth[start] = 0;
  forest.elevation[start] = startElevation;
  forest.variance[start] = 0.0;
  std::size_t head = forest.order.size();
  forest.order.push_back(start);
  while (head < forest.order.size()) {
    const std::size_t p = forest.order[head++];
    forest.childBegin[p] = forest.order.size();
    for (std::size_t k = adjacency.offsets[p]; k < adjacency.offsets[p + 1]; ++k) {
      const std::size_t i = adjacency.entries[k];
      const Observation& o = obs[i];
      const std::size_t far = o.from == p ? o.to : o.from;
      if (forest.root[far] != kNone) continue;
      forest.inTree[i] = 1;
      forest.root[far] = start;
      forest.depth[far] = forest.depth[p] + 1;
      forest.elevation[far] = o.from == p ? forest.elevation[p] + o.dh : forest.elevation[p] - o.dh;
      forest.variance[far] = forest.variance[p] + o.sigma * o.sigma;
      forest.order.push_back(far);
    }
    forest.childEnd[p] = forest.order.size();
  }
}

// Roots: the held points in point order, then, for parts with no held
// point, their first point at T = 0.
Forest spanningForest(const Network& network) {
  const std::size_t points = network.pointCount;
  Forest forest;
  forest.order.reserve(points);
  forest.childBegin.assign(points, 0);
  forest.childEnd.assign(points, 0);
  forest.depth.assign(points, 0);
  forest.elevation.assign(points, 0.0);
  forest.variance.assign(points, 0.0);
  forest.root.assign(points, kNone);
  forest.inTree.assign(network.observations.size(), 0);

  const Incidence adjacency = incidenceLists(network, [](std::size_t) { return true; });
  std::vector<HeldPoint> held;
  for (const HeldPoint& h : network.held) {
    if (h.point < points) held.push_back(h);
  }
  std::stable_sort(held.begin(), held.end(), [](const HeldPoint& a, const HeldPoint& b) { return a.point < b.point; });
  for (const HeldPoint& h : held) {
    if (forest.root[h.point] == kNone) growTree(network, adjacency, h.point, h.elevation, forest);
  }
  for (std::size_t p = 0; p < points; ++p) {
    if (forest.root[p] == kNone) growTree(network, adjacency, p, 0.0, forest);
  }
  return forest;
}

// Union-find with union by rank and path halving.
class DisjointSets {
 public:
  explicit DisjointSets(std::size_t size) : parent_(size), rank_(size, 0) {
    std::iota(parent_.begin(), parent_.end(), std::size_t{0});
  }
  std::size_t find(std::size_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }
  // Joins the sets of a and b; gives the representative of the union.
  std::size_t unite(std::size_t a, std::size_t b) {
    a = find(a);
    b = find(b);
    if (a == b) return a;
    if (rank_[a] < rank_[b]) std::swap(a, b);
    parent_[b] = a;
    if (rank_[a] == rank_[b]) ++rank_[a];
    return a;
  }

 private:
  std::vector<std::size_t> parent_;
  std::vector<std::uint8_t> rank_;
};

// The lowest common ancestor of the two points of every observation outside
// the forest (kNone for tree observations), by Tarjan's offline algorithm
// over an explicit depth-first stack.
std::vector<std::size_t> loopAncestors(const Network& network, const Forest& forest) {
  const auto& obs = network.observations;
  const Incidence queries = incidenceLists(network, [&](std::size_t i) { return forest.inTree[i] == 0; });
  std::vector<std::size_t> lca(obs.size(), kNone);
  DisjointSets sets(network.pointCount);
  std::vector<std::size_t> ancestor(network.pointCount);
  std::vector<std::size_t> nextChild(forest.childBegin);
  std::vector<char> finished(network.pointCount, 0);
  std::vector<std::size_t> stack;

  for (std::size_t r : forest.roots) {
    ancestor[r] = r;
    stack.push_back(r);
    while (!stack.empty()) {
      const std::size_t u = stack.back();
      if (nextChild[u] < forest.childEnd[u]) {
        const std::size_t v = forest.order[nextChild[u]++];
        ancestor[v] = v;
        stack.push_back(v);
        continue;
      }
      finished[u] = 1;
      for (std::size_t k = queries.offsets[u]; k < queries.offsets[u + 1]; ++k) {
        const std::size_t i = queries.entries[k];
        const std::size_t w = obs[i].from == u ? obs[i].to : obs[i].from;
        if (finished[w]) lca[i] = ancestor[sets.find(w)];
      }
      stack.pop_back();
      if (!stack.empty()) {
        const std::size_t parent = stack.back();
        ancestor[sets.unite(parent, u)] = parent;
      }
    }
  }
  return lca;
}

double closureRatio(double misclosure, double deviation) {
  return deviation > 0.0 ? std::fabs(misclosure) / deviation : 0.0;
}

}  // namespace

Closures computeClosures(const Network& network) {
  const Forest forest = spanningForest(network);
  const std::vector<std::size_t> lca = loopAncestors(network, forest);
  Closures closures;

  const auto& obs = network.observations;
  for (std::size_t i = 0; i < obs.size(); ++i) {
    if (forest.inTree[i]) continue;
    const Observation& o = obs[i];
    const std::size_t top = lca[i];
    LoopClosure loop;
    loop.observation = i;
    loop.from = o.from;
    loop.to = o.to;
    loop.sights = 1 + forest.depth[o.from] + forest.depth[o.to] - 2 * forest.depth[top];
    loop.misclosure = forest.elevation[o.from] + o.dh - forest.elevation[o.to];
    const double pathVariance =
        std::max(0.0, forest.variance[o.from] + forest.variance[o.to] - 2.0 * forest.variance[top]);
    loop.deviation = std::sqrt(o.sigma * o.sigma + pathVariance);
    loop.ratio = closureRatio(loop.misclosure, loop.deviation);
    loop.flagged = loop.ratio > kClosureFlagRatio;
    closures.loops.push_back(loop);
  }

  for (const HeldPoint& h : network.held) {
    if (h.point >= network.pointCount || forest.root[h.point] == h.point) continue;
    BenchmarkClosure closure;
    closure.root = forest.root[h.point];
    closure.benchmark = h.point;
    closure.sights = forest.depth[h.point];
    closure.misclosure = forest.elevation[h.point] - h.elevation;
    closure.deviation = std::sqrt(forest.variance[h.point]);
    closure.ratio = closureRatio(closure.misclosure, closure.deviation);
    closure.flagged = closure.ratio > kClosureFlagRatio;
    closures.benchmarks.push_back(closure);
  }
  return closures;
}

std::size_t countFlagged(const std::vector<LoopClosure>& loops) {
  return static_cast<std::size_t>(
      std::count_if(loops.begin(), loops.end(), [](const LoopClosure& l) { return l.flagged; }));
}

std::size_t countFlagged(const std::vector<BenchmarkClosure>& benchmarks) {
  return static_cast<std::size_t>(
      std::count_if(benchmarks.begin(), benchmarks.end(), [](const BenchmarkClosure& b) { return b.flagged; }));
}

}  // namespace vorn::adjustment
