#include "sample/host/logged_ini.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace tavo::sample {
namespace {

namespace fs = std::filesystem;

// A file of this name in the log directory replaces the API trace, which would slow every call, by no trace at all.
constexpr char kNoTraceMarker[] = "512";

// Relative paths start from the INI file, so the copy needs them in full.
std::string WithFullPath(std::string line, const fs::path& iniDirectory) {
  const size_t equals = line.find('=');
  const size_t value = equals == std::string::npos ? equals : line.find_first_not_of(" \t\"", equals + 1);
  if (value != std::string::npos && line[value] == '.') line.insert(value, (iniDirectory / "").string());
  return line;
}

}  // namespace

LoggedIni::LoggedIni(const fs::path& original) {
  std::ifstream in(original);
  if (!in) throw std::runtime_error("cannot read " + original.string());

  std::random_device random;
  do {
    directory_ = fs::temp_directory_path() / ("tavo-print-" + std::to_string(random()));
  } while (!fs::create_directory(directory_));

  const std::ofstream marker(directory_ / kNoTraceMarker);
  std::ofstream out(Path());
  out << "OR=" << directory_.string() << "\n";
  const fs::path iniDirectory = fs::absolute(original).parent_path();
  for (std::string line; std::getline(in, line);) out << WithFullPath(line, iniDirectory) << "\n";
}

LoggedIni::~LoggedIni() {
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
}

std::string LoggedIni::Errors() const {
  std::string text;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory_)) {
    if (!entry.path().string().ends_with("ErrStrInfo.log")) continue;
    std::ifstream log(entry.path());
    std::getline(log, text, '\0');
  }
  return text;
}

}  // namespace tavo::sample
