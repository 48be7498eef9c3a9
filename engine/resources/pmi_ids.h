// What the entries of the engine's resource files are called. All of these files are TDFF documents.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavo {

enum PmiId : uint32_t {
  // At the top level.
  PMIID_KIND = 0x40000001,       // the tag of a ResourceKind
  PMIID_SET_ID = 0x40000003,     // a main and a second index go together only when theirs are equal
  PMIID_MODE_MASK = 0x40000004,  // selects the modes that are listed
  PMIID_FIXED_1 = 0x40000005,
  PMIID_FIXED_2 = 0x40000006,
  PMIID_MODES = 0x40000007,
  PMIID_PARAM_RULES = 0x40000008,  // group / rule / conditions or actions / parameter
  PMIID_PARAM_INFO = 0x4000000A,

  // In PMIID_MODES.
  PMIID_MODE_TABLE = 0x40001001,     // print-mode index / parameter
  PMIID_SHARED_TABLES = 0x40001002,  // table number / parameter
  PMIID_STEP_TABLES = 0x40001003,    // table number / key / 1 to N, each {threshold, value}
  PMIID_EXT_TABLES = 0x40001004,     // table number / parameter
  PMIID_INFO_IDS = 0x4000100A,       // the parameters that a host may ask a mode for
  PMIID_VALUE_IDS = 0x4000100B,      // the parameters that selecting a mode sets
  PMIID_EXTRA_IDS = 0x4000100C,

  // In a print mode, beside its parameters. Every mode holds the three table numbers, with 0 for no table.
  PMIID_BASE_MODE = 0x40003001,  // in a second index: the main index's mode that supplies what this one lacks
  PMIID_MODE_FLAGS = 0x40003002,
  PMIID_MODE_FIXED_1 = 0x40003050,
  PMIID_MODE_FIXED_2 = 0x40003051,
  PMIID_MODE_SHARED_REF = 0x40003064,
  PMIID_MODE_STEP_REF = 0x40003065,
  PMIID_MODE_EXT_REF = 0x40003066,

  // In a rule.
  PMIID_RULE_CONDITIONS = 0x400032BC,
  PMIID_RULE_ACTIONS = 0x400032BD,

  // In PMIID_PARAM_INFO.
  PMIID_PARAM_INFO_TABLE = 0x400011F4,    // parameter / field
  PMIID_CUSTOM_PARAM_TABLE = 0x400011F5,  // print-mode index / parameter / field

  // The fields that describe a parameter.
  PMIID_PI_TYPE = 0x40003258,
  PMIID_PI_ACCESS = 0x40003259,
  PMIID_PI_VALUE_CHECK = 0x4000325A,
  PMIID_PI_VALUE_RANGES = 0x4000325B,
  PMIID_PI_VALUE_LIST = 0x4000325C,
  PMIID_PI_DEFAULT = 0x4000325D,
  PMIID_PI_NAME = 0x4000325E,
  PMIID_PI_COUNT_CHECK = 0x4000325F,
  PMIID_PI_COUNT_RANGES = 0x40003260,
  PMIID_PI_EMPTY_OK = 0x40003261,
  PMIID_PI_PUBLIC_ID = 0x40003262,
};

// In a halftone resource: the directory of the one-pass layer tables, and the tables in it.
inline constexpr uint32_t kOnePassLayerTables = 0x40000019;
inline constexpr uint32_t kOnePassTableOneGroup = 0x400012BC;
inline constexpr uint32_t kOnePassTableSplit0 = 0x400012BD;
inline constexpr uint32_t kOnePassTableSplit1 = 0x400012BE;

// The parameter, in a mode's shared table, that lists the colour reproductions of the mode.
inline constexpr int32_t kPmiColorReproductions = 1570;

// The print-mode indices from here up belong to the second index.
inline constexpr int32_t kFirstSecondPmIndex = 100000000;

// In place of a public id: the engine's built-in one applies.
inline constexpr int32_t kPmiBuiltInPublicId = -9999;

enum class ResourceKind { MainIndex = 0, SecondIndex = 1, Halftone = 2, Qrsp = 3, Interleave = 4 };

constexpr std::string_view KindTag(ResourceKind kind) {
  constexpr std::string_view kTags[] = {"PMID", "QPMI", "JAR", "QRSP", "LSR"};
  return kTags[static_cast<int>(kind)];
}

}  // namespace tavo
