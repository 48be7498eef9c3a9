#pragma once

#include <filesystem>
#include <string>

namespace tavo::sample {

// The engine keeps its error text only while it has a log directory. This is a temporary one, removed with the object,
// and a copy of a printer's INI file that names it.
class LoggedIni {
 public:
  explicit LoggedIni(const std::filesystem::path& original);
  ~LoggedIni();
  LoggedIni(const LoggedIni&) = delete;
  LoggedIni& operator=(const LoggedIni&) = delete;

  std::string Path() const { return (directory_ / "logged.ini").string(); }
  // All that the engine has logged. When creation fails, there is no instance to ask.
  std::string Errors() const;

 private:
  std::filesystem::path directory_;
};

}  // namespace tavo::sample
