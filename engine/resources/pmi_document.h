#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/resources/pmi_records.h"
#include "engine/resources/tdff/file.h"

namespace tavo {

// A print-mode index: the modes of a printer, its parameters and its rules, read from a TDFF document at each query.
// Nothing here throws. `index` is a print-mode index, `position` a place in a listing. Where 32-bit numbers are
// expected, narrower ones are widened and wider ones are TDFF_ERR_PARAM.
class PmiDocument {
 public:
  PmiDocument() = default;
  virtual ~PmiDocument() = default;
  PmiDocument(const PmiDocument&) = delete;
  PmiDocument& operator=(const PmiDocument&) = delete;

  // These close the document first, and leave it closed when they fail. The document's mode mask, if any, is taken.
  TdffResult OpenFromMemory(std::span<const uint8_t> image, TdffMode mode);
  TdffResult OpenFromFile(const char* path, TdffMode mode);
  // Keeps the mode mask.
  virtual void Close();

  TdffResult SaveToMemory(std::span<uint8_t> buffer, uint32_t& size, uint16_t byteOrder) {
    return file_.SaveToMemory(buffer, size, byteOrder);
  }
  TdffResult SaveToFile(const char* path, uint16_t byteOrder) { return file_.SaveToFile(path, byteOrder); }
  uint64_t SourceSize() const { return file_.SourceSize(); }

  // The document as a whole. The kind's count includes its terminator, and is reported also without a buffer.
  TdffResult GetKind(std::span<char> buffer, uint32_t& count) const;
  TdffResult GetSetId(int32_t& id) const { return ReadInt({PMIID_SET_ID}, id); }
  // For PMIID_FIXED_1 and _2, and for PMIID_MODE_FIXED_1 and _2 of mode `index`.
  TdffResult GetFixedValue(uint32_t id, int32_t& value, int32_t index) const;
  TdffResult GetRawValue(const TdffIdPath& path, TdffEntry& entry, TdffBuffer buffer) const {
    return file_.GetValue(path, entry, buffer);
  }
  TdffResult FindRaw(const TdffIdPath& path, TdffElement*& element) const { return file_.Find(path, element); }

  // The listing: the modes without flags, and those whose flags have a bit of the mask.
  void SetModeMask(uint32_t mask) { modeMask_ = mask; }
  // The mask that the document holds, not the one in force.
  TdffResult GetModeMask(uint32_t& mask) const;
  uint32_t MaskInForce() const { return modeMask_; }
  // -1 when the mode table cannot be read.
  int32_t GetPmIndexCount();
  virtual TdffResult GetPmIndex(int32_t position, int32_t& index);

  TdffResult GetPmInfoIdList(std::vector<int32_t>& ids) const { return ReadInts({PMIID_MODES, PMIID_INFO_IDS}, ids); }
  TdffResult GetPmValueIdList(std::vector<int32_t>& ids) const { return ReadInts({PMIID_MODES, PMIID_VALUE_IDS}, ids); }
  TdffResult GetPmExtraIdList(std::vector<int32_t>& ids) const { return ReadInts({PMIID_MODES, PMIID_EXTRA_IDS}, ids); }

  // From the mode's own directory, else its shared table, else its extension table. Coming to a table that the mode
  // lacks is TDFF_ERR_UNKNOWN.
  virtual TdffResult GetPmValue(int32_t index, int32_t paramId, TdffEntry& entry, TdffBuffer buffer);
  // From the mode's own directory only.
  TdffResult GetPmValueU32(int32_t index, uint32_t id, int32_t& value) const {
    return ReadInt({PMIID_MODES, PMIID_MODE_TABLE, index, id}, value);
  }
  TdffResult GetSharedTableRef(int32_t index, int32_t& table) const {
    return GetPmValueU32(index, PMIID_MODE_SHARED_REF, table);
  }
  TdffResult GetStepTableRef(int32_t index, int32_t& table) const {
    return GetPmValueU32(index, PMIID_MODE_STEP_REF, table);
  }
  TdffResult GetExtTableRef(int32_t index, int32_t& table) const {
    return GetPmValueU32(index, PMIID_MODE_EXT_REF, table);
  }
  TdffResult GetSharedTableValue(int32_t table, int32_t paramId, TdffEntry& entry, TdffBuffer buffer) const {
    return file_.GetValue({PMIID_MODES, PMIID_SHARED_TABLES, table, paramId}, entry, buffer);
  }
  TdffResult GetExtTableValue(int32_t table, int32_t paramId, TdffEntry& entry, TdffBuffer buffer) const {
    return file_.GetValue({PMIID_MODES, PMIID_EXT_TABLES, table, paramId}, entry, buffer);
  }
  TdffResult GetColorReproductionList(int32_t index, std::vector<int32_t>& list) const;
  // The value of the key's first step whose threshold is at most `input`. Without such a step, `value` stays.
  TdffResult GetStepValue(int32_t index, uint32_t key, uint32_t input, int32_t& value) const;

