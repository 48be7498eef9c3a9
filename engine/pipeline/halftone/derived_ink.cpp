/*
 * Computes one ink's level from the amounts that the other inks lay down. The constructor turns
 * the curve of each contributing ink into a table of amounts by plane and level. Derive then only
 * adds table entries, takes the percentage and goes back from amount to level through the derived
 * ink's own tables.
 */
#include "engine/pipeline/halftone/derived_ink.h"

#include "engine/core/os/text.h"
#include "engine/core/params/ink_list.h"

namespace tavo {
namespace {

constexpr uint64_t kPercent = 100;

int32_t EntryOr(const std::vector<int32_t>& list, int32_t index, int32_t fallback) {
  return index < CountOf(list) ? list[index] : fallback;
}

std::string TraceLine(std::span<uint8_t* const> lines, int32_t x, uint32_t total, uint64_t amount) {
  std::string text;
  for (const uint8_t* line : lines) text += Format("%d\t ", line[x]);
  return text + Format("%d\t %d\n", static_cast<int>(total), static_cast<int>(amount));
}

}  // namespace

DerivedInk::DerivedInk(const DerivedInkSettings& settings) : settings_(settings), amounts_(settings.curves.size()) {
  const auto find = [&](std::span<const int32_t> inks, int32_t code) {
    const int32_t position = FindInkIndex(inks, code);
    // A position beyond the last curve counts as not found, so a result other than -1 is a valid
    // index into curves and amounts_.
    return position < CountOf(amounts_) ? position : -1;
  };
  // As the first of the ink order the ink is not found, and so is printed as it comes. A printer may rely on that.
  const int32_t derived = find(settings.inkSet, TAVO_INK_DERIVED);
  if (derived < 0 || find(settings.inkOrder, TAVO_INK_DERIVED) < 1) return;
  plane_ = find(settings.sourceInks, TAVO_INK_DERIVED);
  // No host supplies this ink, so the source inks may leave it out. Its plane then follows theirs.
  if (plane_ < 0 && derived >= CountOf(settings.sourceInks)) plane_ = derived;

  for (const int32_t code : settings.inkOrder) {
    const int32_t ink = find(settings.inkSet, code);
    const int32_t plane = find(settings.sourceInks, code);
    // Planes skipped here keep their zero amounts and add nothing to the total. That includes the
    // derived ink's own plane, so its old level has no effect.
    if (code == TAVO_INK_DERIVED || ink < 0 || plane < 0) continue;
    tables_.Build(settings.curves[ink], kMaxLevel);
    const double weight = EntryOr(settings.weights, ink, kFullWeight);
    const double coefficient = EntryOr(settings.coefficients, ink, 1);
    for (int32_t level = 0; level < kLevelCount; ++level) {
      // An amount of 30 at half of the full weight, with coefficient 3 and divisor 2, gives 22.5,
      // which is stored as 23.
      const double amount = tables_.Amount(level) * weight / kFullWeight * coefficient / settings.divisor;
      amounts_[plane][level] = TruncateWithin(amount + 0.5, InkCurveTables::kMaxAmount);
    }
  }
  // The loop used tables_ as scratch space, so the derived ink's curve has to be built last:
  // Derive reads it.
  tables_.Build(settings.curves[derived], kMaxLevel);
}

void DerivedInk::Derive(std::span<uint8_t* const> lines, int32_t width, const Trace& trace) const {
  for (int32_t x = 0; x < width; ++x) {
    uint32_t total = 0;
    for (size_t plane = 0; plane < lines.size(); ++plane) total += amounts_[plane][lines[plane][x]];
    // Adding half of 100 rounds to the nearest: 30 percent of 255 is (7650 + 50) / 100 = 77. The
    // 64-bit product is capped before the lookup.
    const uint64_t amount = std::min<uint64_t>(
        (static_cast<uint64_t>(settings_.percent) * total + kPercent / 2) / kPercent, InkCurveTables::kMaxAmount);
    lines[plane_][x] = tables_.FineInverse(amount);
    if (trace) trace(TraceLine(lines, x, total, amount));
  }
}

}  // namespace tavo
