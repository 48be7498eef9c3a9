// A media profile, and the calibration resource that was made for it.
#pragma once

#include <algorithm>
#include <string_view>

#include "tests/support/files.h"

namespace tavo::test {

inline Bytes With(Bytes bytes, size_t offset, std::string_view text) {
  std::ranges::copy(text, bytes.begin() + offset);
  return bytes;
}

// Two tags at 132 and 144; the second is the description at 156, with its count at 164 and its text at 168.
inline Bytes Profile() {
  using namespace std::string_view_literals;
  Bytes profile = With(Bytes(174), 0, "\0\0\0\xAE"sv);
  profile = With(profile, 12, "prtrCMYK");
  profile = With(profile, 24, "\x07\xE4\0\1\0\2\0\3\0\4\0\5"sv);
  profile = With(profile, 128, "\0\0\0\2cprt\0\0\0\0\0\0\0\0desc\0\0\0\x9C"sv);
  return With(profile, 164, "\0\0\0\6Gloss"sv);
}

inline Bytes Resource() {
  Bytes resource = With(With(Bytes(769), 0, "QECC"), 420, "Gloss");
  std::copy_n(Profile().begin(), 128, resource.begin() + 292);
  return resource;
}

}  // namespace tavo::test
