#include "engine/output/raster/cp3_page.h"

#include <algorithm>
#include <vector>

#include "engine/core/os/arithmetic.h"

namespace tavo {

Result CP3Page::Send(RasterBandView band) {
  if (gathered_.Height() > 0 && IsContinuedBy(band)) {
    TAVO_TRY(Gather(band));
    if (gathered_.Height() < kChunkLines) return TAVO_OK;
  }

  std::vector<RasterBandView> chunks;
  if (gathered_.Height() > 0) chunks.push_back(gathered_);
  for (; band.Height() >= kChunkLines; band.DropLines(kChunkLines)) chunks.push_back(band.FirstLines(kChunkLines));

  // Gathered lines that could not be compressed stay, since the bands that brought them have been answered with
  // success. Those that the sink has seen some of are gone, whatever it answered.
  int32_t linesSent = 0;
  const Result result = writer_.WriteChunks(chunks, &linesSent);
  if (linesSent > 0) gathered_ = {};
  return result == TAVO_OK && band.Height() > 0 ? Gather(band) : result;
}

Result CP3Page::Flush() {
  int32_t linesSent = 0;
  const Result result = gathered_.Height() > 0 ? writer_.WriteChunk(gathered_, &linesSent) : TAVO_OK;
  gathered_ = {};
  buffer_.Release();
  writer_.ReleaseBuffers();
  return result;
}

// The lines of a chunk follow one another, and all have the same place and form.
bool CP3Page::IsContinuedBy(const RasterBandView& band) const {
  return band.Position().startLine == gathered_.EndLine() && band.Position().left == gathered_.Position().left &&
         band.Width() == gathered_.Width() && band.Type() == gathered_.Type();
}

// Moves lines from the front of the band until a chunk is full.
Result CP3Page::Gather(RasterBandView& band) {
  const int32_t held = gathered_.Height();
  const int32_t lineBytes = band.LineBytes();
  if (held == 0 && !buffer_.Reserve(CheckedSize({lineBytes, kChunkLines}))) return TAVO_ERR_MEMORY;

  const int32_t lines = std::min(held + band.Height(), kChunkLines);
  for (int32_t y = held; y < lines; ++y) OsMemCopy(buffer_.Data() + y * lineBytes, band.Line(y - held), lineBytes);
  gathered_ = {ImageView(buffer_.Data(), lines * lineBytes, band.Width(), lines, lineBytes, band.Type()),
               held > 0 ? gathered_.Position() : band.Position()};
  band.DropLines(lines - held);
  return TAVO_OK;
}

}  // namespace tavo
