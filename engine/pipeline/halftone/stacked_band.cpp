// The bands of the stacked halftone processor.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/core/diagnostics/api_trace_logger.h"
#include "engine/core/os/arithmetic.h"
#include "engine/core/params/prt_info_set.h"
#include "engine/pipeline/halftone/stacked_halftone_processor.h"
#include "engine/pipeline/modules/halftone_module.h"

namespace tavo {
namespace {

// Replaces what describes the band. The work space, and what the module keeps in the record, stay.
void SetBandFields(HtLineJob& record, const HtLineJob& band) {
  std::memcpy(&record, &band, offsetof(HtLineJob, input_buffer));
}

bool LiesWithin(const uint8_t* line, int32_t bytes, std::span<const uint8_t> buffer) {
  const uintptr_t offset = reinterpret_cast<uintptr_t>(line) - reinterpret_cast<uintptr_t>(buffer.data());
  return bytes >= 0 && offset <= buffer.size() && std::cmp_less_equal(bytes, buffer.size() - offset);
}

}  // namespace

bool StackedHalftoneProcessor::LimitsInk(const IMAGE_INFO& image) const {
  return inkLimiter_.IsOn() && !IsRgbOrCmyk(image) && image.data_type != TAVO_HALFTONE_DIRECT;
}

Result StackedHalftoneProcessor::ApplyInkLimit(uint8_t* pixels, const IMAGE_INFO& image, int32_t lineBytes,
                                               int32_t lines) {
  if (!LimitsInk(image)) return TAVO_OK;
  const int32_t channels = image.data_ch_num;
  TAVO_REQUIRE(pixels && channels > 0, TAVO_ERR_PARAM);
  for (ptrdiff_t line = 0; line < lines; ++line) {
    for (int32_t at = 0; at <= lineBytes - channels; at += channels) {
      inkLimiter_.Apply(AsSpan(pixels + line * lineBytes + at, channels));
    }
  }
  return TAVO_OK;
}

HalftoneProcessor::BandScale StackedHalftoneProcessor::ScaleOf(const IMAGE_INFO& image, int32_t height) const {
  const int32_t resolution = parameters_->IntOr(Param::PrintResY, 0);
  if (ConvertsOnly()) return {resolution, height, kUnscaled, 1};
  const int64_t factor = resolution / image.image_res_y;
  return {resolution, int64_t{resolution} * height / image.image_res_y, factor * kUnscaled, factor};
}

Result StackedHalftoneProcessor::AllocConvBuffers(int32_t conv, int32_t lines) {
  int32_t dotsSize = 0;
  int32_t inkSize = 0;
  if (!ConvertsOnly()) TAVO_TRY(CheckSizeGiven(AskOutputSize(conv, lines, job_->Convs()[conv].out_ink_num, &dotsSize)));
  TAVO_TRY(CheckSizeGiven(AskInkSize(conv, lines, inkSet_.Count(), &inkSize)));
  TAVO_TRY(ReserveForConv(convBuffers_[conv], layerCount_, dotsSize));

  // The module gets all that it asked for, and more when a low band leaves too little for every worker's slice.
  InkData& data = inkData_[conv];
  data.lineBytes = inkSize / lines;
  TAVO_TRY(ReserveForConv(data.lines, std::max(lines, workerCount_ * kLinesPerStep), data.lineBytes));
  OsMemZero(data.SliceOf(0).data(), workerCount_ * CountOf(data.SliceOf(0)));
  TAVO_TRY(ReserveForConv(data.blankLine, 1, data.lineBytes));
  data.blankLine.Clear();
  return TAVO_OK;
}

Result StackedHalftoneProcessor::SetJob(HalftoneWorker& worker, int32_t conv, const HtLineJob& job) {
  TAVO_REQUIRE(stacked_, TAVO_ERR_STATE);  // the page's handles were made only for the screen tables
  SetBandFields(worker.Job(conv, mainSlot_), job);
  for (int32_t layer = 0; layer < layerCount_; ++layer) {
    SetBandFields(worker.Job(conv, layer), job);
    PointAtInkData(worker.Job(conv, layer), worker.index, conv, layer);
  }
  return TAVO_OK;
}

void StackedHalftoneProcessor::PointAtInkData(HtLineJob& job, int32_t worker, int32_t conv, int32_t layer) const {
  const InkData& data = inkData_[conv];
  job.channel_num = inkSet_.Count();
  std::ranges::fill(job.planes, nullptr);
  for (int32_t ink = 0; ink < job.channel_num; ++ink) {
    const int32_t lineBytes = data.lineBytes / job.channel_num;
    job.planes[ink] = data.SliceOf(worker).data() + ink * kLinesPerStep * lineBytes;
    const bool blank =
        derivedInk_ && ink == derivedInk_->Plane() && derivedInkLayers_ > 0 && layer >= derivedInkLayers_;
    for (int32_t line = 0; line < kLinesPerStep; ++line) {
      job.ink_lines[ink][line] = blank ? data.blankLine[0].data() : job.planes[ink] + line * lineBytes;
    }
  }
}

bool StackedHalftoneProcessor::HasWorkLeft(const HalftoneWorker& worker, int64_t /*steps*/) const {
  return !ConvertsOnly() && worker.lineCount < OutputLinesOf(worker.share) + flow_.heldLines;
}

Result StackedHalftoneProcessor::ProcessLines(HalftoneWorker& worker) {
  for (int32_t conv = 0; conv < convCount_; ++conv) {
    if (job_->IsHalftoneDirect()) {
      TAVO_TRY(DirectConvert(worker, conv));
      continue;
    }
    HtLineJob& job = worker.Job(conv, mainSlot_);
    job.convert_flag = 0;
    TAVO_TRY(module_->DoConvertColor(handles_.At(conv, worker.index, mainSlot_), &job, &NextInkDesc(worker, conv)));
    TAVO_TRY(HalftoneLayers(worker, conv, std::nullopt));
  }
  return TAVO_OK;
}

Result StackedHalftoneProcessor::PullRemainder(HalftoneWorker& worker) {
  TAVO_TRY(AskRows(handles_.At(0, 0, 0), &worker.rows));
  for (int32_t conv = 0; conv < convCount_; ++conv) {
    // A band that failed since the last good one may have moved the ink data.
    for (int32_t layer = 0; layer < layerCount_; ++layer) {
      PointAtInkData(worker.Job(conv, layer), worker.index, conv, layer);
    }
    HtLineJob& job = worker.Job(conv, mainSlot_);
    HtPlaneDesc& inks = NextInkDesc(worker, conv);
    job.remainder_flag = 1;
    const Result pulled = module_->RemaindStacked(handles_.At(conv, worker.index, mainSlot_), &job, &inks);
    job.remainder_flag = 0;
    TAVO_TRY(FromHalftone(pulled));
    if (conv == 0 && inks.line_num == 0) break;
    TAVO_TRY(FromHalftone(HalftoneLayers(worker, conv, flow_.heldLines)));
  }
  return TAVO_OK;
}

// Where the main handle is to put its next lines.
HtPlaneDesc& StackedHalftoneProcessor::NextInkDesc(HalftoneWorker& worker, int32_t conv) const {
  HtPlaneDesc& desc = worker.Desc(conv, mainSlot_);
  desc.buffer = inkData_[conv].SliceOf(worker.index).data();
  desc.buffer_lines = kLinesPerStep;
  return desc;
}

// Hands the lines that the main handle has just made to the layers. Their clips move there, and keep their height
// unless one is given.
Result StackedHalftoneProcessor::HalftoneLayers(HalftoneWorker& worker, int32_t conv,
                                                std::optional<int32_t> clipHeight) const {
  const HtPlaneDesc& inks = worker.Desc(conv, mainSlot_);
  worker.Desc(conv, 0).line_num = 0;
  if (inks.line_num == 0) {
    for (int32_t layer = 1; layer < layerCount_; ++layer) worker.Desc(conv, layer).line_num = 0;
    return TAVO_OK;
  }
  TAVO_REQUIRE(inks.line_num > 0 && inks.line_num <= std::min(kLinesPerStep, worker.Room()), kErrModuleAnswer);
  TAVO_TRY(DeriveInk(worker, conv));

  for (int32_t layer = 0; layer < layerCount_; ++layer) {
    if (!PrintsInLayer(conv, layer)) continue;
    HtLineJob& job = worker.Job(conv, layer);
    const int64_t height = clipHeight ? *clipHeight : int64_t{job.clip.bottom} - job.clip.top;
    const auto bottom = ToInt32(inks.first_line + height);
    TAVO_REQUIRE(inks.first_line >= 0 && bottom, kErrModuleAnswer);
    job.clip.top = inks.first_line;
    job.clip.bottom = *bottom;
    job.scale = 1;
    job.convert_flag = worker.Job(conv, mainSlot_).convert_flag;
    TAVO_TRY(module_->DoHalftone(handles_.At(conv, worker.index, layer), &job, &worker.Desc(conv, layer)));
  }
  return TAVO_OK;
}

// With stacked edge processing, the picture goes to the even layers and its edges to the odd ones.
bool StackedHalftoneProcessor::PrintsInLayer(int32_t conv, int32_t layer) const {
  const GeometricMode mode = job_->GetGeometricMode();
  if (mode != GeometricMode::Stacked && mode != GeometricMode::StackedAnyResolution) return true;
  return layer % 2 == job_->Convs()[conv].image_index % 2;
}

Result StackedHalftoneProcessor::DeriveInk(HalftoneWorker& worker, int32_t conv) const {
  const HtPlaneDesc& desc = worker.Desc(conv, mainSlot_);
  if (!derivedInk_ || !derivedInk_->AppliesTo(desc.ink_num)) return TAVO_OK;

  // A lone worker runs on the calling thread, and so may log.
  DerivedInk::Trace trace;
  if (shares_.Count() == 1 && convCount_ == 1 && Logger() && Logger()->IsLogEnabled(kLogInternalData)) {
    trace = [&](const std::string& line) { ApiTraceLogger::AppendLine(Logger()->GetOpLogPath().data(), line.c_str()); };
  }

  const int32_t width = InkLineBytes(desc);
  for (int32_t line = 0; line < desc.line_num; ++line) {
    const auto planes = std::span(desc.ink_lines).subspan(line * desc.ink_num, desc.ink_num);
    for (const uint8_t* plane : planes) {
      TAVO_REQUIRE(LiesWithin(plane, width, inkData_[conv].SliceOf(worker.index)), kErrModuleAnswer);
    }
    derivedInk_->Derive(planes, width, trace);
  }
  return TAVO_OK;
}

}  // namespace tavo
