// The script of calls_fuzzer. Its first line describes the instance:
//
//   spool type, default mode, ink set, threads, ring, ink module, diagnostics, vast
//
// Normally pages and whatever scales them are kept small, so that a large allocation or a long loop is a finding. A
// vast script may claim any size, and so reaches the overflows; but memory is short for it, as no such page fits.
#pragma once

#include <tavo/tavo.h>

#include <cstdint>
#include <vector>

#include "sample/resources/printer.h"

namespace tavo::test {

// Every further line is one of these, and its numbers. A parameter goes by its place in ScriptParameters().
enum Step : int32_t {
  kStartJob,
  kEndJob,
  kStartRepeatMode,
  kDoRepeat,
  kEndRepeatMode,
  kSet,           // parameter, privately, values...
  kQuery,         // parameter, mode, capacity
  kRefuseWrites,  // how many are still taken, how many are then refused

  // These draft the next page.
  kNewPage,        // width, height, resolution x and y
  kResize,         // the same, for the images that follow
  kAddImage,       // data type, bytes for the next pixel, channel codes...
  kAddConversion,  // image, colour reproduction, inks...
  kAddCustom,      // parameter, values...; for the last conversion
  kAddGroup,       // number of conversions, those, inks...
  kAddChannel,     // image, number of conversions, those, their values

  kStartPage,      // paper id, width and height
  kLines,          // BandForm, pattern, padding, lines (0: the rest), gap, left and right margin, and perhaps a clip
  kAreas,          // BandForm, pattern, padding, then a rectangle and a clip for each area
  kConvertPixels,  // bytes
  kEndPage,        // page flag
  kStepCount
};

enum BandForm : int32_t { kInterleaved, kPlanes, kHalftonedPlanes, kPlanesOfOneBlock, kBandFormCount };

// The slow ones are rare: any other number below kDiagnosticsCount switches nothing on.
enum Diagnostics : int32_t { kApiTrace = 7, kTraceAndDumps = 15, kDiagnosticsCount };

enum InkSet : int32_t { kFourInks, kEightInks, kBlackInk, kInkSetCount };

// All of the sample printer's but the paths, with which a script could load any library or write anywhere.
const std::vector<sample::pmi::Param>& ScriptParameters();

}  // namespace tavo::test
