// All that the host does differently on Windows and on POSIX.
#pragma once

#include <filesystem>
#include <string>

namespace tavo::sample::platform {

using Function = void (*)();

// Null on failure.
void* OpenLibrary(const std::string& path);
Function FindFunction(void* library, const char* name);
void CloseLibrary(void* library);

std::filesystem::path ProgramPath();
bool StderrIsTerminal();

}  // namespace tavo::sample::platform
