// The C interface. Each export is a line or two around a wrapper, which lets no exception out.
#include <tavo/tavo.h>

#include "engine/core/api/band_input_dump.h"
#include "engine/core/api/engine_instance.h"
#include "engine/core/os/memory.h"

using namespace tavo;

namespace {

// The handle must be one that CreateInstance gave out and that has not been deleted; the cast
// itself checks nothing. Callers rule out null first.
EngineInstance& InstanceOf(TAVO_HANDLE handle) { return *static_cast<EngineInstance*>(handle); }

// A host gets the category alone. A module's status may have none, and must not read as a success then.
TAVO_RESULT HostResult(Result code) {
  // The whole code stays available through TAVO_GetErrDetails, because Run has stored it before it
  // is cut down here.
  return code != TAVO_OK && Category(code) == 0 ? TAVO_ERR_UNKNOWN : Category(code);
}

// Runs work(engine), keeps its result for TAVO_GetErrDetails, and returns the whole code.
template <typename Work>
Result Run(EngineInstance& engine, Work work) {
  // std::invoke accepts both a lambda and a pointer to a member function, which is why simple
  // exports can pass &EngineInstance::StartJob directly. CatchAll turns an exception, such as
  // std::bad_alloc, into a result code.
  const Result code = CatchAll([&] { return std::invoke(work, engine); });
  // A success is stored too, so the details always belong to the latest call that went through
  // Run.
  engine.SetError(code);
  return code;
}

template <typename Work>
TAVO_RESULT Call(TAVO_HANDLE handle, Work work) {
  // Without a handle there is no instance to keep the code, so this error is only returned.
  return handle ? HostResult(Run(InstanceOf(handle), work)) : TAVO_ERR_PARAM_NOT_SUPPORT;
}

// The trace comes first, so that it shows a call that never returns.
template <typename Trace, typename Work>
TAVO_RESULT TraceThenCall(TAVO_HANDLE handle, Trace trace, Work work) {
  if (!handle) return TAVO_ERR_PARAM_NOT_SUPPORT;
  EngineInstance& engine = InstanceOf(handle);
  // The handle has been checked by now, so trace functions may call InstanceOf(handle) themselves.
  std::invoke(trace, engine.TraceLogger());
  const Result code = Run(engine, work);
  // The log gets the whole code, while the host gets only the category.
  engine.TraceLogger().TraceReturn(code);
  return HostResult(code);
}

// The trace comes last, so that it shows what the call gave back.
template <typename Work, typename Trace>
TAVO_RESULT CallThenTrace(TAVO_HANDLE handle, Work work, Trace trace) {
  if (!handle) return TAVO_ERR_PARAM_NOT_SUPPORT;
  EngineInstance& engine = InstanceOf(handle);
  const Result code = Run(engine, work);
  // The trace also runs after a failed call, so it must cope with outputs that were never filled.
  trace(engine.TraceLogger());
  engine.TraceLogger().TraceReturn(code);
  return HostResult(code);
}

// Only Create switches logging on, so the trace has to wait for it.
template <typename Trace>
TAVO_RESULT CreateInstance(TAVO_HANDLE* handle, const char* iniPath, int32_t spoolType, TAVO_SPOOL_FUNC spoolFunction,
                           void* user, Trace trace) {
  if (!handle) return TAVO_ERR_PARAM_NOT_SUPPORT;
  std::unique_ptr<EngineInstance> instance = TryMake<EngineInstance>();
  if (!instance) return TAVO_ERR_MEMORY;
  // On a failure this returns while `instance` still owns the engine, which is then destroyed.
  // *handle stays untouched, so the host has nothing to delete and learns the reason from the
  // result and the log alone.
  TAVO_TRY(CallThenTrace(
      instance.get(), [&](auto& engine) { return engine.Create(iniPath, spoolType, spoolFunction, user); }, trace));
  *handle = instance.release();
  return TAVO_OK;
}

// To be called before the count is overwritten.
FilledBuffer Watch(const void* buffer, const int32_t* count) { return {buffer, count, count ? *count : 0}; }

}  // namespace

// ---- Instances ----

