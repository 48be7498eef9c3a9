// The resource's tables, and the print conditions that select from them, as the calculators look them up.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "inkamount/except.h"
#include "inkamount/param_dict.h"
#include "inkamount/resource_ids.h"

namespace zukora {

// One value for each ink, in the order of id::kInkIds.
using PerInk = std::vector<double>;

// Nothing is cached, since the host may change any parameter between two calls. A lookup throws when something that it
// requires is missing, and logs a warning when it falls back to a default that the host may not expect.
class Tables {
 public:
  explicit Tables(const ParamDict& dict) : dict_(dict) {}

  // Empty, or no value, when the id is absent.
  std::span<const int32_t> Ints(ZuParamId id) const { return dict_.Get<int32_t>(id); }
  std::span<const double> Doubles(ZuParamId id) const { return dict_.Get<double>(id); }
  std::optional<int32_t> Int(ZuParamId id) const { return dict_.First<int32_t>(id); }
  std::optional<double> Double(ZuParamId id) const { return dict_.First<double>(id); }

  template <typename T>
  std::span<const T> Required(ZuParamId id) const {
    const std::span<const T> values = dict_.Get<T>(id);
    if (values.empty()) throw InvalidResource("{0} is empty.", id);
    return values;
  }

  template <typename T>
  std::span<const T> RequiredForEachInk(ZuParamId id) const {
    const std::span<const T> values = dict_.Get<T>(id);
    if (values.size() != InkCount()) throw InvalidResource("{0} is empty or size mismatch to {1}.", id, id::kInkIds);
    return values;
  }

  // The first position of `key` in a list. IndexOf gives 0 for a key that is not there.
  std::optional<size_t> Find(ZuParamId list, int32_t key) const;
  size_t IndexOf(ZuParamId list, int32_t key) const { return Find(list, key).value_or(0); }

  // ---- Inks and dots ----

  size_t InkCount() const { return Required<int32_t>(id::kInkIds).size(); }
  std::vector<int32_t> InkWeights() const;

  // A dot code's row of a table; zeros when the table is absent.
  PerInk DotVolumes(int32_t dotCode) const;
  PerInk ExtraDots(ZuParamId table, int32_t dotCode) const;

  int32_t DotSizeMode() const;
  double DotSizeCorrection(int32_t dotCode) const;

  // ---- Print conditions. Lengths are in millimetres. ----

  size_t UnitIndex() const;
  double UnitLength() const;
  double ImageLengthX() const;
  double ImageLengthY() const;
  double ModeFactor() const;

 private:
  template <typename T>
  PerInk Row(ZuParamId table, ZuParamId keyList, int32_t key) const;

  int32_t PrintUnit() const;
  int32_t UnitValue(ZuParamId table) const;
  size_t SpecialModeIndex() const;
  double ImageLength(ZuParamId sizeId, ZuParamId resolutionId, const char* noResolution) const;

  const ParamDict& dict_;
};

}  // namespace zukora
