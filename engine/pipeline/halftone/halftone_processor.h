#pragma once

#include <tavo/halftone_module.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/diagnostics/raw_image_dump.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/core/params/ink_list.h"
#include "engine/pipeline/halftone/group_planes.h"
#include "engine/pipeline/halftone/halftone_worker.h"
#include "engine/pipeline/halftone/handle_table.h"
#include "engine/pipeline/halftone/image_copies.h"
#include "engine/pipeline/halftone/line_split.h"
#include "engine/pipeline/halftone/sequence_words.h"
#include "engine/pipeline/halftone/sliced_buffer.h"
#include "engine/pipeline/image/band.h"
#include "engine/pipeline/image/halftone_output.h"
#include "engine/pipeline/image/plane_converter.h"

namespace tavo {

class CPRTInfoSet;
class HalftoneModule;

// Drives the halftone module for one engine instance: splits each band among up to 16 workers, lets each of them call
// the module on handles of its own, and gathers the lines into the planes of the output groups.
//
// For each page: StartPage, GetInkOrder, then for each band PrepareBand, Run, GetOutput and CheckBandResult, and before
// a gap or the page's end FlushRemainder and GetOutput. Only the engine's calling thread may call these.
class HalftoneProcessor : public ErrorReporter {
 public:
  virtual ~HalftoneProcessor();

  void SetParameterManager(CPRTInfoSet* parameters) { parameters_ = parameters; }
  void SetJobDescription(const HSCtrl* job) { job_ = job; }
  void SetParamChanged(bool) {}  // every page reads its settings afresh
  Result BindModule();
  // Ends every handle and unloads the module.
  Result Terminate();

  Result BeginJob();
  Result EndJob();
  Result StartRepeat();
  Result EndRepeat();

  // With `carry` (banner printing) the page's lines are numbered on from those of the page before.
  Result StartPage(const HSCtrl& job, bool carry);
  virtual Result EndPage() = 0;

  // Gives the code byte of each of these inks, or without any of each ink that the page prints.
  Result GetInkOrder(InkOrder* order, std::span<const int32_t> codes = {});
  const InkList& GetInkSet() const { return inkSet_; }
  int32_t GetInkSetCount() const { return inkSet_.Count(); }
  // Null until a page has been started.
  HTIF_HANDLE GetModuleHandle(int32_t conv, int32_t worker) const;
  Result GetColorConvertData(uint8_t* inks, const uint8_t* pixel);
  Result GetDoubleGammaOrg(void* a, void* b, void* c, void* d, int32_t inks);

  // Whether ApplyInkLimit may change the image's samples on this page. Only stacked halftoning has an ink limit.
  virtual bool LimitsInk(const IMAGE_INFO& /*image*/) const { return false; }
  // In place, on lines of pixels that are data_ch_num bytes each.
  virtual Result ApplyInkLimit(uint8_t* /*pixels*/, const IMAGE_INFO& /*image*/, int32_t /*lineBytes*/,
                               int32_t /*lines*/) {
    return TAVO_OK;
  }

  // The band has been checked, its samples have 8 bits, and its clip rectangles are in image coordinates like its band
  // rectangles. Its pixels and plane lists must last until Run has returned.
  Result PrepareBand(const Band& band);
  Result Run();
  // Run for the already halftoned data of conversion 0 alone.
  Result RunDirect();
  static Result CheckBandResult(const Band& band);
  // Pulls the lines that the module still holds.
  Result FlushRemainder();
  // The lines of the last Run or FlushRemainder. Without any, the descriptors keep the shape of the page's last lines.
  HalftoneOutput& GetOutput() { return output_; }

 protected:
  // How one variant maps a band's lines to output lines.
  struct BandScale {
    int32_t resolution;  // of the output; no image may be finer
    int64_t height;      // of the whole band, in output lines
    int64_t percent;
    int64_t jobScale;  // as the module is told it
  };

  HalftoneProcessor();

  // ---- What the variants do their own way, in the order of a page ----

  virtual bool WantsDumps() const = 0;
  // Sets layerCount_ and mainSlot_.
  virtual Result ChooseLayers() = 0;
  virtual Result StartHandles() = 0;
  virtual Result StartDumps() = 0;

  virtual BandScale ScaleOf(const IMAGE_INFO& image, int32_t height) const = 0;
  virtual Result AllocConvBuffer(int32_t conv, int32_t lines) = 0;
  // The input lines that each worker's share is a multiple of.
  virtual int32_t BlockOf(const LineFlow& flow) const = 0;
  // Hands a worker the record for its share of a conversion.
  virtual Result SetJob(HalftoneWorker& worker, int32_t conv, const HtLineJob& job) = 0;
  virtual bool HasWorkLeft(const HalftoneWorker& worker, int64_t steps) const = 0;
  // One step of a worker, on its thread: the next few lines of every conversion and layer.
  virtual Result ProcessLines(HalftoneWorker& worker) = 0;
  virtual Result PullRemainder(HalftoneWorker& worker) = 0;
  // Writes what the lines of a band or remainder look like before their groups are formed.
  virtual void DumpConverted(const HalftoneOutput& /*output*/) {}
  virtual void ReleasePageMemory() {}

