/*
 * Creates the module's handles one by one, then resets, ends or terminates them through a shared
 * walk that skips empty entries. The walk marks a failure as the module's and stops there, leaving
 * the handles behind it untouched. Terminating empties the entry, so that later walks pass it
 * over.
 */
#include "engine/pipeline/halftone/handle_table.h"

#include "engine/pipeline/modules/halftone_module.h"

namespace tavo {

// Visits the handles that exist, up to the first failure.
template <typename Visit>
Result HandleTable::ForEach(int32_t convCount, int32_t slotCount, Visit visit) {
  for (int32_t conv = 0; conv < convCount; ++conv) {
    for (auto& slots : handles_[conv]) {
      for (int32_t slot = 0; slot < slotCount; ++slot) {
        if (slots[slot]) TAVO_TRY(FromHalftone(visit(slots[slot])));
      }
    }
  }
  return TAVO_OK;
}

Result HandleTable::Initialize(HalftoneModule& module, int32_t conv, int32_t worker, int32_t slot,
                               HtInitRecord record) {
  HTIF_HANDLE& handle = handles_[conv][worker][slot];
  TAVO_TRY(module.Initialize(&handle, &record));
  // A module that reports success without giving a handle is refused here.
  return handle ? TAVO_OK : kErrModuleAnswer;
}

Result HandleTable::ResetVPositions(HalftoneModule& module, int32_t convCount, int32_t slotCount) {
  return ForEach(convCount, slotCount, [&](HTIF_HANDLE handle) { return module.SetVPosition(handle, 0); });
}

Result HandleTable::EndPage(HalftoneModule& module, int32_t convCount) {
  return ForEach(convCount, kSlots, module.EndPage);
}

Result HandleTable::Terminate(HalftoneModule& module, bool rewindFirst) {
  Result rewound = TAVO_OK;
  const Result refused = ForEach(TAVO_CONV_NUM_MAX, kSlots, [&](HTIF_HANDLE& handle) -> Result {
    if (rewindFirst && module.SetVPosition(handle, 0) != TAVO_OK) rewound = ERR_FROM_HALFTONE;
    int32_t unused = 0;
    const Result terminated = module.Terminate(handle, &unused);
    // Once a rewind has failed, refusals to terminate no longer stop the walk: this handle and
    // those after it are dropped, and the failed rewind is still reported.
    if (rewound == TAVO_OK) TAVO_TRY(terminated);
    handle = nullptr;
    return TAVO_OK;
  });
  return FirstFailure(refused, rewound);
}

void HandleTable::Abandon(HalftoneModule& module) {
  // The visitor succeeds whatever the module answers, so the walk reaches the last handle.
  ForEach(TAVO_CONV_NUM_MAX, kSlots, [&](HTIF_HANDLE& handle) -> Result {
    int32_t unused = 0;
    module.Terminate(handle, &unused);
    handle = nullptr;
    return TAVO_OK;
  });
}

}  // namespace tavo
