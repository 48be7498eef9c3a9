// Input: a print-mode index. A main one fills the parameter table; a second one goes beside a sound main one. Then the
// modes are listed, queried and selected.
#include <tavo/tavo.h>

#include "tests/fuzz/parameters.h"
#include "tests/resources/documents.h"

namespace tavo::test {
namespace {

namespace param = sample::param;

constexpr size_t kModesTried = 3;
constexpr size_t kIdsTried = 8;

// A view into the list, which must therefore outlive it. A list shorter than the limit is taken
// whole.
std::span<const int32_t> FirstOf(const Ints& list, size_t most) { return {list.data(), std::min(list.size(), most)}; }

// The answer of a call that fills a host's buffer, asked for as a host would: first the count, then exactly that many.
template <typename Query>
Ints Ask(Query query) {
  int32_t count = 0;
  query(nullptr, &count);
  // Has room for exactly the count announced, so a sanitizer sees any write beyond it. If the
  // first call leaves the count at 0, the second one gets an empty buffer.
  Ints answer(count);
  if (query(answer.data(), &count) != TAVO_OK) return {};
  // The second call may report fewer than the first, and the answer is then shortened, but never
  // more than there was room for.
  FUZZ_CHECK(count <= CountOf(answer));
  answer.resize(count);
  return answer;
}

void UseMode(Parameters& parameters, int32_t mode, const Ints& infoIds) {
  for (const int32_t id : FirstOf(infoIds, kIdsTried)) {
    Ask([&](int32_t* out, int32_t* count) {
      // The count goes in as the capacity and comes back as the answer's length: 0 in the first
      // call of Ask, the announced number in the second.
      return parameters.resources.GetPmInfoValue(mode, id, out, *count, count);
    });
  }

  CPRTInfoSet& manager = parameters.manager;
  // An index without the PrintMode parameter cannot take the write, so the mode is then selected
  // directly. The results of the later calls are ignored, as an index may lack those parameters
  // too.
  if (manager.WriteInt(Param::PrintMode, mode) != TAVO_OK) manager.SelectPrintMode(mode);
  manager.WriteInt(Param::PaperSizeId, sample::paper::kA4);
  // Values are written on both sides of this call, so some are there when the rules run and others
  // come after them.
  manager.ApplyRules();
  manager.WriteInt(Param::ColorDensityPercent, 50);
  manager.WriteText(Param::JobName, "A job");
  manager.CheckColorReproduction(sample::reproduction::kPhoto);
  InkList inks;
  manager.ReadModeInkSet(&inks);
}

void UseModes(Parameters& parameters, bool lastFirst) {
  Ints modes = Ask([&](int32_t* out, int32_t* count) { return parameters.manager.EnumPmIndex(out, count); });
  const Ints infoIds =
      Ask([&](int32_t* out, int32_t* count) { return parameters.resources.GetPmInfoIdList(out, *count, count); });
  // Only three modes are tried, so the order decides which: of the modes 1 to 5, the reversed list
  // gives 5, 4 and 3.
  if (lastFirst) std::ranges::reverse(modes);
  for (const int32_t mode : FirstOf(modes, kModesTried)) UseMode(parameters, mode, infoIds);
}

// The sample printer's, with little but the parameters that the manager itself acts on.
pmi::Index SmallIndex() {
  using namespace param;
  const Ints kept = {Reinitialize,        PrintMode,      PrintModeCount, SpoolType,       PaperResX,
                     PaperResY,           PaperSizeId,    PaperSizeX,     PaperSizeY,      InkSetAll,
                     InkSetColor,         ModeSpoolTypes, JobName,        DensityUnits,    DensityPercent,
                     ColorDensityPercent, FirstTable,     SecondTable,    FirstTableGiven, BitsPerColor,
                     OutInkSetAll,        IdLimit};
  sample::Printer printer;
  // Goes through the list of another, untouched printer, because Remove changes the one that is
  // being cut down.
  for (const pmi::Param& each : sample::Printer().index.params) {
    if (!Contains(kept, static_cast<int32_t>(each.id.value))) printer.Remove(each.id.value);
  }
  printer.Set(SpoolType, Ints{TAVO_SPOOL_LINE_RECORDS});
  printer.index.modes.resize(2);
  printer.index.modes[1].shared = {{DensityPercent, {50, 60, 70, 80}}};
  // The value 90 is the upper end of its own range. The 50 that UseMode writes lies inside it.
  printer.index.modes[1].custom = {{ColorDensityPercent, 90, pmi::Between(10, 90)}};
  printer.index.rules.push_back({{.when = {{InkSetAll, {sample::ink::kCyan, -1}}}, .then = {{DensityUnits, {1, 2}}}}});
  return printer.index;
}

pmi::Index WithModeParameter(pmi::Index index) {
  // Gives UseMode a PrintMode parameter to write to. The index is taken by value, so the caller's
  // stays unchanged.
  index.params.push_back({param::PrintMode, "MODE"});
  return index;
}

}  // namespace

void Run(std::span<const uint8_t> input) {
  static const Bytes soundMain = pmi::Build(WithModeParameter(MainIndex()));
  // Whatever is not recognized as a second index, damaged input included, is tried as a main one.
  const bool second = ResourcePair::CheckBufferKind(input, ResourceKind::SecondIndex) == TAVO_OK;

  Parameters parameters;
  if (parameters.resources.AttachBuffers(second ? soundMain : input, std::nullopt) != TAVO_OK) return;
  if (parameters.manager.Initialize(nullptr, nullptr) != TAVO_OK) return;
  // Comes after Initialize, so the manager starts with the main index alone and the second one
  // joins it later.
  if (second && parameters.resources.AttachBuffers(std::nullopt, input) != TAVO_OK) return;
  UseModes(parameters, second);
}

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  for (const pmi::Index& index : {SmallIndex(), WithModeParameter(MainIndex()), SecondIndex()}) {
    // Three indexes in two byte orders make six seeds.
    for (const std::endian order : {std::endian::little, std::endian::big}) seeds.push_back(pmi::Build(index, order));
  }
  return seeds;
}

}  // namespace tavo::test
