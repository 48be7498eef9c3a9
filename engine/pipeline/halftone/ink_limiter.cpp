/*
 * Adds up a pixel's weighted inks from tables that Setup fills, and when the sum is over the
 * limit, Apply scales the curve value of each ink by one factor and looks up the level that gives
 * it. Weights affect the sum alone.
 */
#include "engine/pipeline/halftone/ink_limiter.h"

namespace tavo {
namespace {

constexpr uint64_t kPercent = 100;
constexpr uint32_t kFactorOne = 10000;

}  // namespace

Result InkLimiter::Setup(int32_t limitPercent, std::span<const int32_t> weights, std::span<const CurvePair> curves) {
  if (curves.empty()) return TAVO_ERR_PARAM;
  if (inks_.size() != curves.size()) inks_ = std::vector<Ink>(curves.size());
  limitPercent_ = limitPercent;
  for (size_t i = 0; i < inks_.size(); ++i) {
    Ink& ink = inks_[i];
    ink.tables.Build(curves[i], InkLevelTables::kFineTop);
    const uint32_t weight = i < weights.size() ? weights[i] : kFullWeight;
    for (int32_t level = 0; level < kLevelCount; ++level) {
      ink.weighted[level] = ink.tables.Forward(level) * weight / kFullWeight;
    }
  }
  return TAVO_OK;
}

bool InkLimiter::Apply(std::span<uint8_t> levels) const {
  if (!IsOn()) return false;
  const size_t count = std::min(levels.size(), inks_.size());
  const uint64_t limit = static_cast<uint64_t>(limitPercent_) * InkLevelTables::kFineTop / kPercent;
  uint64_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum += inks_[i].weighted[levels[i]];
  if (sum <= limit) return false;

  // The sum is above the limit here, so it is not zero. A limit of 240 percent and a sum worth 300
  // give 8000, which turns a curve value of 5000 into 4000.
  const auto factor = static_cast<uint32_t>(limit * kFactorOne / sum);
  for (size_t i = 0; i < count; ++i) {
    const InkLevelTables& tables = inks_[i].tables;
    levels[i] = tables.Inverse(tables.Forward(levels[i]) * factor / kFactorOne);
  }
  return true;
}

}  // namespace tavo
