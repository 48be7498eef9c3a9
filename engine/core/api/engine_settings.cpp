/*
 * Reads the INI file into two lists, numbers and paths, each entry paired with the parameter it is
 * meant for. Two key tables drive the reading, so a new setting usually needs only a new row.
 * Numbers are read before paths, because the default spool type among them can decide which path
 * keys are tried. A key that is not found adds no entry, which callers see as a null from Path.
 */
#include "engine/core/api/engine_settings.h"

#include <tavo/tavo.h>

#include "engine/core/ini/ini_lookup.h"
#include "engine/core/os/file.h"
#include "engine/core/os/text.h"

namespace tavo {
namespace {

constexpr char kUnnamedSection[] = "";
constexpr char kCurrentDirectory[] = ".\\";

struct Key {
  const char* name;
  Param id;
};

constexpr Key kNumberKeys[] = {
    {"HT_ThreadNum", Param::ThreadCount},
    {"LS_SpoolBufferSize", Param::SpoolRingMegabytes},
    {"LogLevel", Param::LogLevel},
    {"DefSpoolType", Param::SpoolType},
};

constexpr Key kPathKeys[] = {
    {"CR", Param::CommandResourcePath},
    {"PM", Param::PmiPath},
    {"HR", Param::HalftoneResourcePath},
    {"HT", Param::HalftoneModulePath},
    {"LS", Param::LacestepModulePath},
    {"MR", Param::LacestepResourcePath},
    {"UC", Param::PathUC},
    {"YS", Param::PathYS},
    {"YR", Param::PathYR},
    {"SL", Param::PathSL},
    {"SR", Param::PathSR},
    {"TM", Param::PathTM},
    {"TR", Param::PathTR},
    {"JM", Param::PathJM},
    {"OR", Param::LogDirectory},
    {"IB", Param::ImageDumpDirectory},
    {"AM", Param::InkModulePath},
    {"AR", Param::InkResourcePath},
};

std::optional<std::string> ReadPath(const char* iniPath, const char* key) {
  char path[kPathSize];
  // A result of 0 or less counts as no path, so the caller can go on to another key.
  if (IniGetString(iniPath, kUnnamedSection, key, path, sizeof path, "") <= 0) return std::nullopt;
  return path;
}

}  // namespace

const char* EngineSettings::Path(Param id) const {
  // The returned pointer belongs to this object and ends with it.
  const auto found = std::ranges::find(paths, id, &IniPaths::value_type::first);
  return found == paths.end() ? nullptr : found->second.c_str();
}

EngineSettings ReadEngineSettings(const char* iniPath, int32_t spoolType) {
  EngineSettings settings;
  for (const Key& key : kNumberKeys) {
    const int32_t value = IniGetInt(iniPath, kUnnamedSection, key.name, -1);
    // -1 stands for a missing key, so a negative number in the file is ignored as well. 0 is a
    // real value and is kept.
    if (value < 0) continue;
    settings.numbers.emplace_back(key.id, value);
    // This changes only the local copy, for the path keys below. The caller settles its own type
    // later.
    if (key.id == Param::SpoolType && spoolType == TAVO_SPOOL_DEFAULT) spoolType = value;
  }

  // A file named without a directory lies in the current one, as the INI reader takes it.
  const std::string_view directory = OsDirectoryOf(iniPath);
  settings.paths.emplace_back(Param::IniDirectory, directory.empty() ? kCurrentDirectory : directory);
  for (const Key& key : kPathKeys) {
    // For type 6 the key PM6 is tried first, and PM only if that gives nothing.
    auto path = ReadPath(iniPath, Format("%s%d", key.name, spoolType).c_str());
    if (!path) path = ReadPath(iniPath, key.name);
    if (path) settings.paths.emplace_back(key.id, std::move(*path));
  }
  return settings;
}

std::optional<std::string> ReadOwnCommandResourcePath(const char* iniPath, int32_t spoolType) {
  switch (spoolType) {
    case TAVO_SPOOL_DIRECT_RASTER:
      return ReadPath(iniPath, "C3");
    case TAVO_SPOOL_LINE_RECORDS:
      return ReadPath(iniPath, "CD");
    case TAVO_SPOOL_FIXED_LINES:
      return ReadPath(iniPath, "CU");
    // For other types the caller keeps the path it already has.
    default:
      return std::nullopt;
  }
}

}  // namespace tavo
