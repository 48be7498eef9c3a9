// Selecting and listing print modes, and what else the manager fetches from the resources.
#include <algorithm>
#include <utility>

#include "engine/core/params/pmi_settings.h"
#include "engine/core/params/prt_info_set.h"
#include "engine/resources/resource_pair.h"
#include "engine/resources/tdff/file.h"

namespace tavo {
namespace {

std::optional<uint32_t> OnePassTableFor(int32_t groupCount, std::optional<int32_t> reverseOrder) {
  if (groupCount == 1) return kOnePassTableOneGroup;
  if (reverseOrder == 0) return kOnePassTableSplit0;
  if (reverseOrder == 1) return kOnePassTableSplit1;
  return std::nullopt;
}

}  // namespace

Result CPRTInfoSet::SelectPrintMode(int32_t printMode) {
  TAVO_REQUIRE(printMode >= 0, TAVO_ERR_PARAM_OUTRANGE);
  const auto previous = Int(Param::PrintMode);
  Result selected = ApplyCustomParams(printMode);
  if (selected == TAVO_OK) selected = LoadModeValues(printMode);
  if (selected != TAVO_OK) ReturnToMode(previous, printMode);
  return selected;
}

// The caller has a failure of its own to report. Without a mode to return to, none of the refused one's custom settings
// stay.
void CPRTInfoSet::ReturnToMode(std::optional<int32_t> previous, int32_t refused) {
  if (previous == refused) return;
  if (!previous || *previous < 0) {
    RestoreIndexSettings();
  } else if (ApplyCustomParams(*previous) == TAVO_OK) {
    LoadModeValues(*previous);
  }
}

// A mode's custom records hold only for that mode.
Result CPRTInfoSet::ApplyCustomParams(int32_t printMode) {
  TAVO_TRY(RestoreIndexSettings());
  std::vector<PmiCustomParamRecord> records;
  const Result read = resources_.EnumCustomParamInfo(printMode, records);
  if (read == kErrPmiNotFound) return TAVO_OK;
  TAVO_TRY(read);
  for (const PmiCustomParamRecord& record : records) {
    const Result applied = ApplyCustomParam(record);
    TAVO_REQUIRE(applied == TAVO_OK, applied == TAVO_ERR_MEMORY ? applied : TAVO_ERR_PMI_INFO);
  }
  return TAVO_OK;
}

Result CPRTInfoSet::ApplyCustomParam(const PmiCustomParamRecord& record) {
  const Param id{record.paramId};
  ParamItem* item = table_.GetItem(id);
  TAVO_REQUIRE(item, TAVO_ERR_PARAM_OUTRANGE);
  if (record.hasValueCheck || record.hasCountCheck || record.hasDefault) {
    customized_.emplace_back(id, record.hasDefault);
  }
  if (record.hasValueCheck) TakeValueCheck(*item, record);
  if (record.hasCountCheck) TakeCountCheck(*item, record);
  if (!record.hasDefault) return TAVO_OK;

  TAVO_REQUIRE(IsKnownType(item->type), TAVO_ERR_UNKNOWN);
  if (IsArrayType(item->type)) item->value.Clear();
  const char* name = item->name.c_str();
  const auto defaults = DefaultsAs(item->type, record);
  const Result kept = defaults ? table_.SetDefault(id, defaults->data, defaults->count) : TAVO_ERR_PMI_INFO;
  TAVO_REQUIRE(kept == TAVO_OK, kept, "Initialize Custom Parameter Error! : Set default value(id = %s) failed.\n",
               name);

  const Result stored = Store(id, *defaults);
  TAVO_REQUIRE(stored != TAVO_ERR_PARAM_OUTRANGE, TAVO_ERR_PMI_INFO,
               "Initialize Custom Parameter Error! : Set value(id = %s) failed. \n", name);
  return stored;
}

// Gives the parameters that custom records changed the checks, and where they replaced it the default and value, that
// the index gave them.
Result CPRTInfoSet::RestoreIndexSettings() {
  Result result = TAVO_OK;
  for (const auto& [id, replacedDefault] : std::exchange(customized_, {})) {
    const Result restored = RestoreIndexSetting(id, replacedDefault);
    if (result == TAVO_OK) result = restored;
  }
  return result;
}

Result CPRTInfoSet::RestoreIndexSetting(Param id, bool replacedDefault) {
  ParamItem* item = table_.GetItem(id);
  const auto described = std::find_if(described_.rbegin(), described_.rend(),
                                      [id](const DescribedParam& entry) { return entry.first == id; });
  if (!item || described == described_.rend()) return TAVO_OK;
  const PmiParamSettings& settings = described->second;
  TakeValueCheck(*item, settings);
  TakeCountCheck(*item, settings);
  if (!replacedDefault) return TAVO_OK;

  const auto defaults = DefaultsAs(item->type, settings);
  if (!defaults) return TAVO_OK;
  if (IsArrayType(item->type)) item->value.Clear();
  TAVO_TRY(table_.SetDefault(id, defaults->data, defaults->count));
  return Store(id, *defaults);
}

Result CPRTInfoSet::LoadModeValues(int32_t printMode) {
  std::vector<PmiValueEntry> entries;
  const Result read = resources_.EnumPmInfoValue(printMode, entries);
  TAVO_REQUIRE(read == TAVO_OK, read, "PMI Error! : EnumPmInfoValue() failed.\n");
  for (const PmiValueEntry& entry : entries) TAVO_TRY(LoadModeValue(entry));
  return TAVO_OK;
}

// A mode's value becomes the default as well.
Result CPRTInfoSet::LoadModeValue(const PmiValueEntry& entry) {
  const Param id{entry.paramId};
  const ParamItem* item = table_.GetItem(id);
  TAVO_REQUIRE(item, TAVO_ERR_PMI_INFO, "PMI Error! : Set value(id = %Xh) failed.\n", static_cast<unsigned>(id));

  const char* name = item->name.c_str();
  const auto values = ModeValueAs(item->type, entry);
  const Result stored = values ? Store(id, *values) : TAVO_ERR_PARAM_OUTRANGE;
  TAVO_REQUIRE(stored != TAVO_ERR_PARAM_OUTRANGE, TAVO_ERR_PMI_INFO, "PMI Error! : Set value(id = %s) failed.\n", name);
  TAVO_TRY(stored);

  const Result kept = table_.SetDefault(id, values->data, values->count);
  TAVO_REQUIRE(kept == TAVO_OK, kept, "PMI Error! : Set default value(id = %s) failed.\n", name);
  return TAVO_OK;
}

// The count is stored before the second index changes, so that a count which the parameter refuses changes neither.
Result CPRTInfoSet::LoadSecondPmi(const char* directory) {
  std::string path;
  if (directory) {
    PmiPathBuilder builder;
    builder.SetDirectory(directory);
    TAVO_REQUIRE(builder.BuildPath(0, path), TAVO_ERR_FILE_OPEN);
  }
  return resources_.ReplaceSecond(directory ? path.c_str() : nullptr,
                                  [this](int32_t count) { return table_.SetInt(Param::PrintModeCount, count); });
}

Result CPRTInfoSet::EnumPmIndex(int32_t* buffer, int32_t* count) {
  TAVO_REQUIRE(count, TAVO_ERR_PARAM_NOT_SUPPORT);
  table_.SetInt(Param::PrintModeCount, resources_.GetPmIndexCount());

  const auto spoolType = Int(Param::SpoolType);
  std::vector<int32_t> modes;
  const Result listed = spoolType ? ListModesFor(*spoolType, modes) : TAVO_ERR_NO_VALUE;
  TAVO_TRY(IgnoreRefusal(listed));
  if (listed != TAVO_OK) return resources_.EnumPmIndex(buffer, *count, count);

  const int32_t capacity = std::exchange(*count, CountOf(modes));
  table_.SetInt(Param::PrintModeCount, *count);
  TAVO_REQUIRE(buffer, TAVO_ERR_BUFFER);
  TAVO_REQUIRE(capacity >= 0, TAVO_ERR_PARAM_OUTRANGE);
  std::copy_n(modes.begin(), std::min(capacity, *count), buffer);
  return capacity < *count ? TAVO_ERR_BUFFER : TAVO_OK;
}

// A mode that lists no spool types suits them all.
Result CPRTInfoSet::ListModesFor(int32_t spoolType, std::vector<int32_t>& modes) {
  std::vector<int32_t> all(resources_.GetPmIndexCount());
  int32_t count = 0;
  TAVO_TRY(resources_.EnumPmIndex(all.data(), CountOf(all), &count));
  for (const int32_t mode : all) {
    PmiValueEntry types;
    const Result read = resources_.ReadPmValue(mode, static_cast<int32_t>(Param::ModeSpoolTypes), types);
    TAVO_TRY(IgnoreRefusal(read));
    if (read != TAVO_OK || types.words.empty() || Contains(types.words, spoolType)) modes.push_back(mode);
  }
  return TAVO_OK;
}

Result CPRTInfoSet::CheckColorReproduction(int32_t mode) const {
  const auto printMode = Int(Param::PrintMode);
  TAVO_REQUIRE(printMode, TAVO_ERR_NO_VALUE);
  std::vector<int32_t> listed;
  TAVO_TRY(resources_.GetColorReproductionList(*printMode, listed));
  return listed.empty() || Contains(listed, mode) ? TAVO_OK : TAVO_ERR_PARAM_OUTRANGE;
}

Result CPRTInfoSet::ReadModeInkSet(InkList* inks) const {
  const auto printMode = Int(Param::PrintMode);
  if (!printMode) return TAVO_OK;
  std::array<int32_t, TAVO_INK_NUM_MAX> codes{};
  int32_t count = 0;
  const Result read = resources_.GetPmInfoValue(*printMode, static_cast<int32_t>(Param::InkSetAll), codes.data(),
                                                CountOf(codes), &count);
  TAVO_TRY(IgnoreRefusal(read));
  if (read == TAVO_OK) {
    *inks = InkList(AsSpan(codes.data(), count));
  } else if (Count(Param::OutInkSetAll) <= TAVO_INK_NUM_MAX) {
    *inks = InkList(Ints(Param::OutInkSetAll));
  }
  return TAVO_OK;
}

Result CPRTInfoSet::SetOnePassLayerTable(int32_t groupCount) {
  if (!IsOn(Param::OnePassLayersOn)) return TAVO_OK;
  if (groupCount == 0) groupCount = 1;
  TAVO_REQUIRE(IntOr(Param::HeadSplitCount, 1) == groupCount, TAVO_ERR_PARAM_OUTRANGE);
  const auto tableId = OnePassTableFor(groupCount, Int(Param::ReverseGroupOrder));
  TAVO_REQUIRE(tableId, TAVO_ERR_UNKNOWN);

  TdffFile file;
  TAVO_TRY(ConvertTdffError(file.Open(Text(Param::HalftoneResourcePath).value_or("").c_str(), TdffMode::Lazy)));
  TdffValue table;
  TAVO_TRY(ConvertTdffError(file.ReadValue({kOnePassLayerTables, *tableId}, table)));
  return WriteBytes(Param::OnePassLayerTable, table.Bytes());
}

}  // namespace tavo
