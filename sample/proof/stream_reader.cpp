/*
 * Walks through a byte stream with checked reads: the other reading methods go through Take, which
 * alone compares the count with what is left.
 */
#include "sample/proof/stream_reader.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tavo::sample {

bool StreamReader::At(std::span<const uint8_t> bytes) const {
  return Rest().size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), Rest().begin());
}

std::span<const uint8_t> StreamReader::Take(size_t count) {
  // Checked before the offset moves, so the complaint names where the read began.
  Require(count <= Rest().size(), "The stream ends too soon");
  offset_ += count;
  return stream_.subspan(offset_ - count, count);
}

uint32_t StreamReader::Little32() {
  const std::span<const uint8_t> bytes = Take(4);
  // The top byte is widened first, since 0x80 << 24 does not fit an int.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
}

bool StreamReader::Skip32(uint32_t word) {
  // Reading from a copy leaves this reader in place when the word differs.
  StreamReader ahead = *this;
  if (Rest().size() < sizeof word || ahead.Little32() != word) return false;
  *this = ahead;
  return true;
}

void StreamReader::Require(bool condition, const char* complaint) const {
  if (!condition) throw std::runtime_error(complaint + (" at byte " + std::to_string(offset_)));
}

}  // namespace tavo::sample
