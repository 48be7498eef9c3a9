#include "engine/core/params/param_item.h"

#include <algorithm>

#include "engine/core/os/file.h"

namespace tavo {
namespace {

bool InAny(const std::vector<ParamRange>& ranges, double value) {
  return std::ranges::any_of(ranges,
                             [&](const ParamRange& range) { return range.low <= value && value <= range.high; });
}

Result CheckEachValue(const ParamItem& item, const ParamValues& values) {
  if (item.valueCheck == ValueCheck::ExistingFile) return item.type == ParamType::Str ? TAVO_OK : TAVO_ERR_UNKNOWN;
  const bool byRanges = item.valueCheck == ValueCheck::InRanges;
  if (!byRanges && item.valueCheck != ValueCheck::InList) return TAVO_OK;

  for (int32_t i = 0; i < values.Size(); ++i) {
    const double value = values.NumberAt(i);
    if (!(byRanges ? InAny(item.valueRanges, value) : Contains(item.valueList, value))) return TAVO_ERR_PARAM_OUTRANGE;
  }
  return TAVO_OK;
}

Result CheckText(const ParamItem& item, const ParamValues& text) {
  if (!Contains(text.Bytes(), 0)) return TAVO_ERR_PARAM_OUTRANGE;
  if (item.valueCheck == ValueCheck::ExistingFile && !OsIsFile(text.Text().data())) return TAVO_ERR_FILE_OPEN;
  return TAVO_OK;
}

Result CheckScalar(const ParamItem& item, const ParamValues& values) {
  if (!values.data || values.count == 0) return TAVO_ERR_PARAM_NOT_SUPPORT;
  if (values.count != 1) return TAVO_ERR_PARAM_OUTRANGE;
  return CheckEachValue(item, values);
}

Result CheckArray(const ParamItem& item, const ParamValues& values) {
  if (values.count < 0) return TAVO_ERR_PARAM_OUTRANGE;
  if (values.IsEmpty()) return item.emptyOk ? TAVO_OK : TAVO_ERR_PARAM_OUTRANGE;
  if (item.countCheck == CountCheck::InRanges && !InAny(item.countRanges, values.count)) return TAVO_ERR_PARAM_OUTRANGE;
  TAVO_TRY(CheckEachValue(item, values));
  return item.type == ParamType::Str ? CheckText(item, values) : TAVO_OK;
}

}  // namespace

Result ParamItem::Check(const void* data, int32_t count) const {
  if (!IsKnownType(type)) return TAVO_ERR_UNKNOWN;
  const ParamValues values{type, data, count};
  return IsArrayType(type) ? CheckArray(*this, values) : CheckScalar(*this, values);
}

Result ParamItem::Store(const void* data, int32_t count) {
  if (!IsKnownType(type)) return TAVO_ERR_UNKNOWN;
  const ParamValues values{type, data, count};
  if (IsArrayType(type)) return value.Assign(values);
  if (values.IsEmpty()) return TAVO_OK;
  if (type != ParamType::Bool) return value.Assign(values.Slice(0, 1));
  const int32_t flag = values.IntAt(0) != 0 ? ZT_TRUE : ZT_FALSE;
  return value.Assign({type, &flag, 1});
}

}  // namespace tavo
