/*
 * Shrinks a decoded page to a small RGB picture by averaging dots or pixels into each proof pixel.
 * Proof sends a page with tone chunks to ProofOfTones, which finds the colour of each pixel first
 * and averages afterwards. Other pages are cut into cells of dots, where the coverage of each ink
 * is measured first and the colour mixed from it.
 */
#include "sample/proof/proof.h"

#include <algorithm>
#include <array>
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
  // An ink the page does not carry covers nothing, and Line is not asked for it.
  if (std::count(dots.Inks().begin(), dots.Inks().end(), ink) == 0) return 0;
  int32_t sum = 0;
  for (int32_t y = cell.top; y < cell.top + cell.height; ++y) {
    const std::span<const uint8_t> run = dots.Line(ink, y).subspan(cell.left, cell.width);
    sum = std::accumulate(run.begin(), run.end(), sum);
  }
  // The sum when every dot has the highest value; adding half of it makes the division round. A 4
  // by 4 cell of two-bit dots gives 48, so a sum of 24 becomes (6120 + 24) / 48 = 128. The cell
  // must hold at least one dot.
  const int32_t most = cell.width * cell.height * ((1 << dots.BitsPerDot()) - 1);
  return (sum * kFull + most / 2) / most;
}

Pixel ColorOf(const DotPage& dots, const Cell& cell) {
  // Black takes light from all three channels. Black 100 and cyan 200 leave 155 - 200, which is
  // held at 0.
  const int32_t light = kFull - Coverage(dots, ink::kBlack, cell);
  const auto leftBy = [&](int32_t ink) { return static_cast<uint8_t>(std::max(light - Coverage(dots, ink, cell), 0)); };
  return {leftBy(ink::kCyan), leftBy(ink::kMagenta), leftBy(ink::kYellow)};
}

// Ink pixels are taken to begin with cyan, magenta, yellow and black, as the printer's inks do.
std::array<int32_t, 3> ColorOf(ToneKind kind, std::span<const uint8_t> tone) {
  if (kind == ToneKind::Rgb) return {tone[0], tone[1], tone[2]};
  const auto leftBy = [light = kFull - tone[3]](int32_t ink) { return std::max(light - ink, 0); };
  return {leftBy(tone[0]), leftBy(tone[1]), leftBy(tone[2])};
}

struct ColorSum {
  std::array<int32_t, 3> sum{};
  int32_t count = 0;

  void Add(const std::array<int32_t, 3>& color) {
    for (size_t c = 0; c < sum.size(); ++c) sum[c] += color[c];
    ++count;
  }
  Pixel Mean() const {
    const auto mean = [&](int32_t total) { return static_cast<uint8_t>((total + count / 2) / count); };
    // A proof pixel that no chunk touches has a count of 0, which must not become a divisor.
    return count > 0 ? Pixel{mean(sum[0]), mean(sum[1]), mean(sum[2])} : Pixel();
  }
};

// The stream gives one resolution only, so the pixels count as square.
Picture ProofOfTones(const std::vector<ToneChunk>& chunks) {
  const auto toProof = [](const ToneChunk& chunk, int64_t place) {
    // At 600 dpi, pixels 4 to 7 land in proof pixel 1. Below 150 dpi the divisor stays 150, so
    // places are kept and the image is not enlarged.
    return static_cast<int32_t>(place * kProofResolution / std::max(chunk.resolution, kProofResolution));
  };
  int32_t width = 0;
  int32_t height = 0;
  for (const ToneChunk& chunk : chunks) {
    width = std::max(width, toProof(chunk, chunk.left + chunk.width - 1) + 1);
    height = std::max(height, toProof(chunk, chunk.top + chunk.height - 1) + 1);
  }

  Picture proof(width, height);
  // Shared by all chunks, so that pixels of two chunks can blend in one proof pixel.
  std::vector<ColorSum> sums(proof.pixels.size());
  for (const ToneChunk& chunk : chunks) {
    for (int32_t y = 0; y < chunk.height; ++y) {
      ColorSum* const row = &sums[static_cast<size_t>(toProof(chunk, chunk.top + y)) * width];
      for (int32_t x = 0; x < chunk.width; ++x) {
        row[toProof(chunk, chunk.left + x)].Add(ColorOf(chunk.kind, chunk.Pixel(x, y)));
      }
    }
  }
  std::transform(sums.begin(), sums.end(), proof.pixels.begin(), [](const ColorSum& sum) { return sum.Mean(); });
  return proof;
}

}  // namespace

Picture Proof(const PrintedPage& page) {
  if (!page.tones.empty()) return ProofOfTones(page.tones);

  const DotPage& dots = page.dots;
  const int32_t across = std::max(page.header.resolutionX / kProofResolution, 1);
  const int32_t down = std::max(page.header.resolutionY / kProofResolution, 1);

  // Rounded up so that leftover dots get a pixel: ten dots in cells of four make three pixels, the
  // last cell being clipped to two dots.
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
