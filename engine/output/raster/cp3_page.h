#pragma once

#include <cstdint>

#include "engine/core/os/memory.h"
#include "engine/output/raster/raster_band_view.h"
#include "engine/output/raster/raster_command_writer.h"

namespace tavo {

// Turns bands of any height into chunks of kChunkLines. Whole chunks go out straight from the band's memory; only the
// lines left over are copied, to wait for the next band.
class CP3Page {
 public:
  explicit CP3Page(OutputSink& sink) : writer_(sink) {}

  RasterCommandWriter& Writer() { return writer_; }

  Result Send(RasterBandView band);
  // Sends the waiting lines as a short chunk. Whatever the result, none are left, and no buffer either.
  Result Flush();

 private:
  bool IsContinuedBy(const RasterBandView& band) const;
  Result Gather(RasterBandView& band);

  RasterBandView gathered_;  // packed lines in `buffer_`
  ByteBuffer buffer_;
  RasterCommandWriter writer_;
};

}  // namespace tavo
