#include "engine/pipeline/halftone/sequence_words.h"

#include <algorithm>

#include "engine/core/job/hs_ctrl.h"

namespace tavo {
namespace {

constexpr int32_t kWordBits = 32;

// The output group whose number each conversion takes.
class Numbering {
 public:
  Numbering(std::span<const OUTGROUP> groups, int32_t convCount) : convCount_(convCount) {
    for (int32_t conv = 0; groups.empty() && conv < convCount; ++conv) Number(conv, 0);
    NumberShared(groups);
    NumberByGroup(groups);
  }

  std::optional<int32_t> GroupOf(int32_t conv) const { return groupOf_[conv]; }
  int32_t NumbersUsed() const { return used_; }

 private:
  // A conversion that a later group uses alone belongs to that group, unless it is the second of just two.
  void NumberShared(std::span<const OUTGROUP> groups) {
    for (int32_t a = 0; a < CountOf(groups); ++a) {
      for (int32_t b = a + 1; b < CountOf(groups); ++b) {
        const auto many = ConvsOf(groups[a]);
        const auto one = ConvsOf(groups[b]);
        if (many.size() < 2 || one.size() != 1 || !Contains(many, one[0])) continue;
        if (one[0] == many[0] || many.size() > 2) Number(one[0], b);
      }
    }
  }

  // Each group numbers its first free conversion; one that is left over takes the last group that uses it.
  void NumberByGroup(std::span<const OUTGROUP> groups) {
    for (int32_t group = 0; group < CountOf(groups); ++group) {
      for (const int32_t conv : ConvsOf(groups[group])) {
        if (Number(conv, group)) break;
      }
    }
    for (int32_t group = CountOf(groups) - 1; group >= 0; --group) {
      for (const int32_t conv : ConvsOf(groups[group])) Number(conv, group);
    }
  }

  // False when the conversion has its number already.
  bool Number(int32_t conv, int32_t group) {
    if (conv < 0 || conv >= convCount_ || groupOf_[conv]) return false;
    groupOf_[conv] = group;
    used_ = std::max(used_, group + 1);
    return true;
  }

  int32_t convCount_;
  int32_t used_ = 0;
  std::array<std::optional<int32_t>, TAVO_CONV_NUM_MAX> groupOf_;
};

}  // namespace

std::optional<Sequence> ComputeSequenceWords(const SequenceRule& rule, std::span<const OUTGROUP> groups,
                                             int32_t convCount) {
  const bool counts = rule.modulus != 1;
  if (convCount > TAVO_CONV_NUM_MAX || rule.headSplitCount < 1) return std::nullopt;
  if (counts && (rule.modulus == 0 || rule.shift < 0 || rule.shift >= kWordBits)) return std::nullopt;

  const Numbering numbering(groups, convCount);
  const bool reverse = rule.headSplitCount > 1 && rule.reverseGroups;
  Sequence sequence{.nextCount = static_cast<int32_t>(int64_t{rule.count} + numbering.NumbersUsed())};
  for (int32_t conv = 0; conv < convCount; ++conv) {
    sequence.words[conv] = rule.bits;
    const auto group = numbering.GroupOf(conv);
    if (!group || !counts) continue;
    const int64_t number = int64_t{rule.count} + (reverse ? numbering.NumbersUsed() - 1 - *group : *group);
    sequence.words[conv] |= static_cast<int32_t>(static_cast<uint32_t>(number % rule.modulus) << rule.shift);
  }
  return sequence;
}

}  // namespace tavo
