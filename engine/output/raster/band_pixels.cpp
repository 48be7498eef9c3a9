#include "engine/output/raster/band_pixels.h"

#include <algorithm>
#include <cstring>

#include "engine/core/os/arithmetic.h"

namespace tavo {
namespace {

constexpr int32_t kDataExtraPlane = 16;  // a data type that only composition knows

// One image's share of a band.
struct Source {
  Source(const Band& band, size_t index)
      : image(band.images[index]), bitmap(band.bitmaps[index]), rect(band.areas[bitmap.area_info_index].band_rect) {}

  // Whether the first `count` channels lie side by side.
  bool IsInterleaved(int32_t count) const {
    for (int32_t c = 1; c < count; ++c) {
      if (bitmap.pp_bits[c] != bitmap.pp_bits[c - 1] + 1) return false;
    }
    return true;
  }

  const IMAGE_INFO& image;
  const BANDBMP_INFO2& bitmap;
  const TAVO_RECT& rect;
};

// Blank packed pixels, to be filled channel by channel.
class Canvas {
 public:
  Canvas(ByteBuffer& buffer, const TAVO_RECT& rect, int32_t pixelBytes)
      : buffer_(buffer), width_(Width(rect)), height_(Height(rect)), pixelBytes_(pixelBytes) {}

  [[nodiscard]] bool Clear() { return buffer_.ReserveZeroed(CheckedSize({width_, pixelBytes_, height_})); }

  // Puts the source's first `count` channels at byte `to` of each pixel.
  void Paint(const Source& source, int32_t count, int32_t to) {
    if (count == kColorBytes && source.IsInterleaved(count)) return PaintBytes<kColorBytes>(source, 0, to);
    for (int32_t c = 0; c < count; ++c) PaintBytes<1>(source, c, to + c);
  }

  ImageView View(PixelType type) const {
    return {buffer_.Data(), buffer_.Size(), width_, height_, width_ * pixelBytes_, type};
  }

 private:
  template <size_t kBytes>
  void PaintBytes(const Source& source, int32_t channel, int32_t to) {
    const int32_t width = std::min(Width(source.rect), width_);
    const ptrdiff_t inStep = source.image.bytes_for_next_pixel, outStep = pixelBytes_;
    for (ptrdiff_t y = 0; y < std::min(Height(source.rect), height_); ++y) {
      const uint8_t* const in = source.bitmap.pp_bits[channel] + y * source.bitmap.bytes_for_next_line;
      uint8_t* const out = buffer_.Data() + y * width_ * outStep + to;
      for (int32_t x = 0; x < width; ++x) std::memcpy(out + x * outStep, in + x * inStep, kBytes);
    }
  }

  ByteBuffer& buffer_;
  int32_t width_;
  int32_t height_;
  int32_t pixelBytes_;
};

std::optional<PixelType> PixelTypeFor(const IMAGE_INFO& image) {
  if (image.data_type == TAVO_DATA_RGB) return PixelType::Rgb;
  if (image.data_type == TAVO_DATA_CMYK) return PixelType::Cmyk;
  if (image.data_type == TAVO_DATA_INK_DIRECT) return PixelTypeOf(PixelType::Inks, image.data_ch_num);
  return std::nullopt;
}

RasterPosition PositionOf(const TAVO_RECT& rect, const IMAGE_INFO& image) {
  return {.resolution = image.image_res_x, .left = rect.left, .top = rect.top, .startLine = rect.top};
}

// The bytes of a composed pixel that an image fills: the four colours, or one of the two special inks.
struct ComposedPart {
  int32_t bytes;
  int32_t at;
};

std::optional<ComposedPart> ComposedPartOf(const IMAGE_INFO& image) {
  const bool isInks = image.data_type == TAVO_DATA_INK_DIRECT;
  if (image.data_type == TAVO_DATA_CMYK || (isInks && HoldsComposedColors(image.data_ch_num))) {
    return ComposedPart{kColorBytes, 0};
  }
  if ((isInks || image.data_type == kDataExtraPlane) && image.data_ch_num == 1) {
    if (image.p_data_ch_code[0] == TAVO_INK_COMPOSED_5TH) return ComposedPart{1, kColorBytes};
    if (image.p_data_ch_code[0] == TAVO_INK_COMPOSED_6TH) return ComposedPart{1, kColorBytes + 1};
  }
  return std::nullopt;
}

void Compose(const Source& source, Canvas& canvas) {
  if (const auto part = ComposedPartOf(source.image)) canvas.Paint(source, part->bytes, part->at);
}

}  // namespace

bool HasPixelType(const IMAGE_INFO& image) { return PixelTypeFor(image).has_value(); }

bool IsLoneInk(const IMAGE_INFO& image) {
  return image.data_type == TAVO_DATA_INK_DIRECT && image.data_ch_num == 1 &&
         image.p_data_ch_code[0] != TAVO_CODE_INKSET_ALL && image.p_data_ch_code[0] != TAVO_CODE_INKSET_COLOR;
}

bool IsComposable(const IMAGE_INFO& image) { return ComposedPartOf(image).has_value(); }

Result ViewPixels(const Band& band, ByteBuffer& buffer, RasterBandView* view) {
  const Source source(band, 0);
  const auto type = PixelTypeFor(source.image);
  if (!type) return TAVO_ERR_PARAM;

  const int32_t pixelBytes = source.image.data_type == TAVO_DATA_INK_DIRECT ? source.image.data_ch_num : kColorBytes;
  const int32_t width = Width(source.rect), height = Height(source.rect);
  const auto size = CheckedSize({width, pixelBytes, height});
  if (!size) return TAVO_ERR_MEMORY;

  ImageView pixels(source.bitmap.pp_bits[0], *size, width, height, source.bitmap.bytes_for_next_line, *type);
  if (source.image.bytes_for_next_pixel != pixelBytes || !source.IsInterleaved(pixelBytes)) {
    Canvas canvas(buffer, source.rect, pixelBytes);
    if (!canvas.Clear()) return TAVO_ERR_MEMORY;
    canvas.Paint(source, pixelBytes, 0);
    pixels = canvas.View(*type);
  }
  *view = {pixels, PositionOf(source.rect, source.image)};
  return TAVO_OK;
}

Result ComposePixels(const Band& band, ByteBuffer& buffer, RasterBandView* view) {
  const TAVO_RECT& rect = band.areas[band.bitmaps[0].area_info_index].band_rect;
  Canvas canvas(buffer, rect, kComposedBytes);
  if (!canvas.Clear()) return TAVO_ERR_MEMORY;
  for (size_t i = 0; i < band.bitmaps.size(); ++i) Compose(Source(band, i), canvas);
  *view = {canvas.View(PixelTypeOf(PixelType::Inks, kComposedBytes)), PositionOf(rect, band.images[0])};
  return TAVO_OK;
}

}  // namespace tavo
