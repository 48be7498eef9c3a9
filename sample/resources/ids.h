// The numbers by which a host knows the sample printer.
#pragma once

#include <cstdint>

namespace tavo::sample {

inline constexpr char kIniFile[] = "printer.ini";
// Beside that file: the same printer once more, with mode::kStacked as its default mode.
inline constexpr char kStackedPrinterDirectory[] = "stacked";

// Internal ids, as the resource files, the modules and TAVO_PrvGetValue use them.
namespace param {
enum : int32_t {
#define PARAM(name, id, ...) name = id,
#include "sample/resources/parameters.inc"
#undef PARAM
};
}  // namespace param

// Public ids, for TAVO_GetValue and TAVO_SetValue. A parameter that hosts cannot reach has -1.
namespace public_id {
enum : int32_t {
#define PARAM(name, id, publicId, ...) name = publicId,
#include "sample/resources/parameters.inc"
#undef PARAM
};
}  // namespace public_id

// The values of PrintMode. Every mode takes images at 600 dpi. Whether layers are stacked is settled when an instance
// is created, so a stacked mode works only as the printer's default mode.
namespace mode {
enum : int32_t {
  kTwoBit = 1,         // three dot sizes at 600 dpi
  kOneBit = 2,         // one dot size
  kHeldLines = 3,      // as kTwoBit, but the halftone module gives out kHeldLineCount lines at a time
  kDirectRaster = 4,   // spool type 5
  kStackedRaster = 5,  // spool type 5 with four stacked layers, and so with screen tables and an ink limit
  kStacked = 6,        // four layers at 600 dpi that make 1200 dpi
  kSplit = 7,          // 600 dpi, split into four layers
  kEdgeMerged = 8,     // softened edges, merged with the page at 1200 dpi
  kEdgeStacked = 9,    // softened edges, in every second layer of kStacked
};
}  // namespace mode

inline constexpr int32_t kResolution = 600;
inline constexpr int32_t kHeldLineCount = 4;

namespace ink {
enum : int32_t { kCyan = 201, kMagenta = 202, kYellow = 203, kBlack = 204 };
}  // namespace ink

// BASE_INFO.paper_size_id. With kA4 and kLetter, a size of 0 stands for the paper's own.
namespace paper {
enum : int32_t { kCustom = 0, kA4 = 1, kLetter = 2 };
}  // namespace paper

// CONV_INFO.color_reproduction. The sample halftone module treats them alike.
namespace reproduction {
enum : int32_t { kPhoto = 1, kGraphics = 2 };
}  // namespace reproduction

// The values of InkAmountMode. InkAmounts come in hundredths of a microlitre.
namespace ink_amounts {
enum : int32_t { kOff = 0, kWhilePrinting = 1, kWithoutPrinting = 2 };
}  // namespace ink_amounts

}  // namespace tavo::sample
