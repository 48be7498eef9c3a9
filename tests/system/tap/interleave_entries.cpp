#include <tavo/interleave_module.h>

#include "tests/system/tap/tap_library.h"

using tavo::test::Tap;

TAVO_RESULT TAVO_CALL LSIF_Initialize(LSIF_HANDLE* handle, LsInitRecord* record) {
  return Tap(__func__, handle, record);
}
TAVO_RESULT TAVO_CALL LSIF_DoLaceStep(LSIF_HANDLE handle, LsStepRecord* step) { return Tap(__func__, handle, step); }
TAVO_RESULT TAVO_CALL LSIF_Flush(LSIF_HANDLE handle) { return Tap(__func__, handle); }
TAVO_RESULT TAVO_CALL LSIF_Terminate(LSIF_HANDLE handle, int32_t ended) { return Tap(__func__, handle, ended); }
TAVO_RESULT TAVO_CALL LSIF_MoveDown(LSIF_HANDLE handle, int32_t lines) { return Tap(__func__, handle, lines); }
