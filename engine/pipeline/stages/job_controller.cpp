/*
 * Leads a job through a halftone processor, which turns bands into lines, and an output
 * controller, which sends them on. A processor must be adopted before OpenOutput, and StartPage
 * resets what is tracked from band to band. BandOut takes a band in, bridges any gap before it and
 * hands it to PrintBand. Lines that the processor still holds go out through FlushHalftone, at a
 * gap or at the end of the page.
 */
#include "engine/pipeline/stages/job_controller.h"

#include "engine/core/params/prt_info_set.h"
#include "engine/output/controllers/output_controller.h"
#include "engine/pipeline/halftone/halftone_processor.h"
#include "engine/pipeline/stages/band_intake.h"
#include "engine/pipeline/stages/channel_interleave.h"
#include "engine/pipeline/stages/sample_reduction.h"

namespace tavo {

JobController::JobController() = default;
JobController::~JobController() { ReleaseProcessors(); }

// ---- Set-up ----

void JobController::SetParameterManager(CPRTInfoSet* parameters) {
  parameters_ = parameters;
  ShareContext();
}

void JobController::SetLogger(ApiTraceLogger* logger) {
  ErrorReporter::SetLogger(logger);
  ShareContext();
}

void JobController::SetJobDescription(HSCtrl* job) {
  job_ = job;
  ShareContext();
}

// The setters and both adopting methods call this, so it doesn't matter whether the context or the
// objects come first. Pointers not set yet are handed on as they are.
void JobController::ShareContext() {
  if (processor_) {
    processor_->SetParameterManager(parameters_);
    processor_->SetLogger(Logger());
    processor_->SetJobDescription(job_);
  }
  if (output_) {
    output_->SetEngine(parameters_);
    output_->SetLog(Logger());
    output_->SetJobInfo(job_);
  }
}

Result JobController::AdoptProcessor(std::unique_ptr<HalftoneProcessor> processor) {
  processor_ = std::move(processor);
  ShareContext();
  // A failed allocation arrives as null and is reported here, by which time the previous processor
  // is gone.
  return processor_ ? TAVO_OK : TAVO_ERR_MEMORY;
}

Result JobController::AdoptOutput(std::unique_ptr<OutputController> output) {
  output_ = std::move(output);
  ShareContext();
  return output_ ? TAVO_OK : TAVO_ERR_MEMORY;
}

Result JobController::OpenOutput(int32_t spoolType, TAVO_SPOOL_FUNC spoolFunction, void* user) {
  TAVO_REQUIRE(processor_, TAVO_ERR_UNKNOWN);
  TAVO_TRY(processor_->BindModule());
  TAVO_TRY(AdoptOutput(OutputController::Create(spoolType)));
  return output_->Open(spoolType, spoolFunction, user);
}

Result JobController::Terminate() {
  if (processor_) processor_->Terminate();
  // The result is kept aside so that both objects are released even when the output fails to
  // terminate.
  const Result result = output_ ? output_->Terminate() : TAVO_OK;
  ReleaseProcessors();
  return result;
}

void JobController::ReleaseProcessors() {
  processor_.reset();
  output_.reset();
}

// ---- Jobs and pages ----

Result JobController::StartJob() {
  TAVO_REQUIRE(IsOpen(), TAVO_ERR_UNKNOWN);
  TAVO_TRY(processor_->BeginJob());
  TAVO_TRY(output_->StartJob());
  // Raised here and lowered at the very end of StartPage, so the first page of a job sees it
  // raised, and so does a second try after a refused page.
  ParameterChanged(true);
  return TAVO_OK;
}

// The processor ends in any case, and does not mind doing so again when the host tries a second time.
Result JobController::EndJob() {
  const Result output = output_ ? output_->EndJob() : TAVO_OK;
  const Result halftone = processor_ ? processor_->EndJob() : TAVO_ERR_UNKNOWN;
  return FirstFailure(WithOrigin(output, ERR_FROM_OUTPUT), WithOrigin(halftone, ERR_FROM_HALFTONE));
}

Result JobController::StartPage(HSCtrl* job) {
  TAVO_REQUIRE(IsOpen(), TAVO_ERR_UNKNOWN);
  TAVO_REQUIRE(job, TAVO_ERR_PARAM_NOT_SUPPORT, "BaseInfo = ZT_NULL\n");
  TAVO_TRY(output_->PreparePage(*job));
  // Replaced only once the output has accepted the new description; a refusal leaves the old one
  // in place. CheckPage reads job_ and so has to follow.
  job_ = job;
  bannerMode_ = parameters_->IntOr(Param::BannerMode, kCutPaper);
  TAVO_TRY(CheckPage());

  previousBandEnd_ = 0;
  inks_ = {};
  TAVO_TRY(processor_->StartPage(*job_, bannerMode_ != kCutPaper));
  // Has to precede the output's StartPage, which is given these inks; SendLines passes them along
  // again with each batch of lines.
  TAVO_TRY(processor_->GetInkOrder(&inks_));
  // Whatever may still refuse the page goes first: a printer told of a page waits for one that never comes.
  TAVO_TRY(StartDumps());
  TAVO_TRY(output_->StartPage(*job_, inks_, bannerMode_));
  ParameterChanged(false);
  return TAVO_OK;
}

Result JobController::CheckPage() const {
  // A missing resolution counts as 0 and is refused like one.
  const int32_t resX = parameters_->IntOr(Param::HalftoneResX, 0);
  const int32_t resY = parameters_->IntOr(Param::HalftoneResY, 0);
  TAVO_REQUIRE(!job_->Images().empty(), TAVO_ERR_PARAM_NOT_SUPPORT, "ImageInfo num = 0\n");
  TAVO_REQUIRE(!job_->Convs().empty(), TAVO_ERR_PARAM_NOT_SUPPORT, "ConvInfo num = 0\n");
  TAVO_REQUIRE(resX > 0, TAVO_ERR_PARAM, "ht_prt_resolution_x [0 >= %d]\n", resX);
  TAVO_REQUIRE(resY > 0, TAVO_ERR_PARAM, "ht_prt_resolution_y [0 >= %d]\n", resY);
  return TAVO_OK;
}

Result JobController::BeginOutput() { return output_ ? output_->SendGroup1() : TAVO_ERR_UNKNOWN; }

AnswersIgnored JobController::IgnoreAnswersIfAborted(int32_t pageFlag) {
  return output_->IgnoreAnswersIfAborted(pageFlag);
}

Result JobController::EndPage(int32_t pageFlag) {
  TAVO_REQUIRE(IsOpen(), TAVO_ERR_UNKNOWN);
  // The named local lives until the method returns, and so spans the flush as well as the output's
  // EndPage. An unnamed result would be destroyed at once.
  const AnswersIgnored cancelling = output_->IgnoreAnswersIfAborted(pageFlag);
  TAVO_TRY(FlushHalftone());
  return WithOrigin(output_->EndPage(pageFlag, bannerMode_), ERR_FROM_OUTPUT);
}

Result JobController::StartRepeatMode() {
  TAVO_REQUIRE(IsOpen(), TAVO_ERR_UNKNOWN);
  TAVO_TRY(processor_->StartRepeat());
  return output_->StartRepeatMode();
}

Result JobController::DoRepeat() { return IsOpen() ? output_->DoRepeat() : TAVO_ERR_UNKNOWN; }

Result JobController::EndRepeatMode() {
  TAVO_REQUIRE(IsOpen(), TAVO_ERR_UNKNOWN);
  TAVO_TRY(processor_->EndRepeat());
  return output_->EndRepeatMode();
}

void JobController::ParameterChanged(bool changed) {
  if (processor_) processor_->SetParamChanged(changed);
  if (output_) output_->SetParamChanged(changed);
}

Result JobController::GetIDFData1(uint8_t* inks, const uint8_t* pixel) {
  // Without a processor this reports success and leaves `inks` unwritten.
  return processor_ ? processor_->GetColorConvertData(inks, pixel) : TAVO_OK;
}

Result JobController::GetIDFData2(void* a, void* b, void* c, void* d, int32_t inkCount) {
  return processor_ ? processor_->GetDoubleGammaOrg(a, b, c, d, inkCount) : TAVO_OK;
}

// ---- Bands ----

Result JobController::BandOut(const Band& hostBand) {
  TAVO_REQUIRE(IsOpen() && job_, TAVO_ERR_UNKNOWN);
  WorkingBand band;
  TAVO_TRY(TakeBand(hostBand, *job_, Logger(), &band));
  // A band skipped whole ends here, so the next one is still compared with the end of the last
  // band that was printed.
  if (band.IsEmpty()) return TAVO_OK;

  if (band.FirstLine() != previousBandEnd_) TAVO_TRY(BridgeGap(previousBandEnd_, band.FirstLine()));
  for (int32_t i = 0; i < band.bitmapCount; ++i) {
    BandImage& image = band.images[i];
    if (Has16BitSamples(image.info)) TAVO_TRY(ReduceTo8Bits(image, band.RectOf(image), reduced_[i]));
  }
  return PrintBand(band);
}

Result JobController::BridgeGap(int32_t previousEnd, int32_t /*firstLine*/) {
  return previousEnd != 0 ? FlushHalftone() : TAVO_OK;
}

Result JobController::PrintBand(WorkingBand& band) {
  const Band view = band.View();
  TAVO_TRY(Halftone(view));
  const HalftoneOutput& lines = processor_->GetOutput();
  // A band may yield no lines yet, as the processor can hold some back for a later flush. It still
  // counts as reached below.
  if (lines.lineCount > 0) {
    output_->NoteBandRect(view.areas.front());
    TAVO_TRY(SendLines(lines, false));
  }
  BandReachedItsEnd(band);
  // Comes last, so lines already sent stay sent when this fails.
  return HalftoneProcessor::CheckBandResult(view);
}

Result JobController::InterleaveChannels(BandImage& image, const TAVO_RECT& rect, ByteBuffer& buffer) {
  constexpr int32_t kPixelSamples = 4;
  TAVO_REQUIRE(job_ && !job_->Images().empty(), TAVO_ERR_UNKNOWN);
  const IMAGE_INFO& first = job_->Images().front();
  // The page's first image picks the layout for every image. By ink, a channel goes to its place
  // in the source ink set, and one not found there is dropped. Otherwise a pixel has 4 samples:
  // three 8-bit channels fill bytes 0 to 2 and leave byte 3 at 0, and a fifth channel would be
  // dropped.
  const bool byInk =
      (first.data_type == TAVO_DATA_INK_DIRECT || first.data_type == TAVO_DATA_INK_DIRECT_16) && first.data_ch_num > 1;
  std::array<int32_t, TAVO_INK_NUM_MAX> unitOf{};
  for (int32_t c = 0; c < image.channels.Count(); ++c) {
    unitOf[c] = byInk ? FindInkIndex(job_->SrcInkAll(), image.channels[c]) : (c < kPixelSamples ? c : -1);
  }
  const int32_t sampleBytes = Has16BitSamples(image.info) ? sizeof(uint16_t) : sizeof(uint8_t);
  return PackIntoPixels(image, rect, sampleBytes, std::span(unitOf).first(image.channels.Count()),
                        byInk ? job_->SrcInkAll().Count() : kPixelSamples, buffer);
}

Result JobController::Halftone(const Band& band) {
  TAVO_TRY(processor_->PrepareBand(band));
  return WithOrigin(processor_->Run(), ERR_FROM_HALFTONE);
}

bool JobController::HasHalftoningStarted() const { return processor_ && processor_->GetModuleHandle(0, 0); }

Result JobController::FlushHalftone() {
  // EndPage calls this even for a page without bands, when there may be nothing to flush.
  if (!HasHalftoningStarted()) return TAVO_OK;
  TAVO_TRY(WithOrigin(processor_->FlushRemainder(), ERR_FROM_HALFTONE));
  return SendLines(processor_->GetOutput(), true);
}

Result JobController::SendLines(const HalftoneOutput& lines, bool /*flushed*/) {
  return lines.lineCount > 0 ? WithOrigin(output_->BandOut(lines, inks_, false), ERR_FROM_OUTPUT) : TAVO_OK;
}

}  // namespace tavo
