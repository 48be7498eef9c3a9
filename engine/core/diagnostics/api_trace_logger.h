#pragma once

#include <cstdint>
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

// An instance's logger: its error log, and the record of what the host called. Like DebugLog it never throws, and it
// takes no lock, so only the calling thread uses it.
class ApiTraceLogger {
 public:
  bool SetLogDir(const char* directory) { return log_.SetLogDir(directory); }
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
  PathText GetOpLogPath() const { return log_.PathOf("Op.log"); }
  PathText GetTableInfoPath() const { return log_.PathOf("TableInfo.log"); }

  static void AppendLine(const char* path, const char* text) { DebugLog::AppendText(path, text); }
  static void NewLine(const char* path) { DebugLog::AppendNewLine(path); }

  void TraceHalftoneCallback(const DataOutArgs& args) const;
  void TraceInkAmountCallback(const DataOutArgs& args) const;

  // The files that band data are dumped to; a negative channel or ink means all of them together.
  PathText FormatDumpName(int32_t image, int32_t channel) const;
  PathText FormatHtoDumpName(int32_t layer, int32_t ink) const;

 private:
  void TraceCallback(const char* logName, const char* header, const DataOutArgs& args) const;
  void DumpCallbackPlanes(const DataOutArgs& args) const;
  PathText DumpName(const char* kind, char letter, int32_t number, int32_t channel) const;

  DebugLog log_;
  int32_t pageNumber_ = 0;
  int32_t repeatNumber_ = 0;  // 0 outside repeat mode
};

}  // namespace tavo
