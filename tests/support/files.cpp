#include "tests/support/files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace tavo::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device random;
  do {
    path_ = fs::temp_directory_path() / ("tavo-test-" + std::to_string(random()));
  } while (!fs::create_directory(path_));
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::Write(std::string_view name, std::string_view content) const {
  const std::string path = Path(name);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string TempDir::Write(std::string_view name, std::span<const uint8_t> content) const {
  return Write(name, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

std::string TempDir::MakeDirectory(std::string_view name) const {
  fs::create_directories(Path(name));
  return Path(name);
}

std::vector<std::string> TempDir::FilesEndingIn(std::string_view suffix) const {
  std::vector<std::string> paths;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_)) {
    if (entry.is_regular_file() && entry.path().string().ends_with(suffix)) paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string BuiltFile(std::string_view name) {
  return fs::absolute(fs::path(TAVO_BIN_DIR) / name).make_preferred().string();
}

std::string BuiltLibrary(std::string_view name) {
  return BuiltFile(TAVO_LIBRARY_PREFIX + std::string(name) + TAVO_LIBRARY_SUFFIX);
}

}  // namespace tavo::test
