#pragma once

#include <array>
#include <cstdint>

#include "engine/core/params/ink_list.h"
#include "engine/pipeline/image/band.h"
#include "engine/pipeline/stages/host_layout.h"

namespace tavo {

// One image's share of a band.
struct BandImage {
  IMAGE_INFO info{};  // its channels are those of the list below
  InkList channels;
  PlaneList planes{};  // the one that RGB does not use may be null
  int32_t bytesPerLine = 0;
  int32_t area = 0;
  uint8_t* ownPixels = nullptr;  // the first plane, once the pixels are in a buffer of ours

  // From now on the pixels are these, with one byte for each channel and no padding.
  void MoveTo(uint8_t* pixels, int32_t width) {
    ownPixels = pixels;
    for (int32_t c = 0; c < channels.Count(); ++c) planes[c] = pixels + c;
    info.bytes_for_next_pixel = channels.Count();
    bytesPerLine = width * channels.Count();
  }
};

// A job controller's own copy of a band's records, which it changes as it works on the band. The pixels are not copied.
class WorkingBand {
 public:
  BoundedList<AREA_INFO, TAVO_AREA_NUM_MAX> areas;  // their clips are in image coordinates
  BoundedList<BandImage, TAVO_IMAGE_NUM_MAX> images;
  int32_t bitmapCount = 0;  // the images beyond these come without pixels
  int32_t convCount = 0;

  // A band may fall wholly between the lines that skip mode keeps.
  bool IsEmpty() const { return areas.empty(); }
  int32_t FirstLine() const { return areas[0].clip_rect.top; }
  int32_t EndLine() const { return areas[0].clip_rect.bottom; }
  const TAVO_RECT& RectOf(const BandImage& image) const { return areas[image.area].band_rect; }
  std::span<BandImage> ImagesWithPixels() { return AsSpan(images.data(), bitmapCount); }

  // Good until this band is changed or moved.
  Band View() {
    for (int32_t i = 0; i < images.Count(); ++i) {
      const BandImage& image = images[i];
      infos_[i] = image.info;
      infos_[i].data_ch_num = image.channels.Count();
      infos_[i].p_data_ch_code = image.channels.data();
      bitmaps_[i] = {image.planes.data(), image.bytesPerLine, image.area};
    }
    return {areas, AsSpan(bitmaps_.data(), bitmapCount), AsSpan(infos_.data(), images.Count()), convCount};
  }

 private:
  std::array<IMAGE_INFO, TAVO_IMAGE_NUM_MAX> infos_{};
  std::array<BANDBMP_INFO2, TAVO_IMAGE_NUM_MAX> bitmaps_{};
};

}  // namespace tavo
