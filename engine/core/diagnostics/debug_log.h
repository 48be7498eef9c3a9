#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/diagnostics/log_file.h"
#include "engine/core/os/file.h"
#include "engine/core/os/result.h"
#include "engine/core/os/text.h"
#include "engine/core/os/thread.h"

namespace tavo {

inline constexpr char kDefaultLogDir[] = "\\tmp\\tavolog";
inline constexpr char kDefaultImageDir[] = "\\tmp\\tavoimg";

// The bits of the diagnostics mask.
enum LogCategory : int32_t {
  kLogApi = 0x1,
  kLogInputImage = 0x2,
  kLogInternalApi = 0x4,
  kLogInternalImage = 0x8,
  kLogInternalData = 0x10,
  kLogCmc = 0x20,
  kLogGeometricEdge = 0x40,
  kLogInkModuleApi = 0x80,
  kLogInkAmountCallback = 0x100,
};

using PathText = std::array<char, kPathSize>;

// Empty, and so naming no file, when it does not fit.
PathText FormatPath(const char* format, ...) TAVO_PRINTF(1, 2);

// Where an instance's diagnostics go, which of them are on, and its error log. Everything is off until a log directory
// that exists has been set. No result of the engine depends on it: it never throws, and fails in silence.
class DebugLog {
 public:
  void Reset() { *this = {}; }

  bool SetLogDir(const char* directory);
  bool SetImageDir(const char* directory);

  // Both only add bits. ReadSwitches takes them from "tavolog.ini"; AddLevel does that too.
  void ReadSwitches();
  void AddLevel(int32_t level);
  bool IsSet(int32_t bits) const { return (mask_ & bits) != 0; }

  // How the paths of this run's logs and image dumps begin; empty while there is no such directory.
  const char* RunPrefix() const { return runPrefix_.data(); }
  const char* ImagePrefix() const { return imagePrefix_.data(); }
  // The run prefix and a name; empty while logging is off.
  PathText PathOf(const char* name) const;

  // Appends to the error log. The first text since ClearError is also kept as the error text.
  void WriteError(const char* text, OsCriticalSection* lock = nullptr);
  void ClearError() { errorText_[0] = '\0'; }
  const char* ErrorText() const { return errorText_.data(); }

  static Result GetDate(int32_t* year, int32_t* month, int32_t* day);
  static Result GetTime(int32_t* hour, int32_t* minute, int32_t* second);

  static void AppendText(const char* path, const char* text, int32_t indent = 0);
  static void AppendNewLine(const char* path) { AppendText(path, "\n"); }
  static void AppendBytes(const char* path, std::span<const uint8_t> bytes);
  // Null when the file stays shut.
  static std::unique_ptr<LogFile> OpenWithRetry(const char* path);

 private:
  bool ChooseRunNumber();
  int32_t MarkerLevel() const;

  PathText logDir_{};
  PathText runPrefix_{};
  PathText imagePrefix_{};
  PathText errorLogPath_{};
  std::array<char, TAVO_MESSAGE_SIZE> errorText_{};
  int32_t mask_ = 0;
  int32_t runNumber_ = 0;
};

}  // namespace tavo
