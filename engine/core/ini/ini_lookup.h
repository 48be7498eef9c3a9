// Single values from an INI file. Each lookup reads the file afresh, and one that cannot be read has no keys. They
// throw std::bad_alloc, so that a lack of memory cannot pass for a missing key.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavo {

// The value as it stands, or the default. Returns its length.
int32_t IniReadValue(const char* iniPath, const char* section, const char* key, char* out, size_t capacity,
                     const char* defaultText);

// The default for a missing or empty value; 0 for one that is no number.
int32_t IniGetInt(const char* iniPath, const char* section, const char* key, int32_t defaultValue);

// The value as a path: without quotes and, when it begins with ".\" or "..\", resolved against the INI file's
// directory. Returns its length; 0, with `out` empty, when there is none or it does not fit.
int32_t IniGetString(const char* iniPath, const char* section, const char* key, char* out, size_t capacity,
                     const char* defaultText);

}  // namespace tavo
