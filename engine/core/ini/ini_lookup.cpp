#include "engine/core/ini/ini_lookup.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/ini/ini_file.h"
#include "engine/core/os/file.h"
#include "engine/core/os/text.h"

namespace tavo {
namespace {

// Whether `dots` and a separator stand at that position.
bool HasStepAt(std::string_view path, size_t position, std::string_view dots) {
  const size_t end = position + dots.size();
  return end < path.size() && path.substr(position, dots.size()) == dots && OsIsSeparator(path[end]);
}

// Goes up one level, but never past the directory's first separator; an empty directory stays empty.
std::string_view Parent(std::string_view directory) {
  if (directory.empty()) return directory;
  const std::string_view parent = OsDirectoryOf(directory.substr(0, directory.size() - 1));
  return parent.empty() ? directory : parent;
}

// For a value that begins with a dot.
std::string Resolve(std::string_view value, std::string_view iniPath) {
  const bool here = HasStepAt(value, 0, ".");
  if (!here && !HasStepAt(value, 0, "..")) return std::string(value.substr(1));

  // An INI file named without a directory lies in the current one. A value that starts there is relative to it
  // already; one that climbs cannot rise above it, so its steps are dropped as they are for any other directory.
  std::string_view directory = OsDirectoryOf(iniPath);
  if (here) return directory.empty() ? std::string(value) : std::string(directory).append(value.substr(2));

  size_t rest = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    if (HasStepAt(value, i, "..")) directory = Parent(directory);
    if (HasStepAt(value, i, ".")) rest = i + 2;
  }
  return std::string(directory).append(value.substr(rest));
}

}  // namespace

int32_t IniReadValue(const char* iniPath, const char* section, const char* key, char* out, size_t capacity,
                     const char* defaultText) {
  IniFile file;
  const Result loaded = file.Load(iniPath);
  if (loaded == TAVO_ERR_MEMORY) throw std::bad_alloc();
  return loaded == TAVO_OK ? file.GetValue(section, key, out, capacity, defaultText) : 0;
}

int32_t IniGetInt(const char* iniPath, const char* section, const char* key, int32_t defaultValue) {
  char text[kPathSize];
  return IniReadValue(iniPath, section, key, text, sizeof text, "") > 0 ? OsAtoi(text) : defaultValue;
}

int32_t IniGetString(const char* iniPath, const char* section, const char* key, char* out, size_t capacity,
                     const char* defaultText) {
  if (!out || capacity == 0) return 0;
  out[0] = '\0';
  size_t iniPathLength;
  if (OsStrLen(iniPath, &iniPathLength, capacity) != 0) return 0;

  capacity = std::min(capacity, kPathSize);
  char raw[kPathSize];
  if (IniReadValue(iniPath, section, key, raw, capacity, defaultText) == 0) return 0;

  std::string value = raw;
  if (value.starts_with('"')) std::erase(value, '"');
  if (value.starts_with('.')) value = Resolve(value, iniPath);
  return std::max(OsFormat(out, capacity, "%s", value.c_str()), 0);
}

}  // namespace tavo
