// The life of the module and its instances. The bands are in lacestep_bands.cpp and lacestep_data_out.cpp.
#include "engine/output/controllers/lacestep_output_controller.h"

#include <algorithm>

#include "engine/core/os/scope_exit.h"
#include "engine/core/os/text.h"
#include "engine/core/params/param_callbacks.h"
#include "engine/resources/resource_pair.h"

namespace tavo {
namespace {

// The flag of LSIF_Terminate.
enum : int32_t { kInstanceDeleted = 0, kJobEnded = 1 };

}  // namespace

// ---- The module ----

Result LacestepOutputController::Open(int32_t spoolType, TAVO_SPOOL_FUNC callback, void* user) {
  // The base goes first because it fails without a parameter manager, which both later steps read
  // their paths from.
  TAVO_TRY(OutputController::Open(spoolType, callback, user));
  TAVO_TRY(LoadModule());
  return CheckModuleResource();
}

Result LacestepOutputController::LoadModule() {
  constexpr Result kNotFound = TAVO_ERR_FILE_OPEN | ERR_FROM_OUTPUT;
  const auto path = Params().Text(Param::LacestepModulePath);
  TAVO_REQUIRE(path, kNotFound, "LacestepModule path = ZT_NULL\n");
  module_ = TryMake<LacestepModule>(*path);
  TAVO_REQUIRE(module_, TAVO_ERR_MEMORY | ERR_FROM_OUTPUT, "new fail(Lacestep Module)\n");

  const LoadResult loaded = module_->Load();
  // A library that can't be found counts as a file error, and one that is found but doesn't load
  // properly as a resource error, so the host can tell the two apart.
  TAVO_REQUIRE(loaded != LoadResult::NoLibrary, kNotFound, "Lacestep module path wrong [%s]\n", path->c_str());
  TAVO_REQUIRE(loaded == LoadResult::Loaded, TAVO_ERR_RESOURCE | ERR_FROM_OUTPUT, "Lacestep module wrong [%s]\n",
               path->c_str());
  return TAVO_OK;
}

Result LacestepOutputController::CheckModuleResource() const {
  const auto path = Params().Text(Param::LacestepResourcePath);
  // The resource is optional: with no path set there is nothing to check, and Open succeeds.
  if (!path) return TAVO_OK;
  const Result checked = ResourcePair::CheckFileKind(path->c_str(), ResourceKind::Interleave);
  // Hosts know this failure as one of the halftone side.
  TAVO_REQUIRE(checked == TAVO_OK, checked | ERR_FROM_HALFTONE, "Lacestep resource file or path wrong [%s]\n",
               path->c_str());
  return TAVO_OK;
}

// The order matters. Handles are ended while the module is still loaded, and the queues, which
// hold the address of the sink, are reset before the base destroys it. A second call finds no
// handles and no module, so the destructor may run this after an explicit Release.
void LacestepOutputController::Release() {
  for (Instance& instance : instances_) {
    if (instance.handle) module_->Terminate(instance.handle, kInstanceDeleted);
    instance = {};
  }
  module_.reset();
  OutputController::Release();
}

// ---- Jobs ----

Result LacestepOutputController::StartJob() {
  dumps_.clear();
  // An empty prefix turns the dumps off, even with a logger present.
  dumping_ = Logger() && Logger()->GetImageDumpPrefix()[0] != '\0';
  return OutputController::StartJob();
}

// Each step that fails returns at once, before the buffers are freed and before the base sends the
// job's end. The instances must end before the base runs, so that whatever they still write comes
// ahead of the JobEnd commands.
Result LacestepOutputController::EndJob() {
  if (IsCommandOutputOn()) {
    TAVO_TRY(PutEndMarker());
    // FinishPage closes the instances only for cut paper. In the other modes the last page is
    // still open in the module here, unless an abort has cleared the page.
    if (JobEndMode() != kCutPaper && IsPageStarted()) TAVO_TRY(WithOrigin(CloseBanner(), ERR_FROM_OUTPUT));
    TAVO_TRY(TerminateInstances());
  }
  split_ = {};
  joinedPass_.Release();
  for (ByteBuffer& gathered : gatheredGroups_) gathered.Release();
  return OutputController::EndJob();
}

// The job's last page was left open for one that never came.
Result LacestepOutputController::CloseBanner() {
  // Without a first handle, no page of this job got as far as the module, so there is nothing to
  // close.
  if (!instances_.front().handle) return TAVO_OK;
  TAVO_TRY(Sink().SetTag(OutputTag::Raster));
  return Executed(CloseInstances());
}

// An instance that fails to end is still there for the next attempt.
Result LacestepOutputController::TerminateInstances() {
  for (Instance& instance : instances_) {
    if (!instance.handle) continue;
    const Result code = module_->Terminate(instance.handle, kJobEnded);
    // The queue's failure is taken in either case, but the two kinds end differently. If the
    // module returns an error, the handle stays. If only the host refused a block, the instance is
    // gone and is reset before the failure is returned. Later instances wait for the next call
    // either way.
    const Result result = instance.Outcome(code);
    TAVO_REQUIRE(code == TAVO_OK, result, "Lacestep Terminate fail\n");
    instance = {};
    TAVO_TRY(result);
  }
  return TAVO_OK;
}

// ---- Pages ----

Result LacestepOutputController::StartPage(const HSCtrl& job, const InkOrder& inks, int32_t bannerMode) {
  // The job info has to be set first, since the dumps and the init record read their images and
  // convs through Job().
  SetJobInfo(&job);
  split_.DropPendingLines();
  const int32_t instanceCount = ReadInstanceCount();
  TAVO_TRY(StartDumps(instanceCount));

  // What the module writes as it starts belongs behind the commands that open the page.
  Sink().SetHold(true);
  // This runs on every way out, the successful one included, where it comes after the hold has
  // been lifted.
  const ScopeExit dropOnFailure([this] { Sink().DropHeld(); });
  if (IsCommandOutputOn()) {
    TAVO_TRY(PutEndMarker());
    // The module starts before the base sends the page's opening commands; the hold is what puts
    // its output behind them. With command output off, no instance is initialized and
    // instanceCount_ keeps its earlier value.
    TAVO_TRY(InitializeInstances(instanceCount, inks));
  }
  TAVO_TRY(OutputController::StartPage(job, inks, bannerMode));
  TAVO_REQUIRE(Sink().SetHold(false) == kTaken, TAVO_ERR_OUTPUT);
  return WaitDrained();
}

// SplitLayers wins over StackedLayers when both are on; with neither, the page has one instance.
// The value is not limited here: StartDumps caps it for itself, and InitializeInstances refuses
// what is outside 1 to 16.
int32_t LacestepOutputController::ReadInstanceCount() const {
  for (const Param layers : {Param::SplitLayers, Param::StackedLayers}) {
    if (Params().IsOn(layers)) return *Params().Int(layers);
  }
  return 1;
}

// The dumps are only started, which describes the page; no line is ever written to them.
Result LacestepOutputController::StartDumps(int32_t instanceCount) {
  if (!dumping_ || Job().IsIntermediate()) return TAVO_OK;
  const int32_t resolutionX = Params().IntOr(Param::PrintResX, 0);
  const int32_t resolutionY = Params().IntOr(Param::PrintResY, 0);
  const int32_t bitsPerDot = Params().IntOr(Param::BitsPerColor, 0);

  for (int32_t conv = 0; conv < CountOf(Job().Convs()); ++conv) {
    const IMAGE_INFO& image = Job().Images()[Job().Convs()[conv].image_index];
    for (int32_t instance = 0; instance < std::min(instanceCount, kMaxInstances); ++instance) {
      for (int32_t ink = 0; ink < Job().InkAll().Count(); ++ink) {
        // For conv 0, instance 1 and ink 2 this gives "StackedHT_Conv0_s1_ch2".
        const std::string name = Format("StackedHT_Conv%d_s%d_ch%d", conv, instance, ink);
        const DumpPage page{Logger()->GetImageDumpPrefix(),
                            name.c_str(),
                            resolutionX,
                            resolutionY,
                            image.image_size_x,
                            image.image_size_y,
                            Job().InkAll()};
        // A dump stays in the map from page to page and is reset only when first made, so its page
        // count carries on until StartJob clears the map.
        const auto [entry, isNew] = dumps_.try_emplace(name);
        RawImageDump& dump = entry->second;
        if (isNew) dump.Reset(true);
        TAVO_REQUIRE(dump.StartHeadPage(page, 1, bitsPerDot) == TAVO_OK, TAVO_ERR_OUTPUT, "Fail [Debug] file open()\n");
      }
    }
  }
  return TAVO_OK;
}

// The record holds addresses of members and of the job's data, not copies. pageInks_ and
// moduleMessage_ must therefore be filled in before this call and must not move afterwards.
LsInitRecord LacestepOutputController::MakeInitRecord() {
  LsInitRecord record{};
  record.get_context = &Params().Table();
  record.get_param = ParamGetCallback;
  record.ink_num = pageInks_.codes.Count();
  record.ink_codes = pageInks_.codes.data();
  record.ink_flags = pageInks_.bytes.data();
  record.output = InstanceOutputQueue::QueueOutput;
  record.repeat_mode = IsRepeatMode();
  record.image_num = CountOf(Job().Images());
  record.conv_num = CountOf(Job().Convs());
  record.base = &Job().Base();
  record.images = Job().Images().data();
  record.convs = Job().Convs().data();
  record.message = moduleMessage_.data();
  record.message_size = CountOf(moduleMessage_);
  record.debug_log = Logger() ? &Logger()->GetDebugLog() : nullptr;
  return record;
}

Result LacestepOutputController::InitializeInstances(int32_t count, const InkOrder& inks) {
  TAVO_REQUIRE(count >= 1 && count <= kMaxInstances, TAVO_ERR_PARAM_OUTRANGE);
  instanceCount_ = count;
  pageInks_ = inks;
  moduleMessage_ = {};

  // All instances share one record; only the queue and the number change between calls.
  LsInitRecord record = MakeInitRecord();
  for (int32_t i = 0; i < count; ++i) {
    Instance& instance = instances_[i];
    instance.output.SetSink(&Sink());
    record.output_context = &instance.output;
    // A lone instance is number 0, while several count from 1: three instances get 1, 2 and 3.
    record.instance = static_cast<uint8_t>(count == 1 ? 0 : i + 1);
    // A failure leaves the instances before this one alive. Their handles stay in instances_,
    // where TerminateInstances or Release finds them.
    if (const Result result = instance.Outcome(module_->Initialize(&instance.handle, &record)); result != TAVO_OK) {
      // The module writes into this buffer, so the last byte is forced to zero before the text is
      // logged as a string.
      moduleMessage_.back() = '\0';
      LogError("Lacestep Initialize fail\n");
      LogError(moduleMessage_.data());
      return result;
    }
  }
  // MakeInitRecord leaves this field at zero, so a value here comes from the module, and with
  // several instances from the last one. Joining their output pass by pass needs at least one
  // line; a lone instance may leave it at 0.
  passHeight_ = record.pass_height;
  TAVO_REQUIRE(count == 1 || passHeight_ >= 1, TAVO_ERR_RESOURCE | ERR_FROM_OUTPUT);
  return TAVO_OK;
}

Result LacestepOutputController::FinishPage(bool aborted, int32_t bannerMode) {
  if (IsCommandOutputOn()) {
    TAVO_TRY(PutEndMarker());
    // In the other modes the page stays open in the module, and EndJob closes it through
    // CloseBanner.
    if (bannerMode == kCutPaper) TAVO_TRY(WithOrigin(CloseInstances(), ERR_FROM_OUTPUT));
  }
  return ClosePage(aborted, bannerMode);
}

// ---- Calls that every instance gets ----

template <typename Call>
Result LacestepOutputController::CallInstances(Call call) {
  Result result = TAVO_OK;
  // A failure doesn't stop the loop: the remaining instances still get the call, and the first
  // failure is returned. Instances without a handle are skipped, and before any page has used the
  // module the span is empty, which gives TAVO_OK.
  for (Instance& instance : PageInstances()) {
    if (instance.handle) result = FirstFailure(result, instance.Outcome(call(instance.handle)));
  }
  return result;
}

Result LacestepOutputController::CloseInstances() {
  return CallInstances([this](LSIF_HANDLE handle) {
    // The closing step carries no planes; apart from these two fields the record stays zero.
    LsStepRecord step{};
    step.line_num = 1;
    step.closing = 1;
    return module_->DoLaceStep(handle, &step);
  });
}

Result LacestepOutputController::Flush() {
  return WithOrigin(CallInstances([this](LSIF_HANDLE handle) { return module_->Flush(handle); }), ERR_FROM_OUTPUT);
}

}  // namespace tavo
