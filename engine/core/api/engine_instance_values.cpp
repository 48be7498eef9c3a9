// Parameters and print-mode queries.
#include <algorithm>

#include "engine/core/api/engine_instance.h"

namespace tavo {

// A host names parameters by public id. The id is converted to the internal one, and the value is
// then read with public access, unlike in GetValueInternal, which takes the internal id as it is.
Result EngineInstance::GetValue(int32_t publicId, void* buffer, int32_t* count) {
  TAVO_TRY(Begin(ApiCall::GetValue));
  TAVO_REQUIRE(count, TAVO_ERR_PARAM_NOT_SUPPORT, "pNum = ZT_NULL\n");
  Param id{};
  const Result converted = parameters_.ConvertParamID(publicId, &id);
  TAVO_REQUIRE(converted == TAVO_OK, converted, "ParamID convert error -> ConvertParamID()\n");
  return parameters_.GetValue(id, buffer, count, Access::Public);
}

Result EngineInstance::GetValueInternal(Param id, void* buffer, int32_t* count) {
  TAVO_TRY(Begin(ApiCall::GetValue));
  return parameters_.GetValue(id, buffer, count, Access::Internal);
}

Result EngineInstance::ReadParam(Param id, const void** values, int32_t* count) {
  TAVO_TRY(Begin(ApiCall::GetValue));
  TAVO_REQUIRE(values || count, TAVO_ERR_PARAM_NOT_SUPPORT);
  // The count is read first, so when that fails the call returns without touching `values`.
  if (count) TAVO_TRY(parameters_.GetValueNum(id, count, Access::Internal));
  return values ? parameters_.GetValuePtr(id, values, Access::Internal) : TAVO_OK;
}

Result EngineInstance::SetValue(int32_t publicId, const void* values, int32_t count) {
  TAVO_TRY(Begin(ApiCall::SetValue));
  // A count of 0 passes here and is left to the parameter set to judge, whereas SetValueInternal
  // refuses it.
  TAVO_REQUIRE(count >= 0, TAVO_ERR_PARAM_OUTRANGE, "SetValue num(%d) < 0\n", count);
  TAVO_TRY(RequireStage());
  Param id{};
  TAVO_TRY(parameters_.ConvertParamID(publicId, &id));

  // Even a write that fails may have changed other parameters.
  const Result result = CatchAll([&] { return parameters_.SetValue(id, values, count, Access::Public); });
  // CatchAll has turned an exception into a result code, so this line is reached even then and the
  // stage learns that its parameters may be out of date.
  stage_->ParameterChanged(true);
  // This must follow the write, since choosing a print mode may set the edge support again. Direct
  // raster has none, and GetPmInfoValue gives a host the same answer.
  if (spoolType_ == TAVO_SPOOL_DIRECT_RASTER && id == Param::PrintMode) {
    parameters_.Overwrite(Param::GeometricEdgeSupported, ZT_FALSE);
  }
  return result;
}

Result EngineInstance::SetValueInternal(Param id, const void* values, int32_t count) {
  TAVO_TRY(Begin(ApiCall::SetValue));
  TAVO_REQUIRE(values, TAVO_ERR_PARAM_NOT_SUPPORT, "the_value = NULL\n");
  TAVO_REQUIRE(count > 0, TAVO_ERR_PARAM_OUTRANGE, "num(%d) < 0\n", count);
  return parameters_.SetValue(id, values, count, Access::Internal);
}

Result EngineInstance::EnumPmIndex(int32_t* buffer, int32_t* count) {
  TAVO_TRY(Begin(ApiCall::EnumPmIndex));
  TAVO_REQUIRE(count, TAVO_ERR_PARAM_NOT_SUPPORT, "p_data_num = NULL\n");
  return parameters_.EnumPmIndex(buffer, count);
}

Result EngineInstance::EnumPmInfoID(int32_t* buffer, int32_t* count) {
  TAVO_TRY(Begin(ApiCall::EnumPmInfoID));
  TAVO_REQUIRE(count, TAVO_ERR_PARAM_NOT_SUPPORT, "p_data_num = ZT_NULL\n");
  // *count is the capacity on the way in and the number of ids on the way out. It is passed by
  // value first, so the call can overwrite it.
  TAVO_TRY(resources_.GetPmInfoIdList(buffer, *count, count));
  for (int32_t& id : AsSpan(buffer, *count)) {
    // Each id is replaced in place: Param{id} copies the internal number before the public one is
    // written over it. One id without a public counterpart fails the whole call, and the count of
    // 0 keeps the host from reading a list that is half converted.
    if (parameters_.PublicIdOf(Param{id}, &id) != TAVO_OK) {
      *count = 0;
      return TAVO_ERR_UNKNOWN;
    }
  }
  return TAVO_OK;
}

Result EngineInstance::GetPmInfoValue(int32_t printMode, int32_t publicId, int32_t* buffer, int32_t* count) {
  TAVO_TRY(Begin(ApiCall::GetPmInfoValue));
  TAVO_REQUIRE(count, TAVO_ERR_PARAM_NOT_SUPPORT, "p_data_num = ZT_NULL\n");
  Param id{};
  const Result converted = parameters_.ConvertParamID(publicId, &id);
  TAVO_REQUIRE(converted == TAVO_OK, converted, "TAVO_GetPmInfoValue : specified wrong ParameterID.\n");

  // Ink lists take their own way because their padding has to be removed before the entries are
  // counted. Other values go straight into the host's buffer.
  const Result result = IsInkSet(id)
                            ? GetPmInkList(printMode, id, buffer, count)
                            : resources_.GetPmInfoValue(printMode, static_cast<int32_t>(id), buffer, *count, count);
  // Only the detail part is compared, so the code is recognised whatever its other parts are. This
  // failure gets a text of its own; others are passed on unchanged by the next statement.
  TAVO_REQUIRE(Detail(result) != Detail(kErrPmiNotFound), result,
               "TAVO_GetPmInfoValue : specified wrong PrintModeIndex or ParameterID.\n");
  TAVO_TRY(result);

  const bool edgeRuledOut = spoolType_ == TAVO_SPOOL_DIRECT_RASTER && id == Param::GeometricEdgeSupported;
  // The buffer may be null or the count 0, and then there is no value to replace.
  if (edgeRuledOut && buffer && *count > 0) buffer[0] = ZT_FALSE;
  return TAVO_OK;
}

// An index pads its ink lists with negative entries, which the host does not get to see.
Result EngineInstance::GetPmInkList(int32_t printMode, Param id, int32_t* buffer, int32_t* count) {
  // The list is read into a local array of full size first, so the capacity of the host's buffer
  // does not matter until the real length is known.
  int32_t inks[TAVO_INK_NUM_MAX] = {};
  int32_t stored = 0;
  TAVO_TRY(resources_.GetPmInfoValue(printMode, static_cast<int32_t>(id), inks, CountOf(inks), &stored));
  // Stored entries 3, 5, -1, -1 become 3, 5 with `end` behind the 5, which gives a count of 2. The
  // order of the inks is kept.
  int32_t* const end = std::remove_if(inks, inks + stored, [](int32_t ink) { return ink < 0; });

  // The exchange stores the needed count and returns the old one as the capacity. As this comes
  // before the test, a host with no buffer, or with room for 1 of 2 inks, gets TAVO_ERR_BUFFER and
  // a count of 2, and can call again.
  const int32_t capacity = std::exchange(*count, static_cast<int32_t>(end - inks));
  TAVO_REQUIRE(buffer && capacity >= *count, TAVO_ERR_BUFFER);
  std::copy(inks, end, buffer);
  return TAVO_OK;
}

// It prepares nothing: it only reports whether a print mode is set.
Result EngineInstance::PrepareReqResource() const {
  return parameters_.Has(Param::PrintMode) ? TAVO_OK : TAVO_ERR_PARAM;
}

ParamLookup EngineInstance::TraceLookup() const {
  // The closure keeps `this`, and the name it returns points into the parameter table, so neither
  // may be used after the engine is gone. An unknown id gives an empty result and not an error.
  return [this](int32_t publicId) -> std::optional<TracedParam> {
    Param id{};
    const ParamItem* item = parameters_.ConvertParamID(publicId, &id) == TAVO_OK ? paramTable_.GetItem(id) : nullptr;
    if (!item) return std::nullopt;
    // A host's buffer for the record list is counted in bytes, whatever type the index gives it.
    const ParamType type = id == Param::RecordList ? ParamType::Uint08Array : item->type;
    return TracedParam{item->name.c_str(), static_cast<int32_t>(type)};
  };
}

}  // namespace tavo
