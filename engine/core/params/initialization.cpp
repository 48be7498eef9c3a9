// Filling the table from the print-mode index and the INI file.
#include "engine/core/params/pmi_settings.h"
#include "engine/core/params/prt_info_set.h"
#include "engine/resources/resource_pair.h"

namespace tavo {
namespace {

// The public ids of the parameters for which the index names none: runs of ids that count up together.
struct PublicIdRun {
  int32_t firstId;
  int32_t lastId;
  int32_t firstPublicId;
};

constexpr PublicIdRun kBuiltInPublicIds[] = {
    {256, 259, 100},   {512, 520, 200},   {768, 782, 300},   {796, 796, 322},   {1024, 1043, 400},
    {1280, 1291, 500}, {1536, 1557, 600}, {1570, 1570, 622}, {1792, 1809, 700}, {2048, 2058, 800},
};

int32_t BuiltInPublicId(int32_t id) {
  // Both ends of a run belong to it. Id 514 falls in the run from 512 to 520, which starts at 200,
  // and so gets public id 202.
  for (const PublicIdRun& run : kBuiltInPublicIds) {
    if (id >= run.firstId && id <= run.lastId) return run.firstPublicId + (id - run.firstId);
  }
  return ParamItem::kNoPublicId;
}

void Describe(ParamItem& item, Param id, const PmiParamInfoRecord& record) {
  item.id = static_cast<int32_t>(id);
  item.publicId = record.publicId == kPmiBuiltInPublicId ? BuiltInPublicId(item.id) : record.publicId;
  item.type = ParamType{record.type};
  item.access = AccessRule{record.access};
  item.value.Clear();
  item.defaults.Clear();
  TakeValueCheck(item, record);
  TakeCountCheck(item, record);
  item.name = record.name.substr(0, ParamItem::kMaxNameLength);
}

}  // namespace

// The order matters: the table must have its items before the index can define them, and the INI
// settings follow the defaults so that they replace them. The print mode is selected last, from
// the value that has come out of both.
Result CPRTInfoSet::Initialize(const IniPaths* paths, const IniNumbers* numbers) {
  // Paths are remembered, so a later call with null applies the same ones again. Numbers are not
  // kept and count for this call only.
  if (paths) iniPaths_ = *paths;
  resources_.CloseSecond();
  publicIds_.clear();
  described_.clear();
  customized_.clear();
  const Result built = table_.Build();
  TAVO_REQUIRE(built == TAVO_OK, built, "Initialize Parameter Error! : SetupParamIDTable() failed.\n");
  TAVO_TRY(DefineParams());
  TAVO_TRY(ApplyIniSettings(numbers));
  TAVO_TRY(StoreNumber(Param::IdLimit, ParamIDTable::kIdLimit));

  int32_t modeCount = 0;
  TAVO_TRY(IgnoreRefusal(EnumPmIndex(nullptr, &modeCount)));
  TAVO_TRY(table_.SetInt(Param::PrintModeCount, modeCount));
  const auto mode = Int(Param::PrintMode);
  // Without any print mode, or without a stored PrintMode number, the parameters stay as the
  // defaults and the INI settings left them.
  return modeCount > 0 && mode ? SelectPrintMode(*mode) : TAVO_OK;
}

// Keeps the value as it is now, not as it may be when Reinitialize runs. An id kept twice has two
// entries, and the later one is written last.
Result CPRTInfoSet::KeepOnReinitialize(Param id) {
  if (!Has(id)) return TAVO_OK;
  // A copy is needed because Initialize rebuilds the table, which ends the life of any view into
  // it.
  ParamStorage copy;
  TAVO_TRY(copy.Assign(Values(id)));
  keptValues_.emplace_back(id, std::move(copy));
  return TAVO_OK;
}

Result CPRTInfoSet::Reinitialize() {
  TAVO_TRY(Initialize(nullptr, nullptr));
  // Written after Initialize has selected the print mode, so that the kept values override what
  // came before. The list is not emptied, and the next Reinitialize applies it again.
  for (const auto& [id, kept] : keptValues_) TAVO_TRY(IgnoreRefusal(table_.SetConverted(id, kept.Values())));
  return TAVO_OK;
}

Result CPRTInfoSet::DefineParams() {
  std::vector<PmiParamInfoRecord> records;
  const Result read = resources_.EnumParamIDInfo(records);
  // Records come back once the index has been read: a failure then lies in one of them and keeps its code. An index
  // that cannot be read, or has no records, lacks them.
  const bool keepsItsCode = !records.empty() || read == ConvertTdffError(TDFF_ERR_ALLOC_MEM);
  TAVO_REQUIRE(read == TAVO_OK && !records.empty(), keepsItsCode ? read : TAVO_ERR_PMI_INFO,
               "Initialize Parameter Error! : EnumParamIDInfo() failed.\n");
  // The first record that fails ends the loop, which leaves later parameters undefined.
  for (const PmiParamInfoRecord& record : records) TAVO_TRY(InitParam(Param{record.paramId}, record));
  return TAVO_OK;
}

Result CPRTInfoSet::InitParam(Param id, const PmiParamInfoRecord& record) {
  ParamItem* item = table_.GetItem(id);
  TAVO_REQUIRE(item, TAVO_ERR_PARAM_OUTRANGE,
               "Initialize ParameterID Error! : Not found parameter id information in PMI resource. (id = %d) \n",
               static_cast<int32_t>(id));
  Describe(*item, id, record);
  described_.emplace_back(id, record);
  TAVO_REQUIRE(IsKnownType(item->type), TAVO_ERR_UNKNOWN);

  const char* name = item->name.c_str();
  const auto defaults = DefaultsAs(item->type, record);
  // Without usable defaults this becomes a failure, and the check below returns. That is what
  // makes it valid to dereference `defaults` further down.
  const Result kept = defaults ? table_.SetDefault(id, defaults->data, defaults->count) : TAVO_ERR_PMI_INFO;
  TAVO_REQUIRE(kept == TAVO_OK, kept, "Initialize ParameterID Error! : Set default value(id = %s) failed.\n", name);

  // Only positive public ids can be looked up; a parameter without one is reachable by its
  // internal id alone.
  if (item->publicId > 0) publicIds_.emplace_back(item->publicId, id);
  const Result stored = Store(id, *defaults);
  // A default that its own parameter rejects as out of range is reported as an error of the index.
  // Other failures keep their code.
  TAVO_REQUIRE(stored != TAVO_ERR_PARAM_OUTRANGE, TAVO_ERR_PMI_INFO,
               "Initialize ParameterID Error! : Set value(id = %s) failed.\n", name);
  return stored;
}

Result CPRTInfoSet::ApplyIniSettings(const IniNumbers* numbers) {
  for (const auto& [id, path] : iniPaths_) {
    // An empty path leaves the parameter's default in place.
    if (path.empty()) continue;
    const Result stored = table_.SetConverted(id, ParamValues::Of(path));
    TAVO_REQUIRE(stored == TAVO_OK, stored, "Initialize Parameter Error! : SetValue(id=%Xh, path=%s) failed. id \n",
                 static_cast<unsigned>(id), path.c_str());
  }
  if (!numbers) return TAVO_OK;
  for (const auto& [id, value] : *numbers) TAVO_TRY(StoreNumber(id, value));
  return TAVO_OK;
}

Result CPRTInfoSet::StoreNumber(Param id, int32_t value) {
  const Result stored = table_.SetInt(id, value);
  TAVO_REQUIRE(stored == TAVO_OK, stored, "Initialize Parameter Error! : SetValue(id=%Xh, value=%d) failed. id \n",
               static_cast<unsigned>(id), value);
  return TAVO_OK;
}

}  // namespace tavo
