#include "bench/pages.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace tavo::bench {
namespace {

constexpr int kRgbBytes = 3;
constexpr int kCmykBytes = 4;
constexpr size_t kPagePixels = size_t{kPageWidth} * kPageHeight;

// The picture, stretched over the whole page.
test::Bytes LoadRgb(const std::string& variable) {
  const char* path = std::getenv(variable.c_str());
  if (!path) throw std::runtime_error(variable + " is not set; scripts/bench sets it");
  int width = 0, height = 0;
  const std::unique_ptr<uint8_t, void (*)(void*)> picture(stbi_load(path, &width, &height, nullptr, kRgbBytes),
                                                          stbi_image_free);
  if (!picture) throw std::runtime_error(std::string(path) + ": " + stbi_failure_reason());

  test::Bytes rgb(kPagePixels * kRgbBytes);
  if (width == kPageWidth && height == kPageHeight) {
    std::copy_n(picture.get(), rgb.size(), rgb.begin());
  } else if (!stbir_resize_uint8(picture.get(), width, height, 0, rgb.data(), kPageWidth, kPageHeight, 0, kRgbBytes)) {
    throw std::bad_alloc();
  }
  return rgb;
}

// Black ink takes all the grey.
test::Page CmykPage(const test::Bytes& rgb) {
  test::Page page{{test::TestImage(TAVO_DATA_CMYK, 1, 1)}};
  test::Image& image = page.images[0];
  image.width = kPageWidth;
  image.height = kPageHeight;
  image.bytesPerLine = kPageWidth * kCmykBytes;
  image.data.resize(kPagePixels * kCmykBytes);
  for (size_t i = 0; i < kPagePixels; ++i) {
    const uint8_t* const in = &rgb[i * kRgbBytes];
    uint8_t* const out = &image.data[i * kCmykBytes];
    const uint8_t lightest = std::max({in[0], in[1], in[2]});
    for (int c = 0; c < kRgbBytes; ++c) out[c] = lightest - in[c];
    out[kRgbBytes] = UINT8_MAX - lightest;
  }
  return page;
}

}  // namespace

const test::Page& TextPage() {
  static const test::Page page = CmykPage(LoadRgb("TAVO_BENCH_TEXT"));
  return page;
}

const test::Page& PhotographPage() {
  static const test::Page page = CmykPage(LoadRgb("TAVO_BENCH_PHOTOGRAPH"));
  return page;
}

}  // namespace tavo::bench
