/*
 * Reads image files into opaque pixels and writes pixels out as PNG, using the stb libraries,
 * whose function bodies the two IMPLEMENTATION macros place here.
 */
#include "sample/host/picture_file.h"

#include <memory>
#include <stdexcept>

#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace tavo::sample {

Picture LoadPicture(const std::string& path) {
  int width = 0;
  int height = 0;
  // Four channels are requested whatever the file holds, so the loop below can step by four even
  // for a JPEG.
  const std::unique_ptr<uint8_t, void (*)(void*)> data(
      stbi_load(path.c_str(), &width, &height, nullptr, STBI_rgb_alpha), &stbi_image_free);
  if (!data) throw std::runtime_error("cannot read " + path + ": " + stbi_failure_reason());

  Picture picture(width, height);
  const uint8_t* rgba = data.get();
  for (Pixel& pixel : picture.pixels) {
    // Scales the distance from white by the alpha: a value of 0 gives 255 at alpha 0, 127 at alpha
    // 128 and 0 at alpha 255.
    const auto onWhite = [alpha = rgba[3]](uint8_t value) {
      return static_cast<uint8_t>(UINT8_MAX - (UINT8_MAX - value) * alpha / UINT8_MAX);
    };
    pixel = {onWhite(rgba[0]), onWhite(rgba[1]), onWhite(rgba[2])};
    rgba += STBI_rgb_alpha;
  }
  return picture;
}

void SavePng(const Picture& picture, const std::string& path) {
  std::vector<uint8_t> rgb;
  for (const Pixel& pixel : picture.pixels) rgb.insert(rgb.end(), {pixel.red, pixel.green, pixel.blue});
  if (!stbi_write_png(path.c_str(), picture.width, picture.height, STBI_rgb, rgb.data(), 0)) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace tavo::sample
