#pragma once

#include <zukora/zukora.h>

#include <cstdint>
#include <span>

#include "engine/core/diagnostics/api_trace_logger.h"

namespace tavo {

// The record, in "ZU.log", of one client's calls into the ink-amount module. It writes only while the diagnostics ask
// for it, and it closes the file before each call, so that the line survives a module that crashes.
class InkTrace {
 public:
  InkTrace() = default;
  InkTrace(ApiTraceLogger* logger, const void* client) : logger_(logger), client_(client) {}

  // The heading is a format that takes the client's address.
  void Call(const char* heading) const;
  void Resource(const char* path) const;
  void Id(ZuParamId id) const;
  void Values(std::span<const int32_t> values, int32_t count) const;
  void Counts(std::span<const uint64_t> counts) const;
  // Gives its argument back.
  Result Return(Result result) const;

 private:
  LogFile Open() const;

  ApiTraceLogger* logger_ = nullptr;
  const void* client_ = nullptr;
};

}  // namespace tavo
