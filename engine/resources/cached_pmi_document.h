#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/resources/pmi_document.h"

namespace tavo {

// The print-mode index as the engine uses it: opened lazily, with what is asked often kept in memory until it closes.
//
// It is more lenient than its base: a table that a mode lacks is skipped, a field that a description lacks is 0, and a
// custom record's flags say whether its check or default is other than 0.
class CachedPmiDocument final : public PmiDocument {
 public:
  CachedPmiDocument() = default;
  // Caches and all, since they belong to the document that moves.
  CachedPmiDocument(CachedPmiDocument&&) = default;
  CachedPmiDocument& operator=(CachedPmiDocument&&) = default;

  void Close() override;

  // The mask in force at the first call decides. An empty listing is TDFF_ERR_UNKNOWN. A mode that cannot be listed
  // fails every call until the document is opened again: a listing without it would pass for the whole one.
  TdffResult GetPmIndex(int32_t position, int32_t& index) override;
  // Whether every mode of the mode table can be listed. A document without a mode table has none to leave out; one
  // whose table cannot be read has.
  TdffResult CheckListing();
  TdffResult GetPmValue(int32_t index, int32_t paramId, TdffEntry& entry, TdffBuffer buffer) override;

  // Asking for a parameter that is not described succeeds and leaves the record alone.
  TdffResult EnumParamIDInfo(std::vector<PmiParamInfoRecord>& records) override;
  TdffResult GetParamIDInfo(int32_t paramId, PmiParamInfoRecord& record) override;
  TdffResult EnumCustomParamInfo(int32_t index, std::vector<PmiCustomParamRecord>& records) override;
  TdffResult GetCustomParamInfo(int32_t index, int32_t paramId, PmiCustomParamRecord& record) override;

  // The groups with the ids 0 to n-1. A damaged group ends at the damage, which is a failure only in the last group.
  TdffResult GetParamRules(std::vector<PmiRuleGroup>& groups);

  // A parameter's directory, as stored.
  struct ParamFields {
    int32_t paramId = 0;
    TdffValues fields;
  };

 private:
  using ValuesById = std::map<uint32_t, TdffValue>;

  TdffResult BuildListing();
  TdffResult WalkWholeListing() const {
    return WalkListing([](int32_t) { return true; });
  }
  TdffResult LoadValueTables(int32_t index);
  TdffResult LoadParamInfo();
  TdffResult LoadCustomParams(int32_t index);
  TdffResult LoadRules();
  TdffResult ListValueTables(const ModeTables& tables, ValuesById& values) const;
  TdffResult ListParams(const TdffIdPath& table, std::vector<ParamFields>& params) const;
  TdffResult ListRuleGroup(const TdffDirHandle& group, TdffBudget& budget, PmiRuleGroup& rules) const;
  TdffResult ListRuleTerms(const TdffDirHandle& rule, PmiId side, TdffBudget& budget,
                           std::vector<PmiRuleTerm>& terms) const;

  struct Caches {
    std::vector<int32_t> listing;
    std::optional<TdffResult> listed;  // how building the listing ended, once it has
    std::vector<ParamFields> paramInfo;
    std::vector<PmiRuleGroup> rules;

    std::optional<int32_t> valuesIndex;  // the mode last asked for a value
    TdffResult valuesListed = TDFF_OK;
    ValuesById values;

    std::optional<int32_t> customIndex;  // the mode last asked for custom records
    std::vector<ParamFields> customParams;
  };
  Caches caches_;
};

}  // namespace tavo
