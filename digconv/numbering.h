// The numbering of the run's points. Point numbers read from the file are
// raised by the user's suffix (less one), and a number already handed out
// in this run is moved up by 5000 until it is free, so that a point
// observed again on the same number is kept apart from the earlier one.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <optional>
#include <string>

#include "digconv/tds.h"

namespace vorn::digconv {

// The digits of n without leading blanks, in an 8-character name: the
// fewest of the widths 1 to 8 (asterisks when n is negative or has more
// than 8 digits).
std::string PointNumberText(std::int64_t n);

// A set of point numbers kept as bits, 64 numbers to a block, with a node
// per block in use rather than one per number: a run that numbers a million
// points one after another holds some sixteen thousand blocks.
class PointNumberSet {
 public:
  PointNumberSet() = default;
  // A copy has the numbers, not the other set's last block.
  PointNumberSet(const PointNumberSet& other) : blocks_(other.blocks_), size_(other.size_) {}
  PointNumberSet& operator=(const PointNumberSet& other) {
    blocks_ = other.blocks_;
    size_ = other.size_;
    lastBits_ = nullptr;
    return *this;
  }
  bool contains(std::int64_t number) const;
  // Adds the number; false when it was there already.
  bool insert(std::int64_t number);
  std::size_t size() const { return size_; }

 private:
  static constexpr int kBlockBits = 6;  // 64 numbers to a block
  std::unordered_map<std::int64_t, std::uint64_t> blocks_;  // block (number >> kBlockBits) -> its numbers' bits
  std::size_t size_ = 0;
  // The block added to last: numbers handed out one after another mostly
  // fall in it, and a block's bits stay where they are as the map grows.
  std::int64_t lastBlock_ = 0;
  std::uint64_t* lastBits_ = nullptr;
};

class PointNumbering {
 public:
  // `suffix` is the first turning-point number; every point number read is
  // raised by suffix - 1.
  explicit PointNumbering(std::int32_t suffix) : pointAddition_(suffix - 1) {}

  // Applied to every sight right after its fields are taken. A foresight
  // clears the offset; a sight with a point number gets its number handed
  // out and, when it differs from the file's, its name replaced.
  void numberPoint(TdsSight& sight, bool isBacksight);

  std::int64_t pointAddition() const { return pointAddition_; }
  std::int64_t pointOffset() const { return pointOffset_; }
  // The numbers handed out in this run. There is no limit.
  const PointNumberSet& usedPointNumbers() const { return used_; }
  std::optional<std::int64_t> lastHandedOut() const { return lastHandedOut_; }

 private:
  // Moves `number` up by 5000 (raising the offset) while it is in use, then
  // hands it out.
  std::int64_t handOut(std::int64_t number);
  bool renumbered() const { return pointAddition_ != 0 || pointOffset_ != 0; }

  std::int64_t pointAddition_;
  std::int64_t pointOffset_ = 0;
  PointNumberSet used_;
  std::optional<std::int64_t> lastHandedOut_;
};

}  // namespace vorn::digconv
