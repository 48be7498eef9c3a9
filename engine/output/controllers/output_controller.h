#pragma once

#include <tavo/tavo.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/core/params/prt_info_set.h"
#include "engine/output/ink/dot_counter.h"
#include "engine/output/spool/output_sink.h"
#include "engine/pipeline/image/band.h"
#include "engine/pipeline/image/halftone_output.h"

namespace tavo {

class CommandResource;
class InkAmountClient;
enum class CommandGroupId : int32_t;

// The values of Param::BannerMode.
enum BannerMode : int32_t {
  kCutPaper = 0,   // each page is ended and ejected
  kBanner = 1,     // the pages of a job are joined into one
  kColorBase = 2,  // each page is ejected, but not ended
};

// The output end of a job controller. This base frames jobs and pages with the groups of the command resource, counts
// dots and works out ink amounts; a subclass for each spool type turns the bands into printer data. The engine's state
// machine guarantees the order of the calls, all of which come on the engine's thread.
//
// A write that the host refuses fails the call in progress with TAVO_ERR_OUTPUT, except in an aborted page's end and in
// Terminate. A failed EndPage or EndJob may be called again: it sends its command groups anew, but counts no ink twice.
class OutputController : public ErrorReporter {
 public:
  // Null when memory runs out. Next come the three setters, then Open.
  static std::unique_ptr<OutputController> Create(int32_t spoolType);

  virtual ~OutputController();
  OutputController(const OutputController&) = delete;
  OutputController& operator=(const OutputController&) = delete;

  void SetEngine(CPRTInfoSet* parameters) { parameters_ = parameters; }
  void SetLog(ApiTraceLogger* logger) { SetLogger(logger); }
  void SetJobInfo(const HSCtrl* job) { job_ = job; }
  void SetParamChanged(bool changed) { paramsChanged_ = changed; }

  // ---- The life of an instance ----

  virtual Result Open(int32_t spoolType, TAVO_SPOOL_FUNC callback, void* user);
  // Ignores the host's answers by itself, and ends with Release.
  Result Terminate();
  virtual void Release();

  // ---- Jobs and pages ----

  virtual Result StartJob();
  Result SendGroup1();
  virtual Result EndJob();

  // May rearrange the page before it is halftoned.
  virtual Result PreparePage(HSCtrl& /*job*/) { return TAVO_OK; }
  virtual Result StartPage(const HSCtrl& job, const InkOrder& inks, int32_t bannerMode);
  Result EndPage(int32_t pageFlag, int32_t bannerMode);
  // For a caller that has bands to send before it can call EndPage: it holds the result from before the first of them.
  AnswersIgnored IgnoreAnswersIfAborted(int32_t pageFlag) {
    return AnswersIgnored(pageFlag == TAVO_PAGE_ABORT ? sink_.get() : nullptr);
  }

  Result StartRepeatMode();
  Result DoRepeat();
  Result EndRepeatMode();

  // ---- Bands ----

  // Widens the page's printed rectangle by the area's clip, which is in image coordinates here.
  void NoteBandRect(const AREA_INFO& area);
  // Here it only counts the dots. `last` marks the lines that a flush of the halftone processor gave.
  virtual Result BandOut(const HalftoneOutput& band, const InkOrder& inks, bool last);
  virtual Result HtBandOut(const Band& /*band*/) { return TAVO_OK; }
  virtual Result Flush() { return TAVO_OK; }
  // Moves the paper over image lines that no band covers.
  virtual Result Feed(int32_t /*fromLine*/, int32_t /*toLine*/) { return TAVO_OK; }
  virtual bool HasPendingOutput() const { return false; }

  // ---- What is produced. All are false before Open and after Release. ----

  bool HasWriteCallback() const { return sink_ && sink_->HasWriteCallback(); }
  bool IsCommandOutputOn() const;
  bool IsRasterOutputOn() const;
  bool IsInkAmountOn() const;

  // ---- The parameter manager's operations; TAVO_ERR_UNKNOWN without one. ----

