#include "engine/core/diagnostics/error_reporting.h"

#include <cstdio>

#include "engine/core/diagnostics/api_trace_logger.h"

namespace tavo {

Result ErrorReporter::Fail(Result code, const char* format, ...) const {
  char message[TAVO_MESSAGE_SIZE];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  LogError(message);
  return code;
}

void ErrorReporter::LogError(const char* text) const {
  if (logger_) logger_->LogError(text);
}

Result MessageHolder::Fail(Result code, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message_.data(), message_.size(), format, arguments);
  va_end(arguments);
  return code;
}

}  // namespace tavo
