#include "engine/output/raster/raster_command_writer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/os/arithmetic.h"
#include "engine/output/raster/raster_commands.h"

namespace tavo {
namespace {

// Effort is counted in the time it takes to read one byte of pixels. These two were measured.
constexpr int64_t kEffortPerBlockByte = 60;
constexpr int64_t kEffortPerThreadStart = 1'000'000;

// Sharing an effort E among n threads takes about E / n + n starts, which is least at this root.
int32_t ThreadsWorthStarting(int64_t effort) {
  return static_cast<int32_t>(std::sqrt(static_cast<double>(effort) / kEffortPerThreadStart));
}

int32_t StripCount(const ImageView& chunk) { return CeilDiv(chunk.Height(), kStripLines); }

}  // namespace

Result RasterCommandWriter::WriteChunk(const RasterBandView& view, int32_t* linesSent) {
  const RasterBandView chunk = view.FirstLines(std::min(view.Height(), kChunkLines));
  return WriteChunks({&chunk, 1}, linesSent);
}

Result RasterCommandWriter::WriteChunks(std::span<const RasterBandView> chunks, int32_t* linesSent) {
  *linesSent = 0;
  // A lone thread has no start to save, and sends each chunk while it is still in the cache.
  const size_t batchSize = threadCount_ == 1 ? 1 : chunks.size();
  for (; !chunks.empty(); chunks = chunks.subspan(batchSize)) {
    const auto batch = chunks.first(batchSize);
    TAVO_TRY(CatchAll([&] { return Compress(batch); }));

    std::span<const Strip> strips = strips_;
    for (const RasterBandView& chunk : batch) {
      const std::span<const Strip> own = strips.first(StripCount(chunk));
      strips = strips.subspan(own.size());
      for (const Strip& strip : own) TAVO_TRY(strip.result);
      // Once the printer has some of a chunk, sending it again would repeat those commands.
      *linesSent += chunk.Height();
      TAVO_TRY(Send(chunk, own));
    }
  }
  return TAVO_OK;
}

void RasterCommandWriter::ReleaseBuffers() {
  strips_ = std::vector<Strip>();
  workers_ = {};
}

// Fills the front of `strips_`, and returns how many there are.
int32_t RasterCommandWriter::CutIntoStrips(std::span<const RasterBandView> chunks) {
  int32_t count = 0;
  for (const RasterBandView& chunk : chunks) {
    for (int32_t y = 0; y < chunk.Height(); y += kStripLines) {
      if (count == CountOf(strips_)) strips_.emplace_back();
      strips_[count++].pixels = chunk.SubView(y, std::min(chunk.Height() - y, kStripLines));
    }
  }
  return count;
}

// Fails only when the work could not be handed out. What became of each strip, up to the first that failed,
// is in `strips_`.
Result RasterCommandWriter::Compress(std::span<const RasterBandView> chunks) {
  const int32_t count = CutIntoStrips(chunks);

  // A photograph takes twenty times as long as blank paper. So the calling thread begins alone, and goes on until a
  // strip shows that the rest is worth sharing.
  int32_t done = 0;
  int32_t threads = 1;
  while (done < count && threads <= 1) {
    Strip& strip = strips_[done++];
    strip.result = CompressStrip(strip, workers_[0]);
    if (strip.result != TAVO_OK) return TAVO_OK;
    const int64_t effort = strip.pixels.ByteSize() + kEffortPerBlockByte * strip.block.Size();
    threads = std::min(threadCount_, ThreadsWorthStarting(effort * (count - done)));
  }

  const auto compress = [&](int32_t number, int32_t thread) {
    Strip& strip = strips_[done + number];
    return strip.result = CompressStrip(strip, workers_[thread]);
  };
  const FanOutResult shared = FanOut(threads, count - done, compress);
  return shared.threads == TAVO_OK ? TAVO_OK : FirstFailure(shared.tasks, shared.threads);
}

// Only the worker's buffer has room for the worst case, so that a tall band costs no more than it compresses to.
Result RasterCommandWriter::CompressStrip(Strip& strip, Worker& worker) const {
  if (!worker.room.Reserve(StripCodec::MaxSize(strip.pixels))) return TAVO_ERR_MEMORY;
  int32_t size = 0;
  worker.codec.SetComposite(composite_);
  TAVO_TRY(worker.codec.Encode(strip.pixels, worker.room.Data(), &size));
  if (!strip.block.Reserve(size)) return TAVO_ERR_MEMORY;
  OsMemCopy(strip.block.Data(), worker.room.Data(), size);
  return TAVO_OK;
}

Result RasterCommandWriter::Send(const RasterBandView& chunk, std::span<const Strip> strips) {
  TAVO_TRY(sink_.Send(RasterCommand::MakeImage(chunk).Bytes()));
  TAVO_TRY(sink_.Send(RasterCommand::Process().Bytes()));
  for (const Strip& strip : strips) {
    TAVO_TRY(sink_.Send(RasterCommand::StripHeader(strip.block.Size()).Bytes()));
    TAVO_TRY(sink_.Send(strip.block.Bytes()));
  }
  return sink_.Send(RasterCommand::EndOfStrips().Bytes());
}

}  // namespace tavo
