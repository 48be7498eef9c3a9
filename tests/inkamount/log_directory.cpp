/*
 * Takes over the log directory for the life of the object and reads new lines from its files. The
 * constructor moves an existing directory aside; the destructor deletes the test's own before
 * moving the old one back. The lock is a member, so it is held until the destructor's body has
 * finished.
 */
#include "tests/inkamount/log_directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/support/files.h"

namespace zukora::test {

namespace fs = std::filesystem;

LogDirectory::LogDirectory() {
  madeParent_ = fs::create_directory(path_.parent_path());
  if (!fs::exists(path_)) return;
  setAside_ = path_.string() + ".kept-" + std::to_string(std::random_device()());
  fs::rename(path_, setAside_);
}

LogDirectory::~LogDirectory() {
  // Another program may add a file just now or, on Windows, hold one open until it unloads the module.
  std::error_code error;
  // Gives up after 3000 waits of 100 ms, about five minutes.
  for (int attempts = 3000; attempts > 0; --attempts) {
    fs::remove_all(path_, error);
    if (!error) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!error && !setAside_.empty()) fs::rename(setAside_, path_, error);
  EXPECT_FALSE(error) << path_ << ": " << error.message();
  if (madeParent_) fs::remove(path_.parent_path(), error);
}

void LogDirectory::Make() const { fs::create_directory(path_); }

std::vector<fs::path> LogDirectory::Files() const { return {fs::directory_iterator(path_), fs::directory_iterator()}; }

std::vector<std::string> LogDirectory::NewLines() {
  std::vector<std::string> lines;
  for (const fs::path& file : Files()) {
    const std::string text = tavo::test::ReadText(file.string());
    // Starts at 0 for a new file and stops behind the last line break, so a half-written line
    // waits for the next call.
    size_t& start = consumed_[file];
    for (size_t end; (end = text.find('\n', start)) != text.npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
  }
  return lines;
}

std::vector<std::string> LogDirectory::NewMessages() {
  std::vector<std::string> lines = NewLines();
  for (std::string& line : lines) line.erase(0, std::string_view("[YYYY-MM-DD HH:MM:SS] ").size());
  return lines;
}

}  // namespace zukora::test
