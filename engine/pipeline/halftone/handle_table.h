#pragma once

#include <tavo/halftone_module.h>

#include <array>
#include <cstdint>

#include "engine/core/os/result.h"
#include "engine/core/os/thread.h"

namespace tavo {

class HalftoneModule;

// What a module gets for an answer that does not fit the buffers or breaks its contract.
inline constexpr Result kErrModuleAnswer = TAVO_ERR_RESOURCE | ERR_FROM_HALFTONE;

constexpr Result FromHalftone(Result status) { return WithOrigin(status, ERR_FROM_HALFTONE); }

// The halftone module's handles, one for each conversion, worker and slot. A single-layer page uses slot 0 alone.
// A handle stays from page to page until it is terminated.
class HandleTable {
 public:
  static constexpr int32_t kSlots = 18;

  HTIF_HANDLE At(int32_t conv, int32_t worker, int32_t slot) const { return handles_[conv][worker][slot]; }

  // A failure of the module is returned unchanged.
  Result Initialize(HalftoneModule& module, int32_t conv, int32_t worker, int32_t slot, HtInitRecord record);
  Result ResetVPositions(HalftoneModule& module, int32_t convCount, int32_t slotCount);
  Result EndPage(HalftoneModule& module, int32_t convCount);
  // Stops at a handle that refuses, and keeps it for another try.
  Result Terminate(HalftoneModule& module, bool rewindFirst);
  // Terminates every handle, whatever the module answers.
  void Abandon(HalftoneModule& module);

 private:
  template <typename Visit>
  Result ForEach(int32_t convCount, int32_t slotCount, Visit visit);

  std::array<std::array<std::array<HTIF_HANDLE, kSlots>, kMaxThreads>, TAVO_CONV_NUM_MAX> handles_{};
};

}  // namespace tavo
