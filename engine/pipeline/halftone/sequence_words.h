// Each conversion gets a sequence word: a running number, by output group, that the module uses to tell the passes of
// a page or of a repeat apart.
#pragma once

#include <tavo/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tavo {

using SequenceWords = std::array<int32_t, TAVO_CONV_NUM_MAX>;

struct SequenceRule {
  int32_t bits = 0;  // set in every word
  int32_t modulus = 1;
  int32_t shift = 0;
  int32_t count = 0;  // numbers used so far
  int32_t headSplitCount = 1;
  bool reverseGroups = false;  // holds only for a split head
};

struct Sequence {
  SequenceWords words{};
  int32_t nextCount = 0;
};

// Nothing for too many conversions or a rule that makes no sense.
std::optional<Sequence> ComputeSequenceWords(const SequenceRule& rule, std::span<const OUTGROUP> groups,
                                             int32_t convCount);

}  // namespace tavo