  // ---- What they share ----

  bool ConvertsOnly() const;
  const IMAGE_INFO& ImageOf(int32_t conv) const { return images_[job_->Convs()[conv].image_index]; }
  Result NumberConversions(SequenceWords* words);
  // The record of a handle that makes the page's output, with the fields in their single-layer order.
  HtInitRecord InitRecord(int32_t conv, int32_t worker, int32_t sequenceWord);
  Result ResetVPositions();
  void TerminateHandles();
  // The dump of that name, which counts the pages of the job.
  RawImageDump& Dump(const std::string& name);
  // It points to the name and the codes.
  DumpPage DumpPageOf(const std::string& name, const IMAGE_INFO& image, std::span<const int32_t> codes) const;
  Result CheckDumpStarted(Result started) const;

  // Sizes as the conversion's first handle gives them.
  Result AskOutputSize(int32_t conv, int32_t lines, int32_t inks, int32_t* size) const;
  Result AskInkSize(int32_t conv, int32_t lines, int32_t inks, int32_t* size) const;
  Result CheckSizeGiven(Result asked) const;
  Result ReserveForConv(SlicedBuffer& buffer, int32_t count, int32_t bytesEach) const;
  Result AskRows(HTIF_HANDLE handle, int32_t* rows) const;
  // Puts the worker's share of an image that is already halftoned into layer 0.
  Result DirectConvert(HalftoneWorker& worker, int32_t conv) const;
  int64_t OutputLinesOf(const LineShare& share) const;

  CPRTInfoSet* parameters_ = nullptr;
  const HSCtrl* job_ = nullptr;
  std::unique_ptr<HalftoneModule> module_;
  HandleTable handles_;
  std::array<HalftoneWorker, kMaxThreads> workers_;
  bool dumping_ = false;

  // The page.
  int32_t convCount_ = 0;
  int32_t workerCount_ = 0;  // that have handles
  int32_t layerCount_ = 1;
  int32_t mainSlot_ = 0;  // of the handle that takes the host's pixels; layer l has slot l
  InkList inkSet_;
  GroupPlanes groups_;
  ImageCopies images_;
  bool carry_ = false;
  int32_t carriedLines_ = 0;  // input lines of the banner's earlier pages
  int32_t pageLines_ = 0;

  // The band.
  LineFlow flow_;
  LineShares shares_;
  std::array<SlicedBuffer, TAVO_CONV_NUM_MAX> convBuffers_;  // a slice for each layer

 private:
  using WorkerRoutine = Result (HalftoneProcessor::*)(HalftoneWorker&);

  void ResetDumpState();
  Result CheckInkSet();
  void CopyImageInfo() { images_.Assign(job_->Images()); }
  int32_t ReadThreadCount() const;
  void PrepareWorkers();
  Result ReadProcessLine();
  Result ConfigureConverters();
  void ReleaseMemory();

  Result AllocateBuffers(int64_t height);
  Result AllocateGroupBuffers(int32_t lines);
  bool CanSkipGroupCopy() const;
  std::span<uint8_t> GroupBuffer(int32_t layer, int32_t group) const;
  void ClearBandOutput();
  Result FindHeldLines();
  Result SetBandInput(const Band& band, const BandScale& scale);
  Result SetConvInput(const Band& band, int32_t conv, int32_t jobScale);
  HalftoneWorker& WorkerOf(int32_t share) { return workers_[(startWorker_ + share) % workerCount_]; }

  Result RunWorkers(WorkerRoutine routine, const char* failureMessage);
  Result Worker(HalftoneWorker& worker);
  Result DirectWorker(HalftoneWorker& worker);
  Result ReadRowBytes(HalftoneWorker& worker) const;
  uint8_t* NextLine(const HalftoneWorker& worker, int32_t conv, int32_t layer) const;
  void PointAtNextLine(HalftoneWorker& worker) const;
  Result CheckLines(HalftoneWorker& worker) const;
  Result TakeLines(HalftoneWorker& worker) const;
  Result MergeWorkers();
  void DescribeOutput(const HalftoneWorker& worker);
  void SetOutputLines(int32_t firstLine, int32_t lineCount);

  bool repeatMode_ = false;
  std::map<std::string, RawImageDump> dumps_;
  int32_t pageThreads_ = 1;  // as the settings ask; a count below 1 is refused only when a band needs it
  int32_t bandThreads_ = 1;
  int64_t linesSoFar_ = 0;     // buffer lines of the page's bands; no module can hold more
  int32_t startWorker_ = 0;    // the one whose handles hold lines; it takes the first share
  SlicedBuffer groupBuffers_;  // a slice for each layer and group
  bool skipsGroupCopy_ = false;
  std::array<BANDBMP_INFO2, TAVO_CCC_NUM_MAX> cccBands_{};
  HalftoneOutput output_;
};

}  // namespace tavo
