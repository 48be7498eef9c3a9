/*
 * Makes enlarged, eroded and merged copies of a page image, row by row. Enlarge and Merge get
 * their result from InitEnlarged and move whole pixels; Erode compares single bytes and then fills
 * the margins around the page. A result must be a different object from the inputs, since Init
 * clears it before they are read.
 */
#include "engine/pipeline/edge/pixel_steps.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "engine/core/os/arithmetic.h"

namespace tavo {
namespace {

using Row = std::span<uint8_t>;
using ConstRow = std::span<const uint8_t>;

// Calls work(pixelBytes), with a constant for the commonest size: copying a pixel is then one move, and not a call.
template <typename Work>
void WithPixelBytes(const PageImage& image, Work work) {
  constexpr std::integral_constant<size_t, 4> kFourInks;
  const auto pixelBytes = static_cast<size_t>(image.ChannelCount());
  pixelBytes == kFourInks ? work(kFourInks) : work(pixelBytes);
}

// The resolution grows with the pixel count, so the page keeps its physical size: 600 with a
// factor of 2 becomes 1200. If a resolution cannot be computed, `image` is left as it was, because
// Init is not reached.
bool InitEnlarged(const PageImage& source, XY factors, PageImage& image) {
  const auto resX = CheckedSize({source.Resolution().x, factors.x});
  const auto resY = CheckedSize({source.Resolution().y, factors.y});
  return resX && resY &&
         image.Init({*resX, *resY}, int64_t{source.Width()} * factors.x, int64_t{source.Height()} * factors.y,
                    source.Channels());
}

void CopyRow(PageImage& image, int32_t from, int32_t to) { std::ranges::copy(image.Row(from), image.Row(to).begin()); }

// ---- Erosion ----

int32_t Wrap(int32_t index, int32_t count) {
  const int32_t rest = index % count;
  // A C++ remainder takes the sign of the dividend: for row -1 of 5 it is -1, which becomes 4, the
  // last row.
  return rest < 0 ? rest + count : rest;
}

// Fills `margin` bytes at either end of a row by continuing its middle periodically, however short that is.
void WrapMargins(Row row, size_t margin) {
  const size_t period = row.size() - 2 * margin;
  // This margin is filled from the middle outwards, so that a middle shorter than the margin can
  // be continued from bytes just written. With a middle of AB and a margin of 3, the row becomes
  // BAB AB ABA.
  for (size_t at = margin; at-- > 0;) row[at] = row[at + period];
  for (size_t at = margin + period; at < row.size(); ++at) row[at] = row[at - period];
}

void KeepLeast(Row row, const uint8_t* other) {
  std::transform(row.begin(), row.end(), other, row.begin(), [](uint8_t a, uint8_t b) { return std::min(a, b); });
}

// `line` has room for a row with the arms of the cross at either end.
void ErodeRow(const PageImage& source, int32_t y, Row line, Row eroded) {
  const size_t arm = (line.size() - eroded.size()) / 2;
  std::ranges::copy(source.Row(y), line.begin() + arm);
  WrapMargins(line, arm);

  // The result starts as the row above, then takes the minimum with the row below and with the
  // pixel's own row at each shift from -arm to +arm. Shifts go by whole pixels, so an ink is
  // compared with itself. Upwards and downwards the reach is one row, whatever the arm.
  std::ranges::copy(source.Row(Wrap(y - 1, source.Height())), eroded.begin());
  KeepLeast(eroded, source.Row(Wrap(y + 1, source.Height())).data());
  for (size_t offset = 0; offset <= 2 * arm; offset += source.ChannelCount()) KeepLeast(eroded, &line[offset]);
}

// ---- Merging ----

void Alternate(ConstRow even, ConstRow odd, auto pixelBytes, size_t factor, Row row) {
  for (size_t at = 0; at < even.size(); at += pixelBytes) {
    uint8_t* const block = &row[at * factor];
    // Columns are written in pairs: a factor of 4 gives even, odd, even, odd. With 3, the third
    // column keeps the zeros from Init.
    for (size_t x = 0; x + 1 < factor; x += 2) {
      std::memcpy(block + x * pixelBytes, &even[at], pixelBytes);
      std::memcpy(block + (x + 1) * pixelBytes, &odd[at], pixelBytes);
    }
  }
}

}  // namespace

bool Enlarge(const PageImage& source, XY factors, PageImage& enlarged) {
  if (!InitEnlarged(source, factors, enlarged)) return false;
  WithPixelBytes(source, [&](auto pixelBytes) {
    for (int32_t y = 0; y < source.Height(); ++y) {
      const ConstRow row = source.Row(y);
      uint8_t* next = enlarged.Row(y * factors.y).data();
      for (size_t at = 0; at < row.size(); at += pixelBytes) {
        for (int32_t copy = 0; copy < factors.x; ++copy, next += pixelBytes) std::memcpy(next, &row[at], pixelBytes);
      }
      // Only the first row of a block is built pixel by pixel. With factors.y = 3, source row 5
      // builds row 15, which is then copied to 16 and 17.
      for (int32_t copy = 1; copy < factors.y; ++copy) CopyRow(enlarged, y * factors.y, y * factors.y + copy);
    }
  });
  return true;
}

bool Erode(const PageImage& source, KernelShape shape, PageImage& padded) {
  const int32_t height = source.Height();
  if (!padded.Init(source.Resolution(), source.Width() + shape.columns - 1, int64_t{height} + shape.rows - 1,
                   source.Channels())) {
    return false;
  }
  const int32_t armPixels = shape.IsWide() ? 2 : 1;
  ByteBuffer line;
  if (!line.Reserve(CheckedSize({source.Width() + 2 * armPixels, source.ChannelCount()}))) return false;

  const int32_t top = shape.rows / 2;
  // In bytes: 5 columns and 4 inks add 16 bytes to a row, so 8, or 2 pixels, go to either side.
  const size_t margin = (padded.RowBytes() - source.RowBytes()) / 2;
  for (int32_t y = 0; y < height; ++y) {
    const Row row = padded.Row(top + y);
    ErodeRow(source, y, line.Bytes(), row.subspan(margin, source.RowBytes()));
    WrapMargins(row, margin);
  }
  // Whole rows are copied after their side margins are filled, which gives the corners their
  // values too. Going upwards matters for a page lower than `top`: its outer rows copy from margin
  // rows already filled.
  for (int32_t y = top; y-- > 0;) CopyRow(padded, y + height, y);
  for (int32_t y = top + height; y < padded.Height(); ++y) CopyRow(padded, y - height, y);
  return true;
}

// `blurred` needs the source's size and inks. In every second output row its length drives the
// loop while the source is read alongside.
bool Merge(const PageImage& source, const PageImage& blurred, XY factors, PageImage& merged) {
  if (!InitEnlarged(source, factors, merged)) return false;
  WithPixelBytes(source, [&](auto pixelBytes) {
    for (int32_t y = 0; y < source.Height(); ++y) {
      for (int32_t row = 0; row + 1 < factors.y; row += 2) {
        Alternate(source.Row(y), blurred.Row(y), pixelBytes, factors.x, merged.Row(y * factors.y + row));
        // Swapping the inputs makes the checkerboard: with factors of 2, a source value s and a
        // blurred b give s b above b s.
        Alternate(blurred.Row(y), source.Row(y), pixelBytes, factors.x, merged.Row(y * factors.y + row + 1));
      }
    }
  });
  return true;
}

}  // namespace tavo
