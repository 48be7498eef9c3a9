#include "engine/pipeline/stages/single_halftone_job_controller.h"

#include "engine/core/diagnostics/api_trace_logger.h"
#include "engine/output/controllers/output_controller.h"
#include "engine/pipeline/halftone/single_halftone_processor.h"

namespace tavo {

Result SingleHalftoneJobController::Prepare() {
  return Processor() ? TAVO_OK : AdoptProcessor(TryMake<SingleHalftoneProcessor>());
}

Result SingleHalftoneJobController::Open(int32_t spoolType, TAVO_SPOOL_FUNC spoolFunction, void* user) {
  TAVO_TRY(Prepare());
  return OpenOutput(spoolType, spoolFunction, user);
}

// Unlike the other variants, this one ends the output first.
Result SingleHalftoneJobController::Terminate() {
  TAVO_REQUIRE(IsOpen(), TAVO_ERR_UNKNOWN);
  TAVO_TRY(Output()->Terminate());
  Processor()->Terminate();
  ReleaseProcessors();
  return TAVO_OK;
}

Result SingleHalftoneJobController::StartJob() {
  TAVO_TRY(JobController::StartJob());
  // Without a prefix the directory does not exist, and the files would land wherever the host happens to run.
  const bool dumping = Params().Has(Param::ImageDumpDirectory) && Logger() && *Logger()->GetImageDumpPrefix() != '\0';
  for (RawImageDump& dump : dumps_) dump.Reset(dumping && !Job().IsIntermediate());
  return TAVO_OK;
}

Result SingleHalftoneJobController::EndPage(int32_t pageFlag) {
  TAVO_TRY(JobController::EndPage(pageFlag));
  const Result halftone = Processor()->EndPage();
  for (int32_t group = 0; group < CountOf(Job().Groups()); ++group) {
    TAVO_REQUIRE(dumps_[group].EndPage() == TAVO_OK, TAVO_ERR_OUTPUT, "Fail [Debug] file terminate()\n");
  }
  return WithOrigin(halftone, ERR_FROM_HALFTONE);
}

// The output controller hears of a flush even without lines, when it holds some of its own.
Result SingleHalftoneJobController::SendLines(const HalftoneOutput& lines, bool flushed) {
  if (lines.lineCount <= 0 && !Output()->HasPendingOutput()) return TAVO_OK;
  Dump(lines);
  return WithOrigin(Output()->BandOut(lines, Inks(), flushed), ERR_FROM_OUTPUT);
}

Result SingleHalftoneJobController::StartDumps() {
  const IMAGE_INFO& image = Job().Images().front();
  const int32_t resX = Params().IntOr(Param::HalftoneResX, 0);
  const int32_t resY = Params().IntOr(Param::HalftoneResY, 0);
  dumpLines_ = Rescale(image.image_size_y, resY, image.image_res_y).value_or(0);
  for (int32_t group = 0; group < CountOf(Job().Groups()); ++group) {
    const std::string name = Format("HT[%d]", group);
    const DumpPage page{.prefix = Logger() ? Logger()->GetImageDumpPrefix() : "",
                        .name = name.c_str(),
                        .hResolution = resX,
                        .vResolution = resY,
                        .hSize = Rescale(image.image_size_x, resX, image.image_res_x).value_or(0),
                        .vSize = dumpLines_,
                        .inkCodes = Inks().codes};
    const Result started = dumps_[group].StartHeadPage(page, 1, Params().IntOr(Param::BitsPerColor, 0));
    TAVO_REQUIRE(started == TAVO_OK, TAVO_ERR_OUTPUT, "Fail [Debug] file open()\n");
  }
  return TAVO_OK;
}

// A dump that cannot take the lines is no reason to fail the band. Spool type 2 has no dots to show, and the later
// pages of a banner number their lines beyond the dump's.
void SingleHalftoneJobController::Dump(const HalftoneOutput& lines) {
  if (lines.lineCount <= 0 || lines.firstLine < 0 || lines.firstLine >= dumpLines_) return;
  if (Job().SpoolType() == TAVO_SPOOL_INK_PLANES) return;
  const std::vector<HtPlaneDesc>& groups = lines.layers.front().groupDescs;
  for (size_t group = 0; group < std::min(groups.size(), dumps_.size()); ++group) {
    const HtPlaneDesc& desc = groups[group];
    dumps_[group].WriteInkLines(desc.buffer, lines.firstLine, InkLineBytes(desc),
                                std::min(lines.lineCount, dumpLines_ - lines.firstLine), InksOf(desc), 1,
                                desc.plane_bytes, 0);
  }
}

}  // namespace tavo
