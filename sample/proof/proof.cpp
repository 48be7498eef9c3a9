#include "sample/proof/proof.h"

#include <algorithm>
#include <numeric>

#include "sample/resources/ids.h"

namespace tavo::sample {
namespace {

constexpr int32_t kFull = 255;

struct Cell {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
};

// How much of the cell an ink covers, up to kFull.
int32_t Coverage(const DotPage& dots, int32_t ink, const Cell& cell) {
  if (std::count(dots.Inks().begin(), dots.Inks().end(), ink) == 0) return 0;
  int32_t sum = 0;
  for (int32_t y = cell.top; y < cell.top + cell.height; ++y) {
    const std::span<const uint8_t> run = dots.Line(ink, y).subspan(cell.left, cell.width);
    sum = std::accumulate(run.begin(), run.end(), sum);
  }
  const int32_t most = cell.width * cell.height * ((1 << dots.BitsPerDot()) - 1);
  return (sum * kFull + most / 2) / most;
}

Pixel ColorOf(const DotPage& dots, const Cell& cell) {
  const int32_t light = kFull - Coverage(dots, ink::kBlack, cell);
  const auto leftBy = [&](int32_t ink) { return static_cast<uint8_t>(std::max(light - Coverage(dots, ink, cell), 0)); };
  return {leftBy(ink::kCyan), leftBy(ink::kMagenta), leftBy(ink::kYellow)};
}

}  // namespace

Picture Proof(const PrintedPage& page) {
  const DotPage& dots = page.dots;
  const int32_t across = std::max(page.header.resolutionX / kProofResolution, 1);
  const int32_t down = std::max(page.header.resolutionY / kProofResolution, 1);

  Picture proof((dots.Width() + across - 1) / across, (dots.Height() + down - 1) / down);
  for (int32_t y = 0; y < proof.height; ++y) {
    for (int32_t x = 0; x < proof.width; ++x) {
      const int32_t left = x * across;
      const int32_t top = y * down;
      proof.At(x, y) =
          ColorOf(dots, {left, top, std::min(across, dots.Width() - left), std::min(down, dots.Height() - top)});
    }
  }
  return proof;
}

}  // namespace tavo::sample
