/*
 * Packs a strip into one block, by cutting its pixels into groups of bytes and coding each byte
 * position of a group as a line of its own. Encode writes the header, leaves a gap for the index,
 * and then fills index and data side by side. The block must have the MaxSize of the same strip,
 * since the lines are coded straight into it.
 */
#include "engine/output/raster/strip_codec.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/byte_order.h"
#include "engine/output/raster/line_coder.h"

namespace tavo {
namespace {

enum class StripMode : uint8_t { Cmyk = 0, Rgb = 1, Inks = 2, Composite = 3 };

constexpr int32_t kHeaderBytes = 8;
constexpr int32_t kIndexEntryBytes = sizeof(uint32_t);
constexpr uint8_t kBlockMark = 0xFF;
constexpr uint8_t kInksFlag = 0x80;

std::optional<StripMode> ModeOf(PixelType type, bool composite) {
  if (type == PixelType::Cmyk) return StripMode::Cmyk;
  if (type == PixelType::Rgb) return StripMode::Rgb;
  // Relies on the order of PixelType: the ink types stand strictly between Inks and Bytes.
  if (type > PixelType::Inks && type < PixelType::Bytes) return composite ? StripMode::Composite : StripMode::Inks;
  return std::nullopt;
}

int32_t GroupCount(const ImageView& strip) { return CeilDiv(strip.PixelBytes(), kGroupBytes); }

uint8_t* WriteHeader(const ImageView& strip, StripMode mode, uint8_t* out) {
  *out++ = kBlockMark;
  *out++ = static_cast<uint8_t>(mode);
  *out++ = static_cast<uint8_t>(GroupCount(strip) * kGroupBytes);
  *out++ = mode == StripMode::Inks || mode == StripMode::Composite ? kInksFlag : 0;
  return StoreBig<uint32_t>(out, strip.Height());
}

// Takes kBytes from each pixel, and fills the group up with zeros.
template <int32_t kBytes>
void GatherGroup(const uint8_t* from, int32_t pixelBytes, int32_t width, uint8_t* to) {
  for (int32_t x = 0; x < width; ++x, from += pixelBytes, to += kGroupBytes) {
    uint32_t group = 0;
    for (int32_t i = 0; i < kBytes; ++i) group |= uint32_t{from[i]} << 8 * i;
    // The lowest byte is stored first, so the bytes keep the order they have in the pixel on any
    // machine.
    StoreLittle(to, group);
  }
}

constexpr std::array kGatherers = {GatherGroup<1>, GatherGroup<2>, GatherGroup<3>, GatherGroup<4>};

}  // namespace

std::optional<int32_t> StripCodec::MaxSize(const ImageView& strip) {
  // Every component line stored raw, and room for the last one to grow before it is.
  const int64_t rawLine = kIndexEntryBytes + int64_t{1} + strip.Width();
  // For one group of four bytes, 8 lines and a width of 800, this is 4 * 8 * 805 = 25760. The
  // header adds 8 and the coder's room 1316, which makes 27084.
  const auto lines = CheckedSize({GroupCount(strip), strip.Height(), kGroupBytes, rawLine});
  return lines ? ToInt32(kHeaderBytes + LineCoderRoom(strip.Width()) + *lines) : std::nullopt;
}

Result StripCodec::Encode(const ImageView& strip, uint8_t* block, int32_t* size) {
  const auto mode = ModeOf(strip.Type(), composite_);
  if (!block || strip.Width() <= 0 || strip.Height() <= 0 || !mode) return TAVO_ERR_PARAM;
  if (!components_.Reserve(strip.Width()) || !groupLine_.Reserve(CheckedSize({strip.Width(), kGroupBytes}))) {
    return TAVO_ERR_MEMORY;
  }

  uint8_t* index = WriteHeader(strip, *mode, block);
  // One entry for each component line: 8 lines of one four-byte group take 128 bytes, so the data
  // begins at byte 136.
  uint8_t* data = index + GroupCount(strip) * strip.Height() * kGroupBytes * kIndexEntryBytes;
  for (int32_t group = 0; group < GroupCount(strip); ++group) {
    for (int32_t y = 0; y < strip.Height(); ++y) {
      components_.Split(GroupOfLine(strip, group, y));
      for (int32_t component = 0; component < kGroupBytes; ++component) {
        // The coder may for a while write past the end it returns. The next line simply overwrites
        // that, which is why MaxSize adds such room only once.
        uint8_t* const end = CodeLine(components_[component], data);
        index = StoreBig(index, static_cast<uint32_t>(end - data));
        data = end;
      }
    }
  }
  *size = static_cast<int32_t>(data - block);
  return TAVO_OK;
}

// One line of pixels that consist of this group alone. Good until the next call.
const uint8_t* StripCodec::GroupOfLine(const ImageView& strip, int32_t group, int32_t y) {
  if (strip.PixelBytes() == kGroupBytes) return strip.Line(y);

  // A pixel of six bytes has a second group that starts at byte 4 and has two bytes, so
  // GatherGroup<2> adds two zeros.
  const int32_t first = group * kGroupBytes;
  const int32_t bytes = std::min(strip.PixelBytes() - first, kGroupBytes);
  kGatherers[bytes - 1](strip.Line(y) + first, strip.PixelBytes(), strip.Width(), groupLine_.Data());
  return groupLine_.Data();
}

}  // namespace tavo
