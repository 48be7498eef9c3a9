#include "engine/pipeline/halftone/derived_ink.h"

#include "engine/core/os/text.h"
#include "engine/core/params/ink_list.h"

namespace tavo {
namespace {

constexpr uint64_t kPercent = 100;

int32_t EntryOr(const std::vector<int32_t>& list, int32_t index, int32_t fallback) {
  return index < CountOf(list) ? list[index] : fallback;
}

// Position 0 is not examined: printers rely on that to have this ink printed as it comes.
int32_t PositionOfDerivedInk(std::span<const int32_t> inkOrder) {
  for (int32_t position = 1; position < CountOf(inkOrder); ++position) {
    if (inkOrder[position] == TAVO_INK_DERIVED) return position;
  }
  return -1;
}

std::string TraceLine(std::span<uint8_t* const> lines, int32_t x, uint32_t total, uint64_t amount) {
  std::string text;
  for (const uint8_t* line : lines) text += Format("%d\t ", line[x]);
  return text + Format("%d\t %d\n", static_cast<int>(total), static_cast<int>(amount));
}

}  // namespace

DerivedInk::DerivedInk(const DerivedInkSettings& settings) : settings_(settings), amounts_(settings.curves.size()) {
  const std::span inkOrder = std::span(settings.inkOrder).first(std::min(settings.inkOrder.size(), amounts_.size()));
  position_ = PositionOfDerivedInk(inkOrder);
  if (position_ < 0) return;

  for (int32_t ink = 0; ink < CountOf(inkOrder); ++ink) {
    const int32_t plane = FindInkIndex(settings.sourceInks, inkOrder[ink]);
    if (plane < 0 || plane >= CountOf(amounts_)) continue;
    tables_.Build(settings.curves[ink], kMaxLevel);
    const double weight = EntryOr(settings.weights, ink, kFullWeight);
    const double coefficient = EntryOr(settings.coefficients, ink, 1);
    for (int32_t level = 0; level < kLevelCount; ++level) {
      const double amount = tables_.Amount(level) * weight / kFullWeight * coefficient / settings.divisor;
      amounts_[plane][level] = TruncateWithin(amount + 0.5, InkCurveTables::kMaxAmount);
    }
  }
  amounts_[position_].fill(0);
  tables_.Build(settings.curves[position_], kMaxLevel);
}

void DerivedInk::Derive(std::span<uint8_t* const> lines, int32_t width, const Trace& trace) const {
  for (int32_t x = 0; x < width; ++x) {
    uint32_t total = 0;
    for (size_t plane = 0; plane < lines.size(); ++plane) total += amounts_[plane][lines[plane][x]];
    const uint64_t amount = std::min<uint64_t>(
        (static_cast<uint64_t>(settings_.percent) * total + kPercent / 2) / kPercent, InkCurveTables::kMaxAmount);
    lines[position_][x] = tables_.FineInverse(amount);
    if (trace) trace(TraceLine(lines, x, total, amount));
  }
}

}  // namespace tavo
