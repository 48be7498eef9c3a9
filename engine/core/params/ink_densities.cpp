/*
 * Keeps the five density parameters in step whenever one of them is written. WriteInkDensity
 * copies all five, lets a DensityWriter store the given form and derive others from it, and puts
 * the copies back on failure. The writer reads the full ink set and the colour inks once, when it
 * is made, and the full set decides which list entry belongs to which ink. Inks named by
 * FullDensityInks are then set back to full density, whatever value was asked for.
 */
#include "engine/core/params/ink_densities.h"

#include <algorithm>
#include <limits>

#include "engine/core/params/prt_info_set.h"

namespace tavo {
namespace {

int32_t RoundHalfUp(double value) {
  using Limits = std::numeric_limits<int32_t>;
  // The clamp must precede the cast, since casting a double that does not fit is undefined. For
  // example, 33 percent is 337.92 units, which becomes 338.42 and then 338.
  return static_cast<int32_t>(std::clamp<double>(value + 0.5, Limits::min(), Limits::max()));
}

// One write. It stores straight into the table, since the manager would come back here.
class DensityWriter {
 public:
  explicit DensityWriter(CPRTInfoSet& params)
      : params_(params),
        table_(params.Table()),
        allInks_(params.Inks(Param::InkSetAll).value_or(InkList{})),
        colorInks_(params.Inks(Param::InkSetColor).value_or(InkList{})) {}

  Result WriteUnits(const ParamValues& units) {
    const Result mirrored = Mirror(units, UnitsToPercent, Param::DensityPercent);
    // A refused percent list does not stop this write, unlike a refused unit list in
    // WritePercents. The units are still stored, and the three single percentages are left alone.
    TAVO_TRY(IgnoreRefusal(mirrored));
    // Reads the percentages back from the table, so the means rest on the clamped values that were
    // really stored.
    if (mirrored == TAVO_OK) Summarize(params_.Values(Param::DensityPercent));
    return StoreList(Param::DensityUnits, units);
  }

  Result WritePercents(const ParamValues& percents) {
    TAVO_TRY(Mirror(percents, PercentToUnits, Param::DensityUnits));
    Summarize(percents);
    return StoreList(Param::DensityPercent, percents);
  }

  Result WriteSummary(Param id, const ParamValues& values) {
    if (!values.data || values.count == 0) return TAVO_ERR_PARAM_NOT_SUPPORT;
    const auto percent = values.IntAt(0);
    if (!percent) return TAVO_ERR_PARAM_OUTRANGE;
    // Sets the entries of these inks in both lists and leaves the other inks' entries and the
    // other two single percentages as they are.
    Result result = SetInks(InksOfSummary(id, colorInks_), *percent);
    if (result == TAVO_OK) result = table_.SetInt(id, *percent);
    return FirstFailure(result, HoldFullDensityInks());
  }

 private:
  Result Mirror(const ParamValues& values, int32_t (*convert)(int32_t), Param target) {
    std::vector<int32_t> mirrored = values.Ints();
    // The sizes must agree, because a list with an entry missing would assign the later densities
    // to the wrong inks.
    if (CountOf(mirrored) != values.Size() || values.count < 0) return TAVO_ERR_PARAM_OUTRANGE;
    // Clamped to the target's own limits, so that a converted value just outside them does not
    // make the whole list fail.
    for (int32_t& value : mirrored) value = params_.ClampToRange(target, convert(value));
    return table_.SetConverted(target, ParamValues::Of(mirrored));
  }

  Result StoreList(Param id, const ParamValues& values) {
    const Result stored = table_.SetConverted(id, values);
    return FirstFailure(stored, values.IsEmpty() ? TAVO_OK : HoldFullDensityInks());
  }

