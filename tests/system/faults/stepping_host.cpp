/*
 * Turns a Step into one call of the engine's API and remembers what that call opened or closed.
 * Take hands the step to CallEngine, which draws the arguments from the shared JobInput, and lets
 * NoteSuccess change the open flags only when the engine answered TAVO_OK. Cancellation reads
 * those flags to work out the closing calls. Meanwhile the engine delivers its output to one of
 * the Callbacks, which append to output_ under outputLock_ until TakeOutput empties it.
 */
#include "tests/system/faults/stepping_host.h"

#include <algorithm>
#include <span>
#include <utility>

#include "tests/system/faults/fault.h"

namespace tavo::test {
namespace {

using fault::Running;

template <typename List>
int32_t SizeOf(const List& list) {
  return static_cast<int32_t>(list.size());
}

void Append(Bytes& output, const void* data, size_t size) {
  output.insert(output.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

}  // namespace

const char* Step::Name() const {
  constexpr const char* kNames[] = {"CreateInstance", "SetValue", "StartJob",       "StartRepeatMode", "StartPage",
                                    "BandOut",        "EndPage",  "EndPage(abort)", "DoRepeat",        "EndRepeatMode",
                                    "EndJob",         "GetValue", "DeleteInstance"};
  // A call added without a name stops the build here, but the order of the names is not checked
  // and has to follow the enum.
  static_assert(std::size(kNames) == kDelete + 1);
  return kNames[call];
}

JobInput::JobInput(std::string ini, int32_t type, std::vector<CustomParam> values, const Page& page, const Bands& rects)
    : iniPath(std::move(ini)), spoolType(type), settings(std::move(values)), records(page) {
  for (const Band& band : rects) bands.emplace_back(page, band);
}

struct SteppingHost::Callbacks {
  template <typename Record>
  static int32_t Receive(void* user, Record record) {
    // The refusal comes before the lock and the append, so a struck write leaves output_ as it was
    // and returns 0 to the engine.
    if (fault::Strikes(fault::Kind::Write)) return 0;
    // From here on the work counts as the test's own, which keeps the growth of output_ out of the
    // faults meant for the engine.
    const Running running(Running::kTest);
    SteppingHost& host = *static_cast<SteppingHost*>(user);
    const std::lock_guard lock(host.outputLock_);
    record(host.output_);
    return 1;
  }

  static int32_t TAVO_CALL Write(void* user, const uint8_t* data, int32_t length) {
    return Receive(user, [&](Bytes& output) { Append(output, data, length); });
  }

  // Every byte gets the tag, since a ring may cut the blocks anywhere.
  static int32_t TAVO_CALL TaggedWrite(void* user, const uint8_t* data, int32_t length, int32_t tag) {
    return Receive(user, [&](Bytes& output) {
      for (const uint8_t byte : std::span(data, length)) output.insert(output.end(), {byte, static_cast<uint8_t>(tag)});
    });
  }

  static int32_t TAVO_CALL Planes(void* user, const uint8_t* const* planes, int32_t inkCount, const int32_t* inks,
                                  const TAVO_RECT* rect, int32_t bitsPerPixel, int32_t bytesPerLine, int32_t group) {
    return Receive(user, [&](Bytes& output) {
      // These six numbers come first, then the inks, then the planes. A null plane adds no bytes
      // although its ink is listed; one of 3 lines at 2 bytes per line adds 6.
      const int32_t shape[] = {rect->left, rect->top, rect->right, rect->bottom, bitsPerPixel, group};
      Append(output, shape, sizeof shape);
      Append(output, inks, inkCount * sizeof *inks);
      for (const uint8_t* plane : std::span(planes, inkCount)) {
        if (plane) Append(output, plane, (rect->bottom - rect->top) * bytesPerLine);
      }
    });
  }

  static TAVO_SPOOL_FUNC For(int32_t spoolType) { return SpoolFunction(spoolType, Write, TaggedWrite, Planes); }
};

TAVO_RESULT SteppingHost::Take(Step step) {
  const Running running(Running::kEngine);
  const TAVO_RESULT result = CallEngine(step);
  // After a failed call the flags stay as they were: a page whose EndPage failed still counts as
  // open, and Cancellation will abort it.
  if (result == TAVO_OK) NoteSuccess(step.call);
  return result;
}

TAVO_RESULT SteppingHost::CallEngine(Step step) {
  switch (step.call) {
    case Step::kCreate:
      // The engine gives this back as the user pointer that Receive casts, so the host must stay
      // at its address while the instance lives.
      return TAVO_CreateInstance2(&handle_, input_.iniPath.c_str(), input_.spoolType, Callbacks::For(input_.spoolType),
                                  this);
    case Step::kSetValue: {
      const CustomParam& setting = input_.settings[step.index];
      return TAVO_SetValue(handle_, setting.publicId, setting.values.data(), SizeOf(setting.values));
    }
    case Step::kStartJob:
      return TAVO_StartJob(handle_);
    case Step::kStartRepeat:
      return TAVO_StartRepeatMode(handle_);
    case Step::kStartPage: {
      const PageRecords& page = input_.records;
      BASE_INFO base = page.base;  // the engine writes to it
      return TAVO_StartPage(handle_, &base, SizeOf(page.images), page.images.data(), SizeOf(page.conversions),
                            page.conversions.data());
    }
    case Step::kBandOut: {
      const BandRecords& band = input_.bands[step.index];
      return TAVO_BandOut2(handle_, SizeOf(band.areas), band.areas.data(), SizeOf(band.planar), band.planar.data(), 0);
    }
    case Step::kEndPage:
      return TAVO_EndPage(handle_, TAVO_PAGE_COMPLETE);
    case Step::kAbortPage:
      return TAVO_EndPage(handle_, TAVO_PAGE_ABORT);
    case Step::kDoRepeat:
      return TAVO_DoRepeat(handle_);
    case Step::kEndRepeat:
      return TAVO_EndRepeatMode(handle_);
    case Step::kEndJob:
      return TAVO_EndJob(handle_);
    case Step::kGetAmounts: {
      // Cleared first, so that a failed read does not leave the amounts of an earlier job
      // standing.
      std::ranges::fill(amounts_, 0);
      int32_t count = SizeOf(amounts_);
      return TAVO_GetValue(handle_, public_id::InkAmounts, amounts_.data(), &count);
    }
    case Step::kDelete:
      return TAVO_DeleteInstance(handle_);
  }
  return TAVO_ERR_UNKNOWN;
}

void SteppingHost::NoteSuccess(Step::Call call) {
  if (call == Step::kStartJob || call == Step::kEndJob) jobOpen_ = call == Step::kStartJob;
  if (call == Step::kStartRepeat || call == Step::kEndRepeat) repeating_ = call == Step::kStartRepeat;
  if (call == Step::kStartPage) pageOpen_ = true;
  if (call == Step::kEndPage || call == Step::kAbortPage) pageOpen_ = false;
  // A failed deletion keeps the handle, so that the call can be made again.
  if (call == Step::kDelete) handle_ = nullptr;
}

// The order runs from the inside out. With a page open in a repeating job the steps are
// EndPage(abort), EndRepeatMode and EndJob; with nothing open the list is empty. The flags change
// only once the steps go through Take.
Steps SteppingHost::Cancellation() const {
  Steps steps;
  if (pageOpen_) steps.push_back({Step::kAbortPage});
  if (repeating_) steps.push_back({Step::kEndRepeat});
  if (jobOpen_) steps.push_back({Step::kEndJob});
  return steps;
}

Bytes SteppingHost::TakeOutput() {
  const std::lock_guard lock(outputLock_);
  return std::exchange(output_, {});
}

}  // namespace tavo::test
