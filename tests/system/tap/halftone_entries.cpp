#include <tavo/halftone_module.h>

#include "tests/system/tap/tap_library.h"

using tavo::test::Tap;

TAVO_RESULT TAVO_CALL HTIF_Initialize(HTIF_HANDLE* handle, HtInitRecord* record) {
  return Tap(__func__, handle, record);
}
TAVO_RESULT TAVO_CALL HTIF_StartPage(HTIF_HANDLE handle, int32_t zero) { return Tap(__func__, handle, zero); }
TAVO_RESULT TAVO_CALL HTIF_EndPage(HTIF_HANDLE handle) { return Tap(__func__, handle); }
TAVO_RESULT TAVO_CALL HTIF_Terminate(HTIF_HANDLE handle, int32_t* unused) { return Tap(__func__, handle, unused); }
TAVO_RESULT TAVO_CALL HTIF_GetInkBufferSize(HTIF_HANDLE handle, int32_t* size, int32_t lines, int32_t inks) {
  return Tap(__func__, handle, size, lines, inks);
}
TAVO_RESULT TAVO_CALL HTIF_GetOutputBufferSize(HTIF_HANDLE handle, int32_t* size, int32_t lines, int32_t inks) {
  return Tap(__func__, handle, size, lines, inks);
}
TAVO_RESULT TAVO_CALL HTIF_GetOutBufSizeInHtBuf(HTIF_HANDLE handle, int32_t* a, int32_t* b) {
  return Tap(__func__, handle, a, b);
}
TAVO_RESULT TAVO_CALL HTIF_GetInputBufferSize(HTIF_HANDLE handle, int32_t* size, int32_t lines) {
  return Tap(__func__, handle, size, lines);
}
TAVO_RESULT TAVO_CALL HTIF_GetInputBufferExpansion(HTIF_HANDLE handle, int32_t* factor) {
  return Tap(__func__, handle, factor);
}
TAVO_RESULT TAVO_CALL HTIF_GetIntentBufferSize(HTIF_HANDLE handle, int32_t* size, int32_t lines) {
  return Tap(__func__, handle, size, lines);
}
TAVO_RESULT TAVO_CALL HTIF_GetCCCBufferSize(HTIF_HANDLE handle, int32_t* size, int32_t lines) {
  return Tap(__func__, handle, size, lines);
}
TAVO_RESULT TAVO_CALL HTIF_GetProcessLine(HTIF_HANDLE handle, int32_t* lines) { return Tap(__func__, handle, lines); }
TAVO_RESULT TAVO_CALL HTIF_GetUnprocessedLineNum(HTIF_HANDLE handle, int32_t* lines) {
  return Tap(__func__, handle, lines);
}
TAVO_RESULT TAVO_CALL HTIF_SetVPosition(HTIF_HANDLE handle, int32_t line) { return Tap(__func__, handle, line); }
TAVO_RESULT TAVO_CALL HTIF_DoConvertColor(HTIF_HANDLE handle, HtLineJob* job, HtPlaneDesc* out) {
  return Tap(__func__, handle, job, out);
}
TAVO_RESULT TAVO_CALL HTIF_DoHalftone(HTIF_HANDLE handle, HtLineJob* job, HtPlaneDesc* out) {
  return Tap(__func__, handle, job, out);
}
TAVO_RESULT TAVO_CALL HTIF_RemaindNormal(HTIF_HANDLE handle, HtPlaneDesc* out) { return Tap(__func__, handle, out); }
TAVO_RESULT TAVO_CALL HTIF_RemaindStacked(HTIF_HANDLE handle, HtLineJob* job, HtPlaneDesc* out) {
  return Tap(__func__, handle, job, out);
}
TAVO_RESULT TAVO_CALL HTIF_GetInkOrder(HTIF_HANDLE handle, int32_t* count, const uint8_t** order) {
  return Tap(__func__, handle, count, order);
}
TAVO_RESULT TAVO_CALL HTIF_GetMsshtInfo(HTIF_HANDLE handle, int32_t* flag, int32_t* rows) {
  return Tap(__func__, handle, flag, rows);
}
TAVO_RESULT TAVO_CALL HTIF_GetDoubleGamma(HTIF_HANDLE handle, int32_t inks, int32_t* a, int32_t* b) {
  return Tap(__func__, handle, inks, a, b);
}
TAVO_RESULT TAVO_CALL HTIF_GetSlut(HTIF_HANDLE handle, int32_t* size, const uint8_t** data) {
  return Tap(__func__, handle, size, data);
}
TAVO_RESULT TAVO_CALL HTIF_GetColorConvertData(HTIF_HANDLE handle, uint8_t* inks, const uint8_t* pixel) {
  return Tap(__func__, handle, inks, pixel);
}
TAVO_RESULT TAVO_CALL HTIF_GetDoubleGammaOrg(HTIF_HANDLE handle, void* a, void* b, void* c, void* d, int32_t inks) {
  return Tap(__func__, handle, a, b, c, d, inks);
}
TAVO_RESULT TAVO_CALL HTIF_GetVPosition(HTIF_HANDLE handle, int32_t* line) { return Tap(__func__, handle, line); }
TAVO_RESULT TAVO_CALL HTIF_ReInitCheck(HTIF_HANDLE handle) { return Tap(__func__, handle); }
