#include "adjustment/network_parts.h"

#include <numeric>

namespace vorn::adjustment {

namespace {

// Union-find over the points, with path halving and union by size.
class PointSets {
 public:
  explicit PointSets(std::size_t count) : parent_(count), size_(count, 1) {
    std::iota(parent_.begin(), parent_.end(), std::size_t{0});
  }
  std::size_t find(std::size_t p) {
    while (parent_[p] != p) {
      parent_[p] = parent_[parent_[p]];
      p = parent_[p];
    }
    return p;
  }
  void join(std::size_t a, std::size_t b) {
    a = find(a);
    b = find(b);
    if (a == b) return;
    if (size_[a] < size_[b]) std::swap(a, b);
    parent_[b] = a;
    size_[a] += size_[b];
  }

 private:
  std::vector<std::size_t> parent_;
  std::vector<std::size_t> size_;
};

}  // namespace

NetworkParts findNetworkParts(const Network& network) {
  PointSets sets(network.pointCount);
  for (const Observation& o : network.observations) sets.join(o.from, o.to);
  constexpr std::uint32_t kNone = UINT32_MAX;
  std::vector<std::uint32_t> partOfRoot(network.pointCount, kNone);
  NetworkParts parts;
  parts.partOfPoint.resize(network.pointCount);
  for (std::size_t p = 0; p < network.pointCount; ++p) {
    std::size_t root = sets.find(p);
    if (partOfRoot[root] == kNone) {
      partOfRoot[root] = static_cast<std::uint32_t>(parts.firstPoint.size());
      parts.firstPoint.push_back(p);
    }
    parts.partOfPoint[p] = partOfRoot[root];
  }
  return parts;
}

std::vector<bool> partsHoldingBenchmarks(const Network& network, const NetworkParts& parts) {
  std::vector<bool> holding(parts.count(), false);
  for (const HeldPoint& h : network.held) holding[parts.partOfPoint[h.point]] = true;
  return holding;
}

void keepFirstHeldPointPerPart(Network& network, const NetworkParts& parts) {
  std::vector<bool> taken(parts.count(), false);
  std::vector<HeldPoint> kept;
  for (const HeldPoint& h : network.held) {
    std::uint32_t part = parts.partOfPoint[h.point];
    if (taken[part]) continue;
    taken[part] = true;
    kept.push_back(h);
  }
  network.held = std::move(kept);
}

void holdFirstPointOfEachPart(Network& network, const NetworkParts& parts) {
  network.held.clear();
  for (std::size_t first : parts.firstPoint) network.held.push_back(HeldPoint{first, 0.0});
}

}  // namespace vorn::adjustment
