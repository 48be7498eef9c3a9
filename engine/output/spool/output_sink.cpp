/*
 * Passes blocks and planes to the host's callback and hands back its answer. Write is the common
 * path for blocks: it queues them while the ring runs, and otherwise calls the host directly.
 * WriteChecked stands in front of it and can keep blocks in held_, which SetHold later sends
 * through Write. Planes take neither way, but go through DataOut.
 */
#include "engine/output/spool/output_sink.h"

#include "engine/core/params/prt_info_set.h"

namespace tavo {
namespace {

HostWriter MakeWriter(int32_t spoolType, TAVO_SPOOL_FUNC callback, void* user) {
  switch (spoolType) {
    case TAVO_SPOOL_INK_PLANES:
    case TAVO_SPOOL_DOT_PLANES:
      // With no write function HostWriter refuses every block, but DataOut still needs the user
      // pointer.
      return {.user = user};
    case TAVO_SPOOL_INTERLEAVE_TAGGED:
      return {.taggedWrite = reinterpret_cast<TAVO_TAGGED_WRITE_FUNC>(callback), .user = user};
    default:
      return {.write = reinterpret_cast<TAVO_WRITE_FUNC>(callback), .user = user};
  }
}

bool StartsWithEscI(std::span<const uint8_t> block) {
  constexpr uint8_t kEsc = 0x1B;
  return block.size() >= 2 && block[0] == kEsc && block[1] == 'i';
}

}  // namespace

// host_ must stay declared before ring_, which is constructed from it.
OutputSink::OutputSink(int32_t spoolType, TAVO_SPOOL_FUNC callback, void* user)
    : spoolType_(spoolType), callback_(callback), host_(MakeWriter(spoolType, callback, user)), ring_(host_) {}

Result OutputSink::SetTag(OutputTag tag) {
  // Kept for direct writes, and for a ring that is started later.
  tag_ = tag;
  return ring_.SetTag(tag);
}

int32_t OutputSink::Write(std::span<const uint8_t> block) {
  // The ring has its own switch for ignoring answers, so Heed serves only the direct calls.
  if (ring_.IsRunning()) return ring_.PutRecord(block) == TAVO_OK ? kTaken : kRefused;
  return Heed(host_.Write(block, tag_));
}

int32_t OutputSink::WriteChecked(std::span<const uint8_t> block) noexcept {
  try {
    if (parameters_ && StartsWithEscI(block)) parameters_->WriteInt(Param::EscISeen, 1);
    if (!hold_) return Write(block);
    // Held as a copy, since it must outlast this call. When there is no memory for one, the block
    // is refused.
    held_.emplace_back(block.begin(), block.end());
    return kTaken;
  } catch (...) {
    return kRefused;
  }
}

int32_t TAVO_CALL OutputSink::WriteCheckedCallback(void* sink, const uint8_t* data, int32_t length) {
  if (!sink || length < 0 || (length > 0 && !data)) return kRefused;
  return static_cast<OutputSink*>(sink)->WriteChecked({data, static_cast<size_t>(length)});
}

int32_t OutputSink::SetHold(bool hold) {
  hold_ = hold;
  for (; !hold_ && !held_.empty(); held_.pop_front()) {
    // Not WriteChecked, which has already looked for ESC i when the block came in.
    if (const int32_t answer = Write(held_.front()); answer != kTaken) return answer;
  }
  return kTaken;
}

void OutputSink::DropHeld() {
  hold_ = false;
  held_.clear();
}

int32_t OutputSink::DataOut(int32_t spoolType, const DataOutArgs& args) {
  // Must precede the cast, because the spool type fixes the callback's form. This refusal stands
  // even while answers are ignored.
  if (spoolType != spoolType_ || !callback_) return kRefused;
  const auto dataOut = reinterpret_cast<TAVO_DATA_OUT_FUNC>(callback_);
  return Heed(dataOut(host_.user, args.planes.data(), CountOf(args.inks), args.inks.data(), &args.rect,
                      args.bitsPerPixel, args.bytesPerLine, args.layer));
}

Result OutputSink::StartRing(int32_t& megabytes) {
  ring_.Stop();  // one that a failed job left running; that failure has been reported
  if (!HasWriteCallback() || megabytes == 0) return TAVO_OK;
  TAVO_TRY(ring_.Setup(megabytes));
  return ring_.StartThread(tag_);
}

void OutputSink::BeginIgnoring() {
  // Only the outermost of nested calls switches the ring.
  if (ignoring_++ == 0) ring_.IgnoreAnswers(true);
}

void OutputSink::EndIgnoring() {
  if (--ignoring_ > 0) return;
  ring_.WaitDrained();  // or a late answer would fail the next call
  ring_.IgnoreAnswers(false);
}

}  // namespace tavo
