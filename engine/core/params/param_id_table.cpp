/*
 * Stores the parameters in groups of 256 ids, so that dividing an id by 256 gives its group and
 * the remainder its place there. Reads and writes find their item through GetItem and report
 * failures as codes. SetValue tests access and input before it stores, and SetConverted first
 * turns values of another type into the parameter's own and then takes the same path.
 * ParamSnapshot copies values out of the table and can put them back after a failed write.
 */
#include "engine/core/params/param_id_table.h"

#include <algorithm>

namespace tavo {
namespace {

constexpr uint32_t kIdsPerGroup = 256;
// Group 0 has no items, which leaves id 0 free to mark an undefined one. The last group ends at id
// 9 * 256 + 60 = 2364, below kIdLimit.
constexpr size_t kGroupSizes[] = {0, 60, 20, 91, 69, 36, 130, 25, 11, 61};

// Of a list that is not empty.
ParamRange Hull(const std::vector<ParamRange>& ranges) {
  // Gaps between the ranges are lost: 1 to 5 and 10 to 20 give 1 to 20, although 7 lies in
  // neither.
  return {std::ranges::min(ranges, {}, &ParamRange::low).low, std::ranges::max(ranges, {}, &ParamRange::high).high};
}

}  // namespace

Result ParamIDTable::Build() {
  static_assert(std::size(kGroupSizes) == kGroupCount);
  // Resizing alone would keep the old contents of items that already exist.
  Clear();
  return CatchAll([this] {
    for (size_t group = 0; group < kGroupCount; ++group) groups_[group].resize(kGroupSizes[group]);
    return TAVO_OK;
  });
}

const ParamItem* ParamIDTable::GetItem(Param id) const {
  // The unsigned cast turns a negative id into a huge group number, which the bounds test rejects.
  // Id 514 is group 2, index 2; id 600 is group 2, index 88, beyond that group's 20 items, and
  // gives null.
  const uint32_t group = static_cast<uint32_t>(id) / kIdsPerGroup;
  const uint32_t index = static_cast<uint32_t>(id) % kIdsPerGroup;
  return group < kGroupCount && index < groups_[group].size() ? &groups_[group][index] : nullptr;
}

Result ParamIDTable::GetValues(Param id, ParamValues* values, Access access) const {
  const ParamItem* item = GetItem(id);
  if (!item || !item->MayRead(access)) return TAVO_ERR_PARAM_OUTRANGE;
  *values = item->value.Values();
  return TAVO_OK;
}

Result ParamIDTable::GetValuePtr(Param id, const void** values, Access access) const {
  if (!values) return TAVO_ERR_PARAM;
  ParamValues stored;
  TAVO_TRY(GetValues(id, &stored, access));
  *values = stored.data;
  return TAVO_OK;
}

Result ParamIDTable::GetValueNum(Param id, int32_t* count, Access access) const {
  if (!count) return TAVO_ERR_PARAM;
  ParamValues stored;
  TAVO_TRY(GetValues(id, &stored, access));
  *count = stored.count;
  return TAVO_OK;
}

Result ParamIDTable::GetValue(Param id, void* buffer, int32_t* count, Access access) const {
  if (!count) return TAVO_ERR_PARAM_NOT_SUPPORT;
  if (*count < 0) return TAVO_ERR_PARAM_OUTRANGE;
  ParamValues stored;
  TAVO_TRY(GetValues(id, &stored, access));

  // The capacity must be read before `count` is overwritten. The caller learns the needed number
  // of elements even when the buffer is too small, so a null buffer serves to ask for it: the
  // result is then TAVO_ERR_BUFFER unless the value is empty.
  const int32_t capacity = buffer ? *count : 0;
  *count = stored.count;
  if (capacity < stored.count) return TAVO_ERR_BUFFER;
  OsMemCopy(buffer, stored.data, CountOf(stored.Bytes()));
  return TAVO_OK;
}

Result ParamIDTable::GetType(Param id, ParamType* type) const {
  if (!type) return TAVO_ERR_PARAM;
  const ParamItem* item = GetItem(id);
  if (!item) return TAVO_ERR_PARAM_OUTRANGE;
  *type = item->type;
  return TAVO_OK;
}

Result ParamIDTable::GetValueRange(Param id, int32_t* low, int32_t* high) const {
  if (!low || !high) return TAVO_ERR_PARAM;
  const ParamItem* item = GetItem(id);
  if (!item) return TAVO_ERR_PARAM_OUTRANGE;
  // Parameters with elements of one byte have no numeric range to report, and BOOL is excluded
  // whatever its size.
  const bool numeric = ElementSize(item->type) > 1 && item->type != ParamType::Bool;
  if (!numeric || item->valueRanges.empty()) return TAVO_ERR_PARAM_NOT_SUPPORT;
  const ParamRange hull = Hull(item->valueRanges);
  *low = hull.low;
  *high = hull.high;
  return TAVO_OK;
}

Result ParamIDTable::GetMaxCount(Param id, int32_t* max) const {
  if (!max) return TAVO_ERR_PARAM;
  const ParamItem* item = GetItem(id);
  if (!item) return TAVO_ERR_PARAM_OUTRANGE;
  if (item->countRanges.empty()) return TAVO_ERR_PARAM_NOT_SUPPORT;
  *max = Hull(item->countRanges).high;
  return TAVO_OK;
}

Result ParamIDTable::SetValue(Param id, const void* values, int32_t count, Access access) {
  ParamItem* item = GetItem(id);
  if (!item || !item->MayWrite(access)) return TAVO_ERR_PARAM_OUTRANGE;
  // Checked before anything is stored, so a rejected value leaves the old one in place.
  TAVO_TRY(item->Check(values, count));
  return item->Store(values, count);
}

Result ParamIDTable::CheckValue(Param id, const void* values, int32_t count) const {
  const ParamItem* item = GetItem(id);
  return item ? item->Check(values, count) : TAVO_ERR_PARAM_OUTRANGE;
}

// Asks for no access right and does not check the values against the parameter's ranges. The type
// must be set beforehand, because it decides how the values are read.
Result ParamIDTable::SetDefault(Param id, const void* values, int32_t count) {
  ParamItem* item = GetItem(id);
  if (!item) return TAVO_ERR_PARAM_OUTRANGE;
  if (!IsKnownType(item->type)) return TAVO_ERR_UNKNOWN;
  return item->defaults.Assign({item->type, values, count});
}

Result ParamIDTable::ResetToDefault(Param id, Access access) {
  ParamItem* item = GetItem(id);
  if (!item || !item->MayWrite(access)) return TAVO_ERR_PARAM_OUTRANGE;
  const ParamValues defaults = item->defaults.Values();
  // Stored without a check, so a default outside the ranges is accepted here although SetValue
  // would refuse it.
  return item->Store(defaults.data, defaults.count);
}

Result ParamIDTable::AttachValue(Param id, ByteBuffer block) {
  ParamItem* item = GetItem(id);
  if (!item) return TAVO_ERR_PARAM_OUTRANGE;
  if (!IsArrayType(item->type)) return TAVO_ERR_NO_VALUE;
  if (!block.Data() || !ParamValues::InBytes(item->type, block.Bytes())) return TAVO_ERR_PARAM;
  // The item takes over the block instead of copying it. Neither access rights nor ranges are
  // consulted.
  item->value.Attach(item->type, std::move(block));
  return TAVO_OK;
}

Result ParamIDTable::SetConverted(Param id, const ParamValues& values) {
  ParamType type{};
  TAVO_TRY(GetType(id, &type));
  // Values that already have the right type need no temporary copy.
  if (type == values.type) return SetValue(id, values.data, values.count, Access::Internal);
  ParamStorage converted;
  // A failed conversion returns before the table is touched.
  TAVO_TRY(converted.AssignConverted(type, values));
  return SetValue(id, converted.Values().data, converted.Values().count, Access::Internal);
}

Result ParamSnapshot::Take(const ParamIDTable& table, std::initializer_list<Param> ids) {
  values_.clear();
  return CatchAll([&] {
    values_.reserve(ids.size());
    for (const Param id : ids) {
      const ParamItem* item = table.GetItem(id);
      if (!item) continue;
      // The entry is added first and filled in place. After a failure the snapshot may be
      // incomplete, so it must not be restored.
      TAVO_TRY(values_.emplace_back(id, ParamStorage{}).second.Assign(item->value.Values()));
    }
    return TAVO_OK;
  });
}

// In place, so that a value that the write left alone stays where it is. As a value's storage never shrinks, that
// takes no memory; should it fail all the same, the copy itself goes in.
void ParamSnapshot::Restore(ParamIDTable& table) {
  for (auto& [id, value] : values_) {
    // Needs no null test as long as the table is not cleared between the two calls, because Take
    // keeps only ids that have an item.
    ParamStorage& stored = table.GetItem(id)->value;
    if (stored.Assign(value.Values()) != TAVO_OK) stored = std::move(value);
  }
  // Some copies may have been moved out, so the snapshot serves once; a second Restore does
  // nothing.
  values_.clear();
}

}  // namespace tavo
