/*
 * Gathers the open page's dots in a table with a row for each dot code and a column for each ink.
 * EndPage turns that table into volumes by ink, and EndJob sums the pages, adds the job's extra
 * volumes and stores the amounts. Volumes stay in the column order of id::kInkIds; AddDotCount and
 * StoreAmounts translate from and to the host's ink order. The tables are read afresh in each
 * step, so their sizes may have changed since an earlier one.
 */
#include "inkamount/calculator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "inkamount/checked.h"

namespace zukora {
namespace {

constexpr double kVolumePerAmount = 1e9;
constexpr double kHundredths = 100;
constexpr int32_t kBiDirectional = 1;

// The mode sits above the low eight bits: mode 2 with size 3 gives 2 * 256 + 3 = 515.
constexpr int32_t DotCode(int32_t dotSizeMode, int32_t dotSize) { return dotSizeMode << 8 | dotSize; }

}  // namespace

void C1Calculator::AddDotCount(int32_t inkCount, const uint64_t* counts) {
  if (inkCount < 0) throw InvalidArgument("number of inks ({0}) is negative.", inkCount);
  if (inkCount > 0 && counts == nullptr) throw InvalidArgument("dot counts are null.");

  const int32_t mode = tables_.DotSizeMode();
  const size_t columns = tables_.InkCount();
  // Multiplied in 64 bits and checked against max_size, so that the cast to size_t below loses
  // nothing.
  const uint64_t cells = uint64_t{tables_.Ints(id::kDotCodes).size()} * columns;
  if (cells > dotCounts_.max_size()) throw std::length_error("too many dot codes and inks");
  // Takes the larger size, because a table that has shrunk since an earlier call must not cut off
  // dots already counted.
  const size_t size = std::max(dotCounts_.size(), static_cast<size_t>(cells));

  // Every cell is found before any count is added, so that a refused call leaves the page as it was.
  const auto inkOrder = tables_.RequiredForEachInk<int32_t>(ZUIDS32_ZU_INK_ORDER);
  const size_t inks = std::min<size_t>(inkCount, columns);
  std::vector<size_t> targets;  // by ink, then dot size from 1
  targets.reserve(inks * ZU_COUNTS_PER_INK);
  for (size_t ink = 0; ink < inks; ++ink) {
    const auto column = tables_.Find(id::kInkIds, inkOrder[ink]);
    if (!column) throw InvalidResource("");
    for (int32_t dotSize = 1; dotSize <= ZU_COUNTS_PER_INK; ++dotSize) {
      // Cells run row by row: with 4 inks, row 2 and column 1 give cell 2 * 4 + 1 = 9.
      const size_t cell = tables_.IndexOf(id::kDotCodes, DotCode(mode, dotSize)) * columns + *column;
      if (cell >= size) throw std::out_of_range("no dot codes for the counts");
      targets.push_back(cell);
    }
  }

  // The last step that can throw. It only grows the table, and new cells start at 0.
  dotCounts_.resize(size);
  for (size_t ink = 0; ink < inks; ++ink) {
    const uint64_t* largestFirst = counts + ink * ZU_COUNTS_PER_INK;
    for (int32_t dotSize = 1; dotSize <= ZU_COUNTS_PER_INK; ++dotSize) {
      const size_t cell = targets[ink * ZU_COUNTS_PER_INK + dotSize - 1];
      // The host's counts run from size 3 down to size 1, so size 1 reads index 2 and size 3 reads
      // index 0.
      dotCounts_[cell] += static_cast<double>(largestFirst[ZU_COUNTS_PER_INK - dotSize]);
    }
  }
}

void C1Calculator::EndPage() {
  const PerInk image = ImageVolume();
  PerInk page = PageExtraVolume();
  for (size_t ink = 0; ink < page.size(); ++ink) page[ink] += image[ink];
  pageVolumes_.push_back(std::move(page));
  // Cleared only after the volumes are stored, since a throw further up must leave the counts in
  // place.
  dotCounts_.clear();
}

void C1Calculator::EndJob() {
  // Empties the member before anything can throw, which keeps a failed job's pages out of the next
  // job.
  const std::vector<PerInk> pages = std::exchange(pageVolumes_, {});
  PerInk total(tables_.InkCount());
  for (const PerInk& page : pages) {
    // A page has as many inks as the tables had at its end. With fewer than now, at() throws;
    // surplus ones are left out.
    for (size_t ink = 0; ink < total.size(); ++ink) total[ink] += page.at(ink);
  }

  const PerInk extra1 = JobExtraVolume(id::kJobExtraDots1, id::kJobExtraRepeats1);
  const PerInk extra2 = JobExtraVolume(id::kJobExtraDots2, id::kJobExtraRepeats2);
  const PerInk extra3 = JobExtraVolume(id::kJobExtraDots3, id::kJobExtraRepeats3);
  // Keep this order of addition, since rounding depends on it: in doubles (1e16 + 1) + 1 stays
  // 1e16, but 1e16 + (1 + 1) does not.
  for (size_t ink = 0; ink < total.size(); ++ink) total[ink] = extra2[ink] + extra1[ink] + extra3[ink] + total[ink];
  StoreAmounts(total);
}

int32_t C1Calculator::DirectedUnitTerm() const {
  const int32_t units = UnitTerm();
  // An unset direction compares unequal and so doubles too: 5 units become 10. Doubling as a
  // double lets ToInt32 refuse a result that an int32_t product would overflow.
  return tables_.Int(ZUIDS32_ZU_PRINT_BI_DIRECTION) == kBiDirectional ? units : ToInt32(2.0 * units);
}

PerInk C1Calculator::ImageVolume() const {
  const size_t inks = tables_.InkCount();
  const auto codes = tables_.Required<int32_t>(id::kDotCodes);
  const auto volumes = tables_.Required<double>(id::kDotVolumes);
  const auto factors = tables_.Doubles(id::kInkFactors);
  // The counts are used only if they cover every row: 12 cells over 4 inks cover 3 codes.
  // Otherwise, as on a page without dots, each count is 0, but the volumes and corrections are
  // still looked up and can still fail.
  const bool hasCounts = dotCounts_.size() / inks >= codes.size();

  PerInk sum(inks);
  for (size_t ink = 0; ink < inks; ++ink) {
    const double factor = factors.empty() ? 1 : At(factors, ink);
    for (size_t row = 0; row < codes.size(); ++row) {
      const size_t cell = row * inks + ink;
      const double correction = tables_.DotSizeCorrection(codes[row]);
      const double count = hasCounts ? dotCounts_[cell] : 0;
      sum[ink] += At(volumes, cell) * count * correction * factor;
    }
  }
  return sum;
}

PerInk C1Calculator::PageExtraVolume() const {
  const auto codes = tables_.Required<int32_t>(id::kExtraDotCodes);
  const std::vector<int32_t> weights = tables_.InkWeights();

  PerInk sum(tables_.InkCount());
  for (const int32_t code : codes) {
    const PerInk dots = tables_.ExtraDots(id::kPageExtraDots, code);
    const PerInk volumes = tables_.DotVolumes(code);
    for (size_t ink = 0; ink < sum.size(); ++ink) {
      const int32_t repeats = BiDirectionTerm();  // the same each time, but the log shows its warnings each time
      // Multiplies from left to right, whereas JobExtraVolume multiplies dots by volume first and
      // then by the weight. The grouping can change the last bits, so the two must not be unified.
      sum[ink] += dots[ink] * volumes[ink] * weights.at(ink) * repeats;
    }
  }
  return sum;
}

PerInk C1Calculator::JobExtraVolume(ZuParamId dotsTable, ZuParamId repeatsId) const {
  // Without a repeat count the volume is 0, though the tables are still read.
  const int32_t repeats = tables_.Int(repeatsId).value_or(0);
  const auto codes = tables_.Required<int32_t>(id::kExtraDotCodes);
  const std::vector<int32_t> weights = tables_.InkWeights();

  PerInk sum(tables_.InkCount());
  for (const int32_t code : codes) {
    const PerInk dots = tables_.ExtraDots(dotsTable, code);
    const PerInk volumes = tables_.DotVolumes(code);
    for (size_t ink = 0; ink < sum.size(); ++ink) sum[ink] += weights.at(ink) * (dots[ink] * volumes[ink]) * repeats;
  }
  return sum;
}

void C1Calculator::StoreAmounts(const PerInk& jobVolume) {
  const auto divisors = tables_.RequiredForEachInk<double>(id::kInkDivisors);
  std::vector<int32_t> inHostOrder;
  for (const int32_t inkId : tables_.RequiredForEachInk<int32_t>(ZUIDS32_ZU_INK_ORDER)) {
    const auto ink = tables_.Find(id::kInkIds, inkId);
    if (!ink) {
      // The 0 holds the ink's place, so that later amounts stay at their positions in the host's
      // order.
      inHostOrder.push_back(0);
      continue;
    }
    // Only an amount that the host gets must be a number: the inks that it leaves out may have any divisor.
    const double amount = Divide(jobVolume[*ink] / kVolumePerAmount, divisors[*ink]);
    // A volume of 2.5e9 with divisor 2 gives 1.25, stored as 125. Halves round away from zero.
    inHostOrder.push_back(ToInt32(std::round(amount * kHundredths)));
  }
  // Set last, so a failure above leaves the earlier amounts stored.
  dict_.Set(ZUIDS32_ZU_INK_AMOUNT, inHostOrder);
}

}  // namespace zukora
