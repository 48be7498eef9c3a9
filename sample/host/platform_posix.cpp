/*
 * Implements the host's platform calls with the dynamic loader, procfs and isatty.
 */
#include <dlfcn.h>
#include <unistd.h>

#include "sample/host/platform.h"

namespace tavo::sample::platform {

// A full path keeps dlopen from searching the library directories, and RTLD_NOW reports unresolved
// functions here.
void* OpenLibrary(const std::string& path) { return dlopen(std::filesystem::absolute(path).c_str(), RTLD_NOW); }
Function FindFunction(void* library, const char* name) { return reinterpret_cast<Function>(dlsym(library, name)); }
void CloseLibrary(void* library) { dlclose(library); }

std::filesystem::path ProgramPath() { return std::filesystem::read_symlink("/proc/self/exe"); }
bool StderrIsTerminal() { return isatty(STDERR_FILENO) != 0; }

}  // namespace tavo::sample::platform
