// Jobs, pages and repeat mode.
#include "engine/core/api/engine_instance.h"

#include <algorithm>
#include <array>

#include "engine/pipeline/stages/host_layout.h"

namespace tavo {

Result EngineInstance::Begin(ApiCall call) {
  logger_.ClearErrorText();
  return CheckCallOrder(call);
}

// A failed deletion leaves the instance without a stage.
Result EngineInstance::RequireStage() const {
  TAVO_REQUIRE(stage_, TAVO_ERR_UNKNOWN, "JobCtrl is ZT_NULL (Job Controler)\n");
  return TAVO_OK;
}

ProcessingStage* EngineInstance::PageStage() const {
  if (edgeStage_) return edgeStage_.get();
  return stage_.get();
}

void EngineInstance::GetErrDetails(int32_t* origin, int32_t* detail, const char** text) const {
  if (origin) *origin = static_cast<int32_t>(Origin(lastResult_));
  if (detail) *detail = static_cast<int32_t>(Detail(lastResult_));
  if (text) *text = logger_.GetErrorText();
}

Result EngineInstance::StartJob() {
  TAVO_TRY(Begin(ApiCall::StartJob));
  TAVO_TRY(RequireStage());
  TAVO_TRY(stage_->StartJob());
  TAVO_TRY(IgnoreRefusal(parameters_.WriteInt(Param::RepeatModeOn, ZT_FALSE)));
  return callOrder_.Commit(ApiCall::StartJob);
}

Result EngineInstance::EndJob() {
  TAVO_TRY(Begin(ApiCall::EndJob));
  TAVO_TRY(RequireStage());
  TAVO_TRY(stage_->EndJob());
  return callOrder_.Commit(ApiCall::EndJob);
}

Result EngineInstance::StartPage(BASE_INFO* base, int32_t imageCount, const IMAGE_INFO* images, int32_t convCount,
                                 const CONV_INFO* convs) {
  TAVO_TRY(Begin(ApiCall::StartPage));
  TAVO_REQUIRE(base, TAVO_ERR_PARAM_NOT_SUPPORT, "base_info = NULL\n");
  TAVO_REQUIRE(images, TAVO_ERR_PARAM_NOT_SUPPORT, "image_info = NULL\n");
  TAVO_REQUIRE(convs, TAVO_ERR_PARAM_NOT_SUPPORT, "conv_info = NULL\n");
  TAVO_TRY(RequireStage());

  // The rules may supply the paper size, so they go before the validation; that may enlarge it, so they go again.
  const PageRecords page{base, imageCount, images, convCount, convs};
  TAVO_TRY(SetPageParameters(*base, page));
  std::unique_ptr<GeometricEdgeStage> edgeStage;
  TAVO_TRY(GeometricEdgeStage::Create({spoolType_, parameters_, *stage_, jobDescription_, logger_}, page, &edgeStage));
  TAVO_TRY(edgeStage ? edgeStage->PreparePage(page) : ValidatePage(page));
  BASE_INFO validated = jobDescription_.Base();
  TAVO_TRY(SetPageParameters(validated, page));
  jobDescription_.SetPaperSize(validated.paper_size_x, validated.paper_size_y);

  paramTable_.Dump(logger_, false);
  TAVO_TRY(edgeStage ? StartStagePage(*edgeStage, nullptr) : StartStagePage(*stage_, &jobDescription_));
  edgeStage_ = std::move(edgeStage);
  return callOrder_.Commit(ApiCall::StartPage);
}

Result EngineInstance::ValidatePage(const PageRecords& page) {
  jobDescription_.SetGeometricMode(GeometricMode::Off);  // the page before may have had edge processing
  const Result result = jobDescription_.Validate(page);
  LogError(jobDescription_.Message());
  return result;
}

Result EngineInstance::StartStagePage(ProcessingStage& stage, HSCtrl* job) {
  const Result result = stage.StartPage(job);
  if (result != TAVO_OK && Category(result) != TAVO_ERR_STATE) LogError("(JOBCtrl StartPage error)\n");
  return result;
}

Result EngineInstance::EndPage(int32_t pageFlag) {
  TAVO_TRY(Begin(ApiCall::EndPage));
  TAVO_TRY(RequireStage());
  const Result rules = parameters_.ApplyRules();
  TAVO_REQUIRE(rules == TAVO_OK, rules, "EndPage: Internal parameter setting error\n");
  const bool partial = edgePageLeft_ == EdgePageLeft::Partial;
  TAVO_TRY(edgeStage_ ? EndEdgePage(pageFlag) : stage_->EndPage(partial ? TAVO_PAGE_ABORT : pageFlag));
  edgePageLeft_ = EdgePageLeft::None;
  return callOrder_.Commit(ApiCall::EndPage);
}

// The job controller is the current stage again afterwards, whatever the result.
Result EngineInstance::EndEdgePage(int32_t pageFlag) {
  const std::unique_ptr<GeometricEdgeStage> edgeStage = std::move(edgeStage_);
  const Result result = edgeStage->EndPage(pageFlag);
  if (result != TAVO_OK) {
    edgePageLeft_ = edgeStage->HasHandedOnThePage() ? EdgePageLeft::Whole : EdgePageLeft::Partial;
  }
  return result;
}

Result EngineInstance::StartRepeatMode() {
  TAVO_TRY(Begin(ApiCall::StartRepeatMode));
  TAVO_REQUIRE(parameters_.Has(Param::RepeatModeSupported), TAVO_ERR_STATE);
  TAVO_REQUIRE(parameters_.IsOn(Param::RepeatModeSupported), TAVO_ERR_STATE,
               "Repeatitive Print Mode is not supported in this model.\n");
  TAVO_TRY(RequireStage());
  TAVO_TRY(stage_->StartRepeatMode());
  TAVO_TRY(IgnoreRefusal(parameters_.WriteInt(Param::RepeatModeOn, ZT_TRUE)));
  return callOrder_.Commit(ApiCall::StartRepeatMode);
}

Result EngineInstance::DoRepeat() {
  TAVO_TRY(Begin(ApiCall::DoRepeat));
  TAVO_TRY(RequireStage());
  const Result rules = parameters_.ApplyRules();
  TAVO_REQUIRE(rules == TAVO_OK, rules, "Internal parameter setting error\n");
  TAVO_TRY(stage_->DoRepeat());
  return callOrder_.Commit(ApiCall::DoRepeat);
}

Result EngineInstance::EndRepeatMode() {
  TAVO_TRY(Begin(ApiCall::EndRepeatMode));
  TAVO_TRY(RequireStage());
  TAVO_TRY(stage_->EndRepeatMode());
  TAVO_TRY(IgnoreRefusal(parameters_.WriteInt(Param::RepeatModeOn, ZT_FALSE)));
  return callOrder_.Commit(ApiCall::EndRepeatMode);
}

Result EngineInstance::GetIDFData1(const TAVO_IDF_OUTPUT& out, const TAVO_IDF_INPUT& in) {
  TAVO_TRY(CheckCallOrder(ApiCall::GetIDFData));
  // The host's own step: in skip mode the validated one passes over the pixels that are left out.
  const int32_t step = HostLayoutOf(jobDescription_, 0).pixelStep;
  const int32_t inkCount = jobDescription_.Convs().front().out_ink_num;
  TAVO_REQUIRE(step != 0, TAVO_ERR_UNKNOWN);

  const int32_t pixelCount = std::max(in.byte_num, 0) / step;
  if (pixelCount <= 0 || !stage_) return TAVO_OK;
  TAVO_REQUIRE(in.p_data && out.p_data, TAVO_ERR_UNKNOWN);
  for (ptrdiff_t i = 0; i < pixelCount; ++i) {
    // The module may have been told of packed pixels that are wider than the host's step, so the last ones are padded.
    std::span<const uint8_t> rest = AsSpan(in.p_data, in.byte_num).subspan(i * step);
    std::array<uint8_t, TAVO_INK_NUM_MAX> padded{};
    if (rest.size() < padded.size()) {
      std::ranges::copy(rest, padded.begin());
      rest = padded;
    }
    TAVO_TRY(PageStage()->GetIDFData1(out.p_data + i * inkCount, rest.data()));
  }
  return TAVO_OK;
}

Result EngineInstance::GetIDFData2(void* a, void* b, void* c, void* d) {
  TAVO_TRY(CheckCallOrder(ApiCall::GetIDFData));
  int32_t inkCount = 0;
  TAVO_TRY(ReadParam(Param::OutInkSetAll, nullptr, &inkCount));
  return stage_ ? PageStage()->GetIDFData2(a, b, c, d, inkCount) : TAVO_OK;
}

}  // namespace tavo
