#include "engine/resources/cached_pmi_document.h"

#include <algorithm>
#include <utility>

#include "engine/resources/pmi_fields.h"

namespace tavo {
namespace {

using ParamList = std::vector<CachedPmiDocument::ParamFields>;

// Pays for what a listing has copied, whether or not it succeeded, and passes its result on.
TdffResult PayFor(TdffResult listed, const TdffValues& values, TdffBudget& budget) {
  for (const TdffValue& value : values) TDFF_TRY(budget.Spend(kTdffEntrySize + value.GetByteSize()));
  return listed;
}

template <typename Record>
TdffResult DecodeAll(const ParamList& params, std::vector<Record>& records) {
  records.clear();
  TdffResult decoded = TDFF_OK;
  for (const auto& param : params) {
    // Stored files may rely on it: a record that a list in place of a number cuts short fails only as the last one.
    decoded = DecodeRecord(param.paramId, param.fields, records.emplace_back());
    if (decoded != TDFF_ERR_INSUFFICENT_BUFFER) TDFF_TRY(decoded);
  }
  return decoded;
}

template <typename Record>
TdffResult DecodeOne(const ParamList& params, int32_t paramId, Record& record) {
  const auto param = std::ranges::find(params, paramId, &CachedPmiDocument::ParamFields::paramId);
  return param != params.end() ? DecodeRecord(paramId, param->fields, record) : TDFF_OK;
}

}  // namespace

void CachedPmiDocument::Close() {
  PmiDocument::Close();
  caches_ = {};
}

// A mode that cannot be listed fails the whole listing, so the modes before it are not kept.
TdffResult CachedPmiDocument::BuildListing() {
  if (caches_.listed) return *caches_.listed;
  std::vector<int32_t> modes;
  const TdffResult listed = TdffCatchAll([&] {
    return WalkListing([&](int32_t mode) {
      modes.push_back(mode);
      return true;
    });
  });
  // Lack of memory says nothing of the document.
  if (listed == TDFF_ERR_ALLOC_MEM) return listed;
  caches_.listed = listed;
  if (listed == TDFF_OK) caches_.listing = std::move(modes);
  return listed;
}

TdffResult CachedPmiDocument::CheckListing() {
  uint32_t count = 0;
  const TdffResult table = File().GetChildCount(kModeTable, count);
  if (table == TDFF_ERR_NOTSUPPORT) return TDFF_OK;  // no mode table, so no mode to leave out
  TDFF_TRY(table);
  const TdffResult built = BuildListing();
  return built == TDFF_ERR_ALLOC_MEM ? WalkWholeListing() : built;
}

TdffResult CachedPmiDocument::GetPmIndex(int32_t position, int32_t& index) {
  const TdffResult built = BuildListing();
  // GetPmIndexCount cannot report a failure, so lack of memory must not shorten the listing. The whole walk comes
  // first, since a mode past the position that cannot be listed fails this call too.
  if (built == TDFF_ERR_ALLOC_MEM) {
    TDFF_TRY(WalkWholeListing());
    return PmiDocument::GetPmIndex(position, index);
  }
  TDFF_TRY(built);
  const std::vector<int32_t>& listing = caches_.listing;
  if (listing.empty() || position < 0) return TDFF_ERR_UNKNOWN;
  if (position >= std::ssize(listing)) return TDFF_ERR_PARAM;
  index = listing[position];
  return TDFF_OK;
}

TdffResult CachedPmiDocument::LoadValueTables(int32_t index) {
  if (caches_.valuesIndex == index) return caches_.valuesListed;
  ModeTables tables;
  TDFF_TRY(LocateMode(index, tables));
  caches_.valuesIndex.reset();
  caches_.values.clear();
  caches_.valuesListed = TdffCatchAll([&] { return ListValueTables(tables, caches_.values); });
  // Damage is remembered like success, as finding it again for each value could be costly.
  if (caches_.valuesListed != TDFF_ERR_ALLOC_MEM) caches_.valuesIndex = index;
  return caches_.valuesListed;
}

// The first table that holds an id wins, and within a table the last entry.
TdffResult CachedPmiDocument::ListValueTables(const ModeTables& tables, ValuesById& values) const {
  for (const auto& table : tables) {
    TdffValues listed;
    if (table) TDFF_TRY(File().ListValues({}, listed, *table));
    for (auto value = listed.rbegin(); value != listed.rend(); ++value) {
      values.try_emplace(value->GetId(), std::move(*value));
    }
  }
  return TDFF_OK;
}

TdffResult CachedPmiDocument::GetPmValue(int32_t index, int32_t paramId, TdffEntry& entry, TdffBuffer buffer) {
  TDFF_TRY(LoadValueTables(index));
  const auto found = caches_.values.find(paramId);
  if (found == caches_.values.end()) return TDFF_ERR_NOTSUPPORT;
  entry = found->second.GetEntry();
  return buffer.Fill(entry, found->second.GetData());
}

TdffResult CachedPmiDocument::ListParams(const TdffIdPath& table, ParamList& params) const {
  std::vector<int32_t> ids;
  TdffDirHandle handle;
  TDFF_TRY(ReadIds(table, ids));
  TDFF_TRY(File().GetSubdir(table, handle));

  ParamList listed(ids.size());
  TdffBudget budget = NewBudget();
  for (uint32_t position = 0; position < ids.size(); ++position) {
    ParamFields& param = listed[position];
    param.paramId = ids[position];
    TDFF_TRY(PayFor(File().ListChildAt(position, param.fields, handle), param.fields, budget));
  }
  params = std::move(listed);
  return TDFF_OK;
}

TdffResult CachedPmiDocument::LoadParamInfo() {
  return caches_.paramInfo.empty() ? ListParams(kParamInfoTable, caches_.paramInfo) : TDFF_OK;
}

TdffResult CachedPmiDocument::LoadCustomParams(int32_t index) {
  if (caches_.customIndex == index) return TDFF_OK;
  TDFF_TRY(ListParams(CustomParamTable(index), caches_.customParams));
  caches_.customIndex = index;
  return TDFF_OK;
}

TdffResult CachedPmiDocument::EnumParamIDInfo(std::vector<PmiParamInfoRecord>& records) {
  return TdffCatchAll([&] {
    TDFF_TRY(LoadParamInfo());
    return DecodeAll(caches_.paramInfo, records);
  });
}

TdffResult CachedPmiDocument::GetParamIDInfo(int32_t paramId, PmiParamInfoRecord& record) {
  return TdffCatchAll([&] {
    TDFF_TRY(LoadParamInfo());
    return DecodeOne(caches_.paramInfo, paramId, record);
  });
}

TdffResult CachedPmiDocument::EnumCustomParamInfo(int32_t index, std::vector<PmiCustomParamRecord>& records) {
  return TdffCatchAll([&] {
    TDFF_TRY(LoadCustomParams(index));
    return DecodeAll(caches_.customParams, records);
  });
}

TdffResult CachedPmiDocument::GetCustomParamInfo(int32_t index, int32_t paramId, PmiCustomParamRecord& record) {
  return TdffCatchAll([&] {
    TDFF_TRY(LoadCustomParams(index));
    return DecodeOne(caches_.customParams, paramId, record);
  });
}

TdffResult CachedPmiDocument::ListRuleTerms(const TdffDirHandle& rule, PmiId side, TdffBudget& budget,
                                            std::vector<PmiRuleTerm>& terms) const {
  TdffValues values;
  TDFF_TRY(PayFor(File().ListValues({side}, values, rule), values, budget));
  for (const TdffValue& value : values) TDFF_TRY(DecodeRuleTerm(value, terms));
  return TDFF_OK;
}

TdffResult CachedPmiDocument::ListRuleGroup(const TdffDirHandle& group, TdffBudget& budget, PmiRuleGroup& rules) const {
  uint32_t count = 0;
  TDFF_TRY(File().GetChildCount({}, count, group));
  for (uint32_t position = 0; position < count; ++position) {
    TdffDirHandle handle;
    PmiRule rule;
    TDFF_TRY(File().GetSubdirAt(position, handle, group));
    TDFF_TRY(PayForEntries(handle, budget));
    TDFF_TRY(ListRuleTerms(handle, PMIID_RULE_CONDITIONS, budget, rule.conditions));
    TDFF_TRY(ListRuleTerms(handle, PMIID_RULE_ACTIONS, budget, rule.actions));
    rules.push_back(std::move(rule));
  }
  return TDFF_OK;
}

TdffResult CachedPmiDocument::LoadRules() {
  if (!caches_.rules.empty()) return TDFF_OK;
  std::vector<int32_t> ids;
  TdffDirHandle table;
  TDFF_TRY(ReadIds({PMIID_PARAM_RULES}, ids));
  TDFF_TRY(File().GetSubdir({PMIID_PARAM_RULES}, table));
  std::map<uint32_t, uint32_t> positions;
  for (uint32_t position = 0; position < ids.size(); ++position) positions.emplace(ids[position], position);

  std::vector<PmiRuleGroup> groups(ids.size());
  TdffBudget budget = NewBudget();
  const auto listGroup = [&](uint32_t id) {
    TdffDirHandle group;
    if (!positions.contains(id)) return TDFF_ERR_NOTSUPPORT;
    TDFF_TRY(File().GetSubdirAt(positions[id], group, table));
    return ListRuleGroup(group, budget, groups[id]);
  };
  for (uint32_t id = 0; id < groups.size(); ++id) {
    // Stored files may rely on it: damage is passed over in every group but the last. Running short is no damage.
    const TdffResult listed = listGroup(id);
    if (id + 1 == groups.size() || listed == TDFF_ERR_ALLOC_MEM || budget.IsExhausted()) TDFF_TRY(listed);
  }
  caches_.rules = std::move(groups);
  return TDFF_OK;
}

TdffResult CachedPmiDocument::GetParamRules(std::vector<PmiRuleGroup>& groups) {
  groups.clear();
  return TdffCatchAll([&] {
    TDFF_TRY(LoadRules());
    groups = caches_.rules;
    return TDFF_OK;
  });
}

}  // namespace tavo
