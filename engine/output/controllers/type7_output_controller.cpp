/*
 * Sends a page as a fixed number of equally long lines for each output ink. PreparePage settles
 * the inks of each conversion and fills outputInks_, whose length reaches MeasurePage through a
 * parameter and goes into the page's data size. MeasurePage sets lineLimit_ and the zeroed
 * blankLine_, by which BandOut clips a band and WriteEntry cuts or pads a line. Blank lines fill
 * the gap before a band and, in FinishPage, the rest of the page, so the steps must run in this
 * order.
 */
#include "engine/output/controllers/type7_output_controller.h"

#include <algorithm>
#include <vector>

#include "engine/core/os/arithmetic.h"

namespace tavo {
namespace {

constexpr int64_t kWordBits = 32;
constexpr int64_t kWordBytes = 4;
// What the printer counts into a page's data besides its lines.
constexpr int64_t kPageOverheadBytes = 72;

// Whether the densities leave nothing to print but the special ink.
bool PrintsSpecialInkOnly(const CPRTInfoSet& params) {
  constexpr int64_t kFull = 100;
  const InkList inks = params.Inks(Param::InkSetAll).value_or(InkList());
  const std::vector<int32_t> densities = params.Ints(Param::DensityPercent);
  const std::vector<int32_t> scales = params.Ints(Param::InkScalePercent);
  for (int32_t i = 0; i < inks.Count(); ++i) {
    // An ink without a density counts as 100. The division drops fractions, so a density of 1
    // scaled by 50 becomes 0 and the ink counts as not printing.
    int64_t percent = i < CountOf(densities) ? densities[i] : kFull;
    if (i < CountOf(scales)) percent = percent * scales[i] / kFull;
    if ((percent != 0) != (inks[i] == TAVO_INK_SPECIAL)) return false;
  }
  return !inks.empty();
}

}  // namespace

// ---- Which inks are sent ----

Result Type7OutputController::PreparePage(HSCtrl& job) {
  TAVO_TRY(SelectInks(job));
  if (const auto inks = Params().Inks(Param::InkSetAll, Access::Public)) inkSet_ = *inks;
  job.MergeGroups(inkSet_);
  for (int32_t conv = 0; conv < CountOf(job.Convs()); ++conv) {
    // A conversion that no group uses, or that shares no ink with its last group, has an empty
    // list and is left as it is.
    if (!convInks_[conv].empty()) job.SetConvInks(conv, convInks_[conv]);
  }
  return TAVO_OK;
}

Result Type7OutputController::SelectInks(const HSCtrl& job) {
  const bool specialOnly = PrintsSpecialInkOnly(Params());
  const std::vector<int32_t> generated = Params().Ints(Param::GeneratedInks);
  const InkList colorInks = Params().Inks(Param::InkSetColor).value_or(InkList());

  InkUse use;
  const auto noteUse = [&](int32_t ink, const IMAGE_INFO& image) {
    // An RGB or CMYK image gives every colour ink, but the others only where the halftone module generates them.
    const bool converted = IsRgbOrCmyk(image);
    const bool given = converted ? Contains(generated, ink) : Contains(ChannelsOf(image), ink);
    // The colour set is asked first, so white counts as white only when it is not also a colour
    // ink. With specialOnly, a special ink listed among the colours still reaches the last branch.
    if (!specialOnly && Contains(colorInks, ink)) {
      use.color |= converted || given;
    } else if (!specialOnly && ink == TAVO_INK_WHITE) {
      use.white |= given;
    } else if (ink == TAVO_INK_SPECIAL) {
      use.special |= given;
    }
  };

  convInks_ = {};
  for (const OUTGROUP& group : job.Groups()) {
    for (const int32_t index : ConvsOf(group)) {
      const CONV_INFO& conv = job.Convs()[index];
      InkList& selected = convInks_[index];
      selected.Clear();  // the last group that uses a conversion decides
      for (const int32_t ink : InksOf(conv)) {
        if (!Contains(InksOf(group), ink)) continue;
        noteUse(ink, job.Images()[conv.image_index]);
        if (!Contains(selected, ink)) selected.Add(ink);
      }
    }
  }

  Params().WriteInt(Param::UsesColorInks, use.color);
  Params().WriteInt(Param::UsesWhiteInk, use.white);
  Params().WriteInt(Param::UsesSpecialInk, use.special);
  return BuildOutputInkList(use);
}

Result Type7OutputController::BuildOutputInkList(const InkUse& use) {
  const std::vector<int32_t> order = Params().Ints(Param::OutputInks);
  const InkList colorInks = Params().Inks(Param::InkSetColor, Access::Public).value_or(InkList());
  TAVO_REQUIRE(!order.empty() && !colorInks.empty(), TAVO_ERR_UNKNOWN);

  outputInks_.Clear();
  for (const int32_t ink : order) {
    // An ink that is of two kinds is sent twice.
    for (const bool sent : {use.color && Contains(colorInks, ink), use.white && ink == TAVO_INK_WHITE,
                            use.special && ink == TAVO_INK_SPECIAL}) {
      if (sent) TAVO_REQUIRE(outputInks_.Add(ink), TAVO_ERR_PARAM_OUTRANGE);
    }
  }
  Params().WriteInt(Param::OutputInkCount, outputInks_.Count());
  return TAVO_OK;
}

// ---- The page's size ----

Result Type7OutputController::MeasurePage() {
  // Set before the early return, because BandOut clips by it and counts dots even when no commands
  // are output.
  lineLimit_ = Params().IntOr(Param::OutputHeight, 0);
  TAVO_REQUIRE(lineLimit_ > 0, TAVO_ERR_UNKNOWN);
  if (!IsCommandOutputOn()) return TAVO_OK;

  const int32_t resolution = Params().IntOr(Param::PrintResX, 0);
  const int32_t bitsPerDot = Params().IntOr(Param::BitsPerColor, 0);
  TAVO_REQUIRE(resolution > 0 && Params().IntOr(Param::PrintResY, 0) > 0 && bitsPerDot > 0, TAVO_ERR_UNKNOWN);
  const auto width = Rescale(FirstImage().image_size_x, resolution, FirstImage().image_res_x);
  TAVO_REQUIRE(width, TAVO_ERR_PARAM_OUTRANGE);
  // Lines are whole 32-bit words: 1001 dots of 2 bits are 2002 bits, which take 63 words or 252
  // bytes.
  const auto lineBytes = CheckedSize({CeilDiv(int64_t{*width} * bitsPerDot, kWordBits), kWordBytes});
  TAVO_REQUIRE(lineBytes, TAVO_ERR_PARAM_OUTRANGE);

  TAVO_TRY(Params().WriteInt(Param::OutputLineBytes, *lineBytes));
  TAVO_TRY(SetPageDataSize(lineLimit_, *lineBytes));
  return blankLine_.ReserveZeroed(lineBytes) ? TAVO_OK : TAVO_ERR_MEMORY;
}

Result Type7OutputController::SetPageDataSize(int32_t lineLimit, int32_t lineBytes) {
  const int32_t inkCount = Params().IntOr(Param::OutputInkCount, 0);
  TAVO_REQUIRE(inkCount != 0, TAVO_ERR_PARAM, "There is no ink to output\n");
  const uint64_t lines = static_cast<uint64_t>(inkCount) * lineLimit;
  const int64_t extra = kPageOverheadBytes + Params().IntOr(Param::PageDataExtraBytes, 0);
  // The product is formed in 64 bits. 4 inks of 1000 lines of 252 bytes, without extra bytes, give
  // 1008000 + 72 = 1008072.
  Params().WriteInt(Param::PageDataSize, static_cast<int64_t>(lines * lineBytes + extra));
  return TAVO_OK;
}

// ---- The lines ----

Result Type7OutputController::BandOut(const HalftoneOutput& band, const InkOrder& /*inks*/, bool /*last*/) {
  const int32_t firstLine = std::min(band.FirstLineInPage(), lineLimit_);
  const int32_t lineCount = std::min(band.lineCount, lineLimit_ - firstLine);
  TAVO_TRY(CountBand(band, lineCount));
  if (!IsCommandOutputOn()) return TAVO_OK;
  TAVO_TRY(PutEndMarker());
  return WriteLines(band.layers.front().groupDescs.front(), firstLine, lineCount);
}

Result Type7OutputController::WriteLines(const HtPlaneDesc& planes, int32_t firstLine, int32_t lineCount) {
  TAVO_REQUIRE(!outputInks_.empty(), TAVO_ERR_PARAM);
  TAVO_REQUIRE(blankLine_.Size() > 0, TAVO_ERR_UNKNOWN);
  // The first argument is the page line to reach, not a number of lines to add.
  TAVO_TRY(WriteBlankLines(firstLine, outputInks_.Count()));
  return WriteDotLines(planes, firstLine, lineCount, outputInks_);
}

Result Type7OutputController::WriteEntry(int32_t /*position*/, std::span<const uint8_t> dots) {
  const std::span<const uint8_t> blank = blankLine_.Bytes();
  // For a width of 252 bytes, 260 bytes of dots lose their last 8, and 250 bytes are followed by 2
  // zero bytes. Empty dots give a whole blank line.
  const size_t length = std::min(dots.size(), blank.size());
  if (length > 0) TAVO_TRY(Sink().Send(dots.first(length)));
  return length < blank.size() ? Sink().Send(blank.subspan(length)) : TAVO_OK;
}

Result Type7OutputController::FinishPage(bool aborted, int32_t bannerMode) {
  TAVO_TRY(PutEndMarker());
  // An aborted page stays short. On other pages a failed fill is reported as an output error,
  // whatever its cause, and ClosePage is not reached.
  if (IsCommandOutputOn() && !aborted) TAVO_REQUIRE(FillToLimit() == TAVO_OK, TAVO_ERR_OUTPUT);
  return ClosePage(aborted, bannerMode);
}

Result Type7OutputController::FillToLimit() {
  // A blank line is needed only while lines are still owed.
  TAVO_REQUIRE(LinesWritten() >= lineLimit_ || blankLine_.Size() > 0, TAVO_ERR_UNKNOWN);
  return WriteBlankLines(lineLimit_, outputInks_.Count());
}

}  // namespace tavo