  // An ink that the set or the list lacks counts as having full density.
  void Summarize(const ParamValues& percents) {
    if (percents.IsEmpty()) return;
    const auto percentOf = [&](int32_t ink) {
      return percents.IntAt(FindInkIndex(allInks_, ink)).value_or(kFullDensityPercent);
    };
    for (const Param id : {Param::ColorDensityPercent, Param::WhiteDensityPercent, Param::ExtraDensityPercent}) {
      const InkList inks = InksOfSummary(id, colorInks_);
      double sum = 0;
      for (const int32_t ink : inks) sum += percentOf(ink);
      // Colour inks at 100, 50, 80 and 81 percent have a sum of 311 and a mean of 77.75, which
      // gives 78. A colour set without inks counts as full density and avoids a division by zero.
      const int32_t mean = inks.empty() ? kFullDensityPercent : RoundHalfUp(sum / inks.Count());
      table_.SetInt(id, params_.ClampToRange(id, mean));
    }
  }

  Result SetInks(std::span<const int32_t> inks, int32_t percent) {
    TAVO_TRY(SetEntries(Param::DensityPercent, inks, percent, kFullDensityPercent));
    // The units come from the percentage itself, not from the stored list: 75 percent gives 768.
    return SetEntries(Param::DensityUnits, inks, PercentToUnits(percent), kFullDensityUnits);
  }

  Result SetEntries(Param list, std::span<const int32_t> inks, int32_t value, int32_t fullDensity) {
    const ParamValues current = params_.Values(list);
    InkList entries;
    for (int32_t i = 0; i < allInks_.Count(); ++i) {
      // Builds the list anew with one entry for each ink of the full set. A stored list that was
      // too short is thereby filled up with full density.
      entries.Add(Contains(inks, allInks_[i]) ? value : current.IntAt(i).value_or(fullDensity));
    }
    return table_.SetConverted(list, ParamValues::Of(entries));
  }

  Result HoldFullDensityInks() {
    if (!params_.Has(Param::FullDensityInks)) return TAVO_OK;
    return IgnoreRefusal(SetInks(params_.Ints(Param::FullDensityInks), kFullDensityPercent));
  }

  CPRTInfoSet& params_;
  ParamIDTable& table_;
  InkList allInks_;
  InkList colorInks_;
};

}  // namespace

int32_t PercentToUnits(int32_t percent) {
  return RoundHalfUp(static_cast<double>(percent) * kFullDensityUnits / kFullDensityPercent);
}

int32_t UnitsToPercent(int32_t units) {
  return RoundHalfUp(static_cast<double>(units) * kFullDensityPercent / kFullDensityUnits);
}

InkList InksOfSummary(Param summary, const InkList& colorInks) {
  // Any summary other than the colour and white ones gives the extra ink, so pass only the three
  // summary ids.
  if (summary == Param::ColorDensityPercent) return colorInks;
  InkList single;
  single.Add(summary == Param::WhiteDensityPercent ? TAVO_INK_WHITE : TAVO_INK_EXTRA);
  return single;
}

bool IsInkDensity(Param id) {
  // Relies on the ids from DensityPercent to ExtraDensityPercent being consecutive, with no
  // unrelated parameter among them.
  return id == Param::DensityUnits || (id >= Param::DensityPercent && id <= Param::ExtraDensityPercent);
}

// The host is told that a write which fails has changed nothing, so none of the five forms may keep a part of it. That
// holds also when the write runs out of memory half-way, in a list that it makes.
Result WriteInkDensity(CPRTInfoSet& params, Param id, const ParamValues& values) {
  ParamSnapshot before;
  TAVO_TRY(before.Take(params.Table(), {Param::DensityUnits, Param::DensityPercent, Param::ColorDensityPercent,
                                        Param::WhiteDensityPercent, Param::ExtraDensityPercent}));
  const auto write = [&] {
    // Made inside the guarded call, so an exception while the ink sets are read also becomes a
    // code and leads to the restore.
    DensityWriter writer(params);
    if (id == Param::DensityUnits) return writer.WriteUnits(values);
    if (id == Param::DensityPercent) return writer.WritePercents(values);
    return writer.WriteSummary(id, values);
  };
  const Result written = CatchAll(write);
  if (written != TAVO_OK) before.Restore(params.Table());
  return written;
}

}  // namespace tavo
