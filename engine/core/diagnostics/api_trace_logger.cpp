#include "engine/core/diagnostics/api_trace_logger.h"

#include <cinttypes>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/bounded_list.h"
#include "engine/core/os/memory.h"

namespace tavo {

bool ApiTraceLogger::SetLogDir(const char* directory) {
  paths_ = {};
  if (!log_.SetLogDir(directory)) return false;
  const char* const run = log_.RunPrefix();
  paths_ = {.apiLog = log_.PathOf("API.log"),
            .htoLog = FormatPath("%sHTO.log", run),
            .ikoLog = FormatPath("%sIKO.log", run),
            .tableInfo = FormatPath("%sTableInfo.log", run),
            .opLog = FormatPath("%sOp.log", run),
            .imgPrefix = FormatPath("%sIMG", run),
            .htoPrefix = FormatPath("%sHTO", run)};
  return true;
}

void ApiTraceLogger::DumpBandInput(int32_t image, int32_t channel, const InputLines& lines) const {
  const PathText path = FormatDumpName(image, channel);
  const int32_t padding = lines.bytesPerLine - lines.usedBytes;
  const auto size = CheckedSize({lines.count, lines.bytesPerLine});
  ByteBuffer zeros;
  if (!size || path[0] == '\0' || !zeros.ReserveZeroed(padding)) return;
  DebugLog::AppendBytes(path.data(), AsSpan(lines.first, *size - padding));
  DebugLog::AppendBytes(path.data(), zeros.Bytes());
}

void ApiTraceLogger::TraceHalftoneCallback(const DataOutArgs& args) const {
  if (IsLogEnabled(kLogApi)) TraceCallback(paths_.htoLog, "CallBack_Halftone\n", args);
  if (IsLogEnabled(kLogInputImage)) DumpCallbackPlanes(args);
}

void ApiTraceLogger::TraceInkAmountCallback(const DataOutArgs& args) const {
  if (!IsLogEnabled(kLogInkAmountCallback)) return;
  TraceCallback(paths_.ikoLog, "CallBack_InkAmount\n", args);
  DumpCallbackPlanes(args);
}

void ApiTraceLogger::TraceCallback(const PathText& path, const char* header, const DataOutArgs& args) const {
  LogFile log(path.data());
  log.Put(header);
  for (int32_t i = 0; i < CountOf(args.planes); ++i) {
    log.Print("\t pp_data[%d] = %" PRIXPTR "\n", i, reinterpret_cast<uintptr_t>(args.planes[i]));
  }
  log.Print("\t ink_num = %d\n", CountOf(args.inks));
  log.Put("\t p_ink_order = ");
  for (const int32_t ink : args.inks) log.Print("%d ", ink);
  log.Put("\n");
  log.Print("\t p_data_rect = {left = %d, top = %d, right = %d, bottom = %d}\n", args.rect.left, args.rect.top,
            args.rect.right, args.rect.bottom);
  log.Print("\t bit_per_pixel = %d\n", args.bitsPerPixel);
  log.Print("\t bytes_for_next_line = %d\n", args.bytesPerLine);
  log.Print("\t layer_number = %d\n", args.layer);
  log.Put("\n");
}

void ApiTraceLogger::DumpCallbackPlanes(const DataOutArgs& args) const {
  const int32_t size = CheckedSize({int64_t{args.rect.bottom} - args.rect.top, args.bytesPerLine}).value_or(0);
  for (int32_t ink = 0; ink < CountOf(args.planes); ++ink) {
    const std::span<const uint8_t> plane = AsSpan(args.planes[ink], size);
    if (!plane.empty()) DebugLog::AppendBytes(FormatHtoDumpName(args.layer, ink).data(), plane);
  }
}

PathText ApiTraceLogger::FormatDumpName(int32_t image, int32_t channel) const {
  const char* const prefix = paths_.imgPrefix.data();
  if (*prefix == '\0') return {};
  if (repeatNumber_ > 0) {
    return channel < 0 ? FormatPath("%s_p%d_r%d_i%d.dat", prefix, pageNumber_, repeatNumber_, image)
                       : FormatPath("%s_p%d_r%d_i%d_c%d.dat", prefix, pageNumber_, repeatNumber_, image, channel);
  }
  return channel < 0 ? FormatPath("%s_p%d_i%d.dat", prefix, pageNumber_, image)
                     : FormatPath("%s_p%d_i%d_c%d.dat", prefix, pageNumber_, image, channel);
}

PathText ApiTraceLogger::FormatHtoDumpName(int32_t layer, int32_t ink) const {
  const char* const prefix = paths_.htoPrefix.data();
  if (*prefix == '\0') return {};
  if (repeatNumber_ > 0) {
    return ink < 0 ? FormatPath("%s_p%d_r%d_g%d.dat", prefix, pageNumber_, repeatNumber_, layer)
                   : FormatPath("%s_p%d_r%d_g%d_c%d.dat", prefix, pageNumber_, repeatNumber_, layer, ink);
  }
  return ink < 0 ? FormatPath("%s_p%d_g%d.dat", prefix, pageNumber_, layer)
                 : FormatPath("%s_p%d_g%d_c%d.dat", prefix, pageNumber_, layer, ink);
}

}  // namespace tavo
