#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/os/result.h"
#include "engine/output/spool/output_sink.h"

namespace tavo {

// Where one instance of the interleave module writes. Its blocks go straight to the sink, except while the instances
// run side by side: then they wait here, each instance's on its own thread, to be joined.
class InstanceOutputQueue {
 public:
  static constexpr int32_t kMaxBlocks = 65535;

  // The module's output callback; the context is the queue.
  static int32_t TAVO_CALL QueueOutput(void* queue, const uint8_t* data, int32_t length);

  void SetSink(OutputSink* sink) { sink_ = sink; }

  void StartQueueing() { queueing_ = true; }
  // The queued blocks, back to back.
  std::span<const uint8_t> Queued() const { return bytes_; }
  // Drops what is queued.
  void StopQueueing();

  // Why a block was first refused since the last call. A module need not pass a refusal on, so the engine asks here.
  [[nodiscard]] Result TakeFailure() { return std::exchange(failure_, TAVO_OK); }

 private:
  // These return the answer to the module.
  int32_t Append(const uint8_t* data, int32_t length);
  int32_t Forward(const uint8_t* data, int32_t length);
  int32_t Refuse(Result reason);

  OutputSink* sink_ = nullptr;
  bool queueing_ = false;
  std::vector<uint8_t> bytes_;
  int32_t blockCount_ = 0;
  Result failure_ = TAVO_OK;
};

}  // namespace tavo
