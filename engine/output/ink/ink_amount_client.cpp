#include "engine/output/ink/ink_amount_client.h"

#include <algorithm>
#include <vector>

#include "engine/core/os/bounded_list.h"
#include "engine/core/os/file.h"
#include "engine/core/os/memory.h"
#include "engine/core/params/prt_info_set.h"

namespace tavo {
namespace {

constexpr Result kModuleFailed = TAVO_ERR_UNKNOWN | ERR_FROM_INK_AMOUNT;
constexpr const char* kStartPageCall = "[ZuStartPage]\t (object=%x)\n";
constexpr const char* kEndPageCall = "[ZuEndPage]\t (object=%x)\n";
constexpr const char* kEndJobCall = "[ZuEndJob]\t (object=%x)\n";

// The printed part of an image's width or height; all of it when nothing was printed.
int32_t PrintedSize(int32_t imageSize, int32_t from, int32_t to) {
  return to != from ? std::min(imageSize, to - from) : imageSize;
}

}  // namespace

// Hosts may match on the messages, misspellings included.
Result InkAmountClient::Init(const char* modulePath, const char* resourcePath, ApiTraceLogger* logger) {
  TAVO_REQUIRE(modulePath && resourcePath, TAVO_ERR_PARAM);
  SetLogger(logger);
  trace_ = InkTrace(logger, this);

  module_ = TryMake<InkAmountModule>(modulePath);
  TAVO_REQUIRE(module_, TAVO_ERR_MEMORY | ERR_FROM_INK_AMOUNT, "new fail(Ink consumption calculation module)\n");
  const LoadResult loaded = module_->Load();
  TAVO_REQUIRE(loaded != LoadResult::NoLibrary, TAVO_ERR_FILE_OPEN | ERR_FROM_INK_AMOUNT,
               "Ink consumption calculation module path wrong [%s]\n", modulePath);
  TAVO_REQUIRE(loaded == LoadResult::Loaded, TAVO_ERR_RESOURCE | ERR_FROM_INK_AMOUNT,
               "Ink consumption calculation module wrong [%s]\n", modulePath);
  TAVO_REQUIRE(OsIsFile(resourcePath), TAVO_ERR_NO_VALUE | ERR_FROM_INK_AMOUNT,
               "Ink consumption calculation resoource path wrong [%s]\n", resourcePath);

  trace_.Call("[ZuCreateInstance]\t (object=%x)\n");
  trace_.Resource(resourcePath);
  TAVO_REQUIRE(trace_.Return(module_->CreateInstance(resourcePath)) == TAVO_OK, kModuleFailed,
               "Ink consumption calculation module initialize error\n");
  state_ = State::Created;
  return TAVO_OK;
}

Result InkAmountClient::Terminate() {
  if (EndWhatIsOpen() != TAVO_OK) module_->EndJob();
  TAVO_TRY(Step("[ZuDeleteInstance]\t (object=%x)\n", &InkAmountModule::DeleteInstance, State::NoInstance,
                "Ink consumption calculation terminate error\n"));
  module_.reset();
  return TAVO_OK;
}

Result InkAmountClient::EndWhatIsOpen() {
  if (!jobOpen_) return TAVO_OK;
  if (state_ == State::PageStarted) EndPage();
  return EndJob();
}

// A job in which the host switched the counting off is still open in the module. Its amounts are asked for by nobody,
// so what the module answers to its end is no failure of the new job's, and only the trace shows it.
void InkAmountClient::CloseForgottenJob() {
  if (!jobOpen_) return;
  jobOpen_ = false;
  if (state_ == State::PageStarted) Call(kEndPageCall, &InkAmountModule::EndPage, State::PageEnded);
  Call(kEndJobCall, &InkAmountModule::EndJob, State::JobEnded);
}

Result InkAmountClient::StartJob() {
  CloseForgottenJob();
  TAVO_TRY(Step("[ZuStartJob]\t (object=%x)\n", &InkAmountModule::StartJob, State::JobStarted,
                "Ink consumption calculation start job error\n"));
  jobOpen_ = true;
  return TAVO_OK;
}

Result InkAmountClient::EndJob() {
  jobOpen_ = false;
  // The module learns the inks from the first page, and refuses to end a job before that. No amount is lost, so that
  // refusal is no failure of ours, and only the trace shows it.
  if (!knowsInks_) {
    Call(kEndJobCall, &InkAmountModule::EndJob, State::JobEnded);
    return TAVO_OK;
  }
  return Step(kEndJobCall, &InkAmountModule::EndJob, State::JobEnded, "Ink consumption calculation end job error\n");
}

Result InkAmountClient::StartPage() {
  return Step(kStartPageCall, &InkAmountModule::StartPage, State::PageStarted,
              "Ink consumption calculation start page error\n");
}

Result InkAmountClient::EndPage() {
  return Step(kEndPageCall, &InkAmountModule::EndPage, State::PageEnded,
              "Ink consumption calculation end page error\n");
}

Result InkAmountClient::Call(const char* heading, Result (InkAmountModule::*call)(), State next) {
  trace_.Call(heading);
  const Result result = trace_.Return((*module_.*call)());
  if (result == TAVO_OK) state_ = next;
  return result;
}

Result InkAmountClient::Step(const char* heading, Result (InkAmountModule::*call)(), State next, const char* failure) {
  TAVO_REQUIRE(Call(heading, call, next) == TAVO_OK, kModuleFailed, "%s", failure);
  return TAVO_OK;
}

Result InkAmountClient::PushPageParams(const CPRTInfoSet& params, const IMAGE_INFO& image) {
  if (!jobOpen_) TAVO_TRY(StartJob());  // the host has switched the counting on since the job started
  imageSizeX_ = image.image_size_x;
  imageSizeY_ = image.image_size_y;
  printed_ = {kUnset, kUnset, kUnset, kUnset};
  dotsAdded_ = false;

  const std::vector<int32_t> inks = params.Ints(Param::InkSetAll);
  TAVO_TRY(SetInt(ZUIDS32_ZU_PRINT_UNIT, params.IntOr(Param::PrintUnit, 0)));
  TAVO_TRY(SetValue(ZUIDS32_ZU_INK_ORDER, inks.data(), CountOf(inks)));
  knowsInks_ = true;
  TAVO_TRY(SetInt(ZUIDS32_ZU_PRINT_RESOLUTION_X, params.Int(Param::PrintResX)));
  TAVO_TRY(SetInt(ZUIDS32_ZU_PRINT_RESOLUTION_Y, params.Int(Param::PrintResY)));
  TAVO_TRY(SetInt(ZUIDS32_ZU_SOURCE_RESOLUTION_X, image.image_res_x));
  TAVO_TRY(SetInt(ZUIDS32_ZU_SOURCE_RESOLUTION_Y, image.image_res_y));
  TAVO_TRY(SetInt(ZUIDS32_ZU_PRINT_BI_DIRECTION, params.Int(Param::Bidirectional)));
  const int32_t dotSizeMode = params.IntOr(Param::DotSizeMode, 1);
  return dotSizeMode != 0 ? SetInt(ZUIDS32_ZU_PRINT_VSD, dotSizeMode) : TAVO_OK;
}

void InkAmountClient::NoteRect(const TAVO_RECT& rect) {
  if (printed_.left == kUnset || rect.left < printed_.left) printed_.left = rect.left;
  if (printed_.top == kUnset || rect.top < printed_.top) printed_.top = rect.top;
  if (printed_.right == kUnset || rect.right > printed_.right) printed_.right = rect.right;
  if (printed_.bottom == kUnset || rect.bottom > printed_.bottom) printed_.bottom = rect.bottom;
}

Result InkAmountClient::AddDotCount(std::span<const uint64_t> counts, int32_t horizontalTerm, int32_t verticalTerm) {
  const bool scaled = horizontalTerm > 0 && verticalTerm > 0;
  imageSizeX_ = scaled ? horizontalTerm : PrintedSize(imageSizeX_, printed_.left, printed_.right);
  imageSizeY_ = scaled ? verticalTerm : PrintedSize(imageSizeY_, printed_.top, printed_.bottom);
  TAVO_TRY(SetInt(ZUIDS32_ZU_IMAGE_SIZE_X, imageSizeX_));
  TAVO_TRY(SetInt(ZUIDS32_ZU_IMAGE_SIZE_Y, imageSizeY_));

  if (dotsAdded_) {
    // The page's end failed before. The module has kept the dots, and normally closed its page all the same, so only
    // the end's answer counts.
    Call(kStartPageCall, &InkAmountModule::StartPage, State::PageStarted);
    return EndPage();
  }
  if (state_ != State::PageStarted) TAVO_TRY(StartPage());
  trace_.Call("[ZuAddDotCount]\t (object=%x)\n");
  trace_.Counts(counts);
  TAVO_REQUIRE(trace_.Return(module_->AddDotCount(CountOf(counts) / ZU_COUNTS_PER_INK, counts.data())) == TAVO_OK,
               kModuleFailed, "Ink consumption calculation set count error\n");
  dotsAdded_ = true;
  return EndPage();
}

Result InkAmountClient::GetInkAmount(std::span<int32_t> amounts, int32_t* count) {
  return GetValue(ZUIDS32_ZU_INK_AMOUNT, amounts, count);
}

Result InkAmountClient::SetValue(ZuParamId id, const int32_t* values, int32_t count) {
  trace_.Call("[ZuSetValue]\t (object=%x)\n");
  trace_.Id(id);
  trace_.Values(AsSpan(values, count), count);
  TAVO_REQUIRE(trace_.Return(module_->SetValue(id, values, count)) == TAVO_OK, kModuleFailed,
               "Ink consumption calculation set error (id=%d)\n", static_cast<int>(id));
  return TAVO_OK;
}

Result InkAmountClient::GetValue(ZuParamId id, std::span<int32_t> values, int32_t* count) {
  trace_.Call("[ZuGetValue]\t (object=%x)\n");
  trace_.Id(id);
  *count = CountOf(values);
  const Result result = module_->GetValue(id, values.data(), count);
  // The module answers with the number that it has, which may be more than fit.
  trace_.Values(values.first(std::clamp(*count, 0, CountOf(values))), *count);
  TAVO_REQUIRE(trace_.Return(result) == TAVO_OK, kModuleFailed, "Ink consumption calculation get error (id=%d)\n",
               static_cast<int>(id));
  return TAVO_OK;
}

}  // namespace tavo
