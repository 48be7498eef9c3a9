#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/os/memory.h"
#include "engine/core/os/thread.h"
#include "engine/output/raster/raster_band_view.h"
#include "engine/output/raster/strip_codec.h"
#include "engine/output/spool/output_sink.h"

namespace tavo {

inline constexpr int32_t kChunkLines = 64;
inline constexpr int32_t kStripLines = 8;

// Compresses chunks of lines strip by strip, and writes them as raster commands. Workers only compress: every write
// comes from the calling thread, and none of a chunk before all its strips are ready.
class RasterCommandWriter {
 public:
  explicit RasterCommandWriter(OutputSink& sink) : sink_(sink) {}

  void SetThreadCount(int32_t count) { threadCount_ = count; }
  void SetComposite(bool composite) { composite_ = composite; }

  // Writes one chunk from the front of the view. `linesSent` is 0 when it could not be compressed, and nothing was
  // written.
  Result WriteChunk(const RasterBandView& view, int32_t* linesSent);
  // Writes views of at most kChunkLines each, in order, with one start of the workers for all of them. `linesSent`
  // counts the lines of the chunks that were written, in whole or, where the sink refused, in part: those must not
  // be written again.
  Result WriteChunks(std::span<const RasterBandView> chunks, int32_t* linesSent);

  // Gives back the work space, which is otherwise kept for the next call.
  void ReleaseBuffers();

 private:
  struct Strip {
    ImageView pixels;
    ByteBuffer block;
    Result result = TAVO_OK;
  };

  struct Worker {
    StripCodec codec;
    ByteBuffer room;
  };

  int32_t CutIntoStrips(std::span<const RasterBandView> chunks);
  Result Compress(std::span<const RasterBandView> chunks);
  Result CompressStrip(Strip& strip, Worker& worker) const;
  Result Send(const RasterBandView& chunk, std::span<const Strip> strips);

  OutputSink& sink_;
  int32_t threadCount_ = 1;
  bool composite_ = false;
  std::vector<Strip> strips_;
  std::array<Worker, kMaxThreads> workers_{};
};

}  // namespace tavo
