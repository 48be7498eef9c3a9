// A halftone processor's module, jobs and pages. Its bands are in halftone_band.cpp and halftone_run.cpp.
#include "engine/pipeline/halftone/halftone_processor.h"

#include <tavo/tavo.h>

#include <algorithm>

#include "engine/core/diagnostics/api_trace_logger.h"
#include "engine/core/params/param_callbacks.h"
#include "engine/core/params/prt_info_set.h"
#include "engine/pipeline/modules/halftone_module.h"
#include "engine/resources/resource_pair.h"

namespace tavo {

// Loads the halftone module and takes it through jobs and pages. BindModule must succeed before
// StartPage, which chooses layers, builds the output groups, prepares the workers, starts the
// handles and reads the process line that the band code relies on. Steps that differ between
// variants are virtual calls between the shared ones. EndJob ends the handles and frees the page's
// memory but keeps the module for the next job, while Terminate and the destructor unload it as
// well.
HalftoneProcessor::HalftoneProcessor() = default;

HalftoneProcessor::~HalftoneProcessor() { TerminateHandles(); }

Result HalftoneProcessor::BindModule() {
  TAVO_REQUIRE(parameters_, TAVO_ERR_PARAM);
  // The old module goes first, so a failed bind leaves none and StartPage then answers
  // TAVO_ERR_STATE.
  TerminateHandles();

  const auto path = parameters_->Text(Param::HalftoneModulePath);
  TAVO_REQUIRE(path, FromHalftone(TAVO_ERR_FILE_OPEN), "HalftoneModule path = ZT_NULL\n");
  auto module = TryMake<HalftoneModule>(*path);
  TAVO_REQUIRE(module, FromHalftone(TAVO_ERR_MEMORY), "new fail(Halftone Module)\n");
  const LoadResult loaded = module->Load();
  TAVO_REQUIRE(loaded != LoadResult::NoLibrary, FromHalftone(TAVO_ERR_FILE_OPEN), "Halftone module path wrong [%s]\n",
               path->c_str());
  TAVO_REQUIRE(loaded == LoadResult::Loaded, FromHalftone(TAVO_ERR_RESOURCE), "Halftone module wrong [%s]\n",
               path->c_str());

  const auto resource = parameters_->Text(Param::HalftoneResourcePath);
  TAVO_REQUIRE(resource, FromHalftone(TAVO_ERR_FILE_OPEN), "Halftone resource path = ZT_NULL\n");
  const Result kind = ResourcePair::CheckFileKind(resource->c_str(), ResourceKind::Halftone);
  TAVO_REQUIRE(kind == TAVO_OK, FromHalftone(kind), "Halftone resource file or path wrong [%s]\n", resource->c_str());

  // Kept only once both the library and the resource file have passed; until then the new module
  // is a local that any early return unloads.
  module_ = std::move(module);
  return TAVO_OK;
}

Result HalftoneProcessor::Terminate() {
  TerminateHandles();
  ReleaseMemory();
  return TAVO_OK;
}

void HalftoneProcessor::TerminateHandles() {
  // Handles belong to the loaded library, so they must be given up before the module is released.
  if (module_) handles_.Abandon(*module_);
  module_.reset();
}

Result HalftoneProcessor::BeginJob() {
  ResetDumpState();
  return TAVO_OK;
}

void HalftoneProcessor::ResetDumpState() {
  dumps_.clear();
  // Decided once for the job: it takes a logger, a prefix that is not empty, and a variant that
  // wants dumps.
  dumping_ = Logger() && *Logger()->GetImageDumpPrefix() != '\0' && WantsDumps();
}

Result HalftoneProcessor::EndJob() {
  // The result is held back so that the counters and memory are reset even when ending the handles
  // fails.
  const Result terminated = module_ ? handles_.Terminate(*module_, carry_) : TAVO_OK;
  carriedLines_ = pageLines_ = 0;
  repeatMode_ = false;
  ReleaseMemory();
  return terminated;
}

// An idle instance keeps nothing whose size depends on its last page.
void HalftoneProcessor::ReleaseMemory() {
  linesSoFar_ = 0;
  shares_.Clear();
  for (HalftoneWorker& worker : workers_) worker = {};
  for (SlicedBuffer& buffer : convBuffers_) buffer = {};
  groupBuffers_ = {};
  output_ = {};
  dumps_.clear();
  ReleasePageMemory();
}

Result HalftoneProcessor::StartRepeat() {
  repeatMode_ = true;
  // The count starts from 0 once here and then runs on through the repeated pages, as StartPage
  // does not reset it in this mode.
  if (parameters_) parameters_->Overwrite(Param::SequenceCount, 0);
  return TAVO_OK;
}

Result HalftoneProcessor::EndRepeat() {
  repeatMode_ = false;
  return TAVO_OK;
}

Result HalftoneProcessor::StartPage(const HSCtrl& job, bool carry) {
  TAVO_REQUIRE(parameters_, TAVO_ERR_PARAM);
  TAVO_REQUIRE(module_, TAVO_ERR_STATE);
  job_ = &job;
  convCount_ = CountOf(job.Convs());
  linesSoFar_ = pageLines_ = startWorker_ = 0;
  shares_.Clear();

  // Order matters from here on: the layers give mainSlot_, which sizes the workers' records, the
  // ink set gives the groups that size the output, and the image copies must exist before
  // InitRecord points to them.
  TAVO_TRY(ChooseLayers());
  TAVO_TRY(CheckInkSet());
  CopyImageInfo();
  carry_ = carry && !repeatMode_;
  PrepareWorkers();
  output_ = {};
  output_.Resize(convCount_, groups_.Count(), mainSlot_ + 1);

  TAVO_TRY(StartHandles());
  // Needs the handles just started, as the module is asked through the first one.
  TAVO_TRY(ReadProcessLine());
  if (!carry_) TAVO_TRY(ResetVPositions());
  TAVO_TRY(ConfigureConverters());
  // NumberConversions stores its next count in this parameter; outside a repeat the following page
  // must begin at 0 again.
  if (!repeatMode_) parameters_->Overwrite(Param::SequenceCount, 0);
  return dumping_ ? StartDumps() : TAVO_OK;
}

Result HalftoneProcessor::CheckInkSet() {
  const auto inkSet = parameters_->Inks(Param::InkSetAll);
  TAVO_REQUIRE(inkSet, TAVO_ERR_UNKNOWN, "PrintModeIndex resource file(ZTIDS32_PRT_INKSET_ALL) is wrong. \n");
  inkSet_ = *inkSet;
  groups_ = GroupPlanes(*job_, inkSet_);
  return TAVO_OK;
}

int32_t HalftoneProcessor::ReadThreadCount() const {
  // Has an upper limit but no lower one: a setting of 0 stays 0.
  return std::min(parameters_->IntOr(Param::ThreadCount, 1), kMaxThreads);
}

void HalftoneProcessor::PrepareWorkers() {
  pageThreads_ = ReadThreadCount();
  // Even with a thread count of 0 one worker is set up, so there is a handle to ask for sizes and
  // ink order.
  workerCount_ = std::max(pageThreads_, 1);
  // One record for each pair of slot and conversion: 3 conversions with a mainSlot_ of 1 make 6.
  // Assigning them anew also wipes those of the page before.
  const size_t records = (mainSlot_ + 1) * convCount_;
  for (int32_t i = 0; i < workerCount_; ++i) {
    HalftoneWorker& worker = workers_[i];
    worker.index = i;
    worker.convCount = convCount_;
    worker.jobs.assign(records, {});
    worker.descs.assign(records, {});
    worker.firstDescs.assign(records, {});
  }
}

Result HalftoneProcessor::NumberConversions(SequenceWords* words) {
  SequenceRule rule;
  // A missing parameter leaves the rule's own default in place.
  rule.bits = parameters_->IntOr(Param::SequenceBits, rule.bits);
  rule.modulus = parameters_->IntOr(Param::SequenceModulus, rule.modulus);
  rule.shift = parameters_->IntOr(Param::SequenceShift, rule.shift);
  rule.count = parameters_->IntOr(Param::SequenceCount, rule.count);
  rule.headSplitCount = parameters_->IntOr(Param::HeadSplitCount, rule.headSplitCount);
  rule.reverseGroups = parameters_->IsOn(Param::ReverseGroupOrder);

  const auto sequence = ComputeSequenceWords(rule, job_->Groups(), convCount_);
  TAVO_REQUIRE(sequence, TAVO_ERR_PARAM_OUTRANGE);
  // Each call moves the stored count on, so a second call for the same page would number its
  // conversions differently.
  parameters_->Overwrite(Param::SequenceCount, sequence->nextCount);
  *words = sequence->words;
  return TAVO_OK;
}

HtInitRecord HalftoneProcessor::InitRecord(int32_t conv, int32_t worker, int32_t sequenceWord) {
  HtInitRecord record{};
  // The record owns nothing: it points into the parameters, the job, images_ and the worker, so
  // these have to stay in place while the module may use them.
  record.get_context = record.set_context = &parameters_->Table();
  record.get_param = ParamGetCallback;
  record.set_param = ParamSetCallback;
  std::ranges::fill(record.minus_one, -1);
  record.convs_or_image_num.convs = job_->Convs().data();
  record.conv_num = convCount_;
  record.base = &job_->Base();
  record.image_num_or_images.image_num = CountOf(images_.All());
  record.images_or_convs.images = images_.All().data();
  record.conv_index = conv;
  record.ccc_num = job_->Base().color_conv_ch_info_num;
  record.ccc = job_->Base().p_color_conv_ch_info;
  record.uses_tinted_white = job_->ConvUsesTintedWhite(conv);
  record.sequence_word = sequenceWord;
  // Each worker has a message buffer of its own, so that threads do not write over one another's
  // text.
  record.message = workers_[worker].message.data();
  record.debug_log = Logger() ? &Logger()->GetDebugLog() : nullptr;
  record.mode = ConvertsOnly() ? HTIF_MODE_CONVERT_ONLY : HTIF_MODE_HALFTONE;
  return record;
}

bool HalftoneProcessor::ConvertsOnly() const { return job_->SpoolType() == TAVO_SPOOL_INK_PLANES; }

Result HalftoneProcessor::ReadProcessLine() {
  int32_t lines = 0;
  TAVO_TRY(module_->GetProcessLine(handles_.At(0, 0, 0), &lines));
  // AllocateBuffers rounds up to a multiple of this number, so zero or less cannot be accepted.
  TAVO_REQUIRE(lines > 0, kErrModuleAnswer);
  // Replaces the whole record, which also clears the held and buffer lines of the page before.
  flow_ = {.processLine = lines};
  return TAVO_OK;
}

Result HalftoneProcessor::ResetVPositions() {
  // The engine's line numbers and the module's vertical positions restart together; resetting one
  // alone would put them out of step.
  carriedLines_ = pageLines_ = 0;
  return handles_.ResetVPositions(*module_, convCount_, mainSlot_ + 1);
}

// Only a page of halftoned images has dots to copy.
Result HalftoneProcessor::ConfigureConverters() {
  const auto bits = parameters_->Int(Param::BitsPerColor);
  TAVO_REQUIRE(bits, TAVO_ERR_UNKNOWN);
  for (HalftoneWorker& worker : workers_) {
    // Pages of other kinds get 0 bits, as they have no dots for the converter to copy.
    worker.converter.Init(job_->IsHalftoneDirect() ? *bits : 0, worker.message.data(), CountOf(worker.message));
  }
  return TAVO_OK;
}

RawImageDump& HalftoneProcessor::Dump(const std::string& name) {
  const auto [entry, isNew] = dumps_.try_emplace(name);
  // Only a new dump is reset; later pages find the same entry and continue its count. Map entries
  // do not move, so the returned reference outlasts the adding of other dumps.
  if (isNew) entry->second.Reset(true);
  return entry->second;
}

DumpPage HalftoneProcessor::DumpPageOf(const std::string& name, const IMAGE_INFO& image,
                                       std::span<const int32_t> codes) const {
  // The logger is used unchecked, so this may be called only while dumping_ is set.
  return {.prefix = Logger()->GetImageDumpPrefix(),
          .name = name.c_str(),
          .hResolution = image.image_res_x,
          .vResolution = image.image_res_y,
          .hSize = image.image_size_x,
          .vSize = image.image_size_y,
          .inkCodes = codes};
}

Result HalftoneProcessor::CheckDumpStarted(Result started) const {
  TAVO_REQUIRE(started == TAVO_OK, TAVO_ERR_OUTPUT, "Fail [Debug] file open()\n");
  return TAVO_OK;
}

Result HalftoneProcessor::GetInkOrder(InkOrder* order, std::span<const int32_t> codes) {
  TAVO_REQUIRE(order, TAVO_ERR_PARAM);
  const InkList inks = codes.empty() ? groups_.Inks() : InkList(codes);
  TAVO_REQUIRE(!inks.empty(), TAVO_ERR_UNKNOWN);
  TAVO_REQUIRE(handles_.At(0, 0, 0), TAVO_ERR_STATE);

  int32_t unused = 0;
  const uint8_t* bytes = nullptr;
  const Result status = module_->GetInkOrder(handles_.At(0, 0, 0), &unused, &bytes);
  TAVO_REQUIRE(status == TAVO_OK, status, "Can't get ink order\n");
  for (int32_t i = 0; i < inks.Count(); ++i) {
    // The module's bytes follow the ink set, the caller's the inks asked for. With the set {10,
    // 20, 30} and the codes {30, 99}, bytes[0] comes from position 2, and bytes[1] is left as it
    // was because 99 is not in the set.
    const int32_t position = FindInkIndex(inkSet_, inks[i]);
    if (position < 0) continue;
    TAVO_REQUIRE(bytes, kErrModuleAnswer, "Can't get ink order\n");
    order->bytes[i] = bytes[position];
  }
  order->codes = inks;
  return TAVO_OK;
}

HTIF_HANDLE HalftoneProcessor::GetModuleHandle(int32_t conv, int32_t worker) const {
  // Tests against the size of the table, not the page's counts, so an index that the page does not
  // use reads an empty entry.
  const bool inTable = conv >= 0 && conv < TAVO_CONV_NUM_MAX && worker >= 0 && worker < kMaxThreads;
  return inTable ? handles_.At(conv, worker, 0) : nullptr;
}

Result HalftoneProcessor::GetColorConvertData(uint8_t* inks, const uint8_t* pixel) {
  // Asks the slot that takes the host's pixels; without a handle there the module is not called.
  const HTIF_HANDLE handle = handles_.At(0, 0, mainSlot_);
  return handle ? module_->GetColorConvertData(handle, inks, pixel) : TAVO_ERR_STATE;
}

Result HalftoneProcessor::GetDoubleGammaOrg(void* a, void* b, void* c, void* d, int32_t inks) {
  const HTIF_HANDLE handle = handles_.At(0, 0, mainSlot_);
  return handle ? module_->GetDoubleGammaOrg(handle, a, b, c, d, inks) : TAVO_ERR_STATE;
}

}  // namespace tavo