TAVO_RESULT TAVO_CALL TAVO_CreateInstance(TAVO_HANDLE* handle, const char* iniPath, TAVO_SPOOL_FUNC spoolFunction,
                                          void* user) {
  // TAVO_SPOOL_DEFAULT leaves the choice of the spool type to the INI file and the print-mode
  // index.
  return CreateInstance(handle, iniPath, TAVO_SPOOL_DEFAULT, spoolFunction, user,
                        [&](auto& log) { log.TraceCreateInstance(iniPath); });
}

TAVO_RESULT TAVO_CALL TAVO_CreateInstance2(TAVO_HANDLE* handle, const char* iniPath, int32_t spoolType,
                                           TAVO_SPOOL_FUNC spoolFunction, void* user) {
  return CreateInstance(handle, iniPath, spoolType, spoolFunction, user,
                        [&](auto& log) { log.TraceCreateInstance2(iniPath, spoolType); });
}

TAVO_RESULT TAVO_CALL TAVO_DeleteInstance(TAVO_HANDLE handle) {
  // If ending fails, this returns before the delete. The handle stays valid, so the host can read
  // the error details and call again; the stage is gone by then, and the second call frees the
  // instance.
  TAVO_TRY(TraceThenCall(handle, &ApiTraceLogger::TraceDeleteInstance, &EngineInstance::Delete));
  delete &InstanceOf(handle);
  return TAVO_OK;
}

TAVO_RESULT TAVO_CALL TAVO_GetErrDetails(TAVO_HANDLE handle, int32_t* origin, int32_t* detail, const char** text) {
  if (!handle) return TAVO_ERR_PARAM_NOT_SUPPORT;
  // This does not go through Run, since storing a result here would overwrite the very one that
  // the host is asking about.
  InstanceOf(handle).GetErrDetails(origin, detail, text);
  return TAVO_OK;
}

// ---- Jobs, pages and bands ----

TAVO_RESULT TAVO_CALL TAVO_StartJob(TAVO_HANDLE handle) {
  return TraceThenCall(handle, &ApiTraceLogger::TraceStartJob, &EngineInstance::StartJob);
}

TAVO_RESULT TAVO_CALL TAVO_EndJob(TAVO_HANDLE handle) {
  return TraceThenCall(handle, &ApiTraceLogger::TraceEndJob, &EngineInstance::EndJob);
}

TAVO_RESULT TAVO_CALL TAVO_StartPage(TAVO_HANDLE handle, BASE_INFO* base, int32_t imageCount, const IMAGE_INFO* images,
                                     int32_t convCount, const CONV_INFO* convs) {
  const auto work = [&](auto& engine) { return engine.StartPage(base, imageCount, images, convCount, convs); };
  const auto trace = [&](auto& log) {
    log.TraceStartPage(base, imageCount, images, convCount, convs, InstanceOf(handle).TraceLookup());
  };
  // The trace reads the records behind all three pointers, so it is left out when one is null. The
  // call itself is still made, so that StartPage judges the arguments and its result is kept for
  // TAVO_GetErrDetails.
  return base && images && convs ? TraceThenCall(handle, trace, work) : Call(handle, work);
}

TAVO_RESULT TAVO_CALL TAVO_EndPage(TAVO_HANDLE handle, int32_t pageFlag) {
  return TraceThenCall(
      handle, [&](auto& log) { log.TraceEndPage(pageFlag); }, [&](auto& engine) { return engine.EndPage(pageFlag); });
}

TAVO_RESULT TAVO_CALL TAVO_BandOut(TAVO_HANDLE handle, int32_t areaCount, const AREA_INFO* areas, int32_t bitmapCount,
                                   const BANDBMP_INFO* bitmaps) {
  // Both the trace and BandOutInterleaved read the records before BandOut tests the pointers, so
  // null has to be stopped here. Such a call never reaches the engine and leaves the last stored
  // result as it was.
  if (!areas || !bitmaps) return TAVO_ERR_PARAM_NOT_SUPPORT;
  const InterleavedBand band{areaCount, areas, bitmapCount, bitmaps};
  // The dump belongs to the trace so that the input is written before the engine works on it.
  const auto trace = [&](auto& log) {
    log.TraceBandOut(areaCount, areas, bitmapCount, bitmaps);
    DumpBandInput(InstanceOf(handle), band);
  };
  return TraceThenCall(handle, trace, [&](auto& engine) { return engine.BandOutInterleaved(band); });
}

