#include "engine/pipeline/stages/direct_raster_job_controller.h"

#include <algorithm>

#include "engine/output/controllers/direct_raster_output_controller.h"
#include "engine/output/raster/band_pixels.h"
#include "engine/pipeline/halftone/single_halftone_processor.h"
#include "engine/pipeline/halftone/stacked_halftone_processor.h"
#include "engine/pipeline/stages/channel_interleave.h"

namespace tavo {
namespace {

// Such an image goes out with one byte for each ink of the source ink set, in that set's order.
bool HasSeveralInks(const BandImage& image) {
  return image.info.data_type == TAVO_DATA_INK_DIRECT && image.channels.Count() > 1;
}

// But for one with 16-bit samples whose channels begin that set: the printer gets no more than those.
bool KeepsItsChannels(const HSCtrl& job, int32_t image) {
  const IMAGE_INFO& info = job.Images()[image];
  return Has16BitSamples(info) &&
         std::ranges::mismatch(ChannelsOf(info), job.SrcInkAll()).in1 == ChannelsOf(info).end();
}

// Where several images are composed, it is the number of channels that the host gave which marks the one with the
// colours. Widening to the ink set must neither take that mark away nor confer it.
void KeepColorImageMark(BandImage& printed, const BandImage& original) {
  if (!HasSeveralInks(original)) return;
  if (!HoldsComposedColors(original.channels.Count())) {
    printed = original;
  } else if (printed.channels.Count() > kColorBytes) {
    printed.channels = InkList(AsSpan(printed.channels.data(), kColorBytes));
  }
}

}  // namespace

Result DirectRasterJobController::Open(int32_t spoolType, TAVO_SPOOL_FUNC spoolFunction, void* user) {
  const std::optional<int32_t> layerCount = Params().Int(Param::StackedLayers);
  // Hosts know an unreadable layer count by this code.
  TAVO_REQUIRE(layerCount, TAVO_ERR_MEMORY);
  stacked_ = *layerCount > 1;
  if (stacked_) {
    TAVO_TRY(
        AdoptProcessor(TryMake<StackedHalftoneProcessor>(spoolType == TAVO_SPOOL_INK_PLANES, /*switchable=*/true)));
  } else {
    TAVO_TRY(AdoptProcessor(TryMake<SingleHalftoneProcessor>()));
  }
  TAVO_TRY(AdoptOutput(TryMake<DirectRasterOutputController>()));
  TAVO_TRY(Processor()->BindModule());
  return Output()->Open(spoolType, spoolFunction, user);
}

DirectRasterOutputController& DirectRasterJobController::RasterOutput() const {
  return static_cast<DirectRasterOutputController&>(*Output());
}

Result DirectRasterJobController::FlushHalftone() {
  return Output()->IsRasterOutputOn() ? JobController::FlushHalftone() : TAVO_OK;
}

Result DirectRasterJobController::PrintBand(WorkingBand& band) {
  WorkingBand printed = band;
  TAVO_TRY(PackForPrinter(printed));
  WorkingBand sent = printed;
  for (int32_t i = 0; band.images.Count() > 1 && i < band.bitmapCount; ++i) {
    KeepColorImageMark(sent.images[i], band.images[i]);
  }
  // Refused before its dots are counted and before the page moves on past it. Only the packing comes first, which
  // leaves nothing behind, and which may leave a single ink where the host gave several channels.
  TAVO_TRY(RasterOutput().CheckBand(sent.View()));

  if (Output()->IsRasterOutputOn()) {
    // The single-layer processor has told the module of the host's own layout, and has no ink limit.
    WorkingBand halftoned = stacked_ ? printed : band;
    if (stacked_) TAVO_TRY(PackForModule(halftoned, band));
    TAVO_TRY(CountDots(halftoned));
  }

  Output()->NoteBandRect(sent.areas[0]);
  BandReachedItsEnd(band);
  return RasterOutput().DirectBandOut(sent.View());
}

Result DirectRasterJobController::PackForPrinter(WorkingBand& band) {
  if (Job().IsHalftoneDirect()) return TAVO_OK;  // dots are no samples to pack or limit
  for (int32_t i = 0; i < band.bitmapCount; ++i) {
    BandImage& image = band.images[i];
    const TAVO_RECT& rect = band.RectOf(image);
    if (HasSeveralInks(image) && !KeepsItsChannels(Job(), i)) SelectChannels(image, Job().SrcInkAll());

    const bool limited = Processor()->LimitsInk(image.info);
    TAVO_TRY(tavo::InterleaveChannels(image, rect, limited ? PixelAccess::Writable : PixelAccess::ReadOnly,
                                      printerPixels_[i]));
    if (!limited) continue;
    const Result result =
        Processor()->ApplyInkLimit(image.ownPixels, band.View().images[i], image.bytesPerLine, Height(rect));
    TAVO_TRY(WithOrigin(result, ERR_FROM_HALFTONE));
  }
  return TAVO_OK;
}

// The stacked processor has told the module of packed pixels with as many channels as the host gave: the whole ink set
// if it is that many, and otherwise the host's own.
Result DirectRasterJobController::PackForModule(WorkingBand& band, const WorkingBand& original) {
  for (int32_t i = 0; i < band.bitmapCount; ++i) {
    BandImage& image = band.images[i];
    if (!HasSeveralInks(original.images[i])) continue;
    const InkList& given = original.images[i].channels;
    const bool wholeSet = given.Count() == Processor()->GetInkSetCount();
    if (wholeSet && given.Count() == Job().SrcInkAll().Count()) continue;

    SelectChannels(image, wholeSet ? Processor()->GetInkSet() : given);
    TAVO_TRY(tavo::InterleaveChannels(image, band.RectOf(image), PixelAccess::ReadOnly, modulePixels_[i]));
  }
  return TAVO_OK;
}

Result DirectRasterJobController::CountDots(WorkingBand& band) {
  const Band view = band.View();
  TAVO_TRY(Halftone(view));
  TAVO_TRY(SendLines(Processor()->GetOutput(), false));
  return WithOrigin(HalftoneProcessor::CheckBandResult(view), ERR_FROM_HALFTONE);
}

}  // namespace tavo