  Result SetValue(Param id, const void* values, int32_t count, Access access);
  Result GetValueEx(Param id, void* buffer, int32_t* count, Access access) const;
  Result GetValue(Param id, const void** values, Access access) const;
  Result GetValueNum(Param id, int32_t* count, Access access) const;

 protected:
  OutputController();

  // Open is OpenStream, then InitInkClient.
  Result OpenStream(int32_t spoolType, TAVO_SPOOL_FUNC callback, void* user);
  Result InitInkClient();

  // StartPage is these three. SendPageStart does nothing while command output is off.
  enum class PageStartFailure { Logged, Silent };
  Result SetUpPage(const HSCtrl& job, const InkOrder& inks, int32_t bannerMode);
  Result SendPageStart(PageStartFailure failure);
  void MarkPageStarted();

  // What EndPage runs, with the answers already ignored for an aborted page and the mode already kCutPaper in repeat
  // mode. A subclass sends what it still owes the page, and then calls ClosePage.
  virtual Result FinishPage(bool aborted, int32_t bannerMode) { return ClosePage(aborted, bannerMode); }
  // Counts the page's ink, sends its closing groups and waits for the host. With a `pending` failure it sends no group,
  // and returns that failure.
  Result ClosePage(bool aborted, int32_t bannerMode, Result pending = TAVO_OK);

  // The first step of Terminate, with the answers already ignored.
  virtual void FlushBeforeTerminate() {}

  // The sink's operations while command output is on; otherwise nothing.
  Result PutEndMarker() { return IsCommandOutputOn() ? sink_->PutEndMarker() : TAVO_OK; }
  Result WaitDrained() { return IsCommandOutputOn() ? sink_->WaitDrained() : TAVO_OK; }

  // BandOut's counting, for no more than the band's first `lineLimit` lines.
  Result CountBand(const HalftoneOutput& band, int32_t lineLimit);

  CPRTInfoSet& Params() const { return *parameters_; }
  OutputSink& Sink() const { return *sink_; }  // from Open to Release
  const HSCtrl& Job() const { return *job_; }  // from StartPage on
  const IMAGE_INFO& FirstImage() const { return job_->Images().front(); }

  bool IsRepeatMode() const { return repeatMode_; }
  // False once a page has been aborted, until the next page or job starts.
  bool IsPageStarted() const { return pageStarted_; }
  // The banner mode in which EndJob ends the job.
  int32_t JobEndMode() const;

 private:
  Result LoadCommands();
  void StartRing();
  Result Emit(OutputTag tag, std::initializer_list<CommandGroupId> groups);
  Result SendAndWait(OutputTag tag, CommandGroupId group);
  Result SendPageEnd(bool aborted, int32_t bannerMode);
  Result SendJobEnd(int32_t mode);

  // In output_controller_ink.cpp
  std::span<const int32_t> OutputInks() const;
  bool UsesInkModule() const { return inkClient_ && IsInkAmountOn(); }
  Result StartInkJob();
  Result StartInkPage(int32_t bannerMode);
  Result EndInkPage();
  Result EndInkJob();
  Result ResetInkAmountData(int32_t bannerMode, bool jobStart);
  Result InitDotCount(const InkOrder& inks);
  Result CountDots(std::span<const HtPlaneDesc> groups, int32_t lineLimit);
  void PublishDotCounts();
  Result ComputeInkAmount();
  Result AddModuleAmounts(std::span<const uint8_t> totals, int32_t levels);
  Result AddDropletAmounts(std::span<const uint8_t> totals, int32_t levels);

  CPRTInfoSet* parameters_ = nullptr;
  const HSCtrl* job_ = nullptr;
  std::unique_ptr<OutputSink> sink_;
  std::unique_ptr<CommandResource> commands_;
  std::unique_ptr<InkAmountClient> inkClient_;  // null when no module is configured
  DotCounterHolder dots_;
  InkOrder inks_;

  int32_t pageStartMode_ = kCutPaper;
  bool paramsChanged_ = false;
  bool firstPage_ = false;
  bool pageStarted_ = false;
  bool repeatMode_ = false;
  bool repeatedPage_ = false;  // the last page ended in repeat mode
  bool pageInkCounted_ = false;
};

}  // namespace tavo
