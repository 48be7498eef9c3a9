/*
 * Turns queries about print modes, parameters and rules into lookups in a TDFF document, decoding
 * the values at each call and keeping directory handles between calls. Mode values go through
 * LocateMode, which finds the directories to search; parameter records go through LocateOnce and
 * FieldReader, whose fields DecodeRecord turns into a record. The mode listing is walked by
 * WalkListing, which leaves out the modes that the mask hides. Kept handles belong to the open
 * document, so both ways of opening start with Close, which drops them.
 */
#include "engine/resources/pmi_document.h"

#include <initializer_list>
#include <iterator>

#include "engine/resources/pmi_fields.h"

namespace tavo {
namespace {

// Collects the fields of one parameter directory, in groups that count only when they are complete.
class FieldReader {
 public:
  FieldReader(const TdffFile& file, const TdffDirHandle& directory) : file_(file), directory_(directory) {}

  TdffResult Require(std::initializer_list<PmiId> group) {
    // Fields are gathered here first and moved over at the end, so a group that fails halfway
    // leaves nothing behind in fields_.
    TdffValues values;
    for (const PmiId id : group) {
      TdffValue& value = values.emplace_back();
      TDFF_TRY(file_.ReadValue({id}, value, directory_));
      const bool holdsPairs = id == PMIID_PI_VALUE_RANGES || id == PMIID_PI_COUNT_RANGES;
      if (holdsPairs && value.GetCount() % 2 != 0) return TDFF_ERR_FILE;
    }
    std::ranges::move(values, std::back_inserter(fields_));
    return TDFF_OK;
  }

  // Only a missing field is forgiven, and then the whole group is dropped; other errors are passed
  // on.
  TdffResult Accept(std::initializer_list<PmiId> group) {
    const TdffResult read = Require(group);
    return read == TDFF_ERR_NOTSUPPORT ? TDFF_OK : read;
  }

  // Whether a field has been collected, and whether the directory has it at all.
  bool Has(PmiId id) const { return FindField(fields_, id) != nullptr; }
  bool Exists(PmiId id) const {
    TdffEntry entry;
    // An entry that was found but could not be read still counts, which is how a damaged default
    // differs from an absent one.
    return file_.GetValue({id}, entry, {}, directory_) == TDFF_OK || entry.id == id;
  }

  const TdffValues& Fields() const { return fields_; }

