#include "engine/output/spool/spool_ring.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/byte_order.h"

namespace tavo {
namespace {

constexpr int32_t kMegabyte = 1 << 20;
constexpr int32_t kRetryStepMegabytes = 50;
constexpr int32_t kWordSize = sizeof(uint32_t);
constexpr uint32_t kEndMarker = 0xFFFFFFFF;
// Every change is signalled; this only bounds a sleep.
constexpr int32_t kPollMs = 20;

}  // namespace

Result SpoolRing::Setup(int32_t& megabytes) {
  for (; megabytes >= 1; megabytes -= kRetryStepMegabytes) {
    if (buffer_.Reserve(CheckedSize({megabytes, kMegabyte}))) return TAVO_OK;
  }
  megabytes = 0;
  return TAVO_ERR_MEMORY;
}

Result SpoolRing::StartThread(OutputTag tag) {
  readAt_ = writeAt_ = used_ = 0;
  stop_ = discard_ = refused_ = false;
  tag_ = tag;

  writer_.argument = this;
  writer_.routine = [](void* ring) -> uint32_t {
    static_cast<SpoolRing*>(ring)->WriterLoop();
    return 0;
  };
  const Result result = monitor_.emplace().IsUsable() ? OsStartThread(&writer_) : TAVO_ERR_UNKNOWN;
  running_ = result == TAVO_OK;
  if (!running_) Release();
  return result;
}

Result SpoolRing::Stop() {
  if (!running_) return TAVO_OK;
  const Result drained = WaitDrained();
  {
    const ScopedLock lock(monitor_->Lock());
    stop_ = true;
    monitor_->SignalAll();
  }
  const Result waited = OsWaitThreads(&writer_, 1);
  const Result closed = OsCloseThreads(&writer_, 1);
  running_ = false;
  Release();
  return FirstFailure(closed, FirstFailure(drained, waited));
}

void SpoolRing::Release() {
  monitor_.reset();
  buffer_.Release();
}

// ---- The engine's side ----

Result SpoolRing::PutRecord(std::span<const uint8_t> block) {
  if (CountOf(block) > buffer_.Size() - kWordSize) return PutOversized(block);
  return Put(static_cast<uint32_t>(block.size()), block);
}

Result SpoolRing::PutWord(uint32_t word) { return running_ ? Put(word, {}) : TAVO_OK; }

Result SpoolRing::PutEndMarker() { return PutWord(kEndMarker); }

Result SpoolRing::Put(uint32_t word, std::span<const uint8_t> bytes) {
  const int32_t length = kWordSize + CountOf(bytes);
  TAVO_TRY(WaitForRoom(length));

  // Only this thread changes writeAt_, so it may read it without the lock.
  std::array<uint8_t, kWordSize> wordBytes;
  StoreLittle(wordBytes.data(), word);
  CopyIn(writeAt_, wordBytes);
  CopyIn(Advance(writeAt_, kWordSize), bytes);

  const ScopedLock lock(monitor_->Lock());
  TAVO_TRY(TakeRefusal());  // nothing may follow the dropped blocks before the engine knows of them
  writeAt_ = Advance(writeAt_, length);
  used_ += length;
  monitor_->SignalAll();
  return TAVO_OK;
}

Result SpoolRing::PutOversized(std::span<const uint8_t> block) {
  TAVO_TRY(WaitDrained());
  const ScopedLock lock(monitor_->Lock());
  oversized_ = block;
  monitor_->SignalAll();
  while (!oversized_.empty()) monitor_->Wait(kPollMs);
  return TakeRefusal();
}

Result SpoolRing::WaitDrained() { return running_ ? WaitForRoom(buffer_.Size()) : TAVO_OK; }

Result SpoolRing::WaitForRoom(int32_t bytes) {
  const ScopedLock lock(monitor_->Lock());
  while (buffer_.Size() - used_ < bytes) monitor_->Wait(kPollMs);
  return TakeRefusal();
}

Result SpoolRing::TakeRefusal() { return std::exchange(refused_, false) ? TAVO_ERR_OUTPUT : TAVO_OK; }

Result SpoolRing::SetTag(OutputTag tag) {
  if (!running_ || tag == tag_) return TAVO_OK;
  // The ring stores no tags, so a tag may change only once the ring is empty. A refusal empties it too.
  const Result drained = WaitDrained();
  const ScopedLock lock(monitor_->Lock());
  tag_ = tag;
  return drained;
}

Result SpoolRing::Abort() {
  if (!running_) return TAVO_OK;
  const auto setDiscard = [this](bool discard) {
    const ScopedLock lock(monitor_->Lock());
    discard_ = discard;
  };
  setDiscard(true);
  const Result drained = WaitDrained();
  setDiscard(false);
  return drained;
}

void SpoolRing::IgnoreAnswers(bool ignore) {
  const ScopedLock lock(running_ ? monitor_->Lock() : nullptr);
  ignoreAnswers_ = ignore;
  if (ignore) refused_ = false;
}

// ---- The writer's side. It holds the lock except while it sleeps or calls the host. ----

void SpoolRing::WriterLoop() {
  const ScopedLock lock(monitor_->Lock());
  while (!stop_) {
    if (used_ > 0) {
      Deliver();
    } else if (!oversized_.empty()) {
      refused_ = !HandOver(oversized_, {});
      oversized_ = {};
    } else {
      monitor_->Wait(kPollMs);
      continue;
    }
    monitor_->SignalAll();
  }
}

void SpoolRing::Deliver() {
  const uint32_t word = WordAt(readAt_);
  const int32_t length = word == kEndMarker ? 0 : static_cast<int32_t>(word);
  if (length == 0 && discard_) return DropQueued();

  const Parts block = PartsAt(Advance(readAt_, kWordSize), length);
  if (length > 0 && !HandOver(block.first, block.second)) {
    refused_ = true;
    return DropQueued();
  }
  readAt_ = Advance(readAt_, kWordSize + length);
  used_ -= kWordSize + length;
}

bool SpoolRing::HandOver(std::span<const uint8_t> first, std::span<const uint8_t> second) {
  const OutputTag tag = tag_;
  OsUnlock(monitor_->Lock());
  const Result result = CatchAll([&] {
    const bool taken = host_.Write(first, tag) != kRefused && (second.empty() || host_.Write(second, tag) != kRefused);
    return taken ? TAVO_OK : TAVO_ERR_OUTPUT;
  });
  OsLock(monitor_->Lock());
  return result == TAVO_OK || ignoreAnswers_;
}

void SpoolRing::DropQueued() {
  readAt_ = writeAt_;
  used_ = 0;
}

// ---- Positions ----

SpoolRing::Parts SpoolRing::PartsAt(int32_t position, int32_t length) const {
  const int32_t beforeEnd = std::min(length, buffer_.Size() - position);
  return {buffer_.Bytes().subspan(position, beforeEnd), buffer_.Bytes().first(length - beforeEnd)};
}

int32_t SpoolRing::Advance(int32_t position, int32_t length) const {
  const int32_t beforeEnd = buffer_.Size() - position;
  return length < beforeEnd ? position + length : length - beforeEnd;
}

void SpoolRing::CopyIn(int32_t position, std::span<const uint8_t> bytes) const {
  const Parts to = PartsAt(position, CountOf(bytes));
  std::ranges::copy(bytes.first(to.first.size()), to.first.begin());
  std::ranges::copy(bytes.last(to.second.size()), to.second.begin());
}

uint32_t SpoolRing::WordAt(int32_t position) const {
  std::array<uint8_t, kWordSize> bytes;
  for (int32_t i = 0; i < kWordSize; ++i) bytes[i] = buffer_.Data()[Advance(position, i)];
  return LoadLittle<uint32_t>(bytes.data());
}

}  // namespace tavo
