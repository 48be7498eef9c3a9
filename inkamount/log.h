// The module's log: one for the process, shared by all instances and safe on any thread. Nothing here throws.
#pragma once

#include <fmt/core.h>

namespace zukora {

enum class LogLevel { Trace, Debug, Info, Warn, Error, Fatal };

// If the log directory exists, starts a new file there and switches std::clog to it. Otherwise nothing changes.
// The log stays open until the library is unloaded.
void InitializeLog() noexcept;

void WriteLogLine(LogLevel level, fmt::string_view pattern, fmt::format_args values) noexcept;

template <typename... Values>
void Log(LogLevel level, fmt::format_string<const Values&...> pattern, const Values&... values) noexcept {
  WriteLogLine(level, pattern, fmt::make_format_args(values...));
}

}  // namespace zukora
