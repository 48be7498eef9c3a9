// Spool types 2 and 3: a band's planes go to the host, one call for each output group.
#include <algorithm>

#include "engine/core/os/arithmetic.h"
#include "engine/output/controllers/lacestep_output_controller.h"

namespace tavo {
namespace {

constexpr int32_t kInkLevelBits = 8;
constexpr int32_t kDefaultDotBits = 2;

using Planes = std::array<const uint8_t*, TAVO_INK_NUM_MAX>;

}  // namespace

// The descriptors come from the first layer only and must number at least one for each group.
// Every group is sent with the line size of the first descriptor.
Result LacestepOutputController::DataOut(const HalftoneOutput& band, const InkOrder& inks) {
  const std::vector<HtPlaneDesc>& descs = band.layers.front().groupDescs;
  const int32_t groupCount = CountOf(Job().Groups());
  DataOutArgs args{};
  args.rect = {0, band.firstLine, FirstImage().image_size_x, band.firstLine + band.lineCount};
  args.bytesPerLine = InkLineBytes(descs.front());

  for (int32_t group = 0; group < groupCount; ++group) {
    args.inks = InksOf(Job().Groups()[group]);
    args.layer = group;
    // Hosts rely on this order: the last descriptor serves the first group.
    const HtPlaneDesc& desc = descs[groupCount - 1 - group];
    TAVO_TRY(Sink().SpoolType() == TAVO_SPOOL_INK_PLANES ? SendInkPlanes(desc, inks.codes.Count(), args)
                                                         : SendDotPlanes(desc, inks, args));
  }
  return TAVO_OK;
}

// The planes stand in the page's ink order, whichever inks the group names.
Result LacestepOutputController::SendInkPlanes(const HtPlaneDesc& desc, int32_t inkCount, DataOutArgs args) {
  // Such a job still succeeds; the host just gets no call for the group.
  if (!Job().IsIntermediate() && Params().HasMakerName() != MakerName::Found) return TAVO_OK;
  Planes planes{};
  for (int32_t k = 0; k < inkCount; ++k) planes[k] = InkLine(desc, k, 0);
  // The span points into an array on this stack frame, so it holds only until DataOut2 returns.
  args.planes = std::span(planes).first(args.inks.size());
  args.bitsPerPixel = kInkLevelBits;

  if (Logger()) Logger()->TraceInkAmountCallback(args);
  return ResultOfAnswer(Sink().DataOut2(args));
}

Result LacestepOutputController::SendDotPlanes(const HtPlaneDesc& desc, const InkOrder& inks, DataOutArgs args) {
  Planes planes{};
  std::ranges::transform(args.inks, planes.begin(), [&](int32_t ink) {
    const int32_t position = FindInkIndex(inks.codes, ink);
    // An ink that the page's order lacks gets a null plane rather than being left out, so planes
    // and args.inks stay matched by position.
    return position >= 0 ? InkLine(desc, position, 0) : nullptr;
  });
  args.planes = std::span(planes).first(args.inks.size());
  // The right edge moves from image pixels to printer dots: 4960 pixels at 600 dpi become 9920 at
  // 1200. If Rescale gives no value, the width is 0. `args` is a copy, so the next group starts
  // again from image pixels.
  args.rect.right = Rescale(args.rect.right, Params().IntOr(Param::PrintResX, 0), FirstImage().image_res_x).value_or(0);
  args.bitsPerPixel = Params().IntOr(Param::BitsPerColor, kDefaultDotBits);

  if (Logger()) Logger()->TraceHalftoneCallback(args);
  return ResultOfAnswer(Sink().DataOut3(args));
}

}  // namespace tavo
