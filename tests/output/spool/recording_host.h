#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/output/spool/output_sink.h"

namespace tavo::test {

inline std::span<const uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A sink of spool type 1 and what its host was offered, taken or not. With a ring, look only after a drain.
struct RecordingHost {
  std::vector<std::string> blocks;
  std::vector<int32_t> tags;
  std::function<int32_t(const std::string& block)> answer;
  OutputSink sink{TAVO_SPOOL_INTERLEAVE_TAGGED, reinterpret_cast<TAVO_SPOOL_FUNC>(&Write), this};

  Result Send(std::string_view block) { return sink.Send(BytesOf(block)); }

  static int32_t TAVO_CALL Write(void* user, const uint8_t* data, int32_t length, int32_t tag) {
    auto& host = *static_cast<RecordingHost*>(user);
    host.blocks.emplace_back(reinterpret_cast<const char*>(data), length);
    host.tags.push_back(tag);
    return host.answer ? host.answer(host.blocks.back()) : kTaken;
  }
};

}  // namespace tavo::test
