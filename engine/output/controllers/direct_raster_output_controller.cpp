#include "engine/output/controllers/direct_raster_output_controller.h"

#include <algorithm>
#include <vector>

#include "engine/core/os/byte_order.h"
#include "engine/output/raster/band_pixels.h"
#include "engine/output/raster/cp3_page.h"

namespace tavo {
namespace {

constexpr int32_t kDefaultMargin = 71;

// The fields of the raster header, counted back from its end.
constexpr int32_t kHeaderResolution = 14;
constexpr int32_t kHeaderSizeX = 10;
constexpr int32_t kHeaderSizeY = 4;

std::vector<uint8_t> CopyOf(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

DirectRasterOutputController::DirectRasterOutputController() = default;
DirectRasterOutputController::~DirectRasterOutputController() = default;

Result DirectRasterOutputController::Open(int32_t spoolType, TAVO_SPOOL_FUNC callback, void* user) {
  TAVO_TRY(OpenStream(spoolType, callback, user));
  page_ = TryMake<CP3Page>(Sink());
  TAVO_REQUIRE(page_, TAVO_ERR_MEMORY, "new fail(CP3Page)\n");  // such an instance could never print or end a page
  return InitInkClient();
}

void DirectRasterOutputController::Release() {
  page_.reset();
  OutputController::Release();
}

Result DirectRasterOutputController::StartPage(const HSCtrl& job, const InkOrder& inks, int32_t bannerMode) {
  TAVO_TRY(SetUpPage(job, inks, bannerMode));
  Params().Overwrite(Param::SourceResX, FirstImage().image_res_x);
  Params().Overwrite(Param::SourceResY, FirstImage().image_res_y);
  TAVO_TRY(PublishPrintableSize());
  TAVO_TRY(PublishDirection());
  TAVO_TRY(PublishRasterHeader());
  if (IsCommandOutputOn()) TAVO_TRY(SendPageCommands());
  MarkPageStarted();
  return TAVO_OK;
}

Result DirectRasterOutputController::PublishPrintableSize() {
  CPRTInfoSet& params = Params();
  const auto publish = [&](Param printable, Param paper, Param firstMargin, Param secondMargin) {
    const auto size = params.Int(paper), margin = params.Int(firstMargin);
    if (!size || !margin || !params.Has(printable)) return TAVO_ERR_UNKNOWN;
    params.Overwrite(printable,
                     static_cast<int32_t>(int64_t{*size} - *margin - params.IntOr(secondMargin, kDefaultMargin)));
    return TAVO_OK;
  };
  TAVO_TRY(publish(Param::PrintableWidth, Param::PaperSizeX, Param::MarginLeft, Param::MarginRight));
  return publish(Param::PrintableHeight, Param::PaperSizeY, Param::MarginTop, Param::MarginBottom);
}

Result DirectRasterOutputController::PublishDirection() {
  return IgnoreRefusal(Params().WriteInt(Param::Unidirectional, Params().Int(Param::Bidirectional) == 0));
}

// The header and the trailer are their templates, the header with this page's values filled in; or both are empty.
Result DirectRasterOutputController::PublishRasterHeader() {
  CPRTInfoSet& params = Params();
  std::vector<uint8_t> header, trailer;
  if (params.IsOn(Param::TargetSizeX) && params.IsOn(Param::TargetSizeY) && params.IsOn(Param::PaperResX) &&
      params.Has(Param::RasterHeaderTemplate) && params.Has(Param::RasterTrailerTemplate)) {
    header = CopyOf(params.Bytes(Param::RasterHeaderTemplate));
    trailer = CopyOf(params.Bytes(Param::RasterTrailerTemplate));
    if (CountOf(header) < kHeaderResolution) return TAVO_ERR_PARAM_OUTRANGE;

    uint8_t* const end = header.data() + header.size();
    StoreBig(end - kHeaderResolution, static_cast<uint16_t>(*params.Int(Param::PaperResX)));
    StoreBig(end - kHeaderSizeX, *params.Int(Param::TargetSizeX));
    StoreBig(end - kHeaderSizeY, *params.Int(Param::TargetSizeY));
  }
  TAVO_TRY(IgnoreRefusal(params.WriteBytes(Param::RasterHeader, header)));
  return IgnoreRefusal(params.WriteBytes(Param::RasterTrailer, trailer));
}

Result DirectRasterOutputController::SendPageCommands() {
  TAVO_TRY(PutEndMarker());
  const auto threadCount = Params().Int(Param::ThreadCount);
  if (!threadCount) return TAVO_ERR_PARAM_OUTRANGE;
  if (page_) page_->Writer().SetThreadCount(std::max(*threadCount, 1));
  TAVO_TRY(SendPageStart(PageStartFailure::Silent));
  return WaitDrained();
}

Result DirectRasterOutputController::DirectBandOut(const Band& band) {
  if (!IsCommandOutputOn()) return TAVO_OK;
  TAVO_TRY(CheckBand(band));
  const bool compose = Composes(band);
  RasterBandView view;
  TAVO_TRY(compose ? ComposePixels(band, pixels_, &view) : ViewPixels(band, pixels_, &view));

  if (!page_) return TAVO_ERR_UNKNOWN;
  page_->Writer().SetComposite(compose);
  return page_->Send(view);
}

// A lone image that is not CMYK, RGB or their 16-bit forms is sent as it is.
bool DirectRasterOutputController::Composes(const Band& band) const {
  return Params().IsOn(Param::ComposePixels) &&
         (band.images.size() > 1 || (!band.images.empty() && IsRgbOrCmyk(band.images.front())));
}

Result DirectRasterOutputController::CheckBand(const Band& band) const {
  if (!IsCommandOutputOn()) return TAVO_OK;
  if (band.areas.empty() || band.bitmaps.empty() || band.images.empty()) return TAVO_ERR_PARAM;
  return Composes(band) ? CheckComposition(band) : CheckLoneImage(band);
}

// Composing an image that fills no byte of the pixels would leave them blank, or the page without it.
Result DirectRasterOutputController::CheckComposition(const Band& band) const {
  for (int32_t i = 0; i < CountOf(band.bitmaps); ++i) {
    // The host's data type: 16-bit samples have been reduced by now.
    TAVO_REQUIRE(IsComposable(band.images[i]), TAVO_ERR_PARAM_OUTRANGE,
                 "IMAGE_INFO[%d] data_type (%d) data_ch_num (%d) cannot be composed into six-byte pixels\n", i,
                 Job().Images()[i].data_type, Job().Images()[i].data_ch_num);
  }
  return TAVO_OK;
}

Result DirectRasterOutputController::CheckLoneImage(const Band& band) const {
  const IMAGE_INFO& image = band.images[0];
  TAVO_REQUIRE(band.images.size() == 1, TAVO_ERR_PARAM_OUTRANGE, "image_info_num (%d) > 1 without six-byte pixels\n",
               CountOf(band.images));
  TAVO_REQUIRE(band.bitmaps.size() == 1, TAVO_ERR_PARAM_OUTRANGE);  // a band has no more of them than images
  TAVO_REQUIRE(!IsLoneInk(image), TAVO_ERR_PARAM_OUTRANGE,
               "IMAGE_INFO[0] ink (%d) cannot be sent as the only channel\n", image.p_data_ch_code[0]);
  TAVO_REQUIRE(HasPixelType(image), TAVO_ERR_PARAM, "IMAGE_INFO[0] data_type (%d) cannot be sent as pixels\n",
               Job().Images()[0].data_type);
  return TAVO_OK;
}

Result DirectRasterOutputController::FinishPage(bool aborted, int32_t bannerMode) {
  return ClosePage(aborted, bannerMode, FlushPage());
}

void DirectRasterOutputController::FlushBeforeTerminate() { FlushPage(); }

Result DirectRasterOutputController::FlushPage() {
  pixels_.Release();
  return page_ ? page_->Flush() : TAVO_ERR_UNKNOWN;
}

}  // namespace tavo
