/*
 * Reads one width, feed or pass per call and merges the passes into the page's dots. A pass covers
 * one dot of each cell, so several passes over the same lines can fill in each other's gaps. The
 * page grows to the lowest pass so far, while linesFed keeps the position of the paper against
 * which later passes are checked.
 */
#include <algorithm>
#include <limits>

#include "sample/proof/data_decoders.h"

namespace tavo::sample {
namespace {

constexpr std::array<uint8_t, 2> kWidthMark = {0x1B, 'W'};
constexpr std::array<uint8_t, 2> kPassMark = {0x1B, 'i'};
constexpr std::array<uint8_t, 5> kFeedMark = {0x1B, '(', 'v', 4, 0};

// Which dot of each cell a pass prints.
struct Place {
  int32_t columns;
  int32_t rows;
  int32_t column;
  int32_t row;
};

bool Skip(StreamReader& stream, std::span<const uint8_t> mark) {
  if (!stream.At(mark)) return false;
  stream.Take(mark.size());
  return true;
}

int32_t ReadCount(StreamReader& stream) {
  const auto count = static_cast<int32_t>(stream.Little32());
  stream.Require(count >= 0, "A negative count");
  return count;
}

void ReadWidth(StreamReader& stream, PrintedPage& page) {
  const int32_t width = ReadCount(stream);
  // A width may replace the page's dots only while there are no lines. After that, a repeated
  // width has to match.
  if (page.dots.Height() == 0) page.dots = DotPage(width, 0, page.header.bitsPerDot, page.header.inks);
  stream.Require(width == page.dots.Width(), "The width changes within a page");
}

void AddDots(StreamReader& stream, int32_t lineBytes, const Place& place, int32_t bits, std::span<uint8_t> line) {
  // In cells of two columns, a pass for column 1 sets the dots at x 1, 3, 5 and so on.
  size_t x = place.column;
  for (const uint8_t byte : stream.Take(lineBytes)) {
    for (int32_t shift = 8 - bits; shift >= 0; shift -= bits, x += place.columns) {
      const uint8_t dot = byte >> shift & ((1 << bits) - 1);
      if (dot == 0) continue;
      stream.Require(x < line.size(), "A dot beyond the page's width");
      // Merged with OR, so that dots from earlier passes remain.
      line[x] |= dot;
    }
  }
}

void ReadPass(StreamReader& stream, PrintedPage& page) {
  // The braces guarantee that the four bytes are read from left to right.
  const Place place{stream.Byte(), stream.Byte(), stream.Byte(), stream.Byte()};
  // This also rules out cells without columns or rows.
  stream.Require(place.column < place.columns && place.row < place.rows, "A dot outside its cell");
  const int32_t top = ReadCount(stream);
  const int32_t lineCount = ReadCount(stream);
  const int32_t lineBytes = ReadCount(stream);
  std::vector<int32_t> inks(stream.Byte());
  for (int32_t& ink : inks) ink = ReadCount(stream);

  const int64_t bottom = (int64_t{top} + lineCount) * place.rows;
  stream.Require(lineCount > 0 && bottom <= std::numeric_limits<int32_t>::max(), "A pass of an impossible height");
  stream.Require(top >= page.linesFed, "The paper has been fed past this pass");
  // A pass may lie above the end of an earlier one, so the page must not shrink here.
  page.dots.SetHeight(std::max(page.dots.Height(), static_cast<int32_t>(bottom)));

  for (int32_t line = top; line < top + lineCount; ++line) {
    for (const int32_t ink : inks) {
      AddDots(stream, lineBytes, place, page.header.bitsPerDot, page.dots.Line(ink, line * place.rows + place.row));
    }
  }
}

}  // namespace

void DecodeHeadPasses(StreamReader& stream, PrintedPage& page) {
  if (Skip(stream, kWidthMark)) {
    ReadWidth(stream, page);
  } else if (Skip(stream, kFeedMark)) {
    page.linesFed += ReadCount(stream);
  } else {
    stream.Require(Skip(stream, kPassMark), "Neither a pass nor a feed");
    ReadPass(stream, page);
  }
}

}  // namespace tavo::sample
