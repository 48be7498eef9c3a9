// How an output controller counts dots, and turns them into ink amounts with the module or from droplet sizes.
#include <algorithm>
#include <vector>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/byte_order.h"
#include "engine/core/os/memory.h"
#include "engine/output/controllers/output_controller.h"
#include "engine/output/ink/ink_amount_client.h"

namespace tavo {
namespace {

// From this value of Param::InkAmountAccumulation up, the amounts of a job's pages add up.
constexpr int32_t kAccumulatePages = 2;

// Counts for each ink; 0 for a depth that cannot be counted.
int32_t LevelsOf(int32_t bitsPerDot) { return bitsPerDot == 1 ? 1 : bitsPerDot == 2 ? kTwoBitLevels : 0; }

// One count of a parameter's bytes; 0 beyond their end.
uint64_t CountAt(std::span<const uint8_t> counts, size_t index) {
  // Dividing the byte size, rather than multiplying the index, keeps the test free of overflow. A
  // partial count at the end is ignored: 20 bytes hold two counts, so index 2 gives 0.
  if (index >= counts.size() / sizeof(uint64_t)) return 0;
  return Load<uint64_t>(&counts[index * sizeof(uint64_t)], std::endian::native);
}

// A printer need not have the parameter.
Result WriteZeroAmounts(CPRTInfoSet& params, int32_t count) {
  return IgnoreRefusal(params.WriteInts(Param::InkAmounts, std::vector<int32_t>(count)));
}

// Links the byte that stands for an ink in the halftone data to that ink's slot in the counts.
// With output inks {5, 9}, code 9 at position 1 makes map[inks.bytes[1]] equal to 1. An ink that
// is not an output ink leaves its entry as initialized.
DotCodeMap MapCodeBytes(const InkOrder& inks, std::span<const int32_t> outputInks) {
  DotCodeMap map{};
  for (int32_t i = 0; i < inks.codes.Count(); ++i) {
    const int32_t slot = FindInkIndex(outputInks, inks.codes[i]);
    if (slot >= 0) map[inks.bytes[i]] = static_cast<uint8_t>(slot);
  }
  return map;
}

// A size in paper units as image pixels; the ratio of the two resolutions is truncated first.
uint64_t InImagePixels(int32_t size, int32_t imageResolution, int32_t paperResolution) {
  const auto units = static_cast<uint64_t>(paperResolution != 0 ? paperResolution : 1);
  // The order of the operations matters: with 720 over 360 a size of 1000 gives 2000, but 600 over
  // 360 truncates to 1 and gives 1000, not 1666.
  return static_cast<uint64_t>(imageResolution) / units * static_cast<uint64_t>(size);
}

DotAdjustment ReadAdjustment(const CPRTInfoSet& params, const HSCtrl& job) {
  DotAdjustment by;
  const std::vector<int32_t> multipliers = params.Ints(Param::InkMultipliers);
  // The ordinary pass is not part of the parameter, hence the 1: two extra passes multiply each
  // ink by 3.
  const uint32_t passes = static_cast<uint32_t>(params.IntOr(Param::ExtraPassCount, 0)) + 1;
  // The shorter list sets the limit; multipliers beyond it keep their default.
  for (size_t i = 0; i < std::min(multipliers.size(), by.multipliers.size()); ++i) {
    by.multipliers[i] = static_cast<uint32_t>(multipliers[i]) * passes;
  }
  if (params.IsOn(Param::InkDivisor)) by.divisor = params.IntOr(Param::InkDivisor, 1);

  const int32_t targetX = params.IntOr(Param::TargetSizeX, 0);
  const int32_t targetY = params.IntOr(Param::TargetSizeY, 0);
  // Without a full target size the scale only makes up for skipped pixels: a skip of 1 gives 2.0
  // in each direction. The two terms then keep their defaults.
  if (targetX == 0 || targetY == 0) {
    by.scaleX = by.scaleY = job.InkAmountSkip() + 1.0;
    return by;
  }
  // Otherwise the scale is the target size over the image size, both in image pixels: a target of
  // 2000 pixels for an image 500 wide gives 4.0.
  const IMAGE_INFO& image = job.Images().front();
  const uint64_t width = InImagePixels(targetX, image.image_res_x, params.IntOr(Param::PaperResX, 1));
  const uint64_t height = InImagePixels(targetY, image.image_res_y, params.IntOr(Param::PaperResY, 1));
  by.horizontalTerm = static_cast<int32_t>(width);
  by.verticalTerm = static_cast<int32_t>(height);
  by.scaleX = static_cast<double>(width) / image.image_size_x;
  by.scaleY = static_cast<double>(height) / image.image_size_y;
  return by;
}

// One ink's amount for a page: at least 1 when it prints at all. `droplets` begins with the size of the highest level.
uint32_t DropletAmount(std::span<const uint8_t> totals, int32_t slot, std::span<const int32_t> droplets, int32_t skip) {
  constexpr uint64_t kVolumePerTenth = 10'000'000;
  constexpr uint64_t kTenths = 10;

  const size_t levels = droplets.size();
  uint64_t volume = 0;
  // Kept apart from the volume, since a level with a droplet size of 0 adds no volume and yet
  // means that the ink prints.
  bool prints = false;
  for (size_t level = 0; level < levels; ++level) {
    const uint64_t dots = CountAt(totals, slot * levels + level);
    // The counts begin with the lowest level and the sizes with the highest, so one is read
    // backwards: with three levels, the count of level 0 goes with droplets[2].
    volume += dots * static_cast<uint64_t>(droplets[levels - 1 - level]);
    prints = prints || dots != 0;
  }
  if (!prints) return 0;

  // Hosts may count on it: the skipped pixels are made up for here even when the totals include them already.
  const uint64_t step = static_cast<uint64_t>(skip) + 1;
  // Works in tenths so that the last line can round half up. With a skip of 1, a volume of
  // 40,000,000 is multiplied by 4 and gives 16 tenths, which round to 2. The lower bound of 10
  // tenths is what makes the smallest result 1.
  const uint64_t tenths = std::max(volume * step * step / kVolumePerTenth, kTenths);
  return static_cast<uint32_t>((tenths + kTenths / 2) / kTenths);
}

}  // namespace

// Each has a slot in the counts and amounts. Before the first page there are none.
std::span<const int32_t> OutputController::OutputInks() const {
  return job_ ? job_->InkAll() : std::span<const int32_t>();
}

// ---- Jobs and pages ----

Result OutputController::InitInkClient() {
  const auto modulePath = Params().Text(Param::InkModulePath);
  // No module is a normal setup: ComputeInkAmount then works from droplet sizes. A module path
  // without a resource path is an error.
  if (!modulePath) return TAVO_OK;
  const auto resourcePath = Params().Text(Param::InkResourcePath);
  TAVO_REQUIRE(resourcePath, TAVO_ERR_PARAM, "Ink consumption calculation resoource path is NULL\n");

  inkClient_.reset();
  auto client = TryMake<InkAmountClient>();
  TAVO_REQUIRE(client, TAVO_ERR_MEMORY, "Ink consumption calculation memory error\n");
  TAVO_TRY(client->Init(modulePath->c_str(), resourcePath->c_str(), Logger()));
  // Stored only after Init has succeeded, so the other methods never meet a client that is half
  // set up; after a failure the member stays null.
  inkClient_ = std::move(client);
  return TAVO_OK;
}

Result OutputController::StartInkJob() { return UsesInkModule() ? inkClient_->StartJob() : TAVO_OK; }

Result OutputController::StartInkPage(int32_t bannerMode) {
  // Lets EndInkPage count once more; it must be cleared for each page, or the new page's ink would
  // be left out.
  pageInkCounted_ = false;
  TAVO_TRY(ResetInkAmountData(bannerMode, false));
  // Depends on raster output and not on ink amounts, because the dot counts are published even
  // when no amounts are wanted.
  if (IsRasterOutputOn()) TAVO_TRY(InitDotCount(inks_));
  return UsesInkModule() ? inkClient_->PushPageParams(Params(), FirstImage()) : TAVO_OK;
}

Result OutputController::EndInkPage() {
  if (!IsRasterOutputOn() || pageInkCounted_) return TAVO_OK;
  // The order matters: ComputeInkAmount reads the totals from the parameters, not from the
  // counter, so the finished counts have to be published first.
  dots_.FinishPage();
  PublishDotCounts();
  if (IsInkAmountOn()) TAVO_TRY(ComputeInkAmount());
  // Set last, so that a page whose amounts failed is tried again by the next call, while one that
  // succeeded is not added twice.
  pageInkCounted_ = true;
  return TAVO_OK;
}

Result OutputController::EndInkJob() {
  if (!UsesInkModule() || !Params().Has(Param::InkAmounts)) return TAVO_OK;
  // A repeated call finds the module's job closed already and goes straight on to fetching the
  // amounts.
  if (inkClient_->IsJobOpen()) TAVO_TRY(inkClient_->EndJob());
  if (!inkClient_->HasAmounts()) return TAVO_OK;

  std::vector<int32_t> amounts = Params().Ints(Param::InkAmounts);
  int32_t count = 0;
  TAVO_TRY(inkClient_->GetInkAmount(amounts, &count));
  // With a module this is where its amounts reach the parameter; the pages before only handed it
  // their dot counts.
  Params().Overwrite(Param::InkAmounts, amounts);
  return TAVO_OK;
}

// ---- Dots ----

Result OutputController::InitDotCount(const InkOrder& inks) {
  const int32_t bitsPerDot = Params().IntOr(Param::BitsPerColor, 0);
  // A missing depth is read as 0, which has no levels, and so fails in the check below like an
  // unsupported one.
  const int32_t levels = LevelsOf(bitsPerDot);
  TAVO_REQUIRE(levels > 0, TAVO_ERR_UNKNOWN, "dotcount initialize error(not support bit_per_color)\n");

  // One 64-bit count for each ink and level: four inks at one bit per dot take 4 * 1 * 8 = 32
  // bytes.
  const std::vector<uint8_t> zeros(OutputInks().size() * levels * sizeof(uint64_t));
  Result cleared = Params().WriteBytes(Param::DotCountTotals, zeros);
  // The raw counts are optional, so a refusal is passed over here, whereas the totals must be
  // writable because the amounts are computed from them.
  if (cleared == TAVO_OK) cleared = IgnoreRefusal(Params().WriteBytes(Param::DotCountRaw, zeros));
  TAVO_REQUIRE(cleared == TAVO_OK, cleared, "dotcount initialize error\n");
  TAVO_REQUIRE(!inks.codes.empty(), TAVO_ERR_PARAM, "dotcount ajust param error\n");

  const Result result = dots_.Init(bitsPerDot, MapCodeBytes(inks, OutputInks()), CountOf(OutputInks()),
                                   ReadAdjustment(Params(), Job()), Params().Has(Param::DotCountRaw));
  TAVO_REQUIRE(result == TAVO_OK, result, "dotcount initialize error\n");
  return TAVO_OK;
}

Result OutputController::BandOut(const HalftoneOutput& band, const InkOrder& /*inks*/, bool /*last*/) {
  // The largest line limit means that the whole band is counted.
  return CountBand(band, INT32_MAX);
}

Result OutputController::CountBand(const HalftoneOutput& band, int32_t lineLimit) {
  if (!IsRasterOutputOn()) return TAVO_OK;
  for (const HalftoneLayer& layer : PrintedLayers(band)) TAVO_TRY(CountDots(layer.groupDescs, lineLimit));
  // Published after each band, so a host that reads the parameters during a page sees the counts
  // so far.
  PublishDotCounts();
  return TAVO_OK;
}

Result OutputController::CountDots(std::span<const HtPlaneDesc> groups, int32_t lineLimit) {
  for (const HtPlaneDesc& group : groups) {
    // The limit only shortens the plane: 64 lines with a limit of 10 count 10 lines' bytes.
    const auto planeBytes = CheckedSize({std::min(group.line_num, lineLimit), InkLineBytes(group)});
    TAVO_REQUIRE(planeBytes, TAVO_ERR_PARAM);
    if (*planeBytes == 0) continue;

    // A plane is counted only if it has an ink in the group, a code byte and an output slot; the
    // smallest of the three numbers also keeps first() within the code bytes.
    const size_t planes = std::min({InksOf(group).size(), inks_.codes.size(), OutputInks().size()});
    TAVO_TRY(dots_.Count({.data = group.buffer,
                          .codeBytes = std::span(inks_.bytes).first(planes),
                          .planeDistance = group.plane_bytes,
                          .planeBytes = *planeBytes,
                          .repeat = std::max(group.rows_per_line, 1)}));
  }
  return TAVO_OK;
}

void OutputController::PublishDotCounts() {
  Params().OverwriteBytes(Param::DotCountRaw, dots_.RawBytes());
  Params().OverwriteBytes(Param::DotCountTotals, dots_.TotalBytes());
}

// ---- Amounts ----

Result OutputController::ResetInkAmountData(int32_t bannerMode, bool jobStart) {
  // With amounts off the list is emptied, so that no old values remain, unless the geometric edge
  // parameter is on; then it is left as it is.
  if (!IsInkAmountOn()) return Params().IsOn(Param::GeometricEdgeOn) ? TAVO_OK : WriteZeroAmounts(Params(), 0);
  const int32_t inkCount = CountOf(OutputInks());
  // Joined or unended pages add up whatever the setting. For cut paper the setting decides: at 1
  // each page starts from zero, at 2 the sums go on.
  const bool addsUp = bannerMode != kCutPaper || Params().IntOr(Param::InkAmountAccumulation, 0) >= kAccumulatePages;
  // Sums are kept only if the list still has one entry for each output ink; another length means
  // that the ink set has changed, and they start anew.
  if (!jobStart && addsUp && Params().Count(Param::InkAmounts) == inkCount) return TAVO_OK;
  // Without output inks, as before the first page, the length comes from the full ink set.
  return WriteZeroAmounts(Params(), inkCount > 0 ? inkCount : Params().Count(Param::InkSetAll));
}

void OutputController::NoteBandRect(const AREA_INFO& area) {
  if (UsesInkModule()) inkClient_->NoteRect(area.clip_rect);
}

Result OutputController::ComputeInkAmount() {
  const int32_t inkCount = CountOf(OutputInks());
  // A refused write is not reported here, so the count is read again and checked below.
  if (!Params().Has(Param::InkAmounts)) TAVO_TRY(WriteZeroAmounts(Params(), inkCount));
  const int32_t amountCount = Params().Count(Param::InkAmounts);
  TAVO_REQUIRE(amountCount > 0, TAVO_ERR_UNKNOWN, "ZTIDS32_J_INKAMOUNT_DATA pointer error.\n");
  // A longer list is accepted, but a shorter one would let AddDropletAmounts write beyond its end.
  TAVO_REQUIRE(amountCount >= inkCount, TAVO_ERR_UNKNOWN, "ZTIDS32_J_INKAMOUNT_DATA data size error(%d).\n",
               amountCount);

  const auto bitsPerDot = Params().Int(Param::BitsPerColor);
  TAVO_REQUIRE(bitsPerDot, TAVO_ERR_UNKNOWN, "IDS32_H_PRT_BIT_P_COLOR pointer error.\n");
  const int32_t levels = LevelsOf(*bitsPerDot);
  TAVO_REQUIRE(levels > 0, TAVO_ERR_UNKNOWN, "Not suppoer bit_per_pixel(%d).\n", *bitsPerDot);
  TAVO_REQUIRE(Params().Has(Param::OutInkSetAll), TAVO_ERR_UNKNOWN, "IDS32_H_OUT_INKSET_ALL pointer error.\n");
  const std::span<const uint8_t> totals = Params().Bytes(Param::DotCountTotals);
  TAVO_REQUIRE(!totals.empty(), TAVO_ERR_UNKNOWN, "IDU08_J_DOT_COUNT_VALUE pointer error.\n");

  return inkClient_ ? AddModuleAmounts(totals, levels) : AddDropletAmounts(totals, levels);
}

Result OutputController::AddModuleAmounts(std::span<const uint8_t> totals, int32_t levels) {
  const size_t inkCount = Params().Count(Param::OutInkSetAll);
  // The module wants a fixed number of counts for each ink, while the totals are packed by level.
  // At one bit per dot the count at index 2 moves to 2 * ZU_COUNTS_PER_INK, and the entries of
  // unused levels stay 0.
  const auto counts = TryMake<std::vector<uint64_t>>(inkCount * ZU_COUNTS_PER_INK);
  TAVO_REQUIRE(counts, TAVO_ERR_UNKNOWN, "dot count memory allocation error.\n");
  for (size_t ink = 0; ink < inkCount; ++ink) {
    for (int32_t level = 0; level < levels; ++level) {
      (*counts)[ink * ZU_COUNTS_PER_INK + level] = CountAt(totals, ink * levels + level);
    }
  }
  const DotAdjustment adjustment = dots_.Adjustment();
  return inkClient_->AddDotCount(*counts, adjustment.horizontalTerm, adjustment.verticalTerm);
}

Result OutputController::AddDropletAmounts(std::span<const uint8_t> totals, int32_t levels) {
  const std::vector<int32_t> droplets = Params().Ints(Param::DropletSizes);
  const int32_t sizedInks = Params().Count(Param::OutInkSetAll);
  TAVO_REQUIRE(!droplets.empty(), TAVO_ERR_UNKNOWN, "IDS32_PRT_INK_DROPLET_SIZE pointer error.\n");
  // Each ink needs a size for each level, for instance 6 inks with 3 levels need 18; the subspan
  // below relies on it.
  TAVO_REQUIRE(CheckedSize({sizedInks, levels}) == CountOf(droplets), TAVO_ERR_UNKNOWN,
               "droplet_size_num error (%d).\n", CountOf(droplets));

  std::vector<int32_t> amounts = Params().Ints(Param::InkAmounts);
  for (int32_t slot = 0; slot < CountOf(OutputInks()); ++slot) {
    // Sizes follow the order of PmInkSet but counts and amounts that of the output inks, so the
    // ink has to be looked up. One without sizes keeps its present amount.
    const int32_t position = FindInkIndex(Job().PmInkSet(), OutputInks()[slot]);
    if (position < 0 || position >= sizedInks) continue;
    // With three levels, position 2 takes the entries 6 to 8.
    const auto sizes = std::span(droplets).subspan(position * levels, levels);
    // Adds to what is there; whether that is the sum of earlier pages or zero was settled by
    // ResetInkAmountData at the page's start.
    amounts[slot] = static_cast<int32_t>(amounts[slot] + DropletAmount(totals, slot, sizes, Job().InkAmountSkip()));
  }
  Params().Overwrite(Param::InkAmounts, amounts);
  return TAVO_OK;
}

}  // namespace tavo
