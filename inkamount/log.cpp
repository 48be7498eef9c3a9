#include "inkamount/log.h"

#include <array>
#include <atomic>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>

#include "inkamount/platform.h"

namespace zukora {
namespace {

constexpr char kLogDirectory[] = "C:/tmp/zukora_log";
constexpr LogLevel kThreshold = LogLevel::Info;
constexpr std::array kLevelNames = {"trace", "debug", "info", "warn", "error", "fatal"};

// Apart from the stream, because it must outlive it: a host's own static destructors may still call the module.
constinit std::atomic<bool> logIsOpen = false;

// The buffer of std::clog while the log is open. It stays the same object when the file changes, so that a host thread
// in the middle of a write never holds a freed buffer; and it reports no errors, which would stick to std::clog.
class LogStream final : private std::streambuf {
 public:
  // Takes no lock: when a Windows process ends, a killed thread may hold it.
  ~LogStream() override {
    logIsOpen = false;
    if (std::clog.rdbuf() == this) std::clog.rdbuf(hostBuffer_);
  }

  void Open(const std::filesystem::path& path) {
    auto file = std::make_unique<std::ofstream>(path, std::ios::app);
    const std::lock_guard lock(mutex_);
    file_ = std::move(file);
    if (std::clog.rdbuf() != this) hostBuffer_ = std::clog.rdbuf(this);
    logIsOpen = true;
  }

  void Write(std::string_view line) {
    const std::lock_guard lock(mutex_);
    std::clog.write(line.data(), std::ssize(line)).flush();
  }

 private:
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    const std::lock_guard lock(mutex_);
    file_->write(text, size);
    return size;
  }

  int overflow(int character) override {
    const std::lock_guard lock(mutex_);
    if (character != traits_type::eof()) file_->put(traits_type::to_char_type(character));
    return traits_type::not_eof(character);
  }

  int sync() override {
    const std::lock_guard lock(mutex_);
    file_->flush();
    return 0;
  }

  std::recursive_mutex mutex_;  // Write comes back here through std::clog
  std::unique_ptr<std::ofstream> file_;
  std::streambuf* hostBuffer_ = nullptr;
};

LogStream logStream;

std::string FormatNow(fmt::format_string<int, int, int, int, int, int> pattern) {
  const std::tm now = LocalTimeNow();
  const int year = now.tm_year + 1900;
  const int month = now.tm_mon + 1;
  return fmt::vformat(pattern, fmt::make_format_args(year, month, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec));
}

}  // namespace

void InitializeLog() noexcept {
  try {
    const std::filesystem::path directory = NativePath(kLogDirectory);
    if (!std::filesystem::exists(std::filesystem::symlink_status(directory))) return;  // a dangling link counts
    logStream.Open(directory / ("zukora_log_" + FormatNow("{:04}{:02}{:02}_{:02}{:02}{:02}") + ".log"));
  } catch (...) {
    std::cerr << "Faile to initialize logger." << std::endl;
  }
}

void WriteLogLine(LogLevel level, fmt::string_view pattern, fmt::format_args values) noexcept {
  if (level < kThreshold || !logIsOpen) return;
  try {
    const std::string prefix = fmt::format("[{}] [{}] ", FormatNow("{:04}-{:02}-{:02} {:02}:{:02}:{:02}"),
                                           kLevelNames[static_cast<size_t>(level)]);
    logStream.Write(prefix + fmt::vformat(pattern, values) + '\n');
  } catch (...) {
    // A line that cannot be written must not change the result of the call.
  }
}

}  // namespace zukora
