#include "engine/core/diagnostics/log_file.h"

#include <algorithm>

#include "engine/core/os/bounded_list.h"
#include "engine/core/os/thread.h"

namespace tavo {
namespace {

// `Printed` is the type that the format expects. Each value has room enough, even a double of 309 digits.
template <typename Printed, typename T>
void PutEach(LogFile& log, const char* format, std::span<const T> values) {
  if (!values.data()) return log.Put("NULL");
  for (const T value : values) log.Print(format, static_cast<Printed>(value));
}

}  // namespace

LogFile::LogFile(const char* path) : file_(path, FileMode::AppendText), hasPath_(path && *path != '\0') {
  if (hasPath_) file_.Open();
}

bool LogFile::OpenWithRetry() {
  for (int attempt = 1; hasPath_ && !IsOpen() && attempt < kOpenAttempts; ++attempt) {
    OsSleep(kRetryPauseMs);
    file_.Open();
  }
  return IsOpen();
}

void LogFile::Print(const char* format, ...) {
  if (!IsOpen()) return;
  char text[TAVO_MESSAGE_SIZE];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  Put(text);
}

void LogFile::PutValues(std::span<const int16_t> values) { PutEach<int>(*this, "%i ", values); }
void LogFile::PutValues(std::span<const int32_t> values) { PutEach<int>(*this, "%i ", values); }
void LogFile::PutValues(std::span<const int64_t> values) { PutEach<long long>(*this, "%lld ", values); }
void LogFile::PutValues(std::span<const double> values) { PutEach<double>(*this, "%f ", values); }
void LogFile::PutHexValues(std::span<const int32_t> values) { PutEach<unsigned>(*this, "%x ", values); }

void LogFile::PutValues(std::span<const uint8_t> values) {
  constexpr size_t kBytesShown = 32;
  PutEach<unsigned>(*this, "%02x ", values.first(std::min(values.size(), kBytesShown)));
  if (values.size() > kBytesShown) Print("... more data exist* [%d]", CountOf(values));
}

}  // namespace tavo
