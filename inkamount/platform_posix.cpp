/*
 * Turns Windows-style paths into POSIX ones, so "C:\tmp\a.log" becomes "/tmp/a.log", and reads the
 * local time with localtime_r, which fills the caller's buffer, not a shared one.
 */
#include <algorithm>
#include <cctype>

#include "inkamount/platform.h"

namespace zukora {

std::filesystem::path NativePath(std::string path) {
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') path.erase(0, 2);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace zukora
