// Which command groups are sent when. The counting of dots and ink is in output_controller_ink.cpp.
#include "engine/output/controllers/output_controller.h"

#include "engine/core/os/memory.h"
#include "engine/core/params/param_callbacks.h"
#include "engine/output/commands/command_resource.h"
#include "engine/output/ink/ink_amount_client.h"

namespace tavo {
namespace {

// The values of Param::OutputSelection and Param::InkAmountMode.
enum OutputSelection : int32_t { kCommandsOnly = 0, kRasterAndCommands = 1, kRasterOnly = 2 };
// Any other value, or none, leaves the ink amount off.
enum InkAmountMode : int32_t { kCountEveryPixel = 1, kCountSkippingPixels = 2 };

bool IsBannerMode(int32_t mode) { return mode == kCutPaper || mode == kBanner || mode == kColorBase; }

}  // namespace

OutputController::OutputController() = default;
// By the time this runs, a derived class's part is already destroyed and its override can't be
// reached. A derived class with something to release must do so in its own destructor.
OutputController::~OutputController() { OutputController::Release(); }

// ---- The life of an instance ----

Result OutputController::Open(int32_t spoolType, TAVO_SPOOL_FUNC callback, void* user) {
  TAVO_TRY(OpenStream(spoolType, callback, user));
  return InitInkClient();
}

Result OutputController::OpenStream(int32_t spoolType, TAVO_SPOOL_FUNC callback, void* user) {
  TAVO_REQUIRE(parameters_, TAVO_ERR_UNKNOWN);
  // A sink from an earlier attempt is kept, along with the spool type and callback it was made
  // with.
  if (!sink_) sink_ = TryMake<OutputSink>(spoolType, callback, user);
  TAVO_REQUIRE(sink_, TAVO_ERR_MEMORY);
  sink_->SetParameterManager(parameters_);

  TAVO_TRY(LoadCommands());
  // This depends on the callback alone, not on OutputSelection, so the host gets the group even if
  // command output is switched off.
  return HasWriteCallback() ? Emit(OutputTag::Job, {CommandGroup::ResourceLoaded}) : TAVO_OK;
}

Result OutputController::LoadCommands() {
  constexpr Result kUnreadable = TAVO_ERR_FILE_OPEN | ERR_FROM_COMMAND_RESOURCE;
  const auto path = Params().Text(Param::CommandResourcePath);
  TAVO_REQUIRE(path, kUnreadable, "Command Resource path = ZT_NULL\n");
  auto commands = TryMake<CommandResource>();
  TAVO_REQUIRE(commands, TAVO_ERR_MEMORY | ERR_FROM_COMMAND_RESOURCE, "new fail(CommandResource)\n");

  const bool loaded = commands->Load(path->c_str(), {&Params().Table(), ParamGetCallback});
  // The header is tested before the load result, so a file with a wrong header is reported as a
  // bad resource and other load failures as an unreadable file. commands_ is replaced only after
  // both tests, so a failed load leaves the previous resource in use.
  TAVO_REQUIRE(commands->HeaderOk(), TAVO_ERR_RESOURCE | ERR_FROM_COMMAND_RESOURCE,
               "Command resource file wrong [%s]\n", path->c_str());
  TAVO_REQUIRE(loaded, kUnreadable, "Command resource path wrong [%s]\n", path->c_str());
  commands_ = std::move(commands);
  return TAVO_OK;
}

Result OutputController::Terminate() {
  // Answers are ignored from here on, so a host that refuses blocks can't keep the abort commands
  // from going out.
  if (sink_) sink_->IgnoreAnswersForGood();
  FlushBeforeTerminate();
  if (IsCommandOutputOn()) TAVO_TRY(Emit(OutputTag::Job, {CommandGroup::JobAbort}));
  // The result is taken before Release destroys the ink client. Release is virtual, so a derived
  // class frees its own parts here as well.
  const Result result = inkClient_ ? inkClient_->Terminate() : TAVO_OK;
  Release();
  return result;
}

void OutputController::Release() {
  commands_.reset();
  sink_.reset();
  inkClient_.reset();
}

// ---- Jobs ----

Result OutputController::StartJob() {
  TAVO_TRY(ResetInkAmountData(kCutPaper, true));
  Result drained = TAVO_OK;
  if (IsCommandOutputOn()) {
    StartRing();
    TAVO_TRY(sink_->PutEndMarker());
    TAVO_TRY(Emit(OutputTag::Job, {CommandGroup::OutputStart}));
    // A refusal that shows only here still leaves a job that is set up.
    drained = sink_->WaitDrained();
  }
  TAVO_TRY(StartInkJob());
  // With firstPage_ and paramsChanged_ both set, the first page sends PageSetup and PageStart,
  // with no PageEject before them.
  firstPage_ = paramsChanged_ = pageStarted_ = true;
  return drained;
}

void OutputController::StartRing() {
  const int32_t wanted = Params().IntOr(Param::SpoolRingMegabytes, 0);
  int32_t megabytes = wanted;
  // The job goes on without a ring.
  if (sink_->StartRing(megabytes) != TAVO_OK) LogError("Callback thread creatre error\n");
  // StartRing may change the size it is given. The parameter is then overwritten, so that a later
  // read shows the size StartRing settled on and not the one asked for.
  if (megabytes != wanted) Params().Overwrite(Param::SpoolRingMegabytes, megabytes);
}

Result OutputController::SendGroup1() {
  return IsCommandOutputOn() ? Emit(OutputTag::Job, {CommandGroup::Group1}) : TAVO_OK;
}

Result OutputController::EndJob() {
  TAVO_TRY(EndInkJob());
  Result result = TAVO_OK;
  if (IsCommandOutputOn()) {
    TAVO_TRY(sink_->PutEndMarker());
    // The data still queued has to reach the host before the end commands are put together; a
    // refusal here returns before any of them is sent.
    TAVO_TRY(sink_->WaitDrained());
    const int32_t mode = JobEndMode();
    if (IsBannerMode(mode)) {
      TAVO_TRY(SendJobEnd(mode));
    } else if (commands_) {
      result = TAVO_ERR_PARAM_OUTRANGE;  // sends nothing, and leaves the ring to the next job's start
    }
    TAVO_TRY(sink_->WaitDrained());
  }
  repeatMode_ = false;
  // Also with command output off: the host may have switched it off since the ring was started.
  if (result == TAVO_OK && sink_) result = sink_->StopRing();
  return result;
}

// repeatedPage_ is set when a page ends in repeat mode and cleared when the next one starts, so a
// job whose last page was repeated ends as cut paper whatever BannerMode says. A missing
// BannerMode also counts as cut paper here, while SetUpPage refuses it.
int32_t OutputController::JobEndMode() const {
  return repeatedPage_ ? kCutPaper : Params().IntOr(Param::BannerMode, kCutPaper);
}

Result OutputController::SendJobEnd(int32_t mode) {
  // SendPageEnd sends nothing for a banner page, so its PageEnd and PageEject are made up for
  // here, ahead of JobEnd.
  if (mode == kBanner) TAVO_TRY(Emit(OutputTag::Page, {CommandGroup::PageEnd, CommandGroup::PageEject}));
  return Emit(OutputTag::Job, {CommandGroup::JobEnd});
}

// ---- Pages ----

Result OutputController::StartPage(const HSCtrl& job, const InkOrder& inks, int32_t bannerMode) {
  TAVO_TRY(SetUpPage(job, inks, bannerMode));
  TAVO_TRY(SendPageStart(PageStartFailure::Logged));
  MarkPageStarted();
  return TAVO_OK;
}

Result OutputController::SetUpPage(const HSCtrl& job, const InkOrder& inks, int32_t bannerMode) {
  // Only the address is kept, so the job must outlive its use here.
  job_ = &job;
  const auto mode = Params().Int(Param::BannerMode);
  TAVO_REQUIRE(mode, TAVO_ERR_PARAM);
  // The mode for the opening commands comes from the parameter, or is cut paper in repeat mode.
  // The bannerMode argument goes to the ink count only.
  pageStartMode_ = repeatMode_ ? kCutPaper : *mode;
  TAVO_REQUIRE(IsBannerMode(pageStartMode_), TAVO_ERR_PARAM_OUTRANGE);

  inks_ = inks;
  return StartInkPage(bannerMode);
}

// What is sent depends on mode and flags. With unchanged parameters, a banner page sends nothing
// and other modes send PageStart. With changed ones, PageSetup comes before PageStart, and a
// banner past its first page sends PageEject ahead of both. Silent drops only the log line for a
// failed PageStart; the code is still returned.
Result OutputController::SendPageStart(PageStartFailure failure) {
  if (!IsCommandOutputOn()) return TAVO_OK;
  const int32_t mode = pageStartMode_;
  const bool silent = failure == PageStartFailure::Silent;

  if (!paramsChanged_) {
    if (mode == kBanner || firstPage_) return TAVO_OK;
    const Result started = Emit(OutputTag::Page, {CommandGroup::PageStart});
    TAVO_REQUIRE(started == TAVO_OK || silent, started, "Unknown in cut paper or colorbase mode [%d]\n", mode);
    return started;
  }

  if (mode == kBanner && !firstPage_) {
    const Result ejected = Emit(OutputTag::Page, {CommandGroup::PageEject});
    TAVO_REQUIRE(ejected == TAVO_OK, ejected, "Unkown Banner print mode [%d]\n", mode);
  }
  TAVO_TRY(Emit(OutputTag::PageSetup, {CommandGroup::PageSetup}));
  const Result started = Emit(OutputTag::Page, {CommandGroup::PageStart});
  TAVO_REQUIRE(started == TAVO_OK || silent, started, "Unknown in page command send [%d]\n", mode);
  return started;
}

// StartPage gets here only after the opening commands have gone out. After a failure the flags
// stand as they were, so a new attempt sends the same opening.
void OutputController::MarkPageStarted() {
  paramsChanged_ = firstPage_ = repeatedPage_ = false;
  pageStarted_ = true;
}

Result OutputController::EndPage(int32_t pageFlag, int32_t bannerMode) {
  // Kept in a local so that it lasts until FinishPage has returned and covers all that the page's
  // end sends.
  const AnswersIgnored ignored = IgnoreAnswersIfAborted(pageFlag);
  // Noted at the page's end because EndRepeatMode clears repeatMode_ before JobEndMode asks.
  repeatedPage_ = repeatMode_;
  return FinishPage(pageFlag == TAVO_PAGE_ABORT, repeatMode_ ? kCutPaper : bannerMode);
}

// `pending` is a failure the caller already has. The page-end commands are then left out, but the
// ink page is still ended and the sink drained before that failure is returned. A failure while
// draining takes precedence over it.
Result OutputController::ClosePage(bool aborted, int32_t bannerMode, Result pending) {
  TAVO_REQUIRE(sink_, TAVO_ERR_UNKNOWN);
  TAVO_TRY(EndInkPage());
  if (aborted) TAVO_TRY(sink_->Abort());
  const Result sent = pending == TAVO_OK && IsCommandOutputOn() ? SendPageEnd(aborted, bannerMode) : pending;
  TAVO_TRY(sink_->WaitDrained());
  return sent;
}

Result OutputController::SendPageEnd(bool aborted, int32_t bannerMode) {
  if (aborted) {
    // The mode's normal ending still follows: cut paper sends PageAbort, PageEnd and PageEject, a
    // banner PageAbort alone.
    TAVO_TRY(Emit(OutputTag::Page, {CommandGroup::PageAbort}));
    pageStarted_ = false;
  }
  switch (bannerMode) {
    case kCutPaper:
      return Emit(OutputTag::Page, {CommandGroup::PageEnd, CommandGroup::PageEject});
    case kBanner:
      // The banner stays open; the next page's start or the job's end deals with it.
      return TAVO_OK;
    case kColorBase:
      return Emit(OutputTag::Page, {CommandGroup::PageEject});
    default:
      return TAVO_ERR_PARAM_OUTRANGE;
  }
}

// ---- Repeat mode ----

Result OutputController::StartRepeatMode() {
  const Result sent = SendAndWait(OutputTag::Repeat, CommandGroup::RepeatStart);
  repeatMode_ = true;  // also after a refusal; EndJob clears it then
  // SequenceCount is set to 0 even if the host refused the command; the refusal is still the
  // failure returned.
  return FirstFailure(sent, Params().WriteInt(Param::SequenceCount, 0));
}

Result OutputController::DoRepeat() { return SendAndWait(OutputTag::Repeat, CommandGroup::RepeatPage); }

Result OutputController::EndRepeatMode() {
  // Cleared before sending, so repeat mode is off even if the host refuses the command.
  repeatMode_ = false;
  return SendAndWait(OutputTag::Repeat, CommandGroup::RepeatEnd);
}

// ---- Sending ----

Result OutputController::Emit(OutputTag tag, std::initializer_list<CommandGroupId> groups) {
  // Having no resource counts as success, so callers needn't check for one.
  if (!commands_) return TAVO_OK;
  TAVO_TRY(sink_->SetTag(tag));
  // Sending stops at the first group that fails; the groups before it have already gone to the
  // sink.
  for (const CommandGroupId group : groups) TAVO_TRY(commands_->Emit(group, *sink_));
  return TAVO_OK;
}

Result OutputController::SendAndWait(OutputTag tag, CommandGroupId group) {
  if (!IsCommandOutputOn()) return TAVO_OK;
  TAVO_TRY(sink_->PutEndMarker());
  TAVO_TRY(Emit(tag, {group}));
  return sink_->WaitDrained();
}

bool OutputController::IsCommandOutputOn() const {
  if (!HasWriteCallback()) return false;
  const auto selection = Params().Int(Param::OutputSelection);
  // An unset parameter matches neither value and so means off. A default of 0 would not do here,
  // since 0 is kCommandsOnly.
  return selection == kCommandsOnly || selection == kRasterAndCommands;
}

bool OutputController::IsRasterOutputOn() const {
  // Spool type TAVO_SPOOL_INK_PLANES counts as having no raster output whatever the selection,
  // which also turns the ink amount off.
  if (!sink_ || sink_->SpoolType() == TAVO_SPOOL_INK_PLANES) return false;
  const auto selection = Params().Int(Param::OutputSelection);
  return selection == kRasterAndCommands || selection == kRasterOnly;
}

bool OutputController::IsInkAmountOn() const {
  if (!IsRasterOutputOn()) return false;
  const auto mode = Params().Int(Param::InkAmountMode);
  return mode == kCountEveryPixel || mode == kCountSkippingPixels;
}

// ---- Parameters ----

Result OutputController::SetValue(Param id, const void* values, int32_t count, Access access) {
  // Like the three getters below, this returns TAVO_ERR_UNKNOWN as long as no parameter manager is
  // set.
  return parameters_ ? parameters_->SetValue(id, values, count, access) : TAVO_ERR_UNKNOWN;
}

Result OutputController::GetValueEx(Param id, void* buffer, int32_t* count, Access access) const {
  return parameters_ ? parameters_->GetValue(id, buffer, count, access) : TAVO_ERR_UNKNOWN;
}

Result OutputController::GetValue(Param id, const void** values, Access access) const {
  return parameters_ ? parameters_->GetValuePtr(id, values, access) : TAVO_ERR_UNKNOWN;
}

Result OutputController::GetValueNum(Param id, int32_t* count, Access access) const {
  return parameters_ ? parameters_->GetValueNum(id, count, access) : TAVO_ERR_UNKNOWN;
}

}  // namespace tavo
