#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "engine/core/diagnostics/debug_log.h"

namespace tavo {

// The arguments of one call of the host's data-out callback.
struct DataOutArgs {
  std::span<const uint8_t* const> planes;  // an ink without a plane has a null one
  std::span<const int32_t> inks;
  TAVO_RECT rect;
  int32_t bitsPerPixel;
  int32_t bytesPerLine;
  int32_t layer;
};

// What the trace must know of a parameter to show its values.
struct TracedParam {
  const char* name;  // empty when it has none
  int32_t type;      // TAVO_TYPE_*
};

// Finds a parameter by its public id.
using ParamLookup = std::function<std::optional<TracedParam>(int32_t publicId)>;

// A host's buffer and count, after the call that was to fill them. Either may be null.
struct FilledBuffer {
  const void* values;
  const int32_t* count;
  int32_t capacity;  // what the count was before the call
};

// Lines of a band that are known to lie inside the host's memory.
struct InputLines {
  const uint8_t* first;
  int32_t count;
  int32_t bytesPerLine;
  int32_t usedBytes;  // the host's memory may end this far into the last line
};

// An instance's logger: its error log, and the record of what the host called. Like DebugLog it never throws, and it
// takes no lock, so only the calling thread uses it.
class ApiTraceLogger {
 public:
  bool SetLogDir(const char* directory);
  bool SetImageDir(const char* directory) { return log_.SetImageDir(directory); }
  void AddLogLevel(int32_t level) { log_.AddLevel(level); }
  bool IsLogEnabled(int32_t bits) const { return log_.IsSet(bits); }
  DebugLog& GetDebugLog() { return log_; }

  // Every failure message of the engine ends up here.
  void LogError(const char* text) { log_.WriteError(text); }
  const char* GetErrorText() const { return log_.ErrorText(); }
  void ClearErrorText() { log_.ClearError(); }

  // Each is empty while there is no directory for it.
  const char* GetImageDumpPrefix() const { return log_.ImagePrefix(); }
  const PathText& GetOpLogPath() const { return paths_.opLog; }
  const PathText& GetTableInfoPath() const { return paths_.tableInfo; }

  static void AppendLine(const char* path, const char* text) { DebugLog::AppendText(path, text); }
  static void NewLine(const char* path) { DebugLog::AppendNewLine(path); }

  // ---- The blocks of API.log. Each ends with TraceReturn. What they show has not been checked yet. ----

  void TraceCreateInstance(const char* iniPath) const;
  void TraceCreateInstance2(const char* iniPath, int32_t spoolType) const;
  void TraceDeleteInstance() const;
  void TraceStartJob();
  void TraceEndJob() const;
  void TraceStartPage(const BASE_INFO* base, int32_t imageCount, const IMAGE_INFO* images, int32_t convCount,
                      const CONV_INFO* convs, const ParamLookup& lookup);
  void TraceEndPage(int32_t pageFlag) const;
  void TraceStartRepeatMode();
  void TraceDoRepeat();
  void TraceEndRepeatMode();
  void TraceBandOut(int32_t areaCount, const AREA_INFO* areas, int32_t bitmapCount, const BANDBMP_INFO* bitmaps) const;
  void TraceBandOut2(int32_t areaCount, const AREA_INFO* areas, int32_t bitmapCount, const BANDBMP_INFO2* bitmaps,
                     std::span<const IMAGE_INFO> pageImages) const;
  void TraceHtBandOutIA() const;
  void TraceSetValue(int32_t publicId, const void* values, int32_t count, const ParamLookup& lookup) const;
  void TraceGetValue(int32_t publicId, const FilledBuffer& buffer, const ParamLookup& lookup) const;
  void TraceEnumPmIndex(const FilledBuffer& buffer) const;
  void TraceEnumPmInfoID(const FilledBuffer& buffer) const;
  void TraceGetPmInfoValue(int32_t printMode, int32_t publicId, const FilledBuffer& buffer,
                           const ParamLookup& lookup) const;
  void TraceReturn(Result code) const;

  // ---- Band data, on its way in and out ----

  void DumpBandInput(int32_t image, int32_t channel, const InputLines& lines) const;
  void TraceHalftoneCallback(const DataOutArgs& args) const;
  void TraceInkAmountCallback(const DataOutArgs& args) const;

  // The files that band data are dumped to; a negative channel or ink means all of them together.
  PathText FormatDumpName(int32_t image, int32_t channel) const;
  PathText FormatHtoDumpName(int32_t layer, int32_t ink) const;

 private:
  // Calls write(log) with API.log open, when the API trace is on.
  template <typename Write>
  void Trace(Write write) const;
  void TraceLine(const char* text) const;
  void TraceCallback(const PathText& path, const char* header, const DataOutArgs& args) const;
  void DumpCallbackPlanes(const DataOutArgs& args) const;

  // All are empty while logging is off.
  struct Paths {
    PathText apiLog;
    PathText htoLog;
    PathText ikoLog;
    PathText tableInfo;
    PathText opLog;
    PathText imgPrefix;
    PathText htoPrefix;
  };

  DebugLog log_;
  Paths paths_{};
  int32_t pageNumber_ = 0;
  int32_t repeatNumber_ = 0;
  bool inRepeat_ = false;
};

}  // namespace tavo
