#include "engine/pipeline/halftone/single_halftone_processor.h"

#include <utility>

#include "engine/core/params/prt_info_set.h"
#include "engine/pipeline/modules/halftone_module.h"

namespace tavo {
namespace {

// A tenth of an output line or more counts as a line.
constexpr double kHeightRounding = 0.9;

std::string DumpName(int32_t conv) { return Format("INK[%d]", conv); }

}  // namespace

Result SingleHalftoneProcessor::StartHandles() {
  TAVO_TRY(InitializeModule());
  for (int32_t conv = 0; conv < convCount_; ++conv) {
    for (int32_t worker = 0; worker < workerCount_; ++worker) {
      TAVO_TRY(FromHalftone(module_->StartPage(handles_.At(conv, worker, 0), 0)));
    }
  }
  return TAVO_OK;
}

// Every StartPage hands the same slots to the module again.
Result SingleHalftoneProcessor::InitializeModule() {
  SequenceWords words;
  TAVO_TRY(NumberConversions(&words));
  for (int32_t conv = 0; conv < convCount_; ++conv) {
    for (int32_t worker = 0; worker < workerCount_; ++worker) {
      TAVO_TRY(handles_.Initialize(*module_, conv, worker, 0, InitRecord(conv, worker, words[conv])));
    }
  }
  return TAVO_OK;
}

Result SingleHalftoneProcessor::EndPage() {
  if (!module_) return TAVO_OK;
  if (carry_) {
    carriedLines_ += std::exchange(pageLines_, 0);
  } else {
    TAVO_TRY(ResetVPositions());
  }
  return handles_.EndPage(*module_, convCount_);
}

HalftoneProcessor::BandScale SingleHalftoneProcessor::ScaleOf(const IMAGE_INFO& image, int32_t height) const {
  const int32_t resolution = parameters_->IntOr(Param::HalftoneResY, 0);
  if (ConvertsOnly()) return {resolution, height, kUnscaled, kUnscaled};
  const double lines = static_cast<double>(resolution) * height / image.image_res_y + kHeightRounding;
  const int64_t percent = int64_t{resolution} * kUnscaled / image.image_res_y;
  return {resolution, static_cast<int64_t>(lines), percent, percent};
}

Result SingleHalftoneProcessor::AllocConvBuffer(int32_t conv, int32_t lines) {
  int32_t size = 0;
  TAVO_TRY(CheckSizeGiven(AskOutputSize(conv, lines, job_->Convs()[conv].out_ink_num, &size)));
  return ReserveForConv(convBuffers_[conv], 1, size);
}

Result SingleHalftoneProcessor::SetJob(HalftoneWorker& worker, int32_t conv, const HtLineJob& job) {
  worker.Job(conv, 0) = job;
  return TAVO_OK;
}

bool SingleHalftoneProcessor::HasWorkLeft(const HalftoneWorker& worker, int64_t steps) const {
  return steps < OutputLinesOf(worker.share);
}

Result SingleHalftoneProcessor::ProcessLines(HalftoneWorker& worker) {
  return ConvertsOnly() ? ConvertLines(worker) : HalftoneLines(worker);
}

Result SingleHalftoneProcessor::HalftoneLines(HalftoneWorker& worker) const {
  return ProcessEachConv(worker, module_->DoHalftone);
}

Result SingleHalftoneProcessor::ConvertLines(HalftoneWorker& worker) const {
  return ProcessEachConv(worker, module_->DoConvertColor);
}

// Every conversion gets its call, also after one that gave no lines: it may have to take in lines to hold. An image
// that is already halftoned needs no module.
Result SingleHalftoneProcessor::ProcessEachConv(HalftoneWorker& worker, LineEntry process) const {
  for (int32_t conv = 0; conv < convCount_; ++conv) {
    if (job_->IsHalftoneDirect()) {
      TAVO_TRY(DirectConvert(worker, conv));
    } else {
      TAVO_TRY(process(handles_.At(conv, worker.index, 0), &worker.Job(conv, 0), &worker.Desc(conv, 0)));
    }
  }
  return TAVO_OK;
}

Result SingleHalftoneProcessor::PullRemainder(HalftoneWorker& worker) {
  for (int32_t conv = 0; conv < convCount_; ++conv) TAVO_TRY(AskRows(handles_.At(conv, worker.index, 0), &worker.rows));
  for (int32_t conv = 0; conv < convCount_; ++conv) {
    HtPlaneDesc& desc = worker.Desc(conv, 0);
    TAVO_TRY(FromHalftone(module_->RemaindNormal(handles_.At(conv, worker.index, 0), &desc)));
    TAVO_REQUIRE(desc.line_num == 0 || desc.ink_num != 0, TAVO_ERR_UNKNOWN, "Internal Error: output ink num = 0\n");
  }
  return TAVO_OK;
}

bool SingleHalftoneProcessor::WantsDumps() const { return parameters_ && parameters_->Has(Param::ImageDumpDirectory); }

Result SingleHalftoneProcessor::StartDumps() {
  for (int32_t conv = 0; conv < convCount_; ++conv) {
    const std::string name = DumpName(conv);
    TAVO_TRY(CheckDumpStarted(Dump(name).StartConvPage(DumpPageOf(name, ImageOf(conv), inkSet_), conv)));
  }
  return TAVO_OK;
}

// Only ink data are dumped. A dump that cannot be written does not stop the page.
void SingleHalftoneProcessor::DumpConverted(const HalftoneOutput& output) {
  for (int32_t conv = 0; ConvertsOnly() && conv < convCount_; ++conv) {
    const HtPlaneDesc& desc = output.layers[0].convDescs[conv];
    if (desc.ink_num == 0 || desc.line_num == 0) continue;
    Dump(DumpName(conv))
        .WritePlanes(desc.buffer, desc.first_line - carriedLines_, InkLineBytes(desc), desc.line_num, desc.ink_num,
                     desc.plane_bytes);
  }
}

}  // namespace tavo
