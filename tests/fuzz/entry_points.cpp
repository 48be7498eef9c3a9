// What libFuzzer calls. Besides libFuzzer's options, a target takes --write-seeds=DIRECTORY, which the build uses.
#include <filesystem>
#include <string>
#include <string_view>

#include "sample/resources/pmi_builder.h"
#include "tests/fuzz/target.h"

namespace tavo::test {
namespace {

void WriteSeeds(const std::filesystem::path& directory) {
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  int number = 0;
  for (const Bytes& seed : Seeds()) sample::pmi::WriteFile(directory / std::to_string(++number), seed);
}

}  // namespace

[[gnu::weak]] void SetUp() {}

}  // namespace tavo::test

// One input frees far less than this, and a larger quarantine spends most of the time on page faults.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  constexpr std::string_view kOption = "--write-seeds=";
  for (const std::string_view argument : std::span(*argv, *argc)) {
    if (!argument.starts_with(kOption)) continue;
    tavo::test::WriteSeeds(argument.substr(kOption.size()));
    std::exit(EXIT_SUCCESS);
  }
  tavo::test::SetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavo::test::Run({data, size});
  return 0;
}