TAVO_RESULT TAVO_CALL TAVO_BandOut2(TAVO_HANDLE handle, int32_t areaCount, const AREA_INFO* areas, int32_t bitmapCount,
                                    const BANDBMP_INFO2* bitmaps, int32_t /*flag*/) {
  if (!areas || !bitmaps) return TAVO_ERR_PARAM_NOT_SUPPORT;
  const PlanarBand band{areaCount, areas, bitmapCount, bitmaps};
  const auto trace = [&](auto& log) {
    // Outside a page GetPageImages gives an empty span, so the trace can run before the engine has
    // refused the call.
    log.TraceBandOut2(areaCount, areas, bitmapCount, bitmaps, InstanceOf(handle).GetPageImages());
    DumpBandInput(InstanceOf(handle), band);
  };
  return TraceThenCall(handle, trace, [&](auto& engine) { return engine.BandOut2(band); });
}

TAVO_RESULT TAVO_CALL TAVO_HtBandOutIA(TAVO_HANDLE handle, int32_t areaCount, const AREA_INFO* areas,
                                       int32_t bitmapCount, const BANDBMP_INFO2* bitmaps, int32_t /*flag*/) {
  // Null pointers are let through here, because this trace does not read the records. BandOut
  // refuses them with an error text.
  const PlanarBand band{areaCount, areas, bitmapCount, bitmaps};
  return TraceThenCall(handle, &ApiTraceLogger::TraceHtBandOutIA, [&](auto& engine) { return engine.HtBandOut(band); });
}

TAVO_RESULT TAVO_CALL TAVO_StartRepeatMode(TAVO_HANDLE handle) {
  return TraceThenCall(handle, &ApiTraceLogger::TraceStartRepeatMode, &EngineInstance::StartRepeatMode);
}

TAVO_RESULT TAVO_CALL TAVO_DoRepeat(TAVO_HANDLE handle) {
  return TraceThenCall(handle, &ApiTraceLogger::TraceDoRepeat, &EngineInstance::DoRepeat);
}

TAVO_RESULT TAVO_CALL TAVO_EndRepeatMode(TAVO_HANDLE handle) {
  return TraceThenCall(handle, &ApiTraceLogger::TraceEndRepeatMode, &EngineInstance::EndRepeatMode);
}

// ---- Parameters and print modes ----

TAVO_RESULT TAVO_CALL TAVO_GetValue(TAVO_HANDLE handle, int32_t publicId, void* buffer, int32_t* count) {
  // `count` is the capacity now and the number of values after the call. The watch keeps the old
  // number together with both pointers, so that the trace can compare what was offered with what
  // came back.
  const FilledBuffer filled = Watch(buffer, count);
  return CallThenTrace(
      handle, [&](auto& engine) { return engine.GetValue(publicId, buffer, count); },
      [&](auto& log) { log.TraceGetValue(publicId, filled, InstanceOf(handle).TraceLookup()); });
}

TAVO_RESULT TAVO_CALL TAVO_SetValue(TAVO_HANDLE handle, int32_t publicId, const void* values, int32_t count) {
  // The values are logged before the engine sees them, so a rejected write also shows up in the
  // log with its input.
  return TraceThenCall(
      handle, [&](auto& log) { log.TraceSetValue(publicId, values, count, InstanceOf(handle).TraceLookup()); },
      [&](auto& engine) { return engine.SetValue(publicId, values, count); });
}

TAVO_RESULT TAVO_CALL TAVO_EnumPmIndex(TAVO_HANDLE handle, int32_t* buffer, int32_t* count) {
  // Taken before the call for the same reason as in TAVO_GetValue; a null count is noted as a
  // capacity of 0, and the engine then refuses it.
  const FilledBuffer filled = Watch(buffer, count);
  return CallThenTrace(
      handle, [&](auto& engine) { return engine.EnumPmIndex(buffer, count); },
      [&](auto& log) { log.TraceEnumPmIndex(filled); });
}

TAVO_RESULT TAVO_CALL TAVO_EnumPmInfoID(TAVO_HANDLE handle, int32_t* buffer, int32_t* count) {
  const FilledBuffer filled = Watch(buffer, count);
  return CallThenTrace(
      handle, [&](auto& engine) { return engine.EnumPmInfoID(buffer, count); },
      [&](auto& log) { log.TraceEnumPmInfoID(filled); });
}

