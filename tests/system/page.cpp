/*
 * Builds images in memory, fills them with a repeatable pattern, and lays out the C records
 * through which the engine reads them. A new image gets its codes and channel count first, then
 * its buffer, then its samples, because the buffer's size and each sample's place follow from the
 * fields set before. Reading, writing, rearranging and addressing samples share one position
 * formula, so they agree on both layouts. The record constructors copy numbers but only point at
 * codes, values and pixels, so the page's vectors must not grow or move while the records are in
 * use.
 */
#include "tests/system/page.h"

#include <algorithm>
#include <cstdlib>

#include "sample/resources/printer.h"

namespace tavo::test {
namespace {

template <typename T>
int32_t CountOf(const std::vector<T>& list) {
  return static_cast<int32_t>(list.size());
}

int32_t BitsPerPixel(const Image& image) { return image.bitsPerSample * (image.planar ? 1 : image.channelCount); }

// Where a sample lies in the image's data.
uint64_t BitOffset(const Image& image, int32_t x, int32_t y, int32_t channel) {
  const int64_t line = image.planar ? int64_t{channel} * image.height + y : y;
  const int64_t inPixel = image.planar ? 0 : channel * image.bitsPerSample;
  return line * image.bytesPerLine * 8 + int64_t{x} * BitsPerPixel(image) + inPixel;
}

// Rounds down to a whole byte: with 2 planar bits per sample, x = 5 gives the same address as x =
// 4.
const uint8_t* Address(const Image& image, int32_t x, int32_t y, int32_t channel) {
  return image.data.data() + BitOffset(image, x, y, channel) / 8;
}

void Allocate(Image& image, int32_t linePadding) {
  image.bytesPerLine = static_cast<int32_t>((int64_t{image.width} * BitsPerPixel(image) + 7) / 8) + linePadding;
  const size_t lines = static_cast<size_t>(image.height) * (image.planar ? image.channelCount : 1);
  // The last line carries no padding: 8 lines of 4 bytes with padding 3 take 8 * 7 - 3 = 53 bytes.
  // Without lines the subtraction would wrap round, hence the test.
  image.data = Bytes(lines > 0 ? lines * image.bytesPerLine - linePadding : 0);
}

uint32_t Hash(uint32_t seed, int32_t x, int32_t y, int32_t channel) {
  uint32_t hash = seed;
  for (const uint32_t part : {x, y, channel}) {
    hash = (hash ^ part) * 0x9E3779B1u + 0x7F4A7C15u;
    hash ^= hash >> 15;
  }
  // The upper half is kept, so the result has 16 bits, enough for the widest sample.
  return hash * 0x85EBCA6Bu >> 16;
}

Image Patterned(Image image, uint32_t seed) {
  constexpr int32_t kBlankLineEvery = 11;
  constexpr int32_t kRunLineEvery = 3;
  constexpr int32_t kRunLength = 13;
  const int32_t full = (1 << image.bitsPerSample) - 1;
  // Full samples are white in RGB, while elsewhere zero means no ink. The absolute value makes a
  // negative, 16-bit type match too.
  const int32_t blank = std::abs(image.dataType) == TAVO_DATA_RGB ? full : 0;

  Allocate(image, 0);
  image.Fill([&](int32_t x, int32_t y, int32_t channel) {
    if (y % kBlankLineEvery == kBlankLineEvery / 2) return blank;
    return static_cast<int32_t>(Hash(seed, y % kRunLineEvery == 2 ? x / kRunLength : x, y, channel) & full);
  });
  return image;
}

// Not sample::kCmyk: a test may make its page before that has been initialised.
Ints DefaultInks() { return {sample::ink::kCyan, sample::ink::kMagenta, sample::ink::kYellow, sample::ink::kBlack}; }

Ints DefaultCodes(int32_t dataType) {
  switch (std::abs(dataType)) {
    case TAVO_DATA_RGB:
      return {TAVO_CODE_RGB};
    case TAVO_DATA_CMYK:
      return {TAVO_CODE_CMYK};
    case TAVO_DATA_MONO:
      return {sample::ink::kBlack};
    default:
      return DefaultInks();
  }
}

int32_t ChannelCount(const Ints& codes) {
  int32_t count = 0;
  for (const int32_t code : codes) {
    const bool single = code == TAVO_CODE_CCC || code >= TAVO_CODE_INK_FIRST;
    count += single ? 1 : code == TAVO_CODE_CMYK_PLUS ? 5 : 4;
  }
  return count;
}

}  // namespace

int32_t Image::Sample(int32_t x, int32_t y, int32_t channel) const {
  const uint64_t bit = BitOffset(*this, x, y, channel);
  const uint8_t* at = &data[bit / 8];
  if (bitsPerSample == 16) return at[0] | at[1] << 8;
  // The leftmost sample sits in the highest bits: of the 2-bit samples in 0xE4, x = 1 is shifted
  // by 8 - 2 - 2 = 4 and gives 2.
  return *at >> (8 - bitsPerSample - bit % 8) & ((1 << bitsPerSample) - 1);
}

void Image::SetSample(int32_t x, int32_t y, int32_t channel, int32_t value) {
  const uint64_t bit = BitOffset(*this, x, y, channel);
  uint8_t* at = &data[bit / 8];
  if (bitsPerSample == 16) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    return;
  }
  const auto shift = static_cast<int32_t>(8 - bitsPerSample - bit % 8);
  // The mask spares the neighbours in the same byte and cuts off value bits that do not fit.
  const int32_t mask = ((1 << bitsPerSample) - 1) << shift;
  *at = static_cast<uint8_t>((*at & ~mask) | (value << shift & mask));
}

