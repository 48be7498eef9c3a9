// Input: an INI file. No instance is made of it, which would load any library and write into any directory it names.
#include <tavo/tavo.h>

#include <cstring>

#include "engine/core/api/engine_settings.h"
#include "engine/core/ini/ini_file.h"
#include "engine/core/ini/ini_lookup.h"
#include "engine/core/os/file.h"
#include "sample/resources/printer.h"
#include "tests/fuzz/script.h"
#include "tests/fuzz/target.h"

namespace tavo::test {
namespace {

Bytes BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// The length that a lookup returns is that of the text, however small the buffer.
void CheckLookups(const std::string& path) {
  for (const size_t capacity : {size_t{1}, path.size() + 1, 2 * kPathSize}) {
    for (const auto lookUp : {IniReadValue, IniGetString}) {
      std::vector<char> out(capacity);
      const int32_t length = lookUp(path.c_str(), "Other", "PM", out.data(), capacity, "default");
      FUZZ_CHECK(length == static_cast<int32_t>(std::strlen(out.data())));
    }
  }
}

}  // namespace

void Run(std::span<const uint8_t> input) {
  static const TempDir directory;
  const std::string path = directory.Write(sample::kIniFile, input);

  CheckLookups(path);

  // Each of the engine's forty lookups reads the whole file, so only the files with this key go through them.
  if (IniFile file; file.Load(path.c_str()) != TAVO_OK || !file.Find("", "DefSpoolType")) return;
  for (const auto& [id, value] : ReadEngineSettings(path.c_str(), TAVO_SPOOL_DEFAULT).paths) {
    FUZZ_CHECK(!value.empty() && value.size() < kPathSize);
  }
  ReadOwnCommandResourcePath(path.c_str(), TAVO_SPOOL_LINE_RECORDS);
}

std::vector<Bytes> Seeds() {
  const TempDir directory;
  const Bytes plain = ReadBytes(sample::Printer().Write(directory.Path()));
  return {plain, BytesOf("HT_ThreadNum = 4\r\nDefSpoolType=6\nCR6=\"..\\..\\a b\"\nCD=/c\n// note\nno key\n"),
          BytesOf("LogLevel=-1\n[Other]\nPM=.\\" + std::string(kPathSize - 30, 'x') + "\n[]\nOR=..\\.\\log"),
          BytesOf("[Other]\nPM=\"..\\..\\.\\a\"\n"), BytesOf("[Other]\nPM=" + std::string(1024, '.'))};
}

}  // namespace tavo::test
