// The parts of a leveling network (the points joined by observations, its
// connected components) and the datum each part is adjusted on: its held
// benchmarks, one of them, or an arbitrary point at elevation 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "adjustment/network.h"

namespace vorn::adjustment {

struct NetworkParts {
  // The part of every point. Parts are numbered in the order of their first
  // point, so part 0 holds point 0.
  std::vector<std::uint32_t> partOfPoint;
  // The first point (lowest index) of every part.
  std::vector<std::size_t> firstPoint;

  std::size_t count() const { return firstPoint.size(); }
};

NetworkParts findNetworkParts(const Network& network);

// Whether each part holds at least one held point.
std::vector<bool> partsHoldingBenchmarks(const Network& network, const NetworkParts& parts);

// Keeps, of the held points of every part, only the first listed (the
// minimally constrained adjustment).
void keepFirstHeldPointPerPart(Network& network, const NetworkParts& parts);

// Holds the first point of every part at elevation 0: the arbitrary datum
// of a network without benchmarks.
void holdFirstPointOfEachPart(Network& network, const NetworkParts& parts);

}  // namespace vorn::adjustment
