#pragma once

#include <cstdint>

#include "engine/pipeline/image/image_view.h"

namespace tavo {

// What the printer is told about some lines, besides their size.
struct RasterPosition {
  int32_t number = 0;
  int32_t resolution = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t lValue = 1;
  int32_t iValue = 0;
  int32_t startLine = 0;
};

// Lines of whole-tone pixels, and their place on the page.
class RasterBandView : public ImageView {
 public:
  RasterBandView() = default;
  RasterBandView(const ImageView& pixels, const RasterPosition& position) : ImageView(pixels), position_(position) {}

  const RasterPosition& Position() const { return position_; }
  int32_t EndLine() const { return position_.startLine + Height(); }

  RasterBandView FirstLines(int32_t count) const { return {SubView(0, count), position_}; }

  void DropLines(int32_t count) {
    Assign(SubView(count, Height() - count));
    position_.top += count;
    position_.startLine += count;
  }

 private:
  RasterPosition position_;
};

}  // namespace tavo
