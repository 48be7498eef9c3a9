// What a print-mode index says about parameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/pmi_ids.h"

namespace tavo {

// Both ends are included.
struct PmiRange {
  int32_t low = 0;
  int32_t high = 0;

  bool operator==(const PmiRange&) const = default;
};

// What a parameter's description and a print mode's own version of it have in common.
struct PmiParamSettings {
  int32_t paramId = 0;

  int32_t valueCheck = 0;  // 1: within one of valueRanges; 2: one of valueList
  std::vector<PmiRange> valueRanges;
  std::vector<int32_t> valueList;

  int32_t countCheck = 0;  // 1: the number of values lies within one of countRanges
  std::vector<PmiRange> countRanges;
  int32_t emptyOk = 0;

  // The default value as stored: defaultCount elements in host order. The file chooses their width, so there may be
  // fewer bytes than the parameter's type needs, and a text may lack its terminator.
  int32_t defaultCount = 0;
  std::vector<uint8_t> defaults;
};

struct PmiParamInfoRecord : PmiParamSettings {
  int32_t publicId = kPmiBuiltInPublicId;
  int32_t type = 0;  // negative for arrays
  int32_t access = 0;
  std::string name;  // empty when there is none
};

// Each flag says whether the mode replaces that group of settings.
struct PmiCustomParamRecord : PmiParamSettings {
  bool hasValueCheck = false;
  bool hasCountCheck = false;
  bool hasDefault = false;
};

// A print mode's value of one parameter: 32-bit numbers, or a text.
struct PmiValueEntry {
  int32_t paramId = 0;
  // One word for each stored element. A text's bytes lie packed at the start, and the rest is zero.
  std::vector<int32_t> words;
  // How many bytes of `words` come from the file.
  int32_t byteSize = 0;

  int32_t Count() const { return static_cast<int32_t>(words.size()); }
};

struct PmiRuleTerm {
  int32_t paramId = 0;
  std::vector<int32_t> values;

  bool operator==(const PmiRuleTerm&) const = default;
};

struct PmiRule {
  std::vector<PmiRuleTerm> conditions;
  std::vector<PmiRuleTerm> actions;

  bool operator==(const PmiRule&) const = default;
};

using PmiRuleGroup = std::vector<PmiRule>;

}  // namespace tavo
