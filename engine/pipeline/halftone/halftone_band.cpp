// How a halftone processor takes a band in: its buffers, and each worker's share. halftone_run.cpp does the work.
#include <algorithm>

#include "engine/core/os/arithmetic.h"
#include "engine/pipeline/halftone/halftone_processor.h"
#include "engine/pipeline/modules/halftone_module.h"

namespace tavo {
namespace {

// Turns a checked band into ready work for the halftone workers. PrepareBand sizes the buffers for
// the band's output lines, finds the worker whose handles still hold lines, and cuts the clip
// height into shares. The numbers travel in flow_: AllocateBuffers sets its buffer lines,
// FindHeldLines its held lines and SetBandInput its lines and percent, before SplitLines reads
// them. A page must have been started, since the sizes come from its handles, and a failed
// PrepareBand leaves shares_ empty.
constexpr int32_t kMinLinesForThreads = 16;

// An image of a type that the engine only passes on comes without a bitmap.
BANDBMP_INFO2 BitmapOf(const Band& band, int32_t image) {
  // An index outside the list gives a zeroed record, so AreaOf falls back to area 0, which
  // PrepareBand has made sure exists.
  return image >= 0 && image < CountOf(band.bitmaps) ? band.bitmaps[image] : BANDBMP_INFO2{};
}

const AREA_INFO& AreaOf(const Band& band, const CONV_INFO& conv) {
  return band.areas[BitmapOf(band, conv.image_index).area_info_index];
}

// The record for the lines [top, bottom) of an image, whose line 0 is line `pageTop` of the page.
HtLineJob JobFor(const IMAGE_INFO& image, const BANDBMP_INFO2& bitmap, const AREA_INFO& area, int32_t top,
                 int32_t bottom, int32_t pageTop) {
  // The record starts zeroed, so a channel without a plane keeps a null pointer.
  HtLineJob job{};
  job.channel_num = std::min<int32_t>(image.data_ch_num, TAVO_INK_NUM_MAX);
  for (int32_t channel = 0; bitmap.pp_bits && channel < job.channel_num; ++channel) {
    if (!bitmap.pp_bits[channel]) continue;
    job.planes[channel] = bitmap.pp_bits[channel] + int64_t{bitmap.bytes_for_next_line} * (top - area.band_rect.top);
  }
  job.bytes_for_next_line = bitmap.bytes_for_next_line;
  job.width = job.width_again = Width(area.band_rect);
  job.line_num = bottom - top;
  job.left = area.band_rect.left;
  job.first_line = pageTop + top;
  job.clip = {area.clip_rect.left, pageTop + top, area.clip_rect.right, pageTop + bottom};
  return job;
}

}  // namespace

Result HalftoneProcessor::PrepareBand(const Band& band) {
  shares_.Clear();
  TAVO_REQUIRE(!band.areas.empty() && !band.bitmaps.empty() && !band.images.empty(), TAVO_ERR_PARAM);
  TAVO_REQUIRE(handles_.At(0, 0, 0), TAVO_ERR_STATE);
  TAVO_REQUIRE(band.images[0].image_res_y > 0, TAVO_ERR_PARAM_OUTRANGE);

  const TAVO_RECT& rect = band.areas[0].band_rect;
  const BandScale scale = ScaleOf(band.images[0], Height(rect));
  TAVO_REQUIRE(ToInt32(scale.percent), TAVO_ERR_PARAM_OUTRANGE, "Halftone scale (%lld percent) is too large\n",
               static_cast<long long>(scale.percent));
  // The threshold counts output lines, not input lines: a band that scales to 15 lines runs on one
  // thread, one of 16 on as many as the page has.
  bandThreads_ = scale.height < kMinLinesForThreads ? 1 : pageThreads_;
  TAVO_TRY(AllocateBuffers(scale.height));
  ClearBandOutput();

  // SetBandInput can fail after it has split the lines, so the shares are dropped again.
  if (const Result taken = SetBandInput(band, scale); taken != TAVO_OK) {
    shares_.Clear();
    return taken;
  }
  pageLines_ = std::max(pageLines_, rect.bottom);
  return TAVO_OK;
}

Result HalftoneProcessor::CheckBandResult(const Band& band) {
  if (!band.bitmaps.data() || !band.images.data()) return TAVO_ERR_PARAM;
  return band.images.empty() ? TAVO_ERR_PARAM_OUTRANGE : TAVO_OK;
}

Result HalftoneProcessor::AllocateBuffers(int64_t height) {
  // Room is made for whole process blocks: 100 lines with a process line of 16 take 112, and an
  // empty band still gets one block. A sum too large for an int32_t becomes 0 and is refused
  // below.
  const int32_t lines = ToInt32(RoundUp(std::max<int64_t>(height, 1), flow_.processLine)).value_or(0);
  TAVO_REQUIRE(lines > 0, TAVO_ERR_PARAM_OUTRANGE, "Halftone band of %lld lines is too large\n",
               static_cast<long long>(height));
  // Stays 0 until every buffer is there, so that a failure halfway does not leave the line count
  // of an earlier band.
  flow_.bufferLines = 0;
  for (int32_t conv = 0; conv < convCount_; ++conv) TAVO_TRY(AllocConvBuffer(conv, lines));

  int32_t unused[2] = {};
  // Just the status counts here; the two sizes are not used.
  const Result status = module_->GetOutBufSizeInHtBuf(handles_.At(0, 0, 0), &unused[0], &unused[1]);
  TAVO_REQUIRE(status == TAVO_OK, status, "fail GetBufferSize() m_OutputBufSize[%d]\n", 0);

  TAVO_TRY(AllocateGroupBuffers(lines));
  flow_.bufferLines = lines;
  // Must be raised before FindHeldLines, which takes it as the upper limit for the module's
  // answer.
  linesSoFar_ += lines;
  return TAVO_OK;
}

Result HalftoneProcessor::AllocateGroupBuffers(int32_t lines) {
  int32_t size = 0;
  TAVO_TRY(AskOutputSize(0, lines, groups_.Inks().Count(), &size));
  // Has to be settled before the reservation, which it makes unnecessary, and before GroupBuffer
  // is asked for a slice.
  skipsGroupCopy_ = CanSkipGroupCopy();
  TAVO_REQUIRE(skipsGroupCopy_ || groupBuffers_.Reserve(layerCount_ * groups_.Count(), size),
               FromHalftone(TAVO_ERR_MEMORY), "new fail(nozzle split ht buf)\n");
  return TAVO_OK;
}

// Where the engine itself fills the only conversion's planes, in the only group's order, they are the group's planes.
bool HalftoneProcessor::CanSkipGroupCopy() const {
  return job_->IsHalftoneDirect() && convCount_ == 1 && groups_.Count() == 1 &&
         std::ranges::equal(InksOf(job_->Convs()[0]), groups_.Inks());
}

std::span<uint8_t> HalftoneProcessor::GroupBuffer(int32_t layer, int32_t group) const {
  // Slices run group by group within a layer: with 3 groups, layer 1 and group 2 have slice 1 * 3
  // + 2 = 5. Without the copy there is just one group, so the layer alone picks the slice.
  return skipsGroupCopy_ ? convBuffers_[0][layer] : groupBuffers_[layer * groups_.Count() + group];
}

Result HalftoneProcessor::AskOutputSize(int32_t conv, int32_t lines, int32_t inks, int32_t* size) const {
  if (ConvertsOnly()) return AskInkSize(conv, lines, inks, size);
  TAVO_TRY(module_->GetOutputBufferSize(handles_.At(conv, 0, 0), size, lines, inks));
  return *size < 0 ? kErrModuleAnswer : TAVO_OK;
}

Result HalftoneProcessor::AskInkSize(int32_t conv, int32_t lines, int32_t inks, int32_t* size) const {
  TAVO_TRY(module_->GetInkBufferSize(handles_.At(conv, 0, 0), size, lines, inks));
  return *size < 0 ? kErrModuleAnswer : TAVO_OK;
}

Result HalftoneProcessor::CheckSizeGiven(Result asked) const {
  TAVO_REQUIRE(asked == TAVO_OK, asked, "fail GetBufferSize()\n");
  return TAVO_OK;
}

Result HalftoneProcessor::ReserveForConv(SlicedBuffer& buffer, int32_t count, int32_t bytesEach) const {
  TAVO_REQUIRE(buffer.Reserve(count, bytesEach), TAVO_ERR_MEMORY, "new fail(Alloc Halftone Buffer)\n");
  return TAVO_OK;
}

// A module may leave blank dots unwritten. The groups' lines are always written whole, and so need no clearing.
void HalftoneProcessor::ClearBandOutput() {
  for (int32_t conv = 0; conv < convCount_; ++conv) convBuffers_[conv].Clear();
}

Result HalftoneProcessor::FindHeldLines() {
  flow_.heldLines = startWorker_ = 0;
  for (int32_t worker = 0; worker < workerCount_; ++worker) {
    // Conversion 0 stands for all conversions of a worker, as their handles must hold the same
    // lines.
    const HTIF_HANDLE handle = handles_.At(0, worker, mainSlot_);
    int32_t held = 0;
    if (handle) TAVO_TRY(FromHalftone(module_->GetUnprocessedLineNum(handle, &held)));
    if (held == 0) continue;
    TAVO_REQUIRE(held > 0 && held <= linesSoFar_, kErrModuleAnswer);
    flow_.heldLines = held;
    // WorkerOf counts from here, so new lines follow the held ones on the same handles. With 4
    // workers and a start of 2, shares 0 to 3 go to workers 2, 3, 0 and 1.
    startWorker_ = worker;
    break;
  }
  return TAVO_OK;
}

Result HalftoneProcessor::SetBandInput(const Band& band, const BandScale& scale) {
  TAVO_TRY(FindHeldLines());
  flow_.lines = Height(AreaOf(band, job_->Convs()[0]).clip_rect);
  flow_.percent = job_->IsHalftoneDirect() ? kUnscaled : static_cast<int32_t>(scale.percent);
  for (int32_t i = 0; i < convCount_; ++i) {
    const CONV_INFO& conv = job_->Convs()[i];
    TAVO_REQUIRE(conv.image_index < CountOf(band.images), TAVO_ERR_PARAM);
    const int32_t resolution = band.images[conv.image_index].image_res_y;
    TAVO_REQUIRE(resolution > 0 && resolution <= scale.resolution, TAVO_ERR_PARAM_OUTRANGE,
                 "IMAGE_INFO[%d] image_res_y (%d) > halftone resolution (%d)\n", conv.image_index, resolution,
                 scale.resolution);
    // The handles of one worker must all hold the same lines.
    const int32_t lines = Height(AreaOf(band, conv).clip_rect);
    // With a process line of 1, clips may differ in height, and SetConvInput shortens the shares
    // to fit. With 8, clips of 64 and 60 lines are refused.
    TAVO_REQUIRE(flow_.processLine == 1 || lines == flow_.lines, TAVO_ERR_PARAM_OUTRANGE,
                 "CONV_INFO[%d] clip height (%d) != CONV_INFO[0] clip height (%d) while process line (%d) > 1\n", i,
                 lines, flow_.lines, flow_.processLine);
  }

  // The thread count may be below 1 here, as the settings are not corrected; the split needs at
  // least one share.
  shares_ = SplitLines(flow_, BlockOf(flow_), std::max(bandThreads_, 1));
  for (int32_t share = 0; share < shares_.Count(); ++share) WorkerOf(share).Begin(shares_[share]);
  const auto cccs = job_->Cccs();
  for (size_t i = 0; i < std::min(cccs.size(), cccBands_.size()); ++i) {
    // Filled before the loop below, because SetConvInput puts a pointer to this array into the
    // records.
    cccBands_[i] = BitmapOf(band, cccs[i].image_index);
  }
  for (int32_t conv = 0; conv < convCount_; ++conv) {
    TAVO_TRY(SetConvInput(band, conv, static_cast<int32_t>(scale.jobScale)));
  }
  return TAVO_OK;
}

Result HalftoneProcessor::SetConvInput(const Band& band, int32_t conv, int32_t jobScale) {
  const int32_t image = job_->Convs()[conv].image_index;
  const AREA_INFO& area = AreaOf(band, job_->Convs()[conv]);
  const TAVO_RECT& clip = area.clip_rect;
  // JobFor adds carried lines to image lines in 32 bits, so the largest sum is tested first.
  TAVO_REQUIRE(ToInt32(int64_t{carriedLines_} + area.band_rect.bottom), TAVO_ERR_PARAM_OUTRANGE);

  const auto line = [&](int32_t inShare) { return clip.top + std::min(inShare, Height(clip)); };
  for (int32_t share = 0; share < shares_.Count(); ++share) {
    HtLineJob job = JobFor(band.images[image], BitmapOf(band, image), area, line(shares_[share].begin),
                           line(shares_[share].end), carriedLines_);
    job.scale = jobScale;
    if (!job_->Cccs().empty()) {
      job.ccc_num = std::min(CountOf(job_->Cccs()), CountOf(cccBands_));
      job.band_top = band.areas[0].band_rect.top;
      job.ccc_bands = cccBands_.data();
    }
    TAVO_TRY(SetJob(WorkerOf(share), conv, job));
  }
  return TAVO_OK;
}

}  // namespace tavo
