#include "sample/halftone/separator.h"

#include <algorithm>

#include "sample/halftone/settings.h"

namespace sample::halftone {
namespace {

constexpr uint8_t kFull = 255;
constexpr int32_t kRgbChannels = 3;

// Calls use(level) with the function that gives the ink's level from a pixel's offset in the planes. For an ink that
// the image does not feed, it calls nothing.
template <typename Use>
void WithLevelOf(const PrintMode& mode, const uint8_t* const* planes, int32_t ink, Use use) {
  if (mode.dataType != TAVO_DATA_RGB) {
    const int32_t channel = mode.ChannelOf(ink);
    if (channel >= 0 && planes[channel]) use([plane = planes[channel]](ptrdiff_t at) { return plane[at]; });
    return;
  }
  if (std::count(planes, planes + kRgbChannels, nullptr) > 0) return;
  const auto top = [red = planes[0], green = planes[1], blue = planes[2]](ptrdiff_t at) {
    return std::max(red[at], std::max(green[at], blue[at]));
  };
  if (ink == kBlack) use([top](ptrdiff_t at) -> uint8_t { return kFull - top(at); });
  if (ink >= kCyan && ink <= kYellow) {
    use([top, opposite = planes[ink - kCyan]](ptrdiff_t at) -> uint8_t { return top(at) - opposite[at]; });
  }
}

}  // namespace

Separator::Separator(const PrintMode& mode) : mode_(mode), columns_(mode.IsLayer() ? 0 : mode.width) {
  for (int32_t x = 0; x < std::ssize(columns_); ++x) {
    columns_[x] = static_cast<int32_t>(int64_t{x} * mode.imageResX / mode.outputResX);
  }
}

void Separator::Separate(const HtLineJob& job, int32_t line, int32_t ink, uint8_t* levels) const {
  std::fill_n(levels, mode_.width, 0);
  const ptrdiff_t begin = std::ranges::lower_bound(columns_, job.clip.left) - columns_.begin();
  const ptrdiff_t end = std::ranges::lower_bound(columns_, job.clip.right) - columns_.begin();
  // Copies, since the compiler must assume that writing a level changes anything else.
  const int32_t* const columns = columns_.data();
  const int32_t left = job.left;
  const ptrdiff_t pixelBytes = mode_.pixelBytes;
  const ptrdiff_t lineStart = ptrdiff_t{line} * job.bytes_for_next_line;
  WithLevelOf(mode_, job.planes, ink, [=](auto level) {
    for (ptrdiff_t x = begin; x < end; ++x) levels[x] = level(lineStart + (columns[x] - left) * pixelBytes);
  });
}

uint8_t Separator::LevelOf(const uint8_t* pixel, int32_t ink) const {
  const uint8_t* planes[TAVO_INK_NUM_MAX] = {};
  for (int32_t i = 0; i < std::min<int32_t>(mode_.pixelBytes, TAVO_INK_NUM_MAX); ++i) planes[i] = pixel + i;
  uint8_t result = 0;
  WithLevelOf(mode_, planes, ink, [&](auto level) { result = level(0); });
  return result;
}

}  // namespace sample::halftone
