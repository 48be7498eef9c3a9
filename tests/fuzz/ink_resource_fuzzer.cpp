// Input: a line of print conditions, a line of dot counts, and an ink resource, with which a job is calculated.
#include <sstream>

#include "engine/core/os/byte_order.h"
#include "inkamount/calculator_variants.h"
#include "inkamount/except.h"
#include "inkamount/md5.h"
#include "inkamount/resource_file.h"
#include "sample/resources/tables.h"
#include "tests/fuzz/script.h"
#include "tests/fuzz/target.h"

namespace tavo::test {
namespace {

namespace id = zukora::id;
using zukora::Md5;

// The order is that of the numbers in the input's first line. In the seeds, 600 and 600 are the
// resolutions, 4000 and 6000 the image size.
constexpr ZuParamId kConditions[] = {
    ZUIDS32_ZU_PRINT_UNIT,          ZUIDS32_ZU_PRINT_VSD,    ZUIDS32_ZU_SOURCE_RESOLUTION_X,
    ZUIDS32_ZU_SOURCE_RESOLUTION_Y, ZUIDS32_ZU_IMAGE_SIZE_X, ZUIDS32_ZU_IMAGE_SIZE_Y,
    ZUIDS32_ZU_SPECIAL_PRINT_MODE,  ZUIDS32_ZU_CRS_RATE,     ZUIDS32_ZU_PRINT_BI_DIRECTION};

// Puts the right digest behind the last entry, or next to no mutation would get past the check.
void RepairDigest(Bytes& file) {
  constexpr uint64_t kMarkAt = 16, kLengthAt = 20, kDirectoryAt = 28, kEntryHeadSize = 8;
  constexpr uint8_t kValueSizes[] = {4, 4, 1, 1, 4, 8};
  // Beyond the file, byte and word give 0, so offsets that a mutation has spoiled can be followed
  // without a check at each step.
  const auto byte = [&](uint64_t at) { return at < file.size() ? file[at] : 0; };
  const std::endian order = byte(kMarkAt) == 'M' && byte(kMarkAt + 1) == 'M' ? std::endian::big : std::endian::little;
  const auto word = [&](uint64_t at) -> uint64_t {
    return at + 4 <= file.size() ? Load<uint32_t>(&file[at], order) : 0;
  };

  const uint64_t directory = word(kDirectoryAt);
  uint64_t end = word(directory + 8);
  // The directory holds the offset of the entry count at 4 and that of the first entry at 8. An
  // entry is 8 bytes and its values: type 0 with a count of 2 takes 8 + 4 * 2 = 16. Each step
  // moves on by at least 8, so even a huge count stops at the end of the file.
  for (uint64_t count = word(word(directory + 4)); count > 0 && end < file.size(); --count) {
    end += kEntryHeadSize + kValueSizes[byte(end + 4) % std::size(kValueSizes)] * byte(end + 5);
  }
  // The file never grows: the digest must fit into the bytes that are there. An end at or before
  // the directory's offset field would put it over the header.
  if (end <= kDirectoryAt || end + sizeof(Md5::Digest) > file.size()) return;

  // A length that is too great for the entries, but not for the file, is what a mutation of the entries leaves behind.
  if (word(kLengthAt) > file.size()) return;
  // A length that reaches past the digest is cut back to it: with entries that end at 200 and a
  // stored 500, it becomes 200 + 16 = 216. A smaller one stays as it is.
  const uint64_t length = std::min(word(kLengthAt), end + sizeof(Md5::Digest));
  (order == std::endian::big ? StoreBig<uint32_t> : StoreLittle<uint32_t>)(&file[kLengthAt], length);
  Md5 md5;
  // The length field lies within the hashed bytes, so it has to be stored before this. The inner
  // minimum keeps a length below 16 from wrapping around; nothing is hashed then.
  md5.Update(std::span(file).first(length - std::min<uint64_t>(length, sizeof(Md5::Digest))));
  std::ranges::copy(md5.Finish(), &file[end]);
}

// The exports turn any exception into a result.
template <typename Work>
bool Succeeds(Work work) try {
  // Only what derives from std::exception counts as a failure. Anything else that is thrown gets
  // out of here.
  work();
  return true;
} catch (const std::exception&) {
  return false;
}

void SetConditions(Line conditions, zukora::ParamDict& dict) {
  for (const ZuParamId condition : kConditions) {
    // A short line leaves the remaining conditions unset instead of setting them to 0, so missing
    // entries are tried as well.
    if (!conditions.AtEnd()) dict.Set(condition, conditions.Numbers(1));
  }
  // Unless the line gives another order, the resource's own, backwards.
  const auto inks = dict.Get<int32_t>(id::kInkIds);
  dict.Set(ZUIDS32_ZU_INK_ORDER, conditions.AtEnd() ? Ints(inks.rbegin(), inks.rend()) : conditions.Rest());
}

void CalculateJob(Line dots, zukora::ParamDict& dict) {
  std::unique_ptr<zukora::Calculator> calculator;
  if (!Succeeds([&] { calculator = zukora::CreateCalculator(dict); })) return;

  const Ints numbers = dots.Rest();
  // Numbers that do not make up a whole ink are dropped, since the ink count passed below is a
  // quotient. A negative number becomes a huge count: -1 turns into 2^64 - 1.
  const std::vector<uint64_t> counts(numbers.begin(), numbers.end() - numbers.size() % ZU_COUNTS_PER_INK);
  // Both pages get the same counts, and a failed call does not keep the next one from being made,
  // so the calculator is also used after an error.
  for (int page = 0; page < 2; ++page) {
    Succeeds([&] { calculator->AddDotCount(static_cast<int32_t>(counts.size() / ZU_COUNTS_PER_INK), counts.data()); });
    Succeeds([&] { calculator->EndPage(); });
  }
  if (!Succeeds([&] { calculator->EndJob(); })) return;
  // A job that ends well must have left one amount for each ink of the order that SetConditions
  // stored.
  FUZZ_CHECK(dict.Get<int32_t>(ZUIDS32_ZU_INK_AMOUNT).size() == dict.Get<int32_t>(ZUIDS32_ZU_INK_ORDER).size());
}

// The sample printer's tables for two inks, and all those that it does without.
sample::InkResourceWriter EveryTable(int32_t calculatorType) {
  sample::InkResourceWriter tables = sample::InkTables({sample::ink::kCyan, sample::ink::kBlack});
  tables.Ints(id::kLowestVersion, {ZU_MODULE_VERSION}).Ints(id::kCalculatorType, {calculatorType});
  for (const ZuParamId table :
       {id::kInkWeights, id::kPageExtraDots, id::kJobExtraDots1, id::kJobExtraDots2, id::kJobExtraDots3}) {
    tables.Ints(table, {2, 3});
  }
  for (const ZuParamId table : {id::kSpecialModes, id::kJobExtraRepeats1, id::kJobExtraRepeats2, id::kJobExtraRepeats3,
                                id::kPreferredUnitResolutions, id::kUnitDotSizeModes, id::kUnitAddends, id::kModeKeys,
                                id::kRates, id::kLengthStepCount}) {
    tables.Ints(table, {2});
  }
  for (const ZuParamId table : {id::kInkFactors, id::kDotSizeCorrections, id::kPageExtraInterval, id::kLengthStep,
                                id::kWidthAddend, id::kWidthDivisors}) {
    tables.Doubles(table, {1.5, 2});
  }
  return tables;
}

}  // namespace

void Run(std::span<const uint8_t> input) {
  Script script(input);
  const Line conditions = script.NextLine();
  const Line dots = script.NextLine();
  Bytes file(script.Rest().begin(), script.Rest().end());
  // Has to come before ReadResource, and works on a copy because the input itself is read-only.
  RepairDigest(file);

  zukora::ParamDict dict;
  std::istringstream stream(std::string(file.begin(), file.end()));
  if (!Succeeds([&] { StoreEntries(zukora::ReadResource(stream), dict); })) return;
  // Needs the entries in the dictionary already, because the default ink order is made from the
  // resource's ink ids.
  SetConditions(conditions, dict);
  CalculateJob(dots, dict);
}

std::vector<Bytes> Seeds() {
  const std::vector<Ints> lines = {{0, 1, 600, 600, 4000, 6000, 0, 100, 1}, {1000, 2000, 3000, 4, 5, 6}};
  return {WriteScript(lines, sample::Printer().inkTables.Build()), WriteScript(lines, EveryTable(0).Build()),
          WriteScript(lines, EveryTable(1).Build()), WriteScript(lines, EveryTable(1).Build(std::endian::big))};
}

}  // namespace tavo::test
