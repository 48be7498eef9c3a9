// The strip format coded one rule and one bit at a time, as the yardstick for the engine's fast coder.
#pragma once

#include <string_view>

#include "engine/pipeline/image/image_view.h"
#include "tests/support/files.h"

namespace tavo::test {

// Digits in the order of writing; spaces are for the eye.
Bytes PackBits(std::string_view digits);

Bytes PlainLine(const Bytes& line);

// For ink pixels that are not composed.
Bytes PlainInkBlock(const ImageView& strip);

}  // namespace tavo::test
