// The sample interleave module's five entries. A handle is an Interleaver.
#include <tavo/interleave_module.h>

#include <memory>
#include <new>

#include "sample/interleave/interleaver.h"

using sample::interleave::Interleaver;

namespace {

// Exceptions end here as result codes, since the engine calls the entries through a C interface
// and could not handle them.
template <typename Work>
TAVO_RESULT Guarded(Work work) noexcept {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return TAVO_ERR_MEMORY;
  } catch (...) {
    return TAVO_ERR_UNKNOWN;
  }
}

Interleaver* InterleaverOf(LSIF_HANDLE handle) { return static_cast<Interleaver*>(handle); }

}  // namespace

TAVO_RESULT TAVO_CALL LSIF_Initialize(LSIF_HANDLE* handle, LsInitRecord* record) {
  return Guarded([&] {
    // Created only for a null handle, so later pages reuse the object and the line numbering it
    // carries. The handle owns it until LSIF_Terminate.
    if (!*handle) *handle = std::make_unique<Interleaver>().release();
    return InterleaverOf(*handle)->StartPage(*record);
  });
}

TAVO_RESULT TAVO_CALL LSIF_DoLaceStep(LSIF_HANDLE handle, LsStepRecord* step) {
  Interleaver& interleaver = *InterleaverOf(handle);
  // A closing step only flushes and resets; its line data is not read.
  return Guarded([&] { return step->closing ? interleaver.Close() : interleaver.AddLines(*step); });
}

TAVO_RESULT TAVO_CALL LSIF_Flush(LSIF_HANDLE handle) { return InterleaverOf(handle)->Flush(); }

TAVO_RESULT TAVO_CALL LSIF_Terminate(LSIF_HANDLE handle, int32_t /*job_ended*/) {
  // Deletes the object on return, and passes still held go with it unwritten.
  const std::unique_ptr<Interleaver> owned(InterleaverOf(handle));
  return TAVO_OK;
}

TAVO_RESULT TAVO_CALL LSIF_MoveDown(LSIF_HANDLE /*handle*/, int32_t /*lines*/) { return TAVO_ERR_PARAM_NOT_SUPPORT; }
