#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/os/memory.h"
#include "engine/pipeline/image/halftone_output.h"
#include "engine/pipeline/stages/processing_stage.h"
#include "engine/pipeline/stages/working_band.h"

namespace tavo {

class AnswersIgnored;
class HalftoneProcessor;
class OutputController;

// The stage that carries a job from page start to the host, through a halftone processor and an output controller.
// Before Open and after Terminate it lacks them, and what needs them gives TAVO_ERR_UNKNOWN.
class JobController : public ProcessingStage, protected ErrorReporter {
 public:
  // The variant for a spool type and the print mode's number of stacked layers. Null when it cannot be made.
  static std::unique_ptr<JobController> Create(int32_t spoolType, std::optional<int32_t> layerCount) noexcept;
  ~JobController() override;

  Result Prepare() override { return TAVO_OK; }
  void SetParameterManager(CPRTInfoSet* parameters) override;
  void SetLogger(ApiTraceLogger* logger) override;
  void SetJobDescription(HSCtrl* job) override;
  Result Terminate() override;

  Result StartJob() override;
  Result StartPage(HSCtrl* job) override;
  Result BeginOutput() override;
  Result BandOut(const Band& hostBand) final;
  Result EndPage(int32_t pageFlag) override;
  Result EndJob() override;
  // For a caller that has bands to send before it can call EndPage. The controller must be open.
  AnswersIgnored IgnoreAnswersIfAborted(int32_t pageFlag);

  Result StartRepeatMode() override;
  Result DoRepeat() override;
  Result EndRepeatMode() override;
  void ParameterChanged(bool changed) override;

  Result GetIDFData1(uint8_t* inks, const uint8_t* pixel) override;
  Result GetIDFData2(void* a, void* b, void* c, void* d, int32_t inkCount) override;

 protected:
  JobController();

  // ---- What a variant may do its own way ----

  // For a band that does not begin where the last one ended, which at the page's start is line 0.
  virtual Result BridgeGap(int32_t previousEnd, int32_t firstLine);
  // For a band that has been checked, and whose samples have 8 bits. Calls BandReachedItsEnd once the band is past
  // the halftoning, also when the check of the halftoned result then fails.
  virtual Result PrintBand(WorkingBand& band);
  // Sends on the lines that the halftone module still holds.
  virtual Result FlushHalftone();
  // Hands the output controller halftoned lines: a band's, or those of a flush.
  virtual Result SendLines(const HalftoneOutput& lines, bool flushed);
  // Begins the page's dumps, once the page's inks are known and before the printer hears of the page.
  virtual Result StartDumps() { return TAVO_OK; }
  // Packs an image's planar channels into pixels of four samples or, when the page's first image gives inks in more
  // than one channel, of one sample for each source ink, in their order. No band of these controllers needs it.
  virtual Result InterleaveChannels(BandImage& image, const TAVO_RECT& rect, ByteBuffer& buffer);

  // ---- The steps that they are made of ----

  // Both take null for an object that could not be made.
  Result AdoptProcessor(std::unique_ptr<HalftoneProcessor> processor);
  Result AdoptOutput(std::unique_ptr<OutputController> output);
  // Open, for a variant that has adopted its processor.
  Result OpenOutput(int32_t spoolType, TAVO_SPOOL_FUNC spoolFunction, void* user);
  void ReleaseProcessors();

  Result Halftone(const Band& band);
  // The next band that begins here follows this one.
  void BandReachedItsEnd(const WorkingBand& band) { previousBandEnd_ = band.EndLine(); }
  bool HasHalftoningStarted() const;
  const InkOrder& Inks() const { return inks_; }

  bool IsOpen() const { return processor_ && output_; }
  HalftoneProcessor* Processor() const { return processor_.get(); }
  OutputController* Output() const { return output_.get(); }
  CPRTInfoSet& Params() const { return *parameters_; }
  const HSCtrl& Job() const { return *job_; }

 private:
  void ShareContext();
  Result CheckPage() const;

  CPRTInfoSet* parameters_ = nullptr;
  HSCtrl* job_ = nullptr;
  std::unique_ptr<HalftoneProcessor> processor_;
  std::unique_ptr<OutputController> output_;

  InkOrder inks_;
  int32_t bannerMode_ = 0;
  int32_t previousBandEnd_ = 0;
  std::array<ByteBuffer, TAVO_IMAGE_NUM_MAX> reduced_;  // what 16-bit images become
};

}  // namespace tavo
