#include "engine/core/diagnostics/debug_log.h"

#include <bitset>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/core/ini/ini_lookup.h"
#include "engine/core/os/bounded_list.h"
#include "engine/core/os/memory.h"

namespace tavo {
namespace {

constexpr struct {
  const char* key;
  LogCategory category;
} kSwitches[] = {
    {"InputImage", kLogInputImage},
    {"InternalAPI", kLogInternalApi},
    {"InternalImage", kLogInternalImage},
    {"InternalData", kLogInternalData},
    {"CMC_C", kLogCmc},
    {"ZU_API", kLogInkModuleApi},
};

// The directory without its final separator, when it exists.
std::optional<PathText> ExistingDirectory(const char* directory) {
  constexpr size_t kDriveRootLength = 3;  // "C:\" needs its separator
  PathText text;
  if (!OsStrCopy(text.data(), text.size(), directory)) return std::nullopt;
  const size_t length = std::strlen(text.data());
  if (length > kDriveRootLength && OsIsSeparator(text[length - 1])) text[length - 1] = '\0';
  return OsIsDirectory(text.data()) ? std::optional(text) : std::nullopt;
}

constexpr int32_t kRunNumberLimit = 99999;

// The run number of a file named by a run prefix of the given hour.
std::optional<int32_t> RunNumberOf(std::string_view name, std::string_view hour) {
  if (!name.starts_with(hour)) return std::nullopt;
  name.remove_prefix(hour.size());
  const size_t end = name.find('_');
  int32_t number = 0;
  const bool isNumber = end != std::string_view::npos && end > 0 && name[0] != '0' &&
                        std::from_chars(name.data(), name.data() + end, number).ptr == name.data() + end;
  return isNumber && number > 0 && number < kRunNumberLimit ? std::optional(number) : std::nullopt;
}

}  // namespace

PathText FormatPath(const char* format, ...) {
  PathText path{};
  va_list arguments;
  va_start(arguments, format);
  OsFormatV(path.data(), path.size(), format, arguments);
  va_end(arguments);
  return path;
}

bool DebugLog::SetLogDir(const char* directory) {
  mask_ = 0;
  runPrefix_ = errorLogPath_ = {};

  const auto existing = ExistingDirectory(directory);
  if (!existing) return false;
  logDir_ = *existing;
  if (!ChooseRunNumber()) return false;

  AddLevel(MarkerLevel());
  errorLogPath_ = FormatPath("%sErrStrInfo.log", RunPrefix());
  return true;
}

// Takes the first number of this hour that no file in the directory begins with. Which files a run leaves depends on
// the categories that were on, so any of them counts, not only API.log.
bool DebugLog::ChooseRunNumber() {
  const std::tm now = platform::LocalTime();
  const PathText hour = FormatPath("VIR2_%02d%02d_%02dh_", now.tm_mon + 1, now.tm_mday, now.tm_hour);
  std::bitset<kRunNumberLimit> taken;
  const bool listed = OsForEachName(logDir_.data(), [&](const char* name) {
    if (const auto number = RunNumberOf(name, hour.data())) taken.set(*number);
  });

  for (int32_t number = 1; number < kRunNumberLimit; ++number) {
    if (taken.test(number)) continue;
    runPrefix_ = FormatPath("%s%cVIR2_%02d%02d_%02dh_%d_", logDir_.data(), '\\', now.tm_mon + 1, now.tm_mday,
                            now.tm_hour, number);
    if (runPrefix_[0] == '\0') break;
    // A directory that cannot be listed may still be written: look for the two logs that most runs leave.
    if (!listed && (OsIsFile(FormatPath("%sAPI.log", runPrefix_.data()).data()) ||
                    OsIsFile(FormatPath("%sErrStrInfo.log", runPrefix_.data()).data()))) {
      continue;
    }
    runNumber_ = number;
    return true;
  }
  runPrefix_ = {};
  return false;
}

// A file whose name is a number stands for those mask bits. The highest counts; without one, the API trace is on.
int32_t DebugLog::MarkerLevel() const {
  constexpr int32_t kHighestMarker = 512;
  for (int32_t level = kHighestMarker; level > kLogApi; --level) {
    if (OsIsFile(FormatPath("%s\\%d", logDir_.data(), level).data())) return level;
  }
  return kLogApi;
}

bool DebugLog::SetImageDir(const char* directory) {
  const auto existing = ExistingDirectory(directory);
  if (!existing) return false;
  const std::tm now = platform::LocalTime();
  imagePrefix_ = FormatPath("%s%c\\VIR2_%02d%02d_%02dh_%d_", existing->data(), '\\', now.tm_mon + 1, now.tm_mday,
                            now.tm_hour, runNumber_);
  return true;
}

void DebugLog::ReadSwitches() {
  const PathText path = FormatPath("%s\\%s", logDir_[0] != '\0' ? logDir_.data() : kDefaultLogDir, "tavolog.ini");
  CatchAll([&] {
    for (const auto& entry : kSwitches) {
      if (IniGetInt(path.data(), "", entry.key, 0) > 0) mask_ |= entry.category;
    }
    return TAVO_OK;
  });
}

void DebugLog::AddLevel(int32_t level) {
  ReadSwitches();
  mask_ |= level;
}

PathText DebugLog::PathOf(const char* name) const {
  return runPrefix_[0] != '\0' ? FormatPath("%s%s", RunPrefix(), name) : PathText{};
}

void DebugLog::WriteError(const char* text, OsCriticalSection* lock) {
  if (errorLogPath_[0] == '\0' || !text || *text == '\0') return;
  const ScopedLock held(lock);
  if (errorText_[0] == '\0') OsStrCopy(errorText_.data(), errorText_.size(), text);
  AppendText(errorLogPath_.data(), text);
}

Result DebugLog::GetDate(int32_t* year, int32_t* month, int32_t* day) {
  constexpr int32_t kFirstYear = 1900;
  if (!year || !month || !day) return TAVO_ERR_PARAM_NOT_SUPPORT;
  const std::tm now = platform::LocalTime();
  *year = kFirstYear + now.tm_year;
  *month = now.tm_mon + 1;
  *day = now.tm_mday;
  return TAVO_OK;
}

Result DebugLog::GetTime(int32_t* hour, int32_t* minute, int32_t* second) {
  if (!hour || !minute || !second) return TAVO_ERR_PARAM_NOT_SUPPORT;
  const std::tm now = platform::LocalTime();
  *hour = now.tm_hour;
  *minute = now.tm_min;
  *second = now.tm_sec;
  return TAVO_OK;
}

void DebugLog::AppendText(const char* path, const char* text, int32_t indent) {
  if (!text || *text == '\0') return;
  LogFile log(path);
  for (int32_t i = 0; i < indent; ++i) log.Put("\t");
  log.Put(text);
}

void DebugLog::AppendBytes(const char* path, std::span<const uint8_t> bytes) {
  FileHandle file(path, FileMode::AppendBinary);
  if (file.Open()) file.Write(bytes.data(), CountOf(bytes));
}

std::unique_ptr<LogFile> DebugLog::OpenWithRetry(const char* path) {
  if (!path || *path == '\0') return nullptr;
  auto log = TryMake<LogFile>(path);
  for (int attempt = 1; !log && attempt < LogFile::kOpenAttempts; ++attempt) {
    OsSleep(LogFile::kRetryPauseMs);
    log = TryMake<LogFile>(path);
  }
  return log && log->OpenWithRetry() ? std::move(log) : nullptr;
}

}  // namespace tavo
