/*
 * Builds a page as zeroed strips in a local list. The size, ink list and strips are stored
 * together once all strips exist.
 */
#include "engine/pipeline/edge/page_image.h"

#include <algorithm>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/result.h"

namespace tavo {

bool PageImage::CanHold(int64_t width, int64_t height, int32_t channelCount) {
  return CheckedSize({width, height, channelCount}) > 0;
}

bool PageImage::Init(XY resolution, int64_t width, int64_t height, const InkList& channels) {
  // Clear resets channels_ as well, so `channels` must not refer to this image's own list.
  Clear();
  if (!CanHold(width, height, channels.Count())) return false;

  std::vector<ByteBuffer> strips;
  const Result made = CatchAll([&]() -> Result {
    // The last strip takes the rows that remain: 150 rows make strips of 64, 64 and 22.
    for (int64_t top = 0; top < height; top += kStripRows) {
      const int64_t rows = std::min<int64_t>(kStripRows, height - top);
      if (!strips.emplace_back().ReserveZeroed(CheckedSize({rows, width, channels.Count()}))) return TAVO_ERR_MEMORY;
    }
    return TAVO_OK;
  });
  if (made != TAVO_OK) return false;

  resolution_ = resolution;
  width_ = static_cast<int32_t>(width);
  height_ = static_cast<int32_t>(height);
  channels_ = channels;
  strips_ = std::move(strips);
  return true;
}

}  // namespace tavo
