#include <windows.h>

#include "inkamount/platform.h"

namespace zukora {

// The standard library would take a narrow path for UTF-8.
std::filesystem::path NativePath(std::string path) {
  const int size = static_cast<int>(path.size());
  std::wstring wide(path.size(), L'\0');  // no code page needs fewer bytes than UTF-16 needs units
  wide.resize(MultiByteToWideChar(CP_ACP, 0, path.data(), size, wide.data(), size));
  return wide;
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  return local;
}

}  // namespace zukora