Image& Image::Fill(const std::function<int32_t(int32_t, int32_t, int32_t)>& sample) {
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t channel = 0; channel < channelCount; ++channel) SetSample(x, y, channel, sample(x, y, channel));
    }
  }
  return *this;
}

Image& Image::Fill(const Ints& pixel) {
  return Fill([&](int32_t, int32_t, int32_t channel) { return channel < CountOf(pixel) ? pixel[channel] : 0; });
}

Image Image::At(int32_t x, int32_t y) const {
  Image image = *this;
  image.resolutionX = x;
  image.resolutionY = y;
  return image;
}

Image Image::Rearranged(bool toPlanar, int32_t linePadding) const {
  Image image = *this;
  image.planar = toPlanar;
  Allocate(image, linePadding);
  // Reads through this image's layout and writes through the copy's, so only the samples carry
  // over, not the bytes.
  image.Fill([this](int32_t x, int32_t y, int32_t channel) { return Sample(x, y, channel); });
  return image;
}

Image TestImage(int32_t dataType, int32_t width, int32_t height, uint32_t seed, Ints channelCodes,
                int32_t channelCount) {
  Image image{.dataType = dataType, .width = width, .height = height, .bitsPerSample = dataType < 0 ? 16 : 8};
  image.channelCodes = channelCodes.empty() ? DefaultCodes(dataType) : std::move(channelCodes);
  image.channelCount = channelCount > 0 ? channelCount : ChannelCount(image.channelCodes);
  return Patterned(std::move(image), seed);
}

Image HalftonedImage(int32_t bitsPerDot, int32_t width, int32_t height, uint32_t seed, Ints inks) {
  Image image{
      .dataType = TAVO_HALFTONE_DIRECT, .width = width, .height = height, .bitsPerSample = bitsPerDot, .planar = true};
  image.channelCodes = inks.empty() ? DefaultInks() : std::move(inks);
  image.channelCount = ChannelCount(image.channelCodes);
  return Patterned(std::move(image), seed);
}

Band Lines(const Page& page, int32_t top, int32_t bottom) { return {{0, top, page.images.at(0).width, bottom}}; }

Bands BandsOf(const Page& page, int32_t height) {
  const int32_t end = page.images.at(0).height;
  Bands bands;
  // An image of 8 lines in bands of 3 gives 0 to 3, 3 to 6 and 6 to 8. The height must be above
  // zero or the loop does not advance.
  for (int32_t top = 0; top < end; top += height) bands.push_back(Lines(page, top, std::min(top + height, end)));
  return bands;
}

Bands OrWholePage(const Page& page, const Bands& bands) {
  return bands.empty() ? BandsOf(page, page.images.at(0).height) : bands;
}

PageRecords::PageRecords(const Page& page) {
  for (const Image& image : page.images) {
    // Halftoned images state their bits as a negative number, -2 for two bits; others state whole
    // bytes, 4 for interleaved 8-bit RGB.
    const int32_t pixelStep = image.dataType == TAVO_HALFTONE_DIRECT ? -image.bitsPerSample : BitsPerPixel(image) / 8;
    images.push_back({image.resolutionX, image.resolutionY, image.width, image.height, image.dataType,
                      CountOf(image.channelCodes), image.channelCodes.data(), pixelStep});
  }
  for (const Conversion& conversion : page.conversions) {
    // When the outer list grows, the inner lists move with their buffers, so pointers taken from
    // earlier ones stay good.
    std::vector<TAVO_CUSTOM_PARAM>& custom = customParams.emplace_back();
    for (const CustomParam& each : conversion.custom) {
      custom.push_back({each.publicId, CountOf(each.values), each.values.data()});
    }
    conversions.push_back({conversion.image, CountOf(conversion.inks), conversion.inks.data(), conversion.reproduction,
                           CountOf(custom), custom.data()});
  }
  for (const OutputGroup& group : page.groups) {
    groups.push_back({CountOf(group.inks), group.inks.data(), CountOf(group.conversions), group.conversions.data()});
  }
  for (const ConversionChannel& channel : page.conversionChannels) {
    conversionChannels.push_back(
        {channel.image, CountOf(channel.conversions), channel.conversions.data(), channel.values.data()});
  }
  // Comes last, since groups and conversionChannels may move to new memory while they grow.
  base = {page.paperId,
          page.paperWidth,
          page.paperHeight,
          CountOf(groups),
          groups.data(),
          CountOf(conversionChannels),
          conversionChannels.data()};
}

BandRecords::BandRecords(const Page& page, const Band& band) : areas{{band.rect, band.clip}} {
  for (const Image& image : page.images) {
    std::vector<const uint8_t*>& channels = planes.emplace_back();
    for (int32_t channel = 0; channel < image.channelCount; ++channel) {
      channels.push_back(Address(image, band.rect.left, band.rect.top, channel));
    }
    interleaved.push_back({channels.at(0), image.bytesPerLine, 0});
    planar.push_back({channels.data(), image.bytesPerLine, 0});
  }
}

}  // namespace tavo::test
