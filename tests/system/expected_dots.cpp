/*
 * Builds a page's dots one conversion at a time. ExpectedDots reduces the conversion's image to 8
 * bits and, for an ink that Prints lets through, has AddDots screen the printed part of each band.
 * AddDots looks up the ink's channel once, then reads a level under each dot and lets DotFor
 * choose the size. MergedLayers interleaves four such results, which it gets from a callback.
 */
#include "tests/system/expected_dots.h"

#include <algorithm>
#include <cstdlib>

#include "sample/resources/printer.h"

namespace tavo::test {
namespace {

constexpr int32_t kFullLevel = 255;
constexpr int32_t kThresholdCount = 64;
constexpr int32_t kLayerStep = 23;

// -1 when the list lacks the value.
int32_t Position(const Ints& list, int32_t value) {
  const auto found = std::find(list.begin(), list.end(), value);
  return found == list.end() ? -1 : static_cast<int32_t>(found - list.begin());
}

// With the inks of a set in the place of its code.
Ints Expanded(const Ints& codes, const Ints& inkSet) {
  Ints inks;
  for (const int32_t code : codes) {
    const Ints part = code == TAVO_CODE_INKSET_ALL     ? inkSet
                      : code == TAVO_CODE_INKSET_COLOR ? sample::ColorInks(inkSet)
                                                       : Ints{code};
    // The order of the codes is kept, since ChannelOf takes an ink's place in this list for its
    // channel number.
    inks.insert(inks.end(), part.begin(), part.end());
  }
  return inks;
}

// The channel that holds an ink, -1 for none. Of RGB it is the ink's place in CMYK.
int32_t ChannelOf(const Image& image, int32_t ink, const Ints& inkSet) {
  const bool process = std::abs(image.dataType) == TAVO_DATA_RGB || std::abs(image.dataType) == TAVO_DATA_CMYK;
  return Position(process ? sample::kCmyk : Expanded(image.channelCodes, inkSet), ink);
}

int32_t ChannelLevel(const Image& image, int32_t x, int32_t y, int32_t channel) {
  constexpr int32_t kBlackChannel = 3;
  if (channel < 0) return 0;
  if (image.dataType != TAVO_DATA_RGB) return image.Sample(x, y, channel);
  // Black takes over the whole gray part: RGB 200, 120, 40 has 200 on top, so black gets 55 and
  // the first three channels get 0, 80 and 160.
  const int32_t top = std::max({image.Sample(x, y, 0), image.Sample(x, y, 1), image.Sample(x, y, 2)});
  return channel == kBlackChannel ? kFullLevel - top : top - image.Sample(x, y, channel);
}

// The 8 x 8 Bayer matrix, from its construction: the bits of x ^ y and of y in turn, the lowest first.
int32_t Bayer(int32_t x, int32_t y) {
  int32_t value = 0;
  // Only three bits are read, so the pattern repeats every 8 dots. At x = 1, y = 0 the lowest bits
  // give 2, and two more rounds make it 32.
  for (int32_t bit = 0; bit < 3; ++bit) value = value << 2 | ((x ^ y) >> bit & 1) << 1 | (y >> bit & 1);
  return value;
}

TAVO_RECT PrintedPart(const Band& band) {
  const TAVO_RECT& rect = band.rect;
  const TAVO_RECT& clip = band.clip;
  // A single edge of -1 is enough to print the whole band. Otherwise the clip counts from the
  // band's corner: a band at left 100, clipped from 10 to 30, prints from 110 to 130.
  if (clip.left == -1 || clip.top == -1 || clip.right == -1 || clip.bottom == -1) return rect;
  return {rect.left + clip.left, rect.top + clip.top, rect.left + clip.right, rect.top + clip.bottom};
}

bool Prints(const Page& page, int32_t conversion, int32_t ink, const Ints& inkSet, int32_t onlyGroup) {
  if (Position(Expanded(page.conversions[conversion].inks, inkSet), ink) < 0) return false;
  for (int32_t g = 0; g < static_cast<int32_t>(page.groups.size()); ++g) {
    const OutputGroup& group = page.groups[g];
    if ((onlyGroup < 0 || g == onlyGroup) && Position(group.conversions, conversion) >= 0 &&
        (group.inks.empty() || Position(Expanded(group.inks, inkSet), ink) >= 0)) {
      return true;
    }
  }
  return page.groups.empty();
}

void AddDots(sample::DotPage& dots, const Screening& screening, const Image& image, const TAVO_RECT& part,
             int32_t ink) {
  const int32_t channel = ChannelOf(image, ink, screening.inks);
  const int32_t scaleY = screening.resolutionY / image.resolutionY;
  for (int32_t y = part.top * scaleY; y < part.bottom * scaleY; ++y) {
    const std::span<uint8_t> line = dots.Line(ink, y);
    for (int32_t x = 0; x < dots.Width(); ++x) {
      const int32_t column = x * image.resolutionX / screening.resolutionX;
      if (column < part.left || column >= part.right) continue;
      const int32_t level = ChannelLevel(image, column, y / scaleY, channel);
      // An ink without a channel has level 0, which gives dot 0 either way, so the OR leaves
      // earlier conversions' dots as they are.
      line[x] |= image.dataType == TAVO_HALFTONE_DIRECT ? level : DotFor(screening, level, x, y, ink);
    }
  }
}

}  // namespace

Image EightBit(const Image& image) {
  constexpr uint32_t kSeed = 111;
  constexpr uint32_t kMultiplier = 48828125;
  if (image.bitsPerSample != 16) return image;

  Image result = TestImage(-image.dataType, image.width, image.height, 0, image.channelCodes, image.channelCount)
                     .At(image.resolutionX, image.resolutionY);
  uint32_t noise = kSeed;
  result.Fill([&](int32_t x, int32_t y, int32_t channel) {
    const int32_t sample = image.Sample(x, y, channel);
    // Taking off sample / 256 keeps the result within 255: 65535 becomes 65280, and the largest
    // noise, 255, brings it back to 65535. For 32768 the sum starts at 32640, so noise from 128 up
    // gives 128, and less gives 127.
    const auto rounded = static_cast<int32_t>(sample - sample / 256 + (noise >> 24)) / 256;
    // The channels of a pixel share one noise value, which relies on Fill finishing a pixel with
    // its last channel.
    if (channel == image.channelCount - 1) noise = noise * kMultiplier + 1;
    return rounded;
  });
  return result;
}

int32_t InkLevel(const Image& image, int32_t x, int32_t y, int32_t ink, const Ints& inkSet) {
  return ChannelLevel(image, x, y, ChannelOf(image, ink, inkSet));
}

int32_t DotFor(const Screening& screening, int32_t level, int32_t x, int32_t y, int32_t ink) {
  const int32_t rank = (Bayer(x, y + screening.firstLine) + kLayerStep * screening.layer) % kThresholdCount;
  // Black goes through the ranks backwards, so it grows first where the other inks grow last.
  const int32_t threshold = ink == sample::ink::kBlack ? kThresholdCount - 1 - rank : rank;
  const int32_t largest = (1 << screening.bitsPerDot) - 1;
  // The threshold stays below 64, so level 0 gives no dot and 255 the largest. Level 128 at 2 bits
  // comes to 96: thresholds from 32 up make size 2, the others size 1.
  return (level * largest * kThresholdCount / kFullLevel + threshold) / kThresholdCount;
}

sample::DotPage ExpectedDots(const Screening& screening, const Page& page, const Bands& bands, int32_t group) {
  const Image& first = page.images.at(0);
  sample::DotPage dots(first.width * screening.resolutionX / first.resolutionX,
                       first.height * screening.resolutionY / first.resolutionY, screening.bitsPerDot, screening.inks);
  for (int32_t c = 0; c < static_cast<int32_t>(page.conversions.size()); ++c) {
    const Image image = EightBit(page.images.at(page.conversions[c].image));
    for (const int32_t ink : screening.inks) {
      if (!Prints(page, c, ink, screening.inks, group)) continue;
      for (const Band& band : OrWholePage(page, bands)) AddDots(dots, screening, image, PrintedPart(band), ink);
    }
  }
  return dots;
}

sample::DotPage MergedLayers(Screening screening, const std::function<sample::DotPage(const Screening&)>& layerDots) {
  constexpr int32_t kCell[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  screening.resolutionX = screening.resolutionY = sample::kResolution;
  sample::DotPage merged;
  // The member itself is the counter, so the callback sees which layer it is to make.
  for (screening.layer = 0; screening.layer < 4; ++screening.layer) {
    const sample::DotPage layer = layerDots(screening);
    if (screening.layer == 0) merged = {2 * layer.Width(), 2 * layer.Height(), layer.BitsPerDot(), layer.Inks()};
    const auto [dx, dy] = kCell[screening.layer];
    for (const int32_t ink : layer.Inks()) {
      for (int32_t y = 0; y < layer.Height(); ++y) {
        // Layer 2 has the offset 1, 1, so its dot at 3, 5 lands at 7, 11.
        for (int32_t x = 0; x < layer.Width(); ++x) merged.Line(ink, 2 * y + dy)[2 * x + dx] = layer.Line(ink, y)[x];
      }
    }
  }
  return merged;
}

}  // namespace tavo::test
