#pragma once

#include <cstdint>
#include <exception>

namespace vir2 {

class Exception : public std::exception {
 public:
  const char* what() const noexcept override { return "misuse of an image view"; }
};

struct LogicError : Exception {
  static constexpr int32_t kUnknownPixelType = 0;

  explicit LogicError(int32_t errorCode) : code(errorCode) {}
  int32_t code;
};

struct RuntimeError : Exception {
  static constexpr int32_t kLinesOutsideView = 4;

  explicit RuntimeError(int32_t errorCode) : code(errorCode) {}
  int32_t code;
};

}  // namespace vir2

namespace tavo {

// The last two are bases: PixelTypeOf adds the number of bytes.
enum class PixelType : int32_t {
  Cmyk = 0,
  Rgb = 1,  // four bytes, like Cmyk
  Plane = 2,
  Cmyk16 = 3,
  Rgb16 = 4,
  Plane16 = 5,
  Inks = 100,
  Bytes = 200,
};

constexpr PixelType PixelTypeOf(PixelType base, int32_t pixelBytes) {
  return static_cast<PixelType>(static_cast<int32_t>(base) + pixelBytes);
}

// A rectangle of pixels in somebody else's memory.
class ImageView {
 public:
  static constexpr int32_t kFromPixelType = -1;

  ImageView() { SetPixelBytes(kFromPixelType); }
  ImageView(const uint8_t* data, int32_t byteSize, int32_t width, int32_t height, int32_t stride, PixelType type) {
    Init(data, byteSize, width, height, stride, type);
  }
  // Others derive from a view, so that one of theirs may be deleted as a view.
  virtual ~ImageView() = default;
  ImageView(const ImageView&) = default;
  ImageView& operator=(const ImageView&) = default;

  // These throw vir2::LogicError when they need the size of an unknown pixel type.
  void Init(const uint8_t* data, int32_t byteSize, int32_t width, int32_t height, int32_t stride, PixelType type);
  void SetPixelBytes(int32_t bytes);

  void Assign(const ImageView& other) { *this = other; }

  // Throws vir2::RuntimeError for lines that the view does not have.
  ImageView SubView(int32_t firstLine, int32_t lineCount) const;

  // Frees a single plane that came from OsAlloc and returns 0. Of any other view it returns the pixel type.
  int32_t ReleaseData();

  const uint8_t* Data() const { return data_; }
  const uint8_t* Line(int32_t y) const { return data_ + std::intptr_t{y} * stride_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t ByteSize() const { return byteSize_; }
  int32_t Stride() const { return stride_; }
  int32_t PixelBytes() const { return pixelBytes_; }
  int32_t LineBytes() const { return width_ * pixelBytes_; }
  PixelType Type() const { return pixelType_; }

 private:
  int32_t height_ = 0;
  int32_t width_ = 0;
  int32_t byteSize_ = 0;
  int32_t stride_ = 0;
  int32_t pixelBytes_ = 0;
  PixelType pixelType_ = PixelType::Cmyk;
  const uint8_t* data_ = nullptr;
};

}  // namespace tavo
