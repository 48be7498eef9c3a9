// Documents for the tests of the resource code.
#pragma once

#include <algorithm>
#include <ostream>

#include "engine/resources/resource_pair.h"
#include "sample/resources/pmi_builder.h"
#include "tests/support/files.h"

namespace tavo {

inline void PrintTo(TdffResult code, std::ostream* out) { *out << TdffErrorName(code); }

namespace test {

namespace pmi = sample::pmi;
using Ints = std::vector<int32_t>;
using Words = std::vector<uint32_t>;

inline Bytes LittleEndian(const Words& words) {
  Bytes bytes;
  for (const uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
  }
  return bytes;
}

// A little-endian document put together by hand: the header, then `body`, which starts with the root directory.
inline Bytes Document(Words body) {
  body.insert(body.begin(), {0x46464454, 0x01000000, 28, 0, 0, 0, 0});
  return LittleEndian(body);
}

// Overwrites the first place in a little-endian document that holds `from`.
inline Bytes Patched(Bytes image, const Words& from, const Words& to) {
  const Bytes wanted = LittleEndian(from);
  const auto at = std::search(image.begin(), image.end(), wanted.begin(), wanted.end());
  if (at == image.end()) throw std::logic_error("nothing to patch");
  std::ranges::copy(LittleEndian(to), at);
  return image;
}

// Mode 2 is hidden by the mask. Mode 3 has neither a shared nor an extension table.
inline pmi::Index MainIndex() {
  using namespace pmi;
  // clang-format off
  return {
      .setId = 7,
      .modeMask = 0b01,
      .params = {
          {770,  "RES",     Type::Int,    kReadOnly,  360,        OneOf({360, 720}), {}, Empty::Refused, 302},
          {1555, "DENSITY", Type::Ints,   kReadWrite, {512, 513}, InRanges({{0, 9}, {500, 2048}}), {{1, 20}}},
          {1282, "MODEL",   Type::Text,   kInternal,  "Demo"},
          {1549, "COMMAND", Type::Bytes,  kWriteOnly, {1, 2, 3}},
          {1600, "GAMMA",   Type::Double, kReadWrite, 1.0},
          {1601, "OFFSETS", Type::Shorts, kReadWrite, {-2, 3}},
      },
      .modes = {
          {.index = 0, .flags = 0b11,
           .own = {{770, 720}, {900, {}}},
           .shared = {{770, 1}, {1555, {600, 700}}},
           .extension = {{1555, 2}, {1282, "Photo"}, {1549, {9, 8}}},
           .colorReproductions = {1, 4},
           .custom = {{770, 720, OneOf({720})}, {1555, std::nullopt, AnyValue(), {{2, 2}}, Empty::Refused}}},
          {.index = 2, .flags = 0b10},
          {.index = 3, .own = {{901, Stored{TDFF_TYPE_U16, 1, {5, 0}}}}},
      },
      .infoIds = {770, 1555, 1282, 900, 901},
      .rules = {{{.when = {{770, 720}, {1555, {5, -1}}}, .then = {{1282, {}}}}, {.then = {{770, 360}}}},
                {{.when = {{783, 1}}, .then = {{784, 2880}, {785, 4000}}}}},
  };
  // clang-format on
}

inline pmi::Index SecondIndex() {
  return {
      .kind = pmi::Kind::Second,
      .setId = 7,
      .modes = {{.index = 100000000, .baseMode = 0, .own = {{770, 1440}}},
                {.index = 100000001, .own = {{770, 180}}, .colorReproductions = {9}, .custom = {{770, 180}}}},
  };
}

}  // namespace test
}  // namespace tavo
