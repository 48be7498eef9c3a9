#include "engine/pipeline/image/image_view.h"

#include "engine/core/os/memory.h"

namespace tavo {
namespace {

int32_t BytesOf(PixelType type) {
  for (const PixelType base : {PixelType::Bytes, PixelType::Inks}) {
    if (type > base) return static_cast<int32_t>(type) - static_cast<int32_t>(base);
  }
  switch (type) {
    case PixelType::Plane:
      return 1;
    case PixelType::Plane16:
      return 2;
    case PixelType::Cmyk:
    case PixelType::Rgb:
      return 4;
    case PixelType::Cmyk16:
    case PixelType::Rgb16:
      return 8;
    default:
      throw vir2::LogicError(vir2::LogicError::kUnknownPixelType);
  }
}

}  // namespace

void ImageView::Init(const uint8_t* data, int32_t byteSize, int32_t width, int32_t height, int32_t stride,
                     PixelType type) {
  data_ = data;
  byteSize_ = byteSize;
  width_ = width;
  height_ = height;
  stride_ = stride;
  pixelType_ = type;
  SetPixelBytes(kFromPixelType);
}

void ImageView::SetPixelBytes(int32_t bytes) { pixelBytes_ = bytes >= 0 ? bytes : BytesOf(pixelType_); }

ImageView ImageView::SubView(int32_t firstLine, int32_t lineCount) const {
  if (firstLine < 0 || lineCount < 0 || int64_t{firstLine} + lineCount > height_) {
    throw vir2::RuntimeError(vir2::RuntimeError::kLinesOutsideView);
  }
  ImageView lines = *this;
  lines.data_ = Line(firstLine);
  lines.height_ = lineCount;
  lines.byteSize_ = LineBytes() * lineCount;
  return lines;
}

int32_t ImageView::ReleaseData() {
  const bool isPlane = pixelType_ == PixelType::Plane || pixelType_ == PixelType::Plane16;
  return isPlane && OsFree(const_cast<uint8_t*>(data_)) ? 0 : static_cast<int32_t>(pixelType_);
}

}  // namespace tavo
