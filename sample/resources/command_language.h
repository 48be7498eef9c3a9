// The sample printer's own commands, which stand between the raster data of a stream. There is one for each of the
// engine's command groups:
//
//   ESC "smp"   the mark
//   u8          the Group
//   u32         the length of the payload
//   ...         the payload
//   u8          the sum of the payload's bytes
//
// Numbers are little-endian. A list is its length in bytes as a u32, followed by its int32 values. The payloads:
//
//   JobStart    the job's name in UTF-8
//   PageSetup   int32 print mode, paper width, paper height
//   PageStart   int32 spool type, width and height in dots, resolution x and y, bits per dot;
//               for spool type 7, int32 bytes in a line and whether colour, white and special ink are sent;
//               the lists of the inks in output order, of their nozzle rows, and of the colour inks
//
// The others have none.
#pragma once

#include <array>
#include <cstdint>

namespace tavo::sample {

inline constexpr std::array<uint8_t, 4> kCommandMark = {0x1B, 's', 'm', 'p'};

// The numbers are those under which the engine looks for the groups.
enum class Group : uint8_t {
  Loaded = 0,
  Group1 = 1,
  JobStart = 2,
  PageSetup = 3,
  PageStart = 4,
  PageAbort = 6,
  PageEnd = 7,
  PageEject = 8,
  JobEnd = 9,
  Shutdown = 10,
  RepeatStart = 11,
  RepeatPage = 12,
  RepeatEnd = 13,
};

}  // namespace tavo::sample