 private:
  const TdffFile& file_;
  TdffDirHandle directory_;
  TdffValues fields_;
};

constexpr std::initializer_list<PmiId> kValueCheckGroup = {PMIID_PI_VALUE_CHECK, PMIID_PI_VALUE_RANGES,
                                                           PMIID_PI_VALUE_LIST};
constexpr std::initializer_list<PmiId> kCountCheckGroup = {PMIID_PI_COUNT_CHECK, PMIID_PI_COUNT_RANGES,
                                                           PMIID_PI_EMPTY_OK};

TdffResult BuildParamInfoRecord(int32_t paramId, FieldReader read, PmiParamInfoRecord& record) {
  // Nothing is decoded until the groups have been read, so a missing required field leaves the
  // record untouched.
  TDFF_TRY(read.Require({PMIID_PI_TYPE, PMIID_PI_ACCESS}));
  TDFF_TRY(read.Require(kValueCheckGroup));
  TDFF_TRY(read.Accept(kCountCheckGroup));
  TDFF_TRY(read.Require({PMIID_PI_NAME, PMIID_PI_DEFAULT}));
  TDFF_TRY(read.Accept({PMIID_PI_PUBLIC_ID}));
  return DecodeRecord(paramId, read.Fields(), record);
}

TdffResult BuildCustomParamRecord(int32_t paramId, FieldReader read, PmiCustomParamRecord& record) {
  TDFF_TRY(read.Accept(kValueCheckGroup));
  TDFF_TRY(read.Accept(kCountCheckGroup));
  // A default that is damaged leaves the record without its data.
  if (read.Accept({PMIID_PI_DEFAULT}) == TDFF_ERR_ALLOC_MEM) return TDFF_ERR_ALLOC_MEM;
  TDFF_TRY(DecodeRecord(paramId, read.Fields(), record));
  // The checks are reported only when their whole group was collected, while the default is looked
  // up in the directory, so a damaged one is still reported.
  record.hasValueCheck = read.Has(PMIID_PI_VALUE_CHECK);
  record.hasCountCheck = read.Has(PMIID_PI_COUNT_CHECK);
  record.hasDefault = read.Exists(PMIID_PI_DEFAULT);
  return TDFF_OK;
}

// Walks the path only when the cache has no handle under that key yet.
template <typename Key>
TdffResult LocateOnce(const TdffFile& file, const TdffIdPath& path, std::map<Key, TdffDirHandle>& cache, const Key& key,
                      TdffDirHandle& handle) {
  if (const auto known = cache.find(key); known != cache.end()) {
    handle = known->second;
    return TDFF_OK;
  }
  TDFF_TRY(file.GetSubdir(path, handle));
  // Only a handle that was found is kept, so a failed walk is tried again next time. The insertion
  // may throw, so callers run inside TdffCatchAll.
  cache.emplace(key, handle);
  return TDFF_OK;
}

uint64_t DataSize(const PmiParamSettings& record) {
  return (record.valueRanges.size() + record.countRanges.size()) * uint64_t{sizeof(PmiRange)} +
         record.valueList.size() * uint64_t{sizeof(int32_t)} + record.defaults.size();
}

uint64_t DataSize(const PmiParamInfoRecord& record) {
  // Without the cast this overload would call itself without end.
  return DataSize(static_cast<const PmiParamSettings&>(record)) + record.name.size();
}

template <typename Record, typename Read>
TdffResult ReadEach(const std::vector<int32_t>& ids, TdffBudget budget, std::vector<Record>& records, Read read) {
  return TdffCatchAll([&] {
    records.clear();
    for (const int32_t id : ids) {
      // The record is added before it is read, so after a failure the last one may be half filled
      // and the earlier ones remain.
      TDFF_TRY(read(id, records.emplace_back()));
      TDFF_TRY(budget.Spend(DataSize(records.back())));
    }
    return TDFF_OK;
  });
}

template <typename Record>
TdffResult WriteEach(TdffFile& file, const TdffIdPath& table, int32_t paramId, std::span<const Record> records,
                     TdffType defaultType) {
  return TdffCatchAll([&] {
    // The first failure stops the writing, but records written before it stay. An empty span
    // succeeds without a change.
    for (const Record& record : records) TDFF_TRY(WriteRecord(file, table.Then(paramId), record, defaultType));
    return TDFF_OK;
  });
}

}  // namespace

TdffResult PmiDocument::OpenFromMemory(std::span<const uint8_t> image, TdffMode mode) {
  Close();
  return FinishOpen(file_.Open(image, mode));
}

TdffResult PmiDocument::OpenFromFile(const char* path, TdffMode mode) {
  Close();
  return FinishOpen(file_.Open(path, mode));
}

TdffResult PmiDocument::FinishOpen(TdffResult opened) {
  if (opened != TDFF_OK) {
    Close();
  } else if (uint32_t mask = modeMask_; GetModeMask(mask) == TDFF_OK) {
    // A document without a readable mask leaves the previous one in force and still opens.
    SetModeMask(mask);
  }
  return opened;
}

void PmiDocument::Close() {
  file_.Close();
  located_.reset();
  paramInfoHandles_.clear();
  customParamHandles_.clear();
}

TdffResult PmiDocument::ReadInt(const TdffIdPath& path, int32_t& value, const TdffDirHandle& start) const {
  uint8_t element[sizeof value];
  TdffEntry entry;
  TDFF_TRY(file_.GetValue(path, entry, {element, 1, sizeof element}, start));
  // With an empty entry, element was never filled, so it must not be decoded.
  if (entry.count > 0) value = DecodeInt(entry.type, element);
  return TDFF_OK;
}

TdffResult PmiDocument::ReadInts(const TdffIdPath& path, std::vector<int32_t>& values) const {
  TdffValue value;
  TDFF_TRY(file_.ReadValue(path, value));
  return TdffCatchAll([&] { return DecodeInts(value, values); });
}

TdffResult PmiDocument::ReadIdAt(const TdffIdPath& directory, uint32_t position, uint32_t& id) const {
  TdffEntry entry;
  TDFF_TRY(file_.GetEntry(directory, position, entry));
  id = entry.id;
  return TDFF_OK;
}

TdffResult PmiDocument::ReadIds(const TdffIdPath& directory, std::vector<int32_t>& ids) const {
  TdffDirHandle handle;
  uint32_t count = 0;
  TDFF_TRY(OpenDirectory(directory, handle, count));
  return TdffCatchAll([&] {
    // Cleared only once the directory is open, so a missing one leaves the caller's list alone; a
    // later failure leaves the ids read so far.
    ids.clear();
    for (uint32_t position = 0; position < count; ++position) {
      TdffEntry entry;
      TDFF_TRY(file_.GetEntry({}, position, entry, handle));
      ids.push_back(static_cast<int32_t>(entry.id));
    }
    return TDFF_OK;
  });
}

TdffResult PmiDocument::OpenDirectory(const TdffIdPath& path, TdffDirHandle& handle, uint32_t& count) const {
  TDFF_TRY(file_.GetChildCount(path, count));
  return file_.GetSubdir(path, handle);
}

TdffResult PmiDocument::PayForEntries(const TdffDirHandle& directory, TdffBudget& budget) const {
  // The search of a directory with a false count runs to the end of the document.
  uint32_t count = 0;
  const bool counted = file_.GetChildCount({}, count, directory) == TDFF_OK;
  // A readable count is charged by the extent of that many entries; otherwise the whole document
  // is charged, the figure that NewBudget starts from.
  return budget.Spend(counted ? TdffEntryOffset(count) : file_.SourceSize());
}

TdffResult PmiDocument::GetKind(std::span<char> buffer, uint32_t& count) const {
  TdffEntry entry;
  const TdffResult read = file_.GetValue({PMIID_KIND}, entry, TdffBuffer::Of(buffer));
  count = entry.count;
  return read;
}

TdffResult PmiDocument::GetFixedValue(uint32_t id, int32_t& value, int32_t index) const {
  if (id == PMIID_FIXED_1 || id == PMIID_FIXED_2) return ReadInt({id}, value);
  if (id == PMIID_MODE_FIXED_1 || id == PMIID_MODE_FIXED_2) return GetPmValueU32(index, id, value);
  return TDFF_ERR_PARAM;
}

TdffResult PmiDocument::GetModeMask(uint32_t& mask) const {
  // Starts from the caller's mask, because an empty entry leaves it alone. The casts keep the
  // bits: 0xFFFFFFFF passes through as -1 and comes back.
  auto stored = static_cast<int32_t>(mask);
  TDFF_TRY(ReadInt({PMIID_MODE_MASK}, stored));
  mask = static_cast<uint32_t>(stored);
  return TDFF_OK;
}

TdffResult PmiDocument::ReadListedMode(const TdffDirHandle& table, uint32_t position, TdffBudget& budget,
                                       std::optional<TdffResult> unreadable, std::optional<int32_t>& listed) const {
  TdffEntry entry;
  if (const TdffResult read = file_.GetEntry({}, position, entry, table); read != TDFF_OK) {
    return unreadable.value_or(read);
  }
  const auto index = static_cast<int32_t>(entry.id);
  // An id above 2147483647 is no mode index. This ends the walk with its own code, not with
  // `unreadable`.
  if (index < 0) return TDFF_ERR_UNKNOWN;

  if (TdffDirHandle mode; file_.GetSubdirAt(position, mode, table) == TDFF_OK) {
    TDFF_TRY(PayForEntries(mode, budget));
    int32_t flags = 0;
    // With mask 3, flags 4 share no bit and the mode is left out, while flags 6 share the bit of
    // value 2 and it is listed. Stored flags of 0 hide a mode under any mask; flags that cannot be
    // read leave it listed.
    if (ReadInt({PMIID_MODE_FLAGS}, flags, mode) == TDFF_OK && (flags & modeMask_) == 0) return TDFF_OK;
  }
  listed = index;
  return TDFF_OK;
}

int32_t PmiDocument::GetPmIndexCount() {
  uint32_t modes = 0;
  if (file_.GetChildCount(kModeTable, modes) != TDFF_OK) return -1;
  int32_t count = 0;
  // Counts by asking for positions 0, 1, 2 and so on until one fails. GetPmIndex is virtual, so a
  // derived listing is counted by its own rules, though never past the number of entries in the
  // mode table.
  for (int32_t index = 0; std::cmp_less(count, modes) && GetPmIndex(count, index) == TDFF_OK;) ++count;
  return count;
}

TdffResult PmiDocument::GetPmIndex(int32_t position, int32_t& index) {
  int32_t passed = 0;
  bool found = false;
  TDFF_TRY(WalkListing(
      [&](int32_t listed) {
        // For listed modes 10, 20 and 30, position 1 passes 10, takes 20 and ends the walk. A
        // negative position matches none.
        found = passed++ == position;
        if (found) index = listed;
        return !found;
      },
      TDFF_ERR_PARAM));
  return found ? TDFF_OK : TDFF_ERR_PARAM;
}

TdffResult PmiDocument::LocateTable(int32_t index, PmiId reference, PmiId tables,
                                    std::optional<TdffDirHandle>& handle) const {
  int32_t number = 0;
  TDFF_TRY(GetPmValueU32(index, reference, number));
  // The mode must hold the reference, but a number of 0 or less means no table and leaves handle
  // empty, which is a success.
  return number > 0 ? file_.GetSubdir({PMIID_MODES, tables, number}, handle.emplace()) : TDFF_OK;
}

TdffResult PmiDocument::LocateMode(int32_t index, ModeTables& tables) {
  if (!located_ || located_->index != index) {
    located_.reset();
    std::optional<TdffDirHandle> own, shared, extension, steps;
    TDFF_TRY(file_.GetSubdir({PMIID_MODES, PMIID_MODE_TABLE, index}, own.emplace()));
    TDFF_TRY(LocateTable(index, PMIID_MODE_SHARED_REF, PMIID_SHARED_TABLES, shared));
    TDFF_TRY(LocateTable(index, PMIID_MODE_EXT_REF, PMIID_EXT_TABLES, extension));
    // The step table holds no values, but a mode that names a missing one is unusable.
    TDFF_TRY(LocateTable(index, PMIID_MODE_STEP_REF, PMIID_STEP_TABLES, steps));
    // Kept only after all four lookups succeed, so a failure never leaves a half-resolved mode.
    // One mode is held at a time, so going back and forth between two resolves each anew.
    located_ = {index, {own, shared, extension}};
  }
  tables = located_->tables;
  return TDFF_OK;
}

TdffResult PmiDocument::GetPmValue(int32_t index, int32_t paramId, TdffEntry& entry, TdffBuffer buffer) {
  ModeTables tables;
  TDFF_TRY(LocateMode(index, tables));
  for (const auto& table : tables) {
    if (!table) return TDFF_ERR_UNKNOWN;
    const TdffResult read = file_.GetValue({paramId}, entry, buffer, *table);
    // Only a missing value moves the search on, so one in the mode's own directory hides the same
    // parameter in the shared table, and other errors are returned at once.
    if (read != TDFF_ERR_NOTSUPPORT) return read;
  }
  return TDFF_ERR_NOTSUPPORT;
}

TdffResult PmiDocument::GetColorReproductionList(int32_t index, std::vector<int32_t>& list) const {
  int32_t table = 0;
  TDFF_TRY(GetSharedTableRef(index, table));
  return ReadInts({PMIID_MODES, PMIID_SHARED_TABLES, table, kPmiColorReproductions}, list);
}

TdffResult PmiDocument::GetStepValue(int32_t index, uint32_t key, uint32_t input, int32_t& value) const {
  int32_t table = 0;
  TDFF_TRY(GetStepTableRef(index, table));
  if (table < 0) return TDFF_ERR_NOTSUPPORT;
  TdffDirHandle steps;
  uint32_t count = 0;
  TDFF_TRY(OpenDirectory({PMIID_MODES, PMIID_STEP_TABLES, table, key}, steps, count));

  TdffResult read = TDFF_OK;
  // Steps are fetched by the ids 1 to count, not by position. With thresholds 100, 50 and 0 and an
  // input of 60, the first is too high and the second gives the value, so thresholds have to
  // descend for the closest to win.
  for (uint32_t id = 1; id <= count; ++id) {
    uint8_t pair[2 * sizeof value] = {};
    TdffEntry entry;
    read = file_.GetValue({id}, entry, {pair, 2, sizeof value}, steps);
    if (read == TDFF_OK && static_cast<uint32_t>(DecodeInt(entry.type, pair)) <= input) {
      // The second number starts one element after the first, at byte 2 for a 16-bit type. A step
      // that is not a pair gives 0.
      value = entry.count == 2 ? DecodeInt(entry.type, pair + ElementSize(entry.type)) : 0;
      break;
    }
  }
  return read;
}

TdffResult PmiDocument::ReadRuleTerms(const TdffIdPath& path, std::vector<PmiRuleTerm>& terms) const {
  std::vector<int32_t> ids;
  TDFF_TRY(ReadIds(path, ids));
  TdffBudget budget = NewBudget();
  for (const int32_t id : ids) {
    TdffValue value;
    TDFF_TRY(file_.ReadValue(path.Then(id), value));
    TDFF_TRY(budget.Spend(value.GetByteSize()));
    TDFF_TRY(DecodeRuleTerm(value, terms));
  }
  return TDFF_OK;
}

TdffResult PmiDocument::GetParamRule(uint32_t groupPosition, uint32_t rulePosition, PmiRule& rule) const {
  // Cleared first, so a rule that cannot be found leaves no terms of an earlier one.
  rule = {};
  uint32_t groupId = 0;
  uint32_t ruleId = 0;
  TDFF_TRY(GetParamRuleGroupId(groupPosition, groupId));
  TDFF_TRY(GetParamRuleId(groupId, rulePosition, ruleId));
  return TdffCatchAll([&] {
    TDFF_TRY(ReadRuleTerms({PMIID_PARAM_RULES, groupId, ruleId, PMIID_RULE_CONDITIONS}, rule.conditions));
    return ReadRuleTerms({PMIID_PARAM_RULES, groupId, ruleId, PMIID_RULE_ACTIONS}, rule.actions);
  });
}

TdffResult PmiDocument::GetParamIDInfo(int32_t paramId, PmiParamInfoRecord& record) {
  return TdffCatchAll([&] {
    TdffDirHandle directory;
    TDFF_TRY(LocateOnce(file_, kParamInfoTable.Then(paramId), paramInfoHandles_, paramId, directory));
    return BuildParamInfoRecord(paramId, FieldReader(file_, directory), record);
  });
}

TdffResult PmiDocument::GetCustomParamInfo(int32_t index, int32_t paramId, PmiCustomParamRecord& record) {
  return TdffCatchAll([&] {
    TdffDirHandle directory;
    // The key holds mode and parameter, because the same parameter has another directory in each
    // mode.
    TDFF_TRY(
        LocateOnce(file_, CustomParamTable(index).Then(paramId), customParamHandles_, {index, paramId}, directory));
    return BuildCustomParamRecord(paramId, FieldReader(file_, directory), record);
  });
}

TdffResult PmiDocument::EnumParamIDInfo(std::vector<PmiParamInfoRecord>& records) {
  std::vector<int32_t> ids;
  TDFF_TRY(GetParamIdList(ids));
  // The call is virtual, so an override supplies the records here too. One that fails ends the
  // enumeration.
  return ReadEach(ids, NewBudget(), records, [&](int32_t id, auto& record) { return GetParamIDInfo(id, record); });
}

TdffResult PmiDocument::EnumCustomParamInfo(int32_t index, std::vector<PmiCustomParamRecord>& records) {
  std::vector<int32_t> ids;
  TDFF_TRY(GetCustomParamIdList(index, ids));
  return ReadEach(ids, NewBudget(), records,
                  [&](int32_t id, auto& record) { return GetCustomParamInfo(index, id, record); });
}

TdffResult PmiDocument::SetParamIDInfo(int32_t paramId, std::span<const PmiParamInfoRecord> records,
                                       TdffType defaultType) {
  return WriteEach(file_, kParamInfoTable, paramId, records, defaultType);
}

TdffResult PmiDocument::SetCustomParamInfo(int32_t index, int32_t paramId,
                                           std::span<const PmiCustomParamRecord> records, TdffType defaultType) {
  // Goes to the mode's own table, so the general description of the parameter stays as it was.
  return WriteEach(file_, CustomParamTable(index), paramId, records, defaultType);
}

}  // namespace tavo
