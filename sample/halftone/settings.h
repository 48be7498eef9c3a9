// What the sample halftone module reads from the print mode, and what it makes of a pixel. All arithmetic is integer.
//
// Levels (0 to 255) of an ink at a pixel:
//   RGB               channels 0, 1, 2 are red, green, blue. With top = max(red, green, blue):
//                     cyan = top - red, magenta = top - green, yellow = top - blue, black = 255 - top.
//   CMYK              channels 0 to 3 are cyan, magenta, yellow, black.
//   ink-direct, mono  the sample of the first channel whose code is the ink's.
//   Any other ink, and any pixel outside the clip, has level 0.
//
// Scaling: dot (x, y) takes the pixel (x * image_res_x / resolution x, y * image_res_y / resolution y). The resolution
// is the halftone resolution, or the print resolution for stacked layers; vertically it must be a whole multiple of the
// image's. A line is always as wide as the page. Conversion only (spool type 2) gives the levels, unscaled.
//
// Dots, with x and y counted from the page's corner (y runs on from page to page in a single-layer banner):
//   threshold = (kDitherMatrix[y % 8][x % 8] + kLayerThresholdStep * layer) % 64     layer is 0 without stacking
//   threshold = 63 - threshold for black, so that black falls between the colour dots
//   dot       = (level * largest * 64 / 255 + threshold) / 64                        largest is 1 at 1 bit, 3 at 2 bits
//
// Stacked print modes must list the same inks, in the same order, as their source ink set (518) and their ink set.
// An ink's code byte is its code minus 200.
//
// The screen tables of a handle, each record as {tag, length, bytes}:
//   {0x00001030, 4, the handle's sequence word}, {0x00040000, 8, "SCRN", 1 layer, bits per dot, 0, 0},
//   {0x00040010, 64, the thresholds of the handle's slot taken as a layer, row by row}, and the 4-byte end tag 0.
#pragma once

#include <cstdint>

namespace sample::halftone {

// The engine's parameters that the module needs.
inline constexpr int32_t kParamPrintResX = 770;
inline constexpr int32_t kParamInkSet = 786;
inline constexpr int32_t kParamHalftoneResX = 1566;
inline constexpr int32_t kParamBitsPerDot = 1568;  // 1 or 2

// The module's own parameters: 32-bit integers, all optional.
inline constexpr int32_t kParamProcessLine = 1662;  // lines come in multiples of this (default 1; stacked: at most 2)
inline constexpr int32_t kParamCurveA = 1663;       // the tone-curve pair of each ink of the ink set (default 100)
inline constexpr int32_t kParamCurveB = 1664;
inline constexpr int32_t kParamRowsPerLine = 1665;  // each line of dots is delivered this many times (default 1)

inline constexpr int32_t kCyan = 201;
inline constexpr int32_t kMagenta = 202;
inline constexpr int32_t kYellow = 203;
inline constexpr int32_t kBlack = 204;

inline constexpr int32_t kLayerThresholdStep = 23;
inline constexpr uint8_t kDitherMatrix[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},     //
    {48, 16, 56, 24, 50, 18, 58, 26},  //
    {12, 44, 4, 36, 14, 46, 6, 38},    //
    {60, 28, 52, 20, 62, 30, 54, 22},  //
    {3, 35, 11, 43, 1, 33, 9, 41},     //
    {51, 19, 59, 27, 49, 17, 57, 25},  //
    {15, 47, 7, 39, 13, 45, 5, 37},    //
    {63, 31, 55, 23, 61, 29, 53, 21},
};

}  // namespace sample::halftone
