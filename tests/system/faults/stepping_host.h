#pragma once

#include <tavo/tavo.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "tests/system/harness.h"

namespace tavo::test {

// One call into the engine.
struct Step {
  enum Call {
    kCreate,
    kSetValue,
    kStartJob,
    kStartRepeat,
    kStartPage,
    kBandOut,
    kEndPage,
    kAbortPage,
    kDoRepeat,
    kEndRepeat,
    kEndJob,
    kGetAmounts,
    kDelete
  };
  Call call;
  size_t index = 0;  // of the setting or the band

  const char* Name() const;
};
using Steps = std::vector<Step>;

// What a SteppingHost works with.
struct JobInput {
  JobInput(std::string ini, int32_t type, std::vector<CustomParam> values, const Page& page, const Bands& rects);

  std::string iniPath;
  int32_t spoolType;
  std::vector<CustomParam> settings;
  PageRecords records;  // these and the bands point into the page
  std::deque<BandRecords> bands;
};

// A host that makes one call at a time, throws nothing, and knows what it has left open. A fault of the kind Write
// strikes at its callbacks; its own allocations never fail.
class SteppingHost {
 public:
  explicit SteppingHost(JobInput& input) : input_(input) {}
  SteppingHost(const SteppingHost&) = delete;
  SteppingHost& operator=(const SteppingHost&) = delete;

  TAVO_RESULT Take(Step step);

  bool HasInstance() const { return handle_ != nullptr; }
  bool IsJobOpen() const { return jobOpen_; }
  bool IsPageOpen() const { return pageOpen_; }
  // The calls that end whatever is open, the page as an aborted one.
  Steps Cancellation() const;

  // All that has come since the last time: the stream, with its tags or the planes' descriptions worked in.
  Bytes TakeOutput();
  // As kGetAmounts read them last.
  const Ints& Amounts() const { return amounts_; }

 private:
  struct Callbacks;

  TAVO_RESULT CallEngine(Step step);
  void NoteSuccess(Step::Call call);

  JobInput& input_;
  TAVO_HANDLE handle_ = nullptr;
  bool jobOpen_ = false;
  bool repeating_ = false;
  bool pageOpen_ = false;
  Ints amounts_ = Ints(TAVO_INK_NUM_MAX);

  std::mutex outputLock_;
  Bytes output_;
};

}  // namespace tavo::test
