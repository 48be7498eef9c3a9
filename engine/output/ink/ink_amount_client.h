#pragma once

#include <tavo/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/core/diagnostics/error_reporting.h"
#include "engine/output/ink/ink_trace.h"
#include "engine/pipeline/modules/ink_amount_module.h"

namespace tavo {

class CPRTInfoSet;

// Drives the ink-amount module: one module job for each job, and one module page, all at its end, for each page.
// Apart from Init, nothing may be called before Init has succeeded or after Terminate.
class InkAmountClient : public ErrorReporter {
 public:
  Result Init(const char* modulePath, const char* resourcePath, ApiTraceLogger* logger);
  // Ends whatever is open, and unloads the module.
  Result Terminate();

  Result StartJob();
  Result EndJob();
  Result StartPage();
  Result EndPage();
  // The module's job is over after EndJob even when that failed, but it has amounts only when it succeeded.
  bool IsJobOpen() const { return jobOpen_; }
  bool HasAmounts() const { return state_ == State::JobEnded; }

  // At the start of a page, with its first image.
  Result PushPageParams(const CPRTInfoSet& params, const IMAGE_INFO& image);
  // Widens the rectangle that the page prints.
  void NoteRect(const TAVO_RECT& rect);
  // Hands over a whole page, ZU_COUNTS_PER_INK counts for each ink. The terms, when both are positive, are its size.
  // After a failure it may be called again, and the module still gets the dots only once.
  Result AddDotCount(std::span<const uint64_t> counts, int32_t horizontalTerm, int32_t verticalTerm);
  // Fills as many of the amounts as the module has.
  Result GetInkAmount(std::span<int32_t> amounts, int32_t* count);

  Result SetValue(ZuParamId id, const int32_t* values, int32_t count);
  Result GetValue(ZuParamId id, std::span<int32_t> values, int32_t* count);

 private:
  enum class State { NoInstance, Created, JobStarted, PageStarted, PageEnded, JobEnded };
  static constexpr int32_t kUnset = -1;

  // One traced module call, which moves to the next state when it succeeds. Call gives the module's answer; Step
  // logs a failure with its message.
  Result Call(const char* heading, Result (InkAmountModule::*call)(), State next);
  Result Step(const char* heading, Result (InkAmountModule::*call)(), State next, const char* failure);
  Result EndWhatIsOpen();
  void CloseForgottenJob();
  Result SetInt(ZuParamId id, std::optional<int32_t> value) { return SetValue(id, value ? &*value : nullptr, 1); }

  std::unique_ptr<InkAmountModule> module_;
  InkTrace trace_;
  State state_ = State::NoInstance;
  bool jobOpen_ = false;
  bool knowsInks_ = false;
  bool dotsAdded_ = false;  // those of the page in progress
  int32_t imageSizeX_ = 0;
  int32_t imageSizeY_ = 0;
  TAVO_RECT printed_{kUnset, kUnset, kUnset, kUnset};
};

}  // namespace tavo
