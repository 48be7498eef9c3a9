/*
 * Adds one line to the page per call, made of a header and up to two bit planes for each ink. A
 * plane is recognized by its record type and may be left out when it has no dots.
 */
#include <bit>

#include "sample/proof/data_decoders.h"

namespace tavo::sample {
namespace {

enum RecordType : uint32_t { kLineHeader = 0x101, kOnlyBits = 0x201, kHighBits = 0x401, kLowBits = 0x402 };

constexpr uint32_t kNozzleRowSize = 4;
constexpr size_t kDotsInWord = 32;

// Does nothing unless a record of that type comes next.
void AddBitPlane(StreamReader& stream, RecordType type, uint8_t weight, std::span<uint8_t> line) {
  if (!stream.Skip32(type)) return;
  const uint32_t wordCount = stream.Little32();
  bool blank = true;
  for (size_t w = 0; w < wordCount; ++w) {
    // Clears the lowest set bit in each round, so the loop visits only the dots. Bit 5 of word 2
    // is the dot at x 69.
    for (uint32_t word = stream.Little32(); word != 0; word &= word - 1) {
      const size_t x = w * kDotsInWord + std::countr_zero(word);
      stream.Require(x < line.size(), "A dot beyond the page's width");
      line[x] |= weight;
      blank = false;
    }
  }
  stream.Require(!blank, "A record without a dot");
}

}  // namespace

void DecodeLineRecords(StreamReader& stream, PrintedPage& page) {
  const PageHeader& header = page.header;
  stream.Require(!header.inks.empty() && header.nozzleRows.size() >= header.inks.size(), "Inks without nozzle rows");
  const int32_t y = page.dots.Height();
  page.dots.SetHeight(y + 1);

  for (size_t i = 0; i < header.inks.size(); ++i) {
    // An abort may come between two inks. The line stays on the page, with the remaining inks
    // blank.
    if (stream.At(kAbortOpening)) return;
    stream.Require(stream.Skip32(kLineHeader) && stream.Skip32(kNozzleRowSize), "No line header");
    stream.Require(stream.Skip32(header.nozzleRows[i]), "A line header of the wrong ink");

    const std::span<uint8_t> line = page.dots.Line(header.inks[i], y);
    if (header.bitsPerDot == 1) {
      AddBitPlane(stream, kOnlyBits, 1, line);
    } else {
      // The planes are merged with OR, so a dot in both has the size 3. The high bits must be
      // tried first, as a record is only recognized when it comes next.
      AddBitPlane(stream, kHighBits, 2, line);
      AddBitPlane(stream, kLowBits, 1, line);
    }
  }
}

}  // namespace tavo::sample
