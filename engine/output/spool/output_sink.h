#pragma once

#include <tavo/tavo.h>

#include <cstdint>
#include <list>
#include <span>
#include <vector>

#include "engine/core/diagnostics/api_trace_logger.h"
#include "engine/core/os/result.h"
#include "engine/output/spool/host_writer.h"
#include "engine/output/spool/spool_ring.h"

namespace tavo {

class CPRTInfoSet;

// The one door through which output leaves the engine. Only the engine's thread calls it.
//
// While a ring runs, a refusal by the host shows only at a later call, and only once. So no result of a call here may
// be dropped, not even that of SetTag.
class OutputSink {
 public:
  // `callback` has the form that the spool type fixes.
  OutputSink(int32_t spoolType, TAVO_SPOOL_FUNC callback, void* user);

  void SetParameterManager(CPRTInfoSet* parameters) { parameters_ = parameters; }
  int32_t SpoolType() const { return spoolType_; }
  // False for the spool types that get planes, and no stream.
  bool HasWriteCallback() const { return spoolType_ != TAVO_SPOOL_INK_PLANES && spoolType_ != TAVO_SPOOL_DOT_PLANES; }

  // ---- The stream ----

  Result SetTag(OutputTag tag);
  // Returns the host's answer; with a ring, kTaken for a block that was queued. A hold does not stop it.
  int32_t Write(std::span<const uint8_t> block);
  // Write, with a refusal as TAVO_ERR_OUTPUT.
  Result Send(std::span<const uint8_t> block) { return ResultOfAnswer(Write(block)); }

  // Write for an interleave module's blocks: it notes the printer's ESC i command, and obeys the hold.
  int32_t WriteChecked(std::span<const uint8_t> block) noexcept;
  // The same as a module's output callback, whose context is the sink.
  static int32_t TAVO_CALL WriteCheckedCallback(void* sink, const uint8_t* data, int32_t length);
  // Ending the hold writes the held blocks. The first answer other than kTaken stops that and is returned; that block
  // and those behind it stay held.
  int32_t SetHold(bool hold);
  // Ends the hold and writes nothing.
  void DropHeld();

  // ---- Planes, for spool types 2 and 3. These return the host's answer. ----

  int32_t DataOut2(const DataOutArgs& args) { return DataOut(TAVO_SPOOL_INK_PLANES, args); }
  int32_t DataOut3(const DataOutArgs& args) { return DataOut(TAVO_SPOOL_DOT_PLANES, args); }

  // ---- The ring. Without one, the last four do nothing and succeed. ----

  // A size of 0 asks for no ring; one that cannot be had is lowered. After a failure, blocks go straight to the host.
  Result StartRing(int32_t& megabytes);
  Result PutEndMarker() { return ring_.PutEndMarker(); }
  Result WaitDrained() { return ring_.WaitDrained(); }
  Result Abort() { return ring_.Abort(); }
  Result StopRing() { return ring_.Stop(); }

  // From now until the sink is destroyed, as under an AnswersIgnored.
  void IgnoreAnswersForGood() { BeginIgnoring(); }

 private:
  friend class AnswersIgnored;
  void BeginIgnoring();
  void EndIgnoring();
  int32_t Heed(int32_t answer) const { return ignoring_ > 0 ? kTaken : answer; }
  int32_t DataOut(int32_t spoolType, const DataOutArgs& args);

  const int32_t spoolType_;
  const TAVO_SPOOL_FUNC callback_;
  const HostWriter host_;
  CPRTInfoSet* parameters_ = nullptr;
  OutputTag tag_ = OutputTag::None;
  SpoolRing ring_;
  int32_t ignoring_ = 0;
  bool hold_ = false;
  std::list<std::vector<uint8_t>> held_;
};

// While one of these lives, the host still gets every block but all of them count as taken, so that a host that
// cancels can always get out. They nest. The sink must outlive it; with a null sink it does nothing.
class [[nodiscard]] AnswersIgnored {
 public:
  explicit AnswersIgnored(OutputSink* sink) : sink_(sink) {
    if (sink_) sink_->BeginIgnoring();
  }
  ~AnswersIgnored() {
    if (sink_) sink_->EndIgnoring();
  }
  AnswersIgnored(const AnswersIgnored&) = delete;
  AnswersIgnored& operator=(const AnswersIgnored&) = delete;

 private:
  OutputSink* sink_;
};

}  // namespace tavo
