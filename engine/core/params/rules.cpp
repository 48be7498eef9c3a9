// The index's rules, which set parameters from other parameters.
#include <algorithm>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/file.h"
#include "engine/core/params/prt_info_set.h"
#include "engine/resources/resource_pair.h"

namespace tavo {
namespace {

// In a condition: this value and all behind it may be anything.
constexpr int32_t kAnyRest = -1;
// Paper-size rules give their lengths in dots at this resolution.
constexpr int32_t kPaperRuleDpi = 360;

bool IsAbout(const std::vector<PmiRuleTerm>& terms, std::initializer_list<Param> ids) {
  return std::ranges::equal(terms, ids, {}, [](const PmiRuleTerm& term) { return Param{term.paramId}; });
}

}  // namespace

Result CPRTInfoSet::ApplyRules() {
  std::vector<PmiRuleGroup> groups;
  TAVO_TRY(resources_.GetParamRules(groups));
  for (const PmiRuleGroup& group : groups) TAVO_TRY(ApplyFirstMatch(group));
  TAVO_TRY(LoadTable(Param::FirstTable, Param::FirstTableGiven, Param::FirstTablePath));
  return LoadTable(Param::SecondTable, Param::SecondTableGiven, Param::SecondTablePath);
}

Result CPRTInfoSet::ApplyFirstMatch(const PmiRuleGroup& group) {
  for (const PmiRule& rule : group) {
    bool matches = true;
    for (const PmiRuleTerm& condition : rule.conditions) {
      TAVO_TRY(TestCondition(condition, matches));
      if (!matches) break;
    }
    if (matches) return ApplyActions(rule);
  }
  return TAVO_OK;
}

Result CPRTInfoSet::TestCondition(const PmiRuleTerm& condition, bool& holds) const {
  const Param id{condition.paramId};
  ParamValues current;
  TAVO_TRY(table_.GetValues(id, &current, Access::Internal));
  InkList inks;
  if (IsInkSet(id)) {
    TAVO_TRY(ReadInks(id, &inks, Access::Internal));
    current = ParamValues::Of(inks);
  }

  const auto anyRest = std::ranges::find(condition.values, kAnyRest);
  const auto compared = static_cast<int32_t>(anyRest - condition.values.begin());
  // A condition that does not say what to make of the further values is a fault of the index.
  TAVO_REQUIRE(anyRest != condition.values.end() || current.Size() <= compared, TAVO_ERR_BUFFER);
  holds = true;
  for (int32_t i = 0; holds && i < compared; ++i) holds = current.IntAt(i) == condition.values[i];
  return TAVO_OK;
}

Result CPRTInfoSet::ApplyActions(const PmiRule& rule) {
  if (IsAbout(rule.conditions, {Param::PaperSizeId}) && IsAbout(rule.actions, {Param::PaperSizeX, Param::PaperSizeY})) {
    TAVO_TRY(SuggestPaperLength(rule.actions[0], Param::PaperResX));
    return SuggestPaperLength(rule.actions[1], Param::PaperResY);
  }
  for (const PmiRuleTerm& action : rule.actions) TAVO_TRY(WriteInts(Param{action.paramId}, action.values));
  return TAVO_OK;
}

// A length that the host gave wins over the rule's.
Result CPRTInfoSet::SuggestPaperLength(const PmiRuleTerm& action, Param resolution) {
  const Param id{action.paramId};
  const auto current = Int(id);
  TAVO_REQUIRE(current, TAVO_ERR_UNKNOWN);
  if (*current > 0) return TAVO_OK;

  const auto dpi = Int(resolution);
  TAVO_REQUIRE(dpi, TAVO_ERR_UNKNOWN);
  TAVO_REQUIRE(!action.values.empty(), TAVO_ERR_PMI_INFO);
  const auto length = Rescale(action.values[0], *dpi, kPaperRuleDpi);
  TAVO_REQUIRE(length, TAVO_ERR_PARAM_OUTRANGE);
  const Result stored = WriteInt(id, *length);
  return stored == TAVO_ERR_PARAM_OUTRANGE ? TAVO_ERR_PMI_INFO : stored;
}

// The host gives each of the halftone module's two tables either as a value or as a file.
Result CPRTInfoSet::LoadTable(Param target, Param given, Param pathId) {
  return Has(given) ? WriteBytes(target, Bytes(given)) : LoadParamFromFile(target, pathId);
}

Result CPRTInfoSet::LoadParamFromFile(Param target, Param pathId) {
  const auto path = Text(pathId);
  if (!path) return table_.ResetToDefault(target, Access::Internal);

  FileHandle file(path->c_str(), FileMode::ReadBinary);
  TAVO_REQUIRE(file.Open(), TAVO_ERR_FILE_OPEN);
  const int32_t size = OsFileSize(path->c_str());
  TAVO_REQUIRE(size > 0, TAVO_ERR_RESOURCE);
  ByteBuffer content;
  TAVO_REQUIRE(content.Reserve(size), TAVO_ERR_MEMORY);
  TAVO_REQUIRE(file.Read(content.Data(), size) == size, TAVO_ERR_RESOURCE);
  return table_.AttachValue(target, std::move(content));
}

}  // namespace tavo
