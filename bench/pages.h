// The pictures that the benchmarks print. scripts/bench names their files in the environment.
#pragma once

#include <cstdint>

#include "tests/system/page.h"

namespace tavo::bench {

// A4 at 600 dpi.
inline constexpr int32_t kPageWidth = 4961;
inline constexpr int32_t kPageHeight = 7016;
inline constexpr int32_t kBandLines = 512;

// Each is one packed CMYK image of that size, made on first use.
const test::Page& TextPage();
const test::Page& PhotographPage();

}  // namespace tavo::bench
