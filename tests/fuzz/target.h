// What a fuzz target consists of. entry_points.cpp hands it to libFuzzer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "tests/support/files.h"

// Makes a finding of a broken promise that no sanitizer can see.
#define FUZZ_CHECK(condition)                                                      \
  do {                                                                             \
    if (condition) break;                                                          \
    std::fprintf(stderr, "%s:%d: not true: %s\n", __FILE__, __LINE__, #condition); \
    std::abort();                                                                  \
  } while (false)

namespace tavo::test {

// Every target defines these two. Run keeps nothing from one input to the next, so that each finding can be repeated.
void Run(std::span<const uint8_t> input);
std::vector<Bytes> Seeds();

// For a target that has something to do before the first input.
void SetUp();

}  // namespace tavo::test
