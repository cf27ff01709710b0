#include "digconv/numbering.h"

#include "common/fixed_text.h"

namespace vorn::digconv {

namespace {

constexpr std::int64_t kSeparation = 5000;

}  // namespace

std::string PointNumberText(std::int64_t n) { return fixedText(countText(n, kNameLength), kNameLength); }

bool PointNumberSet::contains(std::int64_t number) const {
  auto block = blocks_.find(number >> kBlockBits);
  return block != blocks_.end() && (block->second >> (number & 63) & 1) != 0;
}

bool PointNumberSet::insert(std::int64_t number) {
  const std::int64_t block = number >> kBlockBits;
  if (lastBits_ == nullptr || block != lastBlock_) {
    lastBits_ = &blocks_[block];
    lastBlock_ = block;
  }
  std::uint64_t& bits = *lastBits_;
  const std::uint64_t bit = std::uint64_t{1} << (number & 63);
  if ((bits & bit) != 0) return false;
  bits |= bit;
  ++size_;
  return true;
}

std::int64_t PointNumbering::handOut(std::int64_t number) {
  while (!used_.insert(number)) {
    pointOffset_ += kSeparation;
    number += kSeparation;
  }
  lastHandedOut_ = number;
  return number;
}

void PointNumbering::numberPoint(TdsSight& sight, bool isBacksight) {
  if (!isBacksight) pointOffset_ = 0;
  if (!sight.pointNumber) return;
  std::int64_t number = *sight.pointNumber + pointAddition_;
  if (isBacksight) {
    if (pointOffset_ > 0) number += pointOffset_;
    if (lastHandedOut_ == number) {
      // The turning point just observed as a foresight.
      if (renumbered()) sight.pointName = PointNumberText(number);
      return;
    }
    pointOffset_ = 0;
  }
  number = handOut(number);
  if (renumbered()) sight.pointName = PointNumberText(number);
}

}  // namespace vorn::digconv
