/*
 * Checks two pieces of integer bookkeeping: the sequence words that number the conversions of a
 * job, and the split of a block of lines among workers. Both helpers flatten the engine's result
 * into plain lists of integers, so that each expectation can be read as a table.
 */
#include <gmock/gmock.h>

#include <vector>

#include "engine/pipeline/halftone/line_split.h"
#include "engine/pipeline/halftone/sequence_words.h"

namespace tavo {
namespace {

using Ints = std::vector<int32_t>;

// The words followed by the next count; empty when the rule is refused.
Ints WordsOf(const SequenceRule& rule, const std::vector<Ints>& convsOfGroups, int32_t convCount) {
  std::vector<OUTGROUP> groups;
  // The groups point into convsOfGroups, which has to live until the words are computed.
  for (const Ints& convs : convsOfGroups) groups.push_back({0, nullptr, CountOf(convs), convs.data()});
  const auto sequence = ComputeSequenceWords(rule, groups, convCount);
  if (!sequence) return {};
  Ints words(sequence->words.begin(), sequence->words.begin() + convCount);
  words.push_back(sequence->nextCount);
  return words;
}

TEST(SequenceWords, EachConversionTakesTheNumberOfAGroup) {
  const SequenceRule plain{.modulus = 100, .count = 10};
  // Without groups all conversions share one number, and a single count is used up.
  EXPECT_EQ(WordsOf(plain, {}, 2), (Ints{10, 10, 11}));
  // Group 0 takes 10 and group 1 takes 11. Conversion 0 is the only one that group 1 has, so group
  // 0 puts its number on conversion 1.
  EXPECT_EQ(WordsOf(plain, {{0, 1}, {0}}, 2), (Ints{11, 10, 12})) << "the first of two, which a later group uses alone";
  EXPECT_EQ(WordsOf(plain, {{0, 1}, {2, 1}, {1}}, 3), (Ints{10, 12, 11, 13}));
  EXPECT_EQ(WordsOf(plain, {{0, 1}, {1, 2, 3}, {3}}, 4), (Ints{10, 11, 11, 12, 13})) << "any of three";
  EXPECT_EQ(WordsOf(plain, {{0, 1}, {0, 1}, {1}}, 2), (Ints{10, 11, 12})) << "but not the second of two";
  EXPECT_EQ(WordsOf(plain, {{0, 1, 2}, {3, 1}}, 5), (Ints{10, 11, 10, 11, 0, 12})) << "left over, and unused";
}

TEST(SequenceWords, FollowTheRule) {
  const std::vector<Ints> groups = {{0}, {1}, {2}};
  SequenceRule rule{.bits = 0x100, .modulus = 4, .shift = 4, .count = 3, .reverseGroups = true};
  // The counts 3, 4 and 5 modulo 4 are 3, 0 and 1, shifted by 4 and joined with 0x100. The next
  // count is 6, without the modulus. Reversing shows no effect until the head split count is set
  // to 3 below.
  EXPECT_EQ(WordsOf(rule, groups, 3), (Ints{0x130, 0x100, 0x110, 6}));
  rule.headSplitCount = 3;
  EXPECT_EQ(WordsOf(rule, groups, 3), (Ints{0x110, 0x100, 0x130, 6}));
  rule.modulus = 1;
  EXPECT_EQ(WordsOf(rule, groups, 3), (Ints{0x100, 0x100, 0x100, 6}));

  // An empty list means refused. A modulus of 0 would divide by zero, and a shift of 32 is
  // undefined for a 32-bit value.
  EXPECT_EQ(WordsOf({}, groups, 11), Ints{});
  EXPECT_EQ(WordsOf({.headSplitCount = 0}, groups, 3), Ints{});
  EXPECT_EQ(WordsOf({.modulus = 0}, groups, 3), Ints{});
  EXPECT_EQ(WordsOf({.modulus = 2, .shift = 32}, groups, 3), Ints{});
}

// For each share: the end of its input lines, its offset and its room.
std::vector<Ints> SharesOf(const LineFlow& flow, int32_t workers) {
  std::vector<Ints> result;
  for (const LineShare& share : SplitLines(flow, WholeBlock(flow), workers)) {
    result.push_back({share.end, share.offset, share.room});
  }
  return result;
}

TEST(LineSplit, OnlyTheLastShareLeavesLinesHeld) {
  using Shares = std::vector<Ints>;
  EXPECT_EQ(SharesOf({.lines = 18, .processLine = 4, .bufferLines = 20}, 4),
            (Shares{{8, 0, 8}, {16, 8, 8}, {18, 16, 4}, {18, 20, 0}}));
  // The 3 held lines and the first 5 new ones make 8, so the first share ends at 5.
  EXPECT_EQ(SharesOf({.lines = 18, .processLine = 4, .heldLines = 3, .bufferLines = 20}, 3),
            (Shares{{5, 0, 8}, {13, 8, 8}, {18, 16, 4}}));
  // At 150 percent, 8 input lines become 12, where the second share starts.
  EXPECT_EQ(SharesOf({.lines = 13, .percent = 150, .processLine = 2, .bufferLines = 20}, 2),
            (Shares{{8, 0, 12}, {13, 12, 8}}));
  // One held line and twice any number of lines is odd and so no multiple of 4, which leaves all
  // the work to one share.
  EXPECT_EQ(SharesOf({.lines = 10, .percent = 200, .processLine = 4, .heldLines = 1, .bufferLines = 20}, 3),
            (Shares{{10, 0, 20}}))
      << "no number of doubled lines completes the held one";
  EXPECT_EQ(SharesOf({.lines = 20, .heldLines = 1, .bufferLines = 20}, 3), (Shares{{20, 0, 20}}))
      << "a module that always lags by a line";
}

}  // namespace
}  // namespace tavo
