#pragma once

#include <tavo/types.h>

#include <algorithm>
#include <array>
#include <span>

#include "engine/core/job/hs_ctrl.h"

namespace tavo {

// The page's images as a module is told about them. The records point into the object, which therefore stays in place.
class ImageCopies {
 public:
  ImageCopies() = default;
  ImageCopies(const ImageCopies&) = delete;
  ImageCopies& operator=(const ImageCopies&) = delete;

  // 16-bit images are described as the interleaved 8-bit ones that they have become when a band arrives.
  void Assign(std::span<const IMAGE_INFO> images) {
    images_ = BoundedList<IMAGE_INFO, TAVO_IMAGE_NUM_MAX>(images);
    for (int32_t i = 0; i < images_.Count(); ++i) {
      IMAGE_INFO& image = images_[i];
      SetChannels(i, ChannelsOf(image));
      if (!Has16BitSamples(image)) continue;
      image.data_type = -image.data_type;
      image.bytes_for_next_pixel = image.data_ch_num;
    }
  }

  void SetChannels(int32_t image, std::span<const int32_t> codes) {
    channels_[image] = InkList(codes);
    images_[image].data_ch_num = channels_[image].Count();
    images_[image].p_data_ch_code = channels_[image].data();
  }

  std::span<const IMAGE_INFO> All() const { return images_; }
  IMAGE_INFO& operator[](int32_t image) { return images_[image]; }
  const IMAGE_INFO& operator[](int32_t image) const { return images_[image]; }

 private:
  BoundedList<IMAGE_INFO, TAVO_IMAGE_NUM_MAX> images_;
  std::array<InkList, TAVO_IMAGE_NUM_MAX> channels_;
};

}  // namespace tavo
