// The 26 entries of the sample halftone module. Only HTIF_Initialize allocates, so only it can meet an exception.
#include <tavo/halftone_module.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "sample/halftone/halftoner.h"

namespace {

using sample::halftone::Halftoner;

Halftoner& Of(HTIF_HANDLE handle) { return *static_cast<Halftoner*>(handle); }

TAVO_RESULT Give(int32_t* answer, int64_t value) {
  if (value > INT32_MAX) return TAVO_ERR_MEMORY;
  *answer = static_cast<int32_t>(value);
  return TAVO_OK;
}

}  // namespace

TAVO_RESULT TAVO_CALL HTIF_Initialize(HTIF_HANDLE* handle, HtInitRecord* record) {
  try {
    auto fresh = std::make_unique<Halftoner>(*record);
    const std::unique_ptr<Halftoner> previous(static_cast<Halftoner*>(*handle));
    *handle = fresh.release();
    return TAVO_OK;
  } catch (const std::invalid_argument& complaint) {
    std::snprintf(record->message, TAVO_MESSAGE_SIZE, "%s\n", complaint.what());
    return TAVO_ERR_PARAM_NOT_SUPPORT;
  } catch (const std::exception&) {
    return TAVO_ERR_MEMORY;
  }
}

TAVO_RESULT TAVO_CALL HTIF_Terminate(HTIF_HANDLE handle, int32_t*) {
  const std::unique_ptr<Halftoner> ending(&Of(handle));
  return TAVO_OK;
}

TAVO_RESULT TAVO_CALL HTIF_StartPage(HTIF_HANDLE, int32_t) { return TAVO_OK; }
TAVO_RESULT TAVO_CALL HTIF_EndPage(HTIF_HANDLE) { return TAVO_OK; }
TAVO_RESULT TAVO_CALL HTIF_ReInitCheck(HTIF_HANDLE) { return TAVO_OK; }

// ---- Sizes ----

TAVO_RESULT TAVO_CALL HTIF_GetInkBufferSize(HTIF_HANDLE handle, int32_t* size, int32_t lines, int32_t inks) {
  return Give(size, Of(handle).LevelBytes() * lines * inks);
}

TAVO_RESULT TAVO_CALL HTIF_GetOutputBufferSize(HTIF_HANDLE handle, int32_t* size, int32_t lines, int32_t inks) {
  return Give(size, Of(handle).DotBytes() * Of(handle).Mode().rowsPerLine * lines * inks);
}

TAVO_RESULT TAVO_CALL HTIF_GetOutBufSizeInHtBuf(HTIF_HANDLE, int32_t* a, int32_t* b) {
  *a = *b = 0;
  return TAVO_OK;
}

TAVO_RESULT TAVO_CALL HTIF_GetMsshtInfo(HTIF_HANDLE handle, int32_t* flag, int32_t* rows) {
  *flag = Of(handle).Mode().rowsPerLine > 1;
  return Give(rows, Of(handle).Mode().rowsPerLine);
}

// This module needs no work space from the engine.
TAVO_RESULT TAVO_CALL HTIF_GetInputBufferSize(HTIF_HANDLE, int32_t* size, int32_t) { return Give(size, 0); }
TAVO_RESULT TAVO_CALL HTIF_GetInputBufferExpansion(HTIF_HANDLE, int32_t* factor) { return Give(factor, 1); }
TAVO_RESULT TAVO_CALL HTIF_GetIntentBufferSize(HTIF_HANDLE, int32_t* size, int32_t) { return Give(size, 0); }
TAVO_RESULT TAVO_CALL HTIF_GetCCCBufferSize(HTIF_HANDLE, int32_t* size, int32_t) { return Give(size, 0); }

// ---- Lines ----

TAVO_RESULT TAVO_CALL HTIF_GetProcessLine(HTIF_HANDLE handle, int32_t* lines) {
  return Give(lines, Of(handle).Mode().processLine);
}

TAVO_RESULT TAVO_CALL HTIF_GetUnprocessedLineNum(HTIF_HANDLE handle, int32_t* lines) {
  return Give(lines, Of(handle).HeldLines());
}

TAVO_RESULT TAVO_CALL HTIF_GetVPosition(HTIF_HANDLE handle, int32_t* line) { return Give(line, Of(handle).NextLine()); }

// Every job says where its lines lie, so a new position only drops the lines held.
TAVO_RESULT TAVO_CALL HTIF_SetVPosition(HTIF_HANDLE handle, int32_t line) {
  Of(handle).MoveTo(line);
  return TAVO_OK;
}

TAVO_RESULT TAVO_CALL HTIF_DoConvertColor(HTIF_HANDLE handle, HtLineJob* job, HtPlaneDesc* out) {
  return Of(handle).Mode().makesDots ? TAVO_ERR_STATE : Of(handle).Step(*job, *out);
}

TAVO_RESULT TAVO_CALL HTIF_DoHalftone(HTIF_HANDLE handle, HtLineJob* job, HtPlaneDesc* out) {
  return Of(handle).Mode().makesDots ? Of(handle).Step(*job, *out) : TAVO_ERR_STATE;
}

TAVO_RESULT TAVO_CALL HTIF_RemaindNormal(HTIF_HANDLE handle, HtPlaneDesc* out) {
  Of(handle).Flush(*out);
  return TAVO_OK;
}

TAVO_RESULT TAVO_CALL HTIF_RemaindStacked(HTIF_HANDLE handle, HtLineJob* job, HtPlaneDesc* out) {
  Of(handle).Flush(*out);
  job->convert_flag = out->line_num;
  return TAVO_OK;
}

// ---- Inks and tables ----

TAVO_RESULT TAVO_CALL HTIF_GetInkOrder(HTIF_HANDLE handle, int32_t* count, const uint8_t** order) {
  *order = Of(handle).Mode().codeBytes.data();
  return Give(count, std::ssize(Of(handle).Mode().codeBytes));
}

TAVO_RESULT TAVO_CALL HTIF_GetSlut(HTIF_HANDLE handle, int32_t* size, const uint8_t** data) {
  *data = Of(handle).ScreenTables().data();
  return Give(size, std::ssize(Of(handle).ScreenTables()));
}

TAVO_RESULT TAVO_CALL HTIF_GetColorConvertData(HTIF_HANDLE handle, uint8_t* inks, const uint8_t* pixel) {
  Of(handle).ConvertPixel(pixel, inks);
  return TAVO_OK;
}

TAVO_RESULT TAVO_CALL HTIF_GetDoubleGamma(HTIF_HANDLE handle, int32_t inks, int32_t* a, int32_t* b) {
  const auto& mode = Of(handle).Mode();
  const ptrdiff_t count = std::min<ptrdiff_t>(inks, std::ssize(mode.inkSet));
  std::copy_n(mode.curveA.begin(), count, a);
  std::copy_n(mode.curveB.begin(), count, b);
  return TAVO_OK;
}

// The curves as they are used, and as they were before any adjustment: this module makes none.
TAVO_RESULT TAVO_CALL HTIF_GetDoubleGammaOrg(HTIF_HANDLE handle, void* a, void* b, void* c, void* d, int32_t inks) {
  HTIF_GetDoubleGamma(handle, inks, static_cast<int32_t*>(a), static_cast<int32_t*>(b));
  return HTIF_GetDoubleGamma(handle, inks, static_cast<int32_t*>(c), static_cast<int32_t*>(d));
}
