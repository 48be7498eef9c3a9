/*
 * Answers questions about the printer by combining the host's settings with the resource's tables.
 * A lookup turns a key into a position in its key list, then uses that position as a row or an
 * element of a flat table. Unusable settings such as an unlisted print unit or dot-size mode fall
 * back to a default with a warning, whereas a table too small for the position throws. The print
 * unit found by UnitIndex feeds the unit lengths, the dot-size mode and the mode factor alike.
 */
#include "inkamount/tables.h"

#include <algorithm>

#include "inkamount/checked.h"
#include "inkamount/log.h"

namespace zukora {
namespace {

constexpr int32_t kDotSizeMask = 0xFF;
constexpr int32_t kUncorrectedDot = 0x8000;
constexpr int32_t kNoPrintUnit = -1;
constexpr int32_t kDefaultRate = 100;

// Not "* 25.4", which rounds differently. A unit of no resolution is infinitely long, and an image fills none of it.
double Millimetres(double dots, double dotsPerInch) { return dots / dotsPerInch * 127 / 5; }

void WarnNotSet(ZuParamId id) { Log(LogLevel::Warn, "{} is not set. consider as 0.", id); }

[[noreturn]] void FailSizeMismatch(ZuParamId table, ZuParamId list) {
  throw InvalidResource("size mismatch between {0} and {1}.", table, list);
}

}  // namespace

// The first match counts if a key is listed twice. Returning nothing for an unknown key leaves the
// fallback, and its warning, to the caller.
std::optional<size_t> Tables::Find(ZuParamId list, int32_t key) const {
  const auto keys = Ints(list);
  const auto found = std::find(keys.begin(), keys.end(), key);
  if (found == keys.end()) return std::nullopt;
  return found - keys.begin();
}

std::vector<int32_t> Tables::InkWeights() const {
  const auto weights = Ints(id::kInkWeights);
  if (!weights.empty()) return {weights.begin(), weights.end()};
  const int32_t weight = Required<int32_t>(id::kDefaultInkWeight).front();
  return std::vector<int32_t>(InkCount(), weight);
}

template <typename T>
PerInk Tables::Row(ZuParamId table, ZuParamId keyList, int32_t key) const {
  const size_t width = InkCount();
  const auto values = dict_.Get<T>(table);
  if (values.empty() || Ints(keyList).empty()) return PerInk(width);

  const size_t index = IndexOf(keyList, key);
  // With 4 inks, position 2 means values 8 to 11. A table of 12 values has 3 rows and passes; one
  // of 11 has only 2 whole rows and fails.
  if (index >= values.size() / width) FailSizeMismatch(table, keyList);
  const auto row = values.subspan(index * width, width);
  return PerInk(row.begin(), row.end());
}

PerInk Tables::DotVolumes(int32_t dotCode) const { return Row<double>(id::kDotVolumes, id::kDotCodes, dotCode); }

PerInk Tables::ExtraDots(ZuParamId table, int32_t dotCode) const {
  return Row<int32_t>(table, id::kExtraDotCodes, dotCode);
}

int32_t Tables::DotSizeMode() const {
  const auto unitModes = Ints(id::kUnitDotSizeModes);
  const int32_t mode = unitModes.empty() ? Int(ZUIDS32_ZU_PRINT_VSD).value_or(0) : At(unitModes, UnitIndex());
  const int32_t fallback = Required<int32_t>(id::kDotSizeModes).front();
  // Applies to either source, so a mode from the unit table can also end in the fallback.
  if (Find(id::kDotSizeModes, mode)) return mode;
  Log(LogLevel::Warn, "{}:{} is invalid. Regard as {}.", ZUIDS32_ZU_PRINT_VSD, mode, fallback);
  return fallback;
}

double Tables::DotSizeCorrection(int32_t dotCode) const {
  const auto corrections = Doubles(id::kDotSizeCorrections);
  if (corrections.empty() || (dotCode & kUncorrectedDot)) return 1;

  const int32_t dotSize = dotCode & kDotSizeMask;
  // Must be caught before the index is formed: sizes count from 1, so 0 would point at the place
  // before the mode's row.
  if (dotSize == 0) {
    Log(LogLevel::Error, "Not support dotSize {}", dotCode);
    return 1;
  }
  // For dot code 0x0203 the size is 3, so with the special mode in position 1 the index is
  // ZU_COUNTS_PER_INK + 2. A table too short for that means no correction.
  const size_t index = ZU_COUNTS_PER_INK * SpecialModeIndex() + dotSize - 1;
  return index < corrections.size() ? corrections[index] : 1;
}

int32_t Tables::PrintUnit() const {
  if (const auto unit = Int(ZUIDS32_ZU_PRINT_UNIT)) return *unit;
  WarnNotSet(ZUIDS32_ZU_PRINT_UNIT);
  // If the resource names no unit either, UnitIndex does not find this value and settles on
  // position 0.
  return Int(id::kPrintUnits).value_or(kNoPrintUnit);
}

size_t Tables::UnitIndex() const {
  const int32_t unit = PrintUnit();
  if (const auto index = Find(id::kPrintUnits, unit)) return *index;
  Log(LogLevel::Warn, "not support unit {}.", unit);
  return 0;
}

int32_t Tables::UnitValue(ZuParamId table) const {
  const size_t index = UnitIndex();
  const auto values = Required<int32_t>(table);
  // A table that is short by just one value passes here and fails in At, which gives the host another result.
  if (values.size() < index) FailSizeMismatch(table, id::kPrintUnits);
  return At(values, index);
}

double Tables::UnitLength() const {
  const int32_t length = UnitValue(id::kUnitLengths);
  // Decided for the whole table, not by unit: once the preferred table is present, it must cover
  // the current unit too.
  const bool hasPreferred = !Ints(id::kPreferredUnitResolutions).empty();
  return Millimetres(length, UnitValue(hasPreferred ? id::kPreferredUnitResolutions : id::kUnitResolutions));
}

double Tables::ImageLength(ZuParamId sizeId, ZuParamId resolutionId, const char* noResolution) const {
  const auto size = Int(sizeId);
  // A missing or negative size is handled before the resolution is read, so the resolution matters
  // only when there is a size. A size of 0 is valid, but still needs one.
  if (!size || *size < 0) {
    WarnNotSet(sizeId);
    return 0;
  }
  const int32_t resolution = Int(resolutionId).value_or(0);
  if (resolution <= 0) throw InvalidArgument("{}", noResolution);
  // For example, 600 dots at 300 per inch are 2 * 127 / 5 = 50.8 mm.
  return Millimetres(*size, resolution);
}

double Tables::ImageLengthX() const {
  return ImageLength(ZUIDS32_ZU_IMAGE_SIZE_X, ZUIDS32_ZU_SOURCE_RESOLUTION_X, "Source resolution x is not set.");
}

double Tables::ImageLengthY() const {
  return ImageLength(ZUIDS32_ZU_IMAGE_SIZE_Y, ZUIDS32_ZU_SOURCE_RESOLUTION_Y, "Source resolution y is not set.");
}

size_t Tables::SpecialModeIndex() const {
  return IndexOf(id::kSpecialModes, Int(ZUIDS32_ZU_SPECIAL_PRINT_MODE).value_or(0));
}

double Tables::ModeFactor() const {
  const size_t key = IndexOf(id::kModeKeys, UnitValue(id::kUnitModeKeys));
  const size_t rate = IndexOf(id::kRates, Int(ZUIDS32_ZU_CRS_RATE).value_or(kDefaultRate));
  const auto factors = Required<double>(id::kModeFactors);

  // In doubles, which cannot wrap and are exact far beyond the size of any table.
  const double keyCount = Ints(id::kModeKeys).size();
  const double rateCount = Ints(id::kRates).size();
  const double specialModeCount = Ints(id::kSpecialModes).size();
  // The rate varies fastest, then the mode key, then the special mode. With 3 rates, 2 keys and 2
  // special modes, the positions 2, 1 and 1 give 3 * (2 * 1 + 1) + 2 = 11, the last of 12 factors.
  const double index = rateCount * (keyCount * SpecialModeIndex() + key) + rate;

  // An absent list makes the product 0, so the index needs its own check.
  if (factors.size() < rateCount * specialModeCount * keyCount || index >= factors.size()) {
    throw InvalidResource("size mismatch between {0}, {1}, {2} and {3}.", id::kModeFactors, id::kModeKeys, id::kRates,
                          id::kSpecialModes);
  }
  return factors[static_cast<size_t>(index)];
}

}  // namespace zukora
