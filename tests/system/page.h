// Test images and pages, and the C records that describe them to the engine.
#pragma once

#include <tavo/tavo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "sample/resources/ids.h"
#include "tests/support/files.h"

namespace tavo::test {

using Ints = std::vector<int32_t>;

struct Image {
  int32_t dataType = TAVO_DATA_RGB;
  int32_t width = 0;
  int32_t height = 0;
  int32_t resolutionX = sample::kResolution;
  int32_t resolutionY = sample::kResolution;
  Ints channelCodes;  // as IMAGE_INFO lists them

  int32_t channelCount = 0;   // with the group codes expanded: RGB has four, the last unused
  int32_t bitsPerSample = 8;  // 1 or 2 when halftoned, else 8 or 16
  bool planar = false;        // halftoned images always are
  int32_t bytesPerLine = 0;
  Bytes data;  // not a byte longer than it must be, so that the sanitizers see a stray read

  int32_t Sample(int32_t x, int32_t y, int32_t channel) const;
  void SetSample(int32_t x, int32_t y, int32_t channel, int32_t value);
  Image& Fill(const std::function<int32_t(int32_t x, int32_t y, int32_t channel)>& sample);
  // The same value for a channel everywhere.
  Image& Fill(const Ints& pixel);

  // Changes the resolution and leaves the pixels.
  Image At(int32_t x, int32_t y) const;
  Image At(int32_t resolution) const { return At(resolution, resolution); }
  // The same pixels in another layout.
  Image Rearranged(bool toPlanar, int32_t linePadding = 0) const;
};

// Each comes filled with a pattern of noise, flat runs and blank lines that depends on the seed alone.
// Any data type but TAVO_HALFTONE_DIRECT. Without codes: RGB, CMYK, the four inks one by one, and black for mono.
// The code of an ink set counts as four channels unless `channelCount` says otherwise.
Image TestImage(int32_t dataType, int32_t width, int32_t height, uint32_t seed = 1, Ints channelCodes = {},
                int32_t channelCount = 0);
// Without inks: the four.
Image HalftonedImage(int32_t bitsPerDot, int32_t width, int32_t height, uint32_t seed = 1, Ints inks = {});

struct CustomParam {
  int32_t publicId;
  Ints values;
};

struct Conversion {
  int32_t image = 0;
  Ints inks = {TAVO_CODE_INKSET_ALL};
  int32_t reproduction = sample::reproduction::kPhoto;
  std::vector<CustomParam> custom;
};

// But for spool types 2, 3 and 7, HeadSplitCount must be set to the number of groups.
struct OutputGroup {
  Ints inks;
  Ints conversions;
};

struct ConversionChannel {
  int32_t image;
  Ints conversions;
  Ints values;
};

// Page{{TestImage(TAVO_DATA_RGB, 40, 30)}} is a whole page.
struct Page {
  std::vector<Image> images;
  std::vector<Conversion> conversions = {Conversion()};
  std::vector<OutputGroup> groups;
  std::vector<ConversionChannel> conversionChannels;
  int32_t paperId = sample::paper::kA4;
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
};

struct Band {
  TAVO_RECT rect;
  TAVO_RECT clip = {-1, -1, -1, -1};
};
using Bands = std::vector<Band>;

// The lines from `top` up to `bottom`, in their full width.
Band Lines(const Page& page, int32_t top, int32_t bottom);
// The whole page, cut into bands of that many lines.
Bands BandsOf(const Page& page, int32_t height);
// The bands or, when there are none, the whole page as one.
Bands OrWholePage(const Page& page, const Bands& bands);

// The arguments of TAVO_StartPage, for a test to spoil. They point into the page, which must outlive them.
struct PageRecords {
  explicit PageRecords(const Page& page);
  PageRecords(const PageRecords&) = delete;
  PageRecords& operator=(const PageRecords&) = delete;

  BASE_INFO base;
  std::vector<IMAGE_INFO> images;
  std::vector<CONV_INFO> conversions;
  std::vector<OUTGROUP> groups;
  std::vector<CCC> conversionChannels;
  std::vector<std::vector<TAVO_CUSTOM_PARAM>> customParams;
};

// The arguments of the three band calls: one area, and a record in either form for each image. The band must begin
// inside the page, and a halftoned one on a whole byte.
struct BandRecords {
  BandRecords(const Page& page, const Band& band);
  BandRecords(const BandRecords&) = delete;
  BandRecords& operator=(const BandRecords&) = delete;

  std::vector<AREA_INFO> areas;
  std::vector<BANDBMP_INFO> interleaved;
  std::vector<BANDBMP_INFO2> planar;
  std::vector<std::vector<const uint8_t*>> planes;
};

}  // namespace tavo::test
