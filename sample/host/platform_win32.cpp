/*
 * Implements the host's platform calls with the Win32 API, passing paths as wide characters.
 */
#include <windows.h>

#include "sample/host/platform.h"

namespace tavo::sample::platform {

void* OpenLibrary(const std::string& path) { return LoadLibraryW(std::filesystem::absolute(path).c_str()); }

Function FindFunction(void* library, const char* name) {
  return reinterpret_cast<Function>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::filesystem::path ProgramPath() {
  wchar_t path[MAX_PATH];
  return std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
}

bool StderrIsTerminal() {
  DWORD mode;
  // The mode itself is not used: the query succeeds only for a console, so output redirected to a
  // file or pipe gives false.
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace tavo::sample::platform
