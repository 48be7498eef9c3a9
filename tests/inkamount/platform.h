// What the module's tests need from the system.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace zukora::test {

// Holds something of the system's until it is destroyed.
using Holder = std::shared_ptr<void>;

Holder OpenLibrary(const std::string& path);
void* FindFunction(const Holder& library, const char* name);

// Where the module looks for its log directory.
std::filesystem::path LogDirectoryPath();

// Waits until no other test program holds this lock.
Holder LockLogDirectory();

}  // namespace zukora::test
