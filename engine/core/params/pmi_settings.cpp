#include "engine/core/params/pmi_settings.h"

namespace tavo {
namespace {

std::vector<ParamRange> ToParamRanges(const std::vector<PmiRange>& ranges) {
  std::vector<ParamRange> converted;
  for (const PmiRange& range : ranges) converted.push_back({range.low, range.high});
  return converted;
}

std::optional<ParamValues> IfWithin(const ParamValues& values, int32_t byteSize) {
  if (int64_t{values.count} * ElementSize(values.type) > byteSize) return std::nullopt;
  return values;
}

}  // namespace

void TakeValueCheck(ParamItem& item, const PmiParamSettings& settings) {
  item.valueRanges = ToParamRanges(settings.valueRanges);
  item.valueList = settings.valueList;
  item.valueCheck = ValueCheck{settings.valueCheck};
}

void TakeCountCheck(ParamItem& item, const PmiParamSettings& settings) {
  item.countRanges = ToParamRanges(settings.countRanges);
  item.countCheck = CountCheck{settings.countCheck};
  item.emptyOk = settings.emptyOk != 0;
}

std::optional<ParamValues> DefaultsAs(ParamType type, const PmiParamSettings& settings) {
  return IfWithin({type, settings.defaults.data(), settings.defaultCount}, CountOf(settings.defaults));
}

std::optional<ParamValues> ModeValueAs(ParamType type, const PmiValueEntry& entry) {
  return IfWithin({type, entry.words.data(), entry.Count()}, entry.byteSize);
}

}  // namespace tavo
