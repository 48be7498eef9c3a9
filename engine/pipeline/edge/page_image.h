#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/os/memory.h"
#include "engine/core/params/ink_list.h"

namespace tavo {

// A resolution, or a factor for each direction.
struct XY {
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const XY&) const = default;
  bool AreBothAtLeast(int32_t least) const { return x >= least && y >= least; }
};

// A whole page of ink levels: one byte for each channel, with a pixel's channels side by side.
class PageImage {
 public:
  // The rows lie in strips of this many, without gaps. A 32-bit process rarely has room for a page in one piece.
  static constexpr int32_t kStripRows = 64;

  // Whether there can be an image of this size: one that is not empty, and stays below 2 GB.
  static bool CanHold(int64_t width, int64_t height, int32_t channelCount);

  // Makes a blank image. False, and the image is left empty, when there is no room.
  [[nodiscard]] bool Init(XY resolution, int64_t width, int64_t height, const InkList& channels);
  void Clear() { *this = {}; }

  XY Resolution() const { return resolution_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const InkList& Channels() const { return channels_; }
  int32_t ChannelCount() const { return channels_.Count(); }
  int32_t RowBytes() const { return width_ * ChannelCount(); }

  std::span<uint8_t> Row(int32_t y) { return RowOf(y); }
  std::span<const uint8_t> Row(int32_t y) const { return RowOf(y); }

 private:
  std::span<uint8_t> RowOf(int32_t y) const {
    return strips_[y / kStripRows].Bytes().subspan(y % kStripRows * RowBytes(), RowBytes());
  }

  XY resolution_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  InkList channels_;
  std::vector<ByteBuffer> strips_;
};

}  // namespace tavo
