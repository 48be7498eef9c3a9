// The module's log directory, lent to one test.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/inkamount/platform.h"

namespace zukora::test {

// The path is the same for all processes. This object keeps other tests of the log out, sets aside a directory that is
// already there, and in the end leaves everything as it was; by then the module must be unloaded. Unrelated programs
// may still log meanwhile, so a test looks for its own lines among others.
class LogDirectory {
 public:
  LogDirectory();
  ~LogDirectory();

  void Make() const;
  std::vector<std::filesystem::path> Files() const;

  // The whole lines written since the last call.
  std::vector<std::string> NewLines();

  // The same without their time stamps, as in "[warn] text".
  std::vector<std::string> NewMessages();

 private:
  const Holder lock_ = LockLogDirectory();
  const std::filesystem::path path_ = LogDirectoryPath();
  std::filesystem::path setAside_;
  bool madeParent_ = false;
  std::map<std::filesystem::path, size_t> consumed_;
};

}  // namespace zukora::test