TAVO_RESULT TAVO_CALL TAVO_GetPmInfoValue(TAVO_HANDLE handle, int32_t printMode, int32_t publicId, int32_t* buffer,
                                          int32_t* count) {
  const FilledBuffer filled = Watch(buffer, count);
  return CallThenTrace(
      handle, [&](auto& engine) { return engine.GetPmInfoValue(printMode, publicId, buffer, count); },
      [&](auto& log) { log.TraceGetPmInfoValue(printMode, publicId, filled, InstanceOf(handle).TraceLookup()); });
}

// ---- Private calls ----

TAVO_RESULT TAVO_CALL TAVO_PrvGetValue(TAVO_HANDLE handle, int32_t id, void* buffer, int32_t* count) {
  // Private calls use Call, so they leave no trace, but their result is stored. The number is
  // taken as an internal id without conversion and read with internal access.
  return Call(handle, [&](auto& engine) { return engine.GetValueInternal(Param{id}, buffer, count); });
}

TAVO_RESULT TAVO_CALL TAVO_PrvSetValue(TAVO_HANDLE handle, int32_t id, const void* values, int32_t count) {
  return Call(handle, [&](auto& engine) { return engine.SetValueInternal(Param{id}, values, count); });
}

TAVO_RESULT TAVO_CALL TAVO_PrvPrepareReqResource(TAVO_HANDLE handle) {
  return Call(handle, &EngineInstance::PrepareReqResource);
}

TAVO_RESULT TAVO_CALL TAVO_PrvReqResourece(TAVO_HANDLE handle, int32_t a, int32_t flag, int32_t c) {
  // The engine is not used: the answer depends on the arguments alone, tested in the order c, a,
  // flag. With c = 1, a = -1 gives TAVO_ERR_PARAM_OUTRANGE, and a = 0 with flag = 0 gives
  // TAVO_ERR_BUFFER.
  return Call(handle, [&](auto& /*engine*/) {
    if (c == 0) return TAVO_ERR_PARAM_NOT_SUPPORT;
    if (a < 0) return TAVO_ERR_PARAM_OUTRANGE;
    return flag == 0 ? TAVO_ERR_BUFFER : TAVO_OK;
  });
}

TAVO_RESULT TAVO_CALL TAVO_PrvGetIDFData1(TAVO_HANDLE handle, const TAVO_IDF_OUTPUT* out, const TAVO_IDF_INPUT* in) {
  // The engine takes both structures by reference, so null has to be ruled out before they are
  // dereferenced. These refusals are not stored in the instance.
  if (!handle || !out || !in) return TAVO_ERR_UNKNOWN;
  // Run is used directly, so the caller receives the whole code and not just the category.
  return Run(InstanceOf(handle), [&](auto& engine) { return engine.GetIDFData1(*out, *in); });
}

TAVO_RESULT TAVO_CALL TAVO_PrvGetIDFData2(TAVO_HANDLE handle, void* a, void* b, void* c, void* d) {
  if (!handle || !a || !b || !c || !d) return TAVO_ERR_UNKNOWN;
  // Unlike TAVO_PrvGetIDFData1, this goes through Call and so returns only the category.
  return Call(handle, [&](auto& engine) { return engine.GetIDFData2(a, b, c, d); });
}

// ---- Not supported ----

TAVO_RESULT TAVO_CALL TAVO_SetOutputBufferIA(TAVO_HANDLE, int32_t, int32_t) { return TAVO_ERR_PARAM_NOT_SUPPORT; }

// The answer is the same for every argument. The handle is not looked at, so nothing is traced and
// the stored result does not change.
TAVO_RESULT TAVO_CALL TAVO_GetNozzleNoIA(TAVO_HANDLE, int32_t, int32_t, int32_t, int32_t) {
  return TAVO_ERR_PARAM_NOT_SUPPORT;
}

TAVO_RESULT TAVO_CALL TAVO_NozzleDataOutIA(TAVO_HANDLE, int32_t, int32_t, int32_t) {
  return TAVO_ERR_PARAM_NOT_SUPPORT;
}
