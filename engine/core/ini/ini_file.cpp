#include "engine/core/ini/ini_file.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/core/os/bounded_list.h"
#include "engine/core/os/file.h"
#include "engine/core/os/text.h"

namespace tavo {
namespace {

constexpr size_t kLongestLine = 1024;
constexpr size_t kShortestLine = 2;
constexpr size_t kNowhere = std::string_view::npos;

// Reads a line without its end. False at the end of the file, and at a line that is too long: that ends the file too.
bool ReadLine(FileHandle& file, std::string& line) {
  line.clear();
  for (char c; line.size() < kLongestLine; line += c) {
    if (file.Read(&c, 1) != 1) return !line.empty();
    if (c == '\n' || c == '\r') return true;
  }
  return false;
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  return first == kNowhere ? std::string_view() : text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// Any bracketed run makes a line a header, even in "key=[a]".
std::optional<std::string_view> HeaderName(std::string_view line) {
  size_t open = kNowhere;
  size_t close = kNowhere;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '[') open = i;
    if (line[i] == ']') close = i;
    if (open == kNowhere || close == kNowhere) continue;
    if (open < close) return line.substr(open + 1, close - open - 1);
    open = close = kNowhere;
  }
  return std::nullopt;
}

}  // namespace

Result IniFile::Load(const char* path) {
  if (!path) return TAVO_ERR_PARAM_NOT_SUPPORT;
  FileHandle file(path, FileMode::ReadBinary);
  if (!file.Open()) return TAVO_ERR_FILE_OPEN;

  return CatchAll([&] {
    AddSection("");
    for (std::string line; ReadLine(file, line);) AddLine(line);
    return TAVO_OK;
  });
}

void IniFile::AddLine(std::string_view line) {
  line = line.substr(0, line.find("//"));
  if (!Trim(line).empty()) line = Trim(line);
  if (line.size() < kShortestLine) return;

  if (const auto name = HeaderName(line)) return AddSection(*name);

  const int32_t section = sections_.back().index;
  const size_t equals = line.find('=');
  const std::string_view key = equals == kNowhere ? std::string_view() : Trim(line.substr(0, equals));
  if (key.empty()) {
    linesWithoutKey_.push_back({section, Format("NOKEY%d", CountOf(linesWithoutKey_)), std::string(line)});
  } else {
    entries_.push_back({section, std::string(key), std::string(Trim(line.substr(equals + 1)))});
  }
}

void IniFile::AddSection(std::string_view name) { sections_.push_back({std::string(name), CountOf(sections_)}); }

const IniEntry* IniFile::Find(const char* section, const char* key) const {
  if (!key) return nullptr;
  const auto found = std::ranges::find_if(entries_, [&](const IniEntry& entry) {
    return OsStrCompare(sections_[entry.sectionIndex].name.c_str(), section ? section : "") == 0 &&
           OsStrCompare(entry.key.c_str(), key) == 0;
  });
  return found == entries_.end() ? nullptr : &*found;
}

int32_t IniFile::GetValue(const char* section, const char* key, char* out, size_t capacity,
                          const char* defaultText) const {
  if (!key || !out || !defaultText || capacity == 0) return 0;
  const IniEntry* const entry = Find(section, key);
  const char* const text = entry ? entry->value.c_str() : defaultText;

  size_t length;
  OsStrLen(text, &length, kLongestLine + 1);
  length = std::min(length, capacity - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
  return static_cast<int32_t>(length);
}

}  // namespace tavo
