// The parameter manager's reads, and its plain operations.
#include "engine/core/params/prt_info_set.h"

#include <algorithm>

#include "engine/core/os/arithmetic.h"

namespace tavo {
namespace {

// Param::RecordList is stored in bytes, and hosts count it in records of this size.
constexpr int32_t kListRecordSize = 16;
// Converts to the full ink set even where the index does not say so.
constexpr int32_t kPublicInkSetAll = 528;

// Copies the entries of 0 or more, in the parameter's own type.
Result GetInkSet(const CPRTInfoSet& params, Param id, void* buffer, int32_t* count, Access access) {
  InkList inks;
  const Result read = params.ReadInks(id, &inks, access);
  if (read != TAVO_OK && read != TAVO_ERR_BUFFER) return read;

  const int32_t capacity = std::exchange(*count, inks.Count());
  if (read != TAVO_OK || !buffer || capacity < inks.Count()) return TAVO_ERR_BUFFER;
  if (inks.empty()) return TAVO_OK;
  ParamStorage converted;
  TAVO_TRY(converted.AssignConverted(params.TypeOf(id), ParamValues::Of(inks)));
  OsMemCopy(buffer, converted.Bytes().data(), CountOf(converted.Bytes()));
  return TAVO_OK;
}

Result GetStoredBytes(const ParamIDTable& table, Param id, void* buffer, int32_t* count, Access access) {
  ParamValues stored;
  TAVO_TRY(table.GetValues(id, &stored, access));
  const int32_t capacity = std::exchange(*count, CountOf(stored.Bytes()));
  if (!buffer || capacity < *count) return TAVO_ERR_BUFFER;
  OsMemCopy(buffer, stored.data, *count);
  return TAVO_OK;
}

}  // namespace

ParamValues CPRTInfoSet::Values(Param id) const {
  const ParamItem* item = table_.GetItem(id);
  return item ? item->value.Values() : ParamValues{};
}

ParamType CPRTInfoSet::TypeOf(Param id) const {
  const ParamItem* item = table_.GetItem(id);
  return item ? item->type : ParamType::Undefined;
}

std::optional<std::string> CPRTInfoSet::Text(Param id) const {
  const ParamValues text = Values(id);
  if (text.IsEmpty() || !IsByteType(text.type)) return std::nullopt;
  return std::string(text.Text());
}

std::optional<InkList> CPRTInfoSet::Inks(Param id, Access access) const {
  InkList inks;
  if (ReadInks(id, &inks, access) != TAVO_OK) return std::nullopt;
  return inks;
}

Result CPRTInfoSet::ReadInks(Param id, InkList* inks, Access access) const {
  inks->Clear();
  ParamValues stored;
  TAVO_TRY(table_.GetValues(id, &stored, access));
  if (stored.Size() > TAVO_INK_NUM_MAX) return TAVO_ERR_BUFFER;
  for (int32_t i = 0; i < stored.Size(); ++i) {
    const auto code = stored.IntAt(i);
    if (!code) return TAVO_ERR_PARAM_NOT_SUPPORT;
    if (*code >= 0) inks->Add(*code);
  }
  return TAVO_OK;
}

Result CPRTInfoSet::GetValueNum(Param id, int32_t* count, Access access) const {
  TAVO_TRY(table_.GetValueNum(id, count, access));
  if (id == Param::RecordList) *count = CountOf(Bytes(id)) / kListRecordSize;
  if (IsInkSet(id) && access == Access::Public) *count = Inks(id).value_or(InkList{}).Count();
  return TAVO_OK;
}

Result CPRTInfoSet::GetValue(Param id, void* buffer, int32_t* count, Access access) const {
  if (!count) return TAVO_ERR_PARAM;
  if (IsInkSet(id)) return GetInkSet(*this, id, buffer, count, access);
  if (id == Param::RecordList) return GetStoredBytes(table_, id, buffer, count, access);

  const Result read = table_.GetValue(id, buffer, count, access);
  const bool tryAsInkSet = id == Param::JobInkList && read != TAVO_OK && read != TAVO_ERR_BUFFER;
  return tryAsInkSet ? GetInkSet(*this, id, buffer, count, access) : read;
}

Result CPRTInfoSet::SetValue(Param id, const void* values, int32_t count, Access access) {
  if (id != Param::RecordList || !IsKnownType(TypeOf(id))) return Write(id, {TypeOf(id), values, count}, access);

  const auto size = CheckedSize({count, kListRecordSize});
  if (!size) return TAVO_ERR_PARAM_OUTRANGE;
  return Write(id, {TypeOf(id), values, *size / ElementSize(TypeOf(id))}, access);
}

Result CPRTInfoSet::WriteConverted(Param id, const ParamValues& values) {
  ParamType type{};
  TAVO_TRY(table_.GetType(id, &type));
  ParamStorage converted;
  TAVO_TRY(converted.AssignConverted(type, values));
  return Write(id, converted.Values(), Access::Internal);
}

Result CPRTInfoSet::WriteBytes(Param id, std::span<const uint8_t> bytes) {
  ParamType type{};
  TAVO_TRY(table_.GetType(id, &type));
  if (!IsKnownType(type)) return TAVO_ERR_UNKNOWN;
  const auto values = ParamValues::InBytes(type, bytes);
  return values ? Write(id, *values, Access::Internal) : TAVO_ERR_PARAM_OUTRANGE;
}

void CPRTInfoSet::Overwrite(Param id, std::span<const int32_t> values) {
  const ParamType type = TypeOf(id);
  for (int32_t i = 0; i < std::min(CountOf(values), Count(id)); ++i) {
    const int32_t value = type == ParamType::Bool ? values[i] != 0 : values[i];
    ParamStorage element;
    if (element.AssignConverted(type, {ParamType::Sint32, &value, 1}) != TAVO_OK) continue;
    std::ranges::copy(element.Bytes(), table_.GetItem(id)->value.Bytes().begin() + i * ElementSize(type));
  }
}

void CPRTInfoSet::OverwriteBytes(Param id, std::span<const uint8_t> bytes) {
  if (!Has(id)) return;
  std::span<uint8_t> stored = table_.GetItem(id)->value.Bytes();
  // Modules rely on a text's terminator.
  if (TypeOf(id) == ParamType::Str) stored = stored.first(Values(id).Text().size());
  std::copy_n(bytes.begin(), std::min(bytes.size(), stored.size()), stored.begin());
}

Result CPRTInfoSet::ResetToDefault(Param id, Access access) {
  TAVO_TRY(table_.ResetToDefault(id, access));
  if (id == Param::PrintMode) {
    const auto mode = Int(id);
    return mode ? SelectPrintMode(*mode) : TAVO_OK;
  }
  if (id == Param::SecondPmiDirectory) {
    const auto directory = Text(id);
    return LoadSecondPmi(directory ? directory->c_str() : nullptr);
  }
  return TAVO_OK;
}

int32_t CPRTInfoSet::ClampToRange(Param id, int32_t value) const {
  ParamStorage converted;
  const bool passes = converted.AssignConverted(TypeOf(id), {ParamType::Sint32, &value, 1}) == TAVO_OK &&
                      CheckValue(id, converted.Values().data, 1) == TAVO_OK;
  int32_t low = 0;
  int32_t high = 0;
  if (passes || table_.GetValueRange(id, &low, &high) != TAVO_OK) return value;
  return std::max(low, std::min(value, high));
}

Result CPRTInfoSet::ConvertParamID(int32_t publicId, Param* id) const {
  if (!id) return TAVO_ERR_PARAM;
  const auto found = std::ranges::find(publicIds_, publicId, &std::pair<int32_t, Param>::first);
  if (found == publicIds_.end() && publicId != kPublicInkSetAll) return TAVO_ERR_PARAM_OUTRANGE;
  *id = found != publicIds_.end() ? found->second : Param::InkSetAll;
  return TAVO_OK;
}

Result CPRTInfoSet::PublicIdOf(Param id, int32_t* publicId) const {
  if (!publicId) return TAVO_ERR_PARAM;
  const ParamItem* item = table_.GetItem(id);
  if (!item || item->publicId < 0) return TAVO_ERR_PARAM_OUTRANGE;
  *publicId = item->publicId;
  return TAVO_OK;
}

}  // namespace tavo
