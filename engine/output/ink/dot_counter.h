#pragma once

#include <tavo/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/os/result.h"

namespace tavo {

inline constexpr int32_t kTwoBitLevels = 3;

// For each code byte of the halftone module, its ink's slot: the ink's position among the page's output inks.
using DotCodeMap = std::array<uint8_t, 256>;

// Slot by slot: one count, or those of dot levels 1, 2 and 3.
using DotCounts = std::array<uint64_t, TAVO_INK_NUM_MAX * kTwoBitLevels>;

// How the dots that were counted become the dots that will be printed.
struct DotAdjustment {
  DotAdjustment() { multipliers.fill(1); }

  std::array<uint32_t, TAVO_INK_NUM_MAX> multipliers;
  uint32_t divisor = 1;
  // The printed size in image pixels when the printer scales the page, else 0.
  int32_t horizontalTerm = 0;
  int32_t verticalTerm = 0;
  double scaleX = 1.0;
  double scaleY = 1.0;
};

// Halftoned planes whose lines follow one another without a gap.
struct DotBlock {
  const uint8_t* data;
  std::span<const uint8_t> codeBytes;  // one for each plane
  int32_t planeDistance;
  int32_t planeBytes;  // to be counted in each plane
  int32_t repeat;      // how often each line is printed
};

class DotCounter {
 public:
  virtual ~DotCounter() = default;

  // Every slot of the map is below `slotCount`, which is at most TAVO_INK_NUM_MAX.
  void BuildTable(const DotCodeMap& codeMap, int32_t slotCount, const DotAdjustment& adjustment);

  // These add to what `counts` and `totals` hold.
  void CountLine(std::span<const uint8_t> line, uint8_t codeByte, DotCounts& counts, int32_t repeat = 1) const;
  void CountBlock(const DotBlock& block, DotCounts& counts) const;
  void Accumulate(DotCounts& totals, const DotCounts& raw) const;

  // Counts in a slot, and in all slots.
  virtual int32_t Levels() const = 0;
  int32_t Size() const { return slotCount_ * Levels(); }
  const DotAdjustment& Adjustment() const { return adjustment_; }

 private:
  // Counts whole words by popcount, which stands in for a table of each byte's dots.
  virtual std::array<uint64_t, kTwoBitLevels> DotsIn(std::span<const uint8_t> bytes) const = 0;
  uint64_t Adjust(uint64_t raw, uint32_t multiplier) const;

  DotCodeMap codeMap_{};
  int32_t slotCount_ = 0;
  DotAdjustment adjustment_;
};

class OneBitDotCounter final : public DotCounter {
 public:
  int32_t Levels() const override { return 1; }

 private:
  std::array<uint64_t, kTwoBitLevels> DotsIn(std::span<const uint8_t> bytes) const override;
};

class TwoBitDotCounter final : public DotCounter {
 public:
  int32_t Levels() const override { return kTwoBitLevels; }

 private:
  std::array<uint64_t, kTwoBitLevels> DotsIn(std::span<const uint8_t> bytes) const override;
};

// The counts of the page in progress, and the counter that suits its bit depth.
class DotCounterHolder {
 public:
  // Starts a page. Without `keepRaw` the dots go straight into the totals, and are never adjusted.
  Result Init(int32_t bitsPerDot, const DotCodeMap& codeMap, int32_t slotCount, const DotAdjustment& adjustment,
              bool keepRaw);
  // TAVO_ERR_UNKNOWN before Init.
  Result Count(const DotBlock& block);
  // Works the totals out from the raw counts. Doing it again changes nothing.
  void FinishPage();

  // The counts as the parameters store them.
  std::span<const uint8_t> RawBytes() const { return BytesOf(raw_); }
  std::span<const uint8_t> TotalBytes() const { return BytesOf(totals_); }
  DotAdjustment Adjustment() const { return counter_ ? counter_->Adjustment() : DotAdjustment(); }

 private:
  std::span<const uint8_t> BytesOf(const DotCounts& counts) const;

  std::unique_ptr<DotCounter> counter_;
  bool keepRaw_ = false;
  DotCounts raw_{};
  DotCounts totals_{};
};

}  // namespace tavo
