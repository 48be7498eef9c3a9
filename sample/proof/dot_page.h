#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace tavo::sample {

// The dots of a page, one byte each: 0 for none, else the dot's size.
class DotPage {
 public:
  DotPage() = default;
  // A blank page.
  DotPage(int32_t width, int32_t height, int32_t bitsPerDot, std::vector<int32_t> inks);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t BitsPerDot() const { return bitsPerDot_; }
  const std::vector<int32_t>& Inks() const { return inks_; }

  // `ink` is an ink's code. These throw std::out_of_range for an ink or a line that the page does not have.
  std::span<uint8_t> Line(int32_t ink, int32_t y);
  std::span<const uint8_t> Line(int32_t ink, int32_t y) const;
  // Sets a line from dots packed from the top bit of each byte down. Throws when there is a dot beyond the width.
  void UnpackLine(int32_t ink, int32_t y, std::span<const uint8_t> packed);

  // New lines are blank.
  void SetHeight(int32_t height);

  // How many dots of the sizes 1, 2 and 3 an ink has.
  std::array<uint64_t, 3> Count(int32_t ink) const;
  bool IsBlank() const;

  bool operator==(const DotPage&) const = default;

 private:
  size_t Offset(int32_t ink, int32_t y) const;

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bitsPerDot_ = 0;
  std::vector<int32_t> inks_;
  std::vector<uint8_t> dots_;  // by line, then by ink
};

// The page's shape and its dot counts.
std::ostream& operator<<(std::ostream& out, const DotPage& page);

// Where two pages first differ, in words; empty when they are equal.
std::string Difference(const DotPage& actual, const DotPage& expected);

}  // namespace tavo::sample
