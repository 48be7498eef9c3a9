#include "engine/output/controllers/instance_output_queue.h"

namespace tavo {

int32_t TAVO_CALL InstanceOutputQueue::QueueOutput(void* context, const uint8_t* data, int32_t length) {
  if (!context) return kRefused;
  auto& queue = *static_cast<InstanceOutputQueue*>(context);
  return queue.queueing_ ? queue.Append(data, length) : queue.Forward(data, length);
}

void InstanceOutputQueue::StopQueueing() {
  queueing_ = false;
  bytes_.clear();
  blockCount_ = 0;
}

int32_t InstanceOutputQueue::Append(const uint8_t* data, int32_t length) {
  if (length < 0 || (length > 0 && !data) || blockCount_ == kMaxBlocks) return Refuse(TAVO_ERR_OUTPUT);
  const Result copied = CatchAll([&]() -> Result {
    bytes_.insert(bytes_.end(), data, data + length);
    return TAVO_OK;
  });
  if (copied != TAVO_OK) return Refuse(copied);
  ++blockCount_;
  return kTaken;
}

int32_t InstanceOutputQueue::Forward(const uint8_t* data, int32_t length) {
  const int32_t answer = OutputSink::WriteCheckedCallback(sink_, data, length);
  return answer == kRefused ? Refuse(TAVO_ERR_OUTPUT) : answer;
}

int32_t InstanceOutputQueue::Refuse(Result reason) {
  failure_ = FirstFailure(failure_, reason);
  return kRefused;
}

}  // namespace tavo
