#include <zukora/zukora.h>

#include "tests/system/tap/tap_library.h"

using tavo::test::Tap;

ZuResult ZU_CALL ZuCreateInstance(ZuHandle* handle, const char* path) { return Tap(__func__, handle, path); }
ZuResult ZU_CALL ZuDeleteInstance(ZuHandle handle) { return Tap(__func__, handle); }
ZuResult ZU_CALL ZuStartJob(ZuHandle handle) { return Tap(__func__, handle); }
ZuResult ZU_CALL ZuEndJob(ZuHandle handle) { return Tap(__func__, handle); }
ZuResult ZU_CALL ZuStartPage(ZuHandle handle) { return Tap(__func__, handle); }
ZuResult ZU_CALL ZuEndPage(ZuHandle handle) { return Tap(__func__, handle); }
ZuResult ZU_CALL ZuSetValue(ZuHandle handle, ZuParamId id, const void* values, int32_t count) {
  return Tap(__func__, handle, id, values, count);
}
ZuResult ZU_CALL ZuGetValue(ZuHandle handle, ZuParamId id, void* buffer, int32_t* count) {
  return Tap(__func__, handle, id, buffer, count);
}
ZuResult ZU_CALL ZuAddDotCount(ZuHandle handle, int32_t inkCount, const uint64_t* counts) {
  return Tap(__func__, handle, inkCount, counts);
}
