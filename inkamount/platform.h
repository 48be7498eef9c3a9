// The little that the standard library does not give in the same way everywhere.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace zukora {

// On Windows, `path` is in the active code page. On POSIX a leading drive letter is dropped and backslashes become
// slashes, so that one path serves on both.
std::filesystem::path NativePath(std::string path);

// Safe on any thread.
std::tm LocalTimeNow();

}  // namespace zukora
