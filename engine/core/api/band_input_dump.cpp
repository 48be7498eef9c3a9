#include "engine/core/api/band_input_dump.h"

#include <algorithm>

#include "engine/core/os/arithmetic.h"
#include "engine/pipeline/stages/host_layout.h"

namespace tavo {
namespace {

constexpr int32_t kAllChannels = -1;

// The open page, when the band is to be dumped and has a record for each of its images.
template <typename Bitmap>
const HSCtrl* PageToDump(EngineInstance& engine, const BandRecords<Bitmap>& band) {
  const bool wanted = engine.TraceLogger().IsLogEnabled(kLogInputImage);
  const bool fits = band.bitmapCount == CountOf(engine.GetPageImages()) && band.areaCount <= TAVO_AREA_NUM_MAX;
  return wanted && fits ? engine.OpenPage() : nullptr;
}

bool LiesInImage(const TAVO_RECT& rect, const HSCtrl& page, int32_t image) {
  const int64_t scale = SkipFactor(page);
  return 0 <= rect.left && rect.left < rect.right && rect.right <= page.Images()[image].image_size_x * scale &&
         0 <= rect.top && rect.top < rect.bottom && rect.bottom <= page.Images()[image].image_size_y * scale;
}

// The size of a record's lines; nothing when its rectangle or its stride is impossible.
template <typename Bitmap>
std::optional<InputLines> LinesOf(const BandRecords<Bitmap>& band, const HSCtrl& page, int32_t image) {
  const Bitmap& bitmap = band.bitmaps[image];
  if (bitmap.area_info_index < 0 || bitmap.area_info_index >= band.areaCount) return std::nullopt;
  const TAVO_RECT& first = band.areas[0].band_rect;
  const TAVO_RECT& own = band.areas[bitmap.area_info_index].band_rect;
  if (!LiesInImage(first, page, image) || !LiesInImage(own, page, image)) return std::nullopt;

  const int64_t lineBytes = HostLayoutOf(page, image).BytesFor(Width(own));
  if (Height(own) != Height(first) || lineBytes > bitmap.bytes_for_next_line) return std::nullopt;
  return InputLines{nullptr, Height(own), bitmap.bytes_for_next_line, static_cast<int32_t>(lineBytes)};
}

// How many bytes of a pixel, counted from planes[0], belong to none of these planes.
int32_t UnusedPixelBytes(std::span<const uint8_t* const> planes, const HostLayout& layout) {
  int32_t used = layout.sampleBytes;
  for (const uint8_t* plane : planes) {
    const uintptr_t offset = reinterpret_cast<uintptr_t>(plane) - reinterpret_cast<uintptr_t>(planes[0]);
    if (std::cmp_less(offset, layout.pixelStep))
      used = std::max(used, static_cast<int32_t>(offset) + layout.sampleBytes);
  }
  return std::max(layout.pixelStep - used, 0);
}

}  // namespace

void DumpBandInput(EngineInstance& engine, const InterleavedBand& band) {
  const HSCtrl* page = PageToDump(engine, band);
  for (int32_t image = 0; page && image < band.bitmapCount; ++image) {
    std::optional<InputLines> lines = LinesOf(band, *page, image);
    if (!lines || !band.bitmaps[image].p_bits) continue;
    lines->first = band.bitmaps[image].p_bits;
    engine.TraceLogger().DumpBandInput(image, kAllChannels, *lines);
  }
}

void DumpBandInput(EngineInstance& engine, const PlanarBand& band) {
  const HSCtrl* page = PageToDump(engine, band);
  for (int32_t image = 0; page && image < band.bitmapCount; ++image) {
    const std::optional<InputLines> lines = LinesOf(band, *page, image);
    const auto planes = AsSpan(band.bitmaps[image].pp_bits, page->Images()[image].data_ch_num);
    if (!lines || planes.empty()) continue;

    const HostLayout layout = HostLayoutOf(*page, image);
    const auto dump = [&](int32_t channel, std::span<const uint8_t* const> together) {
      if (!together[0]) return;
      const int32_t usedBytes = lines->usedBytes - UnusedPixelBytes(together, layout);
      engine.TraceLogger().DumpBandInput(image, channel, {together[0], lines->count, lines->bytesPerLine, usedBytes});
    };
    if (layout.pixelStep >= CountOf(planes) * layout.sampleBytes) {
      dump(kAllChannels, planes);
    } else {
      for (int32_t channel = 0; channel < CountOf(planes); ++channel) dump(channel, planes.subspan(channel, 1));
    }
  }
}

}  // namespace tavo
