/*
 * Turns the host's records of a band into a WorkingBand. TakeBand scales the areas if the job
 * skips pixels, leaves early if none remain, runs BandChecks, and only then copies the records and
 * moves the planes. Scaling therefore has to cope with unchecked numbers, while CopyBand and Skip
 * rely on the checks. The pixels stay where the host put them.
 */
#include "engine/pipeline/stages/band_intake.h"

#include <algorithm>
#include <limits>

#include "engine/pipeline/stages/band_checks.h"

namespace tavo {
namespace {

// ---- Skip mode. It comes before the checks, so any number may turn up. ----

int32_t Saturate(int64_t value) {
  using Limits = std::numeric_limits<int32_t>;
  // A value too large for 32 bits lands on the limit; a plain cast could wrap it into a believable
  // coordinate.
  return static_cast<int32_t>(std::clamp<int64_t>(value, Limits::min(), Limits::max()));
}

// With a huge factor KeptBefore falls short, and a band must not begin before the host's.
int64_t FirstKept(int64_t coordinate, int64_t factor) {
  const int64_t scaled = KeptBefore(coordinate, factor);
  return scaled * factor < coordinate ? scaled + 1 : scaled;
}

AREA_INFO ScaleArea(const AREA_INFO& area, int64_t factor) {
  const TAVO_RECT& band = area.band_rect;
  const TAVO_RECT& clip = area.clip_rect;
  const int64_t left = FirstKept(band.left, factor), right = KeptBefore(band.right, factor);
  const int64_t top = FirstKept(band.top, factor), bottom = KeptBefore(band.bottom, factor);
  const TAVO_RECT scaled{Saturate(left), Saturate(top), Saturate(right), Saturate(bottom)};

  if (std::min({clip.left, clip.top, clip.right, clip.bottom}) < 0) {
    return {scaled, {0, 0, Saturate(right - left), Saturate(bottom - top)}};
  }
  // A clip is relative to its band, but kept pixels are counted from the page's origin, so it is
  // scaled in page coordinates and made relative again. With factor 3, band.left 4 and clip.left
  // 2, page column 6 becomes 2, and less the scaled band's left of 2 that is 0. Scaling the 2
  // alone would give 1.
  return {scaled,
          {Saturate(FirstKept(int64_t{band.left} + clip.left, factor) - left),
           Saturate(FirstKept(int64_t{band.top} + clip.top, factor) - top),
           Saturate(KeptBefore(int64_t{band.left} + clip.right, factor) - left),
           Saturate(KeptBefore(int64_t{band.top} + clip.bottom, factor) - top)}};
}

bool IsEmpty(const TAVO_RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// False for a malformed record, which is for the checks to report.
bool IsSkippedEntirely(const Band& scaled) {
  return std::ranges::all_of(scaled.bitmaps, [&](const BANDBMP_INFO2& bitmap) {
    if (!bitmap.pp_bits || bitmap.area_info_index < 0 || bitmap.area_info_index >= CountOf(scaled.areas)) return false;
    const AREA_INFO& area = scaled.areas[bitmap.area_info_index];
    return IsEmpty(area.band_rect) || IsEmpty(area.clip_rect);
  });
}

// Moves the planes on to the first pixel that is kept, and makes a line as long as all those that it stands for.
void Skip(BandImage& image, const TAVO_RECT& hostRect, const TAVO_RECT& scaledRect, const HostLayout& layout,
          int64_t factor) {
  const int64_t pixels = scaledRect.left * factor - hostRect.left;
  const int64_t lines = scaledRect.top * factor - hostRect.top;
  // With factor 3, a host left of 4 and a scaled left of 2, the first kept column is 6, which is 2
  // pixels in. The offset needs the host's own stride, so it is worked out before bytesPerLine is
  // multiplied.
  const int64_t offset = pixels * layout.pixelBits / CHAR_BIT + lines * image.bytesPerLine;
  for (const uint8_t*& plane : image.planes) {
    if (plane) plane += offset;
  }
  image.bytesPerLine = static_cast<int32_t>(image.bytesPerLine * factor);
}

// ---- The copy ----

TAVO_RECT AbsoluteClip(const AREA_INFO& area) {
  const TAVO_RECT& band = area.band_rect;
  const TAVO_RECT& clip = area.clip_rect;
  if (IsUnclipped(clip)) return band;
  // From here on clips are in page coordinates: band.left 100 and a clip from 10 to 50 give 110 to
  // 150.
  return {band.left + clip.left, band.top + clip.top, band.left + clip.right, band.top + clip.bottom};
}

void CopyBand(const Band& checked, WorkingBand* band) {
  for (const AREA_INFO& area : checked.areas) band->areas.Add({area.band_rect, AbsoluteClip(area)});
  for (const IMAGE_INFO& info : checked.images) band->images.Add({.info = info, .channels = InkList(ChannelsOf(info))});
  band->bitmapCount = CountOf(checked.bitmaps);
  band->convCount = checked.convCount;

  for (int32_t i = 0; i < band->bitmapCount; ++i) {
    BandImage& image = band->images[i];
    // Copies the plane pointers, not the pixels, so the host's memory must stay valid while this
    // band is in use.
    std::copy_n(checked.bitmaps[i].pp_bits, image.channels.Count(), image.planes.begin());
    image.bytesPerLine = checked.bitmaps[i].bytes_for_next_line;
    image.area = checked.bitmaps[i].area_info_index;
  }
}

}  // namespace

Result TakeBand(const Band& hostBand, const HSCtrl& job, ApiTraceLogger* logger, WorkingBand* band) {
  const int64_t factor = SkipFactor(job);
  const bool skipping = factor > 1;
  BoundedList<AREA_INFO, TAVO_AREA_NUM_MAX> areas;
  for (const AREA_INFO& area : hostBand.areas) areas.Add(skipping ? ScaleArea(area, factor) : area);
  const Band scaled{areas, hostBand.bitmaps, hostBand.images, hostBand.convCount};
  // `band` stays empty, which BandOut takes as nothing to print. The checks would refuse such a
  // band for its empty rectangle.
  if (skipping && IsSkippedEntirely(scaled)) return TAVO_OK;

  TAVO_TRY(BandChecks(job, logger).Check(scaled, hostBand.areas));
  CopyBand(scaled, band);
  for (int32_t i = 0; skipping && i < band->bitmapCount; ++i) {
    BandImage& image = band->images[i];
    Skip(image, hostBand.areas[image.area].band_rect, band->RectOf(image), HostLayoutOf(job, i), factor);
  }
  return TAVO_OK;
}

}  // namespace tavo
