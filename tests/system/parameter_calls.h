// TAVO_SetValue and TAVO_GetValue with lists of any element type, and the listing of the print modes.
#pragma once

#include <vector>

#include "tests/system/harness.h"

namespace tavo::test {

template <typename T = int32_t>
TAVO_RESULT SetValue(const TestHost& host, int32_t publicId, const std::vector<T>& values) {
  return TAVO_SetValue(host.Handle(), publicId, values.data(), static_cast<int32_t>(values.size()));
}

inline TAVO_RESULT SetText(const TestHost& host, int32_t publicId, const std::string& text) {
  return TAVO_SetValue(host.Handle(), publicId, text.c_str(), static_cast<int32_t>(text.size() + 1));
}

// Reads into a buffer of just the size that the engine asks for. Throws when that fails.
template <typename T = int32_t>
std::vector<T> GetValue(const TestHost& host, int32_t publicId) {
  int32_t count = 0;
  const TAVO_RESULT sizing = TAVO_GetValue(host.Handle(), publicId, nullptr, &count);
  if (sizing != TAVO_ERR_BUFFER) host.Check(sizing, "TAVO_GetValue");
  std::vector<T> values(count);
  if (count > 0) host.Check(TAVO_GetValue(host.Handle(), publicId, values.data(), &count), "TAVO_GetValue");
  return values;
}

// What TAVO_EnumPmIndex lists, of at most 20 modes. Throws when that fails.
inline Ints ListedModes(const TestHost& host) {
  Ints modes(20);
  auto count = static_cast<int32_t>(modes.size());
  host.Check(TAVO_EnumPmIndex(host.Handle(), modes.data(), &count), "TAVO_EnumPmIndex");
  modes.resize(count);
  return modes;
}

}  // namespace tavo::test
