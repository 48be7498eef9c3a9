/*
 * Keeps the dots of a page in one flat array, where the lines of all inks for one y lie together.
 * Offset turns an ink code and a line into a place in that array, and Line, UnpackLine, Count and
 * Difference all build on it. SetHeight alone changes the array's size, so a page can grow at its
 * end while it is decoded.
 */
#include "sample/proof/dot_page.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace tavo::sample {

DotPage::DotPage(int32_t width, int32_t height, int32_t bitsPerDot, std::vector<int32_t> inks)
    : width_(width), bitsPerDot_(bitsPerDot), inks_(std::move(inks)) {
  SetHeight(height);
}

void DotPage::SetHeight(int32_t height) {
  const uint64_t lineSize = uint64_t{inks_.size()} * static_cast<uint32_t>(width_);
  // Dividing the largest size by the height avoids an overflow in the product, and testing the
  // height first avoids a division by zero.
  if (width_ < 0 || height < 0 || (height > 0 && lineSize > dots_.max_size() / height)) {
    throw std::length_error("A page of " + std::to_string(width_) + " x " + std::to_string(height) + " dots");
  }
  // As the array goes by line, a resize keeps the lines at the top in place and appends zeros, or
  // cuts off the last lines.
  dots_.resize(static_cast<size_t>(lineSize * height));
  height_ = height;
}

size_t DotPage::Offset(int32_t ink, int32_t y) const {
  const auto found = std::find(inks_.begin(), inks_.end(), ink);
  if (found == inks_.end() || y < 0 || y >= height_) {
    throw std::out_of_range("The page has no line " + std::to_string(y) + " of ink " + std::to_string(ink));
  }
  return (y * inks_.size() + (found - inks_.begin())) * width_;
}

// The span points into the array, so it must not be used after SetHeight has made the page grow.
std::span<uint8_t> DotPage::Line(int32_t ink, int32_t y) { return std::span(dots_).subspan(Offset(ink, y), width_); }

std::span<const uint8_t> DotPage::Line(int32_t ink, int32_t y) const {
  return std::span(dots_).subspan(Offset(ink, y), width_);
}

void DotPage::UnpackLine(int32_t ink, int32_t y, std::span<const uint8_t> packed) {
  const std::span<uint8_t> line = Line(ink, y);
  const int32_t bits = bitsPerDot_;
  size_t x = 0;
  for (const uint8_t byte : packed) {
    // With two bits per dot, the byte 0xB1 gives the dots 2, 3, 0 and 1.
    for (int32_t shift = 8 - bits; shift >= 0; shift -= bits, ++x) {
      const uint8_t dot = byte >> shift & ((1 << bits) - 1);
      // The last byte may reach beyond the width as long as its surplus bits are zero. If the
      // packed data are too short, the rest of the line keeps its old dots.
      if (x < line.size()) {
        line[x] = dot;
      } else if (dot != 0) {
        throw std::runtime_error("A dot beyond the width in line " + std::to_string(y));
      }
    }
  }
}

std::array<uint64_t, 3> DotPage::Count(int32_t ink) const {
  std::array<uint64_t, 3> counts{};
  for (int32_t y = 0; y < height_; ++y) {
    const std::span<const uint8_t> line = Line(ink, y);
    for (size_t size = 1; size <= counts.size(); ++size) {
      counts[size - 1] += std::count(line.begin(), line.end(), static_cast<uint8_t>(size));
    }
  }
  return counts;
}

bool DotPage::IsBlank() const {
  return std::all_of(dots_.begin(), dots_.end(), [](uint8_t dot) { return dot == 0; });
}

std::ostream& operator<<(std::ostream& out, const DotPage& page) {
  out << page.Width() << " x " << page.Height() << " dots of " << page.BitsPerDot() << " bits";
  for (const int32_t ink : page.Inks()) {
    const auto [small, medium, large] = page.Count(ink);
    out << ", ink " << ink << ": " << small << "/" << medium << "/" << large;
  }
  return out;
}

std::string Difference(const DotPage& actual, const DotPage& expected) {
  if (actual == expected) return "";
  std::ostringstream text;
  text << "got " << actual << "; expected " << expected;
  // Lines can only be compared dot by dot when the width and the inks agree. With unequal heights,
  // the common lines are still searched.
  if (actual.Width() != expected.Width() || actual.Inks() != expected.Inks()) return text.str();

  for (int32_t y = 0; y < std::min(actual.Height(), expected.Height()); ++y) {
    for (const int32_t ink : actual.Inks()) {
      const std::span<const uint8_t> line = actual.Line(ink, y);
      const auto [got, wanted] = std::mismatch(line.begin(), line.end(), expected.Line(ink, y).begin());
      if (got == line.end()) continue;
      // The dots are converted to int because a uint8_t would be printed as a character.
      text << "; first at x " << got - line.begin() << ", y " << y << ", ink " << ink << ": " << int{*got} << " for "
           << int{*wanted};
      return text.str();
    }
  }
  return text.str();
}

}  // namespace tavo::sample