  TdffResult GetParamRuleGroupCount(uint32_t& count) const { return file_.GetChildCount({PMIID_PARAM_RULES}, count); }
  TdffResult GetParamRuleCount(uint32_t groupId, uint32_t& count) const {
    return file_.GetChildCount({PMIID_PARAM_RULES, groupId}, count);
  }
  TdffResult GetParamRuleGroupId(uint32_t position, uint32_t& id) const {
    return ReadIdAt({PMIID_PARAM_RULES}, position, id);
  }
  TdffResult GetParamRuleId(uint32_t groupId, uint32_t position, uint32_t& id) const {
    return ReadIdAt({PMIID_PARAM_RULES, groupId}, position, id);
  }
  TdffResult GetParamRule(uint32_t groupPosition, uint32_t rulePosition, PmiRule& rule) const;

  // The descriptions of the parameters, in the document's order.
  TdffResult GetParamIdList(std::vector<int32_t>& ids) const { return ReadIds(kParamInfoTable, ids); }
  virtual TdffResult EnumParamIDInfo(std::vector<PmiParamInfoRecord>& records);
  virtual TdffResult GetParamIDInfo(int32_t paramId, PmiParamInfoRecord& record);

  // What a mode describes differently. A mode without such records is TDFF_ERR_NOTSUPPORT.
  TdffResult GetCustomParamIdList(int32_t index, std::vector<int32_t>& ids) const {
    return ReadIds(CustomParamTable(index), ids);
  }
  virtual TdffResult EnumCustomParamInfo(int32_t index, std::vector<PmiCustomParamRecord>& records);
  virtual TdffResult GetCustomParamInfo(int32_t index, int32_t paramId, PmiCustomParamRecord& record);

  // For editable documents. All records go to the one parameter, a later one replacing what an earlier one wrote.
  TdffResult SetParamIDInfo(int32_t paramId, std::span<const PmiParamInfoRecord> records, TdffType defaultType);
  TdffResult SetCustomParamInfo(int32_t index, int32_t paramId, std::span<const PmiCustomParamRecord> records,
                                TdffType defaultType);

 protected:
  // For derived documents, which move as a whole. Were these public, a move through a reference to the base would move
  // the base's part alone, and leave the derived document's own state, such as its caches, with the document before.
  PmiDocument(PmiDocument&&) = default;
  PmiDocument& operator=(PmiDocument&&) = default;

  static constexpr TdffIdPath kModeTable{PMIID_MODES, PMIID_MODE_TABLE};
  static constexpr TdffIdPath kParamInfoTable{PMIID_PARAM_INFO, PMIID_PARAM_INFO_TABLE};
  static TdffIdPath CustomParamTable(int32_t index) { return {PMIID_PARAM_INFO, PMIID_CUSTOM_PARAM_TABLE, index}; }

  // The directories that hold a mode's values, in the order in which they are searched: own, shared, extension.
  using ModeTables = std::array<std::optional<TdffDirHandle>, 3>;
  TdffResult LocateMode(int32_t index, ModeTables& tables);

  // Walks the listing without allocating. `visit` returns whether to go on. A mode's entry that cannot be read ends
  // the walk with `unreadable`, else with the read's own code.
  template <typename Visit>
  TdffResult WalkListing(Visit visit, std::optional<TdffResult> unreadable = std::nullopt) const {
    TdffDirHandle table;
    uint32_t count = 0;
    TDFF_TRY(OpenDirectory(kModeTable, table, count));
    TdffBudget budget = NewBudget();
    for (uint32_t position = 0; position < count; ++position) {
      std::optional<int32_t> listed;
      TDFF_TRY(ReadListedMode(table, position, budget, unreadable, listed));
      if (listed && !visit(*listed)) break;
    }
    return TDFF_OK;
  }

  const TdffFile& File() const { return file_; }
  TdffBudget NewBudget() const { return TdffBudget(file_.SourceSize()); }
  TdffResult OpenDirectory(const TdffIdPath& path, TdffDirHandle& handle, uint32_t& count) const;
  // Pays for searching a directory.
  TdffResult PayForEntries(const TdffDirHandle& directory, TdffBudget& budget) const;
  TdffResult ReadIds(const TdffIdPath& directory, std::vector<int32_t>& ids) const;

 private:
  struct LocatedMode {
    int32_t index;
    ModeTables tables;
  };

  // The directories found so far: by parameter, and by mode and parameter.
  using ParamInfoHandleCache = std::map<int32_t, TdffDirHandle>;
  using CustomParamHandleCache = std::map<std::pair<int32_t, int32_t>, TdffDirHandle>;

  TdffResult FinishOpen(TdffResult opened);
  // An empty entry succeeds and leaves `value` alone.
  TdffResult ReadInt(const TdffIdPath& path, int32_t& value, const TdffDirHandle& start = {}) const;
  TdffResult ReadInts(const TdffIdPath& path, std::vector<int32_t>& values) const;
  TdffResult ReadIdAt(const TdffIdPath& directory, uint32_t position, uint32_t& id) const;
  TdffResult ReadListedMode(const TdffDirHandle& table, uint32_t position, TdffBudget& budget,
                            std::optional<TdffResult> unreadable, std::optional<int32_t>& listed) const;
  TdffResult LocateTable(int32_t index, PmiId reference, PmiId tables, std::optional<TdffDirHandle>& handle) const;
  TdffResult ReadRuleTerms(const TdffIdPath& path, std::vector<PmiRuleTerm>& terms) const;

  TdffFile file_;
  uint32_t modeMask_ = 0xFFFFFFFF;
  std::optional<LocatedMode> located_;
  ParamInfoHandleCache paramInfoHandles_;
  CustomParamHandleCache customParamHandles_;
};

}  // namespace tavo
