#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/os/memory.h"
#include "engine/core/os/thread.h"
#include "engine/output/spool/host_writer.h"

namespace tavo {

// A queue of blocks between the engine's thread, which makes every call here, and a writer thread of its own, which
// hands them to the host. A block that wraps round the end of the buffer reaches the host in two parts.
//
// When the host refuses a block, everything queued is dropped. The next call that queues or waits gives
// TAVO_ERR_OUTPUT, once; after that the ring works again.
class SpoolRing {
 public:
  explicit SpoolRing(const HostWriter& host) : host_(host) {}
  ~SpoolRing() { Stop(); }
  SpoolRing(const SpoolRing&) = delete;
  SpoolRing& operator=(const SpoolRing&) = delete;

  // For a ring that is not running. Lowers `megabytes` until that much can be had, to 0 when nothing can.
  Result Setup(int32_t& megabytes);
  // After a successful Setup. A failure gives the buffer back.
  Result StartThread(OutputTag tag);
  // Delivers what is queued, ends the writer and frees the buffer.
  Result Stop();
  bool IsRunning() const { return running_; }

  // For a running ring only. A block that could never fit is delivered whole, before the call returns.
  Result PutRecord(std::span<const uint8_t> block);

  // These do nothing while the ring is not running.
  Result PutEndMarker();
  Result WaitDrained();
  Result SetTag(OutputTag tag);
  // Drops whatever lies behind the next end marker, and waits until the ring is empty.
  Result Abort();
  // While this is on, every block counts as taken. Switching it on also forgets a refusal not yet reported.
  void IgnoreAnswers(bool ignore);

 private:
  // The engine's side. PutWord queues a word with nothing behind it, which only the end marker may be.
  Result PutWord(uint32_t word);
  Result Put(uint32_t word, std::span<const uint8_t> bytes);
  Result PutOversized(std::span<const uint8_t> block);
  Result WaitForRoom(int32_t bytes);
  Result TakeRefusal();
  void Release();

  // The writer's side
  void WriterLoop();
  void Deliver();
  bool HandOver(std::span<const uint8_t> first, std::span<const uint8_t> second);
  void DropQueued();

  struct Parts {
    std::span<uint8_t> first;
    std::span<uint8_t> second;  // what wraps round
  };
  Parts PartsAt(int32_t position, int32_t length) const;
  int32_t Advance(int32_t position, int32_t length) const;
  void CopyIn(int32_t position, std::span<const uint8_t> bytes) const;
  uint32_t WordAt(int32_t position) const;

  const HostWriter host_;
  // Records of a length word and that many bytes, and end markers. The bytes are copied and delivered outside the lock:
  // the engine touches only free space, the writer only queued space.
  ByteBuffer buffer_;
  std::optional<Monitor> monitor_;
  OsThread writer_;
  bool running_ = false;

  // Under the monitor's lock
  int32_t readAt_ = 0;
  int32_t writeAt_ = 0;
  int32_t used_ = 0;
  std::span<const uint8_t> oversized_;
  OutputTag tag_ = OutputTag::None;
  bool stop_ = false;
  bool discard_ = false;
  bool refused_ = false;
  bool ignoreAnswers_ = false;
};

}  // namespace tavo
