#pragma once

#include <tavo/tavo.h>

#include <cstdint>
#include <span>

#include "engine/core/os/bounded_list.h"
#include "engine/core/os/result.h"

namespace tavo {

// What a block belongs to. Only a host of spool type 1 is told.
enum class OutputTag : int32_t {
  None = 0,
  Job = TAVO_TAG_JOB,
  Repeat = TAVO_TAG_REPEAT,
  PageSetup = TAVO_TAG_PAGE_SETUP,
  Page = TAVO_TAG_PAGE,
  Raster = TAVO_TAG_RASTER,
};

// A callback's answers.
inline constexpr int32_t kRefused = 0;
inline constexpr int32_t kTaken = 1;

constexpr Result ResultOfAnswer(int32_t answer) { return answer == kRefused ? TAVO_ERR_OUTPUT : TAVO_OK; }

// The host's write callback, in whichever of its two forms the spool type has. Without one, every block is refused.
struct HostWriter {
  TAVO_WRITE_FUNC write = nullptr;
  TAVO_TAGGED_WRITE_FUNC taggedWrite = nullptr;
  void* user = nullptr;

  int32_t Write(std::span<const uint8_t> block, OutputTag tag) const {
    if (taggedWrite) return taggedWrite(user, block.data(), CountOf(block), static_cast<int32_t>(tag));
    return write ? write(user, block.data(), CountOf(block)) : kRefused;
  }
};

}  // namespace tavo
