#pragma once

#include <cstdint>
#include <span>

#include "engine/core/os/file.h"
#include "engine/core/os/text.h"

namespace tavo {

// A text log, open for appending while the object lives. It fails in silence: when the path is empty or cannot be
// opened, nothing is written.
class LogFile {
 public:
  static constexpr int kOpenAttempts = 10;
  static constexpr int32_t kRetryPauseMs = 100;

  explicit LogFile(const char* path);

  // Tries again for about a second, for a log that another program may hold open.
  bool OpenWithRetry();
  bool IsOpen() const { return file_.IsOpen(); }

  void Put(const char* text) { file_.Puts(text); }
  // One piece of at most TAVO_MESSAGE_SIZE bytes; a longer one is cut.
  void Print(const char* format, ...) TAVO_PRINTF(2, 3);

  // Value lists: each value and a space, or "NULL" for a list without data. Of bytes, only the first few are shown.
  void PutValues(std::span<const int16_t> values);
  void PutValues(std::span<const int32_t> values);
  void PutValues(std::span<const int64_t> values);
  void PutValues(std::span<const double> values);
  void PutValues(std::span<const uint8_t> values);
  void PutHexValues(std::span<const int32_t> values);

 private:
  FileHandle file_;
  bool hasPath_;
};

}  // namespace tavo
