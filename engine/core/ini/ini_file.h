#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/os/result.h"

namespace tavo {

struct IniSection {
  std::string name;
  int32_t index;
};

struct IniEntry {
  int32_t sectionIndex;
  std::string key;
  std::string value;
};

// An INI file, parsed. What stands before the first header is a section with the empty name.
class IniFile {
 public:
  // When memory runs out, what was read until then is kept.
  Result Load(const char* path);

  // The first entry with that key in any section of that name; a null section is the empty name. Case matters.
  const IniEntry* Find(const char* section, const char* key) const;
  // Copies the entry's value, or else the default, cut to fit. Returns its length.
  int32_t GetValue(const char* section, const char* key, char* out, size_t capacity, const char* defaultText) const;

  // The lines that are neither a header nor a key with its value.
  const std::vector<IniEntry>& LinesWithoutKey() const { return linesWithoutKey_; }

 private:
  void AddLine(std::string_view line);
  void AddSection(std::string_view name);

  std::vector<IniSection> sections_;
  std::vector<IniEntry> entries_;
  std::vector<IniEntry> linesWithoutKey_;
};

}  // namespace tavo
