// The two bases that give a class its Fail, which TAVO_REQUIRE calls. A message that is too long is cut.
#pragma once

#include <array>

#include "engine/core/os/result.h"
#include "engine/core/os/text.h"

namespace tavo {

class ApiTraceLogger;

// For a class that logs its failures at once. Until it has a logger, nothing is logged.
class ErrorReporter {
 public:
  explicit ErrorReporter(ApiTraceLogger* logger = nullptr) : logger_(logger) {}

  void SetLogger(ApiTraceLogger* logger) { logger_ = logger; }
  ApiTraceLogger* Logger() const { return logger_; }

  // Logs the message and returns the code.
  Result Fail(Result code, const char* format, ...) const TAVO_PRINTF(3, 4);
  static Result Fail(Result code) { return code; }
  void LogError(const char* text) const;

 private:
  ApiTraceLogger* logger_;
};

// For a class that keeps its last failure message for its owner to log.
class MessageHolder {
 public:
  const char* Message() const { return message_.data(); }
  void ClearMessage() { message_[0] = '\0'; }

  // Keeps the message and returns the code.
  Result Fail(Result code, const char* format, ...) TAVO_PRINTF(3, 4);
  static Result Fail(Result code) { return code; }

 private:
  std::array<char, TAVO_MESSAGE_SIZE> message_{};
};

}  // namespace tavo
