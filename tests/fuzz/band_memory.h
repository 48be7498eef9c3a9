// Bands whose memory is not a byte longer than their records claim.
#pragma once

#include <tavo/tavo.h>

#include <cstdint>
#include <span>

#include "tests/fuzz/calls.h"

namespace tavo::test {

// How an image lies in the host's memory.
struct PixelLayout {
  int32_t planeCount;
  int64_t sampleBits;
  int64_t pixelBits;  // from one sample of a plane to the next
};

// For an image of the page that the instance has just started.
PixelLayout LayoutOf(const IMAGE_INFO& image, TAVO_HANDLE handle);

struct BandStyle {
  BandForm form;
  int32_t pattern;  // 0: all zeros; 1: all ones; else noise, runs and blank lines
  int32_t padding;  // behind each line; a negative one makes the stride too small
};

// The images take the areas in turn. A band that is good but would need much memory is not sent.
TAVO_RESULT SendBand(TAVO_HANDLE handle, std::span<const PixelLayout> images, std::span<const AREA_INFO> areas,
                     const BandStyle& style);

}  // namespace tavo::test
