// The engine's INI file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/params/prt_info_set.h"

namespace tavo {

struct EngineSettings {
  IniNumbers numbers;
  IniPaths paths;

  // Null when the file does not give it.
  const char* Path(Param id) const;
};

// A path key with the spool type appended, as in CR6, goes before the plain key. When the host has left the type open,
// the file's own DefSpoolType serves for that.
EngineSettings ReadEngineSettings(const char* iniPath, int32_t spoolType);

// The command resource that the file names for this spool type alone.
std::optional<std::string> ReadOwnCommandResourcePath(const char* iniPath, int32_t spoolType);

}  // namespace tavo
