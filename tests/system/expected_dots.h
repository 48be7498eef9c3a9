// What the engine and the sample halftone module should make of a page, worked out dot by dot from their documented
// rules and with none of their code.
#pragma once

#include <cstdint>
#include <functional>

#include "sample/proof/dot_page.h"
#include "tests/system/page.h"

namespace tavo::test {

// What of a print mode decides the dots.
struct Screening {
  int32_t resolutionX = sample::kResolution;
  int32_t resolutionY = sample::kResolution;
  int32_t bitsPerDot = 2;
  Ints inks;
  int32_t layer = 0;
  int32_t firstLine = 0;  // in a single-layer banner, the lines of the pages before
};

// The 8-bit image that the engine's dither makes of a 16-bit one. Any other image comes back as it is.
Image EightBit(const Image& image);

// How much of an ink, from 0 to 255, a pixel of an 8-bit image asks for.
int32_t InkLevel(const Image& image, int32_t x, int32_t y, int32_t ink, const Ints& inkSet);

// The size of the dot for that much ink at a place on the page.
int32_t DotFor(const Screening& screening, int32_t level, int32_t x, int32_t y, int32_t ink);

// One layer's dots: those of every conversion, combined as the engine does, by OR. Only what the bands' clips cover is
// printed; no bands stand for the whole page. With output groups, an ink takes the conversions of the groups that have
// it; `group` narrows that to one.
sample::DotPage ExpectedDots(const Screening& screening, const Page& page, const Bands& bands = {}, int32_t group = -1);

// The paper under the sample printer's four stacked layers, which make cells of two by two dots.
sample::DotPage MergedLayers(Screening screening, const std::function<sample::DotPage(const Screening&)>& layerDots);

}  // namespace tavo::test
