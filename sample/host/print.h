// How a host prints. This file and print.cpp are the part to copy.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sample/host/engine_library.h"
#include "sample/proof/picture.h"

namespace tavo::sample {

struct PrintSettings {
  std::string iniPath;
  int32_t spoolType = TAVO_SPOOL_LINE_RECORDS;
  std::optional<int32_t> printMode;  // else the first that suits the spool type
  int32_t resolution = 0;            // of the picture, in dots per inch
  int32_t threads = 1;
  std::function<void(int32_t linesDone)> progress;
};

struct InkAmount {
  int32_t ink;
  int32_t amount;  // in the unit of the printer's resources
};

struct EngineError : std::runtime_error {
  EngineError(const char* call, TAVO_RESULT wholeCode, std::string engineText)
      : std::runtime_error(call), code(wholeCode), text(std::move(engineText)) {}

  TAVO_RESULT code;  // with origin and detail
  std::string text;  // empty unless the INI file names a log directory
};

// Prints the picture as a job of one page. Throws EngineError, or std::runtime_error for an unsuitable mode.
std::vector<InkAmount> Print(const EngineLibrary& engine, const PrintSettings& settings, const Picture& picture,
                             std::ostream& stream);

}  // namespace tavo::sample
